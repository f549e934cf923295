// The test smith's grinding: sweeps the wheel along the bar in one mode until the piece
// matches its pattern there, with fixed step and round limits.
#include "Core/MathUtil.h"
#include "Vorna/Settings/VNForgingSettings.h"
#include "Vorna/Crafting/BarGrid/VNBarGrid.h"
#include "Vorna/Crafting/BarGrid/VNBarGrinding.h"
#include "Vorna/Crafting/BarGrid/VNBarScoring.h"
#include "Vorna/Settings/VNForgeRecords.h"
#include "VNBarGrindContact.h"

#include <cmath>

namespace
{
// These limits end the loops when the wheel makes no more progress: 200 face steps of 0.02 s are
// at most 4 s per contact, and 120 profile steps of 0.1 s at most 12 s per side of a column.
constexpr int32 FaceStepsPerContact = 200;
constexpr int32 ProfileStepsPerSide = 120;
constexpr int32 BevelRounds = 16;

double MetalLength(const FVNBarGrid& Grid, const FVNMetalSpan& Span)
{
    // Both ends of the span belong to the metal, hence the + 1: columns 10 to 49 are 40 columns.
    return (Span.Last - Span.First + 1) * static_cast<double>(Grid.Cell);
}

// The contact share that puts the wheel over a column's centre.
float ContactOver(const FVNMetalSpan& Span, int32 Column)
{
    // Half a column in from its edge, the reverse of the sum in Find: for columns 10 to 49, column
    // 10 gives 0.5 / 40 = 0.0125.
    return static_cast<float>((Column - Span.First + 0.5) / (Span.Last - Span.First + 1));
}

// Grinds at one contact in short steps until the thickest cell of the column under it is within
// 0.2 mm of the pattern, then moves on by Step. Contact and span are found again at each step,
// since grinding can change where the metal ends.
void GrindFacesToBlank(FVNBarGrid& Grid, const FVNForgePattern& Pattern, const FVNWheelTier* Wheel,
                       const UVNForgingSettings& Settings, double Step)
{
    for (int32 K = 0; K * Step <= 1.0; ++K)
    {
        const float Contact = static_cast<float>(K * Step);
        for (int32 N = 0; N < FaceStepsPerContact; ++N)
        {
            Vorna::GrindContact::FContact At;
            if (!Vorna::GrindContact::Find(Grid, Contact, Settings, At))
            {
                return;
            }
            const int32 Column = Grid.ColumnOf(At.X);
            float Thickest = 0.0f;
            for (int32 J = 0; J < Grid.Across; ++J)
            {
                Thickest = FMath::Max(Thickest, Grid.ThicknessAt(Column, J));
            }
            const float U = Grid.PatternShareAt(At.Span, Pattern, Column, Settings);
            if (Thickest <= Pattern.ThicknessAt(U) + 0.0002f)
            {
                break;
            }
            GrindFaces(Grid, Pattern, Contact, 0.02f, Wheel, Settings);
        }
    }
}

// True while the column holds metal farther than HalfWidth from the centre line on Side.
bool HasSurplus(const FVNBarGrid& Grid, int32 Column, float Centre, double HalfWidth, int32 Side, float MinThickness)
{
    for (int32 J = 0; J < Grid.Across; ++J)
    {
        if (Grid.HasMetal(Column, J, MinThickness) && Side * (Grid.CellY(J) - Centre) > HalfWidth)
        {
            return true;
        }
    }
    return false;
}

// Goes column by column towards the tip and grinds first one side, then the other, until no metal
// stands outside the pattern's half width there.
void GrindProfileToBlank(FVNBarGrid& Grid, const FVNForgePattern& Pattern, const FVNWheelTier* Wheel,
                         const UVNForgingSettings& Settings, int32 FirstColumn)
{
    const float MinThickness = Settings.MinThickness;
    // The loop has no fixed end because grinding can move the last column of metal; the span is
    // read again for each column instead.
    for (int32 I = FirstColumn;; ++I)
    {
        FVNMetalSpan Span = Grid.FindMetalSpan(MinThickness);
        if (!Span.bAny)
        {
            return;
        }
        if (I > Span.Last)
        {
            return;
        }
        for (const int32 Side : {1, -1})
        {
            for (int32 N = 0; N < ProfileStepsPerSide; ++N)
            {
                // The last step may have moved the span's ends and centre line, and both the
                // contact share and the offset are measured from them.
                Span = Grid.FindMetalSpan(MinThickness);
                if (!Span.bAny)
                {
                    return;
                }
                double HalfWidth = Pattern.WidthAt(0.0f) / 2.0;
                if (Pattern.Length > 0.0f)
                {
                    const float U = Grid.PatternShareAt(Span, Pattern, I, Settings);
                    // A column beyond the pattern is to go entirely. Minus the radius makes the
                    // offset below come out as 0, which puts the wheel on the centre line, and
                    // lets HasSurplus count metal on both sides of that line.
                    HalfWidth = (U >= 0.0f && U <= 1.0f) ? Pattern.WidthAt(U) / 2.0 : -Settings.ProfileRadius;
                }
                if (!HasSurplus(Grid, I, Span.Centre, HalfWidth, Side, MinThickness))
                {
                    break;
                }
                // The wheel's centre stands one radius outside the half width, so its rim just
                // meets the outline: 20 mm of half width and a 50 mm radius give 70 mm.
                const float Offset = static_cast<float>((HalfWidth + Settings.ProfileRadius) * Side);
                GrindProfile(Grid, ContactOver(Span, I), Offset, 0.1f, Wheel, Settings);
            }
        }
    }
}

// Each round sweeps the whole length at half the usual step and grinds both sides at every
// contact. Sharpness is measured only between rounds, so a round that has begun is finished.
void GrindBevelToBlank(FVNBarGrid& Grid, const FVNForgePattern& Pattern, const FVNWheelTier* Wheel,
                       const UVNForgingSettings& Settings, double Step)
{
    if (!(Pattern.EdgeFrom < 1.0f))
    {
        return;
    }
    const float Angle = Pattern.RecipeAngle(Settings);
    for (int32 Round = 0; Round < BevelRounds; ++Round)
    {
        if (EdgeSharpness(Grid, Pattern, Settings) >= 0.95f)
        {
            return;
        }
        for (int32 K = 0; K * Step / 2.0 <= 1.0; ++K)
        {
            const float Contact = static_cast<float>(K * Step / 2.0);
            GrindBevel(Grid, Pattern, Contact, 1.0f, Angle, 0.25f, Wheel, Settings);
            GrindBevel(Grid, Pattern, Contact, -1.0f, Angle, 0.25f, Wheel, Settings);
        }
    }
}
} // namespace

