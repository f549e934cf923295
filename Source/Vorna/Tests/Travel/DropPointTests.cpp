// The drop-point search on the flat test floor: what is refused as ground, the
// half circle's shape, the score's terms, the picks and their fallbacks, and
// the mends (projection re-checked, bounded budgets, followers kept apart,
// traces kept off the corridors).
#include "TravelTestWorlds.h"

#include "Vorna/Settings/VNDropSettings.h"
#include "Vorna/Settings/VNPathwaySettings.h"
#include "Vorna/Travel/VNDropBlocker.h"
#include "Vorna/Travel/VNDropPoints.h"
#include "Vorna/Travel/VNGateway.h"

#include "Navigation/NavigationSystem.h"

#include "World/World.h"

#include "TestGameNavigation.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

namespace
{
using namespace Vorna::Drop;
namespace Worlds = Vorna::TravelTestWorlds;

// Distances here are in metres while world positions are in centimetres, so MinRadius 10 appears
// as 1000 in the radius test. Settings not assigned here, such as Inconvenience and the score
// weights, keep their class defaults until a test sets them.
UVNDropSettings* MakeSettings()
{
    UVNDropSettings* S = NewObject<UVNDropSettings>();
    S->RadiusShare = 0.25f;
    S->MinRadius = 10.0f;
    S->InconvenienceGrowth = 0.5f;
    S->Candidates = 8;
    S->RoughProbe = 6.0f;
    S->RoughSpan = 4.0f;
    S->FarFromGatewayDistance = 300.0f;
    S->Tries = 50;
    S->MaxSlopeDegrees = 35.0f;
    S->TraceUp = 20.0f;
    S->TraceDown = 40.0f;
    S->ClearRadius = 0.5f;
    S->ClearHeight = 2.0f;
    // The mesh check stays off until BuildNavigation has built a mesh; most tests here work from
    // the floor alone.
    S->bUseNavMesh = false;
    S->NavReach = 2.0f;
    return S;
}

// SetUp gives each test its own game, floor and settings object, so a test may change Settings or
// add actors without affecting the next.
class FDropPointTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        Game = FTestGame::Builder("DropTest").With(VNTestGame::NavigationWithoutCache()).Build();
        World = Game->GetWorld();
        Floor = Worlds::BuildFlatFloor(*World);
        Settings = MakeSettings();
    }
    void TearDown() override { Game.reset(); }

    // Copies the ground out even when the point is refused, so a caller should look at OutGround
    // only after a true result.
    bool Valid(const FVector& Point, FVector* OutGround = nullptr) const
    {
        FVector Ground;
        const bool bValid = FindValidGround(World, Point, *Settings, Ground);
        if (OutGround)
        {
            *OutGround = Ground;
        }
        return bValid;
    }
    // Obstacles that should shape the mesh must be in the world before this call, and the bounds
    // have to exist before Build. If the build fails, the ASSERT leaves only this helper: the test
    // carries on with the mesh check still off, though it is marked as failed.
    void BuildNavigation(const FVector& Centre, const FVector& HalfExtent)
    {
        Worlds::AddNavBounds(*World, Centre, HalfExtent);
        ASSERT_TRUE(UNavigationSystemV1::Get(World)->Build());
        Settings->bUseNavMesh = true;
    }

    std::unique_ptr<FTestGame> Game;
    // A plain pointer obtained from Game, so nothing should use it once TearDown has reset Game.
    UWorld* World = nullptr;
    Worlds::FFlatFloor Floor;
    UVNDropSettings* Settings = nullptr;
    // The route from A to B is 30000 cm long, runs along X and is centred on the origin. Progress
    // 0.5 is therefore the origin, and a spot's Y is its sideways distance from the route.
    const FVector A = FVector(-15000, 0, 0);
    const FVector B = FVector(15000, 0, 0);
};

TEST_F(FDropPointTest, ValidGroundIsOpenFloorOnly)
{
    FVector Ground;
    ASSERT_TRUE(Valid(FVector(1000, 1000, 100), &Ground));
    EXPECT_NEAR(Ground.Z, 0.0, 2.0);
    struct FCase
    {
        const char* What;
        FVector Point;
    };
    // The cases fail for different reasons. The ramp's 50 degrees exceed MaxSlopeDegrees 35, and
    // 20 cm from the wall is less than the 50 cm that ClearRadius asks for.
    for (const FCase& Case : {FCase{"in the lake", Floor.Lake}, FCase{"on the 50 degree ramp", Floor.Ramp},
                              FCase{"on the NoDrop tower", Floor.Tower}, FCase{"beyond the edge", Floor.PastEdge},
                              FCase{"20 cm from the wall", Floor.NearWall}})
    {
        EXPECT_FALSE(Valid(Case.Point)) << Case.What;
    }
    EXPECT_FALSE(FindValidGround(nullptr, FVector(0, 0, 0), *Settings, Ground));
}

