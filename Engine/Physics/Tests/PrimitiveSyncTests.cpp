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

// Short queries close together share the candidates the first of them gathered: whatever changes
// near them in between (joins, leaves, moves in or out, switches off, grows, or moved while a
// query left it out) is seen by the next one, sweep, line or box test alike. So too when they are
// made for a primitive that moves (they leave it out first), which keeps the walls and floors
// around it from one query to the next.
TEST_F(FPhysicsTest, ShortQueriesCloseTogetherSeeWhatChangedBetweenThem)
{
    const FCollisionShape Ball = FCollisionShape::MakeSphere(20.0);
    // A ball rolled 80 cm along X; a 40 cm box centred at X = 110 stops it at 0.875.
    const auto Sweep = [&](FHitResult& Hit, const FCollisionQueryParams& Params) {
        return Scene->SweepSingleByChannel(Hit, FVector(0.0, 0.0, 0.0), FVector(80.0, 0.0, 0.0), FQuat::Identity,
                                           ECollisionChannel::Visibility, Ball, Params);
    };
    const auto Line = [&](FHitResult& Hit, const FCollisionQueryParams& Params) {
        return Scene->LineTraceSingleByChannel(Hit, FVector(0.0, 5.0, 0.0), FVector(100.0, 5.0, 0.0), ECollisionChannel::Visibility,
                                               Params);
    };
    const auto OnlyBlocker = [&](const UPrimitiveComponent* Only, const FCollisionQueryParams& Params) {
        return Scene->OnlyBlockerInColumnByChannel(FVector(80.0, 0.0, -30.0), 30.0, 30.0, Only, ECollisionChannel::Visibility, Params);
    };
    const FVector InPath(110.0, 0.0, 0.0);
    const FVector Aside(110.0, 150.0, 0.0);
    // The parameters of the case being run, for a change that queries in between.
    const FCollisionQueryParams* Current = nullptr;
    const FVector Half(20.0, 20.0, 20.0);
    using FChange = std::function<void(UBoxComponent*&)>;
    const struct
    {
        const char* Name;
        FVector Start;
        FChange Change;
        bool bHitAfter;
    } Cases[] = {
        {"nothing changes", InPath, [](UBoxComponent*&) {}, true},
        {"a box joins", Aside, [&](UBoxComponent*& Box) { Box = AddBox(InPath, Half); }, true},
        {"the box leaves", InPath, [](UBoxComponent*& Box) { Box->UnregisterComponent(); }, false},
        {"the box moves in", Aside, [&](UBoxComponent*& Box) { Box->SetWorldLocation(InPath); }, true},
        {"the box moves in from within reach", FVector(110.0, 60.0, 0.0),
         [&](UBoxComponent*& Box) { Box->SetWorldLocation(InPath); }, true},
        {"the box moves out", InPath, [&](UBoxComponent*& Box) { Box->SetWorldLocation(Aside); }, false},
        {"the box switches off", InPath,
         [](UBoxComponent*& Box) { Box->SetCollisionEnabled(ECollisionEnabled::NoCollision); }, false},
        {"the box grows into the path", FVector(110.0, 60.0, 0.0),
         [](UBoxComponent*& Box) { Box->SetBoxExtent(FVector(20.0, 60.0, 20.0)); }, true},
        {"the box moves in while a query leaves it out", Aside,
         [&](UBoxComponent*& Box) {
             Box->SetWorldLocation(InPath);
             FCollisionQueryParams LeaveOut;
             LeaveOut.AddIgnoredComponent(Box);
             FHitResult Hit;
             EXPECT_FALSE(Scene->SweepSingleByChannel(Hit, FVector(0.0, 0.0, 0.0), FVector(80.0, 0.0, 0.0), FQuat::Identity,
                                                        ECollisionChannel::Visibility, Ball, LeaveOut));
         },
         true},
        // A mover keeps what it found of the fixed tree across changes far from it, never across
        // one near it, nor across more changes than the world remembers.
        {"a box joins far off and a query runs, then one joins in the path", Aside,
         [&](UBoxComponent*& Box) {
             AddBox(FVector(5000.0, 0.0, 0.0), Half);
             FHitResult Hit;
             EXPECT_FALSE(Sweep(Hit, *Current));
             Box = AddBox(InPath, Half);
         },
         true},
        {"a box joins in the path, then many join far off", Aside,
         [&](UBoxComponent*& Box) {
             Box = AddBox(InPath, Half);
             for (int32 Index = 0; Index < 100; ++Index)
             {
                 AddBox(FVector(5000.0 + 100.0 * Index, 0.0, 0.0), Half);
             }
         },
         true},
    };
    for (const bool bForMover : {false, true})
    {
        for (const auto& Case : Cases)
        {
            SCOPED_TRACE(testing::Message() << Case.Name << (bForMover ? ", for a mover" : ""));
            TearDown();
            SetUp();
            UBoxComponent* Box = AddBox(Case.Start, Half);
            FCollisionQueryParams Params;
            Current = &Params;
            if (bForMover)
            {
                // Well clear of every query: it only makes them.
                Params.AddIgnoredComponent(AddCapsule(FVector(0.0, 0.0, 1000.0), 20.0, 40.0));
            }
            FHitResult Hit;
            // Gathered here, before the change.
            EXPECT_EQ(Sweep(Hit, Params), FVector::Dist(Case.Start, InPath) < 1.0);
            Case.Change(Box);
            ASSERT_EQ(Sweep(Hit, Params), Case.bHitAfter);
            if (Case.bHitAfter)
            {
                EXPECT_EQ(Hit.GetComponent(), Box);
                EXPECT_NEAR(Hit.Time, 0.875, 1e-4);
            }
            EXPECT_EQ(Line(Hit, Params), Case.bHitAfter);
            EXPECT_EQ(OnlyBlocker(Box, Params), Case.bHitAfter);
        }
    }
}

