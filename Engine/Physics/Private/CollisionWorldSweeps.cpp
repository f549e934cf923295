// Line traces and shape sweeps of FCollisionWorld.
#include "CollisionWorld.h"
#include "ConvexQueries.h"
#include "GeometryQueries.h"

#include "World/Actor.h"
#include "World/PrimitiveComponent.h"

#include <algorithm>

namespace
{
void FillHitCommon(FHitResult& Hit, const FCollisionProxy& Proxy, const FCollisionQuery& Query, double Time)
{
    const FVector Delta = Query.End - Query.Start;
    Hit.TraceStart = Query.Start;
    Hit.TraceEnd = Query.End;
    Hit.Time = static_cast<float>(Time);
    Hit.Location = Query.Start + Delta * Time;
    Hit.Distance = Delta.Size() * Time;
    Hit.Component = Proxy.Component;
    Hit.HitActor = Proxy.Component->GetOwner();
}

bool IsLineQuery(const FCollisionQuery& Query)
{
    return !IsUsableGeometry(Query.Shape);
}
} // namespace

bool FCollisionWorld::TraceProxy(const FCollisionProxy& Proxy, const FCollisionQuery& Query, FHitResult& OutHit) const
{
    const FVector Delta = Query.End - Query.Start;
    const FVector LocalStart = Proxy.Rotation.UnrotateVector(Query.Start - Proxy.Location);
    const FVector LocalDelta = Proxy.Rotation.UnrotateVector(Delta);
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
    OutHit.ImpactPoint = OutHit.Location;
    if (Line.bStartInside)
    {
        OutHit.bStartPenetrating = true;
        OutHit.ImpactNormal = -Delta.GetSafeNormal(FMath::SmallNumber, FVector(0.0, 0.0, 1.0));
    }
    else
    {
        const FVector LocalPoint = LocalStart + LocalDelta * Line.Time;
        OutHit.ImpactNormal = Proxy.Rotation.RotateVector(SurfaceNormal(Proxy.Geometry, LocalPoint, LocalDelta, -LocalDelta));
    }
    OutHit.Normal = OutHit.ImpactNormal;
    return true;
}

bool FCollisionWorld::SweepProxy(const FCollisionProxy& Proxy, const btConvexShape& Shape, const FCollisionQuery& Query,
                                 FHitResult& OutHit) const
{
    const FVector Delta = Query.End - Query.Start;
    const FConvexSweep Sweep = ConvexSweep(Shape, ToBullet(Query.Rotation, Query.Start), Delta, *Proxy.Shape, Proxy.Object.getWorldTransform());
    if (!Sweep.bHit)
    {
        return false;
    }
    if (Sweep.bStartPenetrating)
    {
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
        OutHit.ImpactNormal = Sweep.Normal;
    }
    else
    {
        const FVector LocalPoint = Proxy.Rotation.UnrotateVector(Sweep.PointOnB - Proxy.Location);
        const FVector LocalDelta = Proxy.Rotation.UnrotateVector(Delta);
        const FVector LocalNormal = Proxy.Rotation.UnrotateVector(Sweep.Normal);
        OutHit.ImpactNormal = Proxy.Rotation.RotateVector(SurfaceNormal(Proxy.Geometry, LocalPoint, LocalDelta, LocalNormal));
    }
    return true;
}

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
        if (bBlock)
        {
            return;
        }
    }
}

bool FCollisionWorld::Sweep(const FCollisionQuery& Query, std::vector<FHitResult>& OutHits)
{
    OutHits.clear();
    Flush();
    const bool bLine = IsLineQuery(Query);
    const FQueryShape Shape(Query.Shape);
    if (bLine)
    {
        if ((Query.End - Query.Start).SizeSquared() < FMath::SmallNumber)
        {
            return false;
        }
        LineCandidates(Query.Start, Query.End, Candidates);
    }
    else
    {
        SweepCandidates(*Shape.Get(), Query.Rotation, Query.Start, Query.End, Candidates);
    }
    std::vector<FFoundHit> Found;
    for (const FCollisionProxy* Proxy : Candidates)
    {
        const EQueryContact Contact = ClassifyContact(*Proxy->Component, Query);
        if (Contact == EQueryContact::None || (!Query.bMulti && Contact != EQueryContact::Block))
        {
            continue;
        }
        FFoundHit Each;
        Each.Contact = Contact;
        Each.Order = Proxy->Component->GetUniqueID();
        const bool bHit = bLine ? TraceProxy(*Proxy, Query, Each.Hit) : SweepProxy(*Proxy, *Shape.Get(), Query, Each.Hit);
        if (bHit)
        {
            Found.push_back(std::move(Each));
        }
    }
    SelectHits(Found, Query.bMulti, OutHits);
    return !OutHits.empty() && OutHits.back().bBlockingHit;
}
