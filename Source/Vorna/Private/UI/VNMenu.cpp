// The pause menu: its rows, the name, the level, the testing switches and leaving.
// The playing-together section is in VNMenuPlayingTogether.cpp.
#include "Vorna/UI/VNMenu.h"

#include "Vorna/Persistence/VNAccountClient.h"
#include "Vorna/Persistence/VNAccountSubsystem.h"
#include "Vorna/Persistence/VNPlayerLevel.h"
#include "Vorna/Settings/VNCreatureSettings.h"
#include "Vorna/Settings/VNPathwaySettings.h"
#include "Vorna/Settings/VNPlayerPrefs.h"
#include "Vorna/Settings/VNPlayerSettings.h"
#include "Vorna/Settings/VNSettingValues.h"
#include "Vorna/UI/VNHostedWidgets.h"
#include "Vorna/UI/VNMenuPlayer.h"
#include "Vorna/UI/VNMenuText.h"

#include "Framework/PlayerController.h"
#include "Framework/PlayerState.h"

#include "Core/Format.h"
#include "Core/StringUtil.h"

#include <imgui.h>

namespace
{
// The HUD opens the menu through its maker.
[[maybe_unused]] const bool bMakerRegistered = [] {
    // Runs during static initialisation, for its side effect alone; the bool only gives the lambda
    // a place to be called from. Nothing is built until the maker is called with the hosting
    // arguments.
    Vorna::HostedWidgets::MenuMaker() = [](const FVNHostedWidgetArgs& Hosted) {
        SVNMenu::FArguments Args;
        Args.OwningPlayer = Hosted.OwningPlayer;
        Args.OnClosed = Hosted.OnClosed;
        Args.OnQuit = Hosted.OnQuit;
        Args.OnOpenAdminPanel = Hosted.OnOpenAdminPanel;
        return std::static_pointer_cast<SWidget>(std::make_shared<SVNMenu>(std::move(Args)));
    };
    return true;
}();

// Gives the tail for a switch's label, such as " (A, B)", with its own leading space, or nothing
// when no kind matches. With bRanged set, Attack is ignored.
std::string KindNames(const UVNCreatureSettings& Creatures, bool bRanged, EVNCreatureAttack Attack)
{
    std::string Names;
    for (const FVNCreatureKind& Kind : Creatures.Kinds)
    {
        if (bRanged ? Kind.IsRanged() : Kind.Attack == Attack)
        {
            Names += (Names.empty() ? "" : ", ") + Kind.Name;
        }
    }
    return Names.empty() ? std::string() : " (" + Names + ")";
}
} // namespace

// bAdmin has to be read before BuildBottom, which picks its rows and a button label from it. The
// playing-together section is built here too, and again by Draw's poll.
SVNMenu::SVNMenu(FArguments InArgs) : Args(std::move(InArgs))
{
    TypedAddress = GetPrefJoinAddress();
    const IVNMenuPlayer* Player = MenuPlayer();
    bAdmin = Player && Player->IsMenuAdmin();
    BuildTop();
    BuildBottom();
    RebuildPlayingTogether();
}

// Looked up afresh at each use, since the controller is held weakly and may go while the menu is
// open. Null also when the controller is no IVNMenuPlayer, so callers check it.
IVNMenuPlayer* SVNMenu::MenuPlayer() const
{
    return dynamic_cast<IVNMenuPlayer*>(Args.OwningPlayer.Get());
}

int32 SVNMenu::NetMode() const
{
    return Vorna::MenuText::NetModeOf(Args.OwningPlayer.Get());
}

// Falls back to level 1 when there is no controller, no player state, or a state that keeps no
// level.
int32 SVNMenu::CurrentLevel() const
{
    const APlayerController* Player = Args.OwningPlayer.Get();
    const auto* Level = Player ? dynamic_cast<const IVNPlayerLevel*>(Player->PlayerState.Get()) : nullptr;
    return Level ? Level->GetPlayerLevel() : 1;
}

