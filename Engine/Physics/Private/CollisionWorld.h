// FCollisionWorld: Bullet's collision world holding one object per registered
// primitive, and the queries the collision scene answers. Bullet's broadphase
// (a dynamic AABB tree) finds the candidates; the narrow phase is ours: exact
// line tests, and GJK/EPA distance with conservative advancement for shapes.
// Primitives report moves by being marked dirty; the world brings their Bullet
// objects up to date right before the next query. Owned by one UBulletCollisionScene.
#pragma once
#include "BulletTypes.h"

#include "World/CollisionScene.h"

#include <memory>
#include <unordered_map>
#include <vector>

class UPrimitiveComponent;

struct FCollisionProxy
{
    UPrimitiveComponent* Component = nullptr;
    btCollisionObject Object;
    std::unique_ptr<btConvexShape> Shape;
    // Scaled geometry and the placement it has in Bullet.
    FCollisionGeometry Geometry;
    FVector Location = FVector(0.0, 0.0, 0.0);
    FQuat Rotation = FQuat::Identity;
    bool bInWorld = false;
    bool bDirty = false;
};

// How a query meets one primitive.
enum class EQueryContact : uint8
{
    None,
    Touch,
    Block,
};

class FCollisionWorld
{
public:
    FCollisionWorld();
    ~FCollisionWorld();
    FCollisionWorld(const FCollisionWorld&) = delete;
    FCollisionWorld& operator=(const FCollisionWorld&) = delete;

    void Add(UPrimitiveComponent* Primitive);
    void Remove(UPrimitiveComponent* Primitive);
    void MarkDirty(UPrimitiveComponent* Primitive);
    std::vector<UPrimitiveComponent*> GetPrimitives() const;

    bool Sweep(const FCollisionQuery& Query, std::vector<FHitResult>& OutHits);
    bool Overlap(const FCollisionQuery& Query, std::vector<FOverlapResult>* OutOverlaps, bool bStopAtFirstBlock);
    bool ComputePenetration(const FCollisionQuery& Query, FVector& OutAdjustment);
    bool FindFreeLocation(const FCollisionQuery& Query, double MaxDistance, FVector& OutLocation);

private:
    struct FFoundHit
    {
        EQueryContact Contact = EQueryContact::None;
        FHitResult Hit;
        int32 Order = 0;
    };

    void Flush();
    void Refresh(FCollisionProxy& Proxy);
    void LineCandidates(const FVector& Start, const FVector& End, std::vector<FCollisionProxy*>& Out);
    void SweepCandidates(const btConvexShape& Shape, const FQuat& Rotation, const FVector& Start, const FVector& End,
                         std::vector<FCollisionProxy*>& Out);
    void BoxCandidates(const btVector3& Min, const btVector3& Max, std::vector<FCollisionProxy*>& Out);

    bool TraceProxy(const FCollisionProxy& Proxy, const FCollisionQuery& Query, FHitResult& OutHit) const;
    bool SweepProxy(const FCollisionProxy& Proxy, const btConvexShape& Shape, const FCollisionQuery& Query, FHitResult& OutHit) const;
    bool BlockedAt(const FCollisionQuery& Query, const FVector& Location);
    static void SelectHits(std::vector<FFoundHit>& Found, bool bMulti, std::vector<FHitResult>& OutHits);

    btDefaultCollisionConfiguration Configuration;
    btCollisionDispatcher Dispatcher;
    btNullPairCache PairCache;
    btDbvtBroadphase Broadphase;
    btCollisionWorld World;
    std::unordered_map<const UPrimitiveComponent*, std::unique_ptr<FCollisionProxy>> Proxies;
    std::vector<FCollisionProxy*> DirtyProxies;
    std::vector<FCollisionProxy*> Candidates;
};

// The filter rule of UCollisionScene: how the query meets this primitive.
EQueryContact ClassifyContact(const UPrimitiveComponent& Primitive, const FCollisionQuery& Query);
