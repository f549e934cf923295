// AVNCreature's moves on the server: steering by movement input, facing,
// circling a target it has no turn on, hopping gaps and ledges, and the launch
// of its boulder or bolt at a led aim point.
#include "Vorna/Creatures/VNCreature.h"

#include "Vorna/Creatures/VNMissile.h"
#include "Vorna/Settings/VNCreatureSettings.h"
#include "Vorna/Settings/VornaLog.h"

#include "Movement/ProjectileArc.h"
#include "Physics/CapsuleComponent.h"
#include "World/CollisionScene.h"
#include "World/World.h"

#include "Core/Log.h"
#include "Core/MathUtil.h"

namespace
{
constexpr double HopProbeAhead = 120.0;
constexpr double HopProbeAbove = 260.0;
constexpr double HopProbeBelow = 120.0;
constexpr double LedgeClearance = 5.0;
constexpr double WalkableNormalZ = 0.7;
constexpr double NoCapsuleHalfHeight = 90.0;

const UVNCreatureSettings& Settings()
{
    return *GetDefault<UVNCreatureSettings>();
}

// An actor that isn't a character, or a null one, counts as 90 units from centre to feet.
double HalfHeightOf(const AActor* Actor)
{
    const auto* Character = Cast<ACharacter>(Actor);
    return Character ? Character->GetCapsuleComponent()->GetScaledCapsuleHalfHeight() : NoCapsuleHalfHeight;
}
} // namespace

void AVNCreature::MoveAlong(const FVector& Direction, float Scale)
{
    AddMovementInput(Direction, Scale);
}

// Only the yaw is taken, so the creature stays upright on slopes. A direction with almost no flat
// part has no yaw and leaves the facing as it was.
void AVNCreature::Face(const FVector& Direction)
{
    if (Direction.SizeSquared2D() > 1e-8)
    {
        SetActorRotation(FRotator(0.0, FVector(Direction.X, Direction.Y, 0.0).Rotation().Yaw, 0.0));
    }
}

// Side is Direction turned by 90 degrees in the plane, and the sign of CircleSign decides which
// way round the creature goes.
void AVNCreature::CircleTarget(const FVector& Direction, double Gap)
{
    FVector Side = FVector(-Direction.Y, Direction.X, 0.0) * (CircleSign * Settings().CircleSpeed);
    // WaitDistance is in metres and Gap in centimetres, so the factor 80 means 80 per cent of the
    // distance: with a WaitDistance of 3, a melee creature nearer than 240 also backs away. Ranged
    // kinds don't back away here.
    if (!Kind->IsRanged() && Gap < Settings().WaitDistance * 80.0)
    {
        Side -= Direction * 0.6;
    }
    const double Length = Side.Size();
    if (Length > 1e-8)
    {
        // The length becomes the input scale, capped at 1. For a unit Direction, a CircleSpeed of
        // 0.5 and a CircleSign of 1, backing away gives a length of about 0.78.
        MoveAlong(Side / Length, static_cast<float>(FMath::Min(Length, 1.0)));
    }
}

// Returns true only when the creature has been launched. It needs a walking creature, so one
// already in the air can't hop again.
bool AVNCreature::TryHop(const FVector& Direction)
{
    const UVNCreatureSettings& S = Settings();
    const bool bAnyDirection = FMath::Abs(Direction.X) > 1e-4 || FMath::Abs(Direction.Y) > 1e-4 || FMath::Abs(Direction.Z) > 1e-4;
    const UCollisionScene* Scene = GetWorld() ? UCollisionScene::Get(GetWorld()) : nullptr;
    if (!S.bHop || Now() < NextHopAt || !GetCharacterMovement()->IsWalking() || !bAnyDirection || !Scene)
    {
        return false;
    }
    const UCapsuleComponent* Capsule = GetCapsuleComponent();
    const double Bottom = GetActorLocation().Z - Capsule->GetScaledCapsuleHalfHeight();
    // The probe stands 120 units beyond the capsule's edge at foot level. The trace runs from 260
    // above that point to 120 below it, so ground deeper than that counts as a gap.
    FVector Probe = GetActorLocation() + Direction * (Capsule->GetScaledCapsuleRadius() + HopProbeAhead);
    Probe.Z = Bottom;
    static const FName HopTag("VNCreatureHop");
    FCollisionQueryParams Params(HopTag, false, this);
    FHitResult Hit;
    const bool bFloor = Scene->LineTraceSingleByChannel(Hit, Probe + FVector(0.0, 0.0, HopProbeAbove),
                                                        Probe - FVector(0.0, 0.0, HopProbeBelow), ECollisionChannel::WorldStatic, Params);
    // A ledge must be higher than walking can step up, with 5 units to spare: with a MaxStepHeight
    // of 45, the hit must lie more than 50 above the feet. A normal Z above 0.7 limits the slope
    // to about 45 degrees, so there is somewhere to stand.
    const bool bLedge = bFloor && Hit.ImpactPoint.Z > Bottom + GetCharacterMovement()->MaxStepHeight + LedgeClearance &&
                        Hit.ImpactNormal.Z > WalkableNormalZ;
    if (bFloor && !bLedge)
    {
        return false;
    }
    // The cooldown starts only with a real hop, so finding plain ground doesn't delay the next
    // probe.
    NextHopAt = Now() + S.HopCooldown;
    VN_LOG(LogVornaCreature, Verbose, "%s hops a %s", GetName().c_str(), bFloor ? "ledge" : "gap");
    // A ledge needs height more than distance, so it gets half the forward speed. With a
    // HopForward of 4, a gap gives 400 and a ledge 200.
    const double Forward = (bFloor ? S.HopForward * 0.5 : S.HopForward) * 100.0;
    LaunchCharacter(Direction * Forward + FVector(0.0, 0.0, S.HopUp * 100.0), true, true);
    return true;
}

