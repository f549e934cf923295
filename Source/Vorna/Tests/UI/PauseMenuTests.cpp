// The pause menu without drawing: its rows by net mode and admin state, the
// name box, the sensitivity, the level and challenge buttons, the keys; and
// the playing-together section: its branches, the party rows, when it is
// rebuilt, and joining by address.
#include "UI/MenuTestSupport.h"

#include "Vorna/Game/VNPlayerState.h"
#include "Vorna/Settings/VNPathwaySettings.h"
#include "Vorna/Settings/VNPlayerPrefs.h"
#include "Vorna/Settings/VNPlayerSettings.h"
#include "Vorna/UI/VNMenu.h"

#include "Framework/Engine.h"
#include "Framework/GameStateBase.h"
#include "World/World.h"

#include "SettingsScope.h"
#include "TestGame.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

namespace
{
// Each test builds a small game, opens the menu on it and works through the menu's item list: it
// looks rows up by text, then presses them or calls their callbacks. What the menu asks of the
// server ends up as text in Player->Sent, what it stores goes to the preferences, and closing it
// raises Closed. MakeWorld has to run before AddPlayer and Open, because both use the objects it
// spawns. State changed after Open tests what the menu reads live; rows that depend on who is
// present need RebuildPlayingTogether or a new menu.
class FPauseMenuTest : public ::testing::Test
{
protected:
    // May be called again within one test: the new game is built before the assignment destroys
    // the old one, and World, State and Player are then pointed at the new objects. The new player
    // starts without the admin flag or player state a test gave the previous one, so those must be
    // set again.
    void MakeWorld(ENetMode Mode)
    {
        Game = FTestGame::Builder("MenuMap").NetMode(Mode).Build();
        World = Game->GetWorld();
        State = Game->Spawn<AGameStateBase>();
        World->SetGameState(State);
        Player = Game->Spawn<ARecordingMenuPlayer>();
    }
    // Puts the player state into PlayerArray by hand, the list the party rows are drawn from. With
    // bLocal it also becomes the menu owner's own state, which is how the menu tells "me" from the
    // others.
    AVNPlayerState* AddPlayer(const std::string& Name, int32 Id, bool bLocal = false)
    {
        auto* Added = Game->Spawn<AVNPlayerState>();
        Added->SetPlayerName(Name);
        Added->SetPlayerId(Id);
        State->PlayerArray.push_back(Added);
        if (bLocal)
        {
            Player->PlayerState = Added;
        }
        return Added;
    }
    // Every call gives a new menu with freshly built rows. The callback captures the fixture, so
    // the menu must not outlive the test; the tests hold it in a local variable.
    std::shared_ptr<SVNMenu> Open()
    {
        SVNMenu::FArguments Args;
        Args.OwningPlayer = Player;
        Args.OnClosed = [this] { ++Closed; };
        return std::make_shared<SVNMenu>(std::move(Args));
    }
    static bool Shows(const SVNMenu& Menu, std::string_view Text) { return Menu.GetList().Find(Text) != nullptr; }

    // Both scopes stand before Game, so they are destroyed after it: members go in reverse order
    // of declaration.
    FSettingsScope Settings;
    FPrefsScope Prefs;
    std::unique_ptr<FTestGame> Game;
    UWorld* World = nullptr;
    AGameStateBase* State = nullptr;
    ARecordingMenuPlayer* Player = nullptr;
    // Counts calls of OnClosed from all menus of a test, so a test that loops over cases has to
    // zero it for each one.
    int32 Closed = 0;
};
} // namespace

