// The navigation facade on small worlds of boxes: what gets a mesh, what a path
// and a projection give back, partial paths, and the mesh cache.
#include "Navigation/BrushVolume.h"
#include "Navigation/NavigationSystem.h"

#include "World/PrimitiveComponent.h"
#include "World/World.h"

#include "Object/Reflection.h"

#include "TestTempDir.h"

#include <gtest/gtest.h>

#include <array>
#include <chrono>
#include <filesystem>
#include <thread>

// A static box of the size it is given, the way placed meshes report theirs.
class UNavTestBox : public UPrimitiveComponent
{
    VN_CLASS(UNavTestBox, UPrimitiveComponent)
public:
    FVector HalfExtent = FVector(50.0, 50.0, 50.0);
    bool GetCollisionGeometry(FCollisionGeometry& Out) const override
    {
        Out = FCollisionGeometry::MakeBox(HalfExtent);
        return true;
    }
};
VN_IMPLEMENT_CLASS(UNavTestBox)

namespace
{
// Each test starts with an empty standalone world and no cache. It adds boxes and a bounds volume,
// starts the build itself and usually queries through Path, whose corners land in Points.
class FNavigationTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        World = UWorld::CreateWorld("NavTest", ENetMode::Standalone, nullptr);
        Nav = UNavigationSystemV1::Get(World);
        ASSERT_NE(Nav, nullptr);
        // The constructor points the cache at the project's Saved folder. Emptied, tests neither
        // read nor leave files there; those about the cache set a temporary one.
        Nav->CacheFolder.clear();
    }
    void TearDown() override { World->DestroyWorld(); }

    UNavTestBox* AddBox(const FVector& Centre, const FVector& Half, const FRotator& Rotation = FRotator(0.0, 0.0, 0.0))
    {
        AActor* Actor = World->SpawnActor<AActor>();
        auto* Box = NewObject<UNavTestBox>(Actor);
        Box->HalfExtent = Half;
        Box->SetWorldLocationAndRotation(Centre, Rotation);
        Box->RegisterComponent();
        return Box;
    }
    // A square floor of Side metres whose top is at z = 0.
    void AddFloor(double SideMetres, const FVector& Centre = FVector(0.0, 0.0, 0.0))
    {
        // Metres times 50 is the half extent in cm: 40 m gives 2000. The box is 100 thick, so
        // sinking its centre by 50 puts the top at Centre's height.
        AddBox(Centre + FVector(0.0, 0.0, -50.0), FVector(SideMetres * 50.0, SideMetres * 50.0, 50.0));
    }
    void AddBounds(const FVector& Centre, const FVector& HalfExtent)
    {
        const FVector Scale = HalfExtent / ABrushVolume::BrushHalfSize;
        World->SpawnActor<ANavMeshBoundsVolume>(FTransform(FRotator(0.0, 0.0, 0.0), Centre, Scale));
    }
    FNavPathQueryResult Path(const FVector& From, const FVector& To)
    {
        // Clears the last query's corners, so a failed query cannot be judged by old points.
        Points.fill(FVector(0.0, 0.0, 0.0));
        return Nav->FindPathToLocationSynchronously(From, To, Points);
    }
    double PathLength(const FNavPathQueryResult& Result) const
    {
        double Length = 0.0;
        for (int32 I = 1; I < Result.NumPoints; ++I)
        {
            // Measured flat, so voxel steps in the mesh height add nothing.
            Length += FVector::Dist2D(Points[I - 1], Points[I]);
        }
        return Length;
    }

    UWorld* World = nullptr;
    UNavigationSystemV1* Nav = nullptr;
    std::array<FVector, 256> Points;
};

TEST_F(FNavigationTest, WithoutBoundsThereIsNoNavigationData)
{
    AddFloor(40.0);
    EXPECT_FALSE(Nav->Build());
    EXPECT_FALSE(Nav->HasDefaultNavData());
    EXPECT_FALSE(Path(FVector(-1000, 0, 0), FVector(1000, 0, 0)).bValid);
    FVector Projected;
    EXPECT_FALSE(Nav->ProjectPointToNavigation(FVector(0, 0, 0), FVector(100, 100, 100), Projected));
}

