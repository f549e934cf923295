// Results of measuring a bar against its pattern, and the inputs a shape score
// depends on besides the grid (so a cached score can tell when it is stale).
#pragma once
#include "Core/CoreTypes.h"

#include <vector>

struct FVNShapeScore
{
    // 0..1
    float Score = 0.0f;
    // Cells in the wrong place per cell of the outline.
    float OutlineMiss = 0.0f;
    // How far the metal's length is off the pattern's, as a share of it.
    float LengthMiss = 0.0f;
    // Mean thickness error inside the outline, as a share of the target.
    float ThicknessMiss = 0.0f;
    // Too-thin cells per cell of the outline.
    float TooThin = 0.0f;
};

struct FVNCoverage
{
    // Cells at least half a cell inside the outline.
    int32 Inside = 0;
    // Of those, under 98% of the finished thickness and empty or with a gap around them.
    int32 Missing = 0;
    // Of those, under 98% of the finished thickness with metal filled around them.
    int32 Low = 0;

    bool IsCovered() const { return Inside >= 1 && Missing == 0 && Low == 0; }
    float CoveredShare() const
    {
        return Inside > 0 ? 1.0f - static_cast<float>(Missing + Low) / static_cast<float>(Inside) : 0.0f;
    }
};

// Every value a shape score reads besides the thicknesses: the settings keys and the
// pattern's shape. Compared whole, so a live admin change of any of them is seen.
struct FVNScoreInputs
{
    float MinThickness = 0.0f;
    float GrindAllowance = 0.0f;
    float ProfileAllowance = 0.0f;
    float WidthWeight = 0.0f;
    float LengthWeight = 0.0f;
    float ThicknessWeight = 0.0f;
    float ThinWeight = 0.0f;
    bool bCentredPattern = false;
    bool bFinished = false;
    float Length = 0.0f;
    float Thickness = 0.0f;
    std::vector<float> Widths;
    std::vector<float> Thicknesses;

    bool operator==(const FVNScoreInputs& Other) const = default;
};
