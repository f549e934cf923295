/*
 * Turns an instance's playback state into bone matrices for skinning. EvaluateLocal builds
 * parent-relative transforms, ToComponentSpace chains them down the hierarchy, and
 * BuildSkinMatrices combines the result with the inverse bind matrices, so they run in that order.
 * The arrays share the mesh's bone indices.
 */
#include "Animation/AnimPose.h"

namespace
{
FTransform Blend(const FTransform& A, const FTransform& B, double Alpha)
{
    FTransform Out;
    Out.SetTranslation(A.GetTranslation() + (B.GetTranslation() - A.GetTranslation()) * Alpha);
    // Slerp keeps the turn even between the two rotations, and normalizing stops rounding errors
    // from building up over several layers.
    Out.SetRotation(FQuat::Slerp(A.GetRotation(), B.GetRotation(), Alpha).GetNormalized());
    Out.SetScale3D(A.GetScale3D() + (B.GetScale3D() - A.GetScale3D()) * Alpha);
    return Out;
}

// The reference pose with one base clip over it (the reference pose alone without a clip).
void PoseOfBaseClip(const USkeletalMesh& Mesh, const UAnimInstance::FBaseClip& Base, std::vector<FTransform>& OutLocal)
{
    OutLocal.resize(Mesh.GetBones().size());
    for (size_t Index = 0; Index < OutLocal.size(); ++Index)
    {
        OutLocal[Index] = Mesh.GetBones()[Index].ReferenceLocal;
    }
    if (Base.Clip)
    {
        VNAnimPose::ApplyClip(Mesh, *Base.Clip, Base.Position, 1.0f, OutLocal);
    }
}

// Each base clip is a whole pose (bones it has no track for stand in the reference pose), so a
// fade also brings those bones home rather than leaving them where the clip before put them.
void EvaluateBaseClips(const USkeletalMesh& Mesh, const std::vector<UAnimInstance::FBaseClip>& BaseClips,
                       std::vector<FTransform>& OutLocal)
{
    if (BaseClips.empty())
    {
        return;
    }
    // The bottom clip is taken at full strength, whatever its own blend weight, so the layers
    // above have a complete pose to fade from.
    PoseOfBaseClip(Mesh, BaseClips.front(), OutLocal);
    if (BaseClips.size() == 1)
    {
        return;
    }
    std::vector<FTransform> Above;
    for (size_t Layer = 1; Layer < BaseClips.size(); ++Layer)
    {
        const float Weight = BaseClips[Layer].GetBlendWeight();
        PoseOfBaseClip(Mesh, BaseClips[Layer], Above);
        for (size_t Bone = 0; Bone < OutLocal.size(); ++Bone)
        {
            // A layer's weight applies against the result of those below it. Three clips with
            // upper weights 0.5 and 0.5 end up contributing 0.25, 0.25 and 0.5 from bottom to top.
            OutLocal[Bone] = Blend(OutLocal[Bone], Above[Bone], Weight);
        }
    }
}
} // namespace

namespace VNAnimPose
{
void ApplyClip(const USkeletalMesh& Mesh, const UAnimSequence& Clip, float Time, float Weight, std::vector<FTransform>& InOutLocal)
{
    // Written as a negation so that a NaN weight is turned away too.
    if (!(Weight > 0.0f))
    {
        return;
    }
    // Entry N of this list is the bone for track N of the clip, so both are walked with the same
    // index.
    const std::vector<int32>& Bones = Clip.GetTrackBones(Mesh);
    for (size_t Index = 0; Index < Bones.size(); ++Index)
    {
        const int32 Bone = Bones[Index];
        // An index outside the pose is skipped, which lets a clip carry tracks for bones this mesh
        // lacks.
        if (Bone < 0 || static_cast<size_t>(Bone) >= InOutLocal.size())
        {
            continue;
        }
        // Sampling starts from the pose so far, because SampleTrack leaves parts without keys
        // untouched.
        FTransform Sampled = InOutLocal[Bone];
        UAnimSequence::SampleTrack(Clip.GetTracks()[Index], Time, Sampled);
        InOutLocal[Bone] = Weight >= 1.0f ? Sampled : Blend(InOutLocal[Bone], Sampled, Weight);
    }
}

void EvaluateLocal(const USkeletalMesh& Mesh, const UAnimInstance* Instance, std::vector<FTransform>& OutLocal)
{
    OutLocal.resize(Mesh.GetBones().size());
    for (size_t Index = 0; Index < OutLocal.size(); ++Index)
    {
        OutLocal[Index] = Mesh.GetBones()[Index].ReferenceLocal;
    }
    if (!Instance)
    {
        return;
    }
    EvaluateBaseClips(Mesh, Instance->GetBaseClips(), OutLocal);
    // Montages apply in list order, so a later one covers earlier ones on the bones it has tracks
    // for; other bones keep the pose beneath.
    for (const UAnimMontage* Montage : Instance->GetMontages())
    {
        if (Montage->Clip)
        {
            ApplyClip(Mesh, *Montage->Clip, Montage->Position, Montage->GetBlendWeight(), OutLocal);
        }
    }
}

void ToComponentSpace(const USkeletalMesh& Mesh, const std::vector<FTransform>& Local, std::vector<FTransform>& OutComponent)
{
    OutComponent.resize(Local.size());
    for (size_t Index = 0; Index < Local.size(); ++Index)
    {
        const int32 Parent = Mesh.GetBones()[Index].Parent;
        // Needs parents stored before their children, since the parent's result is read in the
        // same pass; ReadSkeleton in the importer sorts bones that way. The child's transform
        // stands on the left and is applied first.
        OutComponent[Index] = Parent < 0 ? Local[Index] : Local[Index] * OutComponent[Parent];
    }
}

void BuildSkinMatrices(const USkeletalMesh& Mesh, const std::vector<FTransform>& Component, std::vector<FSkinMatrix>& OutSkin)
{
    OutSkin.resize(Component.size());
    for (size_t Index = 0; Index < Component.size(); ++Index)
    {
        // Here the right-hand factor applies first: the inverse bind takes a vertex from the bind
        // pose into the bone's space, then the component transform carries it to the current pose.
        OutSkin[Index] = FSkinMatrix::FromTransform(Component[Index]) * Mesh.GetInverseBind()[Index];
    }
}
} // namespace VNAnimPose
