/*
 * Measures how far apart two placed convex shapes are, and when one of them, moved in a straight
 * line, first reaches the other. A distance query tries the exact solvers first and sets up
 * Bullet's detector only when they do not cover the pair or report no valid result. The sweep
 * loops over that same distance query: it moves a copy of the first shape forward by a step that
 * the current gap and normal prove free, then measures again. Nothing is kept between calls.
 */
#include "ConvexQueries.h"

#include "BoxDistance.h"
#include "RoundDistance.h"

#include <BulletCollision/NarrowPhaseCollision/btGjkEpaPenetrationDepthSolver.h>
#include <BulletCollision/NarrowPhaseCollision/btGjkPairDetector.h>
#include <BulletCollision/NarrowPhaseCollision/btPointCollector.h>
#include <BulletCollision/NarrowPhaseCollision/btVoronoiSimplexSolver.h>

namespace
{
constexpr int32 MaxAdvanceSteps = 32;

bool IsRound(const FCollisionGeometry& Geometry)
{
    return Geometry.Kind == ECollisionShapeKind::Sphere || Geometry.Kind == ECollisionShapeKind::Capsule;
}

// HalfHeight includes the round cap, so the core reaches HalfHeight - Radius each way along the
// shape's Z axis: 90 and 35 give 55. A sphere yields the same point twice.
void CoreSegment(const FPlacedShape& Round, FVector& OutA, FVector& OutB)
{
    const double Half = Round.Geometry->Kind == ECollisionShapeKind::Capsule
                            ? FMath::Max(Round.Geometry->HalfHeight - Round.Geometry->Radius, 0.0)
                            : 0.0;
    const FVector Axis = Round.Basis->Z * Half;
    OutA = Round.Location + Axis;
    OutB = Round.Location - Axis;
}

// Two round shapes: from their core segments.
bool ExactRoundDistance(const FPlacedShape& A, const FPlacedShape& B, FConvexDistance& Out)
{
    FVector A0;
    FVector A1;
    FVector B0;
    FVector B1;
    CoreSegment(A, A0, A1);
    CoreSegment(B, B0, B1);
    const FRoundDistance Exact = RoundDistance(A0, A1, A.Geometry->Radius, B0, B1, B.Geometry->Radius);
    if (!Exact.bValid)
    {
        return false;
    }
    Out.bValid = true;
    Out.Distance = Exact.Distance;
    Out.Normal = Exact.Normal;
    Out.PointOnB = Exact.PointOnB;
    return true;
}

// The exact round-against-box or round-against-round answer, as seen from A; false when it has none.
bool ExactDistance(const FPlacedShape& A, const FPlacedShape& B, FConvexDistance& Out)
{
    if (IsRound(*A.Geometry) && IsRound(*B.Geometry))
    {
        return ExactRoundDistance(A, B, Out);
    }
    const bool bRoundOnBox = IsRound(*A.Geometry) && B.Geometry->Kind == ECollisionShapeKind::Box;
    const bool bBoxOnRound = A.Geometry->Kind == ECollisionShapeKind::Box && IsRound(*B.Geometry);
    if (!bRoundOnBox && !bBoxOnRound)
    {
        return false;
    }
    const FPlacedShape& Round = bRoundOnBox ? A : B;
    const FPlacedShape& Box = bRoundOnBox ? B : A;
    FVector SegmentA;
    FVector SegmentB;
    CoreSegment(Round, SegmentA, SegmentB);
    const FBoxDistance Exact = CapsuleBoxDistance(SegmentA, SegmentB, Round.Geometry->Radius, Box.Geometry->BoxHalfExtent, Box.Location, *Box.Basis);
    if (!Exact.bValid)
    {
        return false;
    }
    Out.bValid = true;
    Out.Distance = Exact.Distance;
    // The box solver's normal is read as running from the box to the round shape. That is already
    // B toward A when B is the box; in the other order it has to be flipped.
    if (bRoundOnBox)
    {
        Out.Normal = Exact.Normal;
        Out.PointOnB = Exact.PointOnBox;
    }
    else
    {
        // B is the round one: its nearest point lies the gap along the normal from the box.
        Out.Normal = -Exact.Normal;
        Out.PointOnB = Exact.PointOnBox + Exact.Normal * Exact.Distance;
    }
    return true;
}

FConvexDistance GjkDistance(const FPlacedShape& A, const FPlacedShape& B)
{
    btVoronoiSimplexSolver Simplex;
    btGjkEpaPenetrationDepthSolver Penetration;
    btGjkPairDetector Detector(A.Shape, B.Shape, &Simplex, &Penetration);
    // Work near the origin: large coordinates cost GJK its precision.
    btGjkPairDetector::ClosestPointInput Input;
    Input.m_transformA = ToBullet(A.Rotation, FVector(0.0, 0.0, 0.0));
    // Only B's offset from A goes in, so the contact point comes back relative to A, and
    // A.Location must be added to it below.
    Input.m_transformB = ToBullet(B.Rotation, B.Location - A.Location);
    btPointCollector Output;
    Detector.getClosestPoints(Input, Output, nullptr);

    FConvexDistance Result;
    if (Output.m_hasResult)
    {
        Result.bValid = true;
        Result.Distance = Output.m_distance;
        Result.Normal = FromBullet(Output.m_normalOnBInWorld).GetSafeNormal(FMath::SmallNumber, FVector(0.0, 0.0, 1.0));
        Result.PointOnB = FromBullet(Output.m_pointInWorld) + A.Location;
    }
    return Result;
}
} // namespace

