/*
 * Grinds bars on their faces, profile and bevel, and checks where metal goes and what has to stay.
 * One route places the wheel by a contact share along the metal span; the other sets pads at
 * points of the bar against a pattern origin found beforehand. The pad tests repeat face sweeps
 * until one changes no cell, then judge cells by their distance to the outline. In the last test
 * forging, profile, faces and bevel follow each other, and each stage works on the metal the one
 * before it left.
 */
#include "ForgeTestSupport.h"

#include "Vorna/Crafting/BarGrid/VNBarBlows.h"
#include "Vorna/Crafting/BarGrid/VNBarGrid.h"
#include "Vorna/Crafting/BarGrid/VNBarGrinding.h"
#include "Vorna/Crafting/BarGrid/VNBarPlanning.h"
#include "Vorna/Crafting/BarGrid/VNBarScoring.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>

namespace
{
// Counted before and after a grind, this shows whether any cell lost its metal altogether, which a
// volume cannot tell.
int32 MetalCells(const FVNBarGrid& Grid, float MinThickness)
{
    int32 Count = 0;
    for (int32 J = 0; J < Grid.Across; ++J)
    {
        for (int32 I = 0; I < Grid.Along; ++I)
        {
            Count += Grid.HasMetal(I, J, MinThickness) ? 1 : 0;
        }
    }
    return Count;
}

// The contact share that puts the wheel over a column's centre.
float ContactOver(const FVNBarGrid& Grid, int32 Column, float MinThickness)
{
    // The half puts the contact on the column's centre. With metal in columns 10 to 29, column 19
    // gives (19 - 10 + 0.5) / 20 = 0.475. The share belongs to this span and shifts when the ends
    // of the bar change.
    const FVNMetalSpan Span = Grid.FindMetalSpan(MinThickness);
    return static_cast<float>((Column - Span.First + 0.5) / (Span.Last - Span.First + 1));
}

// Every column's metal one cell wider on each side, as thick as its edge cell.
FVNBarGrid Widened(const FVNBarGrid& Bar, float MinThickness)
{
    FVNBarGrid Wide = Bar;
    for (int32 I = 0; I < Bar.Along; ++I)
    {
        // Low keeps the first row with metal and High the last; -1 means that none was found yet.
        int32 Low = -1;
        int32 High = -1;
        for (int32 J = 0; J < Bar.Across; ++J)
        {
            if (Bar.HasMetal(I, J, MinThickness))
            {
                Low = Low < 0 ? J : Low;
                High = J;
            }
        }
        // Low > 0 turns away both a column without metal, where Low is -1, and one whose metal
        // already starts in row 0. A column is widened on both sides or not at all, so it stays
        // centred.
        if (Low > 0 && High + 1 < Bar.Across)
        {
            Wide.Thickness[static_cast<size_t>(I + (Low - 1) * Bar.Along)] = Bar.ThicknessAt(I, Low);
            Wide.Thickness[static_cast<size_t>(I + (High + 1) * Bar.Along)] = Bar.ThicknessAt(I, High);
        }
    }
    return Wide;
}

// The members are set up in the order they are declared: S, Gladius and Wheel all come out of
// Shipped, so it has to stay first. Googletest builds a new fixture for each test.
class BarGrinding : public ::testing::Test
{
protected:
    FShippedForging Shipped;
    UVNForgingSettings& S = Shipped.Settings();
    const FVNForgePattern& Gladius = Shipped.Pattern("Gladius");
    const FVNWheelTier* Wheel = S.GetWheelTier(1);

    // Calls Visit for every cell centre's place relative to the outline, with its distance.
    void ForEachCell(const FVNBarGrid& Bar, const FVector2D& Origin, const std::function<void(int32, int32, double)>& Visit)
    {
        for (int32 I = 0; I < Bar.Along; ++I)
        {
            for (int32 J = 0; J < Bar.Across; ++J)
            {
                // The distance is negative inside the outline and positive outside it, in the same
                // unit as the cell size.
                Visit(I, J, OutlineDistance(Gladius, Origin.X, Origin.Y, FVector2D(Bar.CellX(I), Bar.CellY(J))));
            }
        }
    }

