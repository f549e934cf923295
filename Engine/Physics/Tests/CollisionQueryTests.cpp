// Traces, sweeps and overlaps against a small fixture of boxes and capsules.
#include "PhysicsTestWorld.h"

#include "Core/MathUtil.h"

#include <algorithm>
#include <vector>

namespace
{
// Bound for line trace results and for face normals, in cm for points and as a plain number for
// times and unit vectors. Sweep positions need the wider SweepSlack.
constexpr double Tight = 1e-6;
// Shape sweeps stop within the contact tolerance of the surface.
constexpr double SweepSlack = 0.02;

// The tolerance holds for each axis on its own, not for the length of the difference. A failing
// axis does not stop the other two from being checked, so a failure shows the whole vector.
void ExpectVectorNear(const FVector& Actual, const FVector& Expected, double Tolerance)
{
    EXPECT_NEAR(Actual.X, Expected.X, Tolerance);
    EXPECT_NEAR(Actual.Y, Expected.Y, Tolerance);
    EXPECT_NEAR(Actual.Z, Expected.Z, Tolerance);
}
} // namespace

TEST_F(FPhysicsTest, LineTraceHitsTheNearFaceOfABox)
{
    // The line runs 200 cm along X and meets the face at x = -50 after 150 cm, so Time is 150 /
    // 200 = 0.75. Its y of 10 shows that the impact point keeps the line's offset instead of
    // snapping to the face's centre.
    AddBox(FVector(0.0, 0.0, 0.0), FVector(50.0, 50.0, 50.0));
    FHitResult Hit;
    ASSERT_TRUE(Scene->LineTraceSingleByChannel(Hit, FVector(-200.0, 10.0, 0.0), FVector(0.0, 10.0, 0.0), ECollisionChannel::Visibility));
    EXPECT_TRUE(Hit.bBlockingHit);
    EXPECT_FALSE(Hit.bStartPenetrating);
    EXPECT_NEAR(Hit.Time, 0.75, Tight);
    EXPECT_NEAR(Hit.Distance, 150.0, Tight);
    ExpectVectorNear(Hit.ImpactPoint, FVector(-50.0, 10.0, 0.0), Tight);
    ExpectVectorNear(Hit.ImpactNormal, FVector(-1.0, 0.0, 0.0), Tight);
    // For a line the contact normal and the face normal are the same; they part only for shapes
    // with an extent, as the capsule on an edge shows further down.
    ExpectVectorNear(Hit.Normal, FVector(-1.0, 0.0, 0.0), Tight);
    EXPECT_EQ(Hit.GetActor(), Hit.GetComponent()->GetOwner());
}

// On an edge two faces are met at the same time, so the direction of travel has to break the tie.
// The steep line moves (20, 0, -60), mostly against the top face's normal; the shallow one moves
// (60, 0, -20), mostly against the side's.
TEST_F(FPhysicsTest, ATraceThroughAnEdgeGetsTheFaceItMeetsMostHeadOn)
{
    AddBox(FVector(0.0, 0.0, 0.0), FVector(50.0, 50.0, 50.0));
    struct FCase
    {
        const char* What;
        FVector Start;
        FVector End;
        FVector Normal;
    };
    // Both lines pass exactly through the top edge at (-50, y, 50) halfway along.
    const FCase Cases[] = {
        {"steep, from above", FVector(-60.0, 0.0, 80.0), FVector(-40.0, 0.0, 20.0), FVector(0.0, 0.0, 1.0)},
        {"shallow, from the side", FVector(-80.0, 0.0, 60.0), FVector(-20.0, 0.0, 40.0), FVector(-1.0, 0.0, 0.0)},
    };
    for (const FCase& Case : Cases)
    {
        SCOPED_TRACE(Case.What);
        FHitResult Hit;
        ASSERT_TRUE(Scene->LineTraceSingleByChannel(Hit, Case.Start, Case.End, ECollisionChannel::Visibility));
        // Time and point are the same in both cases, so the normal alone tells them apart.
        EXPECT_NEAR(Hit.Time, 0.5, Tight);
        ExpectVectorNear(Hit.ImpactPoint, FVector(-50.0, 0.0, 50.0), Tight);
        ExpectVectorNear(Hit.ImpactNormal, Case.Normal, Tight);
    }
}

