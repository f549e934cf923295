// The inside of a blow workspace: the blow's geometry, the buffers a strike fills,
// the copy the too-thin check strikes and the memo of the last blow. Only the blow
// code reads it; the caller's FVNBlowWorkspace owns it.
#pragma once
#include "VNBarBlowMaps.h"
#include "VNBarBlowMemo.h"

#include "Vorna/Crafting/BarGrid/VNBarGrid.h"

#include <vector>

struct FVNBlowScratch
{
    FVNBlowGeometry Geometry;
    // The thicknesses after the blow, built beside the grid; the grid keeps its own until
    // the blow is known to strike.
    std::vector<float> Struck;
    // Cells the blow left where they were.
    std::vector<uint8> Unmoved;
    // Per row, the columns the blow can change: [Lo, Hi], empty when Lo > Hi.
    std::vector<int32> Lo;
    std::vector<int32> Hi;
    std::vector<int32> First;
    std::vector<int32> Last;
    std::vector<int32> StruckCells;
    std::vector<float> StruckWeights;
    FVNBlowMemo Memo;
    int32 Reused = 0;
    // The too-thin check's copy of the bar (its thicknesses only).
    FVNBarGrid CheckCopy;
};
