/*
 * Turns the pathway settings into the numbers a trip needs: the corridor's size, how threat rises
 * with time, how many creatures may live at once, how strong they are and how the clouds look.
 * Each answer depends only on the settings and the arguments, with nothing remembered between
 * calls. Difficulty is the link between several of them: DifficultyAt makes it from seconds,
 * DifficultyShare turns it into a part of the maximum, and MaxAliveAt uses that part, while the
 * creature scales use the difficulty itself from FVNDangerScale.
 */
#include "Vorna/Settings/VNPathwaySettings.h"

#include "Object/Reflection.h"

#include "Core/MathUtil.h"

#include <cmath>

VN_IMPLEMENT_CLASS(UVNPathwaySettings, VN_SETTING_FIELDS(VN_PATHWAY_SETTINGS))

float UVNPathwaySettings::CorridorLength(float DistanceMetres) const
{
    // The square root makes long trips save more: with a factor of 7, 200 m gives 99 m and 800 m
    // gives 198 m. A negative distance counts as 0, because its root would be NaN.
    float Length = LengthFactor * std::sqrt(FMath::Max(DistanceMetres, 0.0f));
    // The upper limit is never taken below MinLength, so when the two settings are crossed the
    // minimum wins.
    Length = FMath::Min(Length, FMath::Max(MaxLength, MinLength));
    Length = FMath::Max(Length, MinLength);
    // Comes last on purpose, so it beats even the minimum: a distance of 10 m with a factor of 7
    // gives 22 m, the minimum of 30 m raises that, and this brings it down to 10 m, no longer than
    // walking. At a distance of 0 it is skipped, so the corridor keeps its minimum and doesn't
    // vanish.
    if (DistanceMetres > 0.0f)
    {
        Length = FMath::Min(Length, DistanceMetres);
    }
    return Length;
}

// Grows the corridor in equal steps for a party and stops at MaxWidth.
float UVNPathwaySettings::CorridorWidthFor(int32 PartySize) const
{
    // A width of 6 with three extra members at 1 each gives 9.
    const float Grown = Width + static_cast<float>(ExtraMembers(PartySize)) * WidthPerExtraMember;
    // A MaxWidth set below Width doesn't narrow the corridor: the cap limits the growth, not the
    // base width.
    return FMath::Min(Grown, FMath::Max(MaxWidth, Width));
}

// The same rule as the width, with its own step and its own cap, so a big party's corridor can
// change its proportions.
float UVNPathwaySettings::CorridorHeightFor(int32 PartySize) const
{
    const float Grown = Height + static_cast<float>(ExtraMembers(PartySize)) * HeightPerExtraMember;
    return FMath::Min(Grown, FMath::Max(MaxHeight, Height));
}

// Difficulty after this many seconds: a straight line from DifficultyStart, held at DifficultyMax.
// The result is never negative.
float UVNPathwaySettings::DifficultyAt(float TripSeconds) const
{
    // A start of 1 and 0.05 per second make 4 after 60 seconds. A negative time counts as the
    // start of the trip.
    const float Raw = DifficultyStart + FMath::Max(TripSeconds, 0.0f) * DifficultyPerSecond;
    // The floor of 0 is applied last, so it holds even if DifficultyMax were negative.
    return FMath::Max(FMath::Min(Raw, DifficultyMax), 0.0f);
}

// Where a difficulty stands between 0 and the maximum, as 0 to 1, for blending an easy value into
// a hard one.
float UVNPathwaySettings::DifficultyShare(float Difficulty) const
{
    // Without a positive maximum there is no scale to measure on, so everything counts as easy and
    // the division is avoided. A NaN maximum ends here too.
    if (!(DifficultyMax > 0.0f))
    {
        return 0.0f;
    }
    const float Share = Difficulty / DifficultyMax;
    // A NaN fails the comparison and becomes 0, as a negative share does.
    return Share > 0.0f ? FMath::Min(Share, 1.0f) : 0.0f;
}