void SVNMenu::BuildTop()
{
    // The reference points into the list's own storage, which the next Add may move: set an item's
    // fields before adding another.
    FVNMenuItem& Title = Top.AddText(NetMode() != 0 ? "Menu" : "Paused", 26.0f, Vorna::MenuColours::White);
    Title.bBold = true;
    Title.bCentred = true;
    Top.AddText("Mouse sensitivity", 15.0f, Vorna::MenuColours::White);
    FVNMenuItem& Value = Top.AddText("", 15.0f, Vorna::MenuColours::Accent);
    Value.bBold = true;
    Value.bSameLine = true;
    // Bound rather than written once, so the number follows the slider while it is dragged.
    Value.BoundText = [] { return VNPrintf("%.2f", GetPrefMouseSensitivity()); };
    const UVNPlayerSettings& Settings = *GetDefault<UVNPlayerSettings>();
    FVNMenuItem Slider;
    Slider.Kind = EVNMenuItemKind::Slider;
    Slider.Text = "Mouse sensitivity slider";
    Slider.Min = Settings.MenuSensitivityMin;
    Slider.Max = Settings.MenuSensitivityMax;
    Slider.PadAbove = 8.0f;
    Slider.Value = [] { return GetPrefMouseSensitivity(); };
    Slider.OnValue = [](float Moved) { SetPrefMouseSensitivity(Moved); };
    Top.Add(std::move(Slider));
    Top.AddText("1.00 is the game's own speed", 11.0f, Vorna::MenuColours::Note).bCentred = true;

    const UVNAccountSubsystem* Accounts = UVNAccountSubsystem::GetAccountSubsystem(Args.OwningPlayer.Get());
    const std::optional<FVNCharacterSummary> Chosen = Accounts ? Accounts->GetChosenCharacter() : std::nullopt;
    // A chosen account character brings its own name, so this returns before the name box is
    // added; the box is for play without one.
    if (Chosen)
    {
        Top.AddHeading("Playing as");
        const std::string User = Accounts->Client ? Accounts->Client->GetUsername() : std::string();
        Top.AddText(VNPrintf("%s  (account %s)", Chosen->Name.c_str(), User.c_str()), 15.0f, Vorna::MenuColours::White);
        return;
    }
    Top.AddHeading("Your name");
    FVNMenuItem NameBox;
    NameBox.Kind = EVNMenuItemKind::TextBox;
    NameBox.Text = GetPrefPlayerName();
    // The flag for Enter is ignored: however the box is committed, the name is taken.
    NameBox.OnCommitted = [this](const std::string& Typed, bool) { OnNameCommitted(Typed); };
    Top.Add(std::move(NameBox));
}

void SVNMenu::BuildBottom()
{
    Bottom.AddHeading("Your level (set by hand until leveling is built)");
    const std::pair<const char*, int32> Steps[] = {{"-5", -5}, {"-1", -1}, {"+1", 1}, {"+5", 5}};
    for (size_t Index = 0; Index < 4; ++Index)
    {
        // Puts the level between the two steps down and the two steps up: -5, -1, Level 12, +1,
        // +5.
        if (Index == 2)
        {
            FVNMenuItem& Level = Bottom.AddText("", 15.0f, Vorna::MenuColours::Accent);
            Level.bBold = true;
            Level.bSameLine = true;
            Level.BoundText = [this] { return VNPrintf("Level %d", CurrentLevel()); };
        }
        const int32 Step = Steps[Index].second;
        // Only the first button starts a new line. Step is captured by value, because the callback
        // runs long after this loop has ended.
        Bottom.AddSmallButton(Steps[Index].first, [this, Step] { ChangeLevelBy(Step); }).bSameLine = Index > 0;
    }
    if (bAdmin)
    {
        AddTestingSwitches(Bottom);
    }
    Bottom.AddSmallButton(bAdmin ? "All settings (F12)" : "Server admin (F12)", [this] {
              if (Args.OnOpenAdminPanel)
              {
                  // Called through a copy: the callback may close the menu and destroy Args, and a
                  // std::function must not be destroyed while it runs. Quit and Close do the same.
                  const std::function<void()> Open = Args.OnOpenAdminPanel;
                  Open();
              }
          }).PadAbove = 14.0f;
    Bottom.AddButton("Resume", [this] { Close(); }).PadAbove = 20.0f;
    Bottom.AddButton("Back to the title screen", [this] { BackToTitle(); }).PadAbove = 10.0f;
    Bottom.AddButton("Quit game", [this] {
              if (Args.OnQuit)
              {
                  const std::function<void()> Quit = Args.OnQuit;
                  Quit();
              }
          }).PadAbove = 10.0f;
    // Done once all the rows are in, so that the wide buttons get centred text; DrawButton would
    // otherwise align it left.
    for (FVNMenuItem& Item : Bottom.GetItems())
    {
        Item.bCentred = Item.Kind == EVNMenuItemKind::Button;
    }
}

