// AVNCreature's state machine on the server: chasing, winding up, leaping,
// holding and recovering, with the attack slots it takes on its target.
#include "Vorna/Creatures/VNCreature.h"

#include "Vorna/Characters/Combat/VNCombatComponent.h"
#include "Vorna/Characters/Combat/VNHealthComponent.h"
#include "Vorna/Settings/VNCreatureSettings.h"

#include "Framework/PlayerController.h"
#include "Physics/CapsuleComponent.h"
#include "World/World.h"

#include "Core/MathUtil.h"

#include <limits>

namespace
{
constexpr double LungeUpSpeed = 250.0;
constexpr float LungeLongest = 1.5f;
// A leap starts on the ground, so touching it in the first 0.2 s does not count as landing.
constexpr float LungeShortest = 0.2f;
// Factors on the attack reach: with a reach of 200 cm a blow still lands at a gap of 250, and a
// hold lasts up to 600.
constexpr double MissReach = 1.25;
constexpr double HoldReach = 3.0;

double CapsuleRadiusOf(const AActor* Actor)
{
    const auto* Character = Cast<ACharacter>(Actor);
    return Character ? Character->GetCapsuleComponent()->GetScaledCapsuleRadius() : 0.0;
}

const UVNCreatureSettings& Settings()
{
    return *GetDefault<UVNCreatureSettings>();
}
} // namespace

bool AVNCreature::CanGrab() const
{
    return Kind->Attack == EVNCreatureAttack::Grab && Settings().bGrabs;
}

bool AVNCreature::CanLunge() const
{
    return Kind->Attack == EVNCreatureAttack::Lunge && Settings().bLunges;
}

// Zero means no retreat; ThinkRecovering tests for it.
double AVNCreature::KeepAwayDistance() const
{
    return Kind->Attack == EVNCreatureAttack::Cast ? Settings().CastKeepAway * 100.0 : 0.0;
}

// Whatever is not a Throw gets the cast range, so this is meant to be asked for ranged kinds only.
double AVNCreature::RangedReach() const
{
    return (Kind->Attack == EVNCreatureAttack::Throw ? Settings().ThrowRange : Settings().CastRange) * 100.0;
}

bool AVNCreature::IsOnGround() const
{
    return GetCharacterMovement()->IsMovingOnGround();
}

// The space between the two capsules seen from above; height is left out. Centres 300 cm apart
// with radii of 40 and 35 give 225, and overlapping capsules give a negative gap. Without a target
// it is the largest double, so every test for being in range fails.
double AVNCreature::GapToTarget() const
{
    const APawn* Pawn = Target.Get();
    if (!Pawn)
    {
        return std::numeric_limits<double>::max();
    }
    const double Flat = FVector::Dist2D(GetActorLocation(), Pawn->GetActorLocation());
    return Flat - GetCapsuleComponent()->GetScaledCapsuleRadius() - CapsuleRadiusOf(Pawn);
}

void AVNCreature::Think(float DeltaSeconds)
{
    // A resting creature looks for no target of its own, but one given to it by SetTarget is still
    // fought.
    if (bResting && !Target.Get())
    {
        // Calms down from whatever it was doing to the target it lost.
        if (State != EVNCreatureState::Chasing && State != EVNCreatureState::Emerging && State != EVNCreatureState::Dead)
        {
            LetGo();
            SetState(EVNCreatureState::Chasing);
        }
        return;
    }
    if (!Target.Get())
    {
        const APlayerController* First = GetWorld() ? GetWorld()->GetFirstPlayerController() : nullptr;
        Target = First ? First->GetPawn() : nullptr;
        if (!Target.Get())
        {
            return;
        }
    }
    const double Gap = GapToTarget();
    const FVector Flat = Target->GetActorLocation() - GetActorLocation();
    // Flat and of length one, or zero when the target is straight above or below, where there is
    // no direction to normalise.
    const FVector Direction = Flat.SizeSquared2D() < 1e-8 ? FVector(0.0, 0.0, 0.0) : FVector(Flat.X, Flat.Y, 0.0).GetSafeNormal();
    switch (State)
    {
    case EVNCreatureState::Chasing:
        Kind->IsRanged() ? ThinkChasingRanged(Direction, Gap) : ThinkChasingMelee(Direction, Gap);
        break;
    case EVNCreatureState::WindUp: ThinkWindUp(Direction); break;
    case EVNCreatureState::Lunging: ThinkLunging(Gap); break;
    case EVNCreatureState::Holding: ThinkHolding(Direction, Gap, DeltaSeconds); break;
    case EVNCreatureState::Recovering: ThinkRecovering(Direction, Gap); break;
    default: break;
    }
}