TEST_F(FDropPointTest, WaterCountsOnlyWhileItIsAvoided)
{
    // With the blockers gone, a refusal at the lake has to come from the water. A blocker left
    // over it would also keep the second check from passing once bAvoidWater is off.
    for (AVNDropBlocker* Blocker : World->GetActorsOfClass<AVNDropBlocker>())
    {
        Blocker->Destroy();
    }
    EXPECT_FALSE(Valid(Floor.Lake));
    Settings->bAvoidWater = false;
    EXPECT_TRUE(Valid(Floor.Lake));
}

TEST_F(FDropPointTest, OffTheNavigationMeshIsNoGround)
{
    BuildNavigation(FVector(0, 0, 0), FVector(5000, 5000, 1000));
    EXPECT_TRUE(Valid(FVector(1000, 1000, 0)));
    EXPECT_FALSE(Valid(FVector(12000, 12000, 0))) << "floor outside the bounds has no mesh";
    // The same point passes with the mesh check off, which shows that the missing mesh was the
    // reason for the refusal and not the floor.
    Settings->bUseNavMesh = false;
    EXPECT_TRUE(Valid(FVector(12000, 12000, 0)));
}

TEST_F(FDropPointTest, AProjectionOntoTheMeshIsCheckedWhereItLands)
{
    // A 40 cm wide, 1.5 m high wall whose top is too narrow for the mesh, with a blocker over
    // the floor on both sides: the projection moves a landing on the wall into the blocker.
    const FVector Wall(-3000, -8000, 0);
    Worlds::AddBox(*World, Wall + FVector(0, 0, 75), FVector(20, 600, 75));
    // The blocker reaches only 100 cm up, below the wall's top at 150 cm, so a landing on the wall
    // itself lies outside it. Only a check repeated at the projected position can refuse the
    // point.
    Worlds::AddBlocker(*World, Wall, FVector(500, 500, 100));
    BuildNavigation(FVector(-3000, -8000, 0), FVector(2000, 2000, 1000));
    Settings->ClearRadius = 0.3f;
    Settings->ClearHeight = 1.8f;
    EXPECT_FALSE(Valid(Wall + FVector(0, 0, 200)));
    // At 900 cm to the side the point is 400 cm past the blocker's border, yet still within the
    // navigation bounds of 2000 cm.
    EXPECT_TRUE(Valid(Wall + FVector(900, 0, 0))) << "open floor beside the blocker";
}

TEST_F(FDropPointTest, TheGroundTraceNeverReachesTheCorridorsBelow)
{
    // The test game puts the depth back.
    GetMutableDefault<UVNPathwaySettings>()->DepthBelowWorld = 500.0f;
    const FVector Hole(0, 30000, 0);
    Worlds::AddFloor(*World, 20.0, Hole - FVector(0, 0, 50000)); // a corridor roof 500 m down
    // A trace this long would by itself go far past the roof 500 m down, so what refuses the point
    // must be the limit taken from DepthBelowWorld.
    Settings->TraceDown = 100000.0f;
    EXPECT_FALSE(Valid(Hole));
}

