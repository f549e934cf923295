// Overlap tests, push-out, free-spot search and the lone-blocker column test of FCollisionWorld.
#include "CollisionWorld.h"
#include "ConvexQueries.h"
#include "TreeWalk.h"

#include "World/Actor.h"
#include "World/PrimitiveComponent.h"

#include <algorithm>
#include <cmath>

namespace
{
// Each push-out step goes this much further than the measured depth.
constexpr double PushOutMargin = 0.01;
// A step clears one blocker only, so a shape wedged between several needs more than one; the cap
// ends the loop when pushes send it back and forth.
constexpr int32 MaxPushOutSteps = 8;
// Rings of the free-spot search, as a share of the shape's largest half size.
constexpr double SearchStepShare = 0.5;
// Keeps the ring spacing above zero, without which the search loop would never advance. A largest
// half size of 4 gives 2 and is raised to 5; one of 40 gives 20 and stays.
constexpr double MinSearchStep = 5.0;

double LargestHalfSize(const FCollisionGeometry& Geometry)
{
    switch (Geometry.Kind)
    {
    case ECollisionShapeKind::None: return 0.0;
    case ECollisionShapeKind::Box:
        return std::max({Geometry.BoxHalfExtent.X, Geometry.BoxHalfExtent.Y, Geometry.BoxHalfExtent.Z});
    case ECollisionShapeKind::Sphere: return Geometry.Radius;
    case ECollisionShapeKind::Capsule:
    case ECollisionShapeKind::Cylinder: return std::max(Geometry.Radius, Geometry.HalfHeight);
    }
    return 0.0;
}

// Offsets of one search ring: up first, then the eight horizontal directions, then down.
std::vector<FVector> RingOffsets(double Radius)
{
    // The cosine of 45 degrees keeps the diagonals on the ring: at Radius 10 they sit 7.07 along
    // each axis, again 10 from the centre.
    const double D = Radius * 0.7071067811865476;
    // The order is a preference, since FindFreeLocation takes the first offset that is free.
    return {FVector(0.0, 0.0, Radius),  FVector(Radius, 0.0, 0.0), FVector(0.0, Radius, 0.0), FVector(-Radius, 0.0, 0.0),
            FVector(0.0, -Radius, 0.0), FVector(D, D, 0.0),        FVector(-D, D, 0.0),       FVector(-D, -D, 0.0),
            FVector(D, -D, 0.0),        FVector(0.0, 0.0, -Radius)};
}

// Whether a primitive's shape may reach into the upright column. The tree's box reaches ahead
// of where a moving primitive went, so its shape is measured instead: exactly across for upright
// boxes and rounds, by its bounding box when tilted.
bool ReachesColumn(const FCollisionProxy& Proxy, const FVector& Bottom, double Radius, double Top)
{
    btVector3 ShapeMin;
    btVector3 ShapeMax;
    Proxy.Shape->getAabb(Proxy.Object.getWorldTransform(), ShapeMin, ShapeMax);
    // Heights that merely touch still count as reaching.
    if (ShapeMax.z() < Bottom.Z || ShapeMin.z() > Top)
    {
        return false;
    }
    const FCollisionGeometry& Geometry = Proxy.Geometry;
    const FVector Across(Bottom.X - Proxy.Location.X, Bottom.Y - Proxy.Location.Y, 0.0);
    // A turn about Z alone passes this test. A shape lying on its side or upside down fails it and
    // gets the bounding box test at the end.
    if (Proxy.Rotation.GetAxisZ().Equals(FVector(0.0, 0.0, 1.0), 1e-9))
    {
        if (Geometry.Kind == ECollisionShapeKind::Box)
        {
            // In the box's own axes the half extents apply directly. With half extents 50 and 20
            // and the column at local (56, 28), the gaps are 6 and 8, so the distance is 10: a
            // radius of 10 reaches, 9 does not.
            const FVector Local = Proxy.Rotation.UnrotateVector(Across);
            const double OutX = std::max(0.0, std::abs(Local.X) - Geometry.BoxHalfExtent.X);
            const double OutY = std::max(0.0, std::abs(Local.Y) - Geometry.BoxHalfExtent.Y);
            return OutX * OutX + OutY * OutY <= Radius * Radius;
        }
        if (Geometry.Kind == ECollisionShapeKind::Sphere || Geometry.Kind == ECollisionShapeKind::Capsule ||
            Geometry.Kind == ECollisionShapeKind::Cylinder)
        {
            const double Reach = Radius + Geometry.Radius;
            return Across.X * Across.X + Across.Y * Across.Y <= Reach * Reach;
        }
    }
    // Compares the square around the column with the shape's bounds, so it can report a reach
    // where the tilted shape itself stays clear.
    return ShapeMin.x() <= Bottom.X + Radius && ShapeMin.y() <= Bottom.Y + Radius && Bottom.X - Radius <= ShapeMax.x() &&
           Bottom.Y - Radius <= ShapeMax.y();
}
} // namespace

