// The shipped Overworld: the relations the travel code relies on. Its
// gateways, the start near the first of them, pairs at several distances,
// walking routes between them (one bending round the ridge), the start's row
// clear of what stands round it, land past the ground's edge, landings refused
// on the lake, roofs and tower, and nothing below the world where trips run.
#include "Vorna/Settings/VNDropSettings.h"
#include "Vorna/Settings/VNGatewaySettings.h"
#include "Vorna/Travel/VNDropPoints.h"
#include "Vorna/Travel/VNGateway.h"
#include "Vorna/Travel/VNWalkingRoute.h"

#include "Framework/MapLoader.h"
#include "Framework/PlayerStart.h"
#include "Navigation/NavigationSystem.h"

#include "World/CollisionScene.h"
#include "World/World.h"

#include "TestTempDir.h"

#include <gtest/gtest.h>

#include <map>
#include <set>
#include <utility>

namespace
{
// From the shipped gateway settings: discovery happens within 30 m, arrivals stand 4 m before the arch.
constexpr double DiscoverRadius = 3000.0;
constexpr float ExitDistance = 4.0f;

// The map is loaded once and shared by the whole suite, so tests must leave the world as they
// found it: an actor moved or destroyed in one would change the result of the next.
class FOverworldMapTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        Cache = new FTestTempDir();
        // The settings object is shared by the whole process. The old value is kept here and put
        // back in TearDownTestSuite, so that other suites do not run with this one's distance.
        KeptExitDistance = std::exchange(GetMutableDefault<UVNGatewaySettings>()->ExitDistance, ExitDistance);
        World = UWorld::CreateWorld("Overworld", ENetMode::Standalone, nullptr);
        std::string GameMode;
        std::string Error;
        ASSERT_TRUE(VNMaps::LoadMapIntoWorld(*World, "Overworld", GameMode, Error)) << Error;
        // Set before BeginPlay, so that whatever starts with play already finds the temporary
        // folder.
        UNavigationSystemV1::Get(World)->CacheFolder = Cache->Get();
        World->BeginPlay();
        for (AVNGateway* Gateway : World->GetActorsOfClass<AVNGateway>())
        {
            // A second gateway with the same id would overwrite the first and leave the map
            // smaller than the list of actors, which is how the first test notices duplicates.
            Gateways[Gateway->GatewayId.ToString()] = Gateway;
        }
    }
    static void TearDownTestSuite()
    {
        // The world goes before the cache folder it was given. The gateway pointers are dead from
        // here on, so the map is emptied too.
        World->DestroyWorld();
        Gateways.clear();
        delete Cache;
        GetMutableDefault<UVNGatewaySettings>()->ExitDistance = KeptExitDistance;
    }
    static AVNGateway* Gate(const std::string& Id)
    {
        // Uses find because operator[] would add a null entry for an unknown id, and the loops
        // over Gateways would then dereference it.
        const auto Found = Gateways.find(Id);
        return Found == Gateways.end() ? nullptr : Found->second;
    }
    // Fixes these six limits in a fresh object, so the landing checks do not change with the
    // configured values.
    static UVNDropSettings* DropSettings()
    {
        UVNDropSettings* S = NewObject<UVNDropSettings>();
        S->MaxSlopeDegrees = 35.0f;
        S->TraceUp = 200.0f;
        S->TraceDown = 400.0f;
        S->ClearRadius = 0.5f;
        S->ClearHeight = 2.0f;
        S->NavReach = 2.0f;
        return S;
    }

    static inline FTestTempDir* Cache = nullptr;
    static inline float KeptExitDistance = 0.0f;
    static inline UWorld* World = nullptr;
    static inline std::map<std::string, AVNGateway*> Gateways;
};

TEST_F(FOverworldMapTest, GatewaysHaveUniqueNamesIdsAndTheirKindsOfDestination)
{
    const std::vector<AVNGateway*> All = World->GetActorsOfClass<AVNGateway>();
    ASSERT_GE(All.size(), 5u);
    std::set<std::string> Names;
    bool bTwoWords = false;
    int32 WithDestination = 0;
    int32 Remote = 0;
    for (const AVNGateway* Gateway : All)
    {
        // The insertion reports false when the name is already in the set, so the message names
        // the second gateway to use it.
        EXPECT_TRUE(Names.insert(Gateway->GatewayName).second) << Gateway->GatewayName;
        EXPECT_FALSE(Gateway->GatewayId.IsNone()) << Gateway->GatewayName;
        bTwoWords = bTwoWords || Gateway->GatewayName.find(' ') != std::string::npos;
        WithDestination += Gateway->Destination.IsValid() ? 1 : 0;
        // The conditional applies to the whole condition: a gateway counts when its zone is set
        // and is not this map. A remote destination that names the Overworld itself is not
        // counted.
        Remote += !Gateway->RemoteDestination.Zone.IsNone() && Gateway->RemoteDestination.Zone != FName("Overworld") ? 1 : 0;
    }
    EXPECT_EQ(Gateways.size(), All.size()) << "ids are unique";
    EXPECT_TRUE(bTwoWords);
    EXPECT_EQ(WithDestination, 1);
    EXPECT_EQ(Remote, 1);
}