TEST_F(FPauseMenuTest, TheRowsFollowTheNetModeAndTheAdminState)
{
    struct FCase
    {
        const char* Name;
        ENetMode Mode;
        bool bAdmin;
        const char* Title;
        const char* AdminButton;
        const char* Note; // the settings note; null when the switches are not shown
        const char* Branch;
    };
    // The two client cases differ in bAdmin alone: that flag changes the admin button and the
    // note, while the branch of the playing-together section stays the same.
    const FCase Cases[] = {
        {"a standalone admin", ENetMode::Standalone, true, "Paused", "All settings (F12)",
         "Not saved: restarting the game (or the editor) goes back to Project Settings",
         "Host: let friends join this game"},
        {"the host", ENetMode::ListenServer, true, "Menu", "All settings (F12)",
         "You're hosting: these apply to everyone. Not saved.", "Stop hosting (everyone leaves)"},
        {"a client admin", ENetMode::Client, true, "Menu", "All settings (F12)",
         "You're an admin: these change the server for everyone until it restarts.", "Leave (back to your own game)"},
        {"a client", ENetMode::Client, false, "Menu", "Server admin (F12)", nullptr, "Leave (back to your own game)"},
    };
    for (const FCase& Case : Cases)
    {
        SCOPED_TRACE(Case.Name);
        MakeWorld(Case.Mode);
        // Set after MakeWorld, which spawns a new player, and before Open, so that the rows are
        // built with the right admin state.
        Player->bAdmin = Case.bAdmin;
        const std::shared_ptr<SVNMenu> Menu = Open();
        const std::vector<std::string> Texts = Menu->GetList().Texts();
        // Stops here on an empty list, since front() of an empty vector is undefined.
        ASSERT_FALSE(Texts.empty());
        EXPECT_EQ(Texts.front(), Case.Title);
        EXPECT_TRUE(Shows(*Menu, Case.AdminButton));
        // The testing switches come and go with the note, so a null Note also means that neither
        // of these two rows may appear.
        EXPECT_EQ(Shows(*Menu, "Testing: the pathway's challenge"), Case.Note != nullptr);
        EXPECT_EQ(Shows(*Menu, "Waves and lulls"), Case.Note != nullptr);
        if (Case.Note)
        {
            EXPECT_TRUE(Shows(*Menu, Case.Note));
        }
        EXPECT_TRUE(Shows(*Menu, Case.Branch));
        // The order of the fixed rows, top to bottom.
        const char* Order[] = {"Mouse sensitivity", "1.00 is the game's own speed", "Your name", "Playing together",
                               "Your level (set by hand until leveling is built)", Case.AdminButton, "Resume",
                               "Back to the title screen", "Quit game"};
        // Each search begins at the previous hit, so a row that stands too early counts as not
        // found. After one miss At is at the end, and the remaining rows are reported too: the
        // first message names the real culprit.
        auto At = Texts.begin();
        for (const char* Row : Order)
        {
            At = std::find(At, Texts.end(), Row);
            EXPECT_NE(At, Texts.end()) << Row << " missing or out of order";
        }
    }
}

