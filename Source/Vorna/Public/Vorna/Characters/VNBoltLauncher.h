// UVNBoltLauncher: the player's weapon, a magic bolt, as a component the
// character owns ("Launcher"). The shooting machine traces its aim from the
// camera and asks the server to shoot at it; the server checks the shot again,
// damages a target in point-blank range at once and otherwise spawns a bolt
// that flies on every machine. It keeps the two clocks (the cooldown, and how
// long the body still faces the aim), the held trigger and one-hit kills; each
// machine runs its own clocks, the server's decides.
#pragma once
#include "Net/NetReplication.h"
#include "World/ActorComponent.h"

#include "Core/Vector.h"

class AVNCharacter;

class UVNBoltLauncher : public UActorComponent
{
    VN_CLASS(UVNBoltLauncher, UActorComponent)
public:
    // An aim point further than this from the chest is refused by the server.
    static constexpr double MaxAimReach = 51000.0;

    // Fires at the aim point when the cooldown and the body allow.
    void TryFire();
    // Held, the trigger fires again whenever the cooldown allows (FireWhileHeld, every frame).
    void SetFireHeld(bool bHeld) { bFireHeld = bHeld; }
    bool IsFireHeld() const { return bFireHeld; }
    void FireWhileHeld();
    // Both clocks count down, never below 0.
    void CountDown(float DeltaSeconds);
    float GetCooldownLeft() const { return CooldownLeft; }
    // Sets the cooldown's clock, as a shot would have left it (a test's or a script's start).
    void SetCooldownLeft(float Seconds) { CooldownLeft = Seconds; }
    // Just fired: the body turns to the aim meanwhile.
    bool IsFacingAim() const { return AimFaceLeft > 0.0f; }
    // Shots deal 10,000,000 (a tuning aid).
    void SetOneHitKills(bool bOn) { bOneHitKills = bOn; }
    bool HasOneHitKills() const { return bOneHitKills; }

    // Where the camera's view line meets the world (50,000 cm out when it meets nothing).
    FVector ComputeAimPoint() const;
    // Where a bolt along the unit AimDirection starts: ahead of the chest, to its right, a little low.
    FVector ComputeBoltSpawnPoint(const FVector& AimDirection) const;
    // Server: damages a target in point-blank range at once, else spawns a bolt toward Target.
    void SpawnBolt(const FVector& Target);
    // Refused without effect: a non-finite or far-away aim, a downed, held or working shooter, or
    // a running cooldown with more than half of it left. Accepted shots carry the cooldown's debt.
    virtual void ServerFire_Implementation(FVector_NetQuantize Target);
    VN_SERVER_CALL(ServerFire, Reliable)

private:
    AVNCharacter& Shooter() const;
    // A creature or player right in front of the chest takes the shot at once; false when none does.
    bool HitPointBlank(const FVector& Chest, const FVector& Aim);
    void LaunchBolt(const FVector& Target, const FVector& Chest, const FVector& Aim);

    float CooldownLeft = 0.0f;
    float AimFaceLeft = 0.0f;
    bool bFireHeld = false;
    bool bOneHitKills = false;
};
