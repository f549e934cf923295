// Striking a blow: map every cell that can change to where its metal came from, count
// and strain the struck cells, resample the old grid, restore the volume and square the
// row ends. Cells whose whole neighbourhood is empty (and stays empty) are skipped, and
// the scratch buffers live on between blows, since the server strikes at every blow.
#include "Crafting/VNBarBlows.h"

#include "Core/MathUtil.h"
#include "Core/VNForgingSettings.h"
#include "Crafting/VNBarGrid.h"
#include "VNBarBlowMaps.h"
#include "VNBarSampling.h"

#include <cmath>
#include <cstring>

namespace
{
struct FBlowScratch
{
    FVNBlowGeometry Geometry;
    std::vector<float> Old;
    std::vector<double> SourceX;
    std::vector<double> SourceY;
    std::vector<double> J;
    std::vector<float> Weight;
    std::vector<uint8> Moved;
    // Per row, the columns the blow can change: [Lo, Hi], empty when Lo > Hi.
    std::vector<int32> Lo;
    std::vector<int32> Hi;
};

// Game thread only, and a blow never strikes another while it runs.
FBlowScratch& Scratch()
{
    static FBlowScratch Instance;
    return Instance;
}

// The columns of each row that can differ from zero after the blow or that it can
// strike: every cell within the source's farthest shift (plus the sample's reach) of
// some metal. An edge blow changes only the columns within its radius.
void FindChangingCells(const FVNBarGrid& Grid, const FVNBlowGeometry& G, FBlowScratch& S)
{
    S.Lo.assign(static_cast<size_t>(Grid.Across), 0);
    S.Hi.assign(static_cast<size_t>(Grid.Across), -1);
    if (G.Type == EVNBlow::Edge)
    {
        const int32 From = Grid.ColumnOf(G.PX - G.R);
        const int32 To = Grid.ColumnOf(G.PX + G.R);
        for (int32 J = 0; J < Grid.Across; ++J)
        {
            S.Lo[static_cast<size_t>(J)] = From;
            S.Hi[static_cast<size_t>(J)] = To;
        }
        return;
    }
    std::vector<int32> First(static_cast<size_t>(Grid.Across), Grid.Along);
    std::vector<int32> Last(static_cast<size_t>(Grid.Across), -1);
    for (int32 J = 0; J < Grid.Across; ++J)
    {
        const float* Row = Grid.Thickness.data() + static_cast<size_t>(J) * Grid.Along;
        for (int32 I = 0; I < Grid.Along; ++I)
        {
            if (Row[I] != 0.0f)
            {
                First[static_cast<size_t>(J)] = FMath::Min(First[static_cast<size_t>(J)], I);
                Last[static_cast<size_t>(J)] = I;
            }
        }
    }
    const double Reach = FMath::Min(G.MaxShift / Grid.Cell, static_cast<double>(Grid.Along + Grid.Across));
    const int32 Grow = static_cast<int32>(std::ceil(Reach)) + 3;
    for (int32 J = 0; J < Grid.Across; ++J)
    {
        int32 Lo = Grid.Along;
        int32 Hi = -1;
        for (int32 K = FMath::Max(J - Grow, 0); K <= FMath::Min(J + Grow, Grid.Across - 1); ++K)
        {
            if (Last[static_cast<size_t>(K)] >= 0)
            {
                Lo = FMath::Min(Lo, First[static_cast<size_t>(K)]);
                Hi = FMath::Max(Hi, Last[static_cast<size_t>(K)]);
            }
        }
        if (Hi >= 0)
        {
            S.Lo[static_cast<size_t>(J)] = FMath::Max(Lo - Grow, 0);
            S.Hi[static_cast<size_t>(J)] = FMath::Min(Hi + Grow, Grid.Along - 1);
        }
    }
}

// Maps the changing cells; returns how many are struck, straining them on the way.
int32 MapAndStrike(const FVNBarGrid& Grid, float MinThickness, std::vector<float>* Strain, float StrainPerBlow,
                   int32* Cracks, FBlowScratch& S)
{
    const size_t Cells = Grid.Thickness.size();
    S.SourceX.resize(Cells);
    S.SourceY.resize(Cells);
    S.J.resize(Cells);
    S.Weight.resize(Cells);
    S.Moved.assign(Cells, 0);
    const bool bStrain = Strain && Strain->size() == Cells && StrainPerBlow > 0.0f;
    const float MetalLevel = 0.75f * MinThickness;
    int32 Struck = 0;
    for (int32 J = 0; J < Grid.Across; ++J)
    {
        const double Y = Grid.CellY(J);
        for (int32 I = S.Lo[static_cast<size_t>(J)]; I <= S.Hi[static_cast<size_t>(J)]; ++I)
        {
            const size_t K = static_cast<size_t>(I) + static_cast<size_t>(J) * Grid.Along;
            const FVNBlowSample Sample = VNBlowMaps::Map(S.Geometry, Grid, Grid.CellX(I), Y);
            S.SourceX[K] = Sample.SourceX;
            S.SourceY[K] = Sample.SourceY;
            S.J[K] = Sample.J;
            S.Weight[K] = Sample.Weight;
            S.Moved[K] = Sample.bMoved ? 1 : 0;
            if (!(Sample.Weight > 0.0f) || Sample.J == 1.0 || !(Grid.Thickness[K] > MetalLevel))
            {
                continue;
            }
            ++Struck;
            if (bStrain)
            {
                float& Cell = (*Strain)[K];
                Cell += Sample.Weight * StrainPerBlow;
                if (Cell >= 1.0f)
                {
                    Cell = 0.0f;
                    if (Cracks)
                    {
                        ++*Cracks;
                    }
                }
            }
        }
    }
    return Struck;
}

// Every moved cell takes the old grid's metal at its source, thinned or thickened by
// the stretch; then the whole bar is scaled back to its old volume.
void Resample(FVNBarGrid& Grid, float MinThickness, FBlowScratch& S)
{
    S.Old = Grid.Thickness;
    double Before = 0.0;
    for (const float T : S.Old)
    {
        Before += T;
    }
    const float Vanish = 0.02f * MinThickness;
    for (int32 J = 0; J < Grid.Across; ++J)
    {
        for (int32 I = S.Lo[static_cast<size_t>(J)]; I <= S.Hi[static_cast<size_t>(J)]; ++I)
        {
            const size_t K = static_cast<size_t>(I) + static_cast<size_t>(J) * Grid.Along;
            if (!S.Moved[K])
            {
                continue;
            }
            const float Arrived = VNBarSampling::Sample(S.Old.data(), Grid.Along, Grid.Across, Grid.Cell, S.SourceX[K],
                                                        S.SourceY[K]);
            float Result = static_cast<float>(Arrived / FMath::Max(S.J[K], 0.0001));
            if (Arrived >= MinThickness)
            {
                Result = FMath::Max(Result, MinThickness);
            }
            Grid.Thickness[K] = Result < Vanish ? 0.0f : Result;
        }
    }
    // A cell the blow leaves in place resamples to itself, and the same least thickness holds for it.
    for (size_t K = 0; K < Grid.Thickness.size(); ++K)
    {
        if (!S.Moved[K] && Grid.Thickness[K] < Vanish)
        {
            Grid.Thickness[K] = 0.0f;
        }
    }
    double After = 0.0;
    for (const float T : Grid.Thickness)
    {
        After += T;
    }
    if (static_cast<double>(Grid.Cell) * Grid.Cell * After > 0.0)
    {
        const double Ratio = Before / After;
        for (float& T : Grid.Thickness)
        {
            T = static_cast<float>(T * Ratio);
        }
    }
}

// A thinning end keeps a blunt end of full thickness instead of a feathered slope: the
// thin cells at the end are refilled, innermost first, with the metal they hold.
void SquareEnd(float* Row, int32 Start, int32 Inward, float MinThickness)
{
    const float Full = Row[Start + 6 * Inward];
    if (!(Full > MinThickness))
    {
        return;
    }
    float Held = 0.0f;
    int32 Passed = 0;
    while (Passed < 6 && Row[Start + Passed * Inward] < 0.9f * Full)
    {
        Held += Row[Start + Passed * Inward];
        ++Passed;
    }
    if (Passed <= 2)
    {
        return;
    }
    const float Vanish = 0.02f * MinThickness;
    for (int32 K = Passed - 1; K >= 0; --K)
    {
        const float Part = FMath::Min(Full, Held);
        Row[Start + K * Inward] = Part < Vanish ? 0.0f : Part;
        Held -= Part;
    }
}

void SquareEnds(FVNBarGrid& Grid, float MinThickness)
{
    for (int32 J = 0; J < Grid.Across; ++J)
    {
        float* Row = Grid.Thickness.data() + static_cast<size_t>(J) * Grid.Along;
        int32 First = -1;
        int32 Last = -1;
        for (int32 I = 0; I < Grid.Along; ++I)
        {
            if (Row[I] > 0.0f)
            {
                First = First < 0 ? I : First;
                Last = I;
            }
        }
        if (First < 0 || Last - First < 14)
        {
            continue;
        }
        SquareEnd(Row, First, +1, MinThickness);
        SquareEnd(Row, Last, -1, MinThickness);
    }
}

FVector2D UnitOr(const FVector2D& Direction, const FVector2D& Fallback)
{
    if (!(std::fabs(Direction.X) > 0.0001 || std::fabs(Direction.Y) > 0.0001))
    {
        return Fallback;
    }
    const double Length2 = Direction.X * Direction.X + Direction.Y * Direction.Y;
    if (!(Length2 > 1e-8))
    {
        return FVector2D(0.0, 0.0);
    }
    const double Length = std::sqrt(Length2);
    return FVector2D(Direction.X / Length, Direction.Y / Length);
}
} // namespace