TEST_F(FPauseMenuTest, ANameIsTrimmedAndCutWithoutSplittingACharacter)
{
    struct FCase
    {
        const char* Name;
        std::string Typed;
        std::string Kept; // empty: nothing is stored or sent
    };
    const std::string Emoji = "\xF0\x9F\x94\xA5"; // two UTF-16 units
    // The limit of 24 counts UTF-16 units. 23 letters and the emoji make 25, so the whole emoji
    // goes and 23 letters stay; 22 letters and the emoji make exactly 24, so only the "d" is
    // dropped. Control characters are taken out from the middle as well as the end: "Bo\nb\x01"
    // becomes "Bob".
    const FCase Cases[] = {
        {"blanks round it go", "  Ann  ", "Ann"},
        {"thirty characters keep twenty-four", std::string(30, 'a'), std::string(24, 'a')},
        {"a pair across the limit is left out whole", std::string(23, 'b') + Emoji, std::string(23, 'b')},
        {"a pair inside the limit stays", std::string(22, 'c') + Emoji + "d", std::string(22, 'c') + Emoji},
        {"blanks only change nothing", "    ", ""},
        {"control characters never get in", "Bo\nb\x01", "Bob"},
    };
    MakeWorld(ENetMode::Standalone);
    for (const FCase& Case : Cases)
    {
        SCOPED_TRACE(Case.Name);
        // The world and player are shared by all cases, so the name stored and the message sent by
        // the previous case are cleared first. "Before" is also the text by which the name box is
        // found below.
        SetPrefPlayerName("Before");
        Player->Sent.clear();
        const std::shared_ptr<SVNMenu> Menu = Open();
        const FVNMenuItem* Box = Menu->GetList().FindKind(EVNMenuItemKind::TextBox, "Before");
        ASSERT_NE(Box, nullptr) << "the name box starts with the preference";
        // The false stands for a commit by lost focus, as in the address tests. For the name that
        // is enough to store and send it.
        Box->OnCommitted(Case.Typed, false);
        EXPECT_EQ(GetPrefPlayerName(), Case.Kept.empty() ? "Before" : Case.Kept);
        // Exactly one message for a kept name and none for a blank one; a second send of the same
        // name would fail here.
        EXPECT_EQ(Player->Sent, Case.Kept.empty() ? std::vector<std::string>{} : std::vector{"name " + Case.Kept});
        if (!Case.Kept.empty())
        {
            EXPECT_NE(Prefs.SavedText().find(Case.Kept), std::string::npos) << "saved at the commit";
        }
    }
}

TEST_F(FPauseMenuTest, TheSliderKeepsTheSensitivityInItsRange)
{
    // The range is pinned before Open, so the expected numbers do not depend on the project's own
    // defaults.
    GetMutableDefault<UVNPlayerSettings>()->MenuSensitivityMin = 0.2f;
    GetMutableDefault<UVNPlayerSettings>()->MenuSensitivityMax = 3.0f;
    MakeWorld(ENetMode::Standalone);
    const std::shared_ptr<SVNMenu> Menu = Open();
    const FVNMenuItem* Slider = Menu->GetList().FindKind(EVNMenuItemKind::Slider, "Mouse sensitivity slider");
    ASSERT_NE(Slider, nullptr);
    EXPECT_EQ(Slider->Min, 0.2f);
    EXPECT_EQ(Slider->Max, 3.0f);
    // 1.5 lies inside 0.2 to 3.0 and passes unchanged, 9.0 is pulled down to 3.00 and 0.0 is
    // raised to 0.20.
    const std::pair<float, const char*> Moves[] = {{1.5f, "1.50"}, {9.0f, "3.00"}, {0.0f, "0.20"}};
    for (const auto& [Moved, Shown] : Moves)
    {
        Slider->OnValue(Moved);
        EXPECT_NE(Menu->GetList().Find(Shown), nullptr) << Moved;
        // The exact comparison holds because "0.20" parses to the same float as 0.2f, so the
        // slider has to hold the clamped value itself and not the one it was moved to.
        EXPECT_EQ(Slider->Value(), std::stof(Shown));
    }
    EXPECT_EQ(Prefs.SavedText().find("MouseSensitivity"), std::string::npos) << "saved when the menu closes, not before";
}

TEST_F(FPauseMenuTest, TheLevelAndChallengeButtonsSendWhatTheServerChecks)
{
    // Two values that differ from 1, so the texts sent for Easy and Hard show that the buttons
    // read these settings.
    GetMutableDefault<UVNPathwaySettings>()->ChallengeEasy = 0.75f;
    GetMutableDefault<UVNPathwaySettings>()->ChallengeHard = 1.5f;
    MakeWorld(ENetMode::Standalone);
    // The challenge buttons are among the rows shown to an admin.
    Player->bAdmin = true;
    const std::shared_ptr<SVNMenu> Menu = Open();
    EXPECT_NE(Menu->GetList().Find("Level 1"), nullptr) << "no player state reads as level 1";
    // With no player state the level stays at 1 through all presses, so "+1" asks for 1 + 1 = 2
    // and "-5" for 1 - 5 = -4. The menu sends the -4 as it is, without raising it to a valid
    // level.
    for (const char* Button : {"+1", "-5", "Normal", "Easy", "Hard"})
    {
        EXPECT_TRUE(Menu->GetList().Press(Button)) << Button;
    }
    EXPECT_EQ(Player->Sent, (std::vector<std::string>{"level 2", "level -4", "set Pathway.Challenge=1.0",
                                                      "set Pathway.Challenge=0.75", "set Pathway.Challenge=1.5"}));

    // The player state arrives after the menu was opened and nothing is rebuilt, so the level text
    // has to be worked out when it is read.
    AVNPlayerState* Mine = AddPlayer("Me", 1, true);
    Mine->Level = 7;
    EXPECT_NE(Menu->GetList().Find("Level 7"), nullptr) << "the level text follows the player state";
}

