// Line traces and shape sweeps of FCollisionWorld.
#include "CollisionWorld.h"
#include "ConvexQueries.h"
#include "GeometryQueries.h"
#include "TreeWalk.h"

#include "World/Actor.h"
#include "World/PrimitiveComponent.h"

#include <algorithm>

namespace
{
// Time is the share of the path covered, and Location is where the query's centre is then, not the
// contact point. From X 0 to X 200, a Time of 0.25 gives X 50 and Distance 50. Both are worked out
// from the double; only Hit.Time is narrowed to float.
void FillHitCommon(FHitResult& Hit, const FCollisionProxy& Proxy, const FCollisionQuery& Query, double Time)
{
    const FVector Delta = Query.End - Query.Start;
    Hit.TraceStart = Query.Start;
    Hit.TraceEnd = Query.End;
    Hit.Time = static_cast<float>(Time);
    Hit.Location = Query.Start + Delta * Time;
    Hit.Distance = Delta.Size() * Time;
    Hit.Component = Proxy.Component;
    Hit.HitActor = Proxy.Owner;
}
} // namespace

// Brings the line into the primitive's frame, where the geometry is centred and unrotated. Moving
// and rotating keep proportions, so the Time found there holds for the world line too.
bool FCollisionWorld::TraceProxy(const FCollisionProxy& Proxy, const FCollisionQuery& Query, FHitResult& OutHit) const
{
    const FVector Delta = Query.End - Query.Start;
    const FVector LocalStart = Proxy.Basis.Unrotate(Query.Start - Proxy.Location);
    const FVector LocalDelta = Proxy.Basis.Unrotate(Delta);
    FLineHit Line;
    if (!LineHitsGeometry(Proxy.Geometry, LocalStart, LocalDelta, Line))
    {
        return false;
    }
    if (Line.bStartInside && !Query.Params->bFindInitialOverlaps)
    {
        return false;
    }
    FillHitCommon(OutHit, Proxy, Query, Line.Time);
    // A line has no thickness, so its centre at the hit is the contact point itself.
    OutHit.ImpactPoint = OutHit.Location;
    if (Line.bStartInside)
    {
        OutHit.bStartPenetrating = true;
        // No surface was crossed, so the normal faces back along the line.
        OutHit.ImpactNormal = -Delta.GetSafeNormal(FMath::SmallNumber, FVector(0.0, 0.0, 1.0));
    }
    else
    {
        const FVector LocalPoint = LocalStart + LocalDelta * Line.Time;
        // A line brings no contact normal, so its reversed direction goes in where SweepProxy
        // passes the one it measured.
        OutHit.ImpactNormal = Proxy.Basis.Rotate(SurfaceNormal(Proxy.Geometry, LocalPoint, LocalDelta, -LocalDelta));
    }
    OutHit.Normal = OutHit.ImpactNormal;
    return true;
}

// Reports two normals: Normal comes from the contact between the two shapes, ImpactNormal from the
// primitive's own surface at the contact point. They can differ where a round shape meets an edge.
bool FCollisionWorld::SweepProxy(const FCollisionProxy& Proxy, const btConvexShape& Shape, const FBasis& QueryBasis,
                                 const FCollisionQuery& Query, FHitResult& OutHit) const
{
    const FVector Delta = Query.End - Query.Start;
    const FPlacedShape Moving{&Query.Shape, &Shape, Query.Start, Query.Rotation, &QueryBasis};
    const FPlacedShape Standing{&Proxy.Geometry, Proxy.Shape.get(), Proxy.Location, Proxy.Rotation, &Proxy.Basis};
    const FConvexSweep Sweep = ShapeSweep(Moving, Delta, Standing);
    if (!Sweep.bHit)
    {
        return false;
    }
    if (Sweep.bStartPenetrating)
    {
        // A positive dot product means the move leads out of the primitive. With Normal (0, 0, 1),
        // a Delta of (0, 0, 10) is let go, while sliding along (10, 0, 0) gives 0 and still counts
        // as a hit.
        const bool bLeaving = Query.bIgnoreExitingOverlaps && Sweep.Normal.Dot(Delta) > 0.0;
        if (bLeaving || !Query.Params->bFindInitialOverlaps)
        {
            return false;
        }
    }
    FillHitCommon(OutHit, Proxy, Query, Sweep.Time);
    OutHit.ImpactPoint = Sweep.PointOnB;
    OutHit.Normal = Sweep.Normal;
    if (Sweep.bStartPenetrating)
    {
        OutHit.bStartPenetrating = true;
        OutHit.PenetrationDepth = Sweep.PenetrationDepth;
        // Inside the primitive the way out serves as both normals.
        OutHit.ImpactNormal = Sweep.Normal;
    }
    else
    {
        const FVector LocalPoint = Proxy.Basis.Unrotate(Sweep.PointOnB - Proxy.Location);
        const FVector LocalDelta = Proxy.Basis.Unrotate(Delta);
        const FVector LocalNormal = Proxy.Basis.Unrotate(Sweep.Normal);
        OutHit.ImpactNormal = Proxy.Basis.Rotate(SurfaceNormal(Proxy.Geometry, LocalPoint, LocalDelta, LocalNormal));
    }
    return true;
}