// Normal belongs to the contact between the two shapes, while ImpactNormal belongs to the surface
// that was hit. On an edge they differ: the first leans away from the box, the second stays that
// of a real face.
TEST_F(FPhysicsTest, ACapsuleSweptOntoAnEdgeHasAContactNormalButTheTopFaceAsImpactNormal)
{
    AddBox(FVector(0.0, 0.0, 0.0), FVector(50.0, 50.0, 50.0));
    // The capsule's axis is 30 cm beyond the box's edge: the lower cap meets the edge.
    const FVector Start(-80.0, 0.0, 200.0);
    FHitResult Hit;
    ASSERT_TRUE(Scene->SweepSingleByChannel(Hit, Start, FVector(-80.0, 0.0, 0.0), FQuat::Identity, ECollisionChannel::Pawn,
                                            FCollisionShape::MakeCapsule(40.0, 90.0)));
    // The lower cap's centre is 90 - 40 = 50 cm below the capsule's centre. With the edge 30 cm to
    // the side and a radius of 40, that cap centre stops sqrt(1600 - 900) = 26.46 cm above the
    // edge.
    const double Rise = std::sqrt(40.0 * 40.0 - 30.0 * 30.0);
    // Top face at 50, plus the rise of 26.46, plus 50 from cap centre to capsule centre: about
    // 126.46.
    const double ContactZ = 50.0 + Rise + 50.0;
    EXPECT_NEAR(Hit.Location.Z, ContactZ, SweepSlack);
    // Time is a fraction of the 200 cm sweep, so the slack in cm is divided by the same length.
    // Here it is about 73.54 / 200 = 0.368.
    EXPECT_NEAR(Hit.Time, (200.0 - ContactZ) / 200.0, SweepSlack / 200.0);
    ExpectVectorNear(Hit.ImpactPoint, FVector(-50.0, 0.0, 50.0), 0.05);
    // The unit vector from the edge to the cap's centre, (-30, 0, 26.46) / 40, or about (-0.75, 0,
    // 0.66).
    ExpectVectorNear(Hit.Normal, FVector(-30.0 / 40.0, 0.0, Rise / 40.0), 1e-3);
    ExpectVectorNear(Hit.ImpactNormal, FVector(0.0, 0.0, 1.0), Tight);
}

TEST_F(FPhysicsTest, ShapeSweepsStopAtTheFaceTheyMeet)
{
    AddBox(FVector(0.0, 0.0, 0.0), FVector(50.0, 50.0, 50.0));
    struct FCase
    {
        const char* What;
        FCollisionShape Shape;
        // Distance from the shape's centre to its surface along the sweep, so the centre must stop
        // that far before the face at x = -50.
        double Reach;
    };
    const FCase Cases[] = {
        {"sphere", FCollisionShape::MakeSphere(20.0), 20.0},
        {"capsule", FCollisionShape::MakeCapsule(40.0, 90.0), 40.0},
        {"box", FCollisionShape::MakeBox(FVector(30.0, 30.0, 30.0)), 30.0},
    };
    for (const FCase& Case : Cases)
    {
        SCOPED_TRACE(Case.What);
        FHitResult Hit;
        ASSERT_TRUE(Scene->SweepSingleByChannel(Hit, FVector(-300.0, 0.0, 0.0), FVector(0.0, 0.0, 0.0), FQuat::Identity,
                                                ECollisionChannel::Visibility, Case.Shape));
        // Location is the shape's centre when it stops, while ImpactPoint lies on the box. The
        // sphere ends at -70, the capsule at -90 and the box at -80.
        EXPECT_NEAR(Hit.Location.X, -50.0 - Case.Reach, SweepSlack);
        // The face is 250 cm from the start of a 300 cm sweep. For the sphere that gives (250 -
        // 20) / 300 = 0.767.
        EXPECT_NEAR(Hit.Time, (250.0 - Case.Reach) / 300.0, SweepSlack / 300.0);
        EXPECT_NEAR(Hit.ImpactPoint.X, -50.0, SweepSlack);
        ExpectVectorNear(Hit.ImpactNormal, FVector(-1.0, 0.0, 0.0), Tight);
        ExpectVectorNear(Hit.Normal, FVector(-1.0, 0.0, 0.0), 1e-3);
    }
}

