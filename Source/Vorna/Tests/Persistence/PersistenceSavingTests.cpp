// Saving and retries: one save per player out at a time, held records ordered
// by the process's own sequence, the retry schedule on the test clock, the
// flush limit shared by both stores, and records applied to the pawn.
#include "Game/GameModeTestSupport.h"

#include "Vorna/Characters/VNCharacter.h"
#include "Vorna/Game/VNPlayerState.h"
#include "Vorna/Settings/VNOnlineSettings.h"
#include "Vorna/Settings/VNPlayerSettings.h"
#include "Vorna/Settings/VNTestCourseSettings.h"
#include "Vorna/TestCourses/VNTestCourseHub.h"
#include "Vorna/Travel/VNTravellerComponent.h"

#include "Physics/CapsuleComponent.h"

#include "Core/Clock.h"
#include "Core/CommandLine.h"

#include <cmath>
#include <limits>

namespace
{
// In ticks, the unit SetUtc takes; the LL suffix keeps the multiplication in 64 bits.
constexpr int64 StartUtc = FDateTime::UnixEpochTicks + 1'700'000'000LL * FDateTime::TicksPerSecond;

// Store is a recording store: it lists its calls as text such as "save Bob", and its switches make
// it fail or withhold answers. Tests that loop over cases end each one with Game.reset(), so the
// next opens a new world.
class FSavingTest : public FGameModeTest
{
protected:
    void SetUp() override
    {
        FGameModeTest::SetUp();
        // Well above the highest level used here, 9, so the cap can't alter a level under test.
        GetMutableDefault<UVNPlayerSettings>()->MaxLevel = 50;
    }
    AVNPlayerController* JoinBob()
    {
        OpenWorld(ENetMode::Standalone);
        AVNPlayerController* Player = Join("?Name=Bob");
        World->BeginPlay();
        // Joining loads Bob; that call is dropped so a test sees only the calls it causes itself.
        Store->Calls.clear();
        return Player;
    }
    static void SetLevel(APlayerController* Player, int32 Level)
    {
        Cast<AVNPlayerState>(Player->PlayerState)->SetPlayerLevel(Level);
    }
    // The level the store has for Bob, or 0 for no record; the tests use levels from 1 up, so 0
    // can't be mistaken for one.
    int32 StoredLevel() const
    {
        const FVNPlayerRecord* Kept = Store->FindRecord("Bob");
        return Kept ? Kept->Level : 0;
    }
    // The level in the record still held for Bob, whether it waits for an earlier save or for a
    // retry, or 0 if nothing is held.
    int32 PendingLevel() const
    {
        const auto& Pending = Persistence()->GetPendingSaves();
        const auto Found = Pending.find("Bob");
        return Found == Pending.end() ? 0 : Found->second.Record.Level;
    }

    // Starts the running clock at 1000 s and the wall clock at StartUtc. Advance brings retries
    // due without real waiting, and SetUtc can step the wall clock backwards.
    FClockOverride Clock{1000.0, StartUtc};
};
} // namespace

