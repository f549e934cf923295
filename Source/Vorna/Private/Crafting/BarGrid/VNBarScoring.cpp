/*
 * Measures how well a bar matches its pattern and turns that into a quality and a grade name.
 * ScoreShape first asks the grid's cache for a score stored under the same inputs, and only on a
 * miss walks the cells through MeasureShape and stores the result. MeasureCoverage and
 * EdgeSharpness do their own walks on every call. All of these lay the pattern on the bar from the
 * metal span found with MinThickness, so a change in the bar's ends can move the outline they
 * compare against. PieceQuality and GradeName work on plain numbers and never see the grid.
 */
#include "Vorna/Crafting/BarGrid/VNBarScoring.h"

#include "Core/MathUtil.h"
#include "Vorna/Settings/VNForgingSettings.h"
#include "Vorna/Crafting/BarGrid/VNBarGrid.h"
#include "Vorna/Settings/VNForgeRecords.h"
#include "VNBarNeighbourhood.h"

#include <cmath>

namespace
{
// Builds the key a score is stored under. A setting or pattern value that MeasureShape starts to
// read must be added here as well, or a change to it could bring back a score measured with the
// old value.
FVNScoreInputs ScoreInputs(const FVNForgePattern& Pattern, const UVNForgingSettings& Settings, bool bFinished)
{
    FVNScoreInputs Inputs;
    Inputs.MinThickness = Settings.MinThickness;
    Inputs.GrindAllowance = Settings.GrindAllowance;
    Inputs.ProfileAllowance = Settings.ProfileAllowance;
    Inputs.WidthWeight = Settings.WidthWeight;
    Inputs.LengthWeight = Settings.LengthWeight;
    Inputs.ThicknessWeight = Settings.ThicknessWeight;
    Inputs.ThinWeight = Settings.ThinWeight;
    Inputs.bCentredPattern = Settings.bCentredPattern;
    Inputs.bFinished = bFinished;
    Inputs.Length = Pattern.Length;
    Inputs.Thickness = Pattern.Thickness;
    Inputs.Widths = Pattern.Widths;
    Inputs.Thicknesses = Pattern.Thicknesses;
    return Inputs;
}

// What the pattern asks of one column, worked out once so the loop over its rows only compares
// numbers.
struct FColumnShape
{
    bool bInPattern = false;
    float HalfWidth = 0.0f;
    float Target = 0.0f;
    float ThinLimit = 0.0f;
    // Along the bar, inside the outline grown by the profile allowance.
    bool bInGrown = false;
    // Half the pattern's width plus the profile allowance; used only for unfinished pieces.
    float GrownHalfWidth = 0.0f;
};

FColumnShape ShapeOfColumn(const FVNBarGrid& Grid, const FVNForgePattern& Pattern, const UVNForgingSettings& Settings,
                           const FVector2D& Origin, int32 Column, bool bFinished)
{
    FColumnShape Shape;
    const double FromHandle = Grid.CellX(Column) - Origin.X;
    const float U = PatternShareFrom(Pattern, Origin.X, Grid.CellX(Column));
    Shape.bInPattern = U >= 0.0f && U <= 1.0f;
    Shape.HalfWidth = Pattern.WidthAt(U) / 2.0f;
    // An unfinished piece should still carry the metal that grinding takes off: a 5 mm pattern
    // with a 1 mm allowance aims at 6 mm.
    Shape.Target = Pattern.ThicknessAt(U) + (bFinished ? 0.0f : Settings.GrindAllowance);
    Shape.ThinLimit = Pattern.ThinLimitAt(U);
    const float Allowance = Settings.ProfileAllowance;
    // A 300 mm pattern with a 2 mm allowance accepts columns from -2 mm to 302 mm.
    Shape.bInGrown = FromHandle >= -Allowance && FromHandle <= Pattern.Length + Allowance;
    // The share is clamped so columns in the allowance past an end use the width at that end. The
    // division relies on MeasureShape having turned away patterns without a length.
    Shape.GrownHalfWidth =
        Pattern.WidthAt(FMath::Clamp(static_cast<float>(FromHandle / Pattern.Length), 0.0f, 1.0f)) / 2.0f + Allowance;
    return Shape;
}

// One pass over the grid gathers the counts for the outline, thickness and too-thin misses; the
// length miss comes from the metal span alone. A bar without metal, or a pattern without length or
// thickness, gets a default score.
FVNShapeScore MeasureShape(const FVNBarGrid& Grid, const FVNForgePattern& Pattern, const UVNForgingSettings& Settings,
                           bool bFinished)
{
    const float MinThickness = Settings.MinThickness;
    const FVNMetalSpan Span = Grid.FindMetalSpan(MinThickness);
    if (!Span.bAny || !(Pattern.Length > 0.0f) || !(Pattern.ThicknessAt(0.5f) > 0.0f))
    {
        return FVNShapeScore();
    }
    const FVector2D Origin = Grid.PatternOrigin(Span, Pattern, Settings);
    const FVNNeighbourhood Around(Grid, FVNNeighbourhood::EUse::Field);
    const float MetalLevel = 0.75f * MinThickness;
    int32 Wrong = 0;
    int32 OutlineCells = 0;
    int32 Thin = 0;
    double Error = 0.0;
    double Base = 0.0;
    for (int32 I = 0; I < Grid.Along; ++I)
    {
        const FColumnShape Shape = ShapeOfColumn(Grid, Pattern, Settings, Origin, I, bFinished);
        for (int32 J = 0; J < Grid.Across; ++J)
        {
            const float T = Grid.Thickness[static_cast<size_t>(I) + static_cast<size_t>(J) * Grid.Along];
            const double Off = std::fabs(Grid.CellY(J) - Origin.Y);
            const bool bMetal = T > MetalLevel;
            const bool bInOutline = Shape.bInPattern && Off <= Shape.HalfWidth;
            // A finished piece must match the outline itself. An unfinished one may also have
            // metal in the strip between the outline and the grown outline, but a gap inside the
            // outline is wrong for both.
            const bool bAccepted = bFinished ? bInOutline : (Shape.bInGrown && Off <= Shape.GrownHalfWidth);
            const bool bRight = bMetal ? bAccepted : !bInOutline;
            Wrong += bRight ? 0 : 1;
            if (!bInOutline)
            {
                continue;
            }
            ++OutlineCells;
            if (!bMetal)
            {
                continue;
            }
            // On a finished piece only cells with metal all around are held to the target
            // thickness, which leaves out cells at the rim of the metal.
            if (!bFinished || Around.IsSolidAround(I, J, MinThickness))
            {
                Error += std::fabs(T - Shape.Target);
                Base += Shape.Target;
            }
            // A low cell next to a gap is not counted as thin; the gap itself already counts
            // against the outline.
            if (T < Shape.ThinLimit && Around.IsFilledAround(I, J, Shape.ThinLimit))
            {
                ++Thin;
            }
        }
    }
    FVNShapeScore Score;
    // Wrong also counts metal outside the outline, so this can pass 1: 30 gaps and 90 stray cells
    // against 100 outline cells give 1.2.
    Score.OutlineMiss = OutlineCells > 0 ? static_cast<float>(Wrong) / OutlineCells : 1.0f;
    // The summed error over the summed target: cells of 6 mm and 4 mm against 5 mm give 2 / 10 =
    // 0.2, so high and low cells don't cancel out.
    Score.ThicknessMiss = Base > 0.0 ? static_cast<float>(Error / Base) : 1.0f;
    // Counts both end columns of the span: 60 columns of 5 mm against a 250 mm pattern miss by 50
    // / 250 = 0.2.
    Score.LengthMiss =
        static_cast<float>(std::fabs((Span.Last - Span.First + 1) * static_cast<double>(Grid.Cell) - Pattern.Length) /
                           Pattern.Length);
    Score.TooThin = OutlineCells > 0 ? static_cast<float>(Thin) / OutlineCells : 0.0f;
    const float Cost = Score.OutlineMiss * Settings.WidthWeight + Score.LengthMiss * Settings.LengthWeight +
                       Score.TooThin * Settings.ThinWeight + Score.ThicknessMiss * Settings.ThicknessWeight;
    // The weighted misses may add up to more than 1, so the score is held at 0 from below.
    Score.Score = FMath::Clamp(1.0f - Cost, 0.0f, 1.0f);
    return Score;
}
} // namespace

