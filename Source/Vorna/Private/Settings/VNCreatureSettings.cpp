#include "Vorna/Settings/VNCreatureSettings.h"

#include "Object/Reflection.h"

#include "Core/MathUtil.h"

#include <cmath>

VN_IMPLEMENT_CLASS(UVNCreatureSettings,
    VN_FIELD(Kinds),
    VN_FIELD(EmergeSeconds),
    VN_FIELD(RiftShare),
    VN_FIELD(RiftSize),
    VN_FIELD(bLunges),
    VN_FIELD(LungeFrom),
    VN_FIELD(LungeSpeed),
    VN_FIELD(LungeWindUp),
    VN_FIELD(LungeCooldown),
    VN_FIELD(bHop),
    VN_FIELD(HopUp),
    VN_FIELD(HopForward),
    VN_FIELD(HopCooldown),
    VN_FIELD(PitVanishDepth),
    VN_FIELD(BladeDamageToCreatures),
    VN_FIELD(bGrabs),
    VN_FIELD(GrabDamagePerSecond),
    VN_FIELD(bRanged),
    VN_FIELD(ThrowRange),
    VN_FIELD(ThrowArc),
    VN_FIELD(ThrowLead),
    VN_FIELD(RockSize),
    VN_FIELD(SplashRadius),
    VN_FIELD(RockMesh),
    VN_FIELD(CastRange),
    VN_FIELD(CastKeepAway),
    VN_FIELD(CastBoltSpeed),
    VN_FIELD(CastBoltSize),
    VN_FIELD(CastLead),
    VN_FIELD(bElites),
    VN_FIELD(EliteChance),
    VN_FIELD(EliteChancePerLevel),
    VN_FIELD(EliteChancePerDifficulty),
    VN_FIELD(EliteChanceMax),
    VN_FIELD(EliteHealth),
    VN_FIELD(EliteDamage),
    VN_FIELD(EliteSpeed),
    VN_FIELD(EliteSize),
    VN_FIELD(EliteColour),
    VN_FIELD(EliteGlow),
    VN_FIELD(EliteOverlay),
    VN_FIELD(bAttackSlots),
    VN_FIELD(MeleeSlots),
    VN_FIELD(RangedSlots),
    VN_FIELD(WaitDistance),
    VN_FIELD(CircleSpeed),
    VN_FIELD(TurnRest))

bool UVNCreatureSettings::CanSpawnKind(const FVNCreatureKind& Kind, float Difficulty, float Level) const
{
    if (!Kind.bSpawns || !(Difficulty >= Kind.FromDifficulty))
    {
        return false;
    }
    // Compared in double so that every int32 level limit is exact; a NaN level fails both.
    const double RoundedLevel = std::floor(Level + 0.5f);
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
    return FMath::Max(FMath::Min(Chance, EliteChanceMax), 0.0f);
}

const FVNCreatureKind* UVNCreatureSettings::FindKindByAttack(EVNCreatureAttack Attack) const
{
    for (const FVNCreatureKind& Kind : Kinds)
    {
        if (Kind.Attack == Attack)
        {
            return &Kind;
        }
    }
    return nullptr;
}
