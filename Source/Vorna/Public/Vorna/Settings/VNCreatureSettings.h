// UVNCreatureSettings: the pathway's creatures — the list of kinds and the
// settings all kinds share (emerging from rifts, lunges, hops, grabs, throwing
// and casting, elites, attack slots) — with the spawn rules the travel code
// asks of the default object. Units: metres, seconds, m/s, chances of 1.
#pragma once
#include "Object/DeveloperSettings.h"
#include "Object/SoftPath.h"

#include "Core/Color.h"
#include "Core/CoreTypes.h"
#include "Vorna/Settings/VNCreatureKind.h"
#include "Vorna/Settings/VNDangerScale.h"

class UVNCreatureSettings : public UDeveloperSettings
{
    VN_CLASS(UVNCreatureSettings, UDeveloperSettings)
public:
    // Kinds
    TArray<FVNCreatureKind> Kinds;

    // Emerging
    float EmergeSeconds = 0.0f;
    float RiftShare = 0.0f;
    float RiftSize = 0.0f;

    // Lunge
    bool bLunges = true;
    float LungeFrom = 0.0f;
    float LungeSpeed = 0.0f;
    float LungeWindUp = 0.0f;
    float LungeCooldown = 0.0f;

    // Corridor pieces
    bool bHop = true;
    float HopUp = 0.0f;
    float HopForward = 0.0f;
    float HopCooldown = 0.0f;
    float PitVanishDepth = 0.0f;
    float BladeDamageToCreatures = 0.0f;

    // Grab
    bool bGrabs = true;
    float GrabDamagePerSecond = 0.0f;

    // Ranged
    bool bRanged = true;

    // Throw
    float ThrowRange = 0.0f;
    float ThrowArc = 0.0f;
    float ThrowLead = 0.0f;
    float RockSize = 0.0f;
    float SplashRadius = 0.0f;
    FSoftObjectPath RockMesh;

    // Cast
    float CastRange = 0.0f;
    float CastKeepAway = 0.0f;
    float CastBoltSpeed = 0.0f;
    float CastBoltSize = 0.0f;
    float CastLead = 0.0f;

    // Elites
    bool bElites = true;
    float EliteChance = 0.0f;
    float EliteChancePerLevel = 0.0f;
    float EliteChancePerDifficulty = 0.0f;
    float EliteChanceMax = 0.0f;
    float EliteHealth = 0.0f;
    float EliteDamage = 0.0f;
    float EliteSpeed = 0.0f;
    float EliteSize = 0.0f;
    FLinearColor EliteColour = FLinearColor(0.0f, 0.0f, 0.0f, 1.0f);
    float EliteGlow = 0.0f;
    FSoftObjectPath EliteOverlay;

    // Attack slots
    bool bAttackSlots = true;
    int32 MeleeSlots = 0;
    int32 RangedSlots = 0;
    float WaitDistance = 0.0f;
    float CircleSpeed = 0.0f;
    float TurnRest = 0.0f;

    // Whether Kind may spawn now: it spawns at all, Difficulty has reached its FromDifficulty,
    // the party level rounded halves up lies in MinLevel..MaxLevel, and ranged kinds only
    // while bRanged is on.
    bool CanSpawnKind(const FVNCreatureKind& Kind, float Difficulty, float Level) const;
    // The chance that a spawn of Kind is an elite, 0..EliteChanceMax (0 when either switch is off).
    float EliteChanceFor(const FVNCreatureKind& Kind, const FVNDangerScale& Danger) const;
    // The first kind with that attack; null when none has it. Valid until Kinds changes.
    const FVNCreatureKind* FindKindByAttack(EVNCreatureAttack Attack) const;
};
