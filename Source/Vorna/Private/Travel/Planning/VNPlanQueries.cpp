/*
 * Answers floor, pit and section questions about a corridor plan at a position X. The free
 * functions scan the plan and lay out stones or ledges anew on each call; FVNPlanQueries prepares
 * both in its constructor and then uses binary search where the plan is in order. Both ways end in
 * the same FloorOnPiece and PitFloorOnPiece rules. The class holds only a pointer to the plan and
 * layouts indexed like its pieces, so the plan must outlive the object and keep its pieces
 * unchanged.
 */
#include "Vorna/Travel/Planning/VNPlanQueries.h"

#include "VNPieceQueries.h"

#include "Core/MathUtil.h"

#include <algorithm>
#include <cmath>

namespace Vorna::Corridor
{
namespace
{
const std::vector<FVNStoneLayout> NoStones;
const std::vector<FVNLedgeLayout> NoLedges;
} // namespace

bool FloorAt(const FVNCorridorPlan& Plan, float X, float& OutHeight)
{
    const int32 Index = ScanPieceAt(Plan.Pieces, X);
    // An X that no piece holds counts as floor at height 0, not as a hole; PitFloorAt answers
    // false there instead.
    if (Index < 0)
    {
        OutHeight = 0.0f;
        return true;
    }
    const FVNCorridorPiece& Piece = Plan.Pieces[static_cast<size_t>(Index)];
    const std::vector<FVNStoneLayout> Stones = FloorNeedsStones(Piece) ? PlanStones(Piece, Plan.Params) : NoStones;
    const std::vector<FVNLedgeLayout> Ledges = FloorNeedsLedges(Piece) ? PlanShaftLedges(Piece, Plan.Params) : NoLedges;
    return FloorOnPiece(Piece, Plan.Params, X, Stones, Ledges, OutHeight);
}

bool PitFloorAt(const FVNCorridorPlan& Plan, float X, float& OutHeight)
{
    const int32 Index = ScanPieceAt(Plan.Pieces, X);
    return Index >= 0 && PitFloorOnPiece(Plan.Pieces[static_cast<size_t>(Index)], Plan.Params, X, OutHeight);
}

int32 SectionIndexAt(const FVNCorridorPlan& Plan, float X)
{
    return ScanSectionAt(Plan.Sections, X);
}

// The loop has no early exit, so the last section in list order with Start <= X wins, even when X
// lies past its End. Before the first start, or for a NaN X, the result stays 0.
float SectionStartAt(const FVNCorridorPlan& Plan, float X)
{
    float Start = 0.0f;
    for (const FVNCorridorSection& Section : Plan.Sections)
    {
        if (Section.Start <= X)
        {
            Start = Section.Start;
        }
    }
    return Start;
}

std::string SectionNames(const FVNCorridorPlan& Plan, const std::vector<FVNCorridorRecipe>& Recipes)
{
    std::string Names;
    for (size_t I = 0; I < Plan.Sections.size(); ++I)
    {
        const int32 Recipe = Plan.Sections[I].Recipe;
        // A section whose recipe index lies outside Recipes is listed as "plain" rather than read
        // out of bounds.
        const bool bValid = Recipe >= 0 && static_cast<size_t>(Recipe) < Recipes.size();
        if (I > 0)
        {
            Names += ", ";
        }
        Names += bValid ? Recipes[static_cast<size_t>(Recipe)].Name : std::string("plain");
    }
    return Names;
}

float BaseLevel(const FVNGenerationParams& Params)
{
    // Metres become centimetres below zero: ShaftDepthMax 5 and PitDepth 3 give -500 - 300 - 50 =
    // -850. A negative ShaftDepthMax counts as 0, so it cannot raise the level.
    return FMath::Max(Params.ShaftDepthMax, 0.0f) * -100.0f - Params.PitDepth * 100.0f - 50.0f;
}

float ShaftUpClimbEnd(const FVNCorridorPiece& Piece)
{
    // LayPiece makes ShaftUp pieces 500 cm long, which leaves 300 cm after this point.
    return Piece.Start + 200.0f;
}
} // namespace Vorna::Corridor

