// Obstacle runs of a trip: opened as a member stands in an obstacle piece,
// cleared once it is past the piece's end, failed by pit entries and hazard
// hits, charged with the death or wall drop of a leaver, and handed on once,
// with the player, zone, trip and party filled in, when the last member leaves.
#include "PathwayTestSupport.h"
#include "TripTestWorld.h"

#include "Vorna/Settings/VNGenerationSettings.h"
#include "Vorna/Settings/VNGatewaySettings.h"
#include "Vorna/Settings/VNOnlineSettings.h"
#include "Vorna/Settings/VNPathwaySettings.h"
#include "Vorna/Travel/Planning/VNObstacleLayouts.h"
#include "Vorna/Travel/Planning/VNPlanQueries.h"
#include "Vorna/Travel/VNPathway.h"

#include "Framework/PlayerState.h"
#include "Physics/CapsuleComponent.h"

#include <algorithm>
#include <optional>
#include <set>

namespace
{
// Pieces of these modules are the ones a trip is expected to open a run for. The tests compare the
// number of runs sent with the number of pieces this accepts, so a module that opens runs but is
// left out here breaks that count. Flat is not in the list and serves as filler.
bool IsObstacle(EVNModule Module)
{
    return Module == EVNModule::Gap || Module == EVNModule::StepUp || Module == EVNModule::FloatingStones ||
           Module == EVNModule::SwingingBlades || Module == EVNModule::PressurePlates ||
           Module == EVNModule::CrumblingPath || Module == EVNModule::LowRift || Module == EVNModule::SpinningBar ||
           Module == EVNModule::ShaftDown || Module == EVNModule::ShaftUp;
}

template <class TLayout, class TRead>
float Smallest(const std::vector<TLayout>& Parts, TRead Read)
{
    // The search starts at 1000, so an empty list gives 1000 and no larger value can come back.
    // Periods of 2.5 and 1.8 give 1.8.
    float Least = 1000.0f;
    for (const TLayout& Part : Parts)
    {
        Least = std::min(Least, Read(Part));
    }
    return Least;
}

// The measures a run of the piece must carry, worked out from the piece's layouts.
std::vector<std::pair<std::string, float>> ExpectedMeasures(const FVNCorridorPiece& Piece, const FVNGenerationParams& Params)
{
    using namespace Vorna::Corridor;
    // Counts become floats because every measure is a name paired with a float.
    auto Count = [](const auto& Parts) { return static_cast<float>(Parts.size()); };
    switch (Piece.Module)
    {
    // Extra is in centimetres here: 250 gives 2.5 m. The result is compared with the run's own
    // measures by plain equality, so the names, their order and the exact float values must all
    // agree.
    case EVNModule::Gap: return {{"gapMetres", Piece.Extra / 100.0f}};
    case EVNModule::StepUp: return {{"ledgeMetres", Piece.Extra / 100.0f}};
    case EVNModule::FloatingStones: return {{"stones", Count(PlanStones(Piece, Params))}};
    case EVNModule::SwingingBlades:
    {
        const auto Blades = PlanBlades(Piece, Params);
        return {{"blades", Count(Blades)}, {"fastestSwingSeconds", Smallest(Blades, [](const auto& B) { return B.Period; })}};
    }
    case EVNModule::CrumblingPath:
    {
        const auto Tiles = PlanCrumbleTiles(Piece, Params);
        return {{"tiles", Count(Tiles)}, {"quickestFallSeconds", Smallest(Tiles, [](const auto& T) { return T.FallDelay; })}};
    }
    case EVNModule::LowRift:
    {
        const auto Bars = PlanRiftBars(Piece, Params);
        // A bar flagged bHigh is one to go under: five bars with two of them high give bars 5 and
        // underBars 2.
        const auto Under = std::count_if(Bars.begin(), Bars.end(), [](const auto& Bar) { return Bar.bHigh; });
        return {{"bars", Count(Bars)}, {"underBars", static_cast<float>(Under)}};
    }
    case EVNModule::SpinningBar:
    {
        const auto Bars = PlanSpinBars(Piece, Params);
        return {{"bars", Count(Bars)}, {"fastestTurnSeconds", Smallest(Bars, [](const auto& B) { return B.Period; })}};
    }
    case EVNModule::ShaftDown:
    case EVNModule::ShaftUp:
        return {{"depthMetres", Piece.Extra / 100.0f}, {"ledges", Count(PlanShaftLedges(Piece, Params))}};
    // PressurePlates is an obstacle too but ends up here, so its run is expected to carry an empty
    // list of measures.
    default: return {};
    }
}
} // namespace

