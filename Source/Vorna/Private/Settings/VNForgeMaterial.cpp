/*
 * Works out how heat affects a forge blow and a quench.
 */
#include "Vorna/Settings/VNForgeRecords.h"

#include "Core/MathUtil.h"
#include "Vorna/Settings/VNForgingSettings.h"

#include <cmath>

float FVNForgeMaterial::BlowShareAt(float Heat, const UVNForgingSettings& Settings) const
{
    const float Full = Settings.BlowStrength * Workability;
    if (Heat <= WorkHeat)
    {
        return 0.1f * Full;
    }
    // With WorkHeat 800 and IdealHeat 1000, heat 900 gives Q 0.5 and 0.675 of Full.
    const float Q = FMath::Clamp((Heat - WorkHeat) / FMath::Max(IdealHeat - WorkHeat, 1.0f), 0.0f, 1.0f);
    return (0.35f + 0.65f * Q) * Full;
}

float FVNForgeMaterial::QuenchHardness(const FVNFurnaceTier* Furnace, float Heat, const UVNForgingSettings& Settings,
                                       bool& bOutAboveWindow) const
{
    const float Window = FMath::Max(QuenchWindow, 1.0f);
    bOutAboveWindow = Heat > QuenchHeat + Window;
    // Q falls off evenly on both sides: 25 away with a window of 50 gives 0.5, and a soft share of
    // 0.4 then yields 0.7 of Cap.
    const float Q = FMath::Clamp(1.0f - std::fabs(Heat - QuenchHeat) / Window, 0.0f, 1.0f);
    const float Cap = Furnace ? FMath::Min(MaxHardness, Furnace->HardnessCap) : MaxHardness;
    const float Soft = Settings.QuenchSoftShare;
    return (Soft + (1.0f - Soft) * Q) * Cap;
}
