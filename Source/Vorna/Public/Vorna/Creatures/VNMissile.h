// AVNMissile: what a ranged creature sends at its target — a boulder thrown on
// an arc, or a glowing bolt cast straight. The server launches it; only the
// kind and the launch velocity replicate, and every client flies its own copy.
//
// Only the server's copy does harm, and only to players (actors with a combat
// component): a missile that reaches a player hurts that one and is gone; a
// boulder that stops on a surface shocks every player near the spot; a bolt
// that stops is simply gone. A client hides its copy only where its own flight
// stops, never on passing a player: the server says when a missile is spent.
// The owner (the creature) is held weakly through the actor's owner; the
// missile owns its components.
#pragma once
#include "World/Actor.h"

#include "Object/Replicated.h"

class UPointLightComponent;
class UProjectileMovementComponent;
class USphereComponent;
class UStaticMeshComponent;
struct FHitResult;

class AVNMissile : public AActor
{
    VN_CLASS(AVNMissile, AActor)
public:
    AVNMissile();

    // Server, right after the spawn at From: a straight bolt or an arcing boulder at Aim.
    void LaunchBolt(AActor* Launcher, const FVector& From, const FVector& Aim, float InDamage);
    void LaunchBoulder(AActor* Launcher, const FVector& From, const FVector& Aim, float InDamage);
    // Sizes, colours and starts the flight; once per machine.
    void Launch();
    void ApplyLook();
    void OnRep_Launched();
    void OnStop(const FHitResult& Hit);
    // Server: a player the missile's sphere passed through.
    void OnTouchPlayer(AActor* Player);
    bool HasLaunched() const { return bLaunched; }

    void BeginPlay() override;
    void Tick(float DeltaSeconds) override;

    USphereComponent* Sphere = nullptr;
    UStaticMeshComponent* Look = nullptr;
    UPointLightComponent* Glow = nullptr;
    UProjectileMovementComponent* Flight = nullptr;

    // Replicated.
    TReplicated<bool> bBoulder = false;
    TReplicated<FVector> LaunchVelocity = FVector(0.0, 0.0, 0.0);

    float Damage = 0.0f;
    bool bSpent = false;

private:
    void StartLaunch(AActor* Launcher, const FVector& From, const FVector& Velocity, float InDamage);
    // Server: the players the sphere passes between From and To, first to last.
    void TouchPlayersAlong(const FVector& From, const FVector& To);
    void ShockNearbyCharacters();
    void DamagePlayer(AActor* Player) const;

    bool bLaunched = false;
    FVector CheckedTo = FVector(0.0, 0.0, 0.0);
};