// Aims where the target will be, not where it is. The aim point is worked out here, while
// AVNMissile turns it into a velocity.
void AVNCreature::LaunchMissile()
{
    const APawn* Pawn = Target.Get();
    UWorld* World = GetWorld();
    if (!Pawn || !World)
    {
        return;
    }
    const UVNCreatureSettings& S = Settings();
    const FVector ToTarget = Pawn->GetActorLocation() - GetActorLocation();
    const FVector Flat = FVector(ToTarget.X, ToTarget.Y, 0.0).GetSafeNormal();
    const UCapsuleComponent* Capsule = GetCapsuleComponent();
    // Starts 40 units outside the creature's capsule and halfway from its centre to its top.
    FVector Start = GetActorLocation() + Flat * (Capsule->GetScaledCapsuleRadius() + 40.0);
    Start.Z = GetActorLocation().Z + Capsule->GetScaledCapsuleHalfHeight() * 0.5;
    const auto* Moving = Cast<ACharacter>(Pawn);
    const FVector Velocity = Moving ? Moving->GetVelocity() : FVector(0.0, 0.0, 0.0);
    const double Feet = HalfHeightOf(Pawn);

    FActorSpawnParameters Params;
    Params.Instigator = this;
    // The missile must appear even when the creature stands against a wall.
    Params.SpawnCollisionHandlingOverride = ESpawnActorCollisionHandlingMethod::AlwaysSpawn;
    AVNMissile* Missile = World->SpawnActor<AVNMissile>(FTransform(Flat.Rotation(), Start), Params);
    if (!Missile)
    {
        return;
    }
    const FVector At = Pawn->GetActorLocation();
    if (Kind->Attack == EVNCreatureAttack::Throw)
    {
        const FVector Base(At.X, At.Y, At.Z - Feet);
        // One second is the guess used when no arc reaches the target, or when the arc is so steep
        // that its flat speed can't be divided by.
        double FlightTime = 1.0;
        FVector Suggested;
        if (FProjectileArc::SuggestVelocityCustomArc(Suggested, Start, Base, 0.0f, S.ThrowArc) && Suggested.Size2D() > 1.0)
        {
            // Gravity doesn't change the flat speed of an arc, so flat distance over flat speed is
            // the flight time: 1000 units at 800 take 1.25 seconds.
            FlightTime = FVector::Dist2D(Start, At) / Suggested.Size2D();
        }
        // Only the target's flat velocity leads the aim, so a jump doesn't lift it off the ground.
        // A target running at 400 for 1.25 seconds with a ThrowLead of 0.5 is led by 250 units.
        const FVector Aim = Base + FVector(Velocity.X, Velocity.Y, 0.0) * (FlightTime * S.ThrowLead);
        Missile->LaunchBoulder(this, Start, Aim, HitDamage);
        return;
    }
    // A bolt aims above the centre, not at the feet: a half height of 90 puts the point 27 units
    // higher.
    const FVector Base(At.X, At.Y, At.Z + 0.3 * Feet);
    // A bolt flies straight at constant speed, so the full distance is used. The floor of 1
    // prevents a division by zero when CastBoltSpeed is 0.
    const double FlightTime = (Base - Start).Size() / FMath::Max(S.CastBoltSpeed * 100.0, 1.0);
    const FVector Aim = Base + FVector(Velocity.X, Velocity.Y, 0.0) * (FlightTime * S.CastLead);
    Missile->LaunchBolt(this, Start, Aim, HitDamage);
}
