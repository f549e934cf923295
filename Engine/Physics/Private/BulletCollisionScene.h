// UBulletCollisionScene: the collision scene of every game world, on Bullet's
// collision world (FCollisionWorld). It also places spawns: the world asks it
// where an actor may stand before the actor is made, and it answers from the
// class's default root primitive (see SpawnPlacement.cpp).
#pragma once
#include "CollisionWorld.h"

#include "World/CollisionScene.h"
#include "World/EngineTypes.h"

#include "Core/Transform.h"

#include <memory>

class UBulletCollisionScene final : public UCollisionScene
{
    VN_CLASS(UBulletCollisionScene, UCollisionScene)
public:
    UBulletCollisionScene();
    ~UBulletCollisionScene() override;

    void Initialize() override;
    void Deinitialize() override;

    void AddPrimitive(UPrimitiveComponent* Primitive) override;
    void RemovePrimitive(UPrimitiveComponent* Primitive) override;
    void MarkPrimitiveDirty(UPrimitiveComponent* Primitive) override;
    void MarkPrimitiveShapeDirty(UPrimitiveComponent* Primitive) override;
    void PrefetchEntry(const UPrimitiveComponent& Primitive, int32 Stage) const override;

    bool Sweep(const FCollisionQuery& Query, std::vector<FHitResult>& OutHits) const override;
    bool Overlap(const FCollisionQuery& Query, std::vector<FOverlapResult>* OutOverlaps, bool bStopAtFirstBlock) const override;
    bool ComputePenetration(const FCollisionQuery& Query, FVector& OutAdjustment) const override;
    bool FindFreeLocation(const FCollisionQuery& Query, double MaxDistance, FVector& OutLocation) const override;
    bool OnlyBlockerInColumn(const FCollisionQuery& Query, const FVector& Bottom, double Radius, double Top,
                             const UPrimitiveComponent* Only) const override;

    // Decides where a spawn of Class may stand (the world's spawn placement hook).
    bool PlaceSpawn(UClass* Class, FTransform& InOutTransform, ESpawnActorCollisionHandlingMethod Method) const;

private:
    // The proxy of the primitive a query is made for (the first component it leaves out), if any.
    FCollisionProxy* MoverOf(const FCollisionQuery& Query) const;

    std::unique_ptr<FCollisionWorld> Collision;
};