TEST_F(FPauseMenuTest, ACheckBoxShowsTheSettingAndAsksToChangeIt)
{
    MakeWorld(ENetMode::Standalone);
    Player->bAdmin = true;
    const std::shared_ptr<SVNMenu> Menu = Open();
    const FVNMenuItem* Barriers = Menu->GetList().FindKind(EVNMenuItemKind::Check, "Barriers");
    ASSERT_NE(Barriers, nullptr);
    for (const bool bOn : {true, false})
    {
        // Written straight to the defaults behind the menu's back: the same item must show both
        // values, so it may not keep a copy from when it was built.
        GetMutableDefault<UVNPathwaySettings>()->bBarriers = bOn;
        EXPECT_EQ(Barriers->IsChecked(), bOn);
    }
    // The text sent follows the value handed to the callback, so each click names the wanted state
    // and does not ask for a toggle.
    Barriers->OnChecked(true);
    Barriers->OnChecked(false);
    EXPECT_EQ(Player->Sent, (std::vector<std::string>{"set Pathway.bBarriers=true", "set Pathway.bBarriers=false"}));
}

TEST_F(FPauseMenuTest, EscapeAndTabCloseAndResumeToo)
{
    MakeWorld(ENetMode::Standalone);
    const std::shared_ptr<SVNMenu> Menu = Open();
    // A key the menu has no use for returns false, which marks it as not handled, and leaves the
    // menu open.
    EXPECT_FALSE(Menu->OnKeyDown(EKeys::E));
    EXPECT_FALSE(Menu->OnKeyDown(EKeys::One));
    EXPECT_EQ(Closed, 0);
    // One menu object takes all three ways out, and each must call OnClosed by itself, hence the
    // count of 3.
    EXPECT_TRUE(Menu->OnKeyDown(EKeys::Escape));
    EXPECT_TRUE(Menu->OnKeyDown(EKeys::Tab));
    EXPECT_TRUE(Menu->GetList().Press("Resume"));
    EXPECT_EQ(Closed, 3);
}

