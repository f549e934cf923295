// UVNMovementComponent: the dodge roll and the slide. Both start inside the
// per-move update, keep the crouched capsule (the crouch rule) and take over
// the engine's velocity rule while they last.
#include "Vorna/Characters/VNMovementComponent.h"

#include "Vorna/Settings/VNPlayerSettings.h"

#include "Core/MathUtil.h"

#include <cmath>

namespace
{
// The shortest roll or slide, s: settings at 0 still give a move.
constexpr float MinManoeuvreSeconds = 0.05f;
// How fast a slide turns toward the input, degrees per second.
constexpr double SlideTurnDegreesPerSecond = 60.0;

float RollDuration(const UVNPlayerSettings& S)
{
    return FMath::Max(S.RollSeconds, MinManoeuvreSeconds);
}

// Direction turned toward Target by at most MaxDegrees, in the horizontal plane.
FVector TurnToward(const FVector& Direction, const FVector& Target, double MaxDegrees)
{
    // The signed angle between the two directions, from their cross and dot products. From (1, 0)
    // toward (0, 1) it is 90 degrees; with MaxDegrees at 1 the result is about (0.9998, 0.0175).
    const double Angle = std::atan2(Direction.X * Target.Y - Direction.Y * Target.X, Direction.X * Target.X + Direction.Y * Target.Y);
    const double MaxRadians = MaxDegrees * FMath::PI / 180.0;
    const double Turn = FMath::Clamp(Angle, -MaxRadians, MaxRadians);
    const double Cos = std::cos(Turn);
    const double Sin = std::sin(Turn);
    return FVector(Direction.X * Cos - Direction.Y * Sin, Direction.X * Sin + Direction.Y * Cos, 0.0);
}
} // namespace

// Consumes the request and starts a roll if every condition holds. Stamina is taken last, so a
// refused roll costs nothing.
void UVNMovementComponent::TryStartRoll()
{
    if (!Input.bRollRequested)
    {
        return;
    }
    // A refused request is dropped, not kept for later.
    Input.bRollRequested = false;
    const UVNPlayerSettings* S = GetDefault<UVNPlayerSettings>();
    if (!S->bRoll || State.RollTimeLeft > 0.0f || State.RollCooldownLeft > 0.0f || !IsMovingOnGround() || !CanOwnerAct())
    {
        return;
    }
    if (S->bStamina)
    {
        if (State.Stamina < S->RollStamina)
        {
            return;
        }
        State.Stamina -= S->RollStamina;
        State.StaminaRestClock = 0.0f;
    }
    // A roll replaces a slide in progress; the slide's cooldown is left as it is.
    State.SlideTimeLeft = 0.0f;
    // Fixed for the whole roll: later input does not steer it. A zero direction gives a roll on
    // the spot.
    State.RollDirection = GetIntendedDirection();
    State.RollTimeLeft = RollDuration(*S);
    // The cooldown includes the roll itself: 0.5 s of roll and 1 s of cooldown set 1.5.
    State.RollCooldownLeft = State.RollTimeLeft + S->RollCooldown;
    LogMoveMode("roll");
}

// Uses the same duration as the roll's timer, so the distance comes out right: 4 m in 0.5 s is 800
// cm/s.
float UVNMovementComponent::GetRollSpeed() const
{
    const UVNPlayerSettings* S = GetDefault<UVNPlayerSettings>();
    return S->RollDistance * 100.0f / RollDuration(*S);
}

bool UVNMovementComponent::IsRollInvulnerable() const
{
    const UVNPlayerSettings* S = GetDefault<UVNPlayerSettings>();
    // Time since the start is worked out from what is left: 0.4 s left of 0.6 means 0.2 s have
    // passed, which is covered by an RollIFrameSeconds of 0.3.
    const float SinceStart = FMath::Max(S->RollSeconds - State.RollTimeLeft, 0.0f);
    return S->bRollIFrames && State.RollTimeLeft > 0.0f && SinceStart <= S->RollIFrameSeconds;
}

