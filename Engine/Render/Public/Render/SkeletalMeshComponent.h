// USkeletalMeshComponent: the body mesh of an animated actor. There are no
// skeletal assets yet, so it draws nothing of its own and collides with
// nothing; it holds the place (attachment, visibility, materials) that
// character content will fill, and the setting for when its pose updates.
#pragma once
#include "Render/MeshComponent.h"

#include "Object/Enum.h"

// When the pose and bones update relative to the mesh being seen.
VN_ENUM(EVisibilityBasedAnimTickOption, uint8, AlwaysTickPoseAndRefreshBones, AlwaysTickPose, OnlyTickMontagesWhenNotRendered,
        OnlyTickPoseWhenRendered)

class USkeletalMeshComponent : public UMeshComponent
{
    VN_CLASS(USkeletalMeshComponent, UMeshComponent)
public:
    EVisibilityBasedAnimTickOption VisibilityBasedAnimTickOption = EVisibilityBasedAnimTickOption::AlwaysTickPose;
};
