// UVNCharacterView: the camera from the player settings, first person, the own
// body's visibility, the body's turn and the pathway's fog.
#include "Vorna/Characters/VNCharacterView.h"

#include "Vorna/Characters/VNBoltLauncher.h"
#include "Vorna/Characters/VNCharacter.h"
#include "Vorna/Characters/VNFirstPersonZone.h"
#include "Vorna/Characters/VNMovementComponent.h"
#include "Vorna/Crafting/VNSmithComponent.h"
#include "Vorna/Settings/VNForgingSettings.h"
#include "Vorna/Settings/VNPlayerSettings.h"
#include "Vorna/Settings/VornaLog.h"
#include "Vorna/Travel/VNTravellerComponent.h"

#include "Physics/CapsuleComponent.h"
#include "Render/CameraComponent.h"
#include "Render/ExponentialHeightFogComponent.h"
#include "Render/RenderActors.h"
#include "Render/SpringArmComponent.h"
#include "Render/TextRenderComponent.h"
#include "World/World.h"

#include "Object/Reflection.h"

#include "Core/Check.h"
#include "Core/Log.h"

VN_IMPLEMENT_CLASS(UVNCharacterView)

namespace
{
double ScaledHalfHeight(const ACharacter& Character)
{
    return Character.GetCapsuleComponent()->GetScaledCapsuleHalfHeight();
}
} // namespace

AVNCharacter& UVNCharacterView::Character() const
{
    auto* Owner = Cast<AVNCharacter>(GetOwner());
    // Made by the character's constructor: on anything else the class itself is broken.
    VN_CHECKF(Owner, "%s belongs to no player character", GetName().c_str());
    return *Owner;
}

// Writes the third-person values first, including those that first person overrides, so calling
// this with first person off brings the normal camera back. Settings in metres become centimetres.
void UVNCharacterView::ApplyCameraSettings()
{
    const UVNPlayerSettings* S = GetDefault<UVNPlayerSettings>();
    AVNCharacter& Body = Character();
    USpringArmComponent& Arm = *Body.CameraBoom;
    Arm.TargetArmLength = S->CameraDistance * 100.0f;
    Arm.SocketOffset = FVector(0.0, S->CameraShoulderRight * 100.0, S->CameraHeight * 100.0);
    Arm.bEnableCameraLag = S->bCameraLag;
    Arm.CameraLagSpeed = S->CameraLagSpeed;
    Arm.SetRelativeLocation(FVector(0.0, 0.0, 0.0));
    Arm.bDoCollisionTest = true;
    Body.Camera->FieldOfView = S->CameraFieldOfView;
    // Must come last: the first-person values replace several of those set above.
    if (bFirstPerson)
    {
        ApplyFirstPersonCamera();
    }
}

// Places the eyes relative to the capsule's centre. With an eye height of 1.6 and a standing half
// height of 90 they sit at 160 - 90 = 70. Crouched to 60 they sit at 160 - 60 - 2 * 30 = 40, which
// is 100 above the feet instead of 160.
void UVNCharacterView::ApplyFirstPersonCamera()
{
    const UVNPlayerSettings* S = GetDefault<UVNPlayerSettings>();
    AVNCharacter& Body = Character();
    const double Current = ScaledHalfHeight(Body);
    // The live capsule may be crouched, so the standing height comes from the class defaults.
    // Without them the current height stands in and no loss is counted.
    const auto* Defaults = static_cast<const AVNCharacter*>(Body.GetClass()->GetDefaultObject());
    const double Standing = Defaults ? ScaledHalfHeight(*Defaults) : Current;
    USpringArmComponent& Arm = *Body.CameraBoom;
    // Crouching shrinks the capsule around the feet, so the eyes drop by the whole loss of height.
    Arm.SetRelativeLocation(FVector(0.0, 0.0, S->FirstPersonEyeHeight * 100.0 - Current - 2.0 * (Standing - Current)));
    // With no length and no offset the camera sits at the boom's own position, which is the eye
    // point set above.
    Arm.TargetArmLength = 0.0f;
    Arm.SocketOffset = FVector(0.0, 0.0, 0.0);
    Arm.bEnableCameraLag = false;
    Arm.bDoCollisionTest = false;
    Body.Camera->FieldOfView = S->FirstPersonFieldOfView;
}