    // Calls Check for every cell at least a cell inside the outline with a solid neighbourhood;
    // returns how many there were.
    int32 ForEachInnerCell(const FVNBarGrid& Bar, const FVector2D& Origin, const std::function<void(int32, int32)>& Check)
    {
        // The count goes back to the caller because a loop that finds no inner cell would pass
        // every check; the tests ask for more than 100.
        int32 Checked = 0;
        ForEachCell(Bar, Origin, [&](int32 I, int32 J, double Distance) {
            if (Distance > -Bar.Cell || !Bar.IsSolidAround(I, J, S.MinThickness))
            {
                return;
            }
            ++Checked;
            Check(I, J);
        });
        return Checked;
    }

    // Pads over a lattice covering the pattern and Beyond past its ends, Aside to each side.
    void PadLattice(const FVector2D& Origin, double Step, double Beyond, double Aside,
                    const std::function<void(const FVector2D&)>& Pad)
    {
        // The 1e-9 keeps the last pad when the added steps end a rounding error past the limit.
        // With a step of 0.04 and 0.1 to each side, Y takes six values: -0.1, -0.06, -0.02, 0.02,
        // 0.06 and 0.1 from the origin.
        for (double X = Origin.X - Beyond; X <= Origin.X + Gladius.Length + Beyond + 1e-9; X += Step)
        {
            for (double Y = Origin.Y - Aside; Y <= Origin.Y + Aside + 1e-9; Y += Step)
            {
                Pad(FVector2D(X, Y));
            }
        }
    }
};
} // namespace

TEST_F(BarGrinding, FacesTakeTheHighSpotsFirstAndNeverUnderTheFinishedThickness)
{
    ASSERT_NE(Wheel, nullptr);
    FVNBarGrid Bar = MakeOutlineBar(Gladius, S.CellSize, S.GrindAllowance, 1.0f);
    const FVNMetalSpan Span = Bar.FindMetalSpan(S.MinThickness);
    const int32 Column = (Span.First + Span.Last) / 2;
    const int32 Row = Bar.Across / 2;
    // A reference into the vector, so grinding changes what it reads. The raised height is copied
    // into Raised before the pass for that reason.
    float& Bump = Bar.Thickness[static_cast<size_t>(Column + Row * Bar.Along)];
    Bump += 0.001f;
    const float Raised = Bump;
    const float TwoRowsAway = Bar.ThicknessAt(Column, Row + 2);
    const double Before = Bar.MetalVolume();
    // One short pass must lower the 1 mm bump by more than 0.1 mm and leave the cell two rows away
    // as it was, because the wheel meets the highest metal first.
    GrindFaces(Bar, Gladius, ContactOver(Bar, Column, S.MinThickness), 0.1f, Wheel, S);
    EXPECT_LT(Bar.ThicknessAt(Column, Row), Raised - 0.0001f);
    EXPECT_NEAR(Bar.ThicknessAt(Column, Row + 2), TwoRowsAway, 1e-7);
    EXPECT_LT(Bar.MetalVolume(), Before);

    GrindToBlank(Bar, Gladius, EVNGrindMode::Faces, Wheel, S);
    EXPECT_LT(ScoreShape(Bar, Gladius, S, true).ThicknessMiss, 0.08f);
    // Grinding the faces to the end has to bring the bar close to the pattern's thickness without
    // taking any cell below its thin limit.
    EXPECT_EQ(CountThinCells(Bar, Gladius, S), 0);

    // The whole vector is compared for exact equality, so even the smallest change in one cell
    // would show.
    const std::vector<float> Ground = Bar.Thickness;
    GrindFaces(Bar, Gladius, 0.5f, 0.1f, nullptr, S);
    GrindFaces(Bar, Gladius, std::nanf(""), 0.1f, Wheel, S);
    EXPECT_EQ(Bar.Thickness, Ground) << "no wheel, or a contact that is not a number, grinds nothing";
}

