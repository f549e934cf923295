// The wheel's three modes and the two pads. The wheel touches only the columns within
// its reach of the contact, the pads only the cells under them.
#include "Vorna/Crafting/BarGrid/VNBarGrinding.h"

#include "Core/MathUtil.h"
#include "Vorna/Settings/VNForgingSettings.h"
#include "Vorna/Crafting/BarGrid/VNBarGrid.h"
#include "Vorna/Settings/VNForgeRecords.h"
#include "VNBarGrindContact.h"
#include "VNBarNeighbourhood.h"

#include <cmath>

namespace
{
// Expects 0 to 1 and is flat at both ends, so tool marks fade out without a step: 0.25 gives about
// 0.16 and 0.5 gives 0.5.
inline double SmoothStep(double Q)
{
    return Q * Q * (3.0 - 2.0 * Q);
}

// What the wheel leaves behind as metal: a cell ground this thin is gone.
inline float GroundTo(float Value, float MinThickness)
{
    // With a minimum of 1 mm, 0.25 mm becomes 0 while 0.3 mm stays as it is.
    return Value <= 0.25f * MinThickness ? 0.0f : Value;
}

// The columns and rows whose centres can lie within Reach of a point: the cells a round
// tool there may touch.
struct FCellBox
{
    // Both ends are inclusive, so the default of 0 to -1 is an empty range.
    int32 FirstColumn = 0;
    int32 LastColumn = -1;
    int32 FirstRow = 0;
    int32 LastRow = -1;
};

// The box is only a first cut. With 16 rows of 5 mm, Y = 0 and a reach of 12 mm it gives rows 5 to
// 10, though the centre of row 5 is 12.5 mm away. Clamping also leaves a border row for a tool
// that is off the grid, so callers must still test the distance.
FCellBox CellsNear(const FVNBarGrid& Grid, double X, double Y, double Reach)
{
    FCellBox Box;
    Vorna::GrindContact::ColumnsNear(Grid, X, Reach, Box.FirstColumn, Box.LastColumn);
    Box.FirstRow = FMath::Clamp(FMath::FloorToInt((Y - Reach) / Grid.Cell + Grid.Across / 2.0), 0, Grid.Across - 1);
    Box.LastRow = FMath::Clamp(FMath::FloorToInt((Y + Reach) / Grid.Cell + Grid.Across / 2.0), 0, Grid.Across - 1);
    return Box;
}

// The pattern's finished thickness at a column, its share clamped (the handle end without a length).
float FinishedAt(const FVNForgePattern& Pattern, double OriginX, double X)
{
    return Pattern.ThicknessAt(FMath::Clamp(PatternShareFrom(Pattern, OriginX, X), 0.0f, 1.0f));
}
} // namespace

namespace Vorna::GrindContact
{
bool Find(const FVNBarGrid& Grid, float Contact, const UVNForgingSettings& Settings, FContact& Out)
{
    if (!Grid.IsUsable() || !std::isfinite(Contact))
    {
        return false;
    }
    Out.Span = Grid.FindMetalSpan(Settings.MinThickness);
    if (!Out.Span.bAny)
    {
        return false;
    }
    // The share is measured from the outer edge of the first column: for 40 columns of 5 mm, 0.25
    // lies 50 mm in. A share outside 0 to 1 is held to the nearer end of the metal.
    Out.X = Grid.CellX(Out.Span.First) - Grid.Cell / 2.0 +
            (Out.Span.Last - Out.Span.First + 1) * static_cast<double>(Grid.Cell) * FMath::Clamp(Contact, 0.0f, 1.0f);
    return true;
}

// 1 at the contact, 0.5 at half the radius and 0 from the radius outwards. A radius that is not
// above zero gives 0 everywhere, so such a wheel grinds nothing.
double WheelWeight(const FVNBarGrid& Grid, double ContactX, int32 Column, float GrindRadius)
{
    const double Off = std::fabs(Grid.CellX(Column) - ContactX);
    return (GrindRadius > 0.0f && Off < GrindRadius) ? SmoothStep(1.0 - Off / GrindRadius) : 0.0;
}

// GrindFaces and the cell boxes use these columns as indices into the thicknesses without another
// check, so they rely on ColumnOf for columns that exist.
void ColumnsNear(const FVNBarGrid& Grid, double X, double Reach, int32& OutFrom, int32& OutTo)
{
    OutFrom = Grid.ColumnOf(X - Reach);
    OutTo = Grid.ColumnOf(X + Reach);
}
} // namespace Vorna::GrindContact