FVNPlanQueries::FVNPlanQueries(const FVNCorridorPlan& InPlan)
    : Plan(&InPlan)
{
    const std::vector<FVNCorridorPiece>& Pieces = Plan->Pieces;
    for (size_t I = 1; I < Pieces.size(); ++I)
    {
        // Both starts and ends must ascend, because PieceIndexAt searches by End and then tests
        // the Start of a single piece. The negated comparisons also make a NaN bound count as
        // unordered, which sends lookups to the plain scan.
        if (!(Pieces[I - 1].Start <= Pieces[I].Start) || !(Pieces[I - 1].End <= Pieces[I].End))
        {
            bPiecesOrdered = false;
        }
    }
    const std::vector<FVNCorridorSection>& Sections = Plan->Sections;
    for (size_t I = 1; I < Sections.size(); ++I)
    {
        if (!(Sections[I - 1].Start <= Sections[I].Start) || !(Sections[I - 1].End <= Sections[I].End))
        {
            bSectionsOrdered = false;
        }
    }
    // One slot per piece, so a piece index reads either list directly; slots without a layout stay
    // empty.
    Stones.resize(Pieces.size());
    Ledges.resize(Pieces.size());
    for (size_t I = 0; I < Pieces.size(); ++I)
    {
        if (Vorna::Corridor::FloorNeedsStones(Pieces[I]))
        {
            Stones[I] = Vorna::Corridor::PlanStones(Pieces[I], Plan->Params);
        }
        else if (Vorna::Corridor::FloorNeedsLedges(Pieces[I]))
        {
            Ledges[I] = Vorna::Corridor::PlanShaftLedges(Pieces[I], Plan->Params);
        }
    }
}

int32 FVNPlanQueries::PieceIndexAt(float X) const
{
    const std::vector<FVNCorridorPiece>& Pieces = Plan->Pieces;
    if (!bPiecesOrdered)
    {
        return Vorna::Corridor::ScanPieceAt(Pieces, X);
    }
    // The first piece ending at or after X is the only one that can be the first holding X.
    const auto It = std::lower_bound(Pieces.begin(), Pieces.end(), X,
        [](const FVNCorridorPiece& Piece, float Value) { return Piece.End < Value; });
    // On a shared border the earlier piece wins: with pieces 0..300 and 300..700, X = 300 gives
    // index 0. An X in a gap, past the last end or NaN gives -1.
    if (It == Pieces.end() || !(It->Start <= X))
    {
        return -1;
    }
    return static_cast<int32>(It - Pieces.begin());
}

bool FVNPlanQueries::FloorAt(float X, float& OutHeight) const
{
    const int32 Index = PieceIndexAt(X);
    if (Index < 0)
    {
        OutHeight = 0.0f;
        return true;
    }
    const size_t I = static_cast<size_t>(Index);
    return Vorna::Corridor::FloorOnPiece(Plan->Pieces[I], Plan->Params, X, Stones[I], Ledges[I], OutHeight);
}

bool FVNPlanQueries::PitFloorAt(float X, float& OutHeight) const
{
    const int32 Index = PieceIndexAt(X);
    return Index >= 0
        && Vorna::Corridor::PitFloorOnPiece(Plan->Pieces[static_cast<size_t>(Index)], Plan->Params, X, OutHeight);
}

int32 FVNPlanQueries::SectionIndexAt(float X) const
{
    const std::vector<FVNCorridorSection>& Sections = Plan->Sections;
    // The empty list must leave here, since Sections.back() below needs an element.
    if (!bSectionsOrdered || Sections.empty())
    {
        return Vorna::Corridor::ScanSectionAt(Sections, X);
    }
    // Unlike pieces, a section does not hold its own End: with 0..1000 and 1000..2000, X = 1000
    // gives index 1.
    const auto It = std::upper_bound(Sections.begin(), Sections.end(), X,
        [](float Value, const FVNCorridorSection& Section) { return Value < Section.End; });
    if (It != Sections.end() && It->Start <= X)
    {
        return static_cast<int32>(It - Sections.begin());
    }
    // Everything from the last End onwards belongs to the last section; X before the first section
    // or in a gap gives -1.
    return X >= Sections.back().End ? static_cast<int32>(Sections.size()) - 1 : -1;
}

float FVNPlanQueries::SectionStartAt(float X) const
{
    const std::vector<FVNCorridorSection>& Sections = Plan->Sections;
    // NaN compares false with every Start, so the search would run to the end and return the last
    // section's start, where the scan returns 0.
    if (!bSectionsOrdered || std::isnan(X))
    {
        return Vorna::Corridor::SectionStartAt(*Plan, X);
    }
    const auto It = std::upper_bound(Sections.begin(), Sections.end(), X,
        [](float Value, const FVNCorridorSection& Section) { return Value < Section.Start; });
    return It == Sections.begin() ? 0.0f : std::prev(It)->Start;
}
