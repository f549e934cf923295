#include "CollisionWorld.h"

#include "World/Actor.h"
#include "World/PrimitiveComponent.h"

#include <algorithm>

namespace
{
btDefaultCollisionConstructionInfo SmallPools()
{
    // Bullet's dynamics pools are never used here; keep each world's footprint small.
    btDefaultCollisionConstructionInfo Info;
    Info.m_defaultMaxPersistentManifoldPoolSize = 16;
    Info.m_defaultMaxCollisionAlgorithmPoolSize = 16;
    return Info;
}

struct FRayCollector : btBroadphaseRayCallback
{
    std::vector<FCollisionProxy*>& Out;

    FRayCollector(const btVector3& From, const btVector3& To, std::vector<FCollisionProxy*>& InOut) : Out(InOut)
    {
        btVector3 Direction = To - From;
        Direction.normalize();
        for (int Axis = 0; Axis < 3; ++Axis)
        {
            m_rayDirectionInverse[Axis] = Direction[Axis] == 0.0 ? btScalar(BT_LARGE_FLOAT) : 1.0 / Direction[Axis];
            m_signs[Axis] = m_rayDirectionInverse[Axis] < 0.0;
        }
        m_lambda_max = Direction.dot(To - From);
    }

    bool process(const btBroadphaseProxy* Proxy) override
    {
        const auto* Object = static_cast<const btCollisionObject*>(Proxy->m_clientObject);
        Out.push_back(static_cast<FCollisionProxy*>(Object->getUserPointer()));
        return true;
    }
};

struct FBoxCollector : btBroadphaseAabbCallback
{
    std::vector<FCollisionProxy*>& Out;
    explicit FBoxCollector(std::vector<FCollisionProxy*>& InOut) : Out(InOut) {}

    bool process(const btBroadphaseProxy* Proxy) override
    {
        const auto* Object = static_cast<const btCollisionObject*>(Proxy->m_clientObject);
        Out.push_back(static_cast<FCollisionProxy*>(Object->getUserPointer()));
        return true;
    }
};

EQueryContact FromResponse(ECollisionResponse Response)
{
    switch (Response)
    {
    case ECollisionResponse::Ignore: return EQueryContact::None;
    case ECollisionResponse::Overlap: return EQueryContact::Touch;
    case ECollisionResponse::Block: return EQueryContact::Block;
    }
    return EQueryContact::None;
}
} // namespace

EQueryContact ClassifyContact(const UPrimitiveComponent& Primitive, const FCollisionQuery& Query)
{
    if (!Primitive.IsQueryCollisionEnabled() || Primitive.IsGarbage())
    {
        return EQueryContact::None;
    }
    const AActor* Owner = Primitive.GetOwner();
    if (Owner && (Owner->IsActorBeingDestroyed() || Owner->IsGarbage()))
    {
        return EQueryContact::None;
    }
    if (Query.Params->IsIgnored(&Primitive, Owner))
    {
        return EQueryContact::None;
    }
    EQueryContact Contact = EQueryContact::None;
    if (Query.ObjectParams)
    {
        Contact = Query.ObjectParams->HasObjectType(Primitive.GetCollisionObjectType()) ? EQueryContact::Block : EQueryContact::None;
    }
    else
    {
        const ECollisionResponse Theirs = Primitive.GetCollisionResponseToChannel(Query.TraceChannel);
        const ECollisionResponse Ours = Query.ResponseParams->CollisionResponse.GetResponse(Primitive.GetCollisionObjectType());
        Contact = FromResponse(std::min(Theirs, Ours));
    }
    if ((Contact == EQueryContact::Block && Query.Params->bIgnoreBlocks) ||
        (Contact == EQueryContact::Touch && Query.Params->bIgnoreTouches))
    {
        return EQueryContact::None;
    }
    return Contact;
}

FCollisionWorld::FCollisionWorld()
    : Configuration(SmallPools()), Dispatcher(&Configuration), Broadphase(&PairCache), World(&Dispatcher, &Broadphase, &Configuration)
{
    // Pairs are never asked for: keep the broadphase from collecting them on every move.
    Broadphase.m_deferedcollide = true;
}

FCollisionWorld::~FCollisionWorld()
{
    for (auto& [Primitive, Proxy] : Proxies)
    {
        if (Proxy->bInWorld)
        {
            World.removeCollisionObject(&Proxy->Object);
        }
    }
}

