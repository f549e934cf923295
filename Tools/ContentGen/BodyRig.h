// The bodies the content generator writes: one rig (bones, skinned geometry)
// shared by the player and the creatures, each body with its own size,
// colours and clips, in glTF's frame (metres, +Y up, front +Z, the body's
// right toward -X). Everything here is computed, never read, so the same
// program always writes the same files.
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

using FColour = std::array<float, 4>;

// The four colours of a body, from the head down.
struct FPalette
{
    FColour Skin;
    FColour Tunic;
    FColour Trousers;
    FColour Boots;
};

// How the creatures' strikes are drawn; each has its own wind-up and attack clips.
enum class EStrike
{
    Swing,
    Lunge,
    Grab,
    Throw,
    Cast,
};

// What sets one body apart from the rig: its stretch (Height up, Width across
// and front to back), its colours and its clips.
struct FBodyStyle
{
    float Height = 1.0f;
    float Width = 1.0f;
    FPalette Palette;
};

// The rig's height from the soles to the top of the head, in metres.
constexpr float RigHeight = 1.9f;

const FPalette& PlayerPalette();
const std::vector<FBone>& Bones();
int FindBone(const char* Name);
// Where each bone sits in the reference pose (every bone's rotation is the identity there).
std::vector<FVec3> ReferencePositions();
FGeometry BuildGeometry(const FPalette& Palette);
// The player's clips.
std::vector<FClip> BuildClips();
// A creature's clips: Idle, Run, WindUp, Attack, Hit and Death.
std::vector<FClip> BuildCreatureClips(EStrike Strike);
} // namespace VNBody
