// AVNCharacter: the camera from the player settings, first person and the own
// body's visibility, and the binding to the player state's ability system.
#include "Vorna/Characters/VNCharacter.h"

#include "Vorna/Abilities/VNAttributeSet.h"
#include "Vorna/Characters/VNMovementComponent.h"
#include "Vorna/Settings/VNPlayerSettings.h"

#include "Abilities/AbilitySystemComponent.h"
#include "Framework/PlayerState.h"
#include "Physics/CapsuleComponent.h"
#include "Render/CameraComponent.h"
#include "Render/SpringArmComponent.h"
#include "Render/TextRenderComponent.h"

namespace
{
double ScaledHalfHeight(const ACharacter& Character)
{
    return Character.GetCapsuleComponent()->GetScaledCapsuleHalfHeight();
}
} // namespace

void AVNCharacter::ApplyPlayerSettings()
{
    const UVNPlayerSettings* S = GetDefault<UVNPlayerSettings>();
    GetVNMovement()->ApplyPlayerSettings();
    // Settings are in metres and the boom in centimetres: a distance of 3.5 becomes 350.
    CameraBoom->TargetArmLength = S->CameraDistance * 100.0f;
    CameraBoom->SocketOffset = FVector(0.0, S->CameraShoulderRight * 100.0, S->CameraHeight * 100.0);
    CameraBoom->bEnableCameraLag = S->bCameraLag;
    CameraBoom->CameraLagSpeed = S->CameraLagSpeed;
    // This and the collision test undo what first person changes, so leaving it needs no separate
    // reset. When first person is on, the block at the end overrides these values again.
    CameraBoom->SetRelativeLocation(FVector(0.0, 0.0, 0.0));
    CameraBoom->bDoCollisionTest = true;
    Camera->FieldOfView = S->CameraFieldOfView;
    if (bFirstPerson)
    {
        ApplyFirstPersonCamera();
    }
}

void AVNCharacter::ApplyFirstPersonCamera()
{
    const UVNPlayerSettings* S = GetDefault<UVNPlayerSettings>();
    const double Current = ScaledHalfHeight(*this);
    // The class default object doesn't crouch, so its capsule gives the standing height while this
    // character's own may be shrunk.
    const auto* Defaults = static_cast<const AVNCharacter*>(GetClass()->GetDefaultObject());
    // With an eye height of 1.65 and a standing half height of 90, the boom sits 75 above the
    // centre. Crouched to 60 it sits at 165 - 60 - 60 = 45, which is 105 above the feet: 60 lower,
    // the full loss of height.
    const double Standing = Defaults ? ScaledHalfHeight(*Defaults) : Current;
    // Crouching shrinks the capsule around the feet, so the eyes drop by the whole loss of height.
    CameraBoom->SetRelativeLocation(FVector(0.0, 0.0, S->FirstPersonEyeHeight * 100.0 - Current - 2.0 * (Standing - Current)));
    CameraBoom->TargetArmLength = 0.0f;
    CameraBoom->SocketOffset = FVector(0.0, 0.0, 0.0);
    CameraBoom->bEnableCameraLag = false;
    CameraBoom->bDoCollisionTest = false;
    Camera->FieldOfView = S->FirstPersonFieldOfView;
}

void AVNCharacter::SetFirstPerson(bool bOn)
{
    bFirstPerson = bOn;
    for (UPrimitiveComponent* Primitive : GetComponentsByClass<UPrimitiveComponent>())
    {
        // The capsule isn't part of the body, and the name tag is always hidden from its owner;
        // including it would show it to them once first person ends.
        if (Primitive != GetCapsuleComponent() && Primitive != NameTag)
        {
            Primitive->bOwnerNoSee = bOn;
        }
    }
    UpdateBodyVisibility();
    // Comes after the flag is set, because the camera values depend on it.
    ApplyPlayerSettings();
}

void AVNCharacter::UpdateBodyVisibility()
{
    // Hiding works per machine, so only the player's own view loses the body and others go on
    // seeing it.
    if (!IsLocallyControlled())
    {
        return;
    }
    // Either reason is enough, so leaving first person doesn't bring back a body that work still
    // hides.
    const bool bHide = bFirstPerson || bBodyHiddenAtWork;
    for (UPrimitiveComponent* Primitive : GetComponentsByClass<UPrimitiveComponent>())
    {
        if (Primitive != GetCapsuleComponent() && Primitive != NameTag)
        {
            Primitive->SetHiddenInGame(bHide, true);
        }
    }
}

UAbilitySystemComponent* AVNCharacter::GetAbilitySystemComponent() const
{
    // A missing player state casts to null, so callers get null until one has arrived.
    const auto* Source = dynamic_cast<const IAbilitySystemInterface*>(GetPlayerState());
    return Source ? Source->GetAbilitySystemComponent() : nullptr;
}

void AVNCharacter::InitAbilitySystem()
{
    APlayerState* State = GetPlayerState();
    UAbilitySystemComponent* Abilities = GetAbilitySystemComponent();
    if (!Abilities)
    {
        return;
    }
    // The player state is the owner and this character the avatar, so the binding must be renewed
    // for each new body.
    Abilities->InitAbilityActorInfo(State, this);
    if (HasAuthority())
    {
        const UVNPlayerSettings* S = GetDefault<UVNPlayerSettings>();
        UVNAttributeSet::InitStats(Abilities, S->MaxHealth, S->MaxMana, S->MaxStamina);
    }
}