TEST_F(BarGrinding, TheProfileTrimsTheOutlineAndTouchesOnlyNearIt)
{
    const FVNBarGrid Finished = MakeOutlineBar(Gladius, S.CellSize, 0.0f, 1.0f);
    FVNBarGrid Wide = Widened(Finished, S.MinThickness);
    const float WideMiss = ScoreShape(Wide, Gladius, S, true).OutlineMiss;
    EXPECT_GT(WideMiss, 0.1f);
    // The same bar scored with the last argument false has less than half the outline miss, so the
    // two modes must not be compared with each other.
    EXPECT_LT(ScoreShape(Wide, Gladius, S, false).OutlineMiss, WideMiss / 2.0f);
    // Halfway along, the wheel touches the outline when it is pressed right up to it and no longer
    // does so 0.1 away.
    EXPECT_TRUE(ProfileTouchesOutline(Wide, Gladius, S, 0.5f, 0.0f));
    EXPECT_FALSE(ProfileTouchesOutline(Wide, Gladius, S, 0.5f, 0.1f));

    GrindToBlank(Wide, Gladius, EVNGrindMode::Profile, Wheel, S);
    EXPECT_LT(ScoreShape(Wide, Gladius, S, true).OutlineMiss, WideMiss / 2.0f);
}

TEST_F(BarGrinding, TheBevelSharpensTheEdgeOnlyAndKeepsEveryMetalCell)
{
    FVNBarGrid Bar = MakeOutlineBar(Gladius, S.CellSize, 0.0f, 1.0f);
    const int32 Cells = MetalCells(Bar, S.MinThickness);
    const double Before = Bar.MetalVolume();
    GrindToBlank(Bar, Gladius, EVNGrindMode::Bevel, Wheel, S);
    EXPECT_GT(EdgeSharpness(Bar, Gladius, S), 0.9f);
    // The bevel thins cells but may not take them below MinThickness: the volume falls while the
    // number of metal cells stays the same.
    EXPECT_EQ(MetalCells(Bar, S.MinThickness), Cells);
    EXPECT_LT(Bar.MetalVolume(), Before);
    const FVNMetalSpan Span = Bar.FindMetalSpan(S.MinThickness);
    for (int32 I = 0; I < Bar.Along; ++I)
    {
        if (Bar.PatternShareAt(Span, Gladius, I, S) < Gladius.EdgeFrom)
        {
            // Sharpness is kept per column. Columns before EdgeFrom have no edge to sharpen, so
            // they must stay at exactly zero.
            EXPECT_EQ(Bar.Sharpness[static_cast<size_t>(I)], 0.0f) << "column " << I << " lies before the edge";
        }
    }
}

TEST_F(BarGrinding, ABevelPassOverAColumnWithoutMetalSkipsIt)
{
    FVNBarGrid Bar = MakeOutlineBar(Gladius, S.CellSize, 0.0f, 1.0f);
    const FVNMetalSpan Span = Bar.FindMetalSpan(S.MinThickness);
    // Three quarters of the way along the span, where the bevel works: columns 10 to 50 would give
    // (10 + 150) / 4 = 40. The gap lies inside the bar, so emptying it leaves First and Last as
    // they are.
    const int32 Gap = (Span.First + 3 * Span.Last) / 4;
    for (int32 J = 0; J < Bar.Across; ++J)
    {
        Bar.Thickness[static_cast<size_t>(Gap + J * Bar.Along)] = 0.0f;
    }
    const float Contact = ContactOver(Bar, Gap, S.MinThickness);
    // Both sides are ground, 1 and -1, with the wheel right over the gap. The next column has to
    // become sharp, which proves that the passes did reach this place.
    GrindBevel(Bar, Gladius, Contact, 1.0f, 20.0f, 0.25f, Wheel, S);
    GrindBevel(Bar, Gladius, Contact, -1.0f, 20.0f, 0.25f, Wheel, S);
    EXPECT_EQ(Bar.Sharpness[static_cast<size_t>(Gap)], 0.0f);
    EXPECT_GT(Bar.Sharpness[static_cast<size_t>(Gap + 1)], 0.0f);
    for (int32 J = 0; J < Bar.Across; ++J)
    {
        EXPECT_EQ(Bar.ThicknessAt(Gap, J), 0.0f);
    }
}