// Works in two passes: the first finds the highest metal near the contact, the second lowers only
// cells within one bite of that height. High spots therefore go first and hollows wait until the
// rest has come down to them.
void GrindFaces(FVNBarGrid& Grid, const FVNForgePattern& Pattern, float Contact, float Seconds, const FVNWheelTier* Wheel,
                const UVNForgingSettings& Settings)
{
    Vorna::GrindContact::FContact At;
    if (!Wheel || !std::isfinite(Seconds) || !Vorna::GrindContact::Find(Grid, Contact, Settings, At))
    {
        return;
    }
    int32 From;
    int32 To;
    Vorna::GrindContact::ColumnsNear(Grid, At.X, Settings.GrindRadius, From, To);
    float Top = 0.0f;
    for (int32 I = FMath::Max(From, At.Span.First); I <= FMath::Min(To, At.Span.Last); ++I)
    {
        // A weight of 0.5 or more means within half the radius, so a high spot at the rim of the
        // wheel does not lift it off the metal at the contact.
        if (Vorna::GrindContact::WheelWeight(Grid, At.X, I, Settings.GrindRadius) >= 0.5)
        {
            for (int32 J = 0; J < Grid.Across; ++J)
            {
                Top = FMath::Max(Top, Grid.ThicknessAt(I, J));
            }
        }
    }
    if (!(Top > 0.0f))
    {
        return;
    }
    const double OriginX = Grid.PatternOrigin(At.Span, Pattern, Settings).X;
    const float Bite = Top - Settings.FaceGrindBite;
    for (int32 I = From; I <= To; ++I)
    {
        const double Weight = Vorna::GrindContact::WheelWeight(Grid, At.X, I, Settings.GrindRadius);
        if (!(Weight > 0.0))
        {
            continue;
        }
        const float Floor = FinishedAt(Pattern, OriginX, Grid.CellX(I));
        const float Take = static_cast<float>(Seconds * Wheel->FaceRate * Weight);
        for (int32 J = 0; J < Grid.Across; ++J)
        {
            float& T = Grid.Thickness[static_cast<size_t>(I) + static_cast<size_t>(J) * Grid.Along];
            // Both tests are needed because the maximum below would otherwise thicken a cell
            // already under the bite or the finished thickness.
            if (T > Bite && T > Floor)
            {
                // With a top of 10 mm, a bite of 0.5 mm and a take of 0.3 mm, a cell of 10 mm goes
                // to 9.7 mm, one of 9.6 mm stops at 9.5 mm, and one of 9.4 mm is not touched.
                T = GroundTo(FMath::Max(FMath::Max(T - Take, Bite), Floor), Settings.MinThickness);
            }
        }
    }
}

// Wears down the cells under a round wheel whose centre is Offset away from the metal's centre
// line. It knows no pattern, so nothing here stops it at the outline; ProfileTouchesOutline
// answers that question for the same contact and offset.
void GrindProfile(FVNBarGrid& Grid, float Contact, float Offset, float Seconds, const FVNWheelTier* Wheel,
                  const UVNForgingSettings& Settings)
{
    Vorna::GrindContact::FContact At;
    const float Rim = Settings.ProfileRadius;
    if (!Wheel || !std::isfinite(Offset) || !std::isfinite(Seconds) || !(Rim > 0.0f) ||
        !Vorna::GrindContact::Find(Grid, Contact, Settings, At))
    {
        return;
    }
    const double ContactY = At.Span.Centre + static_cast<double>(Offset);
    const FCellBox Box = CellsNear(Grid, At.X, ContactY, Rim);
    // The share of a cell's thickness lost at full contact: 10 mm per second for 0.1 s on 5 mm
    // cells is 1 / 5 = 0.2.
    const double Rate = static_cast<double>(Wheel->GrindRate) * Seconds / Grid.Cell;
    for (int32 I = Box.FirstColumn; I <= Box.LastColumn; ++I)
    {
        const double DX = Grid.CellX(I) - At.X;
        if (std::fabs(DX) > Rim)
        {
            continue;
        }
        for (int32 J = Box.FirstRow; J <= Box.LastRow; ++J)
        {
            const double DY = Grid.CellY(J) - ContactY;
            // Contact grows over the outer 30% of the radius: for a 50 mm wheel it is 0 at 50 mm
            // from the centre, 0.5 at 42.5 mm and 1 from 35 mm inwards.
            const double Q = FMath::Clamp((Rim - std::sqrt(DX * DX + DY * DY)) / (0.3 * Rim), 0.0, 1.0);
            float& T = Grid.Thickness[static_cast<size_t>(I) + static_cast<size_t>(J) * Grid.Along];
            if (Q > 0.0 && T > 0.0f)
            {
                // Cells thinner than 4 mm wear as if they were 4 mm, so they reach zero instead of
                // losing ever smaller shares: at a share of 0.2, a 2 mm cell loses 0.8 mm and not
                // 0.4 mm.
                const double Worn = T - FMath::Max(static_cast<double>(T), 0.004) * Rate * Q;
                T = GroundTo(static_cast<float>(FMath::Max(Worn, 0.0)), Settings.MinThickness);
            }
        }
    }
}

