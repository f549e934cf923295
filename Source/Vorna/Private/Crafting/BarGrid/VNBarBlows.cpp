// Striking a blow: map every cell that can change to where its metal came from, count
// and strain the struck cells, resample the old grid, restore the volume and square the
// row ends. Since the server strikes at every blow: cells whose whole neighbourhood is
// empty (and stays empty) are skipped, and the caller's workspace keeps the scratch
// buffers and the last blow's result (a blow the smith checked on a copy is worked out
// once).
#include "Vorna/Crafting/BarGrid/VNBarBlows.h"
#include "Vorna/Crafting/BarGrid/VNBarBlowWorkspace.h"

#include "Core/MathUtil.h"
#include "Vorna/Settings/VNForgingSettings.h"
#include "Vorna/Crafting/BarGrid/VNBarGrid.h"
#include "VNBarBlowScratch.h"
#include "VNBarFacePairs.h"
#include "VNBarSampling.h"

#include <cmath>

namespace
{
// The columns of each row that can differ from zero after the blow or that it can
// strike: every cell within the source's farthest shift (plus the sample's reach) of
// some metal. An edge blow changes only the columns within its radius.
void FindChangingCells(const FVNBarGrid& Grid, const FVNBlowGeometry& G, FVNBlowScratch& S)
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
    std::vector<int32>& First = S.First;
    std::vector<int32>& Last = S.Last;
    First.assign(static_cast<size_t>(Grid.Across), Grid.Along);
    Last.assign(static_cast<size_t>(Grid.Across), -1);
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
    // A source lies at most the shift away, and its sample reads two cells beyond it.
    const double Reach = FMath::Min(G.MaxShift / Grid.Cell, static_cast<double>(Grid.Along + Grid.Across));
    const int32 Grow = static_cast<int32>(std::ceil(Reach + 1e-6)) + 2;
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

// What the blow leaves in one mapped cell: listed as struck when the blow lands on it,
// moves it and it holds metal; a moved cell takes the old grid sampled at its source,
// thinned or thickened by the stretch, into the blow's own copy.
void TakeSample(const FVNBarGrid& Grid, float MinThickness, size_t K, const FVNBlowSample& Sample, FVNBlowScratch& S)
{
    const float* Old = Grid.Thickness.data();
    if (Sample.Weight > 0.0f && Sample.J != 1.0 && Old[K] > 0.75f * MinThickness)
    {
        S.StruckCells.push_back(static_cast<int32>(K));
        S.StruckWeights.push_back(Sample.Weight);
    }
    if (!Sample.bMoved)
    {
        return;
    }
    S.Unmoved[K] = 0;
    const float Arrived = Vorna::BarSampling::Sample(Old, Grid.Along, Grid.Across, Grid.Cell, Sample.SourceX, Sample.SourceY);
    float Result = static_cast<float>(Arrived / FMath::Max(Sample.J, 0.0001));
    // A hammer never takes metal below the least thickness.
    if (Arrived >= MinThickness)
    {
        Result = FMath::Max(Result, MinThickness);
    }
    S.Struck[K] = Result < 0.02f * MinThickness ? 0.0f : Result;
}

// A face blow's cells near the blow, mapped a few at a time in the order they come.
struct FNearFaceCells
{
    static constexpr int32 AtOnce = Vorna::BlowMaps::FacePointsAtOnce;
    size_t Cells[AtOnce] = {};
    double X[AtOnce] = {};
    double Y[AtOnce] = {};
    int32 Held = 0;

    void Add(const FVNBarGrid& Grid, float MinThickness, size_t K, double AtX, double AtY, FVNBlowScratch& S)
    {
        Cells[Held] = K;
        X[Held] = AtX;
        Y[Held] = AtY;
        if (++Held == AtOnce)
        {
            Flush(Grid, MinThickness, S);
        }
    }