void UVNCharacterView::SetFirstPerson(bool bOn)
{
    // Set before the calls below, since UpdateBodyVisibility reads it.
    bFirstPerson = bOn;
    AVNCharacter& Body = Character();
    for (UPrimitiveComponent* Primitive : Body.GetComponentsByClass<UPrimitiveComponent>())
    {
        // The capsule and the name tag are left out here and in UpdateBodyVisibility, so their own
        // visibility settings stay as they are.
        if (Primitive != Body.GetCapsuleComponent() && Primitive != Body.NameTag)
        {
            Primitive->bOwnerNoSee = bOn;
        }
    }
    UpdateBodyVisibility();
    Body.ApplyPlayerSettings();
}

// Two reasons can hide the body, first person and work at a station. They are joined here, so when
// one ends the body stays hidden as long as the other holds. Characters this machine does not
// control are left alone.
void UVNCharacterView::UpdateBodyVisibility()
{
    AVNCharacter& Body = Character();
    if (!Body.IsLocallyControlled())
    {
        return;
    }
    const bool bHide = bFirstPerson || bBodyHiddenAtWork;
    for (UPrimitiveComponent* Primitive : Body.GetComponentsByClass<UPrimitiveComponent>())
    {
        if (Primitive != Body.GetCapsuleComponent() && Primitive != Body.NameTag)
        {
            Primitive->SetHiddenInGame(bHide, true);
        }
    }
}

// Compares the wanted state with the stored flags and acts on a change, because both switches walk
// through the body's primitives.
void UVNCharacterView::TickFirstPersonAndBody()
{
    AVNCharacter& Body = Character();
    // With zones turned off in the settings the player counts as outside, so a player already in
    // first person leaves it on the next tick.
    const bool bInside =
        GetDefault<UVNPlayerSettings>()->bFirstPersonZones && IsInFirstPersonZone(GetWorld(), Body.GetActorLocation());
    if (bInside != bFirstPerson)
    {
        SetFirstPerson(bInside);
    }
    const EVNStation Station = Body.SmithComp->WorkingAt;
    const bool bHide = Body.IsLocallyControlled() && GetDefault<UVNForgingSettings>()->bHideBodyAtWork &&
                       (Station == EVNStation::Anvil || Station == EVNStation::Grinder);
    if (bHide != bBodyHiddenAtWork)
    {
        // Stored first, because UpdateBodyVisibility works from this flag.
        bBodyHiddenAtWork = bHide;
        UpdateBodyVisibility();
    }
    else if (bFirstPerson)
    {
        // The eyes follow crouching.
        ApplyFirstPersonCamera();
    }
}

// Sets the two turning modes as opposites, so the body follows either its movement or the
// controller. Read anew on each call, so a change of settings, aiming or zone takes effect without
// an event.
void UVNCharacterView::TurnBody()
{
    AVNCharacter& Body = Character();
    const bool bFaceControl =
        GetDefault<UVNPlayerSettings>()->bFaceCamera || Body.GetLauncher()->IsFacingAim() || bFirstPerson;
    UVNMovementComponent* Movement = Body.GetVNMovement();
    Movement->bOrientRotationToMovement = !bFaceControl;
    Movement->bUseControllerDesiredRotation = bFaceControl;
}

// Acts only on the frame in which travelling starts or ends; the stored flag keeps the log line
// and the walk over the fog actors from repeating.
void UVNCharacterView::TickPathwayFog()
{
    AVNCharacter& Body = Character();
    const bool bTravelling = Body.TravelComp->Shown->bTravelling;
    if (bTravelling == bWasTravelling)
    {
        return;
    }
    bWasTravelling = bTravelling;
    VN_LOG(LogVornaPlayer, Log, "%s: %s, at %s", Body.GetName().c_str(), bTravelling ? "into the pathway" : "out of the pathway",
           Body.GetActorLocation().ToString().c_str());
    // The world's height fog is hidden on this machine while its player is in the pathway.
    for (AExponentialHeightFog* Fog : GetWorld()->GetActorsOfClass<AExponentialHeightFog>())
    {
        // A fog actor without its component is passed over.
        if (Fog->Component)
        {
            Fog->Component->SetVisibility(!bTravelling, true);
        }
    }
}
