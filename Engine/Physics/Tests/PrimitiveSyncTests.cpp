// The collision scene keeps each primitive where its component is, with its
// current shape, and forgets it when it goes.
#include "PhysicsTestWorld.h"

#include <functional>
#include <string>
#include <vector>

namespace
{
bool TraceAlongX(UCollisionScene* Scene, double Y, FHitResult& Hit)
{
    return Scene->LineTraceSingleByChannel(Hit, FVector(-1000.0, Y, 0.0), FVector(1000.0, Y, 0.0), ECollisionChannel::Visibility);
}
} // namespace

TEST_F(FPhysicsTest, MovedRotatedAndScaledPrimitivesAreFoundWhereTheyAre)
{
    UBoxComponent* Box = AddBox(FVector(0.0, 0.0, 0.0), FVector(50.0, 50.0, 50.0));
    FHitResult Hit;
    Box->SetWorldLocation(FVector(200.0, 0.0, 0.0));
    ASSERT_TRUE(TraceAlongX(Scene, 0.0, Hit));
    EXPECT_NEAR(Hit.ImpactPoint.X, 150.0, 1e-6);

    Box->SetWorldRotation(FRotator(0.0, 45.0, 0.0));
    ASSERT_TRUE(TraceAlongX(Scene, 0.0, Hit));
    EXPECT_NEAR(Hit.ImpactPoint.X, 200.0 - 50.0 * std::sqrt(2.0), 1e-6);
    EXPECT_NEAR(Hit.ImpactNormal.X, -std::sqrt(0.5), 1e-6);
    EXPECT_NEAR(std::abs(Hit.ImpactNormal.Y), std::sqrt(0.5), 1e-6);

    Box->SetWorldRotation(FRotator(0.0, 0.0, 0.0));
    Box->SetRelativeScale3D(FVector(2.0, 1.0, 1.0));
    ASSERT_TRUE(TraceAlongX(Scene, 0.0, Hit));
    EXPECT_NEAR(Hit.ImpactPoint.X, 100.0, 1e-6);

    Box->SetBoxExtent(FVector(10.0, 50.0, 50.0));
    ASSERT_TRUE(TraceAlongX(Scene, 0.0, Hit));
    EXPECT_NEAR(Hit.ImpactPoint.X, 180.0, 1e-6);
}

TEST_F(FPhysicsTest, AttachedPrimitivesFollowTheirParents)
{
    AActor* Actor = World->SpawnActor<AActor>();
    USceneComponent* Root = NewObject<USceneComponent>(Actor);
    Root->RegisterComponent();
    UTestMeshComponent* Mesh = NewObject<UTestMeshComponent>(Actor);
    Mesh->SetCollisionProfileName(FCollisionProfiles::BlockAll());
    Mesh->SetupAttachment(Root);
    Mesh->SetRelativeLocation(FVector(0.0, 300.0, 0.0));
    Mesh->SetRelativeScale3D(FVector(2.0, 2.0, 2.0));
    Mesh->RegisterComponent();

    FHitResult Hit;
    ASSERT_TRUE(TraceAlongX(Scene, 300.0, Hit));
    EXPECT_EQ(Hit.GetComponent(), Mesh);
    EXPECT_NEAR(Hit.ImpactPoint.X, -100.0, 1e-6);

    Actor->SetActorLocation(FVector(500.0, 0.0, 0.0));
    ASSERT_TRUE(TraceAlongX(Scene, 300.0, Hit));
    EXPECT_NEAR(Hit.ImpactPoint.X, 400.0, 1e-6);
}

