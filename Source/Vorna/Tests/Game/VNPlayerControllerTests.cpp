// The player controller in a standalone game, where its player is admin: the
// tuning aids and their screen lines, VornaDo's reading of its words, the
// console's answers to bad lines, the account commands' log lines, the
// autoplay script's timing and the debug drawings of spawns and drops.
#include "GameModeTestSupport.h"

#include "Vorna/Characters/VNBoltLauncher.h"
#include "Vorna/Characters/VNCharacter.h"
#include "Vorna/Crafting/VNSmithy.h"
#include "Vorna/Game/VNAutoplayScript.h"
#include "Vorna/Game/VNPlayerState.h"
#include "Vorna/Game/VNTuningAidCalls.h"
#include "Vorna/Persistence/VNAccountClient.h"
#include "Vorna/Persistence/VNAccountSubsystem.h"
#include "Vorna/Settings/VNOnlineSettings.h"
#include "Vorna/Settings/VNPlayerSettings.h"
#include "Vorna/Settings/VNTestCourseSettings.h"
#include "Vorna/TestCourses/VNTestCourseHub.h"
#include "Vorna/Travel/VNGateway.h"
#include "Vorna/Travel/VNTravellerComponent.h"

#include "World/DebugDraw.h"

#include "Core/CommandLine.h"

#include "TestGame.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>

namespace
{
// Adds a standalone world with one player to the game mode fixture. A test calls Start itself, so
// it can first set the command line that the autoplay script is read from when play begins.
class FStandaloneControllerTest : public FGameModeTest
{
protected:
    void SetUp() override
    {
        FGameModeTest::SetUp();
        GetMutableDefault<UVNOnlineSettings>()->bAccountsOnServer = false;
        GetMutableDefault<UVNOnlineSettings>()->bSavePlayers = false;
        // The script is one object for the whole process and is read once, so a leftover from an
        // earlier test would keep this one from reading its own.
        FVNAutoplayScript::Get() = FVNAutoplayScript();
    }
    void TearDown() override
    {
        FVNAutoplayScript::Get() = FVNAutoplayScript();
        FGameModeTest::TearDown();
    }
    void Start()
    {
        OpenWorld(ENetMode::Standalone);
        World->BeginPlay();
        Player = Join("?Name=Ann");
        ASSERT_NE(Player, nullptr);
        Character = Player->GetVNCharacter();
        ASSERT_NE(Character, nullptr);
    }
    std::string Screen() const { return Character->TravelComp->Shown->Message; }

    AVNPlayerController* Player = nullptr;
    AVNCharacter* Character = nullptr;
};
} // namespace

