// Where the cloud tunnel's sections and its six dark shells go along a built
// corridor (cm, the corridor's own frame: X along, Y across, Z up). Pure
// arithmetic on the corridor's size and the cloud settings, so every machine
// that draws clouds places them alike; the pathway makes the components.
//
// Pack clouds are sized by their volume texture's bounds and overlap; own clouds
// are sized by the settings and grow with the corridor beyond one player's size.
// Sizes that would divide by zero are refused and an own section's voxel count is
// capped by coarsening its spacing.
#pragma once
#include "Core/CoreTypes.h"
#include "Core/Rotator.h"
#include "Core/Vector.h"

#include <array>
#include <vector>

struct FVNCloudInputs
{
    // The built corridor (cm); LowestFloor <= 0.
    float Length = 0.0f;
    float Width = 0.0f;
    float Height = 0.0f;
    float LowestFloor = 0.0f;
    // Pack clouds: the texture's voxel box carried through its frame transform.
    bool bPack = false;
    FVector PackMin = FVector(0.0, 0.0, 0.0);
    FVector PackMax = FVector(0.0, 0.0, 0.0);
    float PackScale = 1.0f;
    float Overlap = 0.0f;
    // Own clouds (metres, voxel spacing in cm); OneWidth / OneHeight are one player's corridor.
    float SectionLengthM = 0.0f;
    float CloudWidthM = 0.0f;
    float VoxelSize = 0.0f;
    float OneWidthM = 0.0f;
    float OneHeightM = 0.0f;
};

struct FVNCloudBox
{
    FVector Centre = FVector(0.0, 0.0, 0.0);
    FVector Size = FVector(0.0, 0.0, 0.0);
};

struct FVNCloudLayout
{
    // Section size (cm), the step between section starts and their common centre height.
    float SectionLength = 0.0f;
    float SectionWidth = 0.0f;
    float SectionHeight = 0.0f;
    float Step = 0.0f;
    float CentreZ = 0.0f;
    // Section centres along X, and each pivot's roll (degrees).
    std::vector<float> Centres;
    std::vector<float> Rolls;
    // The volume inside its pivot.
    FVector VolumeLocation = FVector(0.0, 0.0, 0.0);
    FRotator VolumeRotation = FRotator(0.0, 0.0, 0.0);
    FVector VolumeScale = FVector(1.0, 1.0, 1.0);
    // Own clouds: voxels per axis (each at least 1).
    int32 VoxelsX = 0;
    int32 VoxelsY = 0;
    int32 VoxelsZ = 0;
    // Sides -Y, +Y, top, bottom, start cap, end cap.
    std::array<FVNCloudBox, 6> Shells;
    static constexpr size_t StartCap = 4;
};

namespace Vorna::Corridor
{
inline constexpr int32 MaxCloudVoxelsPerAxis = 512;
inline constexpr int64 MaxCloudVoxels = 32 * 1024 * 1024;

// False when nothing is to be built: a section under 1 m long, a size that is not finite, or an own
// section narrower or lower than one voxel.
bool LayOutClouds(const FVNCloudInputs& In, FVNCloudLayout& Out);
} // namespace Vorna::Corridor
