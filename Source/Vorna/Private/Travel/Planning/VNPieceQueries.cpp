/*
 * Answers what floor or pit lies at a position on a piece, and which piece or section a position
 * belongs to. A caller asks FloorNeedsStones and FloorNeedsLedges which layouts to supply; with
 * empty ones, the hole of such a piece reads as having no floor. HoleEnd sets where the pit stops,
 * and FloorOnPiece must keep the same borders. The output heights are written only when the result
 * is true.
 */
#include "VNPieceQueries.h"

#include "Core/MathUtil.h"
#include "Vorna/Travel/Planning/VNPlanQueries.h"

namespace Vorna::Corridor
{
namespace
{
// Where a piece's hole ends along the corridor; false for pieces without one.
bool HoleEnd(const FVNCorridorPiece& Piece, const FVNGenerationParams& Params, float& OutEnd)
{
    switch (Piece.Module)
    {
    case EVNModule::Gap: OutEnd = Piece.Start + Piece.Extra; return true;
    case EVNModule::FloatingStones:
    case EVNModule::CrumblingPath: OutEnd = Piece.End - 300.0f; return true;
    case EVNModule::ShaftDown: OutEnd = Piece.Start + Params.ShaftLength * 100.0f; return true;
    case EVNModule::ShaftUp: OutEnd = ShaftUpClimbEnd(Piece); return true;
    default: return false;
    }
}

bool FloorOnStones(const std::vector<FVNStoneLayout>& Stones, float X, float& OutHeight)
{
    for (const FVNStoneLayout& Stone : Stones)
    {
        if (Stone.Start <= X && X <= Stone.End)
        {
            OutHeight = Stone.Height;
            return true;
        }
    }
    return false;
}

bool FloorOnLedges(const std::vector<FVNLedgeLayout>& Ledges, float X, float& OutHeight)
{
    bool bFound = false;
    float Lowest = 0.0f;
    for (const FVNLedgeLayout& Ledge : Ledges)
    {
        // Ledges of a ShaftUp overlap along the corridor, so the lowest one is the answer there,
        // whatever their order in the list.
        if (Ledge.Start <= X && X <= Ledge.End && (!bFound || Ledge.Height < Lowest))
        {
            Lowest = Ledge.Height;
            bFound = true;
        }
    }
    if (bFound)
    {
        OutHeight = Lowest;
    }
    return bFound;
}
} // namespace

bool FloorNeedsStones(const FVNCorridorPiece& Piece)
{
    return Piece.Module == EVNModule::FloatingStones;
}

bool FloorNeedsLedges(const FVNCorridorPiece& Piece)
{
    return Piece.Module == EVNModule::ShaftDown || Piece.Module == EVNModule::ShaftUp;
}

bool FloorOnPiece(const FVNCorridorPiece& Piece, const FVNGenerationParams& Params, float X,
    const std::vector<FVNStoneLayout>& Stones, const std::vector<FVNLedgeLayout>& Ledges, float& OutHeight)
{
    switch (Piece.Module)
    {
    case EVNModule::Gap:
        // Extra is the hole's length. Its far edge already counts as floor, and PitFloorOnPiece
        // stops at that same point.
        if (X < Piece.Start + Piece.Extra)
        {
            return false;
        }
        break;
    case EVNModule::RampUp:
    case EVNModule::RampDown:
    {
        // A ramp without length would divide by zero; it counts as fully climbed and gives
        // FloorEnd.
        const float Share = Piece.End > Piece.Start ? (X - Piece.Start) / (Piece.End - Piece.Start) : 1.0f;
        OutHeight = Piece.FloorStart + FMath::Clamp(Share, 0.0f, 1.0f) * (Piece.FloorEnd - Piece.FloorStart);
        return true;
    }
    case EVNModule::FloatingStones:
        if (X < Piece.End - 300.0f)
        {
            return FloorOnStones(Stones, X, OutHeight);
        }
        break;
    case EVNModule::CrumblingPath: // tiles count as standing; fallen ones are the pathway's business
        // Over the tiles this gives a floor while PitFloorOnPiece gives a pit for the same
        // position.
        OutHeight = X >= Piece.End - 300.0f ? Piece.FloorEnd : Piece.FloorStart;
        return true;
    case EVNModule::ShaftDown:
    case EVNModule::ShaftUp:
    {
        float ShaftEnd = 0.0f;
        // The result can be ignored because HoleEnd succeeds for both shaft modules.
        HoleEnd(Piece, Params, ShaftEnd);
        if (X < ShaftEnd)
        {
            return FloorOnLedges(Ledges, X, OutHeight);
        }
        break;
    }
    default:
        break;
    }
    OutHeight = Piece.FloorEnd; // a step's new height holds from the piece's start
    return true;
}

bool PitFloorOnPiece(const FVNCorridorPiece& Piece, const FVNGenerationParams& Params, float X, float& OutHeight)
{
    float End = 0.0f;
    if (!HoleEnd(Piece, Params, End) || X >= End)
    {
        return false;
    }
    // Measured from the lower end of the piece: floors of 0 and -800 with a PitDepth of 10 put the
    // pit at -1800.
    OutHeight = FMath::Min(Piece.FloorStart, Piece.FloorEnd) - Params.PitDepth * 100.0f;
    return true;
}

int32 ScanPieceAt(const std::vector<FVNCorridorPiece>& Pieces, float X)
{
    for (size_t I = 0; I < Pieces.size(); ++I)
    {
        // Both ends count, so on a shared border the earlier piece wins: with pieces 0 to 1000 and
        // 1000 to 2500, X = 1000 gives index 0.
        if (Pieces[I].Start <= X && X <= Pieces[I].End)
        {
            return static_cast<int32>(I);
        }
    }
    return -1;
}

int32 ScanSectionAt(const std::vector<FVNCorridorSection>& Sections, float X)
{
    if (Sections.empty())
    {
        return -1;
    }
    for (size_t I = 0; I < Sections.size(); ++I)
    {
        if (Sections[I].Start <= X && X < Sections[I].End)
        {
            return static_cast<int32>(I);
        }
    }
    // Beyond the last section its index is kept, but the rests between sections and the stretch
    // before the first give -1. With sections 1000 to 5000 and 6000 to 9000, 5500 gives -1 and
    // 9500 gives 1.
    return X >= Sections.back().End ? static_cast<int32>(Sections.size()) - 1 : -1;
}
} // namespace Vorna::Corridor
