// AVNCharacter: firing the bolt. The shooting machine traces its aim from the
// camera; the server re-checks the shot, damages a target in point-blank range
// at once and otherwise spawns a bolt that flies on every machine.
#include "Vorna/Characters/VNCharacter.h"

#include "Vorna/Characters/Combat/VNCombatComponent.h"
#include "Vorna/Characters/Combat/VNHealthComponent.h"
#include "Vorna/Characters/VNBolt.h"
#include "Vorna/Crafting/VNSmithComponent.h"
#include "Vorna/Settings/VNPlayerSettings.h"
#include "Vorna/Travel/VNTravellerComponent.h"

#include "Physics/CapsuleComponent.h"
#include "Render/CameraComponent.h"
#include "World/CollisionScene.h"
#include "World/World.h"

#include "Core/MathUtil.h"

#include <cmath>

namespace
{
constexpr double AimTraceLength = 50000.0;
constexpr double PointBlankRange = 250.0;
constexpr float OneHitKillDamage = 10000000.0f;

bool IsFinite(const FVector& V)
{
    return std::isfinite(V.X) && std::isfinite(V.Y) && std::isfinite(V.Z);
}

// The shooter, and every player unless friendly fire is on.
void IgnoreShotPasses(const AVNCharacter& Shooter, FCollisionQueryParams& Params)
{
    Params.AddIgnoredActor(&Shooter);
    if (!GetDefault<UVNPlayerSettings>()->bFriendlyFire)
    {
        for (AVNCharacter* Character : Shooter.GetWorld()->GetActorsOfClass<AVNCharacter>())
        {
            Params.AddIgnoredActor(Character);
        }
    }
}
} // namespace

FVector AVNCharacter::GetChestLocation() const
{
    const UCapsuleComponent* Capsule = GetCapsuleComponent();
    return GetActorLocation() + FVector(0.0, 0.0, 0.6 * Capsule->GetUnscaledCapsuleHalfHeight() * Capsule->GetComponentScale().Z);
}

void AVNCharacter::TryFire()
{
    if (FireCooldownLeft > 0.0f || CombatComp->bDowned)
    {
        return;
    }
    const UVNPlayerSettings* Settings = GetDefault<UVNPlayerSettings>();
    FireCooldownLeft = Settings->BoltCooldown;
    AimFaceLeft = Settings->AimFaceSeconds;
    const FVector Target = ComputeAimPoint();
    if (HasAuthority())
    {
        SpawnBolt(Target);
    }
    else
    {
        ServerFire(FVector_NetQuantize(Target));
    }
}

void AVNCharacter::UpdateAutomaticFire()
{
    if (bFireHeld && FireCooldownLeft <= 0.0f)
    {
        TryFire();
    }
}

FVector AVNCharacter::ComputeAimPoint() const
{
    const FVector Eye = Camera->GetComponentLocation();
    const FVector Forward = Camera->GetForwardVector();
    // Start level with the character, so nothing between the camera and the body is hit.
    const double Along = FMath::Max((GetActorLocation() - Eye).Dot(Forward), 0.0);
    const FVector Start = Eye + Forward * Along;
    const FVector End = Eye + Forward * AimTraceLength;
    const UCollisionScene* Scene = UCollisionScene::Get(GetWorld());
    FHitResult Hit;
    const FCollisionQueryParams Params(FName("VNAim"), false, this);
    if (Scene && Scene->LineTraceSingleByChannel(Hit, Start, End, ECollisionChannel::Visibility, Params))
    {
        return Hit.ImpactPoint;
    }
    return End;
}

FVector AVNCharacter::ComputeBoltSpawnPoint(const FVector& AimDirection) const
{
    const UVNPlayerSettings* Settings = GetDefault<UVNPlayerSettings>();
    FVector Right(-AimDirection.Y, AimDirection.X, 0.0);
    // Straight up or down: no sideways offset.
    Right = Right.SizeSquared() < 1e-8 ? FVector(0.0, 0.0, 0.0) : Right.GetSafeNormal();
    FVector Spawn = GetChestLocation() + (AimDirection * Settings->BoltSpawnForward + Right * Settings->BoltSpawnRight) * 100.0;
    Spawn.Z -= Settings->BoltSpawnDown * 100.0;
    return Spawn;
}

