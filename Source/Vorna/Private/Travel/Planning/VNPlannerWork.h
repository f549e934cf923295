// Working state of one planning call and the per-module rules that grow the plan:
// which modules fit at the current position, how long each piece is and how its
// floor moves. Lives only during Vorna::Corridor::PlanCorridor.
#pragma once
#include "Core/CoreTypes.h"
#include "Vorna/Travel/Planning/VNCorridorPlan.h"
#include "Vorna/Settings/VNGenerationParams.h"

class FRandomStream;

namespace Vorna::Corridor
{
struct FPlanWork
{
    const FVNGenerationParams& Params;
    FVNCorridorPlan& Plan;
    int32 RequestSeed = 0;
    bool bTestMode = false;
    float MaxRiseCm = 0.0f; // highest floor
    float Deepest = 0.0f;   // lowest floor (negative)
    float Position = 0.0f;  // where the next piece starts
    float Floor = 0.0f;     // current floor height
    int32 PieceCount = 0;
    float CurrentDifficulty = 0.0f;
};

// The stone field a FloatingStones piece would need at the current position, laid out
// at most once per piece: the room rule and the piece itself use the same length.
struct FStoneField
{
    bool bKnown = false;
    float Length = 0.0f;
};

// Appends one piece starting at Start and moves the floor to FloorEnd.
void AddPiece(FPlanWork& Work, EVNModule Module, float Start, float End, float FloorEnd, float Extra, int32 Section);

// Length (cm) of a FloatingStones piece starting at Start as the PieceNumber-th piece.
float StoneFieldLength(const FPlanWork& Work, float Start, int32 PieceNumber, float Difficulty);

// Whether a recipe entry may be drawn at the current position with Room cm left.
bool IsCandidate(const FPlanWork& Work, EVNModule Module, float Room, float Difficulty, FStoneField& Stones);

// Makes and appends the piece of Module at the current position; T is the intensity.
// Flat and Pillars take one more draw from the stream.
void LayPiece(FPlanWork& Work, EVNModule Module, float Room, float T, FStoneField& Stones, FRandomStream& Stream,
    int32 Section);
} // namespace Vorna::Corridor