void SVNMenu::AddTestingSwitches(FVNMenuList& To)
{
    // To is captured by reference, which is fine only because AddCheck is used within this call.
    // The stored callbacks hold a copy of Key instead.
    const auto AddCheck = [this, &To](std::string Label, std::string Key) {
        FVNMenuItem Check;
        Check.Kind = EVNMenuItemKind::Check;
        Check.Text = std::move(Label);
        // Reads the live setting, not the last click, so a request that is not carried out leaves
        // the box as it was.
        Check.IsChecked = [Key] { return VNString::EqualsIgnoreCase(GetSettingText(Key), "true"); };
        Check.OnChecked = [this, Key](bool bOn) {
            if (IVNMenuPlayer* Player = MenuPlayer())
            {
                Player->RequestSettingChange(Key, bOn ? "true" : "false");
            }
        };
        To.Add(std::move(Check));
    };
    const UVNPathwaySettings* Pathway = GetDefault<UVNPathwaySettings>();
    To.AddHeading("Testing: the pathway's challenge");
    // The preset is read at the click, not when the menu is built, so a changed ChallengeEasy
    // counts at once. Normal is fixed at 1.
    To.AddSmallButton("Easy", [this, Pathway] { SetChallenge(Pathway->ChallengeEasy); });
    To.AddSmallButton("Normal", [this] { SetChallenge(1.0f); }).bSameLine = true;
    To.AddSmallButton("Hard", [this, Pathway] { SetChallenge(Pathway->ChallengeHard); }).bSameLine = true;
    FVNMenuItem& Challenge = To.AddText("", 15.0f, Vorna::MenuColours::Accent);
    Challenge.bBold = true;
    Challenge.bSameLine = true;
    Challenge.BoundText = [Pathway] { return VNPrintf("x%.2f", Pathway->Challenge); };
    AddCheck("Waves and lulls", "Pathway.bWaves");
    AddCheck("Catch-up (rushing brings them sooner)", "Pathway.bCatchUp");
    AddCheck("Creatures left far behind go", "Pathway.bDespawnBehind");
    AddCheck("Elites (stronger, bigger, glowing)", "Creatures.bElites");
    AddCheck("Attack slots (only a few attack you at once)", "Creatures.bAttackSlots");
    To.AddText("Console (`): VornaSetLevel 12, VornaDiscoverAll, VornaGod, VornaOneHitKills, VornaShowSpawns, "
               "VornaShowDrops",
               10.0f, Vorna::MenuColours::Note)
        .PadAbove = 4.0f;
    const UVNCreatureSettings& Creatures = *GetDefault<UVNCreatureSettings>();
    To.AddHeading("Testing: the pathway's dangers");
    AddCheck("Creatures", "Pathway.bSpawnCreatures");
    // The kind names are put together now and stay as they are in this label, even if the kinds
    // change while the menu is open.
    AddCheck("Ranged creatures" + KindNames(Creatures, true, EVNCreatureAttack::Throw), "Creatures.bRanged");
    AddCheck("Lungers leap" + KindNames(Creatures, false, EVNCreatureAttack::Lunge), "Creatures.bLunges");
    AddCheck("Grabbers hold you" + KindNames(Creatures, false, EVNCreatureAttack::Grab), "Creatures.bGrabs");
    AddCheck("Hits slow you", "Player.bHitsSlow");
    AddCheck("Barriers", "Pathway.bBarriers");
    const int32 Mode = NetMode();
    // The note tells whom the switches reach: mode 2 is the host, 3 an admin on someone else's
    // server, and any other mode gets the local text.
    FVNMenuItem& Note =
        To.AddText(Mode == 2   ? "You're hosting: these apply to everyone. Not saved."
                   : Mode == 3 ? "You're an admin: these change the server for everyone until it restarts."
                               : "Not saved: restarting the game (or the editor) goes back to Project Settings",
                   10.0f, Vorna::MenuColours::Note);
    Note.bCentred = true;
    Note.PadAbove = 4.0f;
}

