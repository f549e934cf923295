// UVNPathwaySettings: the tuning of a trip's pathway — challenge, corridor
// size, the cloud tunnel and its look, wall touches, difficulty over time,
// creature spawning with waves and catch-up, creature scaling and barriers —
// plus the values derived from them, which the travel code, the pathway, the
// creatures and the barriers call on the default object. Derived values are
// single-precision arithmetic and never divide by zero.
// Units: metres, seconds, m/s; the cloud sampling step is centimetres.
#pragma once
#include "Object/DeveloperSettings.h"
#include "Object/SoftPath.h"

#include "Core/CoreTypes.h"
#include "Vorna/Settings/VNDangerScale.h"

class UVNPathwaySettings : public UDeveloperSettings
{
    VN_CLASS(UVNPathwaySettings, UDeveloperSettings)
public:
    // Challenge
    float Challenge = 0.0f;
    float ChallengeEasy = 0.0f;
    float ChallengeHard = 0.0f;

    // Corridor
    float LengthFactor = 0.0f;
    float MinLength = 0.0f;
    float MaxLength = 0.0f;
    bool bWalkingRoute = true;
    float Width = 0.0f;
    float Height = 0.0f;
    float WidthPerExtraMember = 0.0f;
    float HeightPerExtraMember = 0.0f;
    float MaxWidth = 0.0f;
    float MaxHeight = 0.0f;
    float SegmentLength = 0.0f;
    float DepthBelowWorld = 0.0f;
    float ExitReach = 0.0f;

    // Clouds
    bool bClouds = true;
    FSoftObjectPath CloudMaterial;
    float CloudFrameRate = 0.0f;
    float CloudNativeFrameRate = 0.0f;
    float CloudSpinPerSlowdown = 0.0f;
    float CloudSectionLength = 0.0f;
    float CloudWidth = 0.0f;
    float CloudVoxelSize = 0.0f;
    float CloudScale = 0.0f;
    float CloudOverlap = 0.0f;
    float ViewDistance = 0.0f;

    // Look
    bool bFixedExposure = true;
    float ExposureEV100 = 0.0f;
    float ExposureCompensation = 0.0f;

    // Walls
    bool bWallTouch = true;
    float WallTouchSeconds = 0.0f;
    float WallTouchMargin = 0.0f;
    float WallTouchGrace = 0.0f;
    bool bWallTouchWarning = true;

    // Clouds
    float CloudDrawDistance = 0.0f;
    float ExitOpensFrom = 0.0f;
    float ExitOpenAt = 0.0f;

    // Difficulty
    float DifficultyStart = 0.0f;
    float DifficultyPerSecond = 0.0f;
    float DifficultyMax = 0.0f;

    // Spawning
    bool bSpawnCreatures = true;
    float FirstSpawnDelay = 0.0f;
    float SpawnGap = 0.0f;
    int32 MaxAliveEasy = 0;
    int32 MaxAliveHard = 0;
    int32 MaxPerTrip = 0;
    float ExtraPerPartyMember = 0.0f;
    bool bDespawnBehind = true;
    float DespawnBehind = 0.0f;

    // Waves
    bool bWaves = true;
    float WaveEvery = 0.0f;
    float WaveLength = 0.0f;
    float WaveRate = 0.0f;
    float WaveCapBoost = 0.0f;
    float LullLength = 0.0f;

    // Catch-up
    bool bCatchUp = true;
    float RushFrom = 0.0f;
    float RushFull = 0.0f;
    float RushWindow = 0.0f;
    float RushSpawnBoost = 0.0f;
    float RushBarrierBoost = 0.0f;

    // Spawning
    float FloorWeight = 0.0f;
    float WallWeight = 0.0f;
    float CeilingWeight = 0.0f;

    // Scaling
    float HealthPerDifficulty = 0.0f;
    float DamagePerDifficulty = 0.0f;
    float SpeedPerDifficulty = 0.0f;
    float HealthPerLevel = 0.0f;
    float DamagePerLevel = 0.0f;
    float SpeedPerLevel = 0.0f;
    float HealthPerExtraMember = 0.0f;

    // Barriers
    bool bBarriers = true;
    float BarrierFirstDelay = 0.0f;
    float BarrierInterval = 0.0f;
    float BarrierAhead = 0.0f;
    float BarrierHealth = 0.0f;
    float BarrierRiseSeconds = 0.0f;

    // The corridor that replaces a walk of DistanceMetres: LengthFactor x sqrt(distance)
    // within MinLength..max(MinLength, MaxLength), and never longer than the walk itself.
    float CorridorLength(float DistanceMetres) const;
    // Width and height grow by the per-member amounts for every member after the first,
    // up to MaxWidth / MaxHeight (never below the lone player's size).
    float CorridorWidthFor(int32 PartySize) const;
    float CorridorHeightFor(int32 PartySize) const;

    // Difficulty after TripSeconds in the pathway, within 0..DifficultyMax.
    float DifficultyAt(float TripSeconds) const;
    // Difficulty as a share of DifficultyMax, 0..1 (0 while DifficultyMax is not above 0).
    float DifficultyShare(float Difficulty) const;
    // The cap of creatures of all kinds alive at once at Difficulty; at least 1.
    int32 MaxAliveAt(float Difficulty) const;
    // The factor on every cap, total and spawn rate for a party of PartySize.
    float PartySpawnFactor(int32 PartySize) const;

    // Challenge times the growth by difficulty, by party level above 1 and (health only)
    // by members after the first. Health scales barriers too.
    float CreatureHealthScale(const FVNDangerScale& Danger) const;
    float CreatureDamageScale(const FVNDangerScale& Danger) const;
    // Growth by difficulty and party level; Challenge does not speed creatures up.
    float CreatureSpeedScale(const FVNDangerScale& Danger) const;

    // Degrees per second the cloud sections turn: more the slower the loop plays.
    float CloudSpinSpeed() const;
    // Haze density of the cloud volume: leaves about 5% visible at ViewDistance.
    float FogDensity() const;

    // Members after the first (0 for a party of one or less).
    static int32 ExtraMembers(int32 PartySize) { return PartySize >= 2 ? PartySize - 1 : 0; }

private:
    // Growth per party level above 1 (none at or below level 1).
    static float LevelGrowth(float Level, float PerLevel);
};
