// VNAnimPose: turns an animation instance's clips into a skeletal mesh's pose.
// The base clip poses the bones (the reference pose where it has no track),
// a base clip fading in is blended over the ones it replaces, each montage is blended over it by its weight, oldest first; then the bones
// are put in the mesh's frame and multiplied by the inverse bind matrices for
// skinning. The caller owns the arrays, sized to the mesh's bones.
#pragma once
#include "Animation/AnimInstance.h"
#include "Animation/SkeletalMesh.h"

#include <vector>

namespace VNAnimPose
{
// Every bone's transform relative to its parent.
void EvaluateLocal(const USkeletalMesh& Mesh, const UAnimInstance* Instance, std::vector<FTransform>& OutLocal);
// The clip's pose at Time over InOutLocal (bones matched by name).
void ApplyClip(const USkeletalMesh& Mesh, const UAnimSequence& Clip, float Time, float Weight,
               std::vector<FTransform>& InOutLocal);
// Local transforms to the mesh's frame.
void ToComponentSpace(const USkeletalMesh& Mesh, const std::vector<FTransform>& Local, std::vector<FTransform>& OutComponent);
// The matrices the renderer skins with: bone in the mesh's frame times its inverse bind matrix.
void BuildSkinMatrices(const USkeletalMesh& Mesh, const std::vector<FTransform>& Component, std::vector<FSkinMatrix>& OutSkin);
} // namespace VNAnimPose