// Sends one aid after another to the same player and checks the screen line after each, then the
// state they leave together.
TEST_F(FStandaloneControllerTest, TuningAidsToggleAndSayWhatTheyDid)
{
    Start();
    ASSERT_TRUE(Player->IsAdmin()) << "the standalone player is its own admin";
    AVNSmithy* Smithy = Game->Spawn<AVNSmithy>(FTransform(FVector(5000.0, 0.0, 0.0)));
    AVNGateway* Gateway = Game->Spawn<AVNGateway>(FTransform(FVector(-5000.0, 0.0, 0.0)));
    // One aid as the server receives it, without the "Vorna" that the console command begins with.
    struct FCase
    {
        const char* Aid;
        const char* Screen; // null: the line is left as it was
        double Seconds;     // how long the line shows
    };
    // The cases build on each other: God and ShowSpawns each appear twice, on and then off, while
    // OneHitKills and showdrops stay on for the checks below. For the smithies, "0 2" gives tiers
    // 1, 2 and 1, since 0 is raised to 1 and the missing number counts as 1; in "3 x 2 9" the x
    // also becomes 1 and the fourth word is ignored.
    const FCase Cases[] = {
        {"God", "God mode on", 3.0},
        {"gOD", "God mode off", 3.0},
        {"OneHitKills", "One-hit kills on", 3.0},
        {"ShowSpawns", "Spawn markers on", 3.0},
        {"ShowSpawns", "Spawn markers off", 3.0},
        {"showdrops", "Drop drawings on", 3.0},
        {"DiscoverAll", "Every gateway discovered", 3.0},
        {"smithy 0 2", "Smithies: tier 1 furnace, tier 2 anvil, tier 1 wheel", 4.0},
        {"Smithy 3 x 2 9", "Smithies: tier 3 furnace, tier 1 anvil, tier 2 wheel", 4.0},
        {"Smithy", nullptr, 0.0},
        {"NoSuchAid", nullptr, 0.0},
        {"", nullptr, 0.0},
    };
    for (const FCase& Case : Cases)
    {
        SCOPED_TRACE(Case.Aid);
        // A known text with no time left, so an aid that says nothing can be recognised: the text
        // stays and the remaining time is 0.
        Character->TravelComp->Shown.Edit().Message = "(before)";
        Character->TravelComp->Shown.Edit().MessageUntil = Character->TravelComp->WorldSeconds();
        Player->ServerTuningAid(std::string(Case.Aid));
        EXPECT_EQ(Screen(), Case.Screen ? Case.Screen : "(before)");
        // No step is taken between the call and this line, so the world clock stands still and the
        // duration can be compared exactly.
        EXPECT_DOUBLE_EQ(Character->TravelComp->Shown->MessageUntil - Character->TravelComp->WorldSeconds(),
                         Case.Seconds);
    }
    EXPECT_FALSE(Character->IsGodMode());
    EXPECT_TRUE(Character->GetLauncher()->HasOneHitKills());
    EXPECT_FALSE(Player->GetTuningAids()->WantsSpawnMarkers());
    EXPECT_TRUE(Player->GetTuningAids()->WantsDropDrawings());
    EXPECT_TRUE(Character->TravelComp->HasDiscovered(Gateway));
    EXPECT_EQ(Smithy->FurnaceTier, 3);
    EXPECT_EQ(Smithy->AnvilTier, 1);
    EXPECT_EQ(Smithy->WheelTier, 2);

    Player->ConsoleCommand("VornaGod");
    ASSERT_TRUE(Character->IsGodMode());
    // The blow could not kill a character in god mode, so the command has to switch it off first.
    Player->ConsoleCommand("VornaKillMe");
    EXPECT_FALSE(Character->IsGodMode()) << "god mode goes off before the blow";
}

// Checks how the words are read by their effect on the view: a verb that is understood sets both
// angles, another leaves them alone.
TEST_F(FStandaloneControllerTest, VornaDoReadsAVerbAndTwoNumbers)
{
    Start();
    struct FCase
    {
        const char* Line;
        double Yaw;
        double Pitch;
    };
    // A number that is missing or unreadable counts as 0, and that includes nan, which would
    // otherwise end up in the rotation. A third number is ignored, and tabs and line ends separate
    // words as spaces do. With no verb or an unknown one, the starting view of 12 and 34 remains.
    const FCase Cases[] = {
        {"VornaDo FACE 90 -10 77", 90.0, -10.0},
        {"VornaDo face", 0.0, 0.0},
        {"VornaDo face abc 10", 0.0, 10.0},
        {"VornaDo face nan 5", 0.0, 5.0},
        {"VornaDo \t face\t45\r\n", 45.0, 0.0},
        {"VornaDo", 12.0, 34.0},
        {"VornaDo facing 80 80", 12.0, 34.0},
    };
    for (const FCase& Case : Cases)
    {
        SCOPED_TRACE(Case.Line);
        // FRotator takes pitch before yaw, so this is yaw 12 and pitch 34. Neither is 0, so a view
        // left alone differs from one set to 0 and 0.
        Player->SetControlRotation(FRotator(34.0, 12.0, 0.0));
        Player->ConsoleCommand(Case.Line);
        EXPECT_DOUBLE_EQ(Player->GetControlRotation().Yaw, Case.Yaw);
        EXPECT_DOUBLE_EQ(Player->GetControlRotation().Pitch, Case.Pitch);
    }
}

