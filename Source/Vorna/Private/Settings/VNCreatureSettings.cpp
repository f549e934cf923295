/*
 * Decides which creature kinds may spawn and how likely an elite is, from the settings and the
 * current danger.
 */
#include "Vorna/Settings/VNCreatureSettings.h"

#include "Object/Reflection.h"

#include "Core/MathUtil.h"

#include <cmath>

VN_IMPLEMENT_CLASS(UVNCreatureSettings, VN_SETTING_FIELDS(VN_CREATURE_SETTINGS))

bool UVNCreatureSettings::CanSpawnKind(const FVNCreatureKind& Kind, float Difficulty, float Level) const
{
    // Written as a negated >= so that a NaN difficulty is refused too.
    if (!Kind.bSpawns || !(Difficulty >= Kind.FromDifficulty))
    {
        return false;
    }
    // Compared in double so that every int32 level limit is exact; a NaN level fails both.
    const double RoundedLevel = std::floor(Level + 0.5f);
    // The level is rounded to the nearest whole number first, so 4.5 passes a MinLevel of 5 and
    // 4.4 doesn't.
    if (!(static_cast<double>(Kind.MinLevel) <= RoundedLevel && RoundedLevel <= static_cast<double>(Kind.MaxLevel)))
    {
        return false;
    }
    return bRanged || !Kind.IsRanged();
}

float UVNCreatureSettings::EliteChanceFor(const FVNCreatureKind& Kind, const FVNDangerScale& Danger) const
{
    if (!bElites || !Kind.bCanBeElite)
    {
        return 0.0f;
    }
    const float Chance = EliteChance + FMath::Max(Danger.Level - 1.0f, 0.0f) * EliteChancePerLevel +
                         EliteChancePerDifficulty * Danger.Difficulty;
    // The floor of 0 is applied last, so it holds even with a negative EliteChanceMax.
    return FMath::Max(FMath::Min(Chance, EliteChanceMax), 0.0f);
}

const FVNCreatureKind* UVNCreatureSettings::FindKindByAttack(EVNCreatureAttack Attack) const
{
    // When several kinds share the attack, the first in Kinds wins.
    for (const FVNCreatureKind& Kind : Kinds)
    {
        if (Kind.Attack == Attack)
        {
            return &Kind;
        }
    }
    return nullptr;
}