FVNShapeScore ScoreShape(const FVNBarGrid& Grid, const FVNForgePattern& Pattern, const UVNForgingSettings& Settings,
                         bool bFinished)
{
    const FVNScoreInputs Inputs = ScoreInputs(Pattern, Settings, bFinished);
    if (const FVNShapeScore* Cached = Grid.Cache.FindScore(Grid, Inputs))
    {
        return *Cached;
    }
    const FVNShapeScore Score = MeasureShape(Grid, Pattern, Settings, bFinished);
    Grid.Cache.StoreScore(Grid, Inputs, Score);
    return Score;
}

// Sorts the cells well inside the outline into Low and Missing; Inside counts them all, including
// those thick enough.
FVNCoverage MeasureCoverage(const FVNBarGrid& Grid, const FVNForgePattern& Pattern, const UVNForgingSettings& Settings)
{
    FVNCoverage Coverage;
    if (!Grid.IsUsable() || !(Pattern.Length > 0.0f))
    {
        return Coverage;
    }
    const float MinThickness = Settings.MinThickness;
    const FVector2D Origin = Grid.PatternOrigin(Grid.FindMetalSpan(MinThickness), Pattern, Settings);
    const FVNNeighbourhood Around(Grid, FVNNeighbourhood::EUse::Field);
    const double Inward = -Grid.Cell / 2.0;
    for (int32 I = 0; I < Grid.Along; ++I)
    {
        const double X = Grid.CellX(I);
        const float U = PatternShareFrom(Pattern, Origin.X, X);
        if (U < 0.0f || U > 1.0f)
        {
            continue;
        }
        // The outline's distance splits into an along part and the column's half width.
        const double FromHandle = X - Origin.X;
        // A column needs its centre at least half a cell inside both ends: with 5 mm cells and a
        // 300 mm pattern, from 2.5 mm to 297.5 mm.
        if (FMath::Max(FromHandle - Pattern.Length, -FromHandle) > Inward)
        {
            continue;
        }
        const double HalfWidth =
            Pattern.WidthAt(FMath::Clamp(static_cast<float>(FromHandle / Pattern.Length), 0.0f, 1.0f)) / 2.0;
        const float Limit = Pattern.ThinLimitAt(U);
        for (int32 J = 0; J < Grid.Across; ++J)
        {
            if (std::fabs(Grid.CellY(J) - Origin.Y) - HalfWidth > Inward)
            {
                continue;
            }
            ++Coverage.Inside;
            if (!(Grid.ThicknessAt(I, J) < Limit))
            {
                continue;
            }
            // Low is metal under the limit whose square is filled to at least half of it; a gap,
            // or a low cell beside one, is Missing.
            if (Grid.HasMetal(I, J, MinThickness) && Around.IsFilledAround(I, J, Limit))
            {
                ++Coverage.Low;
            }
            else
            {
                ++Coverage.Missing;
            }
        }
    }
    return Coverage;
}