void AVNCreature::ThinkChasingRanged(const FVector& Direction, double Gap)
{
    if (Gap > RangedReach())
    {
        MoveAlong(Direction);
    }
    else if (Now() >= NextAttackAt && TryTakeAttackSlot(static_cast<uint8>(EVNAttackSlot::Ranged)))
    {
        StartWindUp(false);
    }
    else
    {
        CircleTarget(Direction, Gap);
    }
}

void AVNCreature::ThinkChasingMelee(const FVector& Direction, double Gap)
{
    const UVNCombatComponent* Combat = TargetCombat();
    // This only looks whether a melee slot is free; it is taken below, once the distance allows an
    // attack. A target without a combat component has no slots to wait for.
    const bool bMayAttack = Now() >= NextAttackAt && (!Combat || Combat->HasFreeAttackSlot(this, EVNAttackSlot::Melee));
    // A leap is for a target beyond normal reach: with a reach of 150 cm and LungeFrom at 5, for
    // gaps above 150 and up to 500.
    const bool bMayLunge = CanLunge() && Now() >= LungeReadyAt && AttackReachCm() < Gap &&
                           Gap <= Settings().LungeFrom * 100.0 && IsOnGround();
    const uint8 Melee = static_cast<uint8>(EVNAttackSlot::Melee);
    if (bMayAttack)
    {
        if (bMayLunge && TryTakeAttackSlot(Melee))
        {
            StartWindUp(true);
            return;
        }
        if (Gap <= AttackReachCm() && TryTakeAttackSlot(Melee))
        {
            StartWindUp(false);
            return;
        }
    }
    else if (Gap <= Settings().WaitDistance * 100.0)
    {
        CircleTarget(Direction, Gap);
        return;
    }
    if (!TryHop(Direction))
    {
        MoveAlong(Direction);
    }
}

void AVNCreature::StartWindUp(bool bLunge)
{
    // Written for both kinds of attack, so an ordinary blow clears the mark of an earlier leap.
    bLungeWindUp = bLunge;
    if (const APawn* Pawn = Target.Get())
    {
        Face(Pawn->GetActorLocation() - GetActorLocation());
    }
    GetCharacterMovement()->StopMovementImmediately();
    SetState(EVNCreatureState::WindUp);
}

void AVNCreature::ThinkWindUp(const FVector& Direction)
{
    // Ranged attackers and leapers follow the target while winding up. An ordinary melee attacker
    // keeps the facing it took in StartWindUp.
    if (Kind->IsRanged() || bLungeWindUp)
    {
        Face(Direction);
    }
    if (StateTime < (bLungeWindUp ? Settings().LungeWindUp : Kind->WindUp))
    {
        return;
    }
    if (bLungeWindUp)
    {
        const double Speed = Settings().LungeSpeed * 100.0;
        // The leap goes where the target is now, not where it was when the wind-up began, and
        // replaces the present velocity. A LungeSpeed of 9 gives 900 cm/s along the ground and 250
        // upwards.
        LaunchCharacter(FVector(Direction.X * Speed, Direction.Y * Speed, LungeUpSpeed), true, true);
        bLungeHit = false;
        // The cooldown runs from take-off, so the time in the air counts towards it.
        LungeReadyAt = Now() + Settings().LungeCooldown;
        SetState(EVNCreatureState::Lunging);
        return;
    }
    if (Kind->IsRanged())
    {
        LaunchMissile();
        SetState(EVNCreatureState::Recovering);
        return;
    }
    StrikeAfterWindUp();
}

void AVNCreature::StrikeAfterWindUp()
{
    if (GapToTarget() > AttackReachCm() * MissReach)
    {
        SetState(EVNCreatureState::Recovering);
        return;
    }
    DamageTarget(HitDamage);
    APawn* Pawn = Target.Get();
    UVNCombatComponent* Combat = CombatOf(Pawn);
    const UVNHealthComponent* Health = HealthOf(Pawn);
    // Checked after the damage, so a target killed by this very blow is not seized.
    if (CanGrab() && Combat && Health && Health->Current > 0.0f)
    {
        Held = Pawn;
        Combat->AddHolder(this);
        SetState(EVNCreatureState::Holding);
        return;
    }
    SetState(EVNCreatureState::Recovering);
}