TEST_F(FOverworldMapTest, ThePlayerStartsNearButOutsideTheFirstGatewaysReach)
{
    const std::vector<APlayerStart*> Starts = World->GetActorsOfClass<APlayerStart>();
    ASSERT_EQ(Starts.size(), 1u);
    // Starts far above any real distance, so with no gateways at all the upper limit below fails
    // instead of passing.
    double Nearest = 1e18;
    for (const auto& [Id, Gateway] : Gateways)
    {
        Nearest = std::min(Nearest, FVector::Dist(Starts[0]->GetActorLocation(), Gateway->GetActorLocation()));
    }
    // More than 30 m from the nearest gateway, so it is not discovered on arrival, and less than
    // 90 m, so it is close by.
    EXPECT_GT(Nearest, DiscoverRadius);
    EXPECT_LT(Nearest, 3.0 * DiscoverRadius);
}

// Players joining together stand in a row along the start's right: every place of a full party
// is open ground, clear of the houses and trees round the green.
TEST_F(FOverworldMapTest, EveryPlaceInTheStartsRowIsOpenGround)
{
    const std::vector<APlayerStart*> Starts = World->GetActorsOfClass<APlayerStart>();
    ASSERT_EQ(Starts.size(), 1u);
    // The y axis is the right-hand side in the engine's axes; turning it by the start's rotation
    // gives the direction of the row.
    const FVector Right = Starts[0]->GetActorRotation().RotateVector(FVector(0, 1, 0));
    for (int32 Place = 0; Place < 8; ++Place)
    {
        // Eight places 160 cm apart reach 1120 cm from the start. The capsules are 90 cm wide, so
        // neighbours have 70 cm between them.
        const FVector At = Starts[0]->GetActorLocation() + Right * (160.0 * Place);
        std::vector<FOverlapResult> Found;
        // The capsule's centre is at 110 with a half height of 100, so it spans 10 to 210 cm above
        // the ground at 0. Any lower and the ground itself would count as an obstacle.
        UCollisionScene::Get(World)->OverlapMultiByObjectType(Found, FVector(At.X, At.Y, 110.0), FQuat::Identity,
                                                             FCollisionObjectQueryParams(FCollisionObjectQueryParams::AllObjects),
                                                             FCollisionShape::MakeCapsule(45.0, 100.0));
        EXPECT_TRUE(Found.empty()) << "place " << Place << " meets " << (Found.empty() || !Found[0].GetActor() ? std::string() : Found[0].GetActor()->GetName());
    }
}

// Walking on past the painted ground's edge, a player still stands on land at the ground's
// height, out to where the fog hides everything, and never falls out of the world.
TEST_F(FOverworldMapTest, TheLandGoesOnPastTheGroundsEdgeOutToTheFog)
{
    const FVector Spots[] = {{-105000, -10000, 0}, {105000, 20000, 0}, {-30000, 85000, 0}, {40000, -85000, 0},
                             {-290000, 0, 0},     {290000, 240000, 0}, {0, -240000, 0},    {-250000, 200000, 0}};
    for (const FVector& Spot : Spots)
    {
        FHitResult Hit;
        // A miss must end the test, since the hit result would hold no ground point to compare.
        ASSERT_TRUE(UCollisionScene::Get(World)->LineTraceSingleByObjectType(
            Hit, Spot + FVector(0, 0, 500), Spot - FVector(0, 0, 500), FCollisionObjectQueryParams(FCollisionObjectQueryParams::AllObjects)))
            << Spot.ToString();
        EXPECT_NEAR(Hit.ImpactPoint.Z, 0.0, 1.0) << Spot.ToString();
    }
}