class FTripObstacleRunTest : public FTripTest
{
protected:
    // Generated corridors with the corridor tests' parameters, one seed per trip from the pinned randomness.
    void SetUp() override
    {
        FTripTest::SetUp();
        Gateways().PartyDropRule = EVNPartyDropRule::Individual;
        // Pinned is made before Kept is read, so Kept holds the values in force under the pinned
        // settings. TearDown undoes the two in the opposite order.
        Pinned.emplace();
        UVNGenerationSettings& Generation = *GetMutableDefault<UVNGenerationSettings>();
        Kept = {Generation.bObstacleTelemetry, Generation.SeedSource};
        Generation.bObstacleTelemetry = true;
        Generation.SeedSource = EVNSeedSource::PerTrip;
        Batches.clear();
        // Each call of the hook adds one batch, so the size of Batches counts how often runs were
        // handed on and Batches[0] holds the runs of the first sending. The list is cleared above
        // because one test calls SetUp again for each of its cases.
        Travel->Hooks.SendRuns = [this](std::vector<FVNObstacleRun> Runs) { Batches.push_back(std::move(Runs)); };
    }

    void TearDown() override
    {
        FTripTest::TearDown();
        // Put back before Pinned is released. The other way round, these two lines would write
        // over whatever Pinned leaves behind.
        UVNGenerationSettings& Generation = *GetMutableDefault<UVNGenerationSettings>();
        Generation.bObstacleTelemetry = Kept.first;
        Generation.SeedSource = Kept.second;
        Pinned.reset();
    }

    // Every section mixes these modules.
    static void UseModules(std::vector<FVNModuleChoice> Modules)
    {
        FVNCorridorRecipe Recipe;
        Recipe.Name = "Test";
        Recipe.Modules = std::move(Modules);
        // This one recipe replaces the whole list, so no other recipe can bring in further
        // modules. The tests call it before StartTrip so that the new corridor is planned from it.
        GetMutableDefault<UVNGenerationSettings>()->Recipes = {Recipe};
    }

    // Works only for a character on a trip, since the result of FindTrip is used unchecked. The
    // tests copy the plan, so they can still read it after the trip and its corridor are gone.
    const FVNCorridorPlan& PlanOf(const AVNCharacter* Character) const { return Travel->FindTrip(Character)->GetPlan(); }

    // The indices of the plan's obstacle pieces, in order along the corridor.
    static std::vector<int32> Obstacles(const FVNCorridorPlan& Plan)
    {
        std::vector<int32> Found;
        for (size_t I = 0; I < Plan.Pieces.size(); ++I)
        {
            if (IsObstacle(Plan.Pieces[I].Module))
            {
                Found.push_back(static_cast<int32>(I));
            }
        }
        return Found;
    }

    // Puts the character's feet at X along its corridor, FeetHeight above the corridor's floor level, for one frame.
    void StandAt(AVNCharacter* Character, float X, float FeetHeight)
    {
        const AVNPathway* Pathway = Travel->FindTrip(Character);
        // A failed assertion leaves this helper but not the test that called it.
        ASSERT_NE(Pathway, nullptr);
        // An actor's location is the centre of its capsule, so half the capsule's height is added
        // to bring the feet to the wanted level: feet at 300 with a half height of 90 put the
        // centre at 390.
        const double HalfHeight = Character->GetCapsuleComponent()->GetScaledCapsuleHalfHeight();
        Character->SetActorLocation(Pathway->GetActorTransform().TransformPosition(FVector(X, 0.0, FeetHeight + HalfHeight)));
        Step();
    }

    // Stands well above the floor in the middle of the piece, clear of any pit.
    void StandIn(AVNCharacter* Character, const FVNCorridorPiece& Piece)
    {
        // The higher end of the floor counts, so a sloping piece cannot bring the feet too low. A
        // piece from X 0 to 800 whose floor falls from 0 to -200 gives X 400 and feet at 300.
        StandAt(Character, (Piece.Start + Piece.End) * 0.5f, std::max(Piece.FloorStart, Piece.FloorEnd) + 300.0f);
    }