void SVNMenu::Compose()
{
    List.Clear();
    List.Append(Top);
    // Taken after Top and before Section, so it is the index of the first item whose place can
    // shift. If Top has ten items, text typed in boxes 0 to 9 survives a rebuild and buffers from
    // 10 on are dropped.
    DrawState.ResetFrom = List.GetItems().size();
    List.Append(Section);
    List.Append(Bottom);
    // DrawPanel compares this with the version it last drew; without the step, old buffers would
    // show up in whichever boxes now have their index.
    ++DrawState.ListVersion;
}

void SVNMenu::Draw(const FWidgetDrawContext& Context)
{
    SincePoll += ImGui::GetIO().DeltaTime;
    // The section is rebuilt on a timer rather than each frame, and before the panel is drawn, so
    // the list never changes while DrawPanel walks it.
    if (SincePoll >= PollSeconds)
    {
        SincePoll = 0.0;
        RebuildPlayingTogether();
    }
    FVNMenuPanelStyle Style;
    Style.Id = "PauseMenu";
    Style.ShadeAlpha = 0.55f;
    Style.Width = 500.0f;
    Style.PadX = 36.0f;
    Style.PadY = 28.0f;
    Style.MaxHeight = 900.0f;
    // Must stay the last step: a click handled in here may close the menu, so no member may be
    // used afterwards.
    Vorna::MenuDraw::DrawPanel(Style, List, DrawState, Context.SizeX, Context.SizeY);
}

bool SVNMenu::OnKeyDown(const FKey& Key)
{
    if (Key == EKeys::Escape || Key == EKeys::Tab)
    {
        Close();
        return true;
    }
    return false;
}

// Only tells the owner, which does the removing. The menu may be gone when this returns, so
// callers must not touch members after it.
void SVNMenu::Close() const
{
    if (Args.OnClosed)
    {
        const std::function<void()> OnClosed = Args.OnClosed;
        OnClosed();
    }
}

void SVNMenu::OnNameCommitted(const std::string& Typed)
{
    const std::string Name = Vorna::MenuText::CutPlayerName(Typed);
    // A name with nothing left after the cut is dropped, and the old one stays in force.
    if (Name.empty())
    {
        return;
    }
    // Stored and saved before the controller is looked up, so the name is kept even when there is
    // none to tell.
    SetPrefPlayerName(Name);
    SavePlayerPrefs();
    if (APlayerController* Player = Args.OwningPlayer.Get())
    {
        Player->SetName(Name);
    }
}

void SVNMenu::ChangeLevelBy(int32 Step)
{
    // The server clamps the level; the menu only steps from what it shows.
    if (IVNMenuPlayer* Player = MenuPlayer())
    {
        // From level 3 the -5 button asks for -2 and leaves the limit to the server. The shown
        // level changes only once the player state does.
        Player->RequestLevel(CurrentLevel() + Step);
    }
}

void SVNMenu::SetChallenge(float Value)
{
    IVNMenuPlayer* Player = MenuPlayer();
    const std::optional<std::string> Text = Vorna::MenuText::FloatText(Value);
    // Nothing is sent when the number could not be turned into text; settings are requested as
    // text.
    if (Player && Text)
    {
        Player->RequestSettingChange("Pathway.Challenge", *Text);
    }
}

void SVNMenu::BackToTitle()
{
    // Copied out first, because Close may destroy this menu and Args with it. The copy is weak, as
    // the controller may go as well.
    const TWeakObjectPtr<APlayerController> Player = Args.OwningPlayer;
    Close();
    if (APlayerController* Still = Player.Get())
    {
        UVNAccountSubsystem::ReturnToMainMenu(Still);
    }
}