TEST_F(FPhysicsTest, ASweepThatStartsInsideReportsTheWayOut)
{
    // A floor whose top is at 0, and a capsule standing 10 cm into it.
    AddBox(FVector(0.0, 0.0, -50.0), FVector(500.0, 500.0, 50.0));
    const FCollisionShape Capsule = FCollisionShape::MakeCapsule(40.0, 90.0);
    // The centre is at 80 and the half height is 90, so the bottom is at -10 while the floor's top
    // is at 0.
    const FVector Start(0.0, 0.0, 80.0);
    FHitResult Hit;
    // The sweep goes sideways, so the upward normal and the depth of 10 must come from the overlap
    // at the start and not from the direction of travel.
    ASSERT_TRUE(Scene->SweepSingleByChannel(Hit, Start, Start + FVector(100.0, 0.0, 0.0), FQuat::Identity, ECollisionChannel::Pawn, Capsule));
    EXPECT_TRUE(Hit.bStartPenetrating);
    // The sweep still returns true, but a hit that starts inside does not count as a valid
    // blocking hit. Code that moves things must look at bStartPenetrating before it uses Time or
    // Location.
    EXPECT_FALSE(Hit.IsValidBlockingHit());
    EXPECT_EQ(Hit.Time, 0.0f);
    EXPECT_NEAR(Hit.PenetrationDepth, 10.0, 0.01);
    ExpectVectorNear(Hit.Normal, FVector(0.0, 0.0, 1.0), 1e-3);

    // The same capsule, asked about in place: Start and End are equal, so only the overlap at that
    // spot counts.
    FCollisionQuery Query;
    Query.Start = Start;
    Query.End = Start;
    Query.Shape = Capsule.ToGeometry();
    Query.TraceChannel = ECollisionChannel::Pawn;
    FVector PushOut;
    ASSERT_TRUE(Scene->ComputePenetration(Query, PushOut));
    // PushOut is a whole displacement, direction times depth, and can be added to the location as
    // it is.
    EXPECT_NEAR(PushOut.Z, 10.0, 0.05);
    EXPECT_NEAR(PushOut.Size2D(), 0.0, 1e-3);
    // The pair proves the push-out is enough: the capsule is blocked where it stands and free once
    // moved by PushOut.
    EXPECT_TRUE(Scene->OverlapBlockingTestByChannel(Start, FQuat::Identity, ECollisionChannel::Pawn, Capsule));
    EXPECT_FALSE(Scene->OverlapBlockingTestByChannel(Start + PushOut, FQuat::Identity, ECollisionChannel::Pawn, Capsule));
}

TEST_F(FPhysicsTest, ALineThatStartsInsideIsStartPenetrating)
{
    AddBox(FVector(0.0, 0.0, 0.0), FVector(50.0, 50.0, 50.0));
    FHitResult Hit;
    // The line starts at the box's centre and leaves through the bottom. The face it leaves by is
    // not reported; the hit is at the start itself, with Time 0.
    ASSERT_TRUE(Scene->LineTraceSingleByChannel(Hit, FVector(0.0, 0.0, 0.0), FVector(0.0, 0.0, -200.0), ECollisionChannel::Visibility));
    EXPECT_TRUE(Hit.bStartPenetrating);
    EXPECT_EQ(Hit.Time, 0.0f);
    ExpectVectorNear(Hit.ImpactPoint, FVector(0.0, 0.0, 0.0), Tight);
}