    const std::vector<FVNObstacleRun>& OpenRuns(const AVNCharacter* Character) const
    {
        // The function returns a reference, so the empty answer has to outlive the call. It stands
        // both for a character on no trip and for a member without runs; runs are looked up by the
        // player's name.
        static const std::vector<FVNObstacleRun> None;
        const FVNTrip* Trip = Travel->IsTravelling(Character);
        if (!Trip)
        {
            return None;
        }
        const auto Found = Trip->Runs.find(Character->PlayerState->GetPlayerName());
        return Found != Trip->Runs.end() ? Found->second : None;
    }

    std::vector<std::vector<FVNObstacleRun>> Batches;

private:
    std::optional<Vorna::PathwayTest::FPinnedSettings> Pinned;
    std::pair<bool, EVNSeedSource> Kept;
};

TEST_F(FTripObstacleRunTest, AMemberPastAPieceClearsItsRunAndTheRunsGoOutOnceWithTheLastMember)
{
    UseModules({{EVNModule::Gap, 1.0f}, {EVNModule::CrumblingPath, 1.0f}});
    AVNCharacter* Ann = AddPlayer("Ann", FVector(300.0, 0.0, 0.0), 1);
    AVNCharacter* Bob = AddPlayer("Bob", FVector(300.0, 150.0, 0.0), 1);
    const FVNTrip* Trip = StartTrip(Ann);
    ASSERT_NE(Trip, nullptr);
    // The id and the plan are copied now because Trip must not be read once Bob, the last member,
    // has left.
    const std::string TripId = Trip->TripId;
    const FVNCorridorPlan Plan = PlanOf(Ann);
    const std::vector<int32> Pieces = Obstacles(Plan);
    ASSERT_FALSE(Pieces.empty());
    const FVNCorridorPiece& Piece = Plan.Pieces[static_cast<size_t>(Pieces[0])];

    // The trip's clock before the frame that opens the run, so the run itself starts at Opened +
    // FrameTime.
    const float Opened = Trip->Seconds;
    StandIn(Ann, Piece);
    ASSERT_EQ(OpenRuns(Ann).size(), 1u);
    EXPECT_FALSE(OpenRuns(Ann)[0].bCleared);
    // A second in the piece, held above its floor (and out of any pit).
    for (int32 Frame = 1; Frame < 30; ++Frame)
    {
        StandIn(Ann, Piece);
    }
    // Thirty frames in the same piece still make one run: staying inside does not open another.
    ASSERT_EQ(OpenRuns(Ann).size(), 1u);
    // Straight on to the far end: the piece is behind, cleared on the frame of arrival.
    const float Cleared = Trip->Seconds + FrameTime;
    MoveToExit(Ann);
    Step();
    ASSERT_EQ(Travel->IsTravelling(Ann), nullptr);
    EXPECT_TRUE(Batches.empty()) << "sent while Bob was still inside";
    MoveToExit(Bob);
    Step();
    ASSERT_EQ(Batches.size(), 1u);
    // Ann jumped from her first obstacle to the exit, so any obstacles further along opened no run
    // for her either.
    ASSERT_EQ(Batches[0].size(), 1u) << "Bob met no obstacle, Ann one";
    const FVNObstacleRun& Run = Batches[0][0];
    EXPECT_EQ(Run.PlayerId, "Ann");
    EXPECT_EQ(Run.Zone, UVNOnlineSettings::GetZone(World).ToString());
    EXPECT_EQ(Run.TripId, TripId);
    // The party still counts two, although Ann had already left when the runs were sent.
    EXPECT_EQ(Run.PartySize, 2);
    EXPECT_EQ(Run.Obstacle, Piece.Module == EVNModule::Gap ? "Gap" : "CrumblingPath");
    EXPECT_EQ(Run.Piece, Pieces[0]);
    EXPECT_EQ(Run.Seed, Plan.Seed);
    EXPECT_EQ(Run.Difficulty, Piece.Difficulty);
    EXPECT_EQ(Run.StandardSeconds, Piece.StandardSeconds);
    EXPECT_TRUE(Run.bCleared);
    // The run opens one frame after Opened, 29 more frames follow in the piece, and the next frame
    // clears it. That makes 30 frames between opening and clearing.
    EXPECT_NEAR(Run.ClearSeconds, Cleared - (Opened + FrameTime), 0.01f);
    EXPECT_EQ(Run.Fails, 0);
    EXPECT_EQ(Run.Deaths + Run.WallDrops, 0);
    Step(3);
    EXPECT_EQ(Batches.size(), 1u) << "the runs went out again";
}