int32 ApplyBlow(FVNBarGrid& Grid, const FVector2D& At, EVNBlow Type, float Share, const FVector2D& Direction,
                const UVNForgingSettings& Settings, std::vector<float>* Strain, float StrainPerBlow, int32* Cracks,
                float Brush)
{
    if (!Grid.IsUsable())
    {
        return 0;
    }
    FBlowScratch& S = Scratch();
    if (!VNBlowMaps::MakeGeometry(Grid, At, Type, Share, Direction, Brush, Settings, S.Geometry))
    {
        return 0;
    }
    const float MinThickness = Settings.MinThickness;
    FindChangingCells(Grid, S.Geometry, S);
    const int32 Struck = MapAndStrike(Grid, MinThickness, Strain, StrainPerBlow, Cracks, S);
    if (Struck == 0)
    {
        return 0;
    }
    Resample(Grid, MinThickness, S);
    SquareEnds(Grid, MinThickness);
    return Struck;
}

double ApplyCut(FVNBarGrid& Grid, const FVector2D& Point, const FVector2D& Direction)
{
    if (!Grid.IsUsable() || !std::isfinite(Point.X) || !std::isfinite(Point.Y) || !std::isfinite(Direction.X) ||
        !std::isfinite(Direction.Y))
    {
        return 0.0;
    }
    const FVector2D U = UnitOr(Direction, FVector2D(1.0, 0.0));
    std::vector<uint8> Positive(Grid.Thickness.size(), 0);
    double SumNegative = 0.0;
    double SumPositive = 0.0;
    for (int32 J = 0; J < Grid.Across; ++J)
    {
        const double Y = Grid.CellY(J) - Point.Y;
        for (int32 I = 0; I < Grid.Along; ++I)
        {
            const size_t K = static_cast<size_t>(I) + static_cast<size_t>(J) * Grid.Along;
            const bool bPositive = U.X * Y - U.Y * (Grid.CellX(I) - Point.X) >= 0.0;
            Positive[K] = bPositive ? 1 : 0;
            (bPositive ? SumPositive : SumNegative) += Grid.Thickness[K];
        }
    }
    if (!(SumNegative > 0.0) || !(SumPositive > 0.0))
    {
        return 0.0;
    }
    // On a tie the positive side stays.
    const uint8 DropSide = SumNegative <= SumPositive ? 0 : 1;
    for (size_t K = 0; K < Positive.size(); ++K)
    {
        if (Positive[K] == DropSide)
        {
            Grid.Thickness[K] = 0.0f;
        }
    }
    const double Dropped = DropSide == 0 ? SumNegative : SumPositive;
    return static_cast<double>(Grid.Cell) * Grid.Cell * Dropped;
}