TEST_F(FNavigationTest, AFlatFloorGivesAStraightPathOnItsTop)
{
    AddFloor(40.0);
    AddBounds(FVector(0, 0, 0), FVector(2500, 2500, 500));
    ASSERT_TRUE(Nav->Build());
    const FNavPathQueryResult Result = Path(FVector(-1500, -300, 20), FVector(1500, 400, 20));
    ASSERT_TRUE(Result.bValid);
    EXPECT_FALSE(Result.bPartial);
    ASSERT_EQ(Result.NumPoints, 2);
    EXPECT_NEAR(Points[0].X, -1500, 1.0);
    EXPECT_NEAR(Points[1].Y, 400, 1.0);
    // One cell height of 10 plus 5 of slack.
    EXPECT_NEAR(Points[1].Z, 0.0, 15.0);

    FVector Projected;
    ASSERT_TRUE(Nav->ProjectPointToNavigation(FVector(200, 300, 60), FVector(100, 100, 100), Projected));
    EXPECT_NEAR(Projected.X, 200, 1.0);
    EXPECT_NEAR(Projected.Y, 300, 1.0);
    EXPECT_GE(Projected.Z, -1.0);
    EXPECT_LE(Projected.Z, Nav->Agent.CellHeight + 1.0) << "the mesh lies at most a voxel above the ground";
    // From z = 400 a half extent of 100 reaches down to 300 only; from 60 it reached to -40 and
    // took in the floor.
    EXPECT_FALSE(Nav->ProjectPointToNavigation(FVector(200, 300, 400), FVector(100, 100, 100), Projected))
        << "out of reach above the floor";
}

TEST_F(FNavigationTest, AWallMakesThePathBendAroundIt)
{
    AddFloor(60.0);
    AddBox(FVector(0, -500, 300), FVector(50, 2000, 300)); // a 40 m wall across, open at +Y
    AddBounds(FVector(0, 0, 0), FVector(3500, 3500, 800));
    ASSERT_TRUE(Nav->Build());
    const FNavPathQueryResult Result = Path(FVector(-1500, 0, 0), FVector(1500, 0, 0));
    ASSERT_TRUE(Result.bValid);
    EXPECT_FALSE(Result.bPartial);
    EXPECT_GT(Result.NumPoints, 2);
    // The wall spans y from -2500 to 1500. Round its +Y end each leg is about 2090, some 4270 in
    // all before the agent's radius is added; the other end would cost about 5880, and straight
    // through is 3000.
    EXPECT_GT(PathLength(Result), 3000.0 + 1000.0);
    for (int32 I = 0; I < Result.NumPoints; ++I)
    {
        EXPECT_LT(Points[I].Z, 50.0) << "the path never climbs the wall";
    }
}

TEST_F(FNavigationTest, AnUnreachableGoalGivesAPartialPath)
{
    // The floors cover x from -3000 to -1000 and from 1000 to 3000, with a 20 m gap between them.
    AddFloor(20.0, FVector(-2000, 0, 0));
    AddFloor(20.0, FVector(2000, 0, 0));
    AddBounds(FVector(0, 0, 0), FVector(4000, 2000, 500));
    ASSERT_TRUE(Nav->Build());
    const FNavPathQueryResult Result = Path(FVector(-2000, 0, 0), FVector(2000, 0, 0));
    // Still valid: the path leads to the reachable place the search found nearest the goal.
    EXPECT_TRUE(Result.bValid);
    EXPECT_TRUE(Result.bPartial);
}

TEST_F(FNavigationTest, AFullPointBufferCountsAsPartial)
{
    AddFloor(60.0);
    AddBox(FVector(0, -500, 300), FVector(50, 2000, 300));
    AddBounds(FVector(0, 0, 0), FVector(3500, 3500, 800));
    ASSERT_TRUE(Nav->Build());
    std::array<FVector, 2> Two;
    // The bend needs at least three corners and the buffer holds two, so the goal does not fit
    // although it can be reached.
    const FNavPathQueryResult Result = Nav->FindPathToLocationSynchronously(FVector(-1500, 0, 0), FVector(1500, 0, 0), Two);
    EXPECT_TRUE(Result.bPartial);
    EXPECT_LE(Result.NumPoints, 2);
}

