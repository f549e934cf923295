/*
 * Checks which store keeps player records, when records may be saved, how player ids are formed
 * and when a sign-in is demanded. Two tests call the memory and base stores directly. Those on
 * FPersistenceTest open a world and swap or inspect the store behind Persistence(). The last
 * starts a game instance for each store setting and reads the log. These stores answer within the
 * call, so results are read right after it.
 */
#include "Game/GameModeTestSupport.h"

#include "Vorna/Persistence/VNJsonPlayerStore.h"
#include "Vorna/Persistence/VNMemoryPlayerStore.h"
#include "Vorna/Settings/VNOnlineSettings.h"

#include "Framework/PlayerState.h"

#include "Core/CommandLine.h"

#include <optional>
#include <string>

using FPersistenceTest = FGameModeTest;

TEST(VNMemoryPlayerStore, KeepsRecordsAndRedeemsATicketOnce)
{
    auto* Store = NewObject<UVNMemoryPlayerStore>();
    FVNPlayerRecord Bob;
    Bob.PlayerId = "Bob";
    Bob.Level = 3;
    bool bSaved = false;
    Store->Save(Bob, [&](bool bOk) { bSaved = bOk; });
    EXPECT_TRUE(bSaved);
    Store->Save(FVNPlayerRecord(), [&](bool bOk) { bSaved = bOk; });
    // The empty id is refused even though the callback and store are the ones that just worked for
    // Bob.
    EXPECT_FALSE(bSaved) << "a record without an id";

    std::optional<EVNLoadResult> Result;
    FVNPlayerRecord Loaded;
    const auto Keep = [&](EVNLoadResult R, const FVNPlayerRecord& Record) { Result = R, Loaded = Record; };
    // Bob was saved as "Bob", so finding him here shows that ids are looked up regardless of case.
    Store->Load("BOB", Keep);
    EXPECT_EQ(Result, EVNLoadResult::Found);
    EXPECT_EQ(Loaded.Level, 3);
    Store->Load("Nobody", Keep);
    EXPECT_EQ(Result, EVNLoadResult::New);
    // Loaded still held Bob's level 3 from the previous call, so this also proves that the answer
    // hands over a fresh record.
    EXPECT_EQ(Loaded, FVNPlayerRecord()) << "a new player gets the default record";

    Store->AddTicket("t-1", {"Bob", "Bob the Bold", "bob", false, {}});
    std::vector<std::string> Answers;
    const auto Answer = [&](bool bOk, const FVNSeat& Seat, const std::string& Reason) {
        Answers.push_back(bOk ? Seat.Name + " level " + std::to_string(Seat.Record.Level) : Reason);
    };
    // Tickets, unlike ids, are case-sensitive. "T-1" is refused without using up "t-1", which then
    // works once and is refused the second time. The level 3 in the answer comes from the record
    // saved above.
    Store->Admit("T-1", Answer);
    Store->Admit("t-1", Answer);
    Store->Admit("t-1", Answer);
    EXPECT_EQ(Answers, (std::vector<std::string>{"That sign-in has run out: choose your character again",
                                                 "Bob the Bold level 3",
                                                 "That sign-in has run out: choose your character again"}));
    Store->DestroyObject();
}

// An unanswerable load is reported as Failed, not New: New would pass for a first visit and let a
// default record replace a real one.
TEST(VNPlayerStore, TheBaseStoreKeepsNothingAndChecksNoSignIns)
{
    auto* Store = NewObject<UVNPlayerStore>();
    std::optional<EVNLoadResult> Result;
    Store->Load("Bob", [&](EVNLoadResult R, const FVNPlayerRecord&) { Result = R; });
    EXPECT_EQ(Result, EVNLoadResult::Failed);
    // Starts as true so that the check passes only if the callback really answers false. The
    // record has an id, which rules out a missing id as the cause.
    bool bSaved = true;
    FVNPlayerRecord Record;
    Record.PlayerId = "Bob";
    Store->Save(Record, [&](bool bOk) { bSaved = bOk; });
    EXPECT_FALSE(bSaved);
    EXPECT_FALSE(Store->ChecksSignIns());
    Store->DestroyObject();
}

