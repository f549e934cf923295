// Crouching of UCharacterMovementComponent: the capsule shrinks to the
// crouched half height and grows back only where the standing capsule fits.
// On the ground the feet stay where they are; in the air it changes around its
// centre. The standing size is that of the character class's default capsule.
#include "Movement/CharacterMovementComponent.h"

#include "Movement/Character.h"

#include "Physics/CapsuleComponent.h"

#include "Core/MathUtil.h"

namespace
{
const FName CrouchTag("CrouchTrace");

const UCapsuleComponent* StandingCapsule(const ACharacter* Character)
{
    const auto* Defaults = static_cast<const ACharacter*>(Character->GetClass()->GetDefaultObject());
    return Defaults ? Defaults->GetCapsuleComponent() : nullptr;
}
} // namespace

void UCharacterMovementComponent::UpdateCharacterStateBeforeMovement(float)
{
    if (CharacterOwner->GetLocalRole() == ENetRole::SimulatedProxy)
    {
        return;
    }
    UpdateCrouchFor(bWantsToCrouch);
}

void UCharacterMovementComponent::UpdateCrouchFor(bool bWantsLow)
{
    const bool bCanCrouchNow = CanCrouchInCurrentState();
    if (IsCrouching() && (!bWantsLow || !bCanCrouchNow))
    {
        UnCrouch(false);
    }
    else if (!IsCrouching() && bWantsLow && bCanCrouchNow)
    {
        Crouch(false);
    }
}

void UCharacterMovementComponent::UpdateCharacterStateAfterMovement(float)
{
    if (CharacterOwner->GetLocalRole() != ENetRole::SimulatedProxy && IsCrouching() && !CanCrouchInCurrentState())
    {
        UnCrouch(false);
    }
}

bool UCharacterMovementComponent::CanCrouchInCurrentState() const
{
    return CanEverCrouch() && UpdatedComponent && (IsFalling() || IsMovingOnGround());
}

void UCharacterMovementComponent::Crouch(bool bClientSimulation)
{
    if (!HasValidData() || (!bClientSimulation && !CanCrouchInCurrentState()))
    {
        return;
    }
    UCapsuleComponent* Capsule = CharacterOwner->GetCapsuleComponent();
    const UCapsuleComponent* Standing = StandingCapsule(CharacterOwner);
    if (!Standing)
    {
        return;
    }
    if (Capsule->GetUnscaledCapsuleHalfHeight() == CrouchedHalfHeight)
    {
        if (!bClientSimulation)
        {
            CharacterOwner->bIsCrouched = true;
        }
        CharacterOwner->OnStartCrouch(0.0f, 0.0f);
        return;
    }
    const double Radius = Standing->GetUnscaledCapsuleRadius();
    const double StandingHalfHeight = Standing->GetUnscaledCapsuleHalfHeight();
    // Never shorter than a sphere.
    const double CrouchedHalf = FMath::Max(Radius, static_cast<double>(FMath::Max(0.0f, CrouchedHalfHeight)));
    Capsule->SetCapsuleSize(Radius, CrouchedHalf);
    const double HalfHeightAdjust = StandingHalfHeight - CrouchedHalf;
    const double ScaledAdjust = HalfHeightAdjust * Capsule->GetShapeScale();
    if (!bClientSimulation)
    {
        if (CrouchedHalf > StandingHalfHeight &&
            CapsuleOverlapsAt(UpdatedComponent->GetComponentLocation(), GetCapsuleRadius(), GetCapsuleHalfHeight(), CrouchTag))
        {
            // Crouching taller than standing, and there is no room for it.
            Capsule->SetCapsuleSize(Radius, StandingHalfHeight);
            return;
        }
        if (bCrouchMaintainsBaseLocation)
        {
            // The centre goes down by what the capsule lost, so the feet stay put.
            UpdatedPrimitive->MoveComponent(FVector(0.0, 0.0, -ScaledAdjust), UpdatedComponent->GetComponentQuat(), true);
        }
        CharacterOwner->bIsCrouched = true;
    }
    bForceNextFloorCheck = true;
    CharacterOwner->OnStartCrouch(static_cast<float>(HalfHeightAdjust), static_cast<float>(ScaledAdjust));
}