// Sorts Found in place and cuts the list after the first block. With touches at 0.2 and 0.6 and a
// block at 0.4, a multi query returns the touch at 0.2 and then the block; a single query returns
// the block alone.
void FCollisionWorld::SelectHits(std::vector<FFoundHit>& Found, bool bMulti, std::vector<FHitResult>& OutHits)
{
    // Earliest first; among hits at the start, the deepest first; ties by primitive for a stable order.
    std::sort(Found.begin(), Found.end(), [](const FFoundHit& A, const FFoundHit& B) {
        if (A.Hit.Time != B.Hit.Time)
        {
            return A.Hit.Time < B.Hit.Time;
        }
        if (A.Hit.PenetrationDepth != B.Hit.PenetrationDepth)
        {
            return A.Hit.PenetrationDepth > B.Hit.PenetrationDepth;
        }
        return A.Order < B.Order;
    });
    OutHits.clear();
    for (FFoundHit& Each : Found)
    {
        const bool bBlock = Each.Contact == EQueryContact::Block;
        if (!bMulti && !bBlock)
        {
            continue;
        }
        Each.Hit.bBlockingHit = bBlock;
        OutHits.push_back(Each.Hit);
        // A touch with the same Time as the block survives only if it sorts ahead of it, by depth
        // or by Order.
        if (bBlock)
        {
            return;
        }
    }
}

// Returns true only for a blocking hit; a multi query can return false and still leave touches in
// OutHits.
bool FCollisionWorld::Sweep(const FCollisionQuery& Query, std::vector<FHitResult>& OutHits, FCollisionProxy* Mover)
{
    OutHits.clear();
    Flush(Query.Params);
    const FQueryShape Shape(Query.Shape);
    const bool bLine = !Shape.Get();
    VNTreeWalk::FPath Path(Query.Start, Query.End - Query.Start);
    // A line this short has no usable direction. A shape that does not move goes on, since it can
    // still report what it starts in.
    if (bLine && Path.Delta.SizeSquared() < FMath::SmallNumber)
    {
        return false;
    }
    if (!bLine)
    {
        // Taken with rotation but no position, so the bounds are offsets from the shape's centre
        // and can be added to any point of the path.
        Shape.Get()->getAabb(btTransform(ToBullet(Query.Rotation)), Path.ShapeMin, Path.ShapeMax);
    }
    FoundHits.clear();
    // The shape keeps its rotation along the sweep: its axes serve every candidate.
    const FBasis QueryBasis(Query.Rotation);
    // Nothing entering beyond the best block can come before it.
    double Best = 1.0;
    const auto Visit = [&](FCollisionProxy* Proxy) {
        const EQueryContact Contact = ClassifyContact(*Proxy, Query);
        if (Contact == EQueryContact::None || (!Query.bMulti && Contact != EQueryContact::Block))
        {
            return;
        }
        FFoundHit Each;
        Each.Contact = Contact;
        Each.Order = Proxy->Order;
        const bool bHit = bLine ? TraceProxy(*Proxy, Query, Each.Hit) : SweepProxy(*Proxy, *Shape.Get(), QueryBasis, Query, Each.Hit);
        if (!bHit)
        {
            return;
        }
        if (Contact == EQueryContact::Block)
        {
            // Only a block shortens the walk: a touch does not stop the query, so primitives
            // behind it still matter.
            Best = FMath::Min(Best, static_cast<double>(Each.Hit.Time));
        }
        FoundHits.push_back(std::move(Each));
    };
    const btVector3 From = ToBullet(Query.Start);
    const btVector3 To = ToBullet(Query.End);
    btVector3 Min = From;
    btVector3 Max = From;
    // The box around both ends, grown by the shape's bounds: a move from X 0 to X 100 with bounds
    // of -30 and 30 covers -30 to 130.
    Min.setMin(To);
    Max.setMax(To);
    Min += Path.ShapeMin;
    Max += Path.ShapeMax;
    if (NearbyServe(Min, Max, Mover))
    {
        // This walk does not use Best, so it may gather hits behind the block; SelectHits drops
        // them.
        Nearby.InBox(Min, Max, Visit);
    }
    else
    {
        // A short move of a shape stays inside its swept box, which the tree answers faster than a path.
        const btVector3 ShapeSize = Path.ShapeMax - Path.ShapeMin;
        // Short means no longer than the diagonal of the shape's bounds: 60 by 60 by 180 gives
        // about 199. A line has no bounds to compare with and always takes the path walk here.
        const bool bShortMove = !bLine && Path.Delta.Size() <= ShapeSize.length();
        for (const btDbvt& Tree : Broadphase.m_sets)
        {
            if (bShortMove)
            {
                VNTreeWalk::InBox(Tree, Min, Max, TreeStack, Visit);
            }
            else
            {
                VNTreeWalk::AlongPath(Tree, Path, Best, PathStack, Visit);
            }
        }
    }
    SelectHits(FoundHits, Query.bMulti, OutHits);
    // The list ends at its first block, so looking at the last hit is enough.
    return !OutHits.empty() && OutHits.back().bBlockingHit;
}