TEST_F(FPersistenceTest, AdmissionRefusesMissingOrOverlongTicketsAndStoresThatCantCheck)
{
    OpenWorld(ENetMode::DedicatedServer);
    // A ticket of 257 characters is turned away with the same text as no ticket at all. The last
    // row has an ordinary ticket, so its refusal can come only from the base store, which doesn't
    // check sign-ins.
    const struct
    {
        std::string Ticket;
        bool bCheckingStore;
        std::string Reason;
    } Cases[] = {
        {"", true, "Sign in on the title screen to play on this server"},
        {std::string(257, 't'), true, "Sign in on the title screen to play on this server"},
        {"abc", false, "This server can't check sign-ins right now"},
    };
    for (const auto& Case : Cases)
    {
        Persistence()->SetStore(Case.bCheckingStore ? static_cast<UVNPlayerStore*>(Store)
                                                    : NewObject<UVNPlayerStore>(Persistence()));
        std::string Refusal;
        // No player is passed, so these refusals must be reached before anything needs one.
        Persistence()->Admit(nullptr, Case.Ticket, [&](const std::string& Reason) { Refusal = Reason; });
        EXPECT_EQ(Refusal, Case.Reason) << Case.Ticket.size();
    }
}

TEST_F(FPersistenceTest, SignInIsRequiredOnlyWhenSettingsCommandLineAndStoreAllAgree)
{
    OpenWorld(ENetMode::DedicatedServer);
    UVNPlayerStore* Checking = Store;
    UVNPlayerStore* NotChecking = NewObject<UVNPlayerStore>(Persistence());
    // The first row has all three conditions met. Each later row switches off just one, which
    // shows that any one of them is enough to lift the requirement.
    const struct
    {
        bool bAccountsOnServer;
        const char* CommandLine;
        UVNPlayerStore* UsedStore;
        bool bRequired;
    } Cases[] = {
        {true, "", Checking, true},
        {true, "-NoAccounts", Checking, false},
        {true, "", NotChecking, false},
        {false, "", Checking, false},
    };
    for (const auto& Case : Cases)
    {
        GetMutableDefault<UVNOnlineSettings>()->bAccountsOnServer = Case.bAccountsOnServer;
        FCommandLine::Set(Case.CommandLine);
        Persistence()->SetStore(Case.UsedStore);
        EXPECT_EQ(Persistence()->RequiresSignIn(), Case.bRequired) << Case.CommandLine;
    }
}

// Saving after a failed load would write default values over the player's real record. The test
// tries both ways a save could start, SaveAll and the player leaving.
TEST_F(FPersistenceTest, APlayerWhoseRecordFailedToLoadIsNeverSaved)
{
    OpenWorld(ENetMode::Standalone);
    Store->bFailLoads = true;
    AVNPlayerController* Player = Join("?Name=Bob");
    World->BeginPlay();
    ASSERT_NE(Persistence()->FindTracked(Player), nullptr);
    EXPECT_FALSE(Persistence()->FindTracked(Player)->bLoaded);
    Persistence()->SaveAll(World);
    GameMode->RemovePlayer(Player);
    // The store notes a save before deciding its outcome, so a list with just the load proves that
    // no save was even attempted. The retry the log promises hasn't run yet.
    EXPECT_EQ(Store->Calls, (std::vector<std::string>{"load Bob"}));
    EXPECT_TRUE(Log.Contains("LogVornaPlayers", ELogVerbosity::Warning, "Couldn't load Bob: not saving them until it works (retrying)"));
}