void AVNCharacter::ServerFire_Implementation(FVector_NetQuantize Target)
{
    if (!IsFinite(Target) || FVector::Dist(Target, GetChestLocation()) > MaxAimReach)
    {
        return;
    }
    // The client's own refusals are not trusted.
    if (CombatComp->bDowned || CombatComp->IsHeld() || SmithComp->WorkingAt != EVNStation::None)
    {
        return;
    }
    const UVNPlayerSettings* Settings = GetDefault<UVNPlayerSettings>();
    if (FireCooldownLeft > Settings->BoltCooldown * 0.5f)
    {
        return;
    }
    // Carry what was left, so that the tolerance forgives jitter but never raises the rate.
    FireCooldownLeft = FMath::Max(FireCooldownLeft, 0.0f) + Settings->BoltCooldown;
    AimFaceLeft = Settings->AimFaceSeconds;
    SpawnBolt(Target);
}

void AVNCharacter::SpawnBolt(const FVector& Target)
{
    const UVNPlayerSettings* Settings = GetDefault<UVNPlayerSettings>();
    const UCollisionScene* Scene = UCollisionScene::Get(GetWorld());
    const FVector Chest = GetChestLocation();
    const FVector Aim = (Target - Chest).Rotation().Vector();

    FCollisionQueryParams PointBlank(FName("VNPointBlank"), false, this);
    IgnoreShotPasses(*this, PointBlank);
    const FCollisionObjectQueryParams Objects{ECollisionChannel::WorldStatic, ECollisionChannel::WorldDynamic, ECollisionChannel::Pawn};
    FHitResult Hit;
    if (Scene && Scene->LineTraceSingleByObjectType(Hit, Chest, Chest + Aim * PointBlankRange, Objects, PointBlank))
    {
        AActor* HitActor = Hit.GetActor();
        if (UVNHealthComponent* Health = HitActor ? HitActor->FindComponentByClass<UVNHealthComponent>() : nullptr)
        {
            const float Share = HitActor->IsA<AVNCharacter>() ? Settings->FriendlyFireShare : 1.0f;
            const float Amount = bOneHitKills ? OneHitKillDamage : Settings->BoltDamage;
            if (Health->ApplyDamage(Amount * Share, this) > 0.0f)
            {
                TravelComp->MarkInCombat();
            }
            return;
        }
    }

    FVector Spawn = ComputeBoltSpawnPoint(Aim);
    // A wall between the chest and the spawn point: the bolt starts where its sphere meets it.
    FCollisionQueryParams Passage(FName("VNBoltPassage"), false, this);
    IgnoreShotPasses(*this, Passage);
    const FCollisionShape Ball = FCollisionShape::MakeSphere(Settings->BoltRadius * 100.0);
    FHitResult Wall;
    if (Scene && Scene->SweepSingleByChannel(Wall, Chest, Spawn, FQuat::Identity, ECollisionChannel::WorldDynamic, Ball, Passage))
    {
        Spawn = Wall.Location;
    }
    // An aim point nearer than the spawn point would send the bolt back past the shooter.
    const FVector Direction = FVector::Dist(Target, Chest) < FVector::Dist(Spawn, Chest) ? Aim : Target - Spawn;

    FActorSpawnParameters Params;
    Params.Instigator = this;
    Params.SpawnCollisionHandlingOverride = ESpawnActorCollisionHandlingMethod::AlwaysSpawn;
    if (AVNBolt* Bolt = GetWorld()->SpawnActor<AVNBolt>(FTransform(Direction.Rotation(), Spawn), Params))
    {
        Bolt->Fire(Direction, this);
    }
}
