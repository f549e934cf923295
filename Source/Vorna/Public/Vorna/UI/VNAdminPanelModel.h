// FVNAdminPanelModel: everything the admin panel knows and does, without any
// drawing: its two faces (the login form while the player is no admin, the
// settings browser while it is), the password while the panel is open, the
// nine category tabs, the search, the changed count and the two-click "Put all
// back", and the setting list it fills for a tab or a search (headings, rows,
// gateway buttons, the challenge presets, the array editor's entry buttons).
// It keeps no copy of a setting: rows read the override layer, changes go to
// the server through the admin channel, and the server's replies are read
// from it. The panel's widget owns one model and draws it each frame; the
// model owns the list's row editors, dropped at every refill. Game thread only.
#pragma once
#include "Vorna/UI/VNAdminTabs.h"
#include "Vorna/UI/VNSettingEditor.h"

#include "World/EngineTypes.h"

#include "Core/CoreTypes.h"

#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

class IVNAdminChannel;

// What the panel reaches outside itself; every hook may be empty.
struct FVNAdminPanelHooks
{
    std::function<IVNAdminChannel*()> Channel;           // null while the owner is gone
    std::function<std::vector<std::string>()> Gateways;  // the names of the world's gateways
    std::function<std::optional<ENetMode>()> NetMode;    // none without an owner or a world
    std::function<void()> Close;                         // the host closes the panel
};

enum class EVNAdminListItemKind : uint8
{
    Heading,
    Setting,
    Note,
    Gateways,         // Names: one go-to button each
    ChallengePresets, // Easy, Normal, Hard
    Entries,          // Text: the row section; Names: one entry button each
};

struct FVNAdminListItem
{
    EVNAdminListItemKind Kind = EVNAdminListItemKind::Heading;
    std::string Text;
    int32 FontSize = 12;
    std::shared_ptr<FVNSettingEditor> Editor;
    std::vector<std::string> Names;
};

struct FVNArraySelection
{
    std::string RowSection;
    int32 Index = 0;
};

class FVNAdminPanelModel
{
public:
    static constexpr double PollSeconds = 0.25;
    static constexpr double ConfirmSeconds = 4.0;
    static constexpr double Unarmed = -100.0;
    static constexpr float BrowserHeight = 840.0f;
    static constexpr const char* NoMatchText = "No setting matches.";

    explicit FVNAdminPanelModel(FVNAdminPanelHooks InHooks);
    // The password is wiped here, so nothing of it outlives the panel.
    ~FVNAdminPanelModel();
    FVNAdminPanelModel(const FVNAdminPanelModel&) = delete;
    FVNAdminPanelModel& operator=(const FVNAdminPanelModel&) = delete;

    // Each frame before drawing: the admin-state poll and a refill asked for last frame.
    void Tick();

    bool IsShowingSettings() const { return bShowingSettings; }
    std::string GetTitle() const { return bShowingSettings ? "Server settings" : "Server admin"; }
    std::optional<float> GetBoxHeight() const;
    std::string GetReply() const;
    const std::string& GetNote() const { return Note; }
    void Close();

    // The login form.
    void EditPassword(std::string_view Text);
    void CommitPassword(std::string_view Text, bool bByEnter);
    void LogIn();
    bool HasPassword() const { return !Password.empty(); }

    // The browser.
    int32 GetCurrentTab() const { return CurrentTab; }
    bool IsTabHighlighted(int32 Tab) const { return Tab == CurrentTab && SearchText.empty(); }
    // An index of AdminTabs(); any other is ignored.
    void ClickTab(int32 Tab);
    const std::string& GetSearchText() const { return SearchText; }
    // Bumped whenever the model empties the search box, so the view copies SearchText back.
    uint32 GetSearchBoxRevision() const { return SearchBoxRevision; }
    void EditSearch(std::string_view Text);
    int32 ChangedCount() const;
    bool CanPutAllBack() const { return ChangedCount() > 0; }
    std::string GetPutAllBackLabel() const;
    void ClickPutAllBack();

    // The setting list and its buttons.
    const std::vector<FVNAdminListItem>& GetList() const { return List; }
    void ClickGateway(const std::string& Name);
    // 0 Easy, 1 Normal, 2 Hard.
    void ClickChallengePreset(int32 Preset);
    void ClickEntry(const std::string& RowSection, int32 Index);
    bool IsEntrySelected(std::string_view RowSection, int32 Index) const;

private:
    IVNAdminChannel* GetChannel() const { return Hooks.Channel ? Hooks.Channel() : nullptr; }
    void RebuildPanel();
    void ChooseNote();
    void ScheduleRefresh() { bRefreshPending = true; }
    void RefreshList();
    void FillTab();
    void FillSearch();
    void AddHeading(std::string Text);
    void AddNote(std::string Text, int32 FontSize);
    void AddSettingRow(const FVNSettingRow& Row, int32 Index, std::string_view Label);
    void AddSection(std::string_view Section, int32 Index, std::string_view Filter, std::string_view Prefix);
    void AddGatewayList();
    void AddQuickPage();
    void BuildArrayEditor(std::span<const FVNArrayTab> Arrays, FVNArraySelection& Selection);
    // The selection of the tab whose array editor holds RowSection; null when none does.
    FVNArraySelection* SelectionOf(std::string_view RowSection);
    const FVNArraySelection* SelectionOf(std::string_view RowSection) const;

    FVNAdminPanelHooks Hooks;
    std::string Password;
    std::string SearchText;
    uint32 SearchBoxRevision = 0;
    std::string Note;
    int32 CurrentTab = 0;
    std::vector<FVNArraySelection> Selections; // one per tab; kept while other tabs show
    bool bShowingSettings = false;
    bool bRefreshPending = false;
    double ResetAllArmedAt = Unarmed;
    double LastPollAt = 0.0;
    std::vector<FVNAdminListItem> List;
};
