// The walking route: its length, the point and straight substitute at a share,
// and what the navigation gives it on small worlds.
#include "TravelTestWorlds.h"

#include "Vorna/Travel/VNWalkingRoute.h"

#include "Navigation/NavigationSystem.h"

#include "World/World.h"

#include "TestGameNavigation.h"

#include <gtest/gtest.h>

#include <memory>

namespace
{
// Compares each axis on its own, so a failure names the axis that is off.
void ExpectNear(const FVector& Actual, const FVector& Expected, double Tolerance = 0.01)
{
    EXPECT_NEAR(Actual.X, Expected.X, Tolerance);
    EXPECT_NEAR(Actual.Y, Expected.Y, Tolerance);
    EXPECT_NEAR(Actual.Z, Expected.Z, Tolerance);
}

// Two flat legs of 30000 and 40000, 70000 in all; the shares in the tests below are shares of that
// sum.
const FVNWalkingRoute Corner({FVector(0, 0, 0), FVector(30000, 0, 0), FVector(30000, 40000, 0)});

TEST(WalkingRoute, LengthIsTheSumOfTheFlatSegments)
{
    struct FCase
    {
        std::vector<FVector> Points;
        float Length;
    };
    // Height never counts: the purely vertical route measures 0, and the climb of 9000 over a 300
    // by 400 offset still measures 500. No points or a single point also give 0.
    const FCase Cases[] = {
        {{}, 0.0f},
        {{FVector(5, 5, 5)}, 0.0f},
        {{FVector(0, 0, 0), FVector(30000, 0, 0), FVector(30000, 40000, 0)}, 70000.0f},
        {{FVector(10, 10, 0), FVector(10, 10, 500), FVector(10, 10, -300)}, 0.0f},
        {{FVector(0, 0, 0), FVector(300, 400, 9000)}, 500.0f},
    };
    for (const FCase& Case : Cases)
    {
        EXPECT_FLOAT_EQ(FVNWalkingRoute(Case.Points).Length, Case.Length) << Case.Points.size() << " points";
    }
}

TEST(WalkingRoute, PointAtWalksTheSegmentsAndKeepsTheLastHeading)
{
    // The flat legs are 1000, 0 and 1000, so share 0.5 of the 2000 falls exactly on the vertical
    // leg.
    const FVNWalkingRoute WithZeroLeg({FVector(0, 0, 0), FVector(1000, 0, 100), FVector(1000, 0, 400), FVector(1000, 1000, 400)});
    struct FCase
    {
        const FVNWalkingRoute* Route;
        float Share;
        FVector Point;
        FVector Heading;
    };
    // Share 0.5 of Corner is 35000, which uses up the first leg of 30000 and goes 5000 into the
    // second. Shares below 0 or above 1 are held to the route's ends, and share 1 keeps the last
    // leg's heading.
    const FCase Cases[] = {
        {&Corner, 0.5f, FVector(30000, 5000, 0), FVector(0, 1, 0)},
        {&Corner, 0.0f, FVector(0, 0, 0), FVector(1, 0, 0)},
        {&Corner, 1.0f, FVector(30000, 40000, 0), FVector(0, 1, 0)},
        {&Corner, -3.0f, FVector(0, 0, 0), FVector(1, 0, 0)},
        {&Corner, 7.0f, FVector(30000, 40000, 0), FVector(0, 1, 0)},
        {&Corner, 0.4f, FVector(28000, 0, 0), FVector(1, 0, 0)},
        // The height follows the segment; a vertical leg keeps the heading before it.
        {&WithZeroLeg, 0.25f, FVector(500, 0, 50), FVector(1, 0, 0)},
        {&WithZeroLeg, 0.5f, FVector(1000, 0, 100), FVector(1, 0, 0)},
        {&WithZeroLeg, 0.75f, FVector(1000, 500, 400), FVector(0, 1, 0)},
    };
    for (const FCase& Case : Cases)
    {
        FVector Heading;
        ExpectNear(Case.Route->PointAt(Case.Share, Heading), Case.Point);
        ExpectNear(Heading, Case.Heading, 1e-6);
    }
}

TEST(WalkingRoute, PointAtOnDegenerateRoutes)
{
    const FVector Up(7, 8, 9);
    struct FCase
    {
        FVNWalkingRoute Route;
        FVector Point;
    };
    // Routes with no flat length: a share has nothing to divide, so the first point is returned,
    // or the origin when there is none.
    const FCase Cases[] = {
        {FVNWalkingRoute(), FVector(0, 0, 0)},
        {FVNWalkingRoute({Up}), Up},
        {FVNWalkingRoute({Up, Up + FVector(0, 0, 500)}), Up},
    };
    for (const FCase& Case : Cases)
    {
        // Starts as a value no route would give, so the check shows that PointAt writes the
        // heading even when no leg supplies one, falling back to +X.
        FVector Heading(9, 9, 9);
        ExpectNear(Case.Route.PointAt(0.6f, Heading), Case.Point);
        ExpectNear(Heading, FVector(1, 0, 0));
    }
    // Preset for the same reason: StraightAt has to overwrite both ends on an empty route.
    FVector Before(1, 1, 1);
    FVector After(1, 1, 1);
    FVNWalkingRoute().StraightAt(0.3f, Before, After);
    ExpectNear(Before, FVector(0, 0, 0));
    ExpectNear(After, FVector(0, 0, 0));
}

TEST(WalkingRoute, StraightAtLaysTheRoutesLengthThroughThePointAtTheShare)
{
    // At share 0.5 the point is (30000, 5000) heading along +Y, so the line runs 35000 each way,
    // from Y -30000 to Y 40000. Shares 0 and 1 put the point on one end of the line.
    for (const float Share : {0.0f, 0.25f, 0.5f, 1.0f})
    {
        FVector Heading;
        const FVector Point = Corner.PointAt(Share, Heading);
        FVector Before;
        FVector After;
        Corner.StraightAt(Share, Before, After);
        EXPECT_NEAR(FVector::Dist(Before, After), 70000.0, 0.1) << Share;
        EXPECT_NEAR(FVector::Dist(Before, Point), 70000.0 * Share, 0.1) << Share;
        EXPECT_NEAR(FVector::Dist(Point, After), 70000.0 * (1.0 - Share), 0.1) << Share;
        ExpectNear((After - Before).GetSafeNormal(), Heading, 1e-6);
    }
}

// Gives each test a world with navigation but no geometry. The test lays its floors and bounds
// first and then calls Build, since the navigation is made from what stands in the world at that
// moment.
class FWalkingRouteWorld : public ::testing::Test
{
protected:
    void SetUp() override
    {
        Game = FTestGame::Builder("RouteTest").With(VNTestGame::NavigationWithoutCache()).Build();
        World = Game->GetWorld();
    }
    void TearDown() override { Game.reset(); }
    std::unique_ptr<FTestGame> Game;
    UWorld* World = nullptr;
};

TEST_F(FWalkingRouteWorld, WithoutBoundsThereIsNoRoute)
{
    // There is a floor to walk on but no navigation bounds, so the build itself reports failure
    // and Find has nothing to search.
    Vorna::TravelTestWorlds::AddFloor(*World, 800.0);
    EXPECT_FALSE(UNavigationSystemV1::Get(World)->Build());
    const FVNWalkingRoute Route = FVNWalkingRoute::Find(World, FVector(0, 0, 0), FVector(30000, 40000, 0));
    EXPECT_TRUE(Route.Points.empty());
    EXPECT_EQ(Route.Length, 0.0f);
    // A null world is accepted and gives an empty route too.
    EXPECT_TRUE(FVNWalkingRoute::Find(nullptr, FVector(0, 0, 0), FVector(1, 0, 0)).Points.empty());
}

TEST_F(FWalkingRouteWorld, ARouteAroundAWallIsLongerThanTheStraightLine)
{
    FVector From;
    FVector To;
    Vorna::TravelTestWorlds::BuildDetour(*World, From, To);
    ASSERT_TRUE(UNavigationSystemV1::Get(World)->Build());
    const FVNWalkingRoute Route = FVNWalkingRoute::Find(World, From, To);
    // A direct path would have just two points, so a third shows that the route bends. Being
    // fatal, the check also keeps front() and back() from running on an empty list.
    ASSERT_GE(Route.Points.size(), 3u);
    EXPECT_GT(Route.Length, FVector::Dist2D(From, To) * 1.5);
    EXPECT_NEAR(Route.Points.front().X, From.X, 1.0);
    EXPECT_NEAR(Route.Points.back().X, To.X, 1.0);
}

TEST_F(FWalkingRouteWorld, AnUnreachableEndGivesNoRoute)
{
    // Two separate floors inside one bounds volume, so both are navigable but nothing joins them.
    Vorna::TravelTestWorlds::AddFloor(*World, 40.0, FVector(-4000, 0, 0));
    Vorna::TravelTestWorlds::AddFloor(*World, 40.0, FVector(4000, 0, 0));
    Vorna::TravelTestWorlds::AddNavBounds(*World, FVector(0, 0, 0), FVector(7000, 3000, 500));
    ASSERT_TRUE(UNavigationSystemV1::Get(World)->Build());
    EXPECT_TRUE(FVNWalkingRoute::Find(World, FVector(-4000, 0, 0), FVector(4000, 0, 0)).Points.empty());
    // Both ends lie on the left floor. Finding a route here shows that the empty result above
    // comes from the gap and not from missing navigation.
    EXPECT_GE(FVNWalkingRoute::Find(World, FVector(-5000, 0, 0), FVector(-3000, 0, 0)).Points.size(), 2u);
}
} // namespace
