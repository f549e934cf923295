#include "Vorna/Characters/VNCharacterAnimInstance.h"

#include "Vorna/Characters/Combat/VNCombatComponent.h"
#include "Vorna/Characters/VNCharacter.h"
#include "Vorna/Characters/VNMovementComponent.h"
#include "Vorna/Settings/VNPlayerSettings.h"

#include "Animation/SkeletalMesh.h"
#include "Render/SkeletalMeshComponent.h"

#include "Object/Reflection.h"

#include "Core/MathUtil.h"

VN_IMPLEMENT_CLASS(UVNCharacterAnimInstance)

const char* UVNCharacterAnimInstance::ChooseClipName(const AVNCharacter& Character)
{
    if (Character.CombatComp->bDowned)
    {
        return "Downed";
    }
    const UVNMovementComponent* Movement = Character.GetVNMovement();
    const FVector Velocity = Character.GetVelocity();
    if (Movement->IsFalling())
    {
        return Velocity.Z > 0.0 ? "Jump" : "Fall";
    }
    const UVNPlayerSettings* Settings = GetDefault<UVNPlayerSettings>();
    const double Speed = Velocity.Size2D();
    if (Speed > (Settings->WalkSpeed + Settings->SprintSpeed) * 50.0)
    {
        return "Sprint";
    }
    return Speed > RunFromSpeed ? "Run" : "Idle";
}

void UVNCharacterAnimInstance::NativeUpdateAnimation(float)
{
    const auto* Component = Cast<USkeletalMeshComponent>(GetOuter());
    const auto* Character = Component ? Cast<AVNCharacter>(Component->GetOwner()) : nullptr;
    const USkeletalMesh* Mesh = GetSkeletalMesh();
    if (!Character || !Mesh)
    {
        return;
    }
    const char* Wanted = ChooseClipName(*Character);
    if (ClipName != Wanted)
    {
        ClipName = Wanted;
        // A jump plays once and holds its tucked pose; the rest loop.
        PlayClip(Mesh->FindClip(ClipName), ClipName != "Jump");
    }
    // At its own speed (the walk or the sprint speed) a stride clip plays at rate 1.
    const UVNPlayerSettings* Settings = GetDefault<UVNPlayerSettings>();
    const float ClipSpeed = ClipName == "Run"      ? Settings->WalkSpeed * 100.0f
                            : ClipName == "Sprint" ? Settings->SprintSpeed * 100.0f
                                                   : 0.0f;
    if (ClipSpeed > 0.0f)
    {
        SetClipRate(FMath::Clamp(static_cast<float>(Character->GetVelocity().Size2D()) / ClipSpeed, 0.5f, 1.5f));
    }
}