TEST_F(FStandaloneControllerTest, BadConsoleLinesAreAnsweredNeverActedOn)
{
    Start();
    GetMutableDefault<UVNPlayerSettings>()->MaxLevel = 40;
    struct FCase
    {
        std::string Line;
        std::string Reply;
    };
    // An unknown command is quoted back made printable: a control character becomes a question
    // mark, and a broken byte becomes the UTF-8 replacement character, which is the three bytes ef
    // bf bd. The quoted line is cut at 128 characters, here the 5 of "Nope " and 123 more. The
    // literal before "Bell" is split because B and e are hex digits and would be read as part of
    // the escape.
    const FCase Cases[] = {
        {"VornaNoSuchCommand 1 2", "Command not recognized: VornaNoSuchCommand 1 2"},
        {"Vorna\x01" "Bell", "Command not recognized: Vorna?Bell"},
        {"Vorna\xff\xfe", "Command not recognized: Vorna\xef\xbf\xbd\xef\xbf\xbd"},
        {"Nope " + std::string(300, 'x'), "Command not recognized: Nope " + std::string(123, 'x')},
        {"", ""},
        {"VornaSetLevel lots", ""},
    };
    for (const FCase& Case : Cases)
    {
        SCOPED_TRACE(Case.Line.substr(0, 20));
        EXPECT_EQ(Player->ConsoleCommand(Case.Line), Case.Reply);
    }
    // Still 1, so the word "lots" was not taken as a level; the command is known, which is why its
    // reply was empty.
    EXPECT_EQ(Player->GetPlayerState<AVNPlayerState>()->Level, 1);
    // A number beyond the range is brought down to the highest level, set to 40 above, and not
    // refused.
    Player->ConsoleCommand("VornaSetLevel 99999");
    EXPECT_EQ(Player->GetPlayerState<AVNPlayerState>()->Level, 40);
}

TEST_F(FStandaloneControllerTest, AccountCommandsThatCannotRunSayHowToUseThem)
{
    Start();
    // A value left in the environment would let the sign-in go ahead instead of explaining itself.
    unsetenv("VORNA_TEST_PASSWORD");
    Player->ConsoleCommand("VornaSignIn ann");
    EXPECT_TRUE(Log.Contains("LogVornaAdminLogin", ELogVerbosity::Warning,
                             "VornaSignIn <user>, with the password in VORNA_TEST_PASSWORD"));
    Player->ConsoleCommand("VornaPlayAs Nobody");
    EXPECT_TRUE(Log.Contains("LogVornaAdminLogin", ELogVerbosity::Warning,
                             "VornaPlayAs: no character called Nobody on this account"));
    // The failed command must not have left for another map.
    EXPECT_EQ(World->GetMapName(), "Overworld");
}

// Steps up to just before and just after each expected moment. The script starts about 2 s into
// play, and the wait of 3 puts the next steps at about 5 s.
TEST_F(FStandaloneControllerTest, TheAutoplayScriptRunsItsStepsAtTheirTimes)
{
    // Must be set before Start, as the script is read when play begins. The doubled semicolon
    // makes an empty step, which is skipped.
    FCommandLine::Set("Overworld -VornaAutoplay=\"VornaGod; wait 3;  VornaShowSpawns ;; VornaShowDrops ; wait 0\"");
    Start();
    const auto Ran = [this](const char* Step) {
        return Log.Contains("LogTemp", ELogVerbosity::Log, std::string("VornaAutoplay: ") + Step);
    };
    // The cast rounds down, so this stays at or below 1.95 s; the extra step added further down
    // makes sure the moment has been passed.
    Game->Step(static_cast<int32>(1.95 / Game->GetFixedDelta()));
    EXPECT_FALSE(Ran("VornaGod"));
    Game->Step(static_cast<int32>(0.1 / Game->GetFixedDelta()) + 1);
    EXPECT_TRUE(Ran("VornaGod"));
    EXPECT_TRUE(Character->IsGodMode());
    Game->Step(static_cast<int32>(2.9 / Game->GetFixedDelta()));
    EXPECT_FALSE(Ran("VornaShowSpawns"));
    Game->Step(static_cast<int32>(0.2 / Game->GetFixedDelta()) + 1);
    EXPECT_TRUE(Ran("VornaShowSpawns"));
    EXPECT_TRUE(Player->GetTuningAids()->WantsSpawnMarkers() && Player->GetTuningAids()->WantsDropDrawings()) << "the steps up to a wait run in one frame";
    // The closing "wait 0" was taken along with the rest, so nothing is left to run.
    EXPECT_FALSE(FVNAutoplayScript::Get().HasSteps());

    // The script is read once per process: a later start of play does not run it again.
    AVNPlayerController* Later = Join("?Name=Bob");
    // Longer than the 2 s at which a script would start, so a second run would have shown by now.
    Game->Step(static_cast<int32>(3.0 / Game->GetFixedDelta()));
    EXPECT_FALSE(Later->GetTuningAids()->WantsSpawnMarkers());
}