TEST_F(FNavigationTest, SlopesSteeperThanTheAgentsAreLeftOffTheMesh)
{
    struct FCase
    {
        double PitchDegrees;
        bool bWalkable;
    };
    for (const FCase& Case : {FCase{20.0, true}, FCase{50.0, false}})
    {
        // Each case needs a world without the last one's ramp; TearDown destroys the final one.
        World->DestroyWorld();
        SetUp();
        AddFloor(40.0);
        AddBox(FVector(0, 0, 300), FVector(800, 800, 20), FRotator(Case.PitchDegrees, 0.0, 0.0));
        AddBounds(FVector(0, 0, 0), FVector(2500, 2500, 1200));
        // True in both cases, since the floor is walkable whatever the ramp does; only the
        // projection tells them apart.
        ASSERT_TRUE(Nav->Build());
        FVector Projected;
        // A point on the ramp's surface a little way up its rise, well above the floor.
        const double Tan = std::tan(Case.PitchDegrees * M_PI / 180.0);
        // 300 is the plate's centre, 200 * Tan the climb over 200 cm, and 20 / cos its half
        // thickness measured upright: about 394 at 20 degrees and 569 at 50. The 40 cm vertical
        // reach then keeps the floor out of the search.
        const FVector OnRamp(-200.0, 0.0, 300.0 + 200.0 * Tan + 20.0 / std::cos(Case.PitchDegrees * M_PI / 180.0));
        const bool bFound = Nav->ProjectPointToNavigation(OnRamp, FVector(30, 30, 40), Projected);
        EXPECT_EQ(bFound, Case.bWalkable) << Case.PitchDegrees << " degrees";
    }
}

TEST_F(FNavigationTest, ASecondBuildOfTheSameGeometryLoadsTheCache)
{
    FTestTempDir Folder;
    AddFloor(40.0);
    AddBounds(FVector(0, 0, 0), FVector(2500, 2500, 500));
    Nav->CacheFolder = Folder.Get();
    ASSERT_TRUE(Nav->Build());
    EXPECT_FALSE(Nav->GetBuildStats().bLoadedFromCache);
    ASSERT_TRUE(Nav->Build());
    EXPECT_TRUE(Nav->GetBuildStats().bLoadedFromCache);
    EXPECT_EQ(Path(FVector(-1500, 0, 0), FVector(1500, 0, 0)).NumPoints, 2);

    // One more box changes the geometry's hash, so the key stored with the old file no longer
    // fits.
    AddBox(FVector(0, -500, 300), FVector(50, 2000, 300));
    ASSERT_TRUE(Nav->Build());
    EXPECT_FALSE(Nav->GetBuildStats().bLoadedFromCache) << "new geometry, new key";
    EXPECT_GT(Path(FVector(-1500, 0, 0), FVector(1500, 0, 0)).NumPoints, 2);
}

TEST_F(FNavigationTest, ACorruptCacheIsRebuiltOver)
{
    FTestTempDir Folder;
    AddFloor(40.0);
    AddBounds(FVector(0, 0, 0), FVector(2500, 2500, 500));
    Nav->CacheFolder = Folder.Get();
    ASSERT_TRUE(Nav->Build());
    // One byte inside the first tile's data, then the first tile's size.
    for (const long Offset : {200L, 32L})
    {
        // The file is named after the world. Each rebuild writes a good file over the damaged one,
        // so the second round starts from an intact cache.
        FILE* File = fopen((Folder / "NavTest.navmesh").c_str(), "r+b");
        ASSERT_NE(File, nullptr);
        fseek(File, Offset, SEEK_SET);
        const unsigned int Huge = 0xFFFFFFFFu;
        // The size is overwritten whole and becomes 4294967295; in the tile data a single byte
        // turns to 0xFF.
        fwrite(&Huge, Offset == 32L ? sizeof(Huge) : 1, 1, File);
        fclose(File);
        ASSERT_TRUE(Nav->Build());
        EXPECT_FALSE(Nav->GetBuildStats().bLoadedFromCache) << Offset;
        EXPECT_TRUE(Path(FVector(-1500, 0, 0), FVector(1500, 0, 0)).bValid);
    }
}

TEST_F(FNavigationTest, TheFirstQueryWaitsForABuildOnTheWorkers)
{
    AddFloor(40.0);
    AddBounds(FVector(0, 0, 0), FVector(2500, 2500, 500));
    Nav->StartBuild();
    // No tick runs here, so the query itself waits for the tiles and takes them.
    const FNavPathQueryResult Result = Path(FVector(-1500, 0, 0), FVector(1500, 0, 0));
    EXPECT_TRUE(Result.bValid);
    EXPECT_FALSE(Nav->IsBuilding());
}

