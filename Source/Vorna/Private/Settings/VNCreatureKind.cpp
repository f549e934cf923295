#include "Vorna/Settings/VNCreatureKind.h"

#include "Object/Reflection.h"

#include "Core/MathUtil.h"

VN_IMPLEMENT_STRUCT(FVNCreatureKind, VN_SETTING_FIELDS(VN_CREATURE_KIND_FIELDS))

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