TEST_F(BarGrinding, FacePadsEvenTheBarToItsThinnestSpotOrToTheFinishedThickness)
{
    // The same bar is ground under both rules. With a cell 1 mm too thin, the first rule lowers
    // the rest of the bar by that millimetre as well; the second grinds to the finished thickness
    // and leaves the one cell low.
    for (const bool bEvenToThinnest : {true, false})
    {
        S.bCentredPattern = false;
        S.bEvenToThinnest = bEvenToThinnest;
        FVNForgePattern FullLength = Gladius;
        // Stock as long as the pattern with 40 % more metal leaves something to grind along the
        // whole length. The pads still work towards Gladius, which has the same outline and
        // thickness.
        FullLength.StockLengthShare = 1.0f;
        FullLength.StockExtra = 1.4f;
        FVNBarGrid Bar = MakeStockBar(FullLength, S);
        const FVNMetalSpan Span = Bar.FindMetalSpan(S.MinThickness);
        // Found once, before any grinding. With the pattern not centred the origin follows the
        // metal, so taking it again after each pass could shift the outline while it is being cut.
        const FVector2D Origin = Bar.PatternOrigin(Span, Gladius, S);
        const int32 Column = (Span.First + Span.Last) / 2;
        const int32 Row = Bar.Across / 2;
        const float Finished = Gladius.ThicknessAt(Bar.PatternShareAt(Span, Gladius, Column, S));
        Bar.Thickness[static_cast<size_t>(Column + Row * Bar.Along)] = Finished - 0.001f;
        const float Shortfall = DeepestShortfall(Bar, Gladius, Origin.X, Origin.Y);
        EXPECT_NEAR(Shortfall, 0.001f, 0.0002f);

        // The sweeps end as soon as one leaves every cell exactly as it was. The limit of 60 keeps
        // the loop finite, and the checks after it decide whether the result is good enough.
        for (int32 Sweep = 0; Sweep < 60; ++Sweep)
        {
            const std::vector<float> Before = Bar.Thickness;
            PadLattice(Origin, 0.006, 0.02, 0.06, [&](const FVector2D& At) {
                PadGrindFaces(Bar, Gladius, Origin.X, Origin.Y, At, 0.012f, 0.1f, 0.004f, S);
            });
            if (Bar.Thickness == Before)
            {
                break; // further sweeps change nothing
            }
        }
        const int32 Checked = ForEachInnerCell(Bar, Origin, [&](int32 I, int32 J) {
            const float Target = Gladius.ThicknessAt(Bar.PatternShareAt(Span, Gladius, I, S));
            const float T = Bar.ThicknessAt(I, J);
            if (I == Column && J == Row)
            {
                EXPECT_NEAR(T, Finished - 0.001f, 0.0001f) << "the thin cell stays as it was";
            }
            else if (bEvenToThinnest)
            {
                // For a finished 5 mm and a shortfall of 1 mm every other inner cell ends at 4 mm.
                // It may stay 0.05 mm too thick but go only 0.01 mm too low, as ground metal does
                // not come back.
                EXPECT_NEAR(T, Target - Shortfall, 0.00005f) << I << "," << J;
                EXPECT_GE(T, Target - Shortfall - 0.00001f) << I << "," << J;
            }
            else
            {
                EXPECT_NEAR(T, Target, 0.00005f) << I << "," << J;
            }
        });
        EXPECT_GT(Checked, 100);

        // Then the profile pads cut the outline out without touching what lies well inside it.
        const std::vector<float> Faced = Bar.Thickness;
        PadLattice(Origin, 0.006, 0.02, 0.06, [&](const FVector2D& At) {
            PadGrindProfile(Bar, Gladius, Origin.X, Origin.Y, At, 0.012f, 0.1f, 0.002f, S);
        });
        ForEachCell(Bar, Origin, [&](int32 I, int32 J, double Distance) {
            const size_t K = static_cast<size_t>(I + J * Bar.Along);
            // Cells whose centre lies within half a cell of the outline are left out, since the
            // line runs through them. Beyond that band the metal must be gone; inside it no cell
            // may differ from the faced bar.
            if (Distance >= Bar.Cell / 2.0)
            {
                EXPECT_EQ(Bar.Thickness[K], 0.0f) << I << "," << J;
            }
            if (Distance <= -Bar.Cell / 2.0)
            {
                EXPECT_EQ(Bar.Thickness[K], Faced[K]) << I << "," << J;
            }
        });
    }
}