TEST_F(FPersistenceTest, PlayerIdsAreSafeAndNeverSharedByTwoPlayers)
{
    OpenWorld(ENetMode::Standalone);
    // ASCII letters, digits and hyphens stay; other characters become their hex code between
    // underscores, so no dot or slash reaches a file name. The underscore is escaped too, or a
    // name could imitate an escape. The letter after "Zo" is two UTF-8 bytes but one code point,
    // hence _eb_. A byte that isn't valid UTF-8 gets an extra x, as in _xff_, to keep it apart
    // from a code point.
    const struct
    {
        std::string Name;
        std::string Id;
    } Cases[] = {
        {"", "Player"},
        {"Ann-2", "Ann-2"},
        {"A b.c", "A_20_b_2e_c"},
        {"../etc/passwd", "_2e__2e__2f_etc_2f_passwd"},
        {"Zo\xC3\xAB", "Zo_eb_"},
        {"Ann-2_x", "Ann-2_5f_x"},
        {"Ann-2\xFFx", "Ann-2_xff_x"},
    };
    AVNPlayerController* Player = Join("");
    for (const auto& Case : Cases)
    {
        Player->PlayerState->SetPlayerName(Case.Name);
        EXPECT_EQ(UVNPersistence::PlayerIdFor(Player), Case.Id) << Case.Name;
    }
    Player->PlayerState->SetPlayerName("Ann");
    // "ann" and "Ann" would share one record, as the store ignores case. The first player keeps
    // the plain id and the newcomer gets their player number appended.
    AVNPlayerController* Second = Join("?Name=ann");
    EXPECT_EQ(UVNPersistence::PlayerIdFor(Player), "Ann");
    EXPECT_EQ(UVNPersistence::PlayerIdFor(Second), "ann-" + std::to_string(Second->PlayerState->GetPlayerId()));
}

// A store that keeps records only in memory loses them at exit: it is used only when named.
TEST(VNPersistenceStore, WithoutAUsableStoreSettingPlayersGoToJsonFilesAndTheLogSaysSo)
{
    UVNOnlineSettings* Online = GetMutableDefault<UVNOnlineSettings>();
    // The setting lives on the shared default object, which outlasts this test, so the old value
    // is put back at the end.
    const FSoftClassPath Kept = Online->PlayerStoreClass;
    // A null warning means the setting is used silently. The base class VNPlayerStore does exist,
    // but it keeps nothing, so it is treated like a class that isn't there.
    const struct
    {
        const char* Setting;
        UClass* Expected;
        const char* Warning;
    } Cases[] = {
        {"", UVNJsonPlayerStore::StaticClass(),
         "No player store is set (PlayerStoreClass in [/Script/Vorna.VNOnlineSettings] of the game ini): using JSON files"},
        {"/Script/Vorna.VNNoSuchStore", UVNJsonPlayerStore::StaticClass(),
         "The player store /Script/Vorna.VNNoSuchStore isn't in this build: using JSON files"},
        {"/Script/Vorna.VNPlayerStore", UVNJsonPlayerStore::StaticClass(),
         "The player store /Script/Vorna.VNPlayerStore isn't in this build: using JSON files"},
        {"/Script/Vorna.VNMemoryPlayerStore", UVNMemoryPlayerStore::StaticClass(), nullptr},
        {"/Script/Vorna.VNJsonPlayerStore", UVNJsonPlayerStore::StaticClass(), nullptr},
    };
    for (const auto& Case : Cases)
    {
        Online->PlayerStoreClass = FSoftClassPath(Case.Setting);
        // Made anew for each case and before Init, which picks the store, so the warnings counted
        // below belong to this setting alone.
        FLogCapture Log;
        auto* GameInstance = NewObject<UGameInstance>();
        GameInstance->Init();
        const UVNPlayerStore* Store = GameInstance->GetSubsystem<UVNPersistence>()->GetStore();
        ASSERT_NE(Store, nullptr) << Case.Setting;
        EXPECT_EQ(Store->GetClass(), Case.Expected) << Case.Setting;
        size_t Warnings = 0;
        for (const FLogLine& Line : Log.Lines())
        {
            // The comparison adds 1 or 0, so the total also catches a warning that is logged
            // twice.
            Warnings += Line.Category == "LogVornaPlayers" && Line.Verbosity == ELogVerbosity::Warning;
        }
        EXPECT_EQ(Warnings, Case.Warning ? 1u : 0u) << Case.Setting;
        if (Case.Warning)
        {
            EXPECT_TRUE(Log.Contains("LogVornaPlayers", ELogVerbosity::Warning, Case.Warning)) << Case.Setting;
        }
        GameInstance->Shutdown();
        GameInstance->DestroyObject();
    }
    Online->PlayerStoreClass = Kept;
}