void AVNCreature::ThinkLunging(double Gap)
{
    // One leap hurts once, however many frames it spends in reach. The hit is tested before the
    // landing, so the last frame can still strike.
    if (!bLungeHit && Gap <= AttackReachCm())
    {
        DamageTarget(HitDamage);
        bLungeHit = true;
    }
    // On the ground at 0.1 s it still counts as flying, at 0.5 s it has landed. After 1.5 s the
    // leap ends even if it never came down.
    const bool bStillFlying = StateTime <= LungeLongest && (StateTime <= LungeShortest || !IsOnGround());
    if (!bStillFlying)
    {
        SetState(EVNCreatureState::Recovering);
    }
}

void AVNCreature::ThinkHolding(const FVector& Direction, double Gap, float DeltaSeconds)
{
    const AActor* Victim = Held.Get();
    const UVNHealthComponent* Health = HealthOf(Victim);
    // Tested every frame, so the hold also ends when grabs are switched off in the settings, when
    // the victim dies or when the gap grows too wide.
    if (CanGrab() && Health && Health->Current > 0.0f && Gap <= AttackReachCm() * HoldReach)
    {
        Face(Direction);
        // Scaled by the frame's time, so the total does not depend on the frame rate: 10 per
        // second at a scale of 1.5 takes 0.3 in a frame of 0.02 s.
        DamageTarget(DamageScale * Settings().GrabDamagePerSecond * DeltaSeconds);
        return;
    }
    LetGo();
    SetState(EVNCreatureState::Recovering);
}

void AVNCreature::ThinkRecovering(const FVector& Direction, double Gap)
{
    const double KeepAway = KeepAwayDistance();
    if (KeepAway > 0.0 && Gap < KeepAway)
    {
        MoveAlong(-Direction);
    }
    if (StateTime >= Kind->Recovery)
    {
        SetState(EVNCreatureState::Chasing);
    }
}

void AVNCreature::SetState(EVNCreatureState NewState)
{
    const EVNCreatureState Previous = State;
    State = NewState;
    // The slot is kept through wind-up, leap, hold and recovery, and returned only when the chase
    // resumes or the creature dies.
    if (NewState == EVNCreatureState::Chasing || NewState == EVNCreatureState::Dead)
    {
        // Must come before GiveBackSlot, which clears SlotTarget. Only a creature that really had
        // a slot has to rest, which leaves time for another to take its turn.
        if (SlotTarget.Get() && Settings().bAttackSlots)
        {
            NextAttackAt = Now() + Settings().TurnRest;
        }
        GiveBackSlot();
    }
    ApplyStateLook(Previous);
}

bool AVNCreature::TryTakeAttackSlot(uint8 Slot)
{
    APawn* Pawn = Target.Get();
    UVNCombatComponent* Combat = TargetCombat();
    if (!Combat)
    {
        // Such a target limits nobody, so the attack goes ahead. SlotTarget stays unset, and no
        // TurnRest follows.
        return true;
    }
    if (!Combat->TryTakeAttackSlot(this, static_cast<EVNAttackSlot>(Slot)))
    {
        return false;
    }
    SlotTarget = Pawn;
    return true;
}

void AVNCreature::GiveBackSlot()
{
    // Goes by SlotTarget and not Target, because the slot must return to the one it was taken from
    // even if the target has changed since.
    if (UVNCombatComponent* Combat = CombatOf(SlotTarget.Get()))
    {
        Combat->ReleaseAttackSlots(this);
    }
    SlotTarget = nullptr;
}

void AVNCreature::LeaveTarget()
{
    // The target forgets this creature even where a slot was taken for it from outside.
    if (UVNCombatComponent* Combat = CombatOf(Target.Get()))
    {
        Combat->ReleaseAttackSlots(this);
    }
    GiveBackSlot();
}

void AVNCreature::LetGo()
{
    // Can be called in any state: with nothing held no component is found, and only the empty Held
    // is cleared again.
    if (UVNCombatComponent* Combat = CombatOf(Held.Get()))
    {
        Combat->RemoveHolder(this);
    }
    Held = nullptr;
}

void AVNCreature::DamageTarget(float Amount)
{
    if (UVNHealthComponent* Health = HealthOf(Target.Get()))
    {
        // The creature names itself as the source, which is what reaches the health component
        // along with the amount.
        Health->ApplyDamage(Amount, this);
    }
}