TEST_F(FPhysicsTest, UnregisteredAndDestroyedPrimitivesAreNoLongerHit)
{
    UBoxComponent* Kept = AddBox(FVector(300.0, 0.0, 0.0), FVector(50.0, 50.0, 50.0));
    UBoxComponent* Unregistered = AddBox(FVector(0.0, 0.0, 0.0), FVector(50.0, 50.0, 50.0));
    UBoxComponent* Destroyed = AddBox(FVector(-300.0, 0.0, 0.0), FVector(50.0, 50.0, 50.0));
    World->BeginPlay();
    FHitResult Hit;
    ASSERT_TRUE(TraceAlongX(Scene, 0.0, Hit));
    EXPECT_EQ(Hit.GetComponent(), Destroyed);

    // Gone from queries at once, though the actor is freed only at the end of the frame.
    Destroyed->GetOwner()->Destroy();
    ASSERT_TRUE(TraceAlongX(Scene, 0.0, Hit));
    EXPECT_EQ(Hit.GetComponent(), Unregistered);

    Unregistered->UnregisterComponent();
    ASSERT_TRUE(TraceAlongX(Scene, 0.0, Hit));
    EXPECT_EQ(Hit.GetComponent(), Kept);

    World->Tick(1.0f / 60.0f);
    Kept->DestroyComponent();
    World->Tick(1.0f / 60.0f);
    EXPECT_FALSE(TraceAlongX(Scene, 0.0, Hit));
}

TEST_F(FPhysicsTest, SweptMovesStopJustShortAndMayLeaveWhatTheyStartIn)
{
    AddBox(FVector(0.0, 0.0, 0.0), FVector(50.0, 50.0, 50.0));
    USphereComponent* Ball = AddPrimitive<USphereComponent>(FVector(-200.0, 0.0, 0.0), FCollisionProfiles::BlockAllDynamic());
    Ball->SetSphereRadius(10.0);
    FHitResult Hit;
    EXPECT_TRUE(Ball->MoveComponent(FVector(300.0, 0.0, 0.0), FQuat::Identity, true, &Hit));
    EXPECT_TRUE(Hit.IsValidBlockingHit());
    EXPECT_NEAR(Ball->GetComponentLocation().X, -60.0 - UPrimitiveComponent::MovePullBackDistance, 0.02);
    EXPECT_NEAR(Hit.Location.X, Ball->GetComponentLocation().X, 1e-9);

    // Without a sweep it goes where it is told, even inside the box.
    Ball->MoveComponent(FVector(50.0, 0.0, 0.0), FQuat::Identity, false);
    EXPECT_NEAR(Ball->GetComponentLocation().X, -10.1, 0.02);
    // Moving further in is blocked at once; moving out is not.
    EXPECT_FALSE(Ball->MoveComponent(FVector(10.0, 0.0, 0.0), FQuat::Identity, true, &Hit));
    EXPECT_TRUE(Hit.bStartPenetrating);
    Ball->SetWorldLocation(FVector(-45.0, 0.0, 0.0));
    EXPECT_TRUE(Ball->MoveComponent(FVector(-100.0, 0.0, 0.0), FQuat::Identity, true, &Hit));
    EXPECT_FALSE(Hit.bBlockingHit);
    EXPECT_NEAR(Ball->GetComponentLocation().X, -145.0, 1e-9);
}

TEST_F(FPhysicsTest, ScaledCapsuleSizesAreTheOnesTheSceneUses)
{
    struct FCase
    {
        FVector Scale;
        double Radius;
        double HalfHeight;
    };
    const FCase Cases[] = {
        {FVector(2.0, 3.0, 1.0), 40.0, 50.0},
        // Flattened below a sphere: the half height stays at the radius.
        {FVector(1.0, 1.0, 0.2), 20.0, 20.0},
        {FVector(-3.0, 2.0, -2.0), 40.0, 100.0},
    };
    UCapsuleComponent* Capsule = AddCapsule(FVector(0.0, 0.0, 0.0), 20.0, 50.0);
    for (const FCase& Case : Cases)
    {
        Capsule->SetRelativeScale3D(Case.Scale);
        EXPECT_DOUBLE_EQ(Capsule->GetScaledCapsuleRadius(), Case.Radius);
        EXPECT_DOUBLE_EQ(Capsule->GetScaledCapsuleHalfHeight(), Case.HalfHeight);
        FCollisionGeometry Geometry;
        ASSERT_TRUE(Capsule->GetScaledCollisionGeometry(Geometry));
        EXPECT_EQ(Geometry, FCollisionGeometry::MakeCapsule(Case.Radius, Case.HalfHeight));
    }
}