// Appends to OutOverlaps, which may be null, without clearing it. The result tells whether a
// blocker overlaps, so touches alone fill the list and still return false. With bStopAtFirstBlock
// touches are skipped before any measuring and the list gains one entry at most.
bool FCollisionWorld::Overlap(const FCollisionQuery& Query, std::vector<FOverlapResult>* OutOverlaps, bool bStopAtFirstBlock)
{
    Flush(Query.Params);
    const FQueryShape Shape(Query.Shape);
    if (!Shape.Get())
    {
        return false;
    }
    const btTransform Placed = ToBullet(Query.Rotation, Query.Start);
    const FBasis QueryBasis(Query.Rotation);
    const FPlacedShape Mine{&Query.Shape, Shape.Get(), Query.Start, Query.Rotation, &QueryBasis};
    btVector3 Min;
    btVector3 Max;
    Shape.Get()->getAabb(Placed, Min, Max);
    CollectInBox(Min, Max, Candidates);
    bool bBlocked = false;
    for (const FCollisionProxy* Proxy : Candidates)
    {
        const EQueryContact Contact = ClassifyContact(*Proxy, Query);
        if (Contact == EQueryContact::None || (bStopAtFirstBlock && Contact != EQueryContact::Block))
        {
            continue;
        }
        const FConvexDistance Gap = ShapeDistance(Mine, FPlacedShape{&Proxy->Geometry, Proxy->Shape.get(), Proxy->Location, Proxy->Rotation, &Proxy->Basis});
        // Distance is negative inside, so contact no deeper than the tolerance is no overlap.
        // ComputePenetration uses the same limit, so the place where it stops is one this test
        // also accepts.
        if (!Gap.bValid || Gap.Distance >= -OverlapTolerance)
        {
            continue;
        }
        bBlocked |= Contact == EQueryContact::Block;
        if (OutOverlaps)
        {
            FOverlapResult Result;
            Result.Component = Proxy->Component;
            Result.OverlapActor = Proxy->Owner;
            Result.bBlockingHit = Contact == EQueryContact::Block;
            OutOverlaps->push_back(Result);
        }
        if (bStopAtFirstBlock && bBlocked)
        {
            return true;
        }
    }
    return bBlocked;
}

// Runs a whole Overlap and so refills Candidates: it must not be called from a loop over that
// list.
bool FCollisionWorld::BlockedAt(const FCollisionQuery& Query, const FVector& Location)
{
    FCollisionQuery At = Query;
    At.Start = Location;
    At.End = Location;
    return Overlap(At, nullptr, true);
}

