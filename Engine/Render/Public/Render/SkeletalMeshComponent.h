// USkeletalMeshComponent: the body mesh of an animated actor. It draws the
// skeletal mesh it is given (the asset is shared, not owned), posed each tick
// by the animation instance it owns; without a mesh it draws nothing. It
// collides with nothing. The instance ticks with the component wherever it
// plays, rendered or not, so clips advance on servers too. The pose is worked
// out when something reads it (a socket, the renderer's skin matrices), so a
// server nobody draws on poses only what it asks about. While a component hangs
// on one of the bones, every tick poses at once where the game is drawn (so it
// moves with the bone); a dedicated server only tells it that it moved, and its
// place is worked out from the pose when it is read.
#pragma once
#include "Render/MeshComponent.h"

#include "Animation/AnimInstance.h"
#include "Animation/SkeletalMesh.h"

#include "Object/Enum.h"

// When the pose and bones update relative to the mesh being seen.
VN_ENUM(EVisibilityBasedAnimTickOption, uint8, AlwaysTickPoseAndRefreshBones, AlwaysTickPose, OnlyTickMontagesWhenNotRendered,
        OnlyTickPoseWhenRendered)

class USkeletalMeshComponent : public UMeshComponent
{
    VN_CLASS(USkeletalMeshComponent, UMeshComponent)
public:
    USkeletalMeshComponent();

    // Null clears it. The animation instance is told, and the reference pose shows until it ticks.
    void SetSkeletalMesh(USkeletalMesh* NewMesh);
    USkeletalMesh* GetSkeletalMesh() const { return SkeletalMesh; }
    // Makes an instance of Class (an animation instance class) to animate this mesh; null clears it.
    void SetAnimInstanceClass(UClass* Class);
    UAnimInstance* GetAnimInstance() const { return AnimScriptInstance; }
    void TickComponent(float DeltaTime) override;

    // Sockets are the mesh's bones, by name.
    bool DoesSocketExist(FName SocketName) const override;
    FTransform GetSocketTransform(FName SocketName) const override;
    // Each bone in the component's frame, and the matrices the renderer skins with.
    const std::vector<FTransform>& GetComponentSpaceTransforms() const;
    const std::vector<FSkinMatrix>& GetSkinMatrices() const;
    // Poses the mesh from the animation instance now and moves what hangs on its bones.
    void RefreshPose();
    // Whether the last tick's pose is still to be worked out.
    bool IsPoseStale() const { return bPoseStale; }

    EVisibilityBasedAnimTickOption VisibilityBasedAnimTickOption = EVisibilityBasedAnimTickOption::AlwaysTickPose;

private:
    bool HasBoneAttachedChildren() const;
    void PoseIfStale() const;
    void EvaluatePose() const;

    USkeletalMesh* SkeletalMesh = nullptr;
    UAnimInstance* AnimScriptInstance = nullptr;
    // A cache of what the instance says: readers fill it in when stale.
    mutable bool bPoseStale = false;
    mutable std::vector<FTransform> LocalPose;
    mutable std::vector<FTransform> ComponentPose;
    mutable std::vector<FSkinMatrix> SkinMatrices;
};
