// AVNBolt: the player's shot, a small glowing sphere with a short see-through
// trail that flies straight at a fixed speed, hurts the first damageable actor
// it hits and disappears (the sphere alone collides). The
// server spawns and fires it; only its launch velocity replicates, and every
// client flies its own copy from it. Only the server's hits count.
//
// Player bolts pass through players (the shooter alone with friendly fire on):
// the bolt and each character ignore each other while it flies, and the pairs
// are undone when it goes. The bolt owns its components; it holds the
// characters it ignores weakly.
#pragma once
#include "World/Actor.h"

#include "Net/NetReplication.h"

#include "Object/Replicated.h"
#include "Object/WeakObjectPtr.h"

#include <vector>

class AVNCharacter;
class UPointLightComponent;
class UProjectileMovementComponent;
class USphereComponent;
class UStaticMeshComponent;
struct FHitResult;

class AVNBolt : public AActor
{
    VN_CLASS(AVNBolt, AActor)
public:
    AVNBolt();

    // Server: right after spawning, along Direction (any length), for Shooter (may be null).
    void Fire(const FVector& Direction, AVNCharacter* Shooter);
    // Sizes, colours and starts the flight; once per machine.
    void Launch();
    void OnRep_Launched();
    void OnStop(const FHitResult& Hit);
    // A character that came into the world while this bolt flies (friendly fire off).
    void IgnoreCharacter(AVNCharacter* Character);
    bool HasLaunched() const { return bLaunched; }

    void BeginPlay() override;
    void EndPlay(EEndPlayReason Reason) override;

    USphereComponent* Sphere = nullptr;
    UStaticMeshComponent* Look = nullptr;
    UStaticMeshComponent* Trail = nullptr;
    UPointLightComponent* Glow = nullptr;
    UProjectileMovementComponent* Flight = nullptr;

    // Replicated: the velocity it was fired with (cm/s); zero until fired.
    TReplicated<FVector> LaunchVelocity = FVector(0.0, 0.0, 0.0);
    float Damage = 0.0f;
    std::vector<TWeakObjectPtr<AVNCharacter>> IgnoredCharacters;

private:
    void LaunchClientCopy();
    void ShapeTrail(double Radius);
    void DamageHitActor(AActor* HitActor);

    bool bLaunched = false;
};
