// Rules shared by several obstacle layouts: how many parts a piece gets, where evenly
// spread parts stand, and how fast a moving part goes. The precision of every step is
// fixed, since each client lays the same parts out again.
#pragma once
#include "Core/CoreTypes.h"
#include "Vorna/Travel/Planning/VNCorridorPlan.h"

class FRandomStream;

namespace Vorna::Corridor
{
// The piece's difficulty limited to 0..1.
float LayoutDifficulty(const FVNCorridorPiece& Piece);

// One draw: round((Max - Extra) * d * (0.6 + 0.4 f)) + Extra, limited to Low .. max(Max, Low)
// and to MaxLayoutParts.
int32 CountParts(int32 Max, int32 Extra, int32 Low, float Difficulty, FRandomStream& Stream);

// Part Index (1 .. Count) of Count spread evenly inside the piece, never on its ends.
float SpreadPosition(const FVNCorridorPiece& Piece, int32 Index, int32 Count);

// Period from the slow one at difficulty 0 towards PMin on harder pieces; F is a draw.
float PartPeriod(float PMin, float PMax, float F, float Difficulty);
} // namespace Vorna::Corridor