// The weaker of the two responses wins: what the target answers to the trace's channel, and what
// the query answers to the target's object type. Block needs Block from both, and Ignore on either
// side leaves the target out.
TEST_F(FPhysicsTest, ChannelResponsesOnBothSidesDecideWhatATraceMeets)
{
    enum class EMeets
    {
        Nothing,
        Touch,
        Block,
    };
    struct FCase
    {
        const char* Profile;
        ECollisionChannel Channel;
        // The query's own response to the target's object type.
        ECollisionResponse QueryResponse;
        EMeets Expected;
    };
    const FCase Cases[] = {
        {"BlockAll", ECollisionChannel::Visibility, ECollisionResponse::Block, EMeets::Block},
        {"BlockAll", ECollisionChannel::Visibility, ECollisionResponse::Overlap, EMeets::Touch},
        {"BlockAll", ECollisionChannel::Visibility, ECollisionResponse::Ignore, EMeets::Nothing},
        {"Pawn", ECollisionChannel::Visibility, ECollisionResponse::Block, EMeets::Nothing},
        {"Pawn", ECollisionChannel::Camera, ECollisionResponse::Block, EMeets::Block},
        {"OverlapAllDynamic", ECollisionChannel::Visibility, ECollisionResponse::Block, EMeets::Touch},
        {"NoCollision", ECollisionChannel::Visibility, ECollisionResponse::Block, EMeets::Nothing},
        {"Trigger", ECollisionChannel::Pawn, ECollisionResponse::Block, EMeets::Touch},
        {"Trigger", ECollisionChannel::Visibility, ECollisionResponse::Block, EMeets::Nothing},
    };
    for (const FCase& Case : Cases)
    {
        SCOPED_TRACE(std::string(Case.Profile) + " on " + LexToString(Case.Channel));
        UBoxComponent* Box = AddBox(FVector(0.0, 0.0, 0.0), FVector(50.0, 50.0, 50.0), FName(Case.Profile));
        FCollisionResponseParams Response;
        // Set for this target's object type alone, which has to be read from the box because it
        // comes with the profile.
        Response.CollisionResponse.SetResponse(Box->GetCollisionObjectType(), Case.QueryResponse);
        std::vector<FHitResult> Hits;
        const bool bBlocked =
            Scene->LineTraceMultiByChannel(Hits, FVector(-200.0, 0.0, 0.0), FVector(200.0, 0.0, 0.0), Case.Channel,
                                           FCollisionQueryParams::DefaultQueryParam, Response);
        // One box is in the way, so the first hit decides: no hit means ignored, otherwise its
        // blocking flag tells Block from Touch.
        const EMeets Meets = Hits.empty() ? EMeets::Nothing : (Hits[0].bBlockingHit ? EMeets::Block : EMeets::Touch);
        EXPECT_EQ(Meets, Case.Expected);
        // The return value speaks of blocking hits only. A trace that meets nothing but touches
        // fills Hits and still returns false.
        EXPECT_EQ(bBlocked, Case.Expected == EMeets::Block);
        // Each case needs the path to itself; a box left behind would be hit in the cases that
        // follow.
        Box->GetOwner()->Destroy();
    }
}

