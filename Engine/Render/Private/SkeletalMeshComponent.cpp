/*
 * Poses a skeletal mesh from its anim instance and serves the resulting bone transforms and skin
 * matrices. TickComponent advances the animation, then either poses at once or only sets
 * bPoseStale, in which case the first getter to need the pose evaluates it through PoseIfStale.
 * RefreshPose evaluates regardless of the flag and then moves the attached children.
 */
#include "Render/SkeletalMeshComponent.h"

#include "Animation/AnimPose.h"

#include "Object/Reflection.h"

VN_IMPLEMENT_CLASS(USkeletalMeshComponent)

USkeletalMeshComponent::USkeletalMeshComponent()
{
    bCanEverTick = true;
}

void USkeletalMeshComponent::SetSkeletalMesh(USkeletalMesh* NewMesh)
{
    SkeletalMesh = NewMesh;
    if (AnimScriptInstance)
    {
        // The instance must know the new mesh before RefreshPose evaluates the two together.
        AnimScriptInstance->SetSkeletalMesh(SkeletalMesh);
    }
    RefreshPose();
}

void USkeletalMeshComponent::SetAnimInstanceClass(UClass* Class)
{
    // The old instance goes first, so a null or unrelated class leaves the component without one.
    // No pose is evaluated here.
    if (AnimScriptInstance)
    {
        AnimScriptInstance->DestroyObject();
        AnimScriptInstance = nullptr;
    }
    if (Class && Class->IsChildOf(UAnimInstance::StaticClass()))
    {
        AnimScriptInstance = NewObject<UAnimInstance>(this, Class);
        AnimScriptInstance->SetSkeletalMesh(SkeletalMesh);
    }
}

void USkeletalMeshComponent::TickComponent(float DeltaTime)
{
    Super::TickComponent(DeltaTime);
    // Advanced whether or not anything draws the mesh.
    if (AnimScriptInstance)
    {
        AnimScriptInstance->Tick(DeltaTime);
    }
    const bool bBoneChildren = HasBoneAttachedChildren();
    const bool bDrawnHere = GetNetMode() != ENetMode::DedicatedServer;
    // On a dedicated server bone children alone do not force a pose; they take the stale path
    // below.
    if (VisibilityBasedAnimTickOption == EVisibilityBasedAnimTickOption::AlwaysTickPoseAndRefreshBones ||
        (bBoneChildren && bDrawnHere))
    {
        RefreshPose();
        return;
    }
    // Set before the children are told, because a child that asks for its socket during
    // UpdateChildTransforms would otherwise get the previous pose. Ticks that nobody reads cost no
    // evaluation.
    bPoseStale = true;
    if (bBoneChildren)
    {
        // Nothing draws here: what hangs on a bone only learns that it moved, and poses the
        // mesh when something asks where it is.
        UpdateChildTransforms();
    }
}

void USkeletalMeshComponent::RefreshPose()
{
    EvaluatePose();
    // Whatever hangs on a bone moves with it.
    UpdateChildTransforms();
}

bool USkeletalMeshComponent::HasBoneAttachedChildren() const
{
    for (const USceneComponent* Child : GetAttachChildren())
    {
        // A child without a socket name follows the component itself and needs no bones.
        if (Child && !Child->GetAttachSocketName().IsNone())
        {
            return true;
        }
    }
    return false;
}

void USkeletalMeshComponent::PoseIfStale() const
{
    if (bPoseStale)
    {
        EvaluatePose();
    }
}

// Const so that the const getters can call it; it writes only cached state. Each stage feeds the
// next, from local pose to component space to skin matrices, so their order is fixed.
void USkeletalMeshComponent::EvaluatePose() const
{
    // Cleared even without a mesh, where the emptied arrays count as the current pose.
    bPoseStale = false;
    if (!SkeletalMesh)
    {
        ComponentPose.clear();
        SkinMatrices.clear();
        return;
    }
    VNAnimPose::EvaluateLocal(*SkeletalMesh, AnimScriptInstance, LocalPose);
    VNAnimPose::ToComponentSpace(*SkeletalMesh, LocalPose, ComponentPose);
    VNAnimPose::BuildSkinMatrices(*SkeletalMesh, ComponentPose, SkinMatrices);
}

const std::vector<FTransform>& USkeletalMeshComponent::GetComponentSpaceTransforms() const
{
    PoseIfStale();
    return ComponentPose;
}

const std::vector<FSkinMatrix>& USkeletalMeshComponent::GetSkinMatrices() const
{
    PoseIfStale();
    return SkinMatrices;
}

bool USkeletalMeshComponent::DoesSocketExist(FName SocketName) const
{
    return SkeletalMesh && SkeletalMesh->FindBoneIndex(SocketName.ToString()) >= 0;
}

FTransform USkeletalMeshComponent::GetSocketTransform(FName SocketName) const
{
    const int32 Bone = SkeletalMesh && !SocketName.IsNone() ? SkeletalMesh->FindBoneIndex(SocketName.ToString()) : -1;
    PoseIfStale();
    // No mesh, no name, an unknown bone or a pose too short for the index all fall back to the
    // component's own transform.
    if (Bone < 0 || static_cast<size_t>(Bone) >= ComponentPose.size())
    {
        return GetComponentTransform();
    }
    return ComponentPose[Bone] * GetComponentTransform();
}