void GrindToBlank(FVNBarGrid& Grid, const FVNForgePattern& Pattern, EVNGrindMode Mode, const FVNWheelTier* Wheel,
                  const UVNForgingSettings& Settings)
{
    if (!Wheel || !Grid.IsUsable())
    {
        return;
    }
    const FVNMetalSpan Span = Grid.FindMetalSpan(Settings.MinThickness);
    if (!Span.bAny)
    {
        return;
    }
    // The step is a share of the metal's length, fixed before grinding starts. A 30 mm radius on
    // 200 mm of metal gives 0.15, so the face contacts run 0, 0.15 and so on to 0.9. Taking at
    // least one cell keeps a zero radius from stalling the sweep.
    const double Step = FMath::Max(static_cast<double>(Settings.GrindRadius), static_cast<double>(Grid.Cell)) /
                        FMath::Max(MetalLength(Grid, Span), static_cast<double>(Grid.Cell));
    switch (Mode)
    {
    case EVNGrindMode::Faces:
        GrindFacesToBlank(Grid, Pattern, Wheel, Settings, Step);
        break;
    case EVNGrindMode::Profile:
        GrindProfileToBlank(Grid, Pattern, Wheel, Settings, Span.First);
        break;
    case EVNGrindMode::Bevel:
        GrindBevelToBlank(Grid, Pattern, Wheel, Settings, Step);
        break;
    default:
        break;
    }
}