TEST_F(FPhysicsTest, AMultiTraceListsTouchesInOrderUpToTheFirstBlock)
{
    // The boxes are added out of path order, Near before First though First lies 50 cm closer to
    // the start, so a list in order of creation would fail.
    UBoxComponent* Near = AddBox(FVector(-100.0, 0.0, 0.0), FVector(10.0, 50.0, 50.0), FCollisionProfiles::OverlapAllDynamic());
    UBoxComponent* Wall = AddBox(FVector(0.0, 0.0, 0.0), FVector(10.0, 50.0, 50.0));
    AddBox(FVector(100.0, 0.0, 0.0), FVector(10.0, 50.0, 50.0), FCollisionProfiles::OverlapAllDynamic());
    UBoxComponent* First = AddBox(FVector(-150.0, 0.0, 0.0), FVector(10.0, 50.0, 50.0), FCollisionProfiles::OverlapAllDynamic());
    std::vector<FHitResult> Hits;
    ASSERT_TRUE(Scene->LineTraceMultiByChannel(Hits, FVector(-300.0, 0.0, 0.0), FVector(300.0, 0.0, 0.0), ECollisionChannel::Visibility));
    // Two touches and the wall. The zone at x = 100 lies behind the block at x = -10 and must not
    // be listed.
    ASSERT_EQ(Hits.size(), 3u);
    EXPECT_EQ(Hits[0].GetComponent(), First);
    EXPECT_EQ(Hits[1].GetComponent(), Near);
    EXPECT_EQ(Hits[2].GetComponent(), Wall);
    EXPECT_FALSE(Hits[0].bBlockingHit);
    EXPECT_TRUE(Hits[2].bBlockingHit);

    FHitResult Single;
    // On the same path a single trace passes over both touches in front and returns the block.
    ASSERT_TRUE(Scene->LineTraceSingleByChannel(Single, FVector(-300.0, 0.0, 0.0), FVector(300.0, 0.0, 0.0), ECollisionChannel::Visibility));
    EXPECT_EQ(Single.GetComponent(), Wall);
}

TEST_F(FPhysicsTest, IgnoredActorsAndComponentsAreLeftOut)
{
    UBoxComponent* Near = AddBox(FVector(-100.0, 0.0, 0.0), FVector(10.0, 50.0, 50.0));
    UBoxComponent* Far = AddBox(FVector(100.0, 0.0, 0.0), FVector(10.0, 50.0, 50.0));
    const FVector Start(-300.0, 0.0, 0.0);
    const FVector End(300.0, 0.0, 0.0);

    // The ignore is given by actor here and by component further down; both must work in the same
    // parameters.
    FCollisionQueryParams IgnoreNearActor(FName("Test"), false, Near->GetOwner());
    FHitResult Hit;
    ASSERT_TRUE(Scene->LineTraceSingleByChannel(Hit, Start, End, ECollisionChannel::Visibility, IgnoreNearActor));
    EXPECT_EQ(Hit.GetComponent(), Far);

    IgnoreNearActor.AddIgnoredComponent(Far);
    // With both boxes left out nothing remains on the path, so the trace reports no hit.
    EXPECT_FALSE(Scene->LineTraceTestByChannel(Start, End, ECollisionChannel::Visibility, IgnoreNearActor));

    // A primitive's own moves leave out its move-ignore actors.
    USphereComponent* Ball = AddPrimitive<USphereComponent>(Start, FCollisionProfiles::BlockAllDynamic());
    Ball->SetSphereRadius(10.0);
    // This list belongs to the component, so the move below leaves Near out without any query
    // parameters being passed.
    Ball->IgnoreActorWhenMoving(Near->GetOwner(), true);
    FHitResult MoveHit;
    Ball->MoveComponent(End - Start, FQuat::Identity, true, &MoveHit);
    EXPECT_EQ(MoveHit.GetComponent(), Far);
    // Far's near face is at 90 and the radius is 10, so contact is at 80. The ball then rests
    // MovePullBackDistance short of it, which keeps it from touching the wall.
    EXPECT_NEAR(Ball->GetComponentLocation().X, 90.0 - 10.0 - UPrimitiveComponent::MovePullBackDistance, SweepSlack);
}

