// Spawn collision handling: where a blocked spawn ends up, or whether it is made at all.
#include "PhysicsTestWorld.h"

namespace
{
using EMethod = ESpawnActorCollisionHandlingMethod;

// Sets the method alone and leaves the other parameters at their defaults.
FActorSpawnParameters WithMethod(EMethod Method)
{
    FActorSpawnParameters Params;
    Params.SpawnCollisionHandlingOverride = Method;
    return Params;
}
} // namespace

TEST_F(FPhysicsTest, ABlockedSpawnIsMovedKeptOrRefusedByItsMethod)
{
    // A capsule asked to stand 10 cm into the floor.
    AddBox(FVector(0.0, 0.0, -50.0), FVector(1000.0, 1000.0, 50.0));
    // The floor's top is at Z 0 and the capsule is 90 from centre to foot, so at 80 its foot is at
    // -10 and it stands free at 90.
    const FVector Asked(0.0, 0.0, 80.0);
    struct FCase
    {
        EMethod Method;
        // When false, bMoved is not looked at, because there is no actor to measure.
        bool bSpawned;
        bool bMoved;
    };
    // Undefined is expected to act like AlwaysSpawn. Both adjusting methods succeed here because
    // free space is near; the next test tells them apart.
    const FCase Cases[] = {
        {EMethod::Undefined, true, false},
        {EMethod::AlwaysSpawn, true, false},
        {EMethod::AdjustIfPossibleButAlwaysSpawn, true, true},
        {EMethod::AdjustIfPossibleButDontSpawnIfColliding, true, true},
        {EMethod::DontSpawnIfColliding, false, false},
    };
    for (const FCase& Case : Cases)
    {
        SCOPED_TRACE(static_cast<int>(Case.Method));
        auto* Actor = World->SpawnActor<ATestCapsuleActor>(FTransform(Asked), WithMethod(Case.Method));
        // Checks both ways: an actor that should have been refused fails as well as a missing one.
        ASSERT_EQ(Actor != nullptr, Case.bSpawned);
        if (!Actor)
        {
            continue;
        }
        const FVector Placed = Actor->GetActorLocation();
        if (Case.bMoved)
        {
            // The nearest free spot: straight up out of the floor.
            EXPECT_NEAR(Placed.Z, 90.0, 0.1);
            // A sideways shift would show that a longer way out had been taken.
            EXPECT_NEAR(Placed.Size2D(), 0.0, 1e-3);
        }
        else
        {
            // Compared exactly, since a kept spawn must not be nudged at all.
            EXPECT_EQ(Placed, Asked);
        }
        // Otherwise the next case would meet this capsule as well as the floor.
        Actor->Destroy();
    }
}

TEST_F(FPhysicsTest, AFreeSpawnStaysAndAHopelessOneFollowsItsMethod)
{
    // Nothing has been added to the world yet, so even an adjusting method must leave the place as
    // asked.
    const FVector Free(0.0, 0.0, 500.0);
    auto* Unblocked = World->SpawnActor<ATestCapsuleActor>(FTransform(Free), WithMethod(EMethod::AdjustIfPossibleButDontSpawnIfColliding));
    ASSERT_NE(Unblocked, nullptr);
    EXPECT_EQ(Unblocked->GetActorLocation(), Free);

    // Deep inside a block far bigger than the search reaches.
    AddBox(FVector(0.0, 0.0, -5000.0), FVector(4000.0, 4000.0, 4000.0));
    // The centre of the block, 4000 from each of its faces.
    const FVector Buried(0.0, 0.0, -5000.0);
    EXPECT_EQ(World->SpawnActor<ATestCapsuleActor>(FTransform(Buried), WithMethod(EMethod::AdjustIfPossibleButDontSpawnIfColliding)), nullptr);
    auto* Anyway = World->SpawnActor<ATestCapsuleActor>(FTransform(Buried), WithMethod(EMethod::AdjustIfPossibleButAlwaysSpawn));
    ASSERT_NE(Anyway, nullptr);
    // With no free spot found, the actor falls back to the asked place, not to some partly
    // adjusted one.
    EXPECT_EQ(Anyway->GetActorLocation(), Buried);
}

TEST_F(FPhysicsTest, ASpawnBesideAnotherPawnIsMovedToTheNearestFreeSide)
{
    auto* First = World->SpawnActor<ATestCapsuleActor>(FTransform(FVector(0.0, 0.0, 0.0)));
    ASSERT_NE(First, nullptr);
    // The capsules have radius 40 and need 80 between their axes. Asked at 30, the second must
    // move 50 further along X.
    auto* Second = World->SpawnActor<ATestCapsuleActor>(FTransform(FVector(30.0, 0.0, 0.0)), WithMethod(EMethod::AdjustIfPossibleButAlwaysSpawn));
    ASSERT_NE(Second, nullptr);
    const FVector Placed = Second->GetActorLocation();
    // Leaves Second out of the query, which would otherwise find the very capsule it is testing.
    const FCollisionQueryParams NotItself(FName("Test"), false, Second);
    EXPECT_FALSE(Scene->OverlapBlockingTestByChannel(Placed, FQuat::Identity, ECollisionChannel::Pawn, FCollisionShape::MakeCapsule(40.0, 90.0),
                                                     NotItself));
    // Pushed straight out along the line between the two.
    EXPECT_NEAR(Placed.X, 80.0, 0.1);
    EXPECT_NEAR(Placed.Y, 0.0, 1e-3);
    EXPECT_NEAR(Placed.Z, 0.0, 1e-3);
}