// The second save waits for the first's answer; the wall clock is stepped back between them,
// so only the sequence can tell which record is newer.
TEST_F(FSavingTest, OneSavePerPlayerIsOutAndALateAnswerNeverRegressesTheRecord)
{
    GetMutableDefault<UVNOnlineSettings>()->RetrySeconds = 10.0f;
    const struct
    {
        bool bFirstKept;
        // Saves sent once the first answer is in, and the level stored after all answers.
        size_t SavesAfterFirstAnswer;
        // 3 in both cases: whatever becomes of the first save, the newer record must win.
        int32 Level;
    } Cases[] = {
        {true, 2, 3},
        {false, 1, 3},
    };
    // If the first save is kept, the waiting record goes out with that answer, making two saves.
    // If it fails, nothing more is sent until the retry is due, so there is still one.
    for (const auto& Case : Cases)
    {
        APlayerController* Player = JoinBob();
        // Saves are listed but stay unanswered until AnswerSave, which leaves the first one out
        // while the second is made.
        Store->bHoldSaves = true;
        SetLevel(Player, 2);
        Persistence()->SavePlayer(Player);
        // One hour back, so the level 3 record carries an earlier time than the level 2 one;
        // ordering by time would keep the wrong record.
        Clock.SetUtc(StartUtc - 3600 * FDateTime::TicksPerSecond);
        SetLevel(Player, 3);
        Persistence()->SavePlayer(Player);
        EXPECT_EQ(Store->Calls, std::vector<std::string>{"save Bob"}) << "the newer record waits";
        EXPECT_EQ(PendingLevel(), 3);

        Store->AnswerSave(Case.bFirstKept);
        EXPECT_EQ(Store->Calls.size(), Case.SavesAfterFirstAnswer) << Case.bFirstKept;
        EXPECT_EQ(PendingLevel(), 3) << "an older answer never replaces or removes the newer record";
        if (!Case.bFirstKept)
        {
            // Exactly RetrySeconds, which brings the next work step due.
            Clock.Advance(10.0);
            Persistence()->TickPersistence(1.0f);
            EXPECT_EQ(Store->Calls.size(), 2u) << "the held record goes at the next work step";
        }
        Store->AnswerSave(true);
        EXPECT_EQ(StoredLevel(), Case.Level);
        EXPECT_TRUE(Persistence()->GetPendingSaves().empty());
        // The in-flight mark has to go with the last answer, or later saves of Bob would wait for
        // good.
        EXPECT_FALSE(Persistence()->IsSaveInFlight("Bob"));
        Game.reset();
        // The next case must start from the same time, not an hour early.
        Clock.SetUtc(StartUtc);
    }
}

TEST_F(FSavingTest, AFailedSaveGoesAgainAtEveryWorkStepOfTheRetrySchedule)
{
    const struct
    {
        float RetrySeconds;
        // Seconds between tries. Zero and negative settings come out as 1 s, so a bad setting
        // can't send saves on every tick; 2.5 is used as it is.
        double Every;
    } Cases[] = {{10.0f, 10.0}, {0.0f, 1.0}, {-5.0f, 1.0}, {2.5f, 2.5}};
    for (const auto& Case : Cases)
    {
        GetMutableDefault<UVNOnlineSettings>()->RetrySeconds = Case.RetrySeconds;
        APlayerController* Player = JoinBob();
        Persistence()->TickPersistence(1.0f); // the first work step starts the schedule
        Store->bFailSaves = true;
        Persistence()->SavePlayer(Player);
        // Level 1 is that of a new player; the refused record is held, not dropped.
        ASSERT_EQ(PendingLevel(), 1);
        Store->Calls.clear();

        Clock.Advance(Case.Every - 0.05);
        // The argument doesn't count towards the schedule, only the clock does: with an interval
        // of 1 s, a tick of 1.0 after 0.95 s must still do nothing.
        Persistence()->TickPersistence(1.0f);
        EXPECT_TRUE(Store->Calls.empty()) << Case.RetrySeconds;
        // Makes up the full interval: the step is due on reaching it, not some time after.
        Clock.Advance(0.05);
        Persistence()->TickPersistence(1.0f);
        EXPECT_EQ(Store->Calls, std::vector<std::string>{"save Bob"}) << Case.RetrySeconds;

        Store->bFailSaves = false;
        // The retry above failed too, so the record is still held and goes again one interval
        // later.
        Clock.Advance(Case.Every);
        Persistence()->TickPersistence(1.0f);
        EXPECT_TRUE(Persistence()->GetPendingSaves().empty()) << Case.RetrySeconds;
        // Guards against an empty pending list that comes from giving the record up instead of
        // storing it.
        ASSERT_NE(Store->FindRecord("Bob"), nullptr);
        Game.reset();
    }
}