TEST_F(FStandaloneControllerTest, TheAutoplayScriptGoesOnWhileTheGameIsPaused)
{
    // As with the pause menu of a standalone game open: the world stands still, the script does not.
    FCommandLine::Set("Overworld -VornaAutoplay=\"wait 1; VornaGod\"");
    Start();
    World->SetPaused(true);
    // The 2 s before the script starts and its wait of 1 make 3 s, just inside the 3.1 s stepped
    // here.
    Game->Step(static_cast<int32>(3.1 / Game->GetFixedDelta()));
    EXPECT_TRUE(Log.Contains("LogTemp", ELogVerbosity::Log, "VornaAutoplay: VornaGod"));
    EXPECT_TRUE(Character->IsGodMode());
}

// Covers both ways a conditional wait can end. The first wait ends early because its state is made
// to hold; the second runs out because there is no party.
TEST_F(FStandaloneControllerTest, AnAutoplayWaitUntilAStateEndsWhenItHoldsOrAtItsLongest)
{
    // Oska's script must not go down before the trip it is to be revived in has started.
    FCommandLine::Set("Overworld -VornaAutoplay=\"wait 20 until trip; VornaGod; wait 1 until party; VornaShowSpawns\"");
    Start();
    const auto Ran = [this](const char* Step) {
        return Log.Contains("LogTemp", ELogVerbosity::Log, std::string("VornaAutoplay: ") + Step);
    };
    // At 8 s the script has been waiting for about 6 of its 20 seconds, so the state and not the
    // time is what ends this wait.
    Game->Step(static_cast<int32>(8.0 / Game->GetFixedDelta()));
    EXPECT_FALSE(Ran("VornaGod")) << "a wait until a state lasts while the state does not hold";
    // Sets what the player is shown, without a real trip; the wait looks at this view.
    Character->TravelComp->Shown.Edit().bTravelling = true;
    Game->Step(static_cast<int32>(0.1 / Game->GetFixedDelta()) + 1);
    EXPECT_TRUE(Ran("trip now"));
    EXPECT_TRUE(Ran("VornaGod")) << "the steps after the wait run as soon as the state holds";

    // Stays under the wait of 1 s; the next steps bring it to about 1.1 s and past the end.
    Game->Step(static_cast<int32>(0.8 / Game->GetFixedDelta()));
    EXPECT_FALSE(Ran("VornaShowSpawns"));
    Game->Step(static_cast<int32>(0.3 / Game->GetFixedDelta()) + 1);
    EXPECT_TRUE(Log.Contains("LogTemp", ELogVerbosity::Warning,
                             "VornaAutoplay: still no party at the end of the wait; going on"));
    EXPECT_TRUE(Ran("VornaShowSpawns")) << "a state that never holds ends the wait at its longest";
    EXPECT_FALSE(FVNAutoplayScript::Get().HasSteps());
}

