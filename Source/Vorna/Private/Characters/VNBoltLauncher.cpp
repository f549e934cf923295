// UVNBoltLauncher: the shot, the server's check of it, the point-blank hit and
// the bolt's spawn.
#include "Vorna/Characters/VNBoltLauncher.h"

#include "Vorna/Characters/Combat/VNCombatComponent.h"
#include "Vorna/Characters/Combat/VNHealthComponent.h"
#include "Vorna/Characters/VNBolt.h"
#include "Vorna/Characters/VNCharacter.h"
#include "Vorna/Crafting/VNSmithComponent.h"
#include "Vorna/Settings/VNPlayerSettings.h"
#include "Vorna/Travel/VNTravellerComponent.h"

#include "Render/CameraComponent.h"
#include "World/CollisionScene.h"
#include "World/World.h"

#include "Object/Reflection.h"

#include "Core/Check.h"
#include "Core/MathUtil.h"

#include <cmath>

VN_IMPLEMENT_CLASS(UVNBoltLauncher)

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

// Gives the other methods a reference they need not test; a component on any other kind of owner
// fails the check.
AVNCharacter& UVNBoltLauncher::Shooter() const
{
    auto* Owner = Cast<AVNCharacter>(GetOwner());
    // Made by the character's constructor: on anything else the class itself is broken.
    VN_CHECKF(Owner, "%s belongs to no player character", GetName().c_str());
    return *Owner;
}

void UVNBoltLauncher::CountDown(float DeltaSeconds)
{
    CooldownLeft = FMath::Max(CooldownLeft - DeltaSeconds, 0.0f);
    AimFaceLeft = FMath::Max(AimFaceLeft - DeltaSeconds, 0.0f);
}

// Runs on the machine of the player who fires. A client starts its own cooldown at once and sends
// only the aim point; ServerFire_Implementation checks the shot again with the server's cooldown.
void UVNBoltLauncher::TryFire()
{
    if (CooldownLeft > 0.0f || Shooter().CombatComp->bDowned)
    {
        return;
    }
    const UVNPlayerSettings* Settings = GetDefault<UVNPlayerSettings>();
    CooldownLeft = Settings->BoltCooldown;
    AimFaceLeft = Settings->AimFaceSeconds;
    const FVector Target = ComputeAimPoint();
    if (GetOwner()->HasAuthority())
    {
        SpawnBolt(Target);
    }
    else
    {
        // The target is quantised for sending, so the server aims at a slightly rounded point.
        ServerFire(FVector_NetQuantize(Target));
    }
}

void UVNBoltLauncher::FireWhileHeld()
{
    if (bFireHeld && CooldownLeft <= 0.0f)
    {
        TryFire();
    }
}

// Gives the point under the middle of the view, which the bolt then flies to from beside the
// character.
FVector UVNBoltLauncher::ComputeAimPoint() const
{
    const AVNCharacter& Character = Shooter();
    const FVector Eye = Character.Camera->GetComponentLocation();
    const FVector Forward = Character.Camera->GetForwardVector();
    // Start level with the character, so nothing between the camera and the body is hit.
    const double Along = FMath::Max((Character.GetActorLocation() - Eye).Dot(Forward), 0.0);
    const FVector Start = Eye + Forward * Along;
    // Measured from the eye, not from Start, so the far end is the same wherever the character
    // stands.
    const FVector End = Eye + Forward * AimTraceLength;
    const UCollisionScene* Scene = UCollisionScene::Get(GetWorld());
    FHitResult Hit;
    const FCollisionQueryParams Params(FName("VNAim"), false, &Character);
    if (Scene && Scene->LineTraceSingleByChannel(Hit, Start, End, ECollisionChannel::Visibility, Params))
    {
        return Hit.ImpactPoint;
    }
    // With nothing in view, the aim is the far end of the trace, 50000 units from the eye.
    // MaxAimReach has to leave room for this, or the server refuses shots at the sky.
    return End;
}

FVector UVNBoltLauncher::ComputeBoltSpawnPoint(const FVector& AimDirection) const
{
    const UVNPlayerSettings* Settings = GetDefault<UVNPlayerSettings>();
    // The aim turned a quarter circle in the ground plane: an aim of (1, 0, 0) gives (0, 1, 0).
    // Leaving Z at zero keeps the sideways offset level however steep the aim.
    FVector Right(-AimDirection.Y, AimDirection.X, 0.0);
    // Straight up or down: no sideways offset.
    Right = Right.SizeSquared() < 1e-8 ? FVector(0.0, 0.0, 0.0) : Right.GetSafeNormal();
    FVector Spawn =
        Shooter().GetChestLocation() + (AimDirection * Settings->BoltSpawnForward + Right * Settings->BoltSpawnRight) * 100.0;
    // Lowered along the world's Z, not along the tilted aim.
    Spawn.Z -= Settings->BoltSpawnDown * 100.0;
    return Spawn;
}