TEST_F(FOverworldMapTest, RoutesJoinThePairsAndBendRoundTheRidge)
{
    // Without navigation data no route can be found, so this fails first and names the cause.
    ASSERT_TRUE(UNavigationSystemV1::Get(World)->HasDefaultNavData());
    struct FPair
    {
        const char* From;
        const char* To;
        double MinStraightMetres;
        double MaxStraightMetres;
        double MinBend; // route length over straight line
        double MaxBend;
    };
    // Distances are in metres. The mill and the ridge watch are the pair whose route must be at
    // least 1.8 times the straight line, which is what proves that it goes round the ridge; the
    // others may bend by 20 or 30 percent at most.
    const FPair Pairs[] = {
        {"gw_stonegate", "gw_old_mill", 200, 300, 1.0, 1.2},
        {"gw_stonegate", "gw_brackenford", 700, 1000, 1.0, 1.2},
        {"gw_stonegate", "gw_far_beacon", 1400, 2000, 1.0, 1.3},
        {"gw_old_mill", "gw_ridge_watch", 250, 450, 1.8, 4.0},
        {"gw_brackenford", "gw_harbour", 700, 900, 1.0, 1.3},
    };
    for (const FPair& Pair : Pairs)
    {
        const AVNGateway* From = Gate(Pair.From);
        const AVNGateway* To = Gate(Pair.To);
        ASSERT_TRUE(From && To) << Pair.From << " " << Pair.To;
        const double Straight = FVector::Dist2D(From->GetActorLocation(), To->GetActorLocation()) / 100.0;
        EXPECT_GE(Straight, Pair.MinStraightMetres) << Pair.From << " > " << Pair.To;
        EXPECT_LE(Straight, Pair.MaxStraightMetres) << Pair.From << " > " << Pair.To;
        const FVNWalkingRoute Route = FVNWalkingRoute::Find(World, From->ExitPoint(), To->ExitPoint());
        // Two points, a start and an end, are the least a found route can have.
        ASSERT_GE(Route.Points.size(), 2u) << Pair.From << " > " << Pair.To;
        // The route's length is in centimetres, the straight line already in metres: 60000 cm over
        // 300 m is a bend of 2.
        const double Bend = Route.Length / 100.0 / Straight;
        EXPECT_GE(Bend, Pair.MinBend) << Pair.From << " > " << Pair.To;
        EXPECT_LE(Bend, Pair.MaxBend) << Pair.From << " > " << Pair.To;
    }
}

TEST_F(FOverworldMapTest, LandingsAreRefusedOnTheLakeTheRoofsAndTheTower)
{
    const UVNDropSettings* Settings = DropSettings();
    FVector Ground;
    for (const auto& [Id, Gateway] : Gateways)
    {
        // This also guards the refusals below: settings that turned down every spot would pass
        // those but fail here.
        EXPECT_TRUE(Vorna::Drop::FindValidGround(World, Gateway->ExitPoint(), *Settings, Ground)) << Id << ": arrivals stand in front";
    }
    for (const char* Name : {"LakeSurface", "Roof00", "Roof02", "WatchTower", "ScreeSlope", "RidgeCliff"})
    {
        const AActor* Found = nullptr;
        for (const AActor* Actor : World->GetActors())
        {
            // Keeps the last actor with the name; the search does not stop at the first.
            Found = Actor->GetName() == Name ? Actor : Found;
        }
        // Has to stop the test, because the location is read through this pointer next. It also
        // catches an actor renamed in the map.
        ASSERT_NE(Found, nullptr) << Name;
        EXPECT_FALSE(Vorna::Drop::FindValidGround(World, Found->GetActorLocation(), *Settings, Ground)) << Name;
    }
}

TEST_F(FOverworldMapTest, NothingLiesBelowTheWorldWhereTripsRun)
{
    // Everything from 100 m down to 6 km below the whole map.
    std::vector<FOverlapResult> Found;
    // The box takes half sizes. Centred at -310000 with 300000 each way it runs from -10000 down
    // to -610000, so the ground at 0 stays outside it. Its 4 km to each side reach beyond the
    // furthest land checked above, at 290000.
    UCollisionScene::Get(World)->OverlapMultiByObjectType(
        Found, FVector(0, 0, -310000), FQuat::Identity, FCollisionObjectQueryParams(FCollisionObjectQueryParams::AllObjects),
        FCollisionShape::MakeBox(FVector(400000, 400000, 300000)));
    EXPECT_TRUE(Found.empty()) << Found.size() << " primitives below the world";
}
} // namespace
