// The pieces the clips are made of: a pose (bone turns and a pelvis shift),
// the shared poses (a stride, a crouch) and the sampling of a pose function
// into a clip's keys. Angles are in degrees. Limbs hang down in the reference
// pose and the spine, neck and head stand up, so a swing about X moves a limb
// forward or back, a lean tips an upright bone forward, and a raise turns an
// arm (or a spread a leg) out to its own side.
#pragma once
#include "BodyRig.h"

#include <functional>
#include <map>
#include <string>

namespace VNBody
{
struct FPose
{
    std::map<std::string, FQuat4> Rotations;
    FVec3 PelvisShift = {0.0f, 0.0f, 0.0f};
    bool bShiftsPelvis = false;

    // Forward is positive for a hanging limb.
    void Swing(const std::string& Bone, float Degrees);
    // Forward is positive for an upright bone (pelvis, spine, chest, neck, head).
    void Lean(const std::string& Bone, float Degrees);
    // The arm of Side ("_l", "_r") out to that side.
    void Raise(const std::string& Side, float Degrees);
    // A limb out to the side its name ends in.
    void Spread(const std::string& Bone, float Degrees);
    // About the vertical: positive turns the front toward the body's left.
    void Twist(const std::string& Bone, float Degrees);
    // An upright bone tipped toward the body's left.
    void Tilt(const std::string& Bone, float Degrees);
    void Turn(const std::string& Bone, const FQuat4& Rotation);
    void Shift(const FVec3& By);
};

// Phase runs 0..1 over the clip, Seconds from its start.
using FPoseAt = std::function<FPose(float Phase, float Seconds)>;

// How a clip's keys meet the floor (the plane Y = 0), worked out from the posed geometry.
enum class EGround
{
    // As posed: off the floor (jumps, falls, climbs).
    Keep,
    // The pelvis rises or sinks so that the lowest point of every key rests on the floor.
    Touch,
    // The pelvis rises where a key would reach below the floor, and is left alone elsewhere.
    Above,
};

struct FClipRecipe
{
    std::string Name;
    float Length;
    FPoseAt PoseAt;
    // When not empty, the clip keys only these bones and leaves the rest to what plays beneath it.
    std::vector<std::string> OnlyBones;
    EGround Ground = EGround::Keep;
};

// What clips are sampled for: the body's skeleton and geometry (already at their size) and how
// a pose's pelvis shift, given at the drawn size, is stretched with them.
struct FRig
{
    const FSkeleton& Skeleton;
    const FGeometry& Geometry;
    FVec3 ShiftScale = {1.0f, 1.0f, 1.0f};
};

float Wave(float Phase, float Shift = 0.0f);
// 0 at the start, 1 from Seconds on (eased).
float Ease(float Time, float Seconds);
// A running or walking stride; Bob is the pelvis's dip in metres.
FPose Stride(float Phase, float Leg, float Knee, float Arm, float Lean, float Bob);
// Knees bent and the pelvis lowered by Drop metres at Amount 1.
FPose Crouched(float Amount, float Drop = 0.38f);
// From A (at 0) to B (at 1): each bone's turn by the shorter way, the pelvis's shift in a line.
FPose Mix(const FPose& A, const FPose& B, float T);
// The lowest point of the geometry in the pose, with the pelvis's shift given in the rig's units.
float LowestPoint(const FRig& Rig, const FPose& Pose);
// Samples the recipe at a fixed rate; the pelvis's offset comes from the skeleton.
FClip SampleClip(const FClipRecipe& Recipe, const FRig& Rig);
std::vector<FClip> SampleClips(const std::vector<FClipRecipe>& Recipes, const FRig& Rig);
} // namespace VNBody