void FCollisionWorld::Add(UPrimitiveComponent* Primitive)
{
    auto& Slot = Proxies[Primitive];
    if (!Slot)
    {
        Slot = std::make_unique<FCollisionProxy>();
        Slot->Component = Primitive;
        Slot->Object.setUserPointer(Slot.get());
    }
    MarkDirty(Primitive);
}

void FCollisionWorld::Remove(UPrimitiveComponent* Primitive)
{
    auto Found = Proxies.find(Primitive);
    if (Found == Proxies.end())
    {
        return;
    }
    FCollisionProxy* Proxy = Found->second.get();
    if (Proxy->bInWorld)
    {
        World.removeCollisionObject(&Proxy->Object);
    }
    std::erase(DirtyProxies, Proxy);
    Proxies.erase(Found);
}

void FCollisionWorld::MarkDirty(UPrimitiveComponent* Primitive)
{
    auto Found = Proxies.find(Primitive);
    if (Found != Proxies.end() && !Found->second->bDirty)
    {
        Found->second->bDirty = true;
        DirtyProxies.push_back(Found->second.get());
    }
}

std::vector<UPrimitiveComponent*> FCollisionWorld::GetPrimitives() const
{
    std::vector<UPrimitiveComponent*> Out;
    for (const auto& [Primitive, Proxy] : Proxies)
    {
        Out.push_back(Proxy->Component);
    }
    return Out;
}

void FCollisionWorld::Flush()
{
    for (FCollisionProxy* Proxy : DirtyProxies)
    {
        Refresh(*Proxy);
    }
    DirtyProxies.clear();
}

void FCollisionWorld::Refresh(FCollisionProxy& Proxy)
{
    Proxy.bDirty = false;
    FCollisionGeometry Geometry;
    const bool bHasShape = Proxy.Component->GetScaledCollisionGeometry(Geometry) && IsUsableGeometry(Geometry);
    if (!bHasShape || !(Geometry == Proxy.Geometry) || !Proxy.Shape)
    {
        if (Proxy.bInWorld)
        {
            World.removeCollisionObject(&Proxy.Object);
            Proxy.bInWorld = false;
        }
        Proxy.Geometry = Geometry;
        Proxy.Shape = bHasShape ? MakeBulletShape(Geometry) : nullptr;
        if (!Proxy.Shape)
        {
            return;
        }
        Proxy.Object.setCollisionShape(Proxy.Shape.get());
    }
    const FTransform& Transform = Proxy.Component->GetComponentTransform();
    Proxy.Location = Transform.GetLocation();
    Proxy.Rotation = Transform.GetRotation();
    Proxy.Object.setWorldTransform(ToBullet(Proxy.Rotation, Proxy.Location));
    if (!Proxy.bInWorld)
    {
        World.addCollisionObject(&Proxy.Object);
        Proxy.bInWorld = true;
    }
    else
    {
        World.updateSingleAabb(&Proxy.Object);
    }
}

void FCollisionWorld::LineCandidates(const FVector& Start, const FVector& End, std::vector<FCollisionProxy*>& Out)
{
    Out.clear();
    const btVector3 From = ToBullet(Start);
    const btVector3 To = ToBullet(End);
    FRayCollector Collector(From, To, Out);
    Broadphase.rayTest(From, To, Collector);
}

void FCollisionWorld::SweepCandidates(const btConvexShape& Shape, const FQuat& Rotation, const FVector& Start, const FVector& End,
                                      std::vector<FCollisionProxy*>& Out)
{
    btVector3 Min;
    btVector3 Max;
    Shape.getAabb(btTransform(ToBullet(Rotation)), Min, Max);
    if ((End - Start).SizeSquared() < FMath::SmallNumber)
    {
        BoxCandidates(Min + ToBullet(Start), Max + ToBullet(Start), Out);
        return;
    }
    Out.clear();
    const btVector3 From = ToBullet(Start);
    const btVector3 To = ToBullet(End);
    FRayCollector Collector(From, To, Out);
    Broadphase.rayTest(From, To, Collector, Min, Max);
}

void FCollisionWorld::BoxCandidates(const btVector3& Min, const btVector3& Max, std::vector<FCollisionProxy*>& Out)
{
    Out.clear();
    FBoxCollector Collector(Out);
    Broadphase.aabbTest(Min, Max, Collector);
}