TEST_F(FSavingTest, AFailedLoadIsTriedAgainAndOnlyThenIsThePlayerSaved)
{
    GetMutableDefault<UVNOnlineSettings>()->RetrySeconds = 5.0f;
    OpenWorld(ENetMode::Standalone);
    Store->bFailLoads = true;
    APlayerController* Player = Join("?Name=Bob");
    World->BeginPlay();
    // The first tick starts the schedule and tries the load again at once, which gives the second
    // "load Bob" below.
    Persistence()->TickPersistence(1.0f);
    // Must do nothing: the player still has starting values, and saving those would replace the
    // record that couldn't be read.
    Persistence()->SavePlayer(Player);
    EXPECT_EQ(Store->Calls, (std::vector<std::string>{"load Bob", "load Bob"})) << "nothing saved while unloaded";
    Store->bFailLoads = false;
    Clock.Advance(5.0);
    Persistence()->TickPersistence(1.0f);
    EXPECT_TRUE(Persistence()->IsLoaded(Player));
    Persistence()->SavePlayer(Player);
    EXPECT_EQ(Store->Calls.back(), "save Bob");
}

TEST_F(FSavingTest, AnAdmittedPlayersLevelIsSavedUnderTheCharactersId)
{
    OpenWorld(ENetMode::DedicatedServer);
    World->BeginPlay();
    FVNSeat Seat;
    // The seat's record is given no player id of its own, so the id the save goes under has to
    // come from here.
    Seat.CharacterId = "c-17";
    Seat.Name = "Aria";
    Seat.bHasRecord = true;
    Seat.Record.Level = 4;
    Store->AddTicket("t", Seat);
    AVNPlayerController* Player = Join("?Ticket=t");
    EXPECT_EQ(Cast<AVNPlayerState>(Player->PlayerState)->Level, 4) << "the seat's record is applied";
    SetLevel(Player, 9);
    Persistence()->SavePlayer(Player);
    ASSERT_NE(Store->FindRecord("c-17"), nullptr);
    EXPECT_EQ(Store->FindRecord("c-17")->Level, 9);
    // Names are for show; a record stored under one would not be found by the character's id.
    EXPECT_EQ(Store->FindRecord("Aria"), nullptr);
}

TEST_F(FSavingTest, FlushingBothStoresKeepsToOneLimit)
{
    const struct
    {
        double FirstTakes;
        // What is left of the 5 s: after 3.5 s the second store gets 1.5. After 7 s it gets 0, not
        // -2, and is still called.
        std::vector<std::string> SecondGets;
    } Cases[] = {{0.0, {"flush 5"}}, {3.5, {"flush 1.5"}}, {7.0, {"flush 0"}}};
    for (const auto& Case : Cases)
    {
        OpenWorld(ENetMode::Standalone);
        auto* Accounts = NewObject<UVNRecordingPlayerStore>(Persistence());
        Persistence()->SetAccountStore(Accounts);
        // With the test clock in hand, the first store's flush can use up FirstTakes seconds
        // without real waiting.
        Store->Clock = &Clock;
        Store->FlushTakesSeconds = Case.FirstTakes;
        Persistence()->FlushStores(5.0f);
        EXPECT_EQ(Store->Calls, std::vector<std::string>{"flush 5"});
        EXPECT_EQ(Accounts->Calls, Case.SecondGets) << Case.FirstTakes;
        Game.reset();
    }
}