TEST_F(BarGrinding, AfterTheAnvilWorkThePadsGrindTheGladiusToItsBlank)
{
    const FVNForgeMaterial& Bronze = Shipped.Metal("Bronze");
    FVNBarGrid Bar = MakeStockBar(Gladius, S);
    ForgeWithTestSmith(Bar, Gladius, Bronze, S);
    // The smith has to fill the whole pattern first: grinding only removes metal, so a place left
    // bare could not reach its thickness later.
    ASSERT_TRUE(MeasureCoverage(Bar, Gladius, S).IsCovered());
    const FVector2D Origin = Bar.PatternOrigin(Bar.FindMetalSpan(S.MinThickness), Gladius, S);

    const std::vector<float> Forged = Bar.Thickness;
    // One pass over the lattice has to be enough here: outside the outline nothing may remain,
    // while the cells inside keep their forged thickness exactly.
    PadLattice(Origin, 0.04, 0.15, 0.1, [&](const FVector2D& At) {
        PadGrindProfile(Bar, Gladius, Origin.X, Origin.Y, At, 0.05f, 0.1f, Wheel->GrindRate * S.GrindSpeed, S);
    });
    ForEachCell(Bar, Origin, [&](int32 I, int32 J, double Distance) {
        const size_t K = static_cast<size_t>(I + J * Bar.Along);
        if (Distance >= Bar.Cell / 2.0)
        {
            EXPECT_EQ(Bar.Thickness[K], 0.0f) << I << "," << J;
        }
        if (Distance < -Bar.Cell / 2.0)
        {
            EXPECT_EQ(Bar.Thickness[K], Forged[K]) << I << "," << J;
        }
    });

    for (int32 Sweep = 0; Sweep < 100; ++Sweep)
    {
        const std::vector<float> Before = Bar.Thickness;
        PadLattice(Origin, 0.04, 0.15, 0.1, [&](const FVector2D& At) {
            PadGrindFaces(Bar, Gladius, Origin.X, Origin.Y, At, 0.05f, 0.5f, Wheel->FaceRate * S.GrindSpeed, S);
        });
        if (Bar.Thickness == Before)
        {
            break;
        }
    }
    // The span is found again because the profile pads have cut off the metal past the pattern's
    // ends, which can move First and Last.
    const FVNMetalSpan Span = Bar.FindMetalSpan(S.MinThickness);
    const int32 Checked = ForEachInnerCell(Bar, Origin, [&](int32 I, int32 J) {
        const float Target = Gladius.ThicknessAt(Bar.PatternShareAt(Span, Gladius, I, S));
        // For a target of 5 mm the cell may end between 4.9 and 5.1 mm. The faces come before the
        // bevel, so the target is the thickness along the bar without the taper to the edge.
        EXPECT_LE(Bar.ThicknessAt(I, J), Target + 0.0001f) << I << "," << J;
        EXPECT_GE(Bar.ThicknessAt(I, J), 0.98f * Target) << I << "," << J;
    });
    EXPECT_GT(Checked, 100);

    // After the quench only the bevel is ground.
    const int32 Cells = MetalCells(Bar, S.MinThickness);
    // The bevel comes last and works on the bar as the pads left it. It must reach a sharpness of
    // 0.9 without losing a metal cell, although the metal at the outline was just cut.
    GrindToBlank(Bar, Gladius, EVNGrindMode::Bevel, Wheel, S);
    EXPECT_GE(EdgeSharpness(Bar, Gladius, S), 0.9f);
    EXPECT_EQ(MetalCells(Bar, S.MinThickness), Cells);
}
