// The pieces the clips are made of: a pose (bone turns and a pelvis shift),
// the shared poses (a stride, a crouch) and the sampling of a pose function
// into a clip's keys. Angles are in degrees. Limbs hang down in the reference
// pose, so a swing about X moves them forward or back and a turn about Z out
// to the side.
#pragma once
#include "BodyRig.h"

#include <functional>
#include <map>
#include <string>

namespace VNBody
{
constexpr float Pi = 3.14159265358979f;

FQuat4 AxisAngle(int Axis, float Degrees);

// A pose: rotations of the bones it moves, and how far the pelvis drops or shifts.
struct FPose
{
    std::map<std::string, FQuat4> Rotations;
    FVec3 PelvisShift = {0.0f, 0.0f, 0.0f};

    // Forward is positive for a hanging limb; for the spine it leans the body forward.
    void Swing(const std::string& Bone, float Degrees, bool bSpine = false);
    // Out to the body's side for an arm of that side.
    void Raise(const std::string& Side, float Degrees);
    void Turn(const std::string& Bone, const FQuat4& Rotation);
};

// Phase runs 0..1 over the clip, Seconds from its start.
using FPoseAt = std::function<FPose(float Phase, float Seconds)>;

struct FClipRecipe
{
    const char* Name;
    float Length;
    FPoseAt PoseAt;
};

float Wave(float Phase, float Shift = 0.0f);
// 0 at the start, 1 from Seconds on (eased).
float Ease(float Time, float Seconds);
FPose Stride(float Phase, float Leg, float Knee, float Arm, float Lean, float Bob);
FPose Crouched(float Amount);
FClip SampleClip(const FClipRecipe& Recipe);
} // namespace VNBody