TEST_F(FPauseMenuTest, ThePartyRowsShowWhoIsInWhichParty)
{
    MakeWorld(ENetMode::Client);
    AVNPlayerState* Mine = AddPlayer("Me", 1, true);
    // The local player is already in PlayerArray here, so "no one else" must be decided without
    // counting them.
    const std::shared_ptr<SVNMenu> Alone = Open();
    EXPECT_NE(Alone->GetList().Find("No one else is here yet."), nullptr);
    EXPECT_EQ(Alone->GetList().Find("Leave the party"), nullptr);

    AVNPlayerState* Mate = AddPlayer("Mia", 2);
    AVNPlayerState* Stranger = AddPlayer("Sam", 3);
    // Added by hand because AddPlayer makes only AVNPlayerState objects; the menu must skip the
    // entry instead of treating it as one of them.
    auto* OtherClass = Game->Spawn<APlayerState>();
    OtherClass->SetPlayerName("Other class");
    State->PlayerArray.push_back(OtherClass);
    // Sharing a party means that Mia's PartyId equals the local player's key. This is also what
    // brings up "Leave the party", which was absent while alone.
    Mate->PartyId = Mine->PartyKey();
    // Invitations point both ways on purpose. The one held by the local player gives the Accept
    // and Decline rows; the one Sam holds does not take away his Invite button.
    Stranger->InviteFrom = Mine;
    Mine->InviteFrom = Stranger;
    // A second menu, because the rows of the first were built before these players joined.
    const std::shared_ptr<SVNMenu> Menu = Open();
    const FVNMenuList& List = Menu->GetList();

    EXPECT_EQ(List.Find("Me"), nullptr) << "the local player is never listed";
    const FVNMenuItem* MateRow = List.Find("Mia  (in your party)");
    ASSERT_NE(MateRow, nullptr);
    EXPECT_EQ(MateRow->Colour.G, 1.0f);
    EXPECT_EQ(MateRow->Colour.R, 0.6f);
    EXPECT_NE(List.Find("Sam"), nullptr);
    EXPECT_EQ(List.Find("No one else is here yet."), nullptr);
    EXPECT_NE(List.Find("Sam invites you to their party"), nullptr);
    // Sent keeps the order of the presses, so this order and the expected list below must change
    // together.
    for (const char* Button : {"Invite", "Accept", "Decline", "Leave the party"})
    {
        EXPECT_TRUE(List.Press(Button)) << Button;
    }
    EXPECT_EQ(Player->Sent, (std::vector<std::string>{"invite Sam", "accept", "decline", "leave party"}));
    EXPECT_EQ(List.Find("Other class"), nullptr) << "a player state of another class is not listed";
    const std::vector<std::string> Texts = List.Texts();
    EXPECT_EQ(std::count(Texts.begin(), Texts.end(), "Invite"), 1) << "only the player outside the party gets Invite";
}

TEST_F(FPauseMenuTest, TheSectionIsRebuiltOnlyWhenItsSignatureChanges)
{
    MakeWorld(ENetMode::ListenServer);
    AVNPlayerState* Mine = AddPlayer("Me", 1, true);
    AVNPlayerState* Other = AddPlayer("Ann", 2);
    const std::shared_ptr<SVNMenu> Menu = Open();
    // The text holds one block per player, each closed by a bar. It keeps names as typed, so the
    // case-only change below must be ignored by the comparison, not by the text. Level is not part
    // of it.
    EXPECT_EQ(Menu->MakeSignature(), "2|Me:2:0:1|Ann:3:0:0|");
    struct FChange
    {
        const char* Name;
        std::function<void()> Apply;
        bool bRebuilds;
    };
    // The changes pile up on the same menu and players, so their order matters: the rename starts
    // from "ANN", and the newcomer joins with the party and the invitation already in place.
    const FChange Changes[] = {
        {"a change of letter case alone", [&] { Other->SetPlayerName("ANN"); }, false},
        {"a level", [&] { Other->Level = 9; }, false},
        {"a rename", [&] { Other->SetPlayerName("Bea"); }, true},
        {"a party", [&] { Other->PartyId = Mine->PartyKey(); }, true},
        {"an invitation", [&] { Mine->InviteFrom = Other; }, true},
        {"someone joining", [&] { AddPlayer("Cy", 4); }, true},
    };
    for (const FChange& Change : Changes)
    {
        SCOPED_TRACE(Change.Name);
        // The version moves when the section is really rebuilt, so comparing it with the value
        // before the change tells a rebuild from a call that found nothing to do.
        const uint32 Before = Menu->GetListVersion();
        Change.Apply();
        const std::string Signature = Menu->MakeSignature();
        Menu->RebuildPlayingTogether();
        EXPECT_EQ(Menu->GetListVersion() != Before, Change.bRebuilds) << Signature;
    }
}

