// The last blow struck and what it did. The smith checks a blow on a copy of the bar
// (too thin?) and then strikes the same blow on the bar itself; the second strike finds
// the same bar and the same inputs here and takes the result instead of working it out
// again. Only an exact match is taken: the same thicknesses, blow and settings.
#pragma once
#include "Core/CoreTypes.h"
#include "Core/Vector2D.h"
#include "Vorna/Crafting/BarGrid/VNBarBlows.h"

#include <vector>

struct FVNBarGrid;
class UVNForgingSettings;

struct FVNBlowInputs
{
    int32 Along = 0;
    int32 Across = 0;
    float Cell = 0.0f;
    FVector2D At;
    EVNBlow Type = EVNBlow::Flat;
    float Share = 0.0f;
    FVector2D Direction;
    float Brush = 0.0f;
    float HammerRadius = 0.0f;
    float PeenHalfWidth = 0.0f;
    float BlowReach = 0.0f;
    float MinThickness = 0.0f;

    bool operator==(const FVNBlowInputs& Other) const = default;
};

FVNBlowInputs MakeBlowInputs(const FVNBarGrid& Grid, const FVector2D& At, EVNBlow Type, float Share,
                             const FVector2D& Direction, float Brush, const UVNForgingSettings& Settings);

class FVNBlowMemo
{
public:
    // The remembered result when this blow was last struck on these very thicknesses.
    bool Find(const FVNBlowInputs& Inputs, const std::vector<float>& Thickness) const;
    void Remember(const FVNBlowInputs& Inputs, const std::vector<float>& Before, const std::vector<float>& After,
                  const std::vector<int32>& StruckCells, const std::vector<float>& StruckWeights);

    const std::vector<float>& After() const { return AfterThickness; }
    const std::vector<int32>& StruckCells() const { return Cells; }
    const std::vector<float>& StruckWeights() const { return Weights; }

private:
    bool bValid = false;
    FVNBlowInputs Key;
    std::vector<float> BeforeThickness;
    std::vector<float> AfterThickness;
    std::vector<int32> Cells;
    std::vector<float> Weights;
};