// The column test says yes only while the one it names blocks the query in the column and nothing
// else may: what the filter lets through or merely touches, and what stays clear of the column, do
// not count. Upright boxes and rounds are measured across exactly (a corner or a capsule beside the
// column stays clear even where their bounding boxes overlap it), tilted shapes by their bounding box,
// and a box that moved counts where it is, not where the broadphase's stretched box says it may be.
TEST_F(FPhysicsTest, TheOnlyBlockerInAColumnIsTheOneItNames)
{
    const FVector Bottom(0.0, 0.0, 0.0);
    const double Radius = 50.0;
    const double Top = 100.0;
    const FVector Half(20.0, 20.0, 20.0);
    using FMake = std::function<UPrimitiveComponent*(const FVector&)>;
    const FMake Blocker = [&](const FVector& At) { return AddBox(At, Half); };
    const FMake Tilted = [&](const FVector& At) { return AddBox(At, Half, FCollisionProfiles::BlockAll(), FRotator(0.0, 0.0, 45.0)); };
    const FMake Round = [&](const FVector& At) { return AddCapsule(At, 40.0, 60.0, FCollisionProfiles::BlockAll()); };
    const FMake Overlapping = [&](const FVector& At) { return AddBox(At, Half, FCollisionProfiles::OverlapAll()); };
    const FMake Ghost = [&](const FVector& At) { return AddBox(At, Half, FCollisionProfiles::NoCollision()); };
    using FChange = std::function<void(UBoxComponent&)>;
    const FChange Keep = [](UBoxComponent&) {};
    const FVector Inside(0.0, 0.0, 50.0);
    const FVector Clear(0.0, 300.0, 50.0);
    const struct
    {
        const char* Name;
        FVector OtherAt;
        FMake MakeOther;
        FChange ChangeOnly;
        bool bOnly;
        // Where the other stood before its last, short move, when it has moved: its first move
        // takes it there from farther out, into the broadphase tree that stretches moving boxes.
        FVector OtherFrom = FVector(0.0, 0.0, 0.0);
    } Cases[] = {
        {"another blocker inside", Inside, Blocker, Keep, false},
        {"another blocker reaching in over the rim", FVector(0.0, 69.0, 50.0), Blocker, Keep, false},
        {"another blocker's corner beside the rim", FVector(60.0, 60.0, 50.0), Blocker, Keep, true},
        {"another blocker well clear", Clear, Blocker, Keep, true},
        {"another blocker that stopped just short on its way in", FVector(0.0, 75.0, 50.0), Blocker, Keep, true, FVector(0.0, 100.0, 50.0)},
        {"another blocker that went on in", FVector(0.0, 65.0, 50.0), Blocker, Keep, false, FVector(0.0, 100.0, 50.0)},
        {"another blocker just under the bottom", FVector(0.0, 0.0, -30.0), Blocker, Keep, true},
        {"another blocker just over the top", FVector(0.0, 0.0, 130.0), Blocker, Keep, true},
        {"a capsule reaching in", FVector(0.0, 85.0, 50.0), Round, Keep, false},
        {"a capsule just beside", FVector(0.0, 95.0, 50.0), Round, Keep, true},
        {"a capsule beside, across a corner of the column's box", FVector(65.0, 65.0, 50.0), Round, Keep, true},
        {"a tilted box whose bounding box reaches in", FVector(0.0, 75.0, 50.0), Tilted, Keep, false},
        {"a tilted box whose bounding box stays clear", FVector(0.0, 80.0, 50.0), Tilted, Keep, true},
        {"something inside that only overlaps", Inside, Overlapping, Keep, true},
        {"something inside without query collision", Inside, Ghost, Keep, true},
        {"the named one gone", Clear, Blocker, [](UBoxComponent& Only) { Only.UnregisterComponent(); }, false},
        {"the named one moved away", Clear, Blocker, [](UBoxComponent& Only) { Only.SetWorldLocation(FVector(0.0, 0.0, 500.0)); }, false},
        {"the named one letting pawns through", Clear, Blocker,
         [](UBoxComponent& Only) { Only.SetCollisionResponseToChannel(ECollisionChannel::Pawn, ECollisionResponse::Ignore); }, false},
    };
    for (const auto& Case : Cases)
    {
        SCOPED_TRACE(Case.Name);
        TearDown();
        SetUp();
        // A floor whose top reaches just into the column.
        UBoxComponent* Only = AddBox(FVector(0.0, 0.0, -19.0), FVector(200.0, 200.0, 20.0));
        const bool bMoved = !Case.OtherFrom.IsNearlyZero();
        UPrimitiveComponent* Other = Case.MakeOther(bMoved ? Case.OtherFrom + FVector(0.0, 300.0, 0.0) : Case.OtherAt);
        if (bMoved)
        {
            for (const FVector& At : {Case.OtherFrom, Case.OtherAt})
            {
                EXPECT_TRUE(Scene->OnlyBlockerInColumnByChannel(Bottom, Radius, Top, Only, ECollisionChannel::Pawn));
                Other->SetWorldLocation(At);
            }
        }
        Case.ChangeOnly(*Only);
        EXPECT_EQ(Scene->OnlyBlockerInColumnByChannel(Bottom, Radius, Top, Only, ECollisionChannel::Pawn), Case.bOnly);
    }
}
