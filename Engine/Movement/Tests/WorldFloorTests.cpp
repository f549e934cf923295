// The world's floor: the box it reads around an actor's colliding shapes as
// they are turned, the map setting it and what lies lower sinking it only over
// its own footprint, and a character that drops under it starting again where
// it began play.
#include "MovementTestWorld.h"

#include "Physics/CylinderComponent.h"
#include "Physics/SphereComponent.h"

#include "World/WorldFloor.h"

#include <cmath>

namespace
{
// The profile and the pose are set before registering, while callers set the size on the returned
// shape afterwards. CollisionBounds therefore has to work from the size as it is when asked.
template <class T>
T* AddShape(AActor* Actor, const FVector& At, const FRotator& Rotation)
{
    T* Shape = NewObject<T>(Actor);
    Shape->SetCollisionProfileName(FCollisionProfiles::BlockAll());
    Shape->SetWorldLocationAndRotation(At, Rotation);
    Shape->RegisterComponent();
    return Shape;
}
} // namespace

TEST_F(FMovementTest, CollisionBoundsCoverEachShapeAsItIsTurned)
{
    // Far from the origin on each axis, so bounds left in local space would miss the expected
    // centre.
    const FVector At(1000.0, -2000.0, 300.0);
    struct FCase
    {
        const char* Why;
        std::function<void(AActor*)> Make;
        FVector Extent;
    };
    // Extents are half sizes along the world's axes. A pitch of 90 swaps X and Z, so (100, 50, 20)
    // becomes (20, 50, 100). A yaw of 45 gives 100 * cos 45 + 100 * sin 45 = 141.4 on both X and
    // Y. The capsule's half height of 60 includes its caps, so lying down it reaches 60 along X
    // and its radius, 20, elsewhere.
    const FCase Cases[] = {
        {"a box stood on its end", [&](AActor* A) { AddShape<UBoxComponent>(A, At, FRotator(90.0, 0.0, 0.0))->SetBoxExtent(FVector(100.0, 50.0, 20.0)); },
         FVector(20.0, 50.0, 100.0)},
        {"a box turned 45 degrees about Z", [&](AActor* A) { AddShape<UBoxComponent>(A, At, FRotator(0.0, 45.0, 0.0))->SetBoxExtent(FVector(100.0, 100.0, 10.0)); },
         FVector(100.0 * std::sqrt(2.0), 100.0 * std::sqrt(2.0), 10.0)},
        {"a sphere", [&](AActor* A) { AddShape<USphereComponent>(A, At, FRotator(30.0, 20.0, 10.0))->SetSphereRadius(30.0); },
         FVector(30.0, 30.0, 30.0)},
        {"a capsule lying along X", [&](AActor* A) { AddShape<UCapsuleComponent>(A, At, FRotator(90.0, 0.0, 0.0))->SetCapsuleSize(20.0, 60.0); },
         FVector(60.0, 20.0, 20.0)},
        {"an upright cylinder", [&](AActor* A) { AddShape<UCylinderComponent>(A, At, FRotator(0.0, 0.0, 0.0))->SetCylinderSize(40.0, 10.0); },
         FVector(40.0, 40.0, 10.0)},
        {"a shape that collides with nothing is left out",
         [&](AActor* A) {
             AddShape<USphereComponent>(A, At, FRotator(0.0, 0.0, 0.0))->SetSphereRadius(30.0);
             // Placed 5000 cm lower so that counting it by mistake would move the centre and the
             // extent by far more than the tolerance.
             UBoxComponent* Ghost = AddShape<UBoxComponent>(A, At - FVector(0.0, 0.0, 5000.0), FRotator(0.0, 0.0, 0.0));
             Ghost->SetCollisionEnabled(ECollisionEnabled::NoCollision);
         },
         FVector(30.0, 30.0, 30.0)},
    };
    for (const FCase& Case : Cases)
    {
        SCOPED_TRACE(Case.Why);
        AActor* Actor = World->SpawnActor<AActor>();
        Case.Make(Actor);
        FBox Bounds;
        // An assertion and not an expectation, as the box says nothing when the call returns
        // false.
        ASSERT_TRUE(FWorldFloor::CollisionBounds(*Actor, Bounds));
        EXPECT_NEAR(FVector::Dist(Bounds.GetCenter(), At), 0.0, 1e-6);
        EXPECT_NEAR(FVector::Dist(Bounds.GetExtent(), Case.Extent), 0.0, 1e-6) << Bounds.GetExtent().ToString();
    }
    FBox None;
    // An actor with no colliding shape reports false instead of handing back an empty box as if it
    // were real.
    EXPECT_FALSE(FWorldFloor::CollisionBounds(*World->SpawnActor<AActor>(), None));
}

