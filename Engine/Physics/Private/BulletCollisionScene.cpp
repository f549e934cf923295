/*
 * Connects the world's primitives and queries to an FCollisionWorld. Adding a primitive stores its
 * proxy as the primitive's scene entry, so later dirty marks and prefetches reach the proxy
 * without a map lookup. Queries are forwarded, some with the mover's proxy so that the tree leaves
 * it keeps can be used again. Initialize hooks spawn placement into the world, and Deinitialize
 * undoes both the hook and the entries.
 */
#include "BulletCollisionScene.h"

#include "World/PrimitiveComponent.h"
#include "World/World.h"

#include "Object/Reflection.h"

VN_IMPLEMENT_CLASS(UBulletCollisionScene)

UBulletCollisionScene::UBulletCollisionScene() : Collision(std::make_unique<FCollisionWorld>())
{
}

UBulletCollisionScene::~UBulletCollisionScene() = default;

void UBulletCollisionScene::Initialize()
{
    if (UWorld* World = GetWorld())
    {
        // The hook captures this scene by raw pointer, so it must be cleared before the scene
        // goes; Deinitialize does that.
        World->SpawnPlacement = [this](UWorld&, UClass* Class, FTransform& Transform, ESpawnActorCollisionHandlingMethod Method) {
            return PlaceSpawn(Class, Transform, Method);
        };
    }
}

void UBulletCollisionScene::Deinitialize()
{
    if (UWorld* World = GetWorld())
    {
        World->SpawnPlacement = nullptr;
    }
    // GetPrimitives returns its own list, and the entries are dropped while the proxies they point
    // to still exist.
    for (UPrimitiveComponent* Primitive : Collision->GetPrimitives())
    {
        ForgetScene(Primitive);
    }
    // Replaced by an empty world, not by null, because the other methods use Collision without
    // checking it.
    Collision = std::make_unique<FCollisionWorld>();
}

void UBulletCollisionScene::AddPrimitive(UPrimitiveComponent* Primitive)
{
    // Adding a primitive again gives back its existing proxy, with its shape marked dirty.
    SetSceneEntry(Primitive, Collision->Add(Primitive));
}

void UBulletCollisionScene::RemovePrimitive(UPrimitiveComponent* Primitive)
{
    Collision->Remove(Primitive);
    // Remove has just destroyed the proxy, so the entry must not keep pointing at it.
    SetSceneEntry(Primitive, nullptr);
}

void UBulletCollisionScene::MarkPrimitiveDirty(UPrimitiveComponent* Primitive)
{
    if (auto* Proxy = static_cast<FCollisionProxy*>(GetSceneEntry(Primitive)))
    {
        Collision->MarkDirty(*Proxy);
    }
    else
    {
        // Without an entry the proxy is looked up by primitive, and an unknown primitive is
        // ignored.
        Collision->MarkDirty(Primitive);
    }
}

void UBulletCollisionScene::PrefetchEntry(const UPrimitiveComponent& Primitive, int32 Stage) const
{
    if (const auto* Proxy = static_cast<const FCollisionProxy*>(GetSceneEntry(&Primitive)))
    {
        // Stage 0 fetches the proxy, 1 what it points to, and later ones its tree leaf; each reads
        // pointers the stage before brought in, so they are meant to run in order.
        Proxy->Prefetch(Stage);
    }
}

FCollisionProxy* UBulletCollisionScene::MoverOf(const FCollisionQuery& Query) const
{
    // A primitive leaves itself out of its own moves' queries, first of the components.
    const std::span<const UPrimitiveComponent* const> Ignored = Query.Params->GetIgnoredComponents();
    // A component of another scene holds an entry that is not this world's proxy, so the cast
    // below is reached only for our own.
    if (Ignored.empty() || Ignored.front()->GetCollisionScene() != this)
    {
        return nullptr;
    }
    return static_cast<FCollisionProxy*>(GetSceneEntry(Ignored.front()));
}

void UBulletCollisionScene::MarkPrimitiveShapeDirty(UPrimitiveComponent* Primitive)
{
    if (auto* Proxy = static_cast<FCollisionProxy*>(GetSceneEntry(Primitive)))
    {
        Collision->MarkShapeDirty(*Proxy);
    }
    else
    {
        Collision->MarkShapeDirty(Primitive);
    }
}

bool UBulletCollisionScene::Sweep(const FCollisionQuery& Query, std::vector<FHitResult>& OutHits) const
{
    return Collision->Sweep(Query, OutHits, MoverOf(Query));
}

bool UBulletCollisionScene::Overlap(const FCollisionQuery& Query, std::vector<FOverlapResult>* OutOverlaps, bool bStopAtFirstBlock) const
{
    // No mover is passed here, unlike in Sweep and OnlyBlockerInColumn.
    return Collision->Overlap(Query, OutOverlaps, bStopAtFirstBlock);
}

bool UBulletCollisionScene::ComputePenetration(const FCollisionQuery& Query, FVector& OutAdjustment) const
{
    return Collision->ComputePenetration(Query, OutAdjustment);
}

bool UBulletCollisionScene::FindFreeLocation(const FCollisionQuery& Query, double MaxDistance, FVector& OutLocation) const
{
    return Collision->FindFreeLocation(Query, MaxDistance, OutLocation);
}

bool UBulletCollisionScene::OnlyBlockerInColumn(const FCollisionQuery& Query, const FVector& Bottom, double Radius, double Top,
                                                const UPrimitiveComponent* Only) const
{
    return Collision->OnlyBlockerInColumn(Query, Bottom, Radius, Top, Only, MoverOf(Query));
}
