/*
 * Holds the arithmetic the obstacle layouts share. CountParts takes exactly one draw from the
 * caller's stream and the other functions take none, so callers control the draw order.
 */
#include "VNLayoutRules.h"

#include "Core/MathUtil.h"
#include "Core/RandomStream.h"
#include "Vorna/Travel/Planning/VNObstacleLayouts.h"

namespace Vorna::Corridor
{
float LayoutDifficulty(const FVNCorridorPiece& Piece)
{
    return FMath::Clamp(Piece.Difficulty, 0.0f, 1.0f);
}

int32 CountParts(int32 Max, int32 Extra, int32 Low, float Difficulty, FRandomStream& Stream)
{
    const float F1 = Stream.GetFraction();
    // 64-bit so that extreme maxima from the ini cannot overflow.
    const float Scaled = static_cast<float>(static_cast<int64>(Max) - Extra) * Difficulty;
    const double Factor = static_cast<double>(0.6f) + static_cast<double>(0.4f) * static_cast<double>(F1);
    // Max 6, Extra 2, difficulty 0.5 and a draw of 0.5 give 4 * 0.5 * 0.8 = 1.6, rounded to 2,
    // plus 2 = 4.
    const int64 Count = static_cast<int64>(FMath::RoundToInt(static_cast<double>(Scaled) * Factor)) + Extra;
    const int64 Highest = FMath::Max(static_cast<int64>(Max), static_cast<int64>(Low));
    const int64 Limited = FMath::Max(FMath::Min(Count, Highest), static_cast<int64>(Low));
    return static_cast<int32>(FMath::Min(Limited, static_cast<int64>(MaxLayoutParts)));
}

float SpreadPosition(const FVNCorridorPiece& Piece, int32 Index, int32 Count)
{
    const float Length = Piece.End - Piece.Start;
    // Dividing by Count + 1 keeps both ends free: three parts on 0 to 4000 stand at 1000, 2000 and
    // 3000.
    return (static_cast<float>(Index) * Length) * (1.0f / static_cast<float>(Count + 1)) + Piece.Start;
}

float PartPeriod(float PMin, float PMax, float F, float Difficulty)
{
    // If PMin exceeds PMax, both ends become PMin and the period is constant.
    const float SlowP = FMath::Max(PMin, PMax);
    const float Share = (0.7f + 0.50000006f * F) * Difficulty;
    const double Limited = FMath::Min(FMath::Max(static_cast<double>(Share), 0.0), 1.0);
    return static_cast<float>(static_cast<double>(SlowP)
        + Limited * (static_cast<double>(PMin) - static_cast<double>(SlowP)));
}
} // namespace Vorna::Corridor