// For each column under the wheel it finds the outermost metal on the chosen side, then walks
// inwards and lowers cells towards a plane that rises from that edge at the given angle. The
// column's sharpness grows with the same weight.
void GrindBevel(FVNBarGrid& Grid, const FVNForgePattern& Pattern, float Contact, float Side, float Angle, float Seconds,
                const FVNWheelTier* Wheel, const UVNForgingSettings& Settings)
{
    Vorna::GrindContact::FContact At;
    if (!Wheel || !(Pattern.EdgeFrom < 1.0f) || !std::isfinite(Side) || !std::isfinite(Angle) ||
        !std::isfinite(Seconds) || !Vorna::GrindContact::Find(Grid, Contact, Settings, At))
    {
        return;
    }
    const float MinThickness = Settings.MinThickness;
    // The limits keep the slope above zero and away from 90 degrees, where the tangent has no
    // bound.
    const double Slope = std::tan(FMath::Clamp(Angle, 1.0f, 80.0f) * 3.14159265358979323846 / 180.0);
    const int32 E = Side >= 0.0f ? 1 : -1;
    const double OriginX = Grid.PatternOrigin(At.Span, Pattern, Settings).X;
    // The walk inwards stops once the plane is this far above the metal; over a shallower hollow
    // it carries on to the cells behind.
    const float GiveUpAbove = 0.5f * Pattern.ThicknessAt(0.5f);
    for (int32 I = At.Span.First; I <= At.Span.Last; ++I)
    {
        const double Weight = Vorna::GrindContact::WheelWeight(Grid, At.X, I, Settings.GrindRadius);
        if (!(Weight > 0.0) || PatternShareFrom(Pattern, OriginX, Grid.CellX(I)) < Pattern.EdgeFrom)
        {
            continue;
        }
        // In from the outermost row to the edge cell; a column without metal has no edge to grind.
        int32 Row = E > 0 ? Grid.Across - 1 : 0;
        while (Row >= 0 && Row < Grid.Across && !Grid.HasMetal(I, Row, MinThickness))
        {
            Row -= E;
        }
        if (Row < 0 || Row >= Grid.Across)
        {
            continue;
        }
        // The outer border of the edge cell, half a cell beyond its centre. With 16 rows, row 12
        // on the positive side gives 5 cells and row 3 on the other side gives -5.
        const double Outer = (Row + 0.5 - Grid.Across / 2.0 + E / 2.0) * Grid.Cell;
        const float Take = static_cast<float>(Seconds * Wheel->FaceRate * Weight);
        bool bGround = false;
        for (; Row >= 0 && Row < Grid.Across; Row -= E)
        {
            // Doubled because the thickness covers both faces. With 5 mm cells and a slope of 0.2
            // the edge cell is aimed at 2.5 * 2 * 0.2 = 1 mm and the next at 3 mm. The lower limit
            // keeps the bevel from grinding a cell down to nothing.
            const float Height =
                static_cast<float>(FMath::Max(std::fabs(Outer - Grid.CellY(Row)) * 2.0 * Slope, 0.9 * MinThickness));
            float& T = Grid.Thickness[static_cast<size_t>(I) + static_cast<size_t>(Row) * Grid.Along];
            if (Height < T)
            {
                T = FMath::Max(T - Take, Height);
                bGround = true;
            }
            else if (Height > T + GiveUpAbove)
            {
                break;
            }
        }
        // Sharpness is kept per column and may hold fewer entries than the grid has columns. A
        // pass that takes metal sharpens twice as fast as one that finds the bevel already down to
        // its plane.
        if (I < static_cast<int32>(Grid.Sharpness.size()))
        {
            float& Sharp = Grid.Sharpness[static_cast<size_t>(I)];
            Sharp = FMath::Min(Sharp + static_cast<float>((bGround ? 0.5 : 0.25) * Wheel->SharpenRate * Seconds * Weight),
                               1.0f);
        }
    }
}

