// The simpler planner: one survey of the metal's columns (metal outside the outline,
// holes inside it, metal to spare) and at most five blows in a fixed order: draw out a
// short bar, spread an empty column, narrow a bulging edge, then thin the fullest cell.
#include "Core/MathUtil.h"
#include "Vorna/Settings/VNForgingSettings.h"
#include "Vorna/Crafting/BarGrid/VNBarGrid.h"
#include "Vorna/Crafting/BarGrid/VNBarPlanning.h"
#include "Vorna/Settings/VNForgeRecords.h"

#include <cmath>

namespace
{
// Tallies for one column. Above and Below count metal cells beyond the outline grown by the
// profile allowance, split at the metal's centre line; Empty counts cells inside the true outline
// that hold no metal. Excess sums how far the outline's cells exceed the shaping thickness, as a
// share of that thickness.
struct FColumnSurvey
{
    int32 Above = 0;
    int32 Below = 0;
    int32 Empty = 0;
    double Excess = 0.0;
};

// The worst columns found across the span. A column of -1 means nothing passed its threshold, and
// the planner tests for that before using it; FullestColumn is the exception, since SurveyBar
// gives it a fallback.
struct FBarSurvey
{
    int32 EdgeColumn = -1;
    double EdgeSide = 1.0;
    int32 EdgeCount = 0;
    int32 EmptiestColumn = -1;
    int32 EmptiestCount = 0;
    int32 FullestColumn = -1;
    double FullestExcess = 0.0;
    // The cell farthest above the shaping thickness, when more than a tenth above it.
    int32 FullCellColumn = -1;
    int32 FullCellRow = -1;
    double FullCellExcess = 0.1;
};

// Returns this column's tallies but writes the fullest single cell straight into Bar, because that
// running best has to carry over from column to column.
FColumnSurvey SurveyColumn(const FVNBarGrid& Grid, const FVNForgePattern& Pattern, const UVNForgingSettings& Settings,
                           const FVector2D& Origin, float Centre, int32 I, FBarSurvey& Bar)
{
    FColumnSurvey Column;
    const double X = Grid.CellX(I);
    const double FromHandle = X - Origin.X;
    const float U = PatternShareFrom(Pattern, Origin.X, X);
    const bool bInPattern = U >= 0.0f && U <= 1.0f;
    const double HalfWidth = Pattern.WidthAt(U) / 2.0;
    const float Allowance = Settings.ProfileAllowance;
    const bool bInGrown = FromHandle >= -Allowance && FromHandle <= Pattern.Length + Allowance;
    // Clamping the share lets a column just past either end borrow the width at that end. With
    // length 0.30 and allowance 0.01, a column at 0.305 still counts as grown outline, using the
    // width at share 1.
    const double GrownHalfWidth =
        Pattern.WidthAt(FMath::Clamp(static_cast<float>(FromHandle / Pattern.Length), 0.0f, 1.0f)) / 2.0 + Allowance;
    const float Shaping = Pattern.ThicknessAt(U) + Settings.GrindAllowance;
    for (int32 J = 0; J < Grid.Across; ++J)
    {
        const double Y = Grid.CellY(J);
        const double Off = std::fabs(Y - Origin.Y);
        const bool bMetal = Grid.HasMetal(I, J, Settings.MinThickness);
        const bool bInOutline = bInPattern && Off <= HalfWidth;
        // Metal between the true outline and the grown one is tolerated: it counts neither as
        // outside nor as spare.
        if (bMetal && !(bInGrown && Off <= GrownHalfWidth))
        {
            ++(Y > Centre ? Column.Above : Column.Below);
        }
        if (!bInOutline)
        {
            continue;
        }
        if (!bMetal)
        {
            ++Column.Empty;
            continue;
        }
        if (Shaping > 0.0f)
        {
            // With a shaping thickness of 0.010, a cell of 0.012 gives 0.2. Thin cells add zero
            // below, so they can't hide thick ones in the same column.
            const double Over = (Grid.ThicknessAt(I, J) - Shaping) / Shaping;
            Column.Excess += FMath::Max(Over, 0.0);
            if (Over > Bar.FullCellExcess)
            {
                Bar.FullCellExcess = Over;
                Bar.FullCellColumn = I;
                Bar.FullCellRow = J;
            }
        }
    }
    return Column;
}

FBarSurvey SurveyBar(const FVNBarGrid& Grid, const FVNForgePattern& Pattern, const UVNForgingSettings& Settings,
                     const FVNMetalSpan& Span, const FVector2D& Origin)
{
    FBarSurvey Bar;
    for (int32 I = Span.First; I <= Span.Last; ++I)
    {
        const FColumnSurvey Column = SurveyColumn(Grid, Pattern, Settings, Origin, Span.Centre, I, Bar);
        const int32 Outside = FMath::Max(Column.Above, Column.Below);
        // Compares the worse side, not the sum: 4 above and 3 below scores 4 on the upper side.
        // The strict comparison leaves ties to the column nearest Span.First.
        if (Outside >= 3 && Outside > Bar.EdgeCount)
        {
            Bar.EdgeCount = Outside;
            Bar.EdgeColumn = I;
            Bar.EdgeSide = Column.Below > Column.Above ? -1.0 : 1.0;
        }
        if (Column.Empty >= 2 && Column.Empty > Bar.EmptiestCount)
        {
            Bar.EmptiestCount = Column.Empty;
            Bar.EmptiestColumn = I;
        }
        if (Column.Excess > Bar.FullestExcess)
        {
            Bar.FullestExcess = Column.Excess;
            Bar.FullestColumn = I;
        }
    }
    // With no spare metal anywhere, the drawing-out blow still needs a real column to aim at.
    if (Bar.FullestColumn < 0)
    {
        Bar.FullestColumn = Span.First;
    }
    return Bar;
}

FVNPlannedBlow Candidate(const FVector2D& At, EVNBlow Type, const FVector2D& Direction)
{
    FVNPlannedBlow Plan;
    Plan.bValid = true;
    Plan.At = At;
    Plan.Type = Type;
    Plan.Direction = Direction;
    Plan.Charge = 1.0f;
    return Plan;
}
} // namespace