TEST_F(FTripObstacleRunTest, EachObstacleModuleReportsItsOwnMeasures)
{
    // Nine obstacle modules share the corridor evenly, and Flat comes up less often through its
    // lower weight.
    UseModules({{EVNModule::Gap, 1.0f}, {EVNModule::StepUp, 1.0f}, {EVNModule::FloatingStones, 1.0f},
                {EVNModule::SwingingBlades, 1.0f}, {EVNModule::PressurePlates, 1.0f}, {EVNModule::CrumblingPath, 1.0f},
                {EVNModule::LowRift, 1.0f}, {EVNModule::SpinningBar, 1.0f}, {EVNModule::ShaftDown, 1.0f},
                {EVNModule::Flat, 0.2f}});
    // A long corridor, so that many modules come up.
    Pathways().LengthFactor = 30.0f;
    Pathways().MaxLength = 600.0f;
    AVNCharacter* Ann = AddPlayer("Ann", FVector(300.0, 0.0, 0.0), 1);
    ASSERT_NE(StartTrip(Ann), nullptr);
    const FVNCorridorPlan Plan = PlanOf(Ann);
    // The pieces are visited in corridor order, one frame in each, which is enough to open a run.
    for (const int32 Index : Obstacles(Plan))
    {
        StandIn(Ann, Plan.Pieces[static_cast<size_t>(Index)]);
    }
    MoveToExit(Ann);
    Step();
    ASSERT_EQ(Batches.size(), 1u);
    std::set<std::string> Modules;
    // One run for each obstacle piece, even where the same module comes up several times.
    ASSERT_EQ(Batches[0].size(), Obstacles(Plan).size());
    for (const FVNObstacleRun& Run : Batches[0])
    {
        // Piece is an index into the plan's pieces, so it leads back to the very piece the run was
        // made on.
        const FVNCorridorPiece& Piece = Plan.Pieces[static_cast<size_t>(Run.Piece)];
        SCOPED_TRACE(Run.Obstacle);
        EXPECT_EQ(Run.Obstacle, VNEnum::ToString(Piece.Module));
        EXPECT_EQ(Run.Extra, ExpectedMeasures(Piece, Plan.Params));
        Modules.insert(Run.Obstacle);
    }
    EXPECT_GE(Modules.size(), 5u) << "too few modules came up to show their measures";
}

TEST_F(FTripObstacleRunTest, PitEntriesAndHazardHitsFailTheRunOncePerEntry)
{
    UseModules({{EVNModule::Gap, 1.0f}});
    AVNCharacter* Ann = AddPlayer("Ann", FVector(300.0, 0.0, 0.0), 1);
    ASSERT_NE(StartTrip(Ann), nullptr);
    const FVNCorridorPlan Plan = PlanOf(Ann);
    const std::vector<int32> Pieces = Obstacles(Plan);
    ASSERT_FALSE(Pieces.empty());
    const FVNCorridorPiece& Gap = Plan.Pieces[static_cast<size_t>(Pieces[0])];
    // The middle of the gap, since Extra is its length along the corridor: a gap starting at 1000
    // with an Extra of 240 gives 1120.
    const float X = Gap.Start + Gap.Extra * 0.5f;
    float PitFloor = 0.0f;
    ASSERT_TRUE(Vorna::Corridor::PitFloorAt(Plan, X, PitFloor));

    struct FMove
    {
        const char* What;
        float FeetAbovePitFloor;
        int32 FailsAfter;
    };
    // The rows build on each other. Going from 300 down to 20 is the first entry, 10 belongs to
    // the same one, 300 ends it without a new fail, and 50 is the second. The level that counts as
    // inside thus lies between 50 and 300 above the pit's floor.
    const FMove Moves[] = {
        {"above the pit", 300.0f, 0}, {"down in it", 20.0f, 1},    {"still in it", 10.0f, 1},
        {"out again", 300.0f, 1},     {"in a second time", 50.0f, 2},
    };
    for (const FMove& Move : Moves)
    {
        StandAt(Ann, X, PitFloor + Move.FeetAbovePitFloor);
        // Falling in and climbing out stays within the same run; only its fail count moves.
        ASSERT_EQ(OpenRuns(Ann).size(), 1u) << Move.What;
        EXPECT_EQ(OpenRuns(Ann)[0].Fails, Move.FailsAfter) << Move.What;
    }
    // A hazard's hit counts once, on the next frame.
    AVNPathway* Pathway = Travel->FindTrip(Ann);
    // Out of the pit first, so that the third fail can come only from the hazard.
    StandAt(Ann, X, PitFloor + 300.0f);
    Pathway->HitByHazard(Ann, 5.0f, 0.0f, FVector(1.0, 0.0, 0.0), Pathway->HazardTime());
    StandAt(Ann, X, PitFloor + 300.0f);
    EXPECT_EQ(OpenRuns(Ann)[0].Fails, 3);
    StandAt(Ann, X, PitFloor + 300.0f);
    EXPECT_EQ(OpenRuns(Ann)[0].Fails, 3);
}