// Lowers the cells under a round pad, most at its centre and not at all at its rim, but never
// below the finished thickness less the shortfall. The caller supplies the pattern's origin, so it
// does not depend on the metal's span here.
void PadGrindFaces(FVNBarGrid& Grid, const FVNForgePattern& Pattern, double OriginX, double OriginY, const FVector2D& Centre,
                   float Radius, float Amount, float Rate, const UVNForgingSettings& Settings)
{
    if (!Grid.IsUsable() || !(Radius > 0.0f) || !std::isfinite(Centre.X) || !std::isfinite(Centre.Y) ||
        !std::isfinite(Amount) || !std::isfinite(Rate))
    {
        return;
    }
    // Measured before any cell changes, so one floor rule holds for the whole step. With 6 mm
    // finished and a deepest shortfall of 0.4 mm the floor is 5.6 mm, which lets the rest come
    // down level with the thinnest spot.
    const float Shortfall = Settings.bEvenToThinnest ? DeepestShortfall(Grid, Pattern, OriginX, OriginY) : 0.0f;
    const FCellBox Box = CellsNear(Grid, Centre.X, Centre.Y, Radius);
    for (int32 I = Box.FirstColumn; I <= Box.LastColumn; ++I)
    {
        const double X = Grid.CellX(I);
        const float Floor = FMath::Max(FinishedAt(Pattern, OriginX, X) - Shortfall, 0.0f);
        for (int32 J = Box.FirstRow; J <= Box.LastRow; ++J)
        {
            float& T = Grid.Thickness[static_cast<size_t>(I) + static_cast<size_t>(J) * Grid.Along];
            const double Distance = std::hypot(X - Centre.X, Grid.CellY(J) - Centre.Y);
            if (!(T > 0.0f) || !(Distance < Radius) || !(T > Floor))
            {
                continue;
            }
            const double Weight = SmoothStep(1.0 - Distance / Radius);
            T = FMath::Max(static_cast<float>(T - Amount * Rate * Weight), Floor);
        }
    }
}

// Cuts the cells under the pad back to the outline in a single call. Amount and Rate only have to
// be above zero; their size does not change the cut.
void PadGrindProfile(FVNBarGrid& Grid, const FVNForgePattern& Pattern, double OriginX, double OriginY,
                     const FVector2D& Centre, float Radius, float Amount, float Rate, const UVNForgingSettings& Settings)
{
    if (!Grid.IsUsable() || !(Radius > 0.0f) || !std::isfinite(Centre.X) || !std::isfinite(Centre.Y) ||
        !(Amount > 0.0f) || !(Rate > 0.0f))
    {
        return;
    }
    const float MinThickness = Settings.MinThickness;
    const FCellBox Box = CellsNear(Grid, Centre.X, Centre.Y, Radius);
    for (int32 I = Box.FirstColumn; I <= Box.LastColumn; ++I)
    {
        const double X = Grid.CellX(I);
        const float Finished = FinishedAt(Pattern, OriginX, X);
        for (int32 J = Box.FirstRow; J <= Box.LastRow; ++J)
        {
            float& T = Grid.Thickness[static_cast<size_t>(I) + static_cast<size_t>(J) * Grid.Along];
            const double Y = Grid.CellY(J);
            if (!(T > 0.0f) || !(std::hypot(X - Centre.X, Y - Centre.Y) < Radius))
            {
                continue;
            }
            // The share of the cell inside the outline keeps that share of the finished thickness.
            const double Outside = OutlineDistance(Pattern, OriginX, OriginY, FVector2D(X, Y));
            // Runs from 1 at half a cell inside the outline to 0 at half a cell outside. With 5 mm
            // cells, a centre 1 mm outside gives 0.5 - 0.2 = 0.3, and 6 mm of finished thickness
            // then leaves 1.8 mm.
            const float Inside = static_cast<float>(FMath::Clamp(0.5 - Outside / Grid.Cell, 0.0, 1.0));
            // Cells wholly inside are left alone, even where they are thicker than the pattern.
            if (!(Inside < 1.0f))
            {
                continue;
            }
            const float Keep = FMath::Max(FMath::Max(Finished, 0.0f), MinThickness) * Inside;
            if (T > Keep)
            {
                T = GroundTo(Keep, MinThickness);
            }
        }
    }
}