// Positions are restored only when they can be: same zone, not on a trip, a finite point.
TEST_F(FSavingTest, ARecordMovesThePawnOnlyToAFinitePointOfThisZoneOffATrip)
{
    GetMutableDefault<UVNOnlineSettings>()->bRestorePosition = true;
    const double NaN = std::numeric_limits<double>::quiet_NaN();
    const double Inf = std::numeric_limits<double>::infinity();
    // Each row that must not move differs from "here" in one thing, so a failure points at the
    // check that broke.
    const struct
    {
        const char* Name;
        FVector Location;
        const char* Zone;
        bool bTravelling;
        bool bMoves;
    } Cases[] = {
        {"here", FVector(300.0, 40.0, 10.0), "Overworld", false, true},
        {"not a number", FVector(NaN, 40.0, 10.0), "Overworld", false, false},
        {"infinite", FVector(300.0, 40.0, Inf), "Overworld", false, false},
        {"another zone", FVector(300.0, 40.0, 10.0), "Isle", false, false},
        {"on a trip", FVector(300.0, 40.0, 10.0), "Overworld", true, false},
    };
    for (const auto& Case : Cases)
    {
        APlayerController* Player = JoinBob();
        auto* Character = Cast<AVNCharacter>(Player->GetPawn());
        ASSERT_NE(Character, nullptr);
        // Set by hand, so the pawn counts as travelling without a real trip that would move it.
        Character->TravelComp->Shown.Edit().bTravelling = Case.bTravelling;
        const FVector Before = Character->GetActorLocation();
        FVNPlayerRecord Record;
        Record.Location = Case.Location;
        Record.Zone = FName(Case.Zone);
        Record.bHasLocation = true;
        // Called directly, with no load, so nothing but this record can move the pawn.
        UVNPersistence::ApplyRecord(Player, Record);
        const double HalfHeight = Character->GetCapsuleComponent()->GetScaledCapsuleHalfHeight();
        // A record holds the point under the feet, while an actor's location is its capsule's
        // centre. The pawn is therefore put at 10 plus the half height, plus 2 to clear the floor.
        const FVector Expected = Case.bMoves ? FVector(300.0, 40.0, 10.0 + HalfHeight + 2.0) : Before;
        EXPECT_NEAR(Character->GetActorLocation().X, Expected.X, 0.01) << Case.Name;
        // A pawn moved to NaN or infinity fails as well, since the difference is then never within
        // 0.01.
        EXPECT_NEAR(Character->GetActorLocation().Z, Expected.Z, 0.01) << Case.Name;
        Game.reset();
    }
}

// The traveller knows its own world's gateways; the record keeps every zone's, in the order found.
TEST_F(FSavingTest, PlacesGoToThePawnAndComeBackWithTheNewOnesAfterThem)
{
    APlayerController* Player = JoinBob();
    auto* Character = Cast<AVNCharacter>(Player->GetPawn());
    ASSERT_NE(Character, nullptr);
    // Found by the pawn but not in the record: applying the record must add to this list, not
    // replace it.
    Character->TravelComp->Discovered = {FName("West")};
    FVNPlayerRecord Record;
    Record.PlayerId = "Bob";
    Record.Discovered = {{FName("Overworld"), FName("North")}, {FName("Isle"), FName("Dock")}};
    UVNPersistence::ApplyRecord(Player, Record);
    // North comes first because it is in the record, and West follows. Dock belongs to Isle,
    // another zone, so the pawn isn't given it.
    EXPECT_EQ(Character->TravelComp->Discovered, (std::vector<FName>{FName("North"), FName("West")}));

    Character->TravelComp->Discovered.Edit().push_back(FName("South"));
    Persistence()->SavePlayer(Player);
    ASSERT_NE(Store->FindRecord("Bob"), nullptr);
    // Dock is missing because the record was applied straight to the pawn, so the entry kept for
    // Bob never held it. The pawn's bare names are stored with the zone they were found in.
    const std::vector<FVNPlaceRef> Expected = {{FName("Overworld"), FName("North")},
                                               {FName("Overworld"), FName("West")},
                                               {FName("Overworld"), FName("South")}};
    EXPECT_EQ(Store->FindRecord("Bob")->Discovered, Expected) << "the entry held no places before: the pawn's order";
}