// These queries choose by object type and name no trace channel. Among the types asked for, the
// nearest hit wins.
TEST_F(FPhysicsTest, ObjectQueriesHitOnlyTheirObjectTypes)
{
    UBoxComponent* Wall = AddBox(FVector(-100.0, 0.0, 0.0), FVector(10.0, 50.0, 50.0));
    UCapsuleComponent* Pawn = AddCapsule(FVector(100.0, 0.0, 0.0), 40.0, 90.0);
    const FVector Start(-300.0, 0.0, 0.0);
    const FVector End(300.0, 0.0, 0.0);
    FHitResult Hit;
    // The wall stands in front at x = -100 but is not of the type asked for, so the trace goes
    // through it to the capsule.
    ASSERT_TRUE(Scene->LineTraceSingleByObjectType(Hit, Start, End, FCollisionObjectQueryParams(ECollisionChannel::Pawn)));
    EXPECT_EQ(Hit.GetComponent(), Pawn);
    // With both types allowed the nearer wall is returned, which shows the set is not searched in
    // the order it is written.
    ASSERT_TRUE(Scene->LineTraceSingleByObjectType(Hit, Start, End, FCollisionObjectQueryParams({ECollisionChannel::WorldStatic, ECollisionChannel::Pawn})));
    EXPECT_EQ(Hit.GetComponent(), Wall);
    EXPECT_FALSE(Scene->LineTraceSingleByObjectType(Hit, Start, End, FCollisionObjectQueryParams(ECollisionChannel::WorldDynamic)));
}

TEST_F(FPhysicsTest, OverlapTestsTellBlocksFromTouches)
{
    UBoxComponent* Wall = AddBox(FVector(0.0, 0.0, 0.0), FVector(50.0, 50.0, 50.0));
    UBoxComponent* Zone = AddBox(FVector(0.0, 60.0, 0.0), FVector(50.0, 50.0, 50.0), FCollisionProfiles::OverlapAllDynamic());
    const FCollisionShape Sphere = FCollisionShape::MakeSphere(20.0);
    std::vector<FOverlapResult> Overlaps;
    // At y = 40 the sphere covers 20 to 60. The wall reaches y = 50 and the zone starts at y = 10,
    // so both are met, and one block among them is enough for true.
    EXPECT_TRUE(Scene->OverlapMultiByChannel(Overlaps, FVector(0.0, 40.0, 0.0), FQuat::Identity, ECollisionChannel::Pawn, Sphere));
    ASSERT_EQ(Overlaps.size(), 2u);
    EXPECT_EQ(Overlaps[0].GetComponent(), Wall);
    EXPECT_TRUE(Overlaps[0].bBlockingHit);
    EXPECT_EQ(Overlaps[1].GetComponent(), Zone);
    EXPECT_FALSE(Overlaps[1].bBlockingHit);

    // Inside the zone only, and just clear of the wall (touching does not overlap).
    EXPECT_FALSE(Scene->OverlapBlockingTestByChannel(FVector(0.0, 70.0, 0.0), FQuat::Identity, ECollisionChannel::Pawn, Sphere));
    EXPECT_TRUE(Scene->OverlapAnyTestByChannel(FVector(0.0, 70.0, 0.0), FQuat::Identity, ECollisionChannel::Pawn, Sphere));
    // At z = 70 the sphere's lowest point just touches the wall's top at 50. The zone's nearest
    // point, (0, 10, 50), is about 22.4 cm away, beyond the radius of 20.
    EXPECT_FALSE(Scene->OverlapAnyTestByChannel(FVector(0.0, 0.0, 70.0), FQuat::Identity, ECollisionChannel::Pawn, Sphere));
}