// Finds how far the lowest cell lies below its finished thickness, counting only cells at least
// one cell inside the outline whose surroundings are filled. Thin metal at the rim or beside a gap
// therefore does not lower the floor for the whole piece. The result is 0 when no cell is short.
float DeepestShortfall(const FVNBarGrid& Grid, const FVNForgePattern& Pattern, double OriginX, double OriginY)
{
    if (!Grid.IsUsable() || !(Pattern.Length > 0.0f))
    {
        return 0.0f;
    }
    // Called on every pad step, which changes the grid: only the few short cells need the
    // neighbourhood, so it is looked at directly rather than through the rebuilt field.
    const FVNNeighbourhood Around(Grid, FVNNeighbourhood::EUse::Direct);
    const double Inward = -static_cast<double>(Grid.Cell);
    float Deepest = 0.0f;
    for (int32 I = 0; I < Grid.Along; ++I)
    {
        const double X = Grid.CellX(I);
        // The outline's distance splits into along and across parts; the along part and the
        // half width are the column's.
        const double A = X - OriginX;
        const double AlongOut = FMath::Max(A - Pattern.Length, -A);
        if (AlongOut > Inward)
        {
            continue;
        }
        const double HalfWidth = Pattern.WidthAt(FMath::Clamp(static_cast<float>(A / Pattern.Length), 0.0f, 1.0f)) / 2.0;
        const float Finished = Pattern.ThicknessAt(PatternShareFrom(Pattern, OriginX, X));
        const float Floor = FMath::Max(Finished, 0.0f);
        // Cells are stored row by row, so going down a column means steps of Along.
        const float* Column = Grid.Thickness.data() + I;
        for (int32 J = 0; J < Grid.Across; ++J)
        {
            const float Short = Floor - Column[static_cast<size_t>(J) * Grid.Along];
            // The cheap comparisons come first: the neighbourhood is looked at only for a cell
            // that would raise the result.
            if (Short > Deepest && std::fabs(Grid.CellY(J) - OriginY) - HalfWidth <= Inward &&
                Around.IsFilledAround(I, J, 0.98f * Finished))
            {
                Deepest = Short;
            }
        }
    }
    return Deepest;
}

// Places the wheel as GrindProfile does, without grinding, and reports whether its rim covers
// metal that belongs to the pattern. The two must keep the same contact point and reach, or the
// answer no longer fits the cut.
bool ProfileTouchesOutline(const FVNBarGrid& Grid, const FVNForgePattern& Pattern, const UVNForgingSettings& Settings,
                           float Contact, float Offset)
{
    Vorna::GrindContact::FContact At;
    const float Rim = Settings.ProfileRadius;
    if (!(Pattern.Length > 0.0f) || !std::isfinite(Offset) || !Vorna::GrindContact::Find(Grid, Contact, Settings, At))
    {
        return false;
    }
    const FVector2D Origin = Grid.PatternOrigin(At.Span, Pattern, Settings);
    const double ContactY = At.Span.Centre + static_cast<double>(Offset);
    const FCellBox Box = CellsNear(Grid, At.X, ContactY, Rim);
    for (int32 I = Box.FirstColumn; I <= Box.LastColumn; ++I)
    {
        const double X = Grid.CellX(I);
        const float U = PatternShareFrom(Pattern, Origin.X, X);
        if (U < 0.0f || U > 1.0f)
        {
            continue;
        }
        const double HalfWidth = Pattern.WidthAt(U) / 2.0;
        for (int32 J = Box.FirstRow; J <= Box.LastRow; ++J)
        {
            const double Y = Grid.CellY(J);
            if (std::hypot(X - At.X, Y - ContactY) < Rim && Grid.HasMetal(I, J, Settings.MinThickness) &&
                std::fabs(Y - Origin.Y) <= HalfWidth)
            {
                return true;
            }
        }
    }
    return false;
}