// Blends the easy cap into the hard one and rounds to the nearest whole creature.
int32 UVNPathwaySettings::MaxAliveAt(float Difficulty) const
{
    // Widened to float before subtracting: the two caps may be any int32.
    const float Easy = static_cast<float>(MaxAliveEasy);
    // Caps of 4 and 12 at a share of 0.6 give 8.8, which rounds to 9. Nothing requires the hard
    // cap to be the larger: with the two reversed, the cap falls as difficulty rises.
    const float Cap = Easy + (static_cast<float>(MaxAliveHard) - Easy) * DifficultyShare(Difficulty);
    // Adding 0.5 before floor rounds halves up. Saturating holds a value past int32's range at its
    // limit, and the floor of 1 leaves room for at least one creature.
    return FMath::Max(FMath::SaturateToInt<int32>(std::floor(Cap + 0.5f)), 1);
}

// A straight share for each extra member: at 0.4, nine extra members give 1 + 9 * 0.4 = 4.6. A
// player alone gets 1, no change.
float UVNPathwaySettings::PartySpawnFactor(int32 PartySize) const
{
    return 1.0f + static_cast<float>(ExtraMembers(PartySize)) * ExtraPerPartyMember;
}

// Growth is linear and doesn't compound: level 11 at 0.05 a level gives 1 + 10 * 0.05 = 1.5.
// Levels below 1 count as 1, so they don't weaken anything.
float UVNPathwaySettings::LevelGrowth(float Level, float PerLevel)
{
    return 1.0f + FMath::Max(Level - 1.0f, 0.0f) * PerLevel;
}

// The four factors multiply, so they strengthen each other. Challenge 1, difficulty 5 at 0.1,
// level 11 at 0.05 and two extra members at 0.25 give 1 * 1.5 * 1.5 * 1.5 = 3.375 times the base
// health.
float UVNPathwaySettings::CreatureHealthScale(const FVNDangerScale& Danger) const
{
    return Challenge * (1.0f + HealthPerDifficulty * Danger.Difficulty) * LevelGrowth(Danger.Level, HealthPerLevel) *
           (1.0f + static_cast<float>(ExtraMembers(Danger.PartySize)) * HealthPerExtraMember);
}

// Like health but without the party's size: more players make creatures last longer, not hit
// harder.
float UVNPathwaySettings::CreatureDamageScale(const FVNDangerScale& Danger) const
{
    return Challenge * (1.0f + DamagePerDifficulty * Danger.Difficulty) * LevelGrowth(Danger.Level, DamagePerLevel);
}

// Neither Challenge nor the party's size counts here, so turning the challenge up leaves creatures
// as quick as before.
float UVNPathwaySettings::CreatureSpeedScale(const FVNDangerScale& Danger) const
{
    return (1.0f + SpeedPerDifficulty * Danger.Difficulty) * LevelGrowth(Danger.Level, SpeedPerLevel);
}

// The slower the cloud loop plays against its native rate, the faster its sections turn.
float UVNPathwaySettings::CloudSpinSpeed() const
{
    // Guards the division below; with no native rate there is no slowdown to measure, so the
    // sections stand still.
    if (!(CloudNativeFrameRate > 0.0f))
    {
        return 0.0f;
    }
    const float Slowdown = 1.0f - CloudFrameRate / CloudNativeFrameRate;
    // Playing 25 frames a second of a native 50 is a slowdown of 0.5; at 20 degrees per slowdown
    // that turns 10 degrees a second. Playing faster than native would make the slowdown negative,
    // and the clamp holds it at 0 so the turn doesn't reverse.
    return CloudSpinPerSlowdown * FMath::Clamp(Slowdown, 0.0f, 1.0f);
}

float UVNPathwaySettings::FogDensity() const
{
    // With light fading exponentially, density times distance comes to 3 at ViewDistance, and e^-3
    // leaves about 5% of it. A view distance of 100 m gives 0.03. The floor of 1 m avoids dividing
    // by 0 and caps the density at 3.
    return 3.0f / FMath::Max(ViewDistance, 1.0f);
}
