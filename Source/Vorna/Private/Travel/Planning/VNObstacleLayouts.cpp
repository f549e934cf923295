/*
 * Works out the concrete obstacles of a corridor piece: blades, bars, stones, crumbling tiles,
 * shaft ledges and plates. Each planner that uses chance starts a fresh stream from Piece.Seed, so
 * the same piece and params give the same layout on every call. The order of draws inside a
 * planner is therefore part of its result. Most size params are in metres and are multiplied by
 * 100 to match the centimetres of the piece.
 */
#include "Vorna/Travel/Planning/VNObstacleLayouts.h"

#include "VNLayoutRules.h"

#include "Core/MathUtil.h"
#include "Core/RandomStream.h"

namespace Vorna::Corridor
{
namespace
{
constexpr float TwoPi = 6.2831855f;
} // namespace

std::vector<FVNBladeLayout> PlanBlades(const FVNCorridorPiece& Piece, const FVNGenerationParams& Params)
{
    FRandomStream Stream(Piece.Seed);
    const float D = LayoutDifficulty(Piece);
    // At difficulty 0 this gives two blades, or one if BladesMax is below 2. A piece always has at
    // least one.
    const int32 Count = CountParts(Params.BladesMax, 2, 1, D, Stream);
    std::vector<FVNBladeLayout> Blades;
    Blades.reserve(static_cast<size_t>(Count));
    for (int32 I = 1; I <= Count; ++I)
    {
        FVNBladeLayout Blade;
        Blade.Position = SpreadPosition(Piece, I, Count);
        Blade.Period = PartPeriod(Params.BladePeriodMin, Params.BladePeriodMax, Stream.GetFraction(), D);
        Blade.Phase = Stream.GetFraction() * TwoPi;
        Blade.Swing = Params.BladeSwing;
        Blades.push_back(Blade);
    }
    return Blades;
}

// The count is drawn first, then for each bar its height choice, period, phase and direction, in
// that order. The position takes no draw.
std::vector<FVNSpinBarLayout> PlanSpinBars(const FVNCorridorPiece& Piece, const FVNGenerationParams& Params)
{
    FRandomStream Stream(Piece.Seed);
    const float D = LayoutDifficulty(Piece);
    const int32 Count = CountParts(Params.SpinBarsMax, 1, 1, D, Stream);
    std::vector<FVNSpinBarLayout> Bars;
    Bars.reserve(static_cast<size_t>(Count));
    for (int32 I = 1; I <= Count; ++I)
    {
        FVNSpinBarLayout Bar;
        Bar.Position = SpreadPosition(Piece, I, Count);
        Bar.bLow = Stream.GetFraction() < 0.5f;
        Bar.Height = (Bar.bLow ? Params.SpinLowHeight : Params.SpinHighHeight) * 100.0f;
        Bar.Period = PartPeriod(Params.SpinPeriodMin, Params.SpinPeriodMax, Stream.GetFraction(), D);
        Bar.Phase = Stream.GetFraction() * TwoPi;
        // SpinBarAngle multiplies by this sign, so it decides which way the bar turns.
        Bar.Direction = Stream.GetFraction() >= 0.5f ? 1.0f : -1.0f;
        Bars.push_back(Bar);
    }
    return Bars;
}

std::vector<FVNRiftBarLayout> PlanRiftBars(const FVNCorridorPiece& Piece, const FVNGenerationParams& Params)
{
    FRandomStream Stream(Piece.Seed);
    const int32 Count = CountParts(Params.RiftBarsMax, 1, 1, LayoutDifficulty(Piece), Stream);
    std::vector<FVNRiftBarLayout> Bars;
    Bars.reserve(static_cast<size_t>(Count));
    for (int32 I = 1; I <= Count; ++I)
    {
        FVNRiftBarLayout Bar;
        Bar.Position = SpreadPosition(Piece, I, Count);
        Bar.bHigh = Stream.GetFraction() < 0.5f;
        Bars.push_back(Bar);
    }
    return Bars;
}

std::vector<FVNStoneLayout> PlanStones(const FVNCorridorPiece& Piece, const FVNGenerationParams& Params)
{
    FRandomStream Stream(Piece.Seed);
    const float D = LayoutDifficulty(Piece);
    const int32 Count = CountParts(Params.StonesMax, 2, 2, D, Stream);
    // Never negative: a StoneGapMax below the minimum makes every gap StoneGapMin.
    const float GapRange = FMath::Max(Params.StoneGapMin, Params.StoneGapMax) - Params.StoneGapMin;
    const float BigSize = FMath::Max(Params.StoneSizeMin, Params.StoneSizeMax);
    // The limits are measured from the piece's starting floor, not from the previous stone, so a
    // run of upward draws cannot climb without end.
    const float Highest = Piece.FloorStart + 150.0f * Params.StoneRiseMax;
    const float Lowest = Piece.FloorStart - 50.0f;

    std::vector<FVNStoneLayout> Stones;
    Stones.reserve(static_cast<size_t>(Count));
    float Cursor = Piece.Start;
    float Previous = Piece.FloorStart;
    for (int32 I = 0; I < Count; ++I)
    {
        FVNStoneLayout Stone;
        // Harder pieces reach wider gaps. With gaps of 1 to 3 m, difficulty 0.6 and a draw of 0.5,
        // the share is 0.5 and the gap 200 cm.
        const float GapShare = FMath::Min(FMath::Max(Stream.GetFraction() * (D + 0.4f), 0.0f), 1.0f);
        Stone.Start = Cursor + (Params.StoneGapMin + GapShare * GapRange) * 100.0f;
        // Stones have the big size at difficulty 0 and may shrink towards StoneSizeMin: sizes 1 to
        // 3 m, difficulty 1 and a draw of 0.5 give 200 cm.
        Stone.Size = (BigSize + Stream.GetFraction() * D * (Params.StoneSizeMin - BigSize)) * 100.0f;
        Stone.End = Stone.Start + Stone.Size;
        // Each gap starts at the end of the stone before it. Piece.End does not limit the chain
        // here.
        Cursor = Stone.End;
        // Each stone steps between 50 down and 100 up, times StoneRiseMax, from the one before.
        const float Wanted = Previous + (Stream.GetFraction() * 150.0f - 50.0f) * Params.StoneRiseMax;
        Stone.Height = FMath::Max(FMath::Min(Wanted, Highest), Lowest);
        Previous = Stone.Height;
        Stone.Offset = Stream.GetFraction() - 0.5f;
        Stones.push_back(Stone);
    }
    return Stones;
}

std::vector<FVNTileLayout> PlanCrumbleTiles(const FVNCorridorPiece& Piece, const FVNGenerationParams& Params)
{
    FRandomStream Stream(Piece.Seed);
    const float D = LayoutDifficulty(Piece);
    // The last 300 cm stay free of tiles. HoleEnd and FloorOnPiece use the same margin, so the
    // three must change together.
    const float Usable = FMath::Max(Piece.End - 300.0f - Piece.Start, 0.0f);
    const float TileCm = FMath::Max(Params.CrumbleTile * 100.0f, 50.0f);
    const int32 Count = FMath::Min(FMath::Max(FMath::RoundToInt(Usable / TileCm), 1), MaxLayoutParts);
    // Tiles are stretched or squeezed to fill the usable length: 1700 cm with 300 cm tiles rounds
    // to six tiles of about 283 cm. A piece without usable length gets one tile of length 0.
    const float TileLength = Usable / static_cast<float>(Count);
    const float SlowDelay = FMath::Max(Params.CrumbleDelayMax, Params.CrumbleDelayMin);
    const float Delay = SlowDelay + (Params.CrumbleDelayMin - SlowDelay) * D;

    std::vector<FVNTileLayout> Tiles;
    Tiles.reserve(static_cast<size_t>(Count));
    for (int32 I = 0; I < Count; ++I)
    {
        FVNTileLayout Tile;
        Tile.Start = static_cast<float>(I) * TileLength + Piece.Start;
        Tile.End = Tile.Start + TileLength;
        // Varies the delay by a quarter either way, so a delay of 2 gives 1.5 to 2.5.
        const float Wanted = Delay * (0.75f + 0.5f * Stream.GetFraction());
        Tile.FallDelay = static_cast<float>(FMath::Max(static_cast<double>(Wanted), 0.1));
        Tiles.push_back(Tile);
    }
    return Tiles;
}

std::vector<FVNLedgeLayout> PlanShaftLedges(const FVNCorridorPiece& Piece, const FVNGenerationParams& Params)
{
    std::vector<FVNLedgeLayout> Ledges;
    const bool bDown = Piece.Module == EVNModule::ShaftDown;
    if (!bDown && Piece.Module != EVNModule::ShaftUp)
    {
        return Ledges;
    }
    FRandomStream Stream(Piece.Seed);
    const float D = LayoutDifficulty(Piece);
    const float Rise = FMath::Abs(Piece.FloorEnd - Piece.FloorStart);
    const float StepCm = FMath::Max(Params.ShaftStepMax * 100.0f, 50.0f);
    const float LedgeCm = FMath::Max(Params.ShaftLedgeSize * 100.0f, 60.0f);
    // The rise is split into Count + 1 steps no higher than StepCm while the cap is not reached:
    // 1000 cm with 300 cm steps gives three ledges 250 cm apart.
    const int32 Count = FMath::Min(FMath::Max(FMath::CeilToInt(Rise / StepCm) - 1, 1), MaxLayoutParts);
    // Despite its name, this is the shaft's length along the corridor, not its depth.
    const float Drop = Params.ShaftLength * 100.0f;
    float Sign = Stream.GetFraction() >= 0.5f ? 1.0f : -1.0f;

    Ledges.reserve(static_cast<size_t>(Count));
    for (int32 I = 0; I < Count; ++I)
    {
        FVNLedgeLayout Ledge;
        // The signed floor difference makes the heights fall in a ShaftDown and rise in a ShaftUp.
        Ledge.Height = static_cast<float>(I + 1) * (1.0f / static_cast<float>(Count + 1))
            * (Piece.FloorEnd - Piece.FloorStart) + Piece.FloorStart;
        Ledge.DepthShare = 0.5f - Stream.GetFraction() * D * 0.18f;
        const double Out = static_cast<double>(Stream.GetFraction()) * static_cast<double>(0.65f)
            + static_cast<double>(0.35f);
        Ledge.Side = static_cast<float>(Out * static_cast<double>(Sign));
        // Flipping the sign puts successive ledges on opposite sides; only the first side is
        // drawn.
        Sign = -Sign;
        if (bDown)
        {
            // Going down, the ledges are spread along the shaft: three over 900 cm are centred
            // 150, 450 and 750 cm from the start, then clipped to the shaft.
            const float Centre = (static_cast<float>(I) + 0.5f) * Drop / static_cast<float>(Count) + Piece.Start;
            Ledge.Start = FMath::Max(Centre - LedgeCm * 0.5f, Piece.Start);
            Ledge.End = FMath::Min(Piece.Start + Drop, Centre + LedgeCm * 0.5f);
        }
        else
        {
            // Going up, all ledges share the same 100 cm stretch and differ in height and side,
            // which FloorOnLedges has to cope with.
            Ledge.Start = Piece.Start + 100.0f;
            Ledge.End = Piece.Start + 200.0f;
        }
        Ledges.push_back(Ledge);
    }
    return Ledges;
}

FVNPlateLayout PlanPlates(const FVNCorridorPiece& Piece)
{
    const float Length = Piece.End - Piece.Start;
    FVNPlateLayout Plates;
    // The gate stands between the two plates: a piece of 2000 cm has them at 360 and 1440, with
    // the gate at 1000.
    Plates.FirstPlate = Length * 0.18f + Piece.Start;
    Plates.Gate = Length * 0.5f + Piece.Start;
    Plates.SecondPlate = Length * 0.72f + Piece.Start;
    return Plates;
}
} // namespace Vorna::Corridor
