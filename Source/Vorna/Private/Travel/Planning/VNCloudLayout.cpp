/*
 * Works out how cloud volumes fill a corridor: the size of one section, the centres of the
 * repeated sections and six boxes around them. A section takes its size either from a ready-made
 * pack or from the corridor's own width and height, with a voxel grid to match. The steps build on
 * each other through the output: size first, then vertical centre, then sections, then shells,
 * which read the section count and step.
 */
#include "Vorna/Travel/Planning/VNCloudLayout.h"

#include "Core/MathUtil.h"

#include <algorithm>
#include <cmath>

namespace
{
bool SizePack(const FVNCloudInputs& In, FVNCloudLayout& Out)
{
    const float S = In.PackScale;
    const FVector Extent = In.PackMax - In.PackMin;
    // The texture's Y runs along the corridor once the volume turns by yaw -90.
    Out.SectionLength = static_cast<float>(Extent.Y) * S;
    Out.SectionWidth = static_cast<float>(Extent.X) * S;
    Out.SectionHeight = static_cast<float>(Extent.Z) * S;
    Out.VolumeRotation = FRotator(0.0, -90.0, 0.0);
    Out.VolumeScale = FVector(S, S, S);
    // Centres the turned volume on its pivot.
    Out.VolumeLocation = -Out.VolumeRotation.RotateVector((In.PackMin + In.PackMax) * 0.5 * S);
    // The 100 cm minimum also keeps the later division by the step well away from zero.
    return std::isfinite(Out.SectionWidth) && std::isfinite(Out.SectionHeight) && std::isfinite(Out.SectionLength) &&
           Out.SectionLength >= 100.0f;
}

// Coarsens the spacing until every axis and the whole volume fit their caps.
void CountVoxels(float Spacing, FVNCloudLayout& Out)
{
    const float Longest = std::max({Out.SectionLength, Out.SectionWidth, Out.SectionHeight});
    Spacing = std::max(Spacing, Longest / static_cast<float>(Vorna::Corridor::MaxCloudVoxelsPerAxis));
    for (;;)
    {
        Out.VoxelsX = std::max(1, FMath::CeilToInt(Out.SectionLength / Spacing));
        Out.VoxelsY = std::max(1, FMath::CeilToInt(Out.SectionWidth / Spacing));
        Out.VoxelsZ = std::max(1, FMath::CeilToInt(Out.SectionHeight / Spacing));
        // Widened before multiplying, so the product of three counts is not computed in 32 bits.
        const int64 Total = static_cast<int64>(Out.VoxelsX) * Out.VoxelsY * Out.VoxelsZ;
        if (Total <= Vorna::Corridor::MaxCloudVoxels)
        {
            return;
        }
        // The total falls with the cube of the spacing, so the cube root of the excess is the
        // needed factor: 8 times the cap gives 2.02. The extra 1 % keeps the loop advancing when
        // rounding up holds the counts high.
        Spacing *= std::cbrt(static_cast<float>(Total) / static_cast<float>(Vorna::Corridor::MaxCloudVoxels)) * 1.01f;
    }
}

bool SizeOwn(const FVNCloudInputs& In, FVNCloudLayout& Out)
{
    // Growth relative to a reference size in metres: Width 1200 and OneWidthM 8 give 1.5, so a
    // CloudWidthM of 10 becomes 1500 cm. A reference of zero or less means no growth.
    const float WidthGrowth = In.OneWidthM > 0.0f ? In.Width / (100.0f * In.OneWidthM) : 1.0f;
    const float HeightGrowth = In.OneHeightM > 0.0f ? (In.Height - In.LowestFloor) / (100.0f * In.OneHeightM) : 1.0f;
    Out.SectionLength = In.SectionLengthM * 100.0f;
    Out.SectionWidth = In.CloudWidthM * WidthGrowth * 100.0f;
    Out.SectionHeight = In.CloudWidthM * HeightGrowth * 100.0f;
    const float Spacing = std::max(In.VoxelSize, 1.0f);
    // A section thinner than one voxel would scale its volume by 0 / 0.
    const bool bFinite = std::isfinite(Out.SectionLength) && std::isfinite(Out.SectionWidth) &&
                         std::isfinite(Out.SectionHeight) && std::isfinite(Spacing);
    if (!bFinite || !(Out.SectionLength >= 100.0f && Out.SectionWidth >= Spacing && Out.SectionHeight >= Spacing))
    {
        return false;
    }
    CountVoxels(Spacing, Out);
    // Voxel size per axis, so that the rounded-up counts still span exactly the section size.
    Out.VolumeScale = FVector(Out.SectionLength / static_cast<float>(Out.VoxelsX),
        Out.SectionWidth / static_cast<float>(Out.VoxelsY), Out.SectionHeight / static_cast<float>(Out.VoxelsZ));
    Out.VolumeLocation = FVector(-Out.SectionLength / 2.0f, -Out.SectionWidth / 2.0f, -Out.SectionHeight / 2.0f);
    return true;
}

void PlaceSections(const FVNCloudInputs& In, FVNCloudLayout& Out)
{
    const float L = In.Length;
    const float Ls = Out.SectionLength;
    int32 Count = 1;
    if (In.bPack)
    {
        Out.Step = (1.0f - std::clamp(In.Overlap, 0.01f, 0.6f)) * Ls;
        // With L 9000, Ls 4000 and overlap 0.25 the step is 3000 and the count 3. The centres fall
        // at 2000, 4500 and 7000, so the real spacing of 2500 never exceeds the step.
        Count = L > Ls ? 1 + FMath::CeilToInt((L - Ls) / Out.Step) : 1;
    }
    else
    {
        Out.Step = Ls;
        // Own sections sit end to end without overlap, and the last may reach past L.
        Count = std::max(FMath::CeilToInt(L / Ls), 1);
    }
    for (int32 Index = 0; Index < Count; ++Index)
    {
        const float I = static_cast<float>(Index);
        float Centre = (I + 0.5f) * Ls;
        if (In.bPack)
        {
            // The first starts at 0, the last ends at L, the rest spread evenly.
            Centre = Count == 1 ? L / 2.0f : I / static_cast<float>(Count - 1) * (L - Ls) + Ls / 2.0f;
        }
        Out.Centres.push_back(Centre);
        Out.Rolls.push_back(In.bPack ? static_cast<float>(Index) * 137.0f : 0.0f);
    }
}

void PlaceShells(const FVNCloudInputs& In, FVNCloudLayout& Out)
{
    const float L = In.Length;
    const float Ws = Out.SectionWidth;
    const float Bottom = Out.CentreZ - Out.SectionHeight / 2.0f - 100.0f;
    const float Top = Out.CentreZ + Out.SectionHeight / 2.0f + 100.0f;
    const float Middle = (Bottom + Top) / 2.0f;
    // Inner faces stand 100 cm outside the section. For Ws 1000 the side boxes span 600 to 650
    // from the middle, and the top and bottom boxes, 1300 wide, reach their outer faces.
    const float HalfWidth = (Ws + 200.0f) / 2.0f;
    const float Long = std::max(static_cast<float>(Out.Centres.size()) * Out.Step, L) + 400.0f;
    const float Tall = Top - Bottom;
    Out.Shells = {{
        {FVector(L / 2.0f, -(HalfWidth + 25.0f), Middle), FVector(Long, 50.0, Tall)},
        {FVector(L / 2.0f, HalfWidth + 25.0f, Middle), FVector(Long, 50.0, Tall)},
        {FVector(L / 2.0f, 0.0, Top + 25.0f), FVector(Long, Ws + 300.0f, 50.0)},
        {FVector(L / 2.0f, 0.0, Bottom - 25.0f), FVector(Long, Ws + 300.0f, 50.0)},
        {FVector(-225.0, 0.0, Middle), FVector(50.0, Ws + 200.0f, Tall)},
        {FVector(L + 225.0f, 0.0, Middle), FVector(50.0, Ws + 200.0f, Tall)},
    }};
}
} // namespace

namespace Vorna::Corridor
{
bool LayOutClouds(const FVNCloudInputs& In, FVNCloudLayout& Out)
{
    // Clears earlier results first, because sections are appended. After a false return Out may
    // hold sizes but no sections or shells.
    Out = FVNCloudLayout();
    if (!std::isfinite(In.Length) || In.Length <= 0.0f || !(In.bPack ? SizePack(In, Out) : SizeOwn(In, Out)))
    {
        return false;
    }
    Out.CentreZ = (In.LowestFloor + In.Height) / 2.0f;
    PlaceSections(In, Out);
    PlaceShells(In, Out);
    return true;
}
} // namespace Vorna::Corridor