// Draws many spots from a fixed seed and checks each against the half circle's limits, then checks
// the totals for an even spread. The route is slanted and climbs, so neither an axis-aligned
// shortcut nor a constant height would pass.
TEST_F(FDropPointTest, TheHalfCircleLiesBehindTheProgressAndFillsItsArea)
{
    const FVector From(0, 0, 0);
    const FVector To(60000, 30000, 500);
    FRandomStream Stream(1234);
    int Left = 0;
    int Right = 0;
    int Outer = 0;
    constexpr int Spots = 5000;
    for (int I = 0; I < Spots; ++I)
    {
        const float Progress = Stream.GetFraction();
        const FVector P = From + (To - From) * static_cast<double>(Progress);
        const float Radius = LandingRadius(From, To, Progress, *Settings);
        const FVector Spot = HalfCircleSpot(From, To, Progress, *Settings, Stream);
        const double Off = FVector::Dist2D(Spot, P);
        ASSERT_LE(Off, Radius + 1.0);
        ASSERT_LE(RouteFraction(From, To, Spot), Progress + 0.0001f);
        EXPECT_DOUBLE_EQ(Spot.Z, P.Z);
        // The sign of the 2D cross product of Back and the offset tells which side of the route
        // the spot is on; zero is counted as right.
        const FVector Back = BackDirection(From, To);
        (Back.X * (Spot.Y - P.Y) - Back.Y * (Spot.X - P.X) > 0.0 ? Left : Right)++;
        // Area grows with the square of the radius, so the circle of Radius / sqrt(2) holds half
        // of it. Spots spread evenly by area fall outside it about 50% of the time, whereas a
        // radius drawn evenly from 0 to Radius would give about 29%.
        Outer += Off > Radius / std::sqrt(2.0) ? 1 : 0;
    }
    EXPECT_GT(Left, Spots / 3);
    EXPECT_GT(Right, Spots / 3);
    EXPECT_GT(Outer, Spots * 45 / 100);
    EXPECT_LT(Outer, Spots * 55 / 100);
}

TEST_F(FDropPointTest, TheRadiusShrinksTowardTheEnd)
{
    Settings->Inconvenience = 0.5f;
    const double Whole = 30000.0;
    // With RadiusShare 0.25 the base radius is a quarter of the remaining route: 7500 cm at the
    // start and 3750 cm halfway. At the end nothing remains, and MinRadius holds it at 1000 cm.
    EXPECT_NEAR(BaseRadius(A, B, 0.0f, *Settings), std::max(Whole * 0.25, 1000.0), 1.0);
    EXPECT_NEAR(BaseRadius(A, B, 0.5f, *Settings), std::max(Whole * 0.5 * 0.25, 1000.0), 1.0);
    EXPECT_NEAR(BaseRadius(A, B, 1.0f, *Settings), 1000.0, 1.0);
    // The factor 1.25 is 1 + Inconvenience 0.5 x InconvenienceGrowth 0.5, which makes 4687.5 cm
    // halfway.
    EXPECT_NEAR(LandingRadius(A, B, 0.5f, *Settings), BaseRadius(A, B, 0.5f, *Settings) * 1.25, 1.0);
    // The two points differ only in height, so there is no horizontal direction to reverse; the
    // result must be a fixed unit vector rather than a division by zero length.
    EXPECT_EQ(BackDirection(FVector(5, 5, 0), FVector(5, 5, 900)), FVector(-1, 0, 0));

    FRandomStream Stream(7);
    double Early = 0.0;
    double Late = 0.0;
    for (int I = 0; I < 1000; ++I)
    {
        Early += std::abs(HalfCircleSpot(A, B, 0.1f, *Settings, Stream).Y);
        Late += std::abs(HalfCircleSpot(A, B, 0.9f, *Settings, Stream).Y);
    }
    // The base radii are 6750 cm at progress 0.1 and 1000 cm at 0.9, so a factor of two leaves
    // ample room for chance.
    EXPECT_GT(Early, 2.0 * Late);
}

TEST_F(FDropPointTest, EachScoreTermRunsFromZeroToOne)
{
    World->SpawnActor<AVNGateway>(FTransform(A));
    World->SpawnActor<AVNGateway>(FTransform(B));
    const float Progress = 0.5f;
    const FVector P(0, 0, 0);
    const float R = LandingRadius(A, B, Progress, *Settings);
    // Pointers to members let the loop below switch on one weight at a time; the Weight number in
    // each case is an index into this list.
    float UVNDropSettings::*Weights[] = {&UVNDropSettings::InconvenientBack, &UVNDropSettings::InconvenientSide,
                                         &UVNDropSettings::InconvenientRough, &UVNDropSettings::InconvenientFarFromGateways};
    // The rough probe lands on a block rising 10 m beside the spot.
    const FVector Rise(-9000, -3000, 0);
    Worlds::AddBox(*World, Rise + FVector(900, 0, 500), FVector(300, 300, 500));
    // Puts the point (0, FarY) exactly 30000 cm from both gateways, the 300 m of
    // FarFromGatewayDistance: 15000 along X and about 25981 along Y.
    const double FarY = std::sqrt(30000.0 * 30000.0 - 15000.0 * 15000.0);
    struct FCase
    {
        int Weight;
        FVector Low;
        FVector High;
    };
    const FCase Cases[] = {
        {0, P, P + FVector(-R, 0, 0)},
        {1, P, P + FVector(0, R, 0)},
        {2, FVector(2000, 2000, 0), Rise},
        {3, A, FVector(0, FarY, 0)},
    };
    for (const FCase& Case : Cases)
    {
        // Clearing the weights first keeps the previous case's term out of this score.
        for (float UVNDropSettings::*Weight : Weights)
        {
            Settings->*Weight = 0.0f;
        }
        Settings->*Weights[Case.Weight] = 1.0f;
        EXPECT_LT(InconvenienceScore(World, Case.Low, A, B, Progress, *Settings), 0.01f) << "term " << Case.Weight;
        EXPECT_GT(InconvenienceScore(World, Case.High, A, B, Progress, *Settings), 0.99f) << "term " << Case.Weight;
    }
    for (float UVNDropSettings::*Weight : Weights)
    {
        Settings->*Weight = 0.0f;
    }
    // With no weight set the score must be plain 0. A weighted mean divided by its zero total
    // would give NaN, which fails this comparison.
    EXPECT_EQ(InconvenienceScore(World, Rise, A, B, Progress, *Settings), 0.0f);
}

