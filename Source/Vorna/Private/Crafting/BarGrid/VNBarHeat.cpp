/*
 * Moves a bar's heat forward by a time step and turns a heat into a colour. Heat nears its limit
 * exponentially, so two steps of one second end where one of two seconds does. The colour is
 * blended from a fixed table.
 */
#include "Vorna/Crafting/BarGrid/VNBarHeat.h"

#include "Core/MathUtil.h"
#include "Vorna/Settings/VNForgeRecords.h"

#include <cmath>
#include <iterator>

namespace
{
struct FHeatRow
{
    float Heat;
    FLinearColor Colour;
};

// Must stay in rising order for the search in HeatColour, which also repeats the limits 500 and
// 1800 as numbers.
const FHeatRow HeatRows[] = {
    {500.0f, FLinearColor(0.25f, 0.02f, 0.01f, 1.0f)},  {750.0f, FLinearColor(0.8f, 0.08f, 0.02f, 1.0f)},
    {950.0f, FLinearColor(1.0f, 0.3f, 0.04f, 1.0f)},    {1150.0f, FLinearColor(1.0f, 0.62f, 0.15f, 1.0f)},
    {1400.0f, FLinearColor(1.0f, 0.9f, 0.55f, 1.0f)},   {1800.0f, FLinearColor(1.0f, 1.0f, 0.95f, 1.0f)},
};

FLinearColor Blend(const FLinearColor& A, const FLinearColor& B, float T)
{
    return FLinearColor(A.R + (B.R - A.R) * T, A.G + (B.G - A.G) * T, A.B + (B.B - A.B) * T, A.A + (B.A - A.A) * T);
}
} // namespace

float StepHeat(float Heat, float Seconds, const FVNForgeMaterial& Metal, const FVNFurnaceTier* Furnace, float RoomHeat)
{
    if (!Furnace)
    {
        return RoomHeat + (Heat - RoomHeat) * std::exp(-Metal.CoolRate * Seconds);
    }
    // Chosen so that metal at room heat starts warming at HeatRate: 59 over a range of 1180 gives
    // 0.05.
    const float Rate = Furnace->HeatRate / FMath::Max(Furnace->MaxHeat - RoomHeat, 1.0f);
    return Furnace->MaxHeat - (Furnace->MaxHeat - Heat) * std::exp(-Rate * Seconds);
}

FLinearColor HeatColour(float Heat, const FVNForgeMaterial& Metal)
{
    if (!(Heat > 500.0f))
    {
        return Metal.Colour;
    }
    if (Heat < 600.0f)
    {
        // At most halfway from the cold colour to the dull red.
        return Blend(Metal.Colour, HeatRows[1].Colour, (Heat - 500.0f) * 0.005f);
    }
    if (Heat >= 1800.0f)
    {
        return HeatRows[std::size(HeatRows) - 1].Colour;
    }
    // Ends inside the table because heats from 1800 up have already returned.
    size_t Upper = 1;
    while (HeatRows[Upper].Heat < Heat)
    {
        ++Upper;
    }
    const FHeatRow& Lo = HeatRows[Upper - 1];
    const FHeatRow& Hi = HeatRows[Upper];
    return Blend(Lo.Colour, Hi.Colour, (Heat - Lo.Heat) / (Hi.Heat - Lo.Heat));
}