// Either runs down the current slide or tries to start one, never both in one call. Letting go of
// crouch, leaving the ground or falling below the exit speed ends it early.
void UVNMovementComponent::UpdateSlide(float DeltaSeconds)
{
    const UVNPlayerSettings* S = GetDefault<UVNPlayerSettings>();
    if (State.SlideTimeLeft > 0.0f)
    {
        State.SlideTimeLeft = FMath::Max(State.SlideTimeLeft - DeltaSeconds, 0.0f);
        const bool bGoesOn = Input.bCrouchHeld && IsMovingOnGround() && Velocity.Size2D() >= S->SlideExitSpeed * 100.0;
        if (!bGoesOn)
        {
            State.SlideTimeLeft = 0.0f;
        }
        return;
    }
    if (!CanStartSlide())
    {
        return;
    }
    if (S->bStamina)
    {
        if (State.Stamina < S->SlideStamina)
        {
            return;
        }
        State.Stamina -= S->SlideStamina;
        State.StaminaRestClock = 0.0f;
    }
    State.SlideTimeLeft = FMath::Max(S->SlideMaxSeconds, MinManoeuvreSeconds);
    State.SlideCooldownLeft = State.SlideTimeLeft + S->SlideCooldown;
    // The boost goes along the present horizontal movement, not toward the input. It is given
    // once; CalcSlideVelocity then slows it down.
    Velocity += Velocity.GetSafeNormal2D() * (S->SlideBoost * 100.0);
    LogMoveMode("slide");
}

bool UVNMovementComponent::CanStartSlide() const
{
    const UVNPlayerSettings* S = GetDefault<UVNPlayerSettings>();
    // The sprint key is read directly because IsSprinting says no as soon as the character is
    // crouched.
    return S->bSlide && Input.bCrouchHeld && Input.bSprintHeld && Velocity.Size2D() >= S->SlideMinSpeed * 100.0 &&
           IsMovingOnGround() && State.RollTimeLeft <= 0.0f && State.SlideCooldownLeft <= 0.0f && CanOwnerAct();
}

// A roll comes before a slide, and both bypass the engine's friction and braking. In other modes,
// such as swimming, the engine's rule stands.
void UVNMovementComponent::CalcVelocity(float DeltaTime, float Friction, bool bFluid, float BrakingDeceleration)
{
    if (IsRolling() && (IsMovingOnGround() || IsFalling()))
    {
        // The roll's speed whatever the input; a roll off an edge keeps falling as it would.
        const FVector Roll = State.RollDirection * static_cast<double>(GetRollSpeed());
        Velocity.X = Roll.X;
        Velocity.Y = Roll.Y;
        return;
    }
    if (IsSliding() && IsMovingOnGround())
    {
        CalcSlideVelocity(DeltaTime);
        return;
    }
    Super::CalcVelocity(DeltaTime, Friction, bFluid, BrakingDeceleration);
}

void UVNMovementComponent::CalcSlideVelocity(float DeltaTime)
{
    const UVNPlayerSettings* S = GetDefault<UVNPlayerSettings>();
    // Slows at a steady rate and stops at 0, so the slide cannot reverse: 800 cm/s at 3 m/s2 is
    // 770 after 0.1 s.
    const double Speed = FMath::Max(Velocity.Size2D() - S->SlideDeceleration * 100.0 * DeltaTime, 0.0);
    FVector Direction = Velocity.GetSafeNormal2D();
    // Input only turns the slide, by at most 6 degrees in 0.1 s, and adds no speed. A standstill
    // has no direction to turn.
    if (Acceleration.SizeSquared2D() > 1.0 && !Direction.IsNearlyZero())
    {
        Direction = TurnToward(Direction, Acceleration.GetSafeNormal2D(), SlideTurnDegreesPerSecond * DeltaTime);
    }
    Velocity.X = Direction.X * Speed;
    Velocity.Y = Direction.Y * Speed;
}

float UVNMovementComponent::GetMaxAcceleration() const
{
    if (IsSliding() && IsMovingOnGround())
    {
        // A tenth of the normal steering force.
        return GetDefault<UVNPlayerSettings>()->Acceleration * 10.0f;
    }
    return Super::GetMaxAcceleration();
}

// PhysMantle sets the facing itself, so the engine's turning is kept out of mantles and climbs. A
// roll snaps to its direction at once.
void UVNMovementComponent::PhysicsRotation(float DeltaTime)
{
    if (IsInMoveMode(EVNMoveMode::Mantle) || IsInMoveMode(EVNMoveMode::Climb))
    {
        return;
    }
    if (IsRolling())
    {
        // A zero direction has no yaw to face, so the character keeps the one it has.
        if (!State.RollDirection.IsNearlyZero())
        {
            MoveUpdatedComponent(FVector(0.0, 0.0, 0.0), State.RollDirection.Rotation().Quaternion(), false);
        }
        return;
    }
    Super::PhysicsRotation(DeltaTime);
}
