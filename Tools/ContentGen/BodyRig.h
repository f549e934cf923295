// The bodies the content generator writes: a skeleton (bones in a reference
// pose whose rotations are all the identity), skinned geometry painted with
// vertex colours, and clips, in glTF's frame (metres, +Y up, front +Z, the
// body's right toward -X). Everything here is computed, never read, so the
// same program always writes the same files.
#pragma once
#include "BodyMath.h"

#include <cstdint>
#include <string>
#include <vector>

namespace VNBody
{
using FColour = std::array<float, 4>;

struct FBone
{
    std::string Name;
    int Parent;
    FVec3 Offset; // from the parent, in the reference pose
};

class FSkeleton
{
public:
    // Appends a bone under Parent (none for an empty name); its index.
    int Add(const std::string& Name, const std::string& Parent, const FVec3& Offset);
    // -1 for a bone the skeleton lacks.
    int Find(const std::string& Name) const;
    const std::vector<FBone>& Bones() const { return List; }
    // Where each bone sits in the reference pose.
    std::vector<FVec3> Positions() const;
    FVec3 At(const std::string& Name) const;
    // Every offset stretched along each axis.
    void Stretch(const FVec3& Scale);

private:
    std::vector<FBone> List;
};

// The joints of a two-armed, two-legged skeleton, each from the one before; the
// left side is given and the right mirrors it.
struct FHumanoidFrame
{
    FVec3 Pelvis; // from the ground below the body's middle
    FVec3 Spine;
    FVec3 Chest;
    FVec3 Neck;
    FVec3 Head;
    FVec3 Shoulder; // from the chest
    FVec3 Elbow;
    FVec3 Wrist;
    FVec3 Hip; // from the pelvis
    FVec3 Knee;
    FVec3 Ankle;
};

// root, pelvis, spine, chest, neck, head, then the arms (upperarm, lowerarm,
// hand) and legs (thigh, calf, foot), left before right, each bone at its joint.
FSkeleton HumanoidSkeleton(const FHumanoidFrame& Frame);

struct FVertex
{
    FVec3 Position;
    FVec3 Normal;
    FColour Color;
    uint16_t Bone;
};

struct FGeometry
{
    std::vector<FVertex> Vertices;
    std::vector<uint32_t> Indices;
};

// One bone's rotation (and, where it moves, its offset) over a clip.
struct FTrack
{
    int Bone;
    std::vector<float> Times;
    std::vector<FQuat4> Rotations;
    std::vector<FVec3> Translations; // empty when the bone keeps its offset
};

struct FClip
{
    std::string Name;
    float Length;
    std::vector<FTrack> Tracks;
};

struct FBody
{
    FSkeleton Skeleton;
    FGeometry Geometry;
    std::vector<FClip> Clips;
};

// The highest point of the geometry above the soles (the plane Y = 0), metres.
float TopOf(const FGeometry& Geometry);
// Skeleton and geometry stretched along each axis (normals kept square to the stretched surface).
void StretchBody(FBody& Body, const FVec3& Scale);
} // namespace VNBody