// A test course's level is there only once someone uses its pad: a player saved in one comes back
// at the hub's return point, one outside the course areas where it stood.
TEST_F(FSavingTest, APlayerInATestCourseIsSavedAtTheHubsReturnPoint)
{
    UVNTestCourseSettings& Courses = *GetMutableDefault<UVNTestCourseSettings>();
    Courses.bTestCourses = true;
    Courses.Courses = {{"Movement", FSoftObjectPath("/Game/TestCourses/L_MovementCourse.L_MovementCourse")}};
    // Positions are in centimetres and these two are in metres: the point inside the course, at X
    // 100200, is 1002 m out, just past the origin at 1000.
    Courses.CourseOriginX = 1000.0f;
    Courses.CourseSpacing = 300.0f;
    const struct
    {
        const char* Name;
        // Where the capsule's centre is put, not the feet.
        FVector Centre;
        bool bInCourse;
    } Cases[] = {
        {"in the course", FVector(100200.0, 300.0, 500.0), true},
        {"outside every course", FVector(300.0, 40.0, 500.0), false},
    };
    for (const auto& Case : Cases)
    {
        APlayerController* Player = JoinBob();
        const auto* Hub = World->SpawnActor<AVNTestCourseHub>(FTransform(FVector(0.0, 1000.0, 0.0)));
        auto* Character = Cast<AVNCharacter>(Player->GetPawn());
        ASSERT_NE(Character, nullptr);
        Character->TeleportTo(Case.Centre, Character->GetActorRotation());
        const double HalfHeight = Character->GetCapsuleComponent()->GetScaledCapsuleHalfHeight();
        Persistence()->SavePlayer(Player);
        const FVNPlayerRecord* Kept = Store->FindRecord("Bob");
        ASSERT_NE(Kept, nullptr) << Case.Name;
        // Outside the courses the saved point is the one under the feet, 500 less the half height,
        // which undoes the lift given when a record is applied. The return point is saved as it
        // is, with nothing taken off.
        const FVector Expected = Case.bInCourse ? Hub->ReturnPoint() : Case.Centre - FVector(0.0, 0.0, HalfHeight);
        EXPECT_TRUE(Kept->bHasLocation) << Case.Name;
        EXPECT_NEAR(FVector::Dist(Kept->Location, Expected), 0.0, 0.01) << Case.Name;
        Game.reset();
    }
}

// Back before their last save was kept: the record this server still holds is newer than the
// store's (or the store has none yet), so it is the one loaded; the next save would otherwise
// throw that progress away.
TEST_F(FSavingTest, APlayerBackBeforeTheirLastSaveWasKeptGetsThatRecord)
{
    for (const bool bStoreHasAnOlderOne : {true, false})
    {
        OpenWorld(ENetMode::DedicatedServer);
        // Lets Bob join a dedicated server by name alone, without a ticket.
        FCommandLine::Set("-NoAccounts");
        World->BeginPlay();
        if (bStoreHasAnOlderOne)
        {
            FVNPlayerRecord Older;
            Older.PlayerId = "Bob";
            Older.Level = 3;
            // Far in the past, so the held record is the newer one by time too.
            Older.SavedAt = "2000-01-01T00:00:00.000Z";
            Store->Save(Older, nullptr);
        }
        AVNPlayerController* Player = Join("?Name=Bob");
        // Needed for the rest to mean anything: a player who isn't loaded isn't saved on leaving,
        // and nothing would be held.
        ASSERT_TRUE(Persistence()->IsLoaded(Player));
        Store->bFailSaves = true;
        SetLevel(Player, 5);
        // Leaving saves the player; the store refuses, so the level 5 record stays with this
        // server.
        GameMode->RemovePlayer(Player);
        ASSERT_EQ(PendingLevel(), 5) << "the failed save is held";

        // Saves still fail here, so the held record can't have reached the store before the load.
        // Player now points to the new controller.
        Player = Join("?Name=Bob");
        EXPECT_TRUE(Persistence()->IsLoaded(Player));
        // Neither the store's 3 nor the 1 of a new player.
        EXPECT_EQ(Cast<AVNPlayerState>(Player->PlayerState)->Level, 5) << bStoreHasAnOlderOne;
        Store->bFailSaves = false;
        Persistence()->SaveAll(World);
        // Had the older record been loaded, this save would have put its level over the 5.
        EXPECT_EQ(StoredLevel(), 5) << bStoreHasAnOlderOne;
        Game.reset();
    }
}
