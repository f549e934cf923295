// The world's actor registry: which actors of a kind hold or come near a point,
// the nearest and all of them, in spawn order; actors leave it when destroyed
// and follow their root when it moves, whatever the size of their bounds.
#include "WorldTestTypes.h"

#include "World/ActorRegistry.h"

#include <gtest/gtest.h>

#include <limits>

namespace
{
// Gives every test a fresh standalone world, made in SetUp and destroyed in TearDown, so the
// actors and the registry of one test are not met by the next.
class FActorRegistryTest : public ::testing::Test
{
protected:
    void SetUp() override { World = UWorld::CreateWorld("RegistryMap", ENetMode::Standalone, nullptr); }
    void TearDown() override { World->DestroyWorld(); }

    // Spawning is deferred so that HalfSize and bListed are set before FinishSpawning. Set
    // afterwards they would count as a change without a move, which the registry reads again only
    // through NoteMoved. Half sizes reach both ways from Where: 50 at X 40 covers -10 to 90.
    template <class T = AMarkerActor>
    T* Place(const char* Name, const FVector& Where, const FVector& HalfSize = FVector(50.0), bool bListed = true)
    {
        FActorSpawnParameters Params;
        Params.Name = FName(Name);
        Params.bDeferConstruction = true;
        T* Marker = World->SpawnActor<T>(FTransform(Where), Params);
        Marker->HalfSize = HalfSize;
        Marker->bListed = bListed;
        World->FinishSpawning(Marker, FTransform(Where));
        return Marker;
    }

    // Keeps the order of the query's result, so comparing the names checks the spawn order as well
    // as the actors found.
    static std::vector<std::string> Names(const std::vector<AActor*>& Actors)
    {
        std::vector<std::string> Out;
        for (const AActor* Actor : Actors)
        {
            Out.push_back(Actor->GetName());
        }
        return Out;
    }

    UActorRegistry& Registry() { return *World->GetActorRegistry(); }

    UWorld* World = nullptr;
};
} // namespace

TEST_F(FActorRegistryTest, OverlapQueriesFindTheKindWhoseBoundsHoldThePointInSpawnOrder)
{
    // The beacon is spawned before the marker and must come first in each result that holds both,
    // although the marker's centre is nearer the origin.
    Place<ABeaconActor>("Beacon", FVector(40.0, 0.0, 0.0));
    Place("Marker", FVector(0.0, 0.0, 0.0));
    Place("Far", FVector(5000.0, 0.0, 0.0));
    Place("Unlisted", FVector(0.0, 0.0, 0.0), FVector(50.0), false);
    // Expected in none of the results below, not even when its own class is asked for.
    World->SpawnActor<AOtherActor>();

    struct FCase
    {
        const UClass* Kind;
        FVector Point;
        std::vector<std::string> Found;
    };
    const double NaN = std::numeric_limits<double>::quiet_NaN();
    // A class also finds its subclasses: beacons answer for AMarkerActor and AActor. Faces belong
    // to the bounds: (50, 0, 50) lies on the edge of the marker's box and 90 on the beacon's face,
    // while 90.01 is outside. Far's box is met at its face, Y -50. A NaN coordinate matches
    // nothing.
    const FCase Cases[] = {
        {AMarkerActor::StaticClass(), FVector(0.0, 0.0, 0.0), {"Beacon", "Marker"}},
        {ABeaconActor::StaticClass(), FVector(0.0, 0.0, 0.0), {"Beacon"}},
        {AActor::StaticClass(), FVector(50.0, 0.0, 50.0), {"Beacon", "Marker"}},
        {AMarkerActor::StaticClass(), FVector(90.0, 0.0, 0.0), {"Beacon"}},
        {AMarkerActor::StaticClass(), FVector(90.01, 0.0, 0.0), {}},
        {AMarkerActor::StaticClass(), FVector(5000.0, -50.0, 0.0), {"Far"}},
        {AOtherActor::StaticClass(), FVector(0.0, 0.0, 0.0), {}},
        {AMarkerActor::StaticClass(), FVector(NaN, 0.0, 0.0), {}},
    };
    for (const FCase& Case : Cases)
    {
        EXPECT_EQ(Names(Registry().FindOverlapping(Case.Kind, Case.Point)), Case.Found)
            << Case.Kind->GetName() << " at " << Case.Point.ToString();
    }
    // Asks for no point, so Far is included; Unlisted stays out because bListed is false.
    EXPECT_EQ(Names(Registry().GetAll(AMarkerActor::StaticClass())), (std::vector<std::string>{"Beacon", "Marker", "Far"}));
}