TEST_F(FStandaloneControllerTest, EachAutoplayStateIsWhatThePlayerSees)
{
    Start();
    // Looks the account client up at the time of use and gives null when the game has no account
    // subsystem.
    const auto Accounts = [this] {
        UVNAccountSubsystem* Subsystem = UVNAccountSubsystem::GetAccountSubsystem(Player);
        return Subsystem ? Subsystem->GetClient() : nullptr;
    };
    ASSERT_NE(Accounts(), nullptr);
    AVNPlayerController* Bob = nullptr;
    auto* Ann = Cast<AVNPlayerState>(Player->PlayerState);
    ASSERT_NE(Ann, nullptr);
    struct FCase
    {
        EVNAutoplayUntil Until;
        std::function<void()> MakeItHold;
    };
    // The order is part of the test. Company brings in Bob, whom Invited and Party then use, and
    // SignedIn sets the session without which listed characters do not count. A state made to hold
    // is not taken back before the next case, so finding the next one false also shows that the
    // earlier ones do not switch it on.
    const FCase Cases[] = {
        {EVNAutoplayUntil::Company, [&] { Bob = Join("?Name=Bob"); }},
        {EVNAutoplayUntil::Invited, [&] { Ann->SetInviteFrom(Cast<AVNPlayerState>(Bob->PlayerState)); }},
        {EVNAutoplayUntil::Party, [&] { Ann->JoinParty(Cast<AVNPlayerState>(Bob->PlayerState)); }},
        {EVNAutoplayUntil::Gather,
         [&] { Character->TravelComp->Shown.Edit().GatherUntil = Character->TravelComp->WorldSeconds() + 3.0; }},
        {EVNAutoplayUntil::Trip, [&] { Character->TravelComp->Shown.Edit().bTravelling = true; }},
        {EVNAutoplayUntil::Course,
         [&] {
             // The state depends on where the character stands, so this sets up one course, asks
             // the hub for the origin of course 0 and puts the character 200 above it.
             UVNTestCourseSettings& Courses = *GetMutableDefault<UVNTestCourseSettings>();
             Courses.bTestCourses = true;
             Courses.Courses = {{"Movement", FSoftObjectPath("/Game/TestCourses/L_MovementCourse.L_MovementCourse")}};
             Courses.CourseOriginX = 1000.0f;
             Courses.CourseSpacing = 300.0f;
             const AVNTestCourseHub* Hub = Game->Spawn<AVNTestCourseHub>(FTransform(FVector(0.0, 0.0, 0.0)));
             Character->SetActorLocation(Hub->CourseOrigin(0) + FVector(0.0, 0.0, 200.0));
         }},
        {EVNAutoplayUntil::SignedIn, [&] { Accounts()->Token = "a session"; }},
        {EVNAutoplayUntil::Character, [&] { Accounts()->Characters.push_back(FVNCharacterSummary{"ch-1", "Wren", 1, "", ""}); }},
    };
    for (const FCase& Case : Cases)
    {
        SCOPED_TRACE(FVNAutoplayScript::UntilName(Case.Until));
        // Checked before the change as well, so a state that holds from the start cannot pass.
        EXPECT_FALSE(Player->AutoplayStateHolds(Case.Until));
        Case.MakeItHold();
        EXPECT_TRUE(Player->AutoplayStateHolds(Case.Until));
    }
    EXPECT_FALSE(Player->AutoplayStateHolds(EVNAutoplayUntil::None));
    // Characters listed without a session (signed out) are no signed-in account's.
    Accounts()->Token.clear();
    EXPECT_FALSE(Player->AutoplayStateHolds(EVNAutoplayUntil::Character));
    // A gather that is over is no gather.
    Character->TravelComp->Shown.Edit().GatherUntil = Character->TravelComp->WorldSeconds() - 0.1;
    EXPECT_FALSE(Player->AutoplayStateHolds(EVNAutoplayUntil::Gather));
}