TEST_F(FPauseMenuTest, JoiningByAddressChecksTheAddressFirst)
{
    struct FCase
    {
        const char* Name;
        const char* Typed;
        bool bCloses;
        bool bRefused;
        const char* Travel; // what the client travel is given; null when nothing
    };
    // Blanks round the address are trimmed first. An address that is then empty is ignored without
    // a refusal, while a "?", a "#" or a blank left inside is refused before it can become part of
    // a travel URL.
    const FCase Cases[] = {
        {"an empty address does nothing", "   ", false, false, nullptr},
        {"options in the address are refused", "host?Name=x", false, true, nullptr},
        {"a blank inside is refused", "my host:7777", false, true, nullptr},
        {"a fragment is refused", "host#x", false, true, nullptr},
        {"a plain address joins", " 127.0.0.1:7777 ", true, false, "127.0.0.1:7777"},
    };
    for (const FCase& Case : Cases)
    {
        SCOPED_TRACE(Case.Name);
        MakeWorld(ENetMode::Standalone);
        // A context of the engine's own for this world, so the travel asked for can be read.
        FWorldContext& Context = UEngine::Get()->CreateContext(ENetMode::Standalone);
        Context.World = World;
        // The counter belongs to the fixture and would otherwise carry over from an earlier case.
        Closed = 0;
        // A successful case stores its own address, so each one starts again from the same text.
        // That text also tells the address box from the name box.
        SetPrefJoinAddress("before.example");
        const std::shared_ptr<SVNMenu> Menu = Open();
        const FVNMenuItem* Box = Menu->GetList().FindKind(EVNMenuItemKind::TextBox, "before.example");
        ASSERT_NE(Box, nullptr) << "the address box starts from the preference";
        Box->OnChanged(Case.Typed);
        EXPECT_EQ(Closed, 0) << "typing alone never joins";
        // True is the commit that joins; the next test commits with false and expects no join.
        Box->OnCommitted(Case.Typed, true);
        EXPECT_EQ(Closed, Case.bCloses ? 1 : 0);
        EXPECT_EQ(!Menu->GetJoinRefusal().empty(), Case.bRefused);
        EXPECT_EQ(Menu->GetList().FindHolding("Type the server's address") != nullptr, Case.bRefused);
        // The preference takes the trimmed address when the join goes ahead. A refused or empty
        // one leaves the earlier address in place.
        EXPECT_EQ(GetPrefJoinAddress(), Case.Travel ? Case.Travel : "before.example");
        EXPECT_EQ(Context.bPendingTravel, Case.Travel != nullptr);
        EXPECT_EQ(Context.PendingTravelURL, Case.Travel ? Case.Travel : "");
        // The world belongs to Game, so the context lets go of it before being destroyed.
        Context.World = nullptr;
        UEngine::Get()->DestroyContext(Context);
    }
}

TEST_F(FPauseMenuTest, TheAddressTypedSurvivesARebuild)
{
    MakeWorld(ENetMode::Standalone);
    AddPlayer("Me", 1, true);
    const std::shared_ptr<SVNMenu> Menu = Open();
    const FVNMenuItem* Box = Menu->GetList().FindKind(EVNMenuItemKind::TextBox, GetPrefJoinAddress());
    ASSERT_NE(Box, nullptr);
    Box->OnCommitted("  typed.example  ", false);
    EXPECT_EQ(Closed, 0) << "a commit by focus lost only stores the text";
    EXPECT_EQ(Menu->GetTypedAddress(), "typed.example");
    // The version check proves that a rebuild took place. Without it the last search could succeed
    // on the old box, which held the typed text anyway.
    const uint32 Before = Menu->GetListVersion();
    // Another player in the list changes the signature, which is what makes the call below
    // rebuild.
    AddPlayer("Newcomer", 2);
    Menu->RebuildPlayingTogether();
    EXPECT_NE(Menu->GetListVersion(), Before);
    // The box is looked up anew, because a pointer taken before the rebuild may no longer belong
    // to the list.
    EXPECT_NE(Menu->GetList().FindKind(EVNMenuItemKind::TextBox, "typed.example"), nullptr);
    EXPECT_EQ(Menu->GetList().Find("Party"), nullptr) << "the player's own game has no party rows";
}