TEST_F(FPhysicsTest, APrimitiveSwitchedOffAndOnAgainIsFoundWhereItIsThen)
{
    struct FCase
    {
        const char* Name;
        std::function<void(UBoxComponent*, bool)> Switch;
    };
    const FCase Cases[] = {
        {"by its collision setting",
         [](UBoxComponent* Box, bool bOn) { Box->SetCollisionEnabled(bOn ? ECollisionEnabled::QueryAndPhysics : ECollisionEnabled::NoCollision); }},
        {"by profile",
         [](UBoxComponent* Box, bool bOn) { Box->SetCollisionProfileName(bOn ? FCollisionProfiles::BlockAll() : FCollisionProfiles::NoCollision()); }},
    };
    double Y = 0.0;
    for (const FCase& Case : Cases)
    {
        UBoxComponent* Box = AddBox(FVector(0.0, Y, 0.0), FVector(50.0, 50.0, 50.0));
        FHitResult Hit;
        ASSERT_TRUE(TraceAlongX(Scene, Y, Hit)) << Case.Name;
        Case.Switch(Box, false);
        EXPECT_FALSE(TraceAlongX(Scene, Y, Hit)) << Case.Name;
        // Moved and grown while it was off.
        Box->SetWorldLocation(FVector(300.0, Y, 0.0));
        Box->SetBoxExtent(FVector(10.0, 50.0, 50.0));
        EXPECT_FALSE(TraceAlongX(Scene, Y, Hit)) << Case.Name;
        Case.Switch(Box, true);
        ASSERT_TRUE(TraceAlongX(Scene, Y, Hit)) << Case.Name;
        EXPECT_NEAR(Hit.ImpactPoint.X, 290.0, 1e-6) << Case.Name;
        Y += 1000.0;
    }
}

// Primitives start in a tree of their own and change trees when they first move; removals
// from either tree, first, middle or last joined, leave the rest found where they are.
TEST_F(FPhysicsTest, PrimitivesThatJoinMoveAndLeaveInAnyOrderAreFoundWhereTheyAre)
{
    std::vector<UBoxComponent*> Boxes;
    for (int32 Index = 0; Index < 6; ++Index)
    {
        Boxes.push_back(AddBox(FVector(0.0, Index * 200.0, 0.0), FVector(20.0, 20.0, 20.0)));
    }
    FHitResult Hit;
    // Seen once, so each stands in the tree before anything moves.
    ASSERT_TRUE(TraceAlongX(Scene, 0.0, Hit));
    Boxes[1]->SetWorldLocation(FVector(300.0, 200.0, 0.0));
    Boxes[4]->SetWorldLocation(FVector(-300.0, 800.0, 0.0));
    ASSERT_TRUE(TraceAlongX(Scene, 0.0, Hit));
    // Gone: the first and last that stood still, and one that moved.
    for (const int32 Index : {0, 5, 4})
    {
        Boxes[static_cast<size_t>(Index)]->UnregisterComponent();
    }
    const double StillX = -20.0;
    const struct
    {
        double Y;
        bool bFound;
        double ImpactX;
    } Expected[] = {{0.0, false, 0.0}, {200.0, true, 280.0}, {400.0, true, StillX}, {600.0, true, StillX}, {800.0, false, 0.0}, {1000.0, false, 0.0}};
    for (const auto& Row : Expected)
    {
        SCOPED_TRACE(Row.Y);
        EXPECT_EQ(TraceAlongX(Scene, Row.Y, Hit), Row.bFound);
        if (Row.bFound)
        {
            EXPECT_NEAR(Hit.ImpactPoint.X, Row.ImpactX, 1e-6);
        }
    }
    // One that stood still moves at last; a new one joins beside the moved one.
    Boxes[2]->SetWorldLocation(FVector(500.0, 400.0, 0.0));
    AddBox(FVector(-500.0, 200.0, 0.0), FVector(20.0, 20.0, 20.0));
    ASSERT_TRUE(TraceAlongX(Scene, 400.0, Hit));
    EXPECT_NEAR(Hit.ImpactPoint.X, 480.0, 1e-6);
    ASSERT_TRUE(TraceAlongX(Scene, 200.0, Hit));
    EXPECT_NEAR(Hit.ImpactPoint.X, -520.0, 1e-6);
}