TEST(AutoplayScript, AWaitUntilAStateReadsItsLongestWaitAndTheState)
{
    struct FCase
    {
        const char* Wait;
        float Seconds;
        EVNAutoplayUntil Until;
    };
    // A missing or negative number gives the shortest wait of 0.01 s and still keeps the state, as
    // in "wait -3 until trip". An unknown state, none at all, or one run together with "until"
    // leaves a plain wait of the given time. Upper and lower case and extra spaces make no
    // difference.
    const FCase Cases[] = {
        {"wait 30 until trip", 30.0f, EVNAutoplayUntil::Trip},
        {"WAIT 2.5 UNTIL Party", 2.5f, EVNAutoplayUntil::Party},
        {"wait 4 until   gather  ", 4.0f, EVNAutoplayUntil::Gather},
        {"wait 9 until invited", 9.0f, EVNAutoplayUntil::Invited},
        {"wait 6 until Course", 6.0f, EVNAutoplayUntil::Course},
        {"wait 20 until signedin", 20.0f, EVNAutoplayUntil::SignedIn},
        {"wait 20 until character", 20.0f, EVNAutoplayUntil::Character},
        {"wait until company", 0.01f, EVNAutoplayUntil::Company},
        {"wait 5 until the cows come home", 5.0f, EVNAutoplayUntil::None},
        {"wait 5 until", 5.0f, EVNAutoplayUntil::None},
        {"wait 5 untiltrip", 5.0f, EVNAutoplayUntil::None},
        {"wait -3 until trip", 0.01f, EVNAutoplayUntil::Trip},
        {"wait 3", 3.0f, EVNAutoplayUntil::None},
    };
    for (const FCase& Case : Cases)
    {
        SCOPED_TRACE(Case.Wait);
        FVNAutoplayScript Script;
        // The step added after the wait shows that the wait ends the first run and that the second
        // call goes on from there.
        Script.SetScript(std::string(Case.Wait) + "; a");
        const FVNAutoplayScript::FStepRun Run = Script.TakeStepsUntilWait();
        EXPECT_TRUE(Run.Commands.empty());
        // The -1 stands for "no wait", a time that no case here expects, so a wait that was not
        // recognised fails the comparison.
        EXPECT_EQ(Run.WaitSeconds.value_or(-1.0f), Case.Seconds);
        EXPECT_EQ(Run.Until, Case.Until);
        EXPECT_EQ(Script.TakeStepsUntilWait().Commands, std::vector<std::string>{"a"});
    }
}

// Calls TakeStepsUntilWait once for each expected run and compares its commands and the wait that
// closed it, until the script is used up.
TEST(AutoplayScript, StepsAreTrimmedSplitAndWaitedFor)
{
    struct FCase
    {
        const char* Script;
        std::vector<std::vector<std::string>> Runs;
        std::vector<float> Waits; // -1: the script ends after that run
    };
    // Quotes around the whole script are taken off and empty steps dropped. A wait whose number is
    // zero, negative, nan or no number lasts 0.01 s, so "wait -2; wait nan; a" gives two empty
    // runs before "a". A word that merely begins with "wait" is an ordinary step, and an empty
    // script still gives one run, with no commands and no wait.
    const FCase Cases[] = {
        {"\"a; wait 3; b; c\"", {{"a"}, {"b", "c"}}, {3.0f, -1.0f}},
        {"  a ;; ;b;  ", {{"a", "b"}}, {-1.0f}},
        {"wait 0; a", {{}, {"a"}}, {0.01f, -1.0f}},
        {"WAIT soon; a", {{}, {"a"}}, {0.01f, -1.0f}},
        {"wait -2; wait nan; a", {{}, {}, {"a"}}, {0.01f, 0.01f, -1.0f}},
        {"waiting; a", {{"waiting", "a"}}, {-1.0f}},
        {"", {{}}, {-1.0f}},
    };
    for (const FCase& Case : Cases)
    {
        SCOPED_TRACE(Case.Script);
        FVNAutoplayScript Script;
        Script.SetScript(Case.Script);
        for (size_t K = 0; K < Case.Runs.size(); ++K)
        {
            const FVNAutoplayScript::FStepRun Run = Script.TakeStepsUntilWait();
            EXPECT_EQ(Run.Commands, Case.Runs[K]);
            EXPECT_EQ(Run.WaitSeconds.value_or(-1.0f), Case.Waits[K]);
        }
        EXPECT_FALSE(Script.HasSteps());
    }
    // What follows the admin login is masked so that the password does not reach the log. Without
    // an argument there is nothing to mask, and other commands are logged in full.
    EXPECT_EQ(FVNAutoplayScript::ForLog("VornaAdminLogin hunter2"), "VornaAdminLogin ***");
    EXPECT_EQ(FVNAutoplayScript::ForLog("vornaadminlogin"), "vornaadminlogin");
    EXPECT_EQ(FVNAutoplayScript::ForLog("VornaAdminSet Key 2"), "VornaAdminSet Key 2");
}