TEST_F(FPhysicsTest, CapsulesAndCylindersHaveTheirOwnSurfaces)
{
    // Half height includes the caps: this capsule's top is at 90.
    AddCapsule(FVector(0.0, 0.0, 0.0), 40.0, 90.0, FCollisionProfiles::BlockAll());
    UCylinderComponent* Drum = AddPrimitive<UCylinderComponent>(FVector(300.0, 0.0, 0.0), FCollisionProfiles::BlockAll());
    Drum->SetCylinderSize(40.0, 90.0);
    FHitResult Hit;
    ASSERT_TRUE(Scene->LineTraceSingleByChannel(Hit, FVector(0.0, 0.0, 300.0), FVector(0.0, 0.0, 0.0), ECollisionChannel::Visibility));
    EXPECT_NEAR(Hit.ImpactPoint.Z, 90.0, Tight);
    // Off the axis the cap is round, and its normal leans out.
    ASSERT_TRUE(Scene->LineTraceSingleByChannel(Hit, FVector(20.0, 0.0, 300.0), FVector(20.0, 0.0, 0.0), ECollisionChannel::Visibility));
    // The cap's centre is at z = 50. At 20 cm off the axis the surface is sqrt(1600 - 400) = 34.64
    // above it, so at about 84.64, and the normal's X is 20 / 40 = 0.5.
    EXPECT_NEAR(Hit.ImpactPoint.Z, 50.0 + std::sqrt(40.0 * 40.0 - 20.0 * 20.0), Tight);
    EXPECT_NEAR(Hit.ImpactNormal.X, 0.5, Tight);
    // The cylinder's top is flat out to its rim.
    ASSERT_TRUE(Scene->LineTraceSingleByChannel(Hit, FVector(330.0, 0.0, 300.0), FVector(330.0, 0.0, 0.0), ECollisionChannel::Visibility));
    EXPECT_NEAR(Hit.ImpactPoint.Z, 90.0, Tight);
    ExpectVectorNear(Hit.ImpactNormal, FVector(0.0, 0.0, 1.0), Tight);
    // The side is met on the line of the axis, at y = -40, so the normal points straight back
    // along the trace.
    ASSERT_TRUE(Scene->LineTraceSingleByChannel(Hit, FVector(300.0, -200.0, 0.0), FVector(300.0, 0.0, 0.0), ECollisionChannel::Visibility));
    EXPECT_NEAR(Hit.ImpactPoint.Y, -40.0, Tight);
    ExpectVectorNear(Hit.ImpactNormal, FVector(0.0, -1.0, 0.0), Tight);
}