void UCharacterMovementComponent::UnCrouch(bool bClientSimulation)
{
    if (!HasValidData())
    {
        return;
    }
    UCapsuleComponent* Capsule = CharacterOwner->GetCapsuleComponent();
    const UCapsuleComponent* Standing = StandingCapsule(CharacterOwner);
    if (!Standing)
    {
        return;
    }
    const double Radius = Standing->GetUnscaledCapsuleRadius();
    const double StandingHalfHeight = Standing->GetUnscaledCapsuleHalfHeight();
    const double CurrentHalfHeight = Capsule->GetUnscaledCapsuleHalfHeight();
    const double HalfHeightAdjust = StandingHalfHeight - CurrentHalfHeight;
    const double ScaledAdjust = HalfHeightAdjust * Capsule->GetShapeScale();
    if (!bClientSimulation && CurrentHalfHeight != StandingHalfHeight)
    {
        const FVector Location = UpdatedComponent->GetComponentLocation();
        // The standing capsule, a hair taller so that resting contacts do not count against it.
        const double Inflation = FMath::KindaSmallNumber * 10.0;
        const double StandRadius = GetCapsuleRadius();
        const double StandHalf = GetCapsuleHalfHeight() + ScaledAdjust + Inflation;
        FVector Target = Location;
        bool bEncroached = true;
        if (!bCrouchMaintainsBaseLocation)
        {
            // In the air: grow around the centre, or, when that is blocked, up from what lies below.
            bEncroached = CapsuleOverlapsAt(Location, StandRadius, StandHalf, CrouchTag);
            if (bEncroached && ScaledAdjust > 0.0)
            {
                const double Drop = GetCapsuleHalfHeight() - StandRadius;
                FHitResult Hit;
                SweepCapsule(Hit, Location, Location - FVector(0.0, 0.0, Drop), StandRadius, StandRadius, CrouchTag);
                if (!Hit.bStartPenetrating)
                {
                    const double DistanceToBase = Hit.Time * Drop + StandRadius;
                    Target.Z = Location.Z - DistanceToBase + StandHalf + VNMovementDefaults::MinFloorDist * 0.5;
                    bEncroached = CapsuleOverlapsAt(Target, StandRadius, StandHalf, CrouchTag);
                }
            }
        }
        else
        {
            // On the ground: the feet stay, the centre rises.
            Target.Z += StandHalf - GetCapsuleHalfHeight();
            bEncroached = CapsuleOverlapsAt(Target, StandRadius, StandHalf, CrouchTag);
            const double MinFloorGap = FMath::KindaSmallNumber * 10.0;
            if (bEncroached && IsMovingOnGround() && CurrentFloor.bBlockingHit && CurrentFloor.FloorDist > MinFloorGap)
            {
                // Something just overhead: stand up a little closer to the floor.
                Target.Z -= CurrentFloor.FloorDist - MinFloorGap;
                bEncroached = CapsuleOverlapsAt(Target, StandRadius, StandHalf, CrouchTag);
            }
        }
        if (bEncroached)
        {
            return;
        }
        UpdatedPrimitive->MoveComponent(Target - Location, UpdatedComponent->GetComponentQuat(), false);
        bForceNextFloorCheck = true;
    }
    if (!bClientSimulation)
    {
        CharacterOwner->bIsCrouched = false;
    }
    Capsule->SetCapsuleSize(Radius, StandingHalfHeight);
    CharacterOwner->OnEndCrouch(static_cast<float>(HalfHeightAdjust), static_cast<float>(ScaledAdjust));
}