// Calls the controller's drawing methods directly and measures what they leave in the debug
// drawing list.
TEST_F(FStandaloneControllerTest, SpawnMarkersAndDropSearchesAreDrawnInTheWorld)
{
    Start();
    UDebugDrawSubsystem* Draw = UDebugDrawSubsystem::Of(World);
    ASSERT_NE(Draw, nullptr);
    Player->ClientShowSpawn(FVector(100.0, 0.0, 0.0), std::string("Wolf"), true);
    ASSERT_EQ(Draw->Spheres().size(), 1u);
    EXPECT_EQ(Draw->Spheres()[0].Color, FColor(0, 255, 255));
    EXPECT_EQ(Draw->Spheres()[0].Radius, 60.0f);
    ASSERT_EQ(Draw->Texts().size(), 1u);
    EXPECT_EQ(Draw->Texts()[0].Text, "Wolf (ELITE)");
    EXPECT_EQ(Draw->Texts()[0].Location, FVector(100.0, 0.0, 120.0));
    // Emptied so that the counts and indices below refer to the drop search alone.
    Draw->Clear();

    const FVector OnRoute(1000.0, 0.0, 0.0);
    const FVector Back(-1.0, 0.0, 0.0);
    // The arguments are the middle of the half circle, its radius, the direction it opens toward,
    // the spots tried and the spot chosen.
    Player->ClientShowDrop(OnRoute, 400.0f, Back, std::vector<FVector>{{1, 2, 3}, {4, 5, 6}}, FVector(7, 8, 9));
    const std::vector<FDebugLine>& Lines = Draw->Lines();
    ASSERT_EQ(Lines.size(), 25u) << "the line across and the 24 segments of the half circle";
    const FVector Raised(0.0, 0.0, 150.0);
    // Side = up x Back = (0, -1, 0): the line runs from +Y to -Y, the arc bulges toward Back.
    EXPECT_TRUE(Lines[0].Start.Equals(OnRoute + FVector(0.0, 400.0, 0.0) + Raised, 1e-6));
    EXPECT_TRUE(Lines[0].End.Equals(OnRoute + FVector(0.0, -400.0, 0.0) + Raised, 1e-6));
    EXPECT_TRUE(Lines[1].Start.Equals(Lines[0].Start, 1e-6));
    EXPECT_TRUE(Lines[24].End.Equals(Lines[0].End, 1e-6));
    EXPECT_TRUE(Lines[12].End.Equals(OnRoute + Back * 400.0 + Raised, 1e-6));
    for (const FDebugLine& Line : Lines)
    {
        EXPECT_EQ(Line.Color, FColor::Red);
        EXPECT_EQ(Line.Timing.Thickness, 20.0f);
        EXPECT_EQ(Line.Timing.Lifetime, 30.0f);
        EXPECT_FALSE(Line.Timing.bPersistent);
    }
    ASSERT_EQ(Draw->Spheres().size(), 4u);
    EXPECT_EQ(Draw->Spheres()[1].Color, FColor::Yellow);
    // The first spot tried, (1, 2, 3), is drawn 100 higher. The chosen spot comes last in the
    // list, larger and in green.
    EXPECT_EQ(Draw->Spheres()[1].Center, FVector(1.0, 2.0, 103.0));
    EXPECT_EQ(Draw->Spheres()[3].Color, FColor::Green);
    EXPECT_EQ(Draw->Spheres()[3].Radius, 200.0f);

    // The drawings last their 30 s of world time.
    Game->Step(static_cast<int32>(29.0 / Game->GetFixedDelta()));
    EXPECT_EQ(Draw->Lines().size(), 25u);
    // Brings the total to about 31 s, past the lifetime of 30; the 29 s before it were still
    // inside.
    Game->Step(static_cast<int32>(2.0 / Game->GetFixedDelta()));
    EXPECT_TRUE(Draw->Lines().empty());
    EXPECT_TRUE(Draw->Spheres().empty());
}
