/*
 * Gathers the inputs of a blow into one key and keeps the last blow's result under it. ApplyBlow
 * asks Find before working a blow out and calls Remember after a strike that landed.
 */
#include "VNBarBlowMemo.h"

#include "Vorna/Settings/VNForgingSettings.h"
#include "Vorna/Crafting/BarGrid/VNBarGrid.h"

#include <cstring>

FVNBlowInputs MakeBlowInputs(const FVNBarGrid& Grid, const FVector2D& At, EVNBlow Type, float Share,
                             const FVector2D& Direction, float Brush, const UVNForgingSettings& Settings)
{
    FVNBlowInputs Inputs;
    Inputs.Along = Grid.Along;
    Inputs.Across = Grid.Across;
    Inputs.Cell = Grid.Cell;
    Inputs.At = At;
    Inputs.Type = Type;
    Inputs.Share = Share;
    Inputs.Direction = Direction;
    Inputs.Brush = Brush;
    // Settings are copied by value, so changing one between two strikes makes the keys differ.
    Inputs.HammerRadius = Settings.HammerRadius;
    Inputs.PeenHalfWidth = Settings.PeenHalfWidth;
    Inputs.BlowReach = Settings.BlowReach;
    Inputs.MinThickness = Settings.MinThickness;
    return Inputs;
}

bool FVNBlowMemo::Find(const FVNBlowInputs& Inputs, const std::vector<float>& Thickness) const
{
    // Sizes are compared first, so memcmp stays within both arrays. It compares bits: 0.0 against
    // -0.0 is merely a miss.
    return bValid && Inputs == Key && Thickness.size() == BeforeThickness.size() &&
           std::memcmp(Thickness.data(), BeforeThickness.data(), Thickness.size() * sizeof(float)) == 0;
}

void FVNBlowMemo::Remember(const FVNBlowInputs& Inputs, const std::vector<float>& Before, const std::vector<float>& After,
                           const std::vector<int32>& StruckCells, const std::vector<float>& StruckWeights)
{
    bValid = true;
    Key = Inputs;
    // Full copies, because ApplyBlow swaps its buffers right after this call.
    BeforeThickness = Before;
    AfterThickness = After;
    Cells = StruckCells;
    Weights = StruckWeights;
}
