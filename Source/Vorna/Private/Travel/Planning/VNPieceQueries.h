// The per-piece answers of the plan queries, shared by the scanning free functions
// and the cached FVNPlanQueries: the caller supplies the piece's stones and ledges.
#pragma once
#include "Vorna/Travel/Planning/VNCorridorPlan.h"
#include "Vorna/Travel/Planning/VNObstacleLayouts.h"

#include <vector>

namespace Vorna::Corridor
{
// Which layouts a piece's floor depends on.
bool FloorNeedsStones(const FVNCorridorPiece& Piece);
bool FloorNeedsLedges(const FVNCorridorPiece& Piece);

// False over a hole; Stones and Ledges are the piece's own (empty where not needed).
bool FloorOnPiece(const FVNCorridorPiece& Piece, const FVNGenerationParams& Params, float X,
    const std::vector<FVNStoneLayout>& Stones, const std::vector<FVNLedgeLayout>& Ledges, float& OutHeight);

bool PitFloorOnPiece(const FVNCorridorPiece& Piece, const FVNGenerationParams& Params, float X, float& OutHeight);

// Index of the first piece with Start <= X <= End, scanning in order; -1 when none.
int32 ScanPieceAt(const std::vector<FVNCorridorPiece>& Pieces, float X);
// The section-index rule over a section list, scanning in order.
int32 ScanSectionAt(const std::vector<FVNCorridorSection>& Sections, float X);
} // namespace Vorna::Corridor
