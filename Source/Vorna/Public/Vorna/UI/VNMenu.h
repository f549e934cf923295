// SVNMenu: the pause menu the HUD opens with Escape or Tab: the mouse
// sensitivity, the player's name (or the account character played as), the
// playing-together section (hosting, joining by address, the party), the
// level, an admin's testing switches, the admin panel's entry, Resume, Back to
// the title screen and Quit. A new menu is made at each opening, so the admin
// state, the chosen character and the slider's range are read then. The
// playing-together section is rebuilt only when its signature (net mode and
// per player name, party, invitation, local) changes, polled every 0.5 s.
// Every action that leaves the world closes the menu first. It holds the
// player weakly; the HUD owns it while it is on the viewport.
#pragma once
#include "Vorna/UI/VNMenuDraw.h"
#include "Vorna/UI/VNMenuItems.h"

#include "UI/Widget.h"

#include "Object/WeakObjectPtr.h"

#include <functional>
#include <string>

class APlayerController;
class IVNMenuPlayer;

class SVNMenu : public SCompoundWidget
{
public:
    struct FArguments
    {
        TWeakObjectPtr<APlayerController> OwningPlayer;
        std::function<void()> OnClosed;
        std::function<void()> OnQuit;
        std::function<void()> OnOpenAdminPanel;
    };
    static constexpr double PollSeconds = 0.5;

    explicit SVNMenu(FArguments InArgs);

    void Draw(const FWidgetDrawContext& Context) override;
    bool OnKeyDown(const FKey& Key) override;

    const FVNMenuList& GetList() const { return List; }
    const FVNMenuDrawState& GetDrawState() const { return DrawState; }
    // Bumped by every rebuild of the list.
    uint32 GetListVersion() const { return DrawState.ListVersion; }
    // Rebuilds the playing-together section when its signature changed.
    void RebuildPlayingTogether();
    std::string MakeSignature() const;

    // The menu's actions, as its items run them.
    void OnNameCommitted(const std::string& Typed);
    void ChangeLevelBy(int32 Step);
    void SetChallenge(float Value);
    void BackToTitle();
    void HostGame();
    void ReopenStandalone();
    void OnAddressChanged(const std::string& Typed);
    void OnAddressCommitted(const std::string& Typed, bool bEnter);
    void JoinByAddress();
    const std::string& GetTypedAddress() const { return TypedAddress; }
    // Why the last join was refused before leaving; empty when it was not.
    const std::string& GetJoinRefusal() const { return JoinRefusal; }

private:
    void BuildTop();
    void BuildBottom();
    void AddTestingSwitches(FVNMenuList& To);
    void BuildPlayingTogether(FVNMenuList& To);
    void AddPartyRows(FVNMenuList& To);
    void Compose();
    void Close() const;
    int32 NetMode() const;
    IVNMenuPlayer* MenuPlayer() const;
    int32 CurrentLevel() const;

    FArguments Args;
    bool bAdmin = false;
    std::string TypedAddress;
    std::string LastSignature;
    std::string JoinRefusal;
    FVNMenuList Top;
    FVNMenuList Section;
    FVNMenuList Bottom;
    FVNMenuList List;
    FVNMenuDrawState DrawState;
    double SincePoll = 0.0;
};