// Overlaps and short sweeps walk the broadphase trees through a box: in a field big enough for deep
// trees, with some boxes moved into the other tree, each query finds exactly what geometry says.
TEST_F(FPhysicsTest, QueriesInAFieldOfBoxesFindExactlyTheBoxesTheyMeet)
{
    // 144 boxes of 40 cm on a 100 cm grid leave gaps of 60 cm. Moving some by (13, -7) narrows the
    // gaps but lets no two boxes meet.
    constexpr int32 Side = 12;
    constexpr double Pitch = 100.0;
    constexpr double Half = 20.0;
    std::vector<UBoxComponent*> Boxes;
    std::vector<FVector> Centres;
    for (int32 Index = 0; Index < Side * Side; ++Index)
    {
        const FVector Centre((Index % Side) * Pitch, (Index / Side) * Pitch, 0.0);
        Boxes.push_back(AddBox(Centre, FVector(Half, Half, Half)));
        Centres.push_back(Centre);
    }
    // Seen once in their first tree, then every third moves to the other.
    EXPECT_TRUE(Scene->OverlapBlockingTestByChannel(FVector(0.0, 0.0, 0.0), FQuat::Identity, ECollisionChannel::Pawn,
                                                    FCollisionShape::MakeSphere(1.0)));
    for (size_t Index = 0; Index < Boxes.size(); Index += 3)
    {
        // The expected centre changes together with the box, since Meets below reads Centres and
        // never asks the scene.
        Centres[Index] += FVector(13.0, -7.0, 0.0);
        Boxes[Index]->SetWorldLocation(Centres[Index]);
    }
    // Clamping the probe's centre to the box gives the box's nearest point. This works because the
    // boxes are not turned. The comparison is strict, as touching does not overlap.
    const auto Meets = [&](const FVector& Centre, double Radius, size_t Index) {
        const FVector Local = Centre - Centres[Index];
        const FVector Nearest(FMath::Clamp(Local.X, -Half, Half), FMath::Clamp(Local.Y, -Half, Half), FMath::Clamp(Local.Z, -Half, Half));
        return (Local - Nearest).Size() < Radius;
    };
    // The probes range from one box to most of the field, and two must find none: the one at x =
    // -300 and the one in a gap at (250, 250). The second has a near miss: the first box's corner
    // is about 42.4 cm away against a radius of 41.7, although the box around the sphere reaches
    // it.
    const struct
    {
        FVector Centre;
        double Radius;
    } Probes[] = {
        {FVector(0.0, 0.0, 0.0), 5.0},      {FVector(47.3, 52.9, 3.1), 41.7},   {FVector(510.7, 430.2, -12.4), 157.3},
        {FVector(1093.1, 1101.7, 0.0), 33.3}, {FVector(-300.0, 500.0, 0.0), 210.9}, {FVector(620.4, 580.6, 30.0), 645.1},
        {FVector(250.0, 250.0, 0.0), 17.0},
    };
    for (const auto& Probe : Probes)
    {
        SCOPED_TRACE(testing::Message() << "probe at " << Probe.Centre.X << ", " << Probe.Centre.Y << " radius " << Probe.Radius);
        std::vector<FOverlapResult> Overlaps;
        Scene->OverlapMultiByChannel(Overlaps, Probe.Centre, FQuat::Identity, ECollisionChannel::Pawn, FCollisionShape::MakeSphere(Probe.Radius));
        std::vector<const UPrimitiveComponent*> Found;
        for (const FOverlapResult& Each : Overlaps)
        {
            Found.push_back(Each.GetComponent());
        }
        std::vector<const UPrimitiveComponent*> Expected;
        for (size_t Index = 0; Index < Boxes.size(); ++Index)
        {
            if (Meets(Probe.Centre, Probe.Radius, Index))
            {
                Expected.push_back(Boxes[Index]);
            }
        }
        // The order in which overlaps arrive is no part of this check, so both lists are sorted by
        // address. Equality then catches a missing box, an extra one and one reported twice.
        std::sort(Found.begin(), Found.end());
        std::sort(Expected.begin(), Expected.end());
        EXPECT_EQ(Found, Expected);

        // A sweep shorter than its shape, from the probe toward the box nearest it, stops at that box.
        size_t Nearest = 0;
        // Nearest by centre. The strict comparison keeps the lower index on a tie, as for the
        // probe at (250, 250), which is equally far from the boxes at (200, 200) and (200, 300).
        for (size_t Index = 1; Index < Boxes.size(); ++Index)
        {
            Nearest = (Centres[Index] - Probe.Centre).SizeSquared() < (Centres[Nearest] - Probe.Centre).SizeSquared() ? Index : Nearest;
        }
        // The start is straight above the chosen box, 32 cm over its centre. The sphere's lowest
        // point is then 2 cm above the top, and the 8 cm sweep makes contact after a quarter of
        // its way.
        const FVector Start = Centres[Nearest] + FVector(0.0, 0.0, Half + 12.0);
        FHitResult Hit;
        ASSERT_TRUE(Scene->SweepSingleByChannel(Hit, Start, Start - FVector(0.0, 0.0, 8.0), FQuat::Identity, ECollisionChannel::Pawn,
                                                FCollisionShape::MakeSphere(10.0)));
        EXPECT_EQ(Hit.GetComponent(), Boxes[Nearest]);
        // The box's top at 20 plus the sphere's radius of 10 puts the centre at 30.
        EXPECT_NEAR(Hit.Location.Z, Half + 10.0, SweepSlack);
    }
}