TEST_F(FDropPointTest, HalfCircleLandingsAreValidAndNeverAhead)
{
    FRandomStream Stream(99);
    for (int I = 0; I < 300; ++I)
    {
        const float Progress = Stream.GetFraction();
        // The lambda holds Stream by reference, so each attempt draws a new spot instead of
        // repeating a refused one.
        const FVNDropResult Result = PickDropPointFrom(
            World, [&] { return HalfCircleSpot(A, B, Progress, *Settings, Stream); }, A, *Settings, nullptr);
        // Stops here on a fallback, because the checks below would then be judging A rather than a
        // spot from the half circle.
        ASSERT_FALSE(Result.bFellBack);
        EXPECT_TRUE(Valid(Result.Location + FVector(0, 0, 50)));
        // Taking element 0 relies on the flat floor having placed at least one blocker.
        EXPECT_FALSE(World->GetActorsOfClass<AVNDropBlocker>()[0]->Contains(Result.Location + FVector(0, 0, 10)));
        EXPECT_LE(FVector::Dist2D(Result.Location, A + (B - A) * static_cast<double>(Progress)),
                  LandingRadius(A, B, Progress, *Settings) + 1.0);
        EXPECT_LE(RouteFraction(A, B, Result.Location), Progress + 0.0001f);
    }
}

TEST_F(FDropPointTest, InconvenientLandingsScoreHigher)
{
    Settings->InconvenientBack = 1.0f;
    Settings->InconvenientSide = 1.0f;
    Settings->Candidates = 12; // as shipped
    double Mean[2] = {0.0, 0.0};
    for (int Level = 0; Level < 2; ++Level)
    {
        Settings->Inconvenience = static_cast<float>(Level);
        // Both levels restart from the same seed, so neither gets a different run of random
        // numbers to begin with.
        FRandomStream Stream(5);
        for (int I = 0; I < 60; ++I)
        {
            const float Progress = 0.2f + 0.6f * Stream.GetFraction();
            const FVNDropResult Result = PickDropPoint(World, A, B, Progress, *Settings, A, Stream, nullptr);
            ASSERT_FALSE(Result.bFellBack);
            EXPECT_LE(FVector::Dist2D(Result.Location, A + (B - A) * static_cast<double>(Progress)),
                      LandingRadius(A, B, Progress, *Settings) + 1.0);
            // Adding a sixtieth of each score makes Mean the average over the 60 landings.
            Mean[Level] += InconvenienceScore(World, Result.Location, A, B, Progress, *Settings) / 60.0;
        }
    }
    EXPECT_GT(Mean[1], Mean[0] + 0.15);
}

TEST_F(FDropPointTest, AtFullInconvenienceTheMostInconvenientComparedSpotWins)
{
    Settings->Inconvenience = 1.0f;
    Settings->InconvenientBack = 1.0f;
    Settings->InconvenientSide = 0.5f;
    FRandomStream Stream(11);
    for (int I = 0; I < 20; ++I)
    {
        const float Progress = 0.1f + 0.8f * Stream.GetFraction();
        std::vector<FVector> Compared;
        // Compared receives the spots that were weighed against each other, so the loop below can
        // work out the winner independently.
        const FVNDropResult Result = PickDropPoint(World, A, B, Progress, *Settings, A, Stream, nullptr, &Compared);
        ASSERT_FALSE(Result.bFellBack);
        // Needs 8 valid spots to turn up within the 50 tries; a shorter list would mean the budget
        // ran out first.
        ASSERT_EQ(Compared.size(), static_cast<size_t>(Settings->Candidates));
        float Best = -1.0f;
        FVector BestSpot;
        for (const FVector& Spot : Compared)
        {
            const float Score = InconvenienceScore(World, Spot, A, B, Progress, *Settings);
            // Best starts below zero so that a score of 0 can still win. The strict comparison
            // keeps the first of equal spots, so the pick must settle ties the same way for the
            // exact match below.
            if (Score > Best)
            {
                Best = Score;
                BestSpot = Spot;
            }
        }
        EXPECT_EQ(Result.Location, BestSpot);
    }
}