FConvexDistance ShapeDistance(const FPlacedShape& A, const FPlacedShape& B)
{
    FConvexDistance Exact;
    if (ExactDistance(A, B, Exact))
    {
        return Exact;
    }
    return GjkDistance(A, B);
}

FConvexSweep ShapeSweep(const FPlacedShape& A, const FVector& Delta, const FPlacedShape& B)
{
    FConvexSweep Sweep;
    FConvexDistance Now = ShapeDistance(A, B);
    if (!Now.bValid)
    {
        return Sweep;
    }
    // A deeper start is a hit at time 0. Shallower overlaps go on to the loop, where a shape
    // moving away stays free.
    if (Now.Distance < -OverlapTolerance)
    {
        Sweep.bHit = true;
        Sweep.bStartPenetrating = true;
        Sweep.Time = 0.0;
        Sweep.PenetrationDepth = -Now.Distance;
        Sweep.Normal = Now.Normal;
        Sweep.PointOnB = Now.PointOnB;
        return Sweep;
    }
    double Time = 0.0;
    FPlacedShape Moved = A;
    for (int32 Step = 0; Step < MaxAdvanceSteps; ++Step)
    {
        // Distance under translation is convex in time: once it stops shrinking, it never hits.
        const double Closing = -Now.Normal.Dot(Delta);
        if (Closing <= FMath::SmallNumber)
        {
            return Sweep;
        }
        // Tested after Closing, so a shape that already touches can slide along or leave; only one
        // moving inward stops here.
        if (Now.Distance <= ContactTolerance)
        {
            break;
        }
        // Closing is the gap lost over the whole of Delta. Aiming at half the tolerance lets a
        // head-on approach finish in one step: a gap of 20.005 with Closing 100 gives Time 0.2 and
        // leaves 0.005, which counts as contact.
        Time += (Now.Distance - 0.5 * ContactTolerance) / Closing;
        if (Time > 1.0)
        {
            return Sweep;
        }
        // Placed from the start position each time, so rounding does not add up over the steps.
        Moved.Location = A.Location + Delta * Time;
        const FConvexDistance Next = ShapeDistance(Moved, B);
        if (!Next.bValid)
        {
            return Sweep;
        }
        Now = Next;
    }
    Sweep.bHit = true;
    Sweep.Time = Time;
    Sweep.Normal = Now.Normal;
    Sweep.PointOnB = Now.PointOnB;
    return Sweep;
}