void UVNBoltLauncher::ServerFire_Implementation(FVector_NetQuantize Target)
{
    const AVNCharacter& Character = Shooter();
    // The finite test must come first: a NaN distance is not greater than MaxAimReach and would
    // slip past the second test.
    if (!IsFinite(Target) || FVector::Dist(Target, Character.GetChestLocation()) > MaxAimReach)
    {
        return;
    }
    // The client's own refusals are not trusted.
    if (Character.IsHeldOrDowned() || Character.SmithComp->WorkingAt != EVNStation::None)
    {
        return;
    }
    const UVNPlayerSettings* Settings = GetDefault<UVNPlayerSettings>();
    // Accepts a shot that arrives up to half a cooldown early. With a cooldown of 0.4, a request
    // with 0.2 left passes and the next wait becomes 0.6, so two shots still take 0.8 in total;
    // one with 0.3 left is dropped.
    if (CooldownLeft > Settings->BoltCooldown * 0.5f)
    {
        return;
    }
    // Carry what was left, so that the tolerance forgives jitter but never raises the rate.
    CooldownLeft = FMath::Max(CooldownLeft, 0.0f) + Settings->BoltCooldown;
    AimFaceLeft = Settings->AimFaceSeconds;
    SpawnBolt(Target);
}

// Traces from the chest to catch a target standing nearer than the point where the bolt would
// appear. True means the shot is used up, even if the target took no damage; a wall or anything
// else without health gives false, and a bolt is launched.
bool UVNBoltLauncher::HitPointBlank(const FVector& Chest, const FVector& Aim)
{
    AVNCharacter& Character = Shooter();
    const UCollisionScene* Scene = UCollisionScene::Get(GetWorld());
    FCollisionQueryParams PointBlank(FName("VNPointBlank"), false, &Character);
    // Uses the same ignore rule as the wall sweep in LaunchBolt, so both let the same players
    // through.
    IgnoreShotPasses(Character, PointBlank);
    const FCollisionObjectQueryParams Objects{ECollisionChannel::WorldStatic, ECollisionChannel::WorldDynamic, ECollisionChannel::Pawn};
    FHitResult Hit;
    if (!Scene || !Scene->LineTraceSingleByObjectType(Hit, Chest, Chest + Aim * PointBlankRange, Objects, PointBlank))
    {
        return false;
    }
    AActor* HitActor = Hit.GetActor();
    UVNHealthComponent* Health = HitActor ? HitActor->FindComponentByClass<UVNHealthComponent>() : nullptr;
    if (!Health)
    {
        return false;
    }
    const UVNPlayerSettings* Settings = GetDefault<UVNPlayerSettings>();
    const float Share = HitActor->IsA<AVNCharacter>() ? Settings->FriendlyFireShare : 1.0f;
    const float Amount = bOneHitKills ? OneHitKillDamage : Settings->BoltDamage;
    if (Health->ApplyDamage(Amount * Share, &Character) > 0.0f)
    {
        Character.TravelComp->MarkInCombat();
    }
    return true;
}

void UVNBoltLauncher::SpawnBolt(const FVector& Target)
{
    const FVector Chest = Shooter().GetChestLocation();
    // Going through a rotation leaves a direction of unit length, which the trace range and the
    // spawn offsets rely on.
    const FVector Aim = (Target - Chest).Rotation().Vector();
    if (!HitPointBlank(Chest, Aim))
    {
        LaunchBolt(Target, Chest, Aim);
    }
}

void UVNBoltLauncher::LaunchBolt(const FVector& Target, const FVector& Chest, const FVector& Aim)
{
    AVNCharacter& Character = Shooter();
    const UCollisionScene* Scene = UCollisionScene::Get(GetWorld());
    FVector Spawn = ComputeBoltSpawnPoint(Aim);
    // A wall between the chest and the spawn point: the bolt starts where its sphere meets it.
    FCollisionQueryParams Passage(FName("VNBoltPassage"), false, &Character);
    IgnoreShotPasses(Character, Passage);
    // The sweep uses the bolt's own radius, so a gap too narrow for the bolt stops it as well.
    const FCollisionShape Ball = FCollisionShape::MakeSphere(GetDefault<UVNPlayerSettings>()->BoltRadius * 100.0);
    FHitResult Wall;
    if (Scene && Scene->SweepSingleByChannel(Wall, Chest, Spawn, FQuat::Identity, ECollisionChannel::WorldDynamic, Ball, Passage))
    {
        // Location is the centre of the ball where it touched, not the contact point on the wall,
        // so the bolt does not start inside the surface.
        Spawn = Wall.Location;
    }
    // An aim point nearer than the spawn point would send the bolt back past the shooter.
    const FVector Direction = FVector::Dist(Target, Chest) < FVector::Dist(Spawn, Chest) ? Aim : Target - Spawn;

    FActorSpawnParameters Params;
    Params.Instigator = &Character;
    // The bolt may start right against a wall; it has to appear anyway so that it can hit.
    Params.SpawnCollisionHandlingOverride = ESpawnActorCollisionHandlingMethod::AlwaysSpawn;
    if (AVNBolt* Bolt = GetWorld()->SpawnActor<AVNBolt>(FTransform(Direction.Rotation(), Spawn), Params))
    {
        // Spawning alone leaves the bolt still. Fire normalises Direction, so it does not matter
        // that Target - Spawn has any length.
        Bolt->Fire(Direction, &Character);
    }
}