TEST_F(FNavigationTest, TheWorldsTickTakesAFinishedBuildSoNoQueryWaitsAndTheCacheIsWritten)
{
    FTestTempDir Folder;
    AddFloor(40.0);
    AddBounds(FVector(0, 0, 0), FVector(2500, 2500, 500));
    Nav->CacheFolder = Folder.Get();
    World->BeginPlay(); // a standalone world starts the build on the workers
    // Holds even if the workers are already done, because the future stays valid until a tick or
    // query takes it.
    EXPECT_TRUE(Nav->IsBuilding());
    // Ticking never waits: it takes the tiles once the workers are done.
    for (int Frame = 0; Frame < 20000 && Nav->IsBuilding(); ++Frame)
    {
        // 20000 rounds of at least 1 ms give a slow machine 20 seconds or more.
        World->Tick(1.0f / 60.0f);
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    EXPECT_FALSE(Nav->IsBuilding());
    EXPECT_TRUE(std::filesystem::exists(Folder / "NavTest.navmesh")) << "written without any query";
    EXPECT_TRUE(Path(FVector(-1500, 0, 0), FVector(1500, 0, 0)).bValid);
}

TEST_F(FNavigationTest, OnlyServersBuildWhenPlayBegins)
{
    struct FCase
    {
        ENetMode Mode;
        bool bBuilds;
    };
    for (const FCase& Case : {FCase{ENetMode::Standalone, true}, FCase{ENetMode::DedicatedServer, true}, FCase{ENetMode::Client, false}})
    {
        World->DestroyWorld();
        World = UWorld::CreateWorld("NavTest", Case.Mode, nullptr);
        Nav = UNavigationSystemV1::Get(World);
        Nav->CacheFolder.clear();
        AddFloor(40.0);
        AddBounds(FVector(0, 0, 0), FVector(2500, 2500, 500));
        World->BeginPlay();
        // HasDefaultNavData waits for a build under way, so no ticks are needed; on the client
        // nothing is pending and it answers at once.
        EXPECT_EQ(Nav->HasDefaultNavData(), Case.bBuilds) << static_cast<int>(Case.Mode);
    }
}

TEST_F(FNavigationTest, AWorldThatEndsDuringABuildStopsIt)
{
    // Tiles are 6400 cm wide (160 cells of 40), so 400 m is more than six a side and work is
    // likely left when the world ends.
    AddFloor(400.0);
    AddBounds(FVector(0, 0, 0), FVector(20000, 20000, 500));
    Nav->StartBuild();
    EXPECT_TRUE(Nav->IsBuilding());
    World->DestroyWorld();
    SetUp(); // a world for TearDown
}

TEST(BrushVolume, ContainsPointsOfItsRotatedScaledBox)
{
    UWorld* World = UWorld::CreateWorld("VolumeTest", ENetMode::Standalone, nullptr);
    // The half extents become 1000, 200 and 100, turned 45 degrees about z.
    auto* Water = World->SpawnActor<APhysicsVolume>(FTransform(FRotator(0.0, 45.0, 0.0), FVector(1000, 0, 0), FVector(10, 2, 1)));
    struct FCase
    {
        FVector Point;
        bool bInside;
    };
    const double Diagonal = 1000.0 / std::sqrt(2.0);
    // The second point is the middle of the far end's top edge, so it sits on the border; the
    // third is 1 cm higher. The fourth lies 707 out along the box's own Y, past its 200. The last
    // would touch the end face of an unturned box, so it is outside only because the rotation
    // counts.
    for (const FCase& Case : {FCase{FVector(1000, 0, 0), true}, FCase{FVector(1000 + Diagonal, Diagonal, 100), true},
                              FCase{FVector(1000 + Diagonal, Diagonal, 101), false}, FCase{FVector(1000 + 500, -500, 0), false},
                              FCase{FVector(2000, 0, 0), false}})
    {
        EXPECT_EQ(Water->EncompassesPoint(Case.Point), Case.bInside) << Case.Point.ToString();
    }
    World->DestroyWorld();
}
} // namespace