    // The last few are mapped beside copies of the last one.
    void Flush(const FVNBarGrid& Grid, float MinThickness, FVNBlowScratch& S)
    {
        if (Held == 0)
        {
            return;
        }
        for (int32 N = Held; N < AtOnce; ++N)
        {
            X[N] = X[Held - 1];
            Y[N] = Y[Held - 1];
        }
        FVNBlowSample Samples[AtOnce];
        Vorna::BlowMaps::MapFacePoints(S.Geometry, X, Y, Samples);
        for (int32 N = 0; N < Held; ++N)
        {
            TakeSample(Grid, MinThickness, Cells[N], Samples[N], S);
        }
        Held = 0;
    }
};

// Maps the changing cells and takes each one's sample (see TakeSample).
void MapStrikeAndSample(const FVNBarGrid& Grid, float MinThickness, FVNBlowScratch& S)
{
    S.Struck = Grid.Thickness;
    S.Unmoved.assign(Grid.Thickness.size(), 1);
    S.StruckCells.clear();
    S.StruckWeights.clear();
    const float Vanish = 0.02f * MinThickness;
    const float* Old = Grid.Thickness.data();
    const FVNBlowGeometry& G = S.Geometry;
    // Most of the bar lies in a face blow's far field, where a whole row reads itself
    // shifted by the same push: one cubic per side serves every such cell.
    const double ShiftCells = G.MaxShift / Grid.Cell;
    const Vorna::BarSampling::FRowShift FromBelow = Vorna::BarSampling::MakeRowShift(ShiftCells);
    const Vorna::BarSampling::FRowShift FromAbove = Vorna::BarSampling::MakeRowShift(-ShiftCells);
    FNearFaceCells Near;
    for (int32 J = 0; J < Grid.Across; ++J)
    {
        const double Y = Grid.CellY(J);
        const float* OldRow = Old + static_cast<size_t>(J) * Grid.Along;
        for (int32 I = S.Lo[static_cast<size_t>(J)]; I <= S.Hi[static_cast<size_t>(J)]; ++I)
        {
            const size_t K = static_cast<size_t>(I) + static_cast<size_t>(J) * Grid.Along;
            const double X = Grid.CellX(I);
            if (Vorna::BlowMaps::IsDeepFar(G, X, Y))
            {
                S.Unmoved[K] = 0;
                const float Arrived = Vorna::BarSampling::SampleShifted(OldRow, Grid.Along, I, X < G.PX ? FromBelow : FromAbove);
                S.Struck[K] = Arrived < Vanish ? 0.0f : Arrived;
            }
            else if (G.Type == EVNBlow::Flat)
            {
                Near.Add(Grid, MinThickness, K, X, Y, S);
            }
            else
            {
                TakeSample(Grid, MinThickness, K, Vorna::BlowMaps::Map(G, Grid, X, Y), S);
            }
        }
    }
    Near.Flush(Grid, MinThickness, S);
}

// Each struck cell gains the blow's strain by how squarely it was struck; one that
// reaches 1 cracks and starts again from none.
void StrainStruckCells(const std::vector<int32>& Cells, const std::vector<float>& Weights, size_t CellCount,
                       std::vector<float>* Strain, float StrainPerBlow, int32* Cracks)
{
    if (!Strain || Strain->size() != CellCount || !(StrainPerBlow > 0.0f))
    {
        return;
    }
    for (size_t N = 0; N < Cells.size(); ++N)
    {
        float& Cell = (*Strain)[static_cast<size_t>(Cells[N])];
        Cell += Weights[N] * StrainPerBlow;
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

// A cell the blow left in place resamples to itself, and the same least thickness holds
// for it; then the whole bar is scaled back to its old volume.
void KeepVolume(const FVNBarGrid& Grid, float MinThickness, FVNBlowScratch& S)
{
    const float Vanish = 0.02f * MinThickness;
    double Old = 0.0;
    double New = 0.0;
    for (size_t K = 0; K < S.Struck.size(); ++K)
    {
        if (S.Unmoved[K] && S.Struck[K] < Vanish)
        {
            S.Struck[K] = 0.0f;
        }
        Old += Grid.Thickness[K];
        New += S.Struck[K];
    }
    if (!(static_cast<double>(Grid.Cell) * Grid.Cell * New > 0.0))
    {
        return;
    }
    const double Ratio = Old / New;
    for (float& T : S.Struck)
    {
        T = static_cast<float>(T * Ratio);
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

void SquareEnds(const FVNBarGrid& Grid, std::vector<float>& Thickness, float MinThickness)
{
    for (int32 J = 0; J < Grid.Across; ++J)
    {
        float* Row = Thickness.data() + static_cast<size_t>(J) * Grid.Along;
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

int32 ApplyBlow(FVNBlowWorkspace& Workspace, FVNBarGrid& Grid, const FVector2D& At, EVNBlow Type, float Share,
                const FVector2D& Direction, const UVNForgingSettings& Settings, std::vector<float>* Strain,
                float StrainPerBlow, int32* Cracks, float Brush)
{
    if (!Grid.IsUsable())
    {
        return 0;
    }
    FVNBlowScratch& S = Workspace.Scratch();
    const FVNBlowInputs Inputs = MakeBlowInputs(Grid, At, Type, Share, Direction, Brush, Settings);
    if (S.Memo.Find(Inputs, Grid.Thickness))
    {
        ++S.Reused;
        StrainStruckCells(S.Memo.StruckCells(), S.Memo.StruckWeights(), Grid.Thickness.size(), Strain, StrainPerBlow,
                          Cracks);
        Grid.Thickness = S.Memo.After();
        return static_cast<int32>(S.Memo.StruckCells().size());
    }
    if (!Vorna::BlowMaps::MakeGeometry(Grid, At, Type, Share, Direction, Brush, Settings, S.Geometry))
    {
        return 0;
    }
    const float MinThickness = Settings.MinThickness;
    FindChangingCells(Grid, S.Geometry, S);
    MapStrikeAndSample(Grid, MinThickness, S);
    if (S.StruckCells.empty())
    {
        return 0;
    }
    StrainStruckCells(S.StruckCells, S.StruckWeights, Grid.Thickness.size(), Strain, StrainPerBlow, Cracks);
    KeepVolume(Grid, MinThickness, S);
    SquareEnds(Grid, S.Struck, MinThickness);
    S.Memo.Remember(Inputs, Grid.Thickness, S.Struck, S.StruckCells, S.StruckWeights);
    Grid.Thickness.swap(S.Struck);
    return static_cast<int32>(S.StruckCells.size());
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