// The mean sharpness of the metal columns from the share EdgeFrom onwards, including any past the
// pattern's far end. A pattern whose EdgeFrom is 1 or more has no edge and gives 0.
float EdgeSharpness(const FVNBarGrid& Grid, const FVNForgePattern& Pattern, const UVNForgingSettings& Settings)
{
    if (!(Pattern.EdgeFrom < 1.0f))
    {
        return 0.0f;
    }
    const FVNMetalSpan Span = Grid.FindMetalSpan(Settings.MinThickness);
    if (!Span.bAny)
    {
        return 0.0f;
    }
    const double OriginX = Grid.PatternOrigin(Span, Pattern, Settings).X;
    double Sum = 0.0;
    int32 Count = 0;
    // The second test stops at the end of the sharpness array, which may be shorter than the span.
    for (int32 I = Span.First; I <= Span.Last && I < static_cast<int32>(Grid.Sharpness.size()); ++I)
    {
        if (PatternShareFrom(Pattern, OriginX, Grid.CellX(I)) >= Pattern.EdgeFrom)
        {
            Sum += Grid.Sharpness[static_cast<size_t>(I)];
            ++Count;
        }
    }
    return Count > 0 ? static_cast<float>(Sum / Count) : 0.0f;
}

// The parts multiply, so any one of them at 0 ruins the piece: shape 0.8, one crack at a penalty
// of 0.15 and burn 0.1 give 0.85 x 0.8 x 0.9 = 0.612.
float PieceQuality(float Shape, int32 Cracks, float Burn, const UVNForgingSettings& Settings)
{
    const float Sound = FMath::Max(1.0f - static_cast<float>(Cracks) * Settings.CrackPenalty, 0.0f);
    return FMath::Clamp(Sound * Shape * (1.0f - FMath::Clamp(Burn, 0.0f, 1.0f)), 0.0f, 1.0f);
}

// Tests the grades from the top down and takes the first one reached, so the thresholds must fall
// from Masterwork to Common. A quality exactly on a threshold gets the higher grade.
std::string GradeName(float Quality, const UVNForgingSettings& Settings)
{
    if (Quality >= Settings.GradeMasterwork)
    {
        return "Masterwork";
    }
    if (Quality >= Settings.GradeSuperior)
    {
        return "Superior";
    }
    if (Quality >= Settings.GradeFine)
    {
        return "Fine";
    }
    if (Quality >= Settings.GradeCommon)
    {
        return "Common";
    }
    return "Crude";
}