// A query that leaves a moved primitive out leaves it waiting to be brought up to date: the next
// query that can see it still finds it where it is, and one destroyed while it waits is not hit.
TEST_F(FPhysicsTest, PrimitivesMovedWhileQueriesLeaveThemOutAreFoundWhereTheyAreNext)
{
    using FLeaveOut = std::function<void(UCollisionScene*, const FCollisionQueryParams&)>;
    const FCollisionShape Ball = FCollisionShape::MakeSphere(10.0);
    const struct
    {
        const char* Name;
        FLeaveOut Query;
    } Queries[] = {
        {"a line trace",
         [](UCollisionScene* In, const FCollisionQueryParams& Params) {
             FHitResult Hit;
             EXPECT_FALSE(In->LineTraceSingleByChannel(Hit, FVector(-1000.0, 0.0, 0.0), FVector(1000.0, 0.0, 0.0),
                                                       ECollisionChannel::Visibility, Params));
         }},
        {"a sweep",
         [&Ball](UCollisionScene* In, const FCollisionQueryParams& Params) {
             FHitResult Hit;
             EXPECT_FALSE(In->SweepSingleByChannel(Hit, FVector(-1000.0, 0.0, 0.0), FVector(1000.0, 0.0, 0.0), FQuat::Identity,
                                                   ECollisionChannel::Visibility, Ball, Params));
         }},
        {"an overlap",
         [&Ball](UCollisionScene* In, const FCollisionQueryParams& Params) {
             EXPECT_FALSE(In->OverlapBlockingTestByChannel(FVector(0.0, 0.0, 0.0), FQuat::Identity, ECollisionChannel::Visibility,
                                                           FCollisionShape::MakeSphere(1000.0), Params));
         }},
    };
    UBoxComponent* Box = AddBox(FVector(0.0, 0.0, 0.0), FVector(50.0, 50.0, 50.0));
    for (const bool bByOwner : {false, true})
    {
        FCollisionQueryParams LeaveOut;
        if (bByOwner)
        {
            LeaveOut.AddIgnoredActor(Box->GetOwner());
        }
        else
        {
            LeaveOut.AddIgnoredComponent(Box);
        }
        double X = -600.0;
        for (const auto& Each : Queries)
        {
            SCOPED_TRACE(std::string(Each.Name) + (bByOwner ? " leaving out the owner" : " leaving out the box"));
            // Twice, so it waits through two moves and more than one query.
            X += 150.0;
            Box->SetWorldLocation(FVector(X, 0.0, 0.0));
            Each.Query(Scene, LeaveOut);
            X += 150.0;
            Box->SetWorldLocation(FVector(X, 0.0, 0.0));
            Each.Query(Scene, LeaveOut);
            FHitResult Hit;
            ASSERT_TRUE(TraceAlongX(Scene, 0.0, Hit));
            EXPECT_EQ(Hit.GetComponent(), Box);
            EXPECT_NEAR(Hit.ImpactPoint.X, X - 50.0, 1e-6);
        }
    }

    FCollisionQueryParams LeaveOut;
    LeaveOut.AddIgnoredComponent(Box);
    Box->SetWorldLocation(FVector(200.0, 0.0, 0.0));
    Queries[0].Query(Scene, LeaveOut);
    Box->GetOwner()->Destroy();
    World->Tick(1.0f / 60.0f);
    FHitResult Hit;
    EXPECT_FALSE(TraceAlongX(Scene, 0.0, Hit));
}