// Pushes a trial location out of its deepest blocker, measures again there, and repeats until
// nothing blocks. OutAdjustment is the sum of the pushes, zero when the start is already free. On
// false it holds a partial push, or zero for a query without a shape.
bool FCollisionWorld::ComputePenetration(const FCollisionQuery& Query, FVector& OutAdjustment)
{
    Flush(Query.Params);
    OutAdjustment = FVector(0.0, 0.0, 0.0);
    const FQueryShape Shape(Query.Shape);
    if (!Shape.Get())
    {
        return false;
    }
    FVector Location = Query.Start;
    for (int32 Step = 0; Step < MaxPushOutSteps; ++Step)
    {
        const btTransform Placed = ToBullet(Query.Rotation, Location);
        const FBasis QueryBasis(Query.Rotation);
        const FPlacedShape Mine{&Query.Shape, Shape.Get(), Location, Query.Rotation, &QueryBasis};
        btVector3 Min;
        btVector3 Max;
        Shape.Get()->getAabb(Placed, Min, Max);
        // Collected anew each step, because the last push may have moved the shape into primitives
        // that were out of reach before.
        CollectInBox(Min, Max, Candidates);
        FConvexDistance Deepest;
        for (const FCollisionProxy* Proxy : Candidates)
        {
            if (ClassifyContact(*Proxy, Query) != EQueryContact::Block)
            {
                continue;
            }
            const FConvexDistance Gap = ShapeDistance(Mine, FPlacedShape{&Proxy->Geometry, Proxy->Shape.get(), Proxy->Location, Proxy->Rotation, &Proxy->Basis});
            // On equal depth the earlier candidate stays, and the fixed order from CollectInBox
            // makes that choice repeatable.
            if (Gap.bValid && Gap.Distance < -OverlapTolerance && (!Deepest.bValid || Gap.Distance < Deepest.Distance))
            {
                Deepest = Gap;
            }
        }
        if (!Deepest.bValid)
        {
            OutAdjustment = Location - Query.Start;
            return true;
        }
        // A Distance of -3 moves the shape 3.01 along the normal; the extra bit keeps rounding
        // from leaving it in the same blocker.
        Location += Deepest.Normal * (-Deepest.Distance + PushOutMargin);
    }
    // The last push is not measured again, so false means the location was not confirmed free.
    OutAdjustment = Location - Query.Start;
    return false;
}

// Tries the push-out first, as it usually ends nearer than a ring, then samples rings of growing
// radius. Free spots between the samples are not found, and OutLocation is left alone on failure.
bool FCollisionWorld::FindFreeLocation(const FCollisionQuery& Query, double MaxDistance, FVector& OutLocation)
{
    const FQueryShape Shape(Query.Shape);
    if (!Shape.Get())
    {
        OutLocation = Query.Start;
        return true;
    }
    FVector PushOut;
    // A push-out that ran out of steps is refused even when short, since its end may still be
    // blocked.
    if (ComputePenetration(Query, PushOut) && PushOut.Size() <= MaxDistance)
    {
        OutLocation = Query.Start + PushOut;
        return true;
    }
    const double Step = std::max(LargestHalfSize(Query.Shape) * SearchStepShare, MinSearchStep);
    // The small allowance keeps a ring at exactly MaxDistance when the summed radius rounds up.
    // With a step of 20 and a MaxDistance of 50, the rings are 20 and 40; a MaxDistance below the
    // step tries none.
    for (double Radius = Step; Radius <= MaxDistance + FMath::KindaSmallNumber; Radius += Step)
    {
        for (const FVector& Offset : RingOffsets(Radius))
        {
            if (!BlockedAt(Query, Query.Start + Offset))
            {
                OutLocation = Query.Start + Offset;
                return true;
            }
        }
    }
    return false;
}

// True when Only is met as a blocker in the column's box and no other blocker reaches the column.
// A missing Only gives false even if the column is empty.
bool FCollisionWorld::OnlyBlockerInColumn(const FCollisionQuery& Query, const FVector& Bottom, double Radius, double Top,
                                          const UPrimitiveComponent* Only, FCollisionProxy* Mover)
{
    Flush(Query.Params);
    const btVector3 BoxMin(Bottom.X - Radius, Bottom.Y - Radius, Bottom.Z);
    const btVector3 BoxMax(Bottom.X + Radius, Bottom.Y + Radius, Top);
    bool bOnly = false;
    bool bOther = false;
    const auto Visit = [&](FCollisionProxy* Proxy) {
        if (bOther || ClassifyContact(*Proxy, Query) != EQueryContact::Block)
        {
            return;
        }
        // Only is accepted on its box alone; ReachesColumn is asked just for the others, where a
        // box that is too large would wrongly spoil the answer.
        if (Proxy->Component == Only)
        {
            bOnly = true;
            return;
        }
        bOther = ReachesColumn(*Proxy, Bottom, Radius, Top);
    };
    if (NearbyServe(BoxMin, BoxMax, Mover))
    {
        Nearby.InBox(BoxMin, BoxMax, Visit);
    }
    else
    {
        // Bullet's broadphase keeps two trees, one for moving and one for resting objects, and a
        // blocker may be in either.
        for (const btDbvt& Tree : Broadphase.m_sets)
        {
            VNTreeWalk::InBox(Tree, BoxMin, BoxMax, TreeStack, Visit);
        }
    }
    return bOnly && !bOther;
}
