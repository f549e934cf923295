// USkeletalMeshComponent: the body mesh of an animated actor. There are no
// skeletal assets yet, so it draws nothing of its own and collides with
// nothing; it holds the place (attachment, visibility, materials) that
// character content will fill, the setting for when its pose updates, and the
// animation instance it owns. The instance ticks with the component wherever
// it plays, rendered or not, so clips advance on servers too.
#pragma once
#include "Render/MeshComponent.h"

#include "Animation/AnimInstance.h"

#include "Object/Enum.h"

// When the pose and bones update relative to the mesh being seen.
VN_ENUM(EVisibilityBasedAnimTickOption, uint8, AlwaysTickPoseAndRefreshBones, AlwaysTickPose, OnlyTickMontagesWhenNotRendered,
        OnlyTickPoseWhenRendered)

class USkeletalMeshComponent : public UMeshComponent
{
    VN_CLASS(USkeletalMeshComponent, UMeshComponent)
public:
    USkeletalMeshComponent();

    // Makes an instance of Class (an animation instance class) to animate this mesh; null clears it.
    void SetAnimInstanceClass(UClass* Class);
    UAnimInstance* GetAnimInstance() const { return AnimScriptInstance; }
    void TickComponent(float DeltaTime) override;

    EVisibilityBasedAnimTickOption VisibilityBasedAnimTickOption = EVisibilityBasedAnimTickOption::AlwaysTickPose;

private:
    UAnimInstance* AnimScriptInstance = nullptr;
};
