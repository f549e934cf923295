#include "Vorna/Settings/VNCreatureKind.h"

#include "Object/Reflection.h"

#include "Core/MathUtil.h"

VN_IMPLEMENT_STRUCT(FVNCreatureKind,
    VN_FIELD(Name),
    VN_FIELD(Attack),
    VN_FIELD(bFloorOnly),
    VN_FIELD(bSpawns),
    VN_FIELD(MinLevel),
    VN_FIELD(MaxLevel),
    VN_FIELD(FromDifficulty),
    VN_FIELD(SpawnIntervalEasy),
    VN_FIELD(SpawnIntervalHard),
    VN_FIELD(MaxAliveEasy),
    VN_FIELD(MaxAliveHard),
    VN_FIELD(AlivePerLevel),
    VN_FIELD(FasterPerLevel),
    VN_FIELD(MaxPerTrip),
    VN_FIELD(SpawnAheadMin),
    VN_FIELD(SpawnAheadMax),
    VN_FIELD(SpawnBehindChance),
    VN_FIELD(bCanBeElite),
    VN_FIELD(Health),
    VN_FIELD(Damage),
    VN_FIELD(Speed),
    VN_FIELD(AttackReach),
    VN_FIELD(WindUp),
    VN_FIELD(Recovery),
    VN_FIELD(Height),
    VN_FIELD(Radius),
    VN_FIELD(Colour),
    VN_FIELD(Mesh),
    VN_FIELD(ModelScale),
    VN_FIELD(ModelYaw),
    VN_FIELD(ModelOffset),
    VN_FIELD(RunClip),
    VN_FIELD(RunClipSpeed),
    VN_FIELD(IdleClip),
    VN_FIELD(WindUpClip),
    VN_FIELD(AttackClip),
    VN_FIELD(HitClip),
    VN_FIELD(DeathClip))

namespace
{
constexpr float ShortestSpawnInterval = 0.05f;
}

float FVNCreatureKind::LevelsAboveMin(float Level) const
{
    return FMath::Max(Level - static_cast<float>(MinLevel), 0.0f);
}

float FVNCreatureKind::SpawnIntervalAt(float Share, float Level) const
{
    const float Eased = SpawnIntervalEasy + (SpawnIntervalHard - SpawnIntervalEasy) * FMath::Clamp(Share, 0.0f, 1.0f);
    // A negative FasterPerLevel (below its catalogue limit of 0) would slow spawns without
    // bound and could divide by zero; it counts as 0.
    const float SpeedUp = 1.0f + LevelsAboveMin(Level) * FMath::Max(FasterPerLevel, 0.0f);
    return FMath::Max(Eased, ShortestSpawnInterval) / SpeedUp;
}

float FVNCreatureKind::MaxAliveAt(float Share, float Level) const
{
    // Widened to float before subtracting: the two caps may be any int32.
    const float Easy = static_cast<float>(MaxAliveEasy);
    return Easy + (static_cast<float>(MaxAliveHard) - Easy) * FMath::Clamp(Share, 0.0f, 1.0f) +
           LevelsAboveMin(Level) * AlivePerLevel;
}