TEST_F(FMovementTest, TheMapSetsTheFloorAndWhatLiesLowerSinksItOnlyUnderItself)
{
    FWorldFloor Floor;
    const double M = FWorldFloor::Margin;
    EXPECT_EQ(Floor.GetZAt(FVector(0.0, 0.0, 0.0)), FWorldFloor::Default) << "no map yet";
    // Two maps in one world: the lower one decides; nonsense is ignored.
    Floor.KeepUnderMap(-500.0);
    // -200 comes after -500 and must not raise the floor: the lowest map wins whatever the order
    // of the calls.
    Floor.KeepUnderMap(-200.0);
    Floor.KeepUnderMap(std::nan(""));
    // The point is away from the origin because the map's floor holds at any X and Y, unlike that
    // of a single actor.
    EXPECT_EQ(Floor.GetZAt(FVector(123.0, 456.0, 0.0)), -500.0 - M);

    UBoxComponent* Deep = AddBox(FVector(0.0, 0.0, -50000.0), FVector(1000.0, 1000.0, 1000.0));
    AActor* Owner = Deep->GetOwner();
    // The box's underside is at -50000 - 1000 = -51000, and its footprint runs from -1000 to 1000
    // on X and Y.
    Floor.KeepUnder(*Owner);
    struct FCase
    {
        const char* Why;
        FVector At;
        double Expected;
    };
    // The margin counts twice: it lowers the floor below the underside and widens the footprint
    // sideways. The last two points lie 1 cm to each side of that widened edge.
    const FCase Cases[] = {
        {"over its middle", FVector(0.0, 0.0, 0.0), -51000.0 - M},
        {"beside it within the margin", FVector(1000.0 + M - 1.0, 0.0, 0.0), -51000.0 - M},
        {"beside it beyond the margin", FVector(1000.0 + M + 1.0, 0.0, 0.0), -500.0 - M},
    };
    for (const FCase& Case : Cases)
    {
        SCOPED_TRACE(Case.Why);
        EXPECT_EQ(Floor.GetZAt(Case.At), Case.Expected);
    }
    // Rebuilt higher up: its earlier place is no longer kept.
    Deep->SetWorldLocation(FVector(0.0, 0.0, -30000.0));
    // A second call for the same actor replaces its entry. If both were kept, the old -51000 would
    // still win as the lower one.
    Floor.KeepUnder(*Owner);
    EXPECT_EQ(Floor.GetZAt(FVector(0.0, 0.0, 0.0)), -31000.0 - M);
    // Gone: the ground under it is out of the world again.
    Owner->Destroy();
    // Nothing tells Floor about the destruction, so it has to find out by itself that the owner is
    // gone and fall back to the map's value.
    EXPECT_EQ(Floor.GetZAt(FVector(0.0, 0.0, 0.0)), -500.0 - M);
}

TEST_F(FMovementTest, ACharacterUnderTheWorldsFloorStartsAgainWhereItBeganPlayAtRest)
{
    ATestCharacter* Character = SpawnCharacter(FVector(300.0, -200.0, 0.0));
    // Lets play begin and the character settle, so that a start has been recorded before it is
    // read.
    Step(Character, 2);
    const FVector Start = Character->GetPlayStart().GetLocation();
    EXPECT_NEAR(FVector::Dist(Start, Character->GetActorLocation()), 0.0, 1.0);
    struct FCase
    {
        const char* Why;
        double Z;
        bool bCaught;
    };
    const FCase Cases[] = {
        {"above the floor at the end of the frame", FWorldFloor::Default + 1000.0, false},
        {"just under it", FWorldFloor::Default - 10.0, true},
    };
    for (const FCase& Case : Cases)
    {
        SCOPED_TRACE(Case.Why);
        // Thousands of cm from the start, so a return cannot be mistaken for staying near.
        const FVector Fallen(5000.0, 7000.0, Case.Z);
        Character->TeleportTo(Fallen, Character->GetActorRotation());
        // At 4000 cm/s one frame moves about 67 cm. From 1000 above, the character is still above
        // the floor after its step; from 10 below, it is under it throughout.
        Character->GetCharacterMovement()->Velocity = FVector(0.0, 0.0, -4000.0);
        Character->GetCharacterMovement()->SetMovementMode(MOVE_Falling);
        Step(Character, 1);
        if (Case.bCaught)
        {
            EXPECT_NEAR(FVector::Dist(Character->GetActorLocation(), Start), 0.0, 1.0);
            // The fall's speed has to be dropped along with the place, or the character would
            // start again moving at 4000 cm/s.
            EXPECT_TRUE(Character->GetVelocity().IsNearlyZero());
        }
        else
        {
            EXPECT_LT(Character->GetActorLocation().Z, Case.Z);
        }
    }
}
