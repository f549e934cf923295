// The character body the content generator writes: its bones, its skinned
// geometry and its clips, in glTF's frame (metres, +Y up, front +Z, the
// body's right toward -X). Everything here is computed, never read, so the
// same program always writes the same file.
#pragma once
#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace VNBody
{
using FVec3 = std::array<float, 3>;
using FQuat4 = std::array<float, 4>; // x, y, z, w

struct FBone
{
    const char* Name;
    int Parent;
    FVec3 Offset; // from the parent, in the reference pose
};

struct FVertex
{
    FVec3 Position;
    FVec3 Normal;
    std::array<float, 4> Color;
    uint16_t Bone;
};

struct FGeometry
{
    std::vector<FVertex> Vertices;
    std::vector<uint32_t> Indices;
};

// One bone's rotation (and for the pelvis, its offset) over a clip.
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

const std::vector<FBone>& Bones();
int FindBone(const char* Name);
// Where each bone sits in the reference pose (every bone's rotation is the identity there).
std::vector<FVec3> ReferencePositions();
FGeometry BuildGeometry();
std::vector<FClip> BuildClips();
} // namespace VNBody