TEST_F(FTripObstacleRunTest, ALeaverChargesItsEndToItsLastUnclearedRun)
{
    struct FEndCase
    {
        EVNTripEnd End;
        int32 Deaths;
        int32 WallDrops;
    };
    // An aborted trip charges neither count, yet its last run still goes out uncleared.
    const FEndCase Cases[] = {{EVNTripEnd::Died, 1, 0}, {EVNTripEnd::WallDrop, 0, 1}, {EVNTripEnd::Aborted, 0, 0}};
    for (const FEndCase& Case : Cases)
    {
        SCOPED_TRACE(static_cast<int>(Case.End));
        // Each case gets a fresh world and an empty Batches. The calls stay paired with the
        // framework's own: it has already called SetUp once and calls TearDown once after the
        // loop.
        TearDown();
        SetUp();
        UseModules({{EVNModule::Gap, 1.0f}, {EVNModule::CrumblingPath, 1.0f}});
        AVNCharacter* Ann = AddPlayer("Ann", FVector(300.0, 0.0, 0.0), 1);
        ASSERT_NE(StartTrip(Ann), nullptr);
        const FVNCorridorPlan Plan = PlanOf(Ann);
        const std::vector<int32> Pieces = Obstacles(Plan);
        // Two obstacles are needed: standing in the second clears the first, which leaves one
        // cleared run and one open run when Ann drops out.
        ASSERT_GE(Pieces.size(), 2u);
        StandIn(Ann, Plan.Pieces[static_cast<size_t>(Pieces[0])]);
        StandIn(Ann, Plan.Pieces[static_cast<size_t>(Pieces[1])]);
        // Ann is the only member, so her drop ends the trip and hands on the runs within this
        // call, without another frame.
        Travel->DropOut(Ann, Case.End);
        ASSERT_EQ(Batches.size(), 1u);
        ASSERT_EQ(Batches[0].size(), 2u);
        const FVNObstacleRun& Passed = Batches[0][0];
        const FVNObstacleRun& Last = Batches[0][1];
        EXPECT_TRUE(Passed.bCleared);
        EXPECT_EQ(Passed.Deaths + Passed.WallDrops, 0);
        EXPECT_FALSE(Last.bCleared);
        EXPECT_EQ(Last.Deaths, Case.Deaths);
        EXPECT_EQ(Last.WallDrops, Case.WallDrops);
    }
}

TEST_F(FTripObstacleRunTest, WithTelemetryOffNoRunIsKeptOrSent)
{
    UseModules({{EVNModule::Gap, 1.0f}});
    // Switched off after SetUp turned it on and before the trip starts.
    GetMutableDefault<UVNGenerationSettings>()->bObstacleTelemetry = false;
    AVNCharacter* Ann = AddPlayer("Ann", FVector(300.0, 0.0, 0.0), 1);
    ASSERT_NE(StartTrip(Ann), nullptr);
    const FVNCorridorPlan Plan = PlanOf(Ann);
    // Without an obstacle to stand in, the empty results below would prove nothing.
    ASSERT_FALSE(Obstacles(Plan).empty());
    StandIn(Ann, Plan.Pieces[static_cast<size_t>(Obstacles(Plan)[0])]);
    EXPECT_TRUE(OpenRuns(Ann).empty());
    MoveToExit(Ann);
    Step();
    // Not even an empty batch is handed on.
    EXPECT_TRUE(Batches.empty());
}
