/*
 * Checks what happens to a player's name, ticket and saved record from login onwards. On a
 * dedicated server with accounts the ticket goes through the store's admission, which gives the
 * player a character or turns them away; a local player, or a remote one without accounts, is
 * loaded by name or chosen character. The tests open a world, join with URL options and read the
 * outcome from the controller, the persistence subsystem, the log and the store's list of calls.
 * Unless a test holds admissions back, the store answers within the join, so results are checked
 * without a tick.
 */
#include "GameModeTestSupport.h"

#include "Framework/GameSession.h"

#include "Core/CommandLine.h"
#include "Core/FileHelper.h"

#include "TestTempDir.h"

#include <string>

namespace
{
// The seat behind the good ticket; its character id is that of the record saved in the admission
// test, so admission leads to level 7.
FVNSeat AriaSeat()
{
    FVNSeat Seat;
    Seat.CharacterId = "c-17";
    Seat.Name = "Aria";
    return Seat;
}
} // namespace

// The limit counts UTF-16 units, not bytes, and never splits a character. 255 letters and the euro
// sign make 256 units and stay whole, though they take 258 bytes. 255 letters and the emoji make
// 257, so the emoji is dropped entirely and 255 remain.
TEST_F(FGameModeTest, TheTicketIsKeptAsGivenOrCutTo256Units)
{
    OpenWorld(ENetMode::Standalone);
    const std::string Long(300, 't');
    const std::string Euro = "\xE2\x82\xAC";     // one UTF-16 unit in three bytes
    const std::string Emoji = "\xF0\x9F\x98\x80"; // two UTF-16 units
    const struct
    {
        std::string Options;
        std::string Kept;
    } Cases[] = {
        {"?Name=Ann?Ticket=abc-123", "abc-123"},
        {"?Ticket=" + Long + "?Name=Ann", Long.substr(0, 256)},
        {"?Name=Ann", ""},
        {"?Ticket=" + std::string(255, 'x') + Euro, std::string(255, 'x') + Euro},
        {"?Ticket=" + std::string(255, 'x') + Emoji, std::string(255, 'x')},
    };
    for (const auto& Case : Cases)
    {
        std::string Error;
        // Calls Login alone, because the later join steps would move the ticket off the
        // controller.
        auto* Player = Cast<AVNPlayerController>(GameMode->Login(nullptr, Case.Options, Error));
        ASSERT_NE(Player, nullptr) << Error;
        EXPECT_EQ(Player->JoinTicket, Case.Kept) << Case.Options.substr(0, 40);
    }
}

TEST_F(FGameModeTest, ARemotePlayersTicketGoesToAdmissionWhichAdmitsOrTurnsAway)
{
    OpenWorld(ENetMode::DedicatedServer);
    FVNPlayerRecord Saved;
    Saved.PlayerId = "c-17";
    Saved.Level = 7;
    Store->Save(Saved, nullptr);
    Store->AddTicket("good-ticket", AriaSeat());
    // Forgets the save made while preparing, so that the first call recorded is the admission.
    Store->Calls.clear();
    World->BeginPlay();
    // The order matters: the first case uses up the good ticket, and the second shows that the
    // same ticket doesn't work twice.
    const struct
    {
        std::string Options;
        std::string Refusal; // empty: admitted
    } Cases[] = {
        {"?Name=Zed?Ticket=good-ticket", ""},
        {"?Name=Zed?Ticket=good-ticket", "That sign-in has run out: choose your character again"},
        {"?Name=Zed?Ticket=forged", "That sign-in has run out: choose your character again"},
        {"?Name=Zed", "Sign in on the title screen to play on this server"},
    };
    for (const auto& Case : Cases)
    {
        Log.Clear();
        AVNPlayerController* Player = Join(Case.Options);
        // A refused player gets a controller too, since the refusal comes from admission after the
        // login itself has succeeded.
        ASSERT_NE(Player, nullptr);
        EXPECT_FALSE(Player->IsLocalController());
        EXPECT_TRUE(Player->JoinTicket.empty()) << "the ticket is moved to admission";
        const std::string Turned = "Turning " + Player->GetName() + " away: " + Case.Refusal;
        if (Case.Refusal.empty())
        {
            EXPECT_FALSE(Player->IsActorBeingDestroyed());
            // The name comes from the seat; the one in the URL, Zed, is ignored.
            EXPECT_EQ(NameOf(Player), "Aria");
            EXPECT_TRUE(Persistence()->IsAccountPlayer(Player));
            ASSERT_NE(Persistence()->FindTracked(Player), nullptr);
            EXPECT_EQ(Persistence()->FindTracked(Player)->Record.Level, 7);
            Player->SetName("Someone else");
            EXPECT_EQ(NameOf(Player), "Aria") << "an account character's name stays";
        }
        else
        {
            EXPECT_TRUE(Log.Contains("LogVornaJoin", ELogVerbosity::Log, Turned)) << Case.Options;
            EXPECT_TRUE(Player->IsActorBeingDestroyed()) << "kicked";
            EXPECT_EQ(NameOf(Player), "") << "a remote player's name waits for its ticket";
        }
    }
    EXPECT_EQ(Store->Calls.front(), "admit good-ticket");
}