TEST_F(FDropPointTest, ABlockerHoldsThePointsOfItsTurnedScaledBoxBorderIncluded)
{
    AVNDropBlocker* Blocker = Worlds::AddBlocker(*World, FVector(50000, 0, 0), FVector(1000, 500, 300), FRotator(0, 90, 0));
    // The scale applies along the box's own X before the turn, so 1000 cm becomes 2000 cm.
    Blocker->SetActorScale3D(FVector(2, 1, 1));
    struct FCase
    {
        FVector Point;
        bool bInside;
    };
    // Turned a quarter: its local X (2 x 1000 cm) runs along world Y, its local Y (500 cm) along -X.
    for (const FCase& Case : {FCase{FVector(50000, 2000, 0), true}, FCase{FVector(50000, 2001, 0), false},
                              FCase{FVector(50500, 0, 300), true}, FCase{FVector(50501, 0, 0), false},
                              FCase{FVector(50000, 0, 301), false}, FCase{FVector(51000, 0, 0), false}})
    {
        // Points exactly on a face count as inside, and one centimetre further is out. The last
        // point, 1000 cm along world X, would be inside if the turn were ignored.
        EXPECT_EQ(Blocker->Contains(Case.Point), Case.bInside) << Case.Point.ToString();
    }
}

TEST_F(FDropPointTest, WithNoGroundThePickFallsBackAfterItsBudget)
{
    // The blocker extends 30000 cm each way from the origin, while the half circle at progress 0.5
    // reaches at most 5625 cm, so no attempt can succeed.
    Worlds::AddBlocker(*World, FVector(0, 0, 0), FVector(30000, 30000, 1000));
    const FVector Fallback(100, 200, 300);
    struct FCase
    {
        int32 Tries;
        float Inconvenience;
        int32 Made;
    };
    // Full inconvenience still makes 50 tries in total, not 50 for each of the 8 candidates. Zero
    // tries is raised to one, and a huge number is cut to MaxTries.
    for (const FCase& Case : {FCase{50, 0.0f, 50}, FCase{50, 1.0f, 50}, FCase{0, 0.0f, 1}, FCase{2000000000, 0.5f, MaxTries}})
    {
        Settings->Tries = Case.Tries;
        Settings->Inconvenience = Case.Inconvenience;
        FRandomStream Stream(3);
        std::vector<FVector> Compared;
        const FVNDropResult Result = PickDropPoint(World, A, B, 0.5f, *Settings, Fallback, Stream, nullptr, &Compared);
        EXPECT_TRUE(Result.bFellBack);
        EXPECT_EQ(Result.TriesMade, Case.Made) << Case.Tries;
        // Only the horizontal distance is compared, which leaves the fallback free to settle at
        // another height.
        EXPECT_NEAR(FVector::Dist2D(Result.Location, Fallback), 0.0, 1.0);
        EXPECT_TRUE(Compared.empty());
    }
    Settings->Candidates = 1000000;
    EXPECT_EQ(CandidatesBudget(*Settings), MaxCandidates);
}

TEST_F(FDropPointTest, AFollowerWithoutGroundIsNotPutInsideTheLeader)
{
    const FVector Leader(2000, 2000, 0);
    const FVNDropKeepClear KeepClear{Leader, 80.0};
    // The picker and the fallback both give the leader's own position, so no try can satisfy
    // KeepClear and the fallback itself has to move at least 80 cm away.
    const FVNDropResult Result = PickDropPointFrom(World, [&] { return Leader; }, Leader, *Settings, nullptr, &KeepClear);
    EXPECT_TRUE(Result.bFellBack);
    EXPECT_GE(FVector::Dist2D(Result.Location, Leader), 80.0);
    // Moving aside is not enough; the new position must also pass as ground.
    EXPECT_TRUE(Valid(Result.Location + FVector(0, 0, 50)));
}
} // namespace
