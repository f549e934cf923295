// FCollisionWorld: Bullet's collision world holding one object per registered
// primitive, and the queries the collision scene answers. Candidates come from
// the trees of Bullet's broadphase, walked nearest first and cut off beyond the
// best hit so far; the narrow phase is exact line tests, exact round-against-box
// distances, and Bullet's GJK/EPA for the rest, with conservative advancement.
// Primitives report moves by being marked dirty; the world brings their Bullet
// objects up to date right before the next query that does not ignore them.
// Owned by one UBulletCollisionScene.
#pragma once
#include "Basis.h"
#include "BulletTypes.h"
#include "NearbyCandidates.h"

#include "World/CollisionScene.h"

#include <memory>
#include <unordered_map>
#include <vector>

class AActor;
class UPrimitiveComponent;

struct FCollisionProxy
{
    UPrimitiveComponent* Component = nullptr;
    // A component's owner never changes.
    AActor* Owner = nullptr;
    // When it joined: ties between equal hits go to the earlier primitive.
    uint64 Order = 0;
    btCollisionObject Object;
    std::unique_ptr<btConvexShape> Shape;
    // Scaled geometry and the placement it has in Bullet.
    FCollisionGeometry Geometry;
    FVector Location = FVector(0.0, 0.0, 0.0);
    FQuat Rotation = FQuat::Identity;
    FBasis Basis;
    // The world scale the geometry was read under; it is read again only when this or the shape changed.
    FVector Scale = FVector(1.0, 1.0, 1.0);
    bool bInWorld = false;
    bool bDirty = false;
    bool bShapeDirty = true;
    // The tree rebuild it joined after and has neither moved nor left since; -1 once it has.
    int64 JoinedAfterRebuild = -1;
    // For the queries it makes as it moves: the fixed tree's leaves around it.
    FFixedLeaves FixedNearby;

    // Loads ahead what a move of this primitive reads: 0 this proxy, 1 its shape, its Bullet
    // broadphase record and its kept leaves, 2 its leaf of the broadphase tree.
    void Prefetch(int32 Stage) const;
};

// A tree node waiting in a walk along a path, with where the path enters it.
struct FTreePathEntry
{
    const btDbvtNode* Node;
    double Enter;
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

    // The primitive's proxy, made on its first add; it lives until Remove.
    FCollisionProxy* Add(UPrimitiveComponent* Primitive);
    void Remove(UPrimitiveComponent* Primitive);
    void MarkDirty(UPrimitiveComponent* Primitive);
    void MarkDirty(FCollisionProxy& Proxy);
    void MarkShapeDirty(UPrimitiveComponent* Primitive);
    void MarkShapeDirty(FCollisionProxy& Proxy);
    std::vector<UPrimitiveComponent*> GetPrimitives() const;

    // Mover: the proxy of the primitive making the query, if any; it keeps candidates for its next ones.
    bool Sweep(const FCollisionQuery& Query, std::vector<FHitResult>& OutHits, FCollisionProxy* Mover = nullptr);
    bool Overlap(const FCollisionQuery& Query, std::vector<FOverlapResult>* OutOverlaps, bool bStopAtFirstBlock);
    bool ComputePenetration(const FCollisionQuery& Query, FVector& OutAdjustment);
    bool FindFreeLocation(const FCollisionQuery& Query, double MaxDistance, FVector& OutLocation);
    bool OnlyBlockerInColumn(const FCollisionQuery& Query, const FVector& Bottom, double Radius, double Top, const UPrimitiveComponent* Only,
                             FCollisionProxy* Mover = nullptr);

private:
    struct FFoundHit
    {
        EQueryContact Contact = EQueryContact::None;
        FHitResult Hit;
        uint64 Order = 0;
    };

    // Brings moved primitives up to date in Bullet, all but those LeftOut ignores.
    void Flush(const FCollisionQueryParams* LeftOut = nullptr);
    void Refresh(FCollisionProxy& Proxy);
    // Leaves the count of new primitives waiting for a tree rebuild.
    void ForgetJoin(FCollisionProxy& Proxy);
    void TakeOutOfBullet(FCollisionProxy& Proxy);
    // A new version of the fixed tree, unique across worlds, for every change to it: a leaf of box
    // Volume put in or taken out, or (none) the whole tree.
    void FixedTreeChanged(const btDbvtVolume* Volume = nullptr);
    // The proxies whose boxes meet Min .. Max, in a fixed order.
    void CollectInBox(const btVector3& Min, const btVector3& Max, std::vector<FCollisionProxy*>& Out);

    bool TraceProxy(const FCollisionProxy& Proxy, const FCollisionQuery& Query, FHitResult& OutHit) const;
    bool SweepProxy(const FCollisionProxy& Proxy, const btConvexShape& Shape, const FBasis& QueryBasis, const FCollisionQuery& Query,
                    FHitResult& OutHit) const;
    bool BlockedAt(const FCollisionQuery& Query, const FVector& Location);
    // True when the nearby list answers a query whose candidates lie in Min .. Max (filled for it
    // first when the query is small); false leaves the query to walk the trees.
    bool NearbyServe(const btVector3& Min, const btVector3& Max, FCollisionProxy* Mover);
    static void SelectHits(std::vector<FFoundHit>& Found, bool bMulti, std::vector<FHitResult>& OutHits);

    btDefaultCollisionConfiguration Configuration;
    btCollisionDispatcher Dispatcher;
    btNullPairCache PairCache;
    btDbvtBroadphase Broadphase;
    btCollisionWorld World;
    std::unordered_map<const UPrimitiveComponent*, std::unique_ptr<FCollisionProxy>> Proxies;
    std::vector<FCollisionProxy*> DirtyProxies;
    // Scratch space kept between queries.
    std::vector<FCollisionProxy*> Candidates;
    std::vector<FFoundHit> FoundHits;
    std::vector<const btDbvtNode*> TreeStack;
    std::vector<FTreePathEntry> PathStack;
    FNearbyCandidates Nearby;
    // Counts changes to Bullet's trees: a kept nearby list is good for one version only.
    uint64 TreeVersion = 0;
    uint64 FixedVersion = 0;
    // The fixed tree's latest changes, oldest first (FFixedChange): a missile joining or leaving
    // it far from a mover leaves that mover's kept leaves good.
    std::vector<FFixedChange> FixedChanges;
    // Primitives added to Bullet since its trees were last rebuilt that still stand where they
    // joined: a level being built, not missiles that fly off at once.
    int32 AddedSinceRebuild = 0;
    int64 Rebuilds = 0;
    uint64 NextOrder = 0;
};

// The filter rule of UCollisionScene: how the query meets this primitive.
EQueryContact ClassifyContact(const FCollisionProxy& Proxy, const FCollisionQuery& Query);
