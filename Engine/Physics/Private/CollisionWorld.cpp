#include "CollisionWorld.h"
#include "TreeWalk.h"

#include "World/Actor.h"
#include "World/PrimitiveComponent.h"

#include "Core/Prefetch.h"

#include <algorithm>
#include <atomic>
#include <bit>

namespace
{
constexpr int32 MinAddedForRebuild = 32;
// A query no larger than this on any axis keeps the leaves this far around it for the queries after it.
constexpr double NearbyQuerySize = 256.0;
constexpr double NearbyMargin = 64.0;

std::atomic<uint64> NextFixedVersion{1};

btDefaultCollisionConstructionInfo SmallPools()
{
    // Bullet's dynamics pools are never used here; keep each world's footprint small.
    btDefaultCollisionConstructionInfo Info;
    Info.m_defaultMaxPersistentManifoldPoolSize = 16;
    Info.m_defaultMaxCollisionAlgorithmPoolSize = 16;
    return Info;
}

// Bullet's broadphase keeps its proxies in one list per stage; these are its own list steps.
void Unlink(btDbvtProxy* Proxy, btDbvtProxy*& List)
{
    if (Proxy->links[0])
    {
        Proxy->links[0]->links[1] = Proxy->links[1];
    }
    else
    {
        List = Proxy->links[1];
    }
    if (Proxy->links[1])
    {
        Proxy->links[1]->links[0] = Proxy->links[0];
    }
}

void Link(btDbvtProxy* Proxy, btDbvtProxy*& List)
{
    Proxy->links[0] = nullptr;
    Proxy->links[1] = List;
    if (List)
    {
        List->links[0] = Proxy;
    }
    List = Proxy;
}

// A new primitive starts in the broadphase's fixed tree, as Bullet's own pair search would leave
// one that does not move; its first move takes it to the moving tree (Bullet's setAabb does that).
// Walls and floors so never share a tree with characters, whose reinsertions would otherwise hang
// them beside the floor, where every query has to look.
void StartInFixedTree(btDbvtBroadphase& Broadphase, btCollisionObject& Object)
{
    auto* Proxy = static_cast<btDbvtProxy*>(Object.getBroadphaseHandle());
    if (!Proxy || Proxy->stage == btDbvtBroadphase::STAGECOUNT)
    {
        return;
    }
    const btDbvtVolume Volume = Proxy->leaf->volume;
    Broadphase.m_sets[btDbvtBroadphase::DYNAMIC_SET].remove(Proxy->leaf);
    Proxy->leaf = Broadphase.m_sets[btDbvtBroadphase::FIXED_SET].insert(Volume, Proxy);
    Unlink(Proxy, Broadphase.m_stageRoots[Proxy->stage]);
    Link(Proxy, Broadphase.m_stageRoots[btDbvtBroadphase::STAGECOUNT]);
    Proxy->stage = btDbvtBroadphase::STAGECOUNT;
}

bool IsInFixedTree(const btCollisionObject& Object)
{
    const auto* Proxy = static_cast<const btDbvtProxy*>(Object.getBroadphaseHandle());
    return Proxy && Proxy->stage == btDbvtBroadphase::STAGECOUNT;
}

// The box of the object's leaf in the fixed tree (call only while it is there).
const btDbvtVolume* FixedLeafVolume(const btCollisionObject& Object)
{
    const auto* Proxy = static_cast<const btDbvtProxy*>(Object.getBroadphaseHandle());
    return Proxy && Proxy->leaf ? &Proxy->leaf->volume : nullptr;
}

// Changes kept for movers' fixed leaves to be checked against; one older than these gathers again.
constexpr size_t KeptFixedChanges = 64;

bool SameBits(const FVector& A, const FVector& B)
{
    return std::bit_cast<uint64>(A.X) == std::bit_cast<uint64>(B.X) && std::bit_cast<uint64>(A.Y) == std::bit_cast<uint64>(B.Y) &&
           std::bit_cast<uint64>(A.Z) == std::bit_cast<uint64>(B.Z);
}

bool SameBits(const FQuat& A, const FQuat& B)
{
    return std::bit_cast<uint64>(A.X) == std::bit_cast<uint64>(B.X) && std::bit_cast<uint64>(A.Y) == std::bit_cast<uint64>(B.Y) &&
           std::bit_cast<uint64>(A.Z) == std::bit_cast<uint64>(B.Z) && std::bit_cast<uint64>(A.W) == std::bit_cast<uint64>(B.W);
}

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

void FCollisionProxy::Prefetch(int32 Stage) const
{
    using VNPrefetch::Lines;
    // A mover's first queries read few of its kept leaves: their first lines are enough.
    constexpr size_t KeptLeafBytes = 8 * VNPrefetch::CacheLine;
    const auto* Handle = static_cast<const btDbvtProxy*>(Object.getBroadphaseHandle());
    switch (Stage)
    {
    case 0: Lines(this, sizeof(FCollisionProxy)); break;
    case 1:
        if (Shape)
        {
            __builtin_prefetch(Shape.get());
        }
        if (Handle)
        {
            Lines(Handle, sizeof(btDbvtProxy));
        }
        Lines(FixedNearby.Leaves.data(), std::min(KeptLeafBytes, FixedNearby.Leaves.size() * sizeof(FNearbyLeaf)));
        break;
    default:
        if (Handle && Handle->leaf)
        {
            Lines(Handle->leaf, sizeof(btDbvtNode));
        }
        break;
    }
}

EQueryContact ClassifyContact(const FCollisionProxy& Proxy, const FCollisionQuery& Query)
{
    const UPrimitiveComponent& Primitive = *Proxy.Component;
    const AActor* Owner = Proxy.Owner;
    // The ignore lists compare pointers only: asked first, the querying character's own capsule is
    // turned away without a look into its component or actor.
    if (Query.Params->IsIgnored(&Primitive, Owner))
    {
        return EQueryContact::None;
    }
    if (!Primitive.IsQueryCollisionEnabled() || Primitive.IsGarbage())
    {
        return EQueryContact::None;
    }
    if (Owner && (Owner->IsActorBeingDestroyed() || Owner->IsGarbage()))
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
    // A moving primitive's tree box reaches a quarter of its size ahead in the direction it moved,
    // so a character walking is put back into the tree every few moves, not on every one. Boxes
    // only choose candidates: what a query finds is the same.
    Broadphase.m_prediction = 0.5;
    FixedTreeChanged();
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

FCollisionProxy* FCollisionWorld::Add(UPrimitiveComponent* Primitive)
{
    auto& Slot = Proxies[Primitive];
    if (!Slot)
    {
        Slot = std::make_unique<FCollisionProxy>();
        Slot->Component = Primitive;
        Slot->Owner = Primitive->GetOwner();
        Slot->Order = NextOrder++;
        Slot->Object.setUserPointer(Slot.get());
    }
    MarkShapeDirty(*Slot);
    return Slot.get();
}

void FCollisionWorld::Remove(UPrimitiveComponent* Primitive)
{
    auto Found = Proxies.find(Primitive);
    if (Found == Proxies.end())
    {
        return;
    }
    FCollisionProxy* Proxy = Found->second.get();
    TakeOutOfBullet(*Proxy);
    std::erase(DirtyProxies, Proxy);
    Proxies.erase(Found);
}

void FCollisionWorld::MarkDirty(UPrimitiveComponent* Primitive)
{
    auto Found = Proxies.find(Primitive);
    if (Found != Proxies.end())
    {
        MarkDirty(*Found->second);
    }
}

void FCollisionWorld::MarkDirty(FCollisionProxy& Proxy)
{
    if (!Proxy.bDirty)
    {
        Proxy.bDirty = true;
        DirtyProxies.push_back(&Proxy);
    }
}

void FCollisionWorld::MarkShapeDirty(UPrimitiveComponent* Primitive)
{
    auto Found = Proxies.find(Primitive);
    if (Found != Proxies.end())
    {
        MarkShapeDirty(*Found->second);
    }
}

void FCollisionWorld::MarkShapeDirty(FCollisionProxy& Proxy)
{
    Proxy.bShapeDirty = true;
    MarkDirty(Proxy);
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

void FCollisionWorld::Flush(const FCollisionQueryParams* LeftOut)
{
    // What the query leaves out cannot change its answer: it waits for a query that can see it. A
    // character's own capsule so reaches Bullet once a frame, not after each of its moves.
    size_t Waiting = 0;
    for (FCollisionProxy* Proxy : DirtyProxies)
    {
        if (LeftOut && LeftOut->IsIgnored(Proxy->Component, Proxy->Owner))
        {
            DirtyProxies[Waiting++] = Proxy;
            continue;
        }
        Refresh(*Proxy);
    }
    DirtyProxies.resize(Waiting);
    // A tree grown one insert at a time answers slowly; rebuild it after a batch of new primitives
    // (a level being built), not after every one.
    if (AddedSinceRebuild >= MinAddedForRebuild && AddedSinceRebuild * 8 >= static_cast<int32>(Proxies.size()))
    {
        Broadphase.optimize();
        ++TreeVersion;
        FixedTreeChanged();
        AddedSinceRebuild = 0;
        ++Rebuilds;
    }
}

void FCollisionWorld::ForgetJoin(FCollisionProxy& Proxy)
{
    if (Proxy.JoinedAfterRebuild == Rebuilds)
    {
        --AddedSinceRebuild;
    }
    Proxy.JoinedAfterRebuild = -1;
}

void FCollisionWorld::TakeOutOfBullet(FCollisionProxy& Proxy)
{
    ForgetJoin(Proxy);
    if (Proxy.bInWorld)
    {
        ++TreeVersion;
        if (IsInFixedTree(Proxy.Object))
        {
            FixedTreeChanged(FixedLeafVolume(Proxy.Object));
        }
        World.removeCollisionObject(&Proxy.Object);
        Proxy.bInWorld = false;
    }
}

void FCollisionWorld::Refresh(FCollisionProxy& Proxy)
{
    Proxy.bDirty = false;
    ++TreeVersion;
    // Nothing can hit a primitive without query collision: it stays out of the search.
    if (!Proxy.Component->IsQueryCollisionEnabled())
    {
        TakeOutOfBullet(Proxy);
        Proxy.Shape = nullptr;
        return;
    }
    const FTransform& Transform = Proxy.Component->GetComponentTransform();
    // A move that kept the scale to the bit keeps the shape, unless the primitive said it changed.
    const bool bKeepsShape = !Proxy.bShapeDirty && Proxy.Shape && SameBits(Transform.GetScale3D(), Proxy.Scale);
    Proxy.bShapeDirty = false;
    if (!bKeepsShape)
    {
        Proxy.Scale = Transform.GetScale3D();
        FCollisionGeometry Geometry;
        const bool bHasGeometry = Proxy.Component->GetScaledCollisionGeometry(Geometry);
        Geometry = ThickenedGeometry(Geometry);
        const bool bHasShape = bHasGeometry && IsUsableGeometry(Geometry);
        if (!bHasShape || !(Geometry == Proxy.Geometry) || !Proxy.Shape)
        {
            TakeOutOfBullet(Proxy);
            Proxy.Geometry = Geometry;
            Proxy.Shape = bHasShape ? MakeBulletShape(Geometry) : nullptr;
            if (!Proxy.Shape)
            {
                return;
            }
            Proxy.Object.setCollisionShape(Proxy.Shape.get());
        }
    }
    Proxy.Location = Transform.GetLocation();
    // A move that kept the rotation to the bit keeps its axes.
    if (!SameBits(Transform.GetRotation(), Proxy.Rotation))
    {
        Proxy.Rotation = Transform.GetRotation();
        Proxy.Basis = FBasis(Proxy.Rotation);
    }
    Proxy.Object.setWorldTransform(ToBullet(Proxy.Rotation, Proxy.Location));
    if (!Proxy.bInWorld)
    {
        World.addCollisionObject(&Proxy.Object);
        StartInFixedTree(Broadphase, Proxy.Object);
        FixedTreeChanged(IsInFixedTree(Proxy.Object) ? FixedLeafVolume(Proxy.Object) : nullptr);
        Proxy.bInWorld = true;
        Proxy.JoinedAfterRebuild = Rebuilds;
        ++AddedSinceRebuild;
    }
    else
    {
        // A move takes a primitive out of the fixed tree.
        if (IsInFixedTree(Proxy.Object))
        {
            FixedTreeChanged(FixedLeafVolume(Proxy.Object));
        }
        World.updateSingleAabb(&Proxy.Object);
        // Moved out of the fixed tree: it no longer asks for a rebuild.
        if (!IsInFixedTree(Proxy.Object))
        {
            ForgetJoin(Proxy);
        }
    }
}

void FCollisionWorld::FixedTreeChanged(const btDbvtVolume* Volume)
{
    FixedVersion = NextFixedVersion.fetch_add(1, std::memory_order_relaxed);
    if (FixedChanges.size() >= KeptFixedChanges)
    {
        FixedChanges.erase(FixedChanges.begin(), FixedChanges.begin() + KeptFixedChanges / 2);
    }
    FixedChanges.push_back(FFixedChange{FixedVersion, Volume ? *Volume : btDbvtVolume(), Volume == nullptr});
}

bool FCollisionWorld::NearbyServe(const btVector3& Min, const btVector3& Max, FCollisionProxy* Mover)
{
    if (Nearby.Covers(Min, Max, TreeVersion))
    {
        return true;
    }
    const btVector3 Size = Max - Min;
    if (Size.x() > NearbyQuerySize || Size.y() > NearbyQuerySize || Size.z() > NearbyQuerySize)
    {
        return false;
    }
    const btVector3 Margin(NearbyMargin, NearbyMargin, NearbyMargin);
    Nearby.Fill(Broadphase, Min - Margin, Max + Margin, TreeVersion, TreeStack, Mover ? &Mover->FixedNearby : nullptr, FixedVersion,
                FixedChanges);
    return true;
}

void FCollisionWorld::CollectInBox(const btVector3& Min, const btVector3& Max, std::vector<FCollisionProxy*>& Out)
{
    Out.clear();
    for (const btDbvt& Tree : Broadphase.m_sets)
    {
        VNTreeWalk::InBox(Tree, Min, Max, TreeStack, [&Out](FCollisionProxy* Proxy) { Out.push_back(Proxy); });
    }
    std::sort(Out.begin(), Out.end(), [](const FCollisionProxy* A, const FCollisionProxy* B) {
        return A->Order < B->Order;
    });
}
