#include "Vorna/Settings/VNPathwaySettings.h"

#include "Object/Reflection.h"

#include "Core/MathUtil.h"

#include <cmath>

VN_IMPLEMENT_CLASS(UVNPathwaySettings,
    VN_FIELD(Challenge),
    VN_FIELD(ChallengeEasy),
    VN_FIELD(ChallengeHard),
    VN_FIELD(LengthFactor),
    VN_FIELD(MinLength),
    VN_FIELD(MaxLength),
    VN_FIELD(bWalkingRoute),
    VN_FIELD(Width),
    VN_FIELD(Height),
    VN_FIELD(WidthPerExtraMember),
    VN_FIELD(HeightPerExtraMember),
    VN_FIELD(MaxWidth),
    VN_FIELD(MaxHeight),
    VN_FIELD(SegmentLength),
    VN_FIELD(DepthBelowWorld),
    VN_FIELD(ExitReach),
    VN_FIELD(bClouds),
    VN_FIELD(CloudMaterial),
    VN_FIELD(CloudFrameRate),
    VN_FIELD(CloudNativeFrameRate),
    VN_FIELD(CloudSpinPerSlowdown),
    VN_FIELD(CloudSectionLength),
    VN_FIELD(CloudWidth),
    VN_FIELD(CloudVoxelSize),
    VN_FIELD(CloudScale),
    VN_FIELD(CloudOverlap),
    VN_FIELD(ViewDistance),
    VN_FIELD(bFixedExposure),
    VN_FIELD(ExposureEV100),
    VN_FIELD(ExposureCompensation),
    VN_FIELD(bWallTouch),
    VN_FIELD(WallTouchSeconds),
    VN_FIELD(WallTouchMargin),
    VN_FIELD(WallTouchGrace),
    VN_FIELD(bWallTouchWarning),
    VN_FIELD(CloudDrawDistance),
    VN_FIELD(ExitOpensFrom),
    VN_FIELD(ExitOpenAt),
    VN_FIELD(DifficultyStart),
    VN_FIELD(DifficultyPerSecond),
    VN_FIELD(DifficultyMax),
    VN_FIELD(bSpawnCreatures),
    VN_FIELD(FirstSpawnDelay),
    VN_FIELD(SpawnGap),
    VN_FIELD(MaxAliveEasy),
    VN_FIELD(MaxAliveHard),
    VN_FIELD(MaxPerTrip),
    VN_FIELD(ExtraPerPartyMember),
    VN_FIELD(bDespawnBehind),
    VN_FIELD(DespawnBehind),
    VN_FIELD(bWaves),
    VN_FIELD(WaveEvery),
    VN_FIELD(WaveLength),
    VN_FIELD(WaveRate),
    VN_FIELD(WaveCapBoost),
    VN_FIELD(LullLength),
    VN_FIELD(bCatchUp),
    VN_FIELD(RushFrom),
    VN_FIELD(RushFull),
    VN_FIELD(RushWindow),
    VN_FIELD(RushSpawnBoost),
    VN_FIELD(RushBarrierBoost),
    VN_FIELD(FloorWeight),
    VN_FIELD(WallWeight),
    VN_FIELD(CeilingWeight),
    VN_FIELD(HealthPerDifficulty),
    VN_FIELD(DamagePerDifficulty),
    VN_FIELD(SpeedPerDifficulty),
    VN_FIELD(HealthPerLevel),
    VN_FIELD(DamagePerLevel),
    VN_FIELD(SpeedPerLevel),
    VN_FIELD(HealthPerExtraMember),
    VN_FIELD(bBarriers),
    VN_FIELD(BarrierFirstDelay),
    VN_FIELD(BarrierInterval),
    VN_FIELD(BarrierAhead),
    VN_FIELD(BarrierHealth),
    VN_FIELD(BarrierRiseSeconds))

float UVNPathwaySettings::CorridorLength(float DistanceMetres) const
{
    float Length = LengthFactor * std::sqrt(FMath::Max(DistanceMetres, 0.0f));
    Length = FMath::Min(Length, FMath::Max(MaxLength, MinLength));
    Length = FMath::Max(Length, MinLength);
    if (DistanceMetres > 0.0f)
    {
        Length = FMath::Min(Length, DistanceMetres);
    }
    return Length;
}

float UVNPathwaySettings::CorridorWidthFor(int32 PartySize) const
{
    const float Grown = Width + static_cast<float>(ExtraMembers(PartySize)) * WidthPerExtraMember;
    return FMath::Min(Grown, FMath::Max(MaxWidth, Width));
}

float UVNPathwaySettings::CorridorHeightFor(int32 PartySize) const
{
    const float Grown = Height + static_cast<float>(ExtraMembers(PartySize)) * HeightPerExtraMember;
    return FMath::Min(Grown, FMath::Max(MaxHeight, Height));
}

float UVNPathwaySettings::DifficultyAt(float TripSeconds) const
{
    const float Raw = DifficultyStart + FMath::Max(TripSeconds, 0.0f) * DifficultyPerSecond;
    return FMath::Max(FMath::Min(Raw, DifficultyMax), 0.0f);
}

float UVNPathwaySettings::DifficultyShare(float Difficulty) const
{
    if (!(DifficultyMax > 0.0f))
    {
        return 0.0f;
    }
    const float Share = Difficulty / DifficultyMax;
    return Share > 0.0f ? FMath::Min(Share, 1.0f) : 0.0f;
}

int32 UVNPathwaySettings::MaxAliveAt(float Difficulty) const
{
    // Widened to float before subtracting: the two caps may be any int32.
    const float Easy = static_cast<float>(MaxAliveEasy);
    const float Cap = Easy + (static_cast<float>(MaxAliveHard) - Easy) * DifficultyShare(Difficulty);
    return FMath::Max(FMath::SaturateToInt<int32>(std::floor(Cap + 0.5f)), 1);
}

float UVNPathwaySettings::PartySpawnFactor(int32 PartySize) const
{
    return 1.0f + static_cast<float>(ExtraMembers(PartySize)) * ExtraPerPartyMember;
}

float UVNPathwaySettings::LevelGrowth(float Level, float PerLevel)
{
    return 1.0f + FMath::Max(Level - 1.0f, 0.0f) * PerLevel;
}

float UVNPathwaySettings::CreatureHealthScale(const FVNDangerScale& Danger) const
{
    return Challenge * (1.0f + HealthPerDifficulty * Danger.Difficulty) * LevelGrowth(Danger.Level, HealthPerLevel) *
           (1.0f + static_cast<float>(ExtraMembers(Danger.PartySize)) * HealthPerExtraMember);
}

float UVNPathwaySettings::CreatureDamageScale(const FVNDangerScale& Danger) const
{
    return Challenge * (1.0f + DamagePerDifficulty * Danger.Difficulty) * LevelGrowth(Danger.Level, DamagePerLevel);
}

float UVNPathwaySettings::CreatureSpeedScale(const FVNDangerScale& Danger) const
{
    return (1.0f + SpeedPerDifficulty * Danger.Difficulty) * LevelGrowth(Danger.Level, SpeedPerLevel);
}

float UVNPathwaySettings::CloudSpinSpeed() const
{
    if (!(CloudNativeFrameRate > 0.0f))
    {
        return 0.0f;
    }
    const float Slowdown = 1.0f - CloudFrameRate / CloudNativeFrameRate;
    return CloudSpinPerSlowdown * FMath::Clamp(Slowdown, 0.0f, 1.0f);
}

float UVNPathwaySettings::FogDensity() const
{
    return 3.0f / FMath::Max(ViewDistance, 1.0f);
}