TEST_F(FActorRegistryTest, ADestroyedActorLeavesAtOnceAndAMovedOneIsFoundWhereItWent)
{
    AMarkerActor* Marker = Place("Marker", FVector(0.0, 0.0, 0.0));
    AMarkerActor* Doomed = Place("Doomed", FVector(0.0, 0.0, 0.0));

    // No NoteMoved here: the move alone must take the marker out of its old place. At 30040 the
    // point is 40 from the new centre, within the half size of 50.
    Marker->SetActorLocation(FVector(30000.0, 0.0, 0.0));
    EXPECT_EQ(Registry().FindOverlapping<AMarkerActor>(FVector(0.0, 0.0, 0.0)), (std::vector<AMarkerActor*>{Doomed}));
    EXPECT_EQ(Registry().FindOverlapping<AMarkerActor>(FVector(30040.0, 0.0, 0.0)), (std::vector<AMarkerActor*>{Marker}));

    Doomed->Destroy();
    EXPECT_TRUE(Registry().FindOverlapping<AMarkerActor>(FVector(0.0, 0.0, 0.0)).empty());
    // The query before this tick already misses the destroyed actor, and a tick must not bring it
    // back.
    World->Tick(0.016f);
    EXPECT_EQ(Registry().GetAll<AMarkerActor>(), (std::vector<AMarkerActor*>{Marker}));

    // Bounds that change without a move are read again on request; an actor that stops
    // answering leaves.
    Marker->HalfSize = FVector(5000.0);
    // With a half size of 5000 the box spans 25000 to 35000, so 26000 is inside; the old one began
    // at 29950.
    Registry().NoteMoved(*Marker);
    EXPECT_EQ(Registry().FindOverlapping<AMarkerActor>(FVector(26000.0, 0.0, 0.0)), (std::vector<AMarkerActor*>{Marker}));
    Marker->bListed = false;
    Registry().NoteMoved(*Marker);
    EXPECT_TRUE(Registry().GetAll<AMarkerActor>().empty());
}

TEST_F(FActorRegistryTest, BoundsTooLargeOrTooFarForTheGridAreStillFound)
{
    Place("Huge", FVector(0.0, 0.0, 0.0), FVector(1.0e6));
    Place("Distant", FVector(1.0e15, 0.0, 0.0));
    Place("Endless", FVector(0.0, 0.0, 0.0), FVector(std::numeric_limits<double>::infinity()));
    // Huge reaches 1.0e6 each way, so 9.0e5 is inside. Endless has infinite bounds and holds every
    // finite point, yet comes last since it was spawned last.
    EXPECT_EQ(Names(Registry().FindOverlapping(AMarkerActor::StaticClass(), FVector(9.0e5, 0.0, 0.0))),
              (std::vector<std::string>{"Huge", "Endless"}));
    // At 1.0e15 neighbouring doubles are 0.125 apart, so bounds of 50 around the centre can still
    // be told from it.
    EXPECT_EQ(Names(Registry().FindOverlapping(AMarkerActor::StaticClass(), FVector(1.0e15, 0.0, 0.0))),
              (std::vector<std::string>{"Distant", "Endless"}));
}

TEST_F(FActorRegistryTest, NearAndNearestLookAroundThePoint)
{
    Place("North", FVector(1000.0, 0.0, 0.0));
    Place("High", FVector(0.0, 600.0, 5000.0));
    Place("South", FVector(-1000.0, 0.0, 0.0));
    const UClass* Kind = AMarkerActor::StaticClass();

    // Bounds reach 50 short of each centre.
    EXPECT_EQ(Names(Registry().FindNear(Kind, FVector(0.0, 0.0, 0.0), 950.0)), (std::vector<std::string>{"North", "South"}));
    // The radius is measured to the bounds, not the centres: 1000 - 50 = 950 just touches, 949
    // does not.
    EXPECT_TRUE(Registry().FindNear(Kind, FVector(0.0, 0.0, 0.0), 949.0).empty());
    // An infinite radius finds all three, still in spawn order and not by distance.
    EXPECT_EQ(Names(Registry().FindNear(Kind, FVector(0.0, 0.0, 0.0), std::numeric_limits<double>::infinity())),
              (std::vector<std::string>{"North", "High", "South"}));

    EXPECT_EQ(Registry().FindNearest(Kind, FVector(0.0, 0.0, 0.0))->GetName(), "North") << "a tie goes to the first spawned";
    // With the last argument true, height is left out: High is 600 away sideways against 1000 for
    // the others, though its full distance is over 5000.
    EXPECT_EQ(Registry().FindNearest(Kind, FVector(0.0, 0.0, 0.0), true)->GetName(), "High");
    EXPECT_EQ(Registry().FindNearest(ABeaconActor::StaticClass(), FVector(0.0, 0.0, 0.0)), nullptr);
}