TEST_F(FGameModeTest, ALateRefusalIsDroppedWhenThePlayerOrTheGameModeHasGone)
{
    OpenWorld(ENetMode::DedicatedServer);
    World->BeginPlay();
    // The store keeps its answers until Release, which lets the player or the game mode disappear
    // while a refusal is still on its way.
    Store->bHoldAdmissions = true;
    AVNPlayerController* Left = Join("?Ticket=forged");
    GameMode->RemovePlayer(Left);
    // The tick lets the removal take effect before the answer arrives.
    World->Tick(0.1f);
    Store->Release();
    EXPECT_FALSE(Log.ContainsFragment("LogVornaJoin", "Turning"));

    AVNPlayerController* Third = Join("?Ticket=forged-three");
    GameMode->Destroy();
    World->Tick(0.1f);
    Store->Release();
    EXPECT_FALSE(Log.ContainsFragment("LogVornaJoin", "Turning"));
    // With the game mode gone nobody acts on the refusal, so the controller stays.
    EXPECT_FALSE(Third->IsActorBeingDestroyed());
}

TEST_F(FGameModeTest, ALocalPlayerWithAChosenCharacterKeepsItsName)
{
    OpenWorld(ENetMode::Standalone);
    Accounts()->GetClient()->AdoptSession("token", "ann");
    // The choice counts only together with the session adopted above; once that is forgotten, the
    // second join falls back to the name in its URL.
    Accounts()->ChooseCharacter({"c-3", "Aria", 4, "Overworld", ""});
    AVNPlayerController* Player = Join("?Name=Zed");
    World->BeginPlay();
    EXPECT_EQ(NameOf(Player), "Aria");
    Player->SetName("Bob");
    EXPECT_EQ(NameOf(Player), "Aria");
    EXPECT_TRUE(Persistence()->IsAccountPlayer(Player));
    EXPECT_EQ(Persistence()->FindTracked(Player)->PlayerId, "c-3");

    Accounts()->GetClient()->ForgetSession();
    AVNPlayerController* Second = Join("?Name=Zed");
    EXPECT_EQ(NameOf(Second), "Zed") << "no session: no chosen character";
    EXPECT_FALSE(Persistence()->IsAccountPlayer(Second));
}

TEST_F(FGameModeTest, ALocalPlayerIsTrackedByNameAndARenameLoadsTheNewNamesRecord)
{
    OpenWorld(ENetMode::Standalone);
    FVNPlayerRecord Saved;
    Saved.PlayerId = "bob";
    Saved.Level = 9;
    Store->Save(Saved, nullptr);
    Store->Calls.clear();
    AVNPlayerController* Player = Join("?Name=Bob");
    World->BeginPlay();
    const FVNTrackedPlayer* Tracked = Persistence()->FindTracked(Player);
    ASSERT_NE(Tracked, nullptr);
    // The record was saved under "bob" and is found for "Bob", so the store's lookup ignores case
    // while the tracked id keeps the spelling the player joined with.
    EXPECT_EQ(Tracked->PlayerId, "Bob");
    EXPECT_TRUE(Tracked->bLoaded);
    EXPECT_EQ(Tracked->Record.Level, 9);

    Player->SetName("Cy");
    EXPECT_EQ(Store->Calls, (std::vector<std::string>{"load Bob", "save Bob", "load Cy"}))
        << "the old name is saved before the new one is loaded";
    EXPECT_EQ(Persistence()->FindTracked(Player)->PlayerId, "Cy");
    EXPECT_TRUE(Log.Contains("LogVornaPlayers", ELogVerbosity::Log, "New player Cy"));
}

TEST_F(FGameModeTest, WithoutSignInsARemotePlayerKeepsItsNameAndIsLoadedAtLogin)
{
    // Set before the world opens, it overrides the account setting that SetUp turned on.
    FCommandLine::Set("-NoAccounts");
    OpenWorld(ENetMode::DedicatedServer);
    World->BeginPlay();
    AVNPlayerController* Player = Join("?Name=Rae");
    EXPECT_FALSE(Player->IsActorBeingDestroyed());
    EXPECT_EQ(NameOf(Player), "Rae");
    ASSERT_NE(Persistence()->FindTracked(Player), nullptr) << "the first minutes are played with the record";
    EXPECT_EQ(Persistence()->FindTracked(Player)->PlayerId, "Rae");
    EXPECT_TRUE(Persistence()->IsLoaded(Player));
    // A single load and no admission: the record is fetched at login, under the name in the URL.
    EXPECT_EQ(Store->Calls, (std::vector<std::string>{"load Rae"}));
    Player->SetName("Rae2");
    ASSERT_NE(Persistence()->FindTracked(Player), nullptr);
    EXPECT_EQ(Persistence()->FindTracked(Player)->PlayerId, "Rae2");
}

TEST_F(FGameModeTest, WithoutAGameSessionARefusedPlayerStillLeaves)
{
    FTestTempDir Dir;
    FCommandLine::Set("-StatusFile=" + (Dir / "status.json"));
    OpenWorld(ENetMode::DedicatedServer);
    GameMode->GameSession->Destroy();
    // Cleared as well as destroyed, so the game mode finds no session and has to remove the
    // refused player by itself.
    GameMode->GameSession = nullptr;
    World->BeginPlay();
    AVNPlayerController* Player = Join("?Ticket=forged");
    EXPECT_TRUE(Log.ContainsFragment("LogVornaJoin", "Turning " + Player->GetName() + " away"));
    EXPECT_TRUE(Player->IsActorBeingDestroyed());
    GameMode->WriteStatusFile();
    std::string Status;
    std::string Error;
    ASSERT_TRUE(FFileHelper::LoadFileToString(Dir / "status.json", Status, Error)) << Error;
    // The player limit comes from the session, so without one the status file is still written and
    // gives 0.
    EXPECT_NE(Status.find("\"max\": 0,"), std::string::npos) << Status;
}