// Queues candidates in order of urgency and returns the first one Acceptor takes; an empty
// Acceptor takes the first. The result is an invalid plan when there is no metal, no pattern
// length or no accepted blow.
FVNPlannedBlow PlanBotBlow(const FVNBarGrid& Grid, const FVNForgePattern& Pattern, const UVNForgingSettings& Settings,
                           const BlowAcceptor& Acceptor)
{
    const FVNMetalSpan Span = Grid.FindMetalSpan(Settings.MinThickness);
    if (!Span.bAny || !(Pattern.Length > 0.0f))
    {
        return FVNPlannedBlow();
    }
    const FVector2D Origin = Grid.PatternOrigin(Span, Pattern, Settings);
    const FBarSurvey Bar = SurveyBar(Grid, Pattern, Settings, Span, Origin);
    const double Middle = Span.Centre;
    // Both end columns count, hence the + 1: columns 10 to 69 with a 0.005 cell make 60 cells, or
    // 0.30.
    const double MetalLength = (Span.Last - Span.First + 1) * static_cast<double>(Grid.Cell);
    const FVector2D AlongBar(1.0, 0.0);

    std::vector<FVNPlannedBlow> Candidates;
    if (MetalLength < 0.98 * Pattern.Length)
    {
        Candidates.push_back(Candidate(FVector2D(Grid.CellX(Bar.FullestColumn), Middle), EVNBlow::Peen, FVector2D(0.0, 1.0)));
    }
    // Only gaps of four cells or more go ahead of the edge blow; gaps of two or three get their
    // turn after it.
    if (Bar.EmptiestColumn >= 0 && Bar.EmptiestCount >= 4)
    {
        Candidates.push_back(Candidate(FVector2D(Grid.CellX(Bar.EmptiestColumn), Middle), EVNBlow::Peen, AlongBar));
    }
    if (Bar.EdgeColumn >= 0)
    {
        // For an edge blow, the Y of At carries the side to strike, 1 or -1, not a position on the
        // bar.
        Candidates.push_back(
            Candidate(FVector2D(Grid.CellX(Bar.EdgeColumn), Bar.EdgeSide), EVNBlow::Edge, FVector2D(0.0, 0.0)));
    }
    if (Bar.EmptiestColumn >= 0)
    {
        Candidates.push_back(Candidate(FVector2D(Grid.CellX(Bar.EmptiestColumn), Middle), EVNBlow::Peen, AlongBar));
    }
    if (Bar.FullCellColumn >= 0)
    {
        // A bar at least 1% too long gets a peen with the same direction as the spreading blow.
        // For a pattern of 0.30 that starts at a metal length of 0.303; below it, the cell is
        // struck flat.
        const EVNBlow Type = MetalLength >= 1.01 * Pattern.Length ? EVNBlow::Peen : EVNBlow::Flat;
        Candidates.push_back(
            Candidate(FVector2D(Grid.CellX(Bar.FullCellColumn), Grid.CellY(Bar.FullCellRow)), Type, AlongBar));
    }
    for (FVNPlannedBlow& Plan : Candidates)
    {
        if (!Acceptor || Acceptor(Plan))
        {
            return Plan;
        }
    }
    return FVNPlannedBlow();
}
