// SVNAdminPanel: the admin panel on screen, the widget the HUD hosts while the
// player tunes the server's settings (F12). It owns its model (the state and
// every action, FVNAdminPanelModel) and draws it each frame with Dear ImGui:
// the shade and the panel, the login form or the settings browser, the rows
// of the setting list with their editors. F12, Escape and Tab close it
// through the HUD's OnClosed. It holds the owning player controller weakly.
// Game thread only.
#pragma once
#include "Vorna/UI/VNAdminPanelModel.h"

#include "UI/Widget.h"
#include "UI/Widgets.h"

#include "Object/WeakObjectPtr.h"

#include <functional>
#include <map>
#include <memory>
#include <string>

class APlayerController;

// Where a control was drawn in the last frame, in window pixels.
struct FVNDrawnControl
{
    float MinX = 0.0f;
    float MinY = 0.0f;
    float MaxX = 0.0f;
    float MaxY = 0.0f;
};

class SVNAdminPanel : public SCompoundWidget
{
public:
    static constexpr size_t MaxPasswordBytes = 128;
    static constexpr size_t MaxSearchBytes = 128;

    SVNAdminPanel(TWeakObjectPtr<APlayerController> InOwningPlayer, std::function<void()> InOnClosed);
    ~SVNAdminPanel() override;

    void Draw(const FWidgetDrawContext& Context) override;
    bool OnKeyDown(const FKey& Key) override;

    FVNAdminPanelModel& GetModel() { return *Model; }
    // By name: "Password", "Log in", "Close", "Search", "Put all back", "Tab <label>",
    // "Edit <key>", "Reset <key>". Kept so tests can point at a control as a player would.
    const std::map<std::string, FVNDrawnControl>& GetDrawnControls() const { return DrawnControls; }

private:
    void DrawLoginForm();
    void DrawBrowser();
    void DrawTabs();
    void DrawSearchRow();
    void DrawList();
    void DrawItem(const FVNAdminListItem& Item);
    void DrawSettingRow(FVNSettingEditor& Editor);
    void DrawNumberEditor(FVNSettingEditor& Editor, float Width);
    void DrawChoiceEditor(FVNSettingEditor& Editor);
    // Buttons in rows that wrap at the available width; true for the clicked one in OutClicked.
    bool DrawWrappedButtons(const std::vector<std::string>& Labels, size_t& OutClicked,
                            const std::function<bool(size_t)>& IsChosen);
    void Remember(const std::string& Name);
    void ForgetPasswordBoxState();
    float Px(float Units) const { return Units * Scale; }

    TWeakObjectPtr<APlayerController> OwningPlayer;
    std::function<void()> OnClosed;
    std::unique_ptr<FVNAdminPanelModel> Model;
    char PasswordBuffer[MaxPasswordBytes + 1] = {};
    FEditableText SearchBox{MaxSearchBytes};
    uint32 SeenSearchRevision = 0;
    unsigned int PasswordBoxId = 0;
    float Scale = 1.0f;
    float LoginFormHeight = 240.0f;
    std::map<std::string, FVNDrawnControl> DrawnControls;
};
