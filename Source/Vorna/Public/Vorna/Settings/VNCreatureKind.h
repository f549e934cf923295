// FVNCreatureKind: one kind of pathway creature as the creature settings list
// it — how it fights, when and how often it spawns, its stats, body, model and
// clips — with the per-kind spawn formulas. A creature copies its kind's entry
// when it takes the kind, so a changed entry reaches only later spawns.
// A share is a difficulty's share of the pathway's DifficultyMax; a level is a
// party level. Units: metres, seconds, m/s.
#pragma once
#include "Object/Enum.h"
#include "Object/Object.h"
#include "Object/SoftPath.h"

#include "Core/Color.h"
#include "Core/CoreTypes.h"
#include "Core/Vector.h"

#include <string>

// Melee, Lunge and Grab attack up close; Throw and Cast are the ranged kinds.
VN_ENUM(EVNCreatureAttack, uint8, Melee, Lunge, Grab, Throw, Cast)

struct FVNCreatureKind
{
    VN_STRUCT(FVNCreatureKind)

    // Kind
    std::string Name;
    EVNCreatureAttack Attack = EVNCreatureAttack::Melee;
    bool bFloorOnly = false;

    // Spawning
    bool bSpawns = true;
    int32 MinLevel = 0;
    int32 MaxLevel = 0;
    float FromDifficulty = 0.0f;
    float SpawnIntervalEasy = 0.0f;
    float SpawnIntervalHard = 0.0f;
    int32 MaxAliveEasy = 0;
    int32 MaxAliveHard = 0;
    float AlivePerLevel = 0.0f;
    float FasterPerLevel = 0.0f;
    int32 MaxPerTrip = 0;
    float SpawnAheadMin = 0.0f;
    float SpawnAheadMax = 0.0f;
    float SpawnBehindChance = 0.0f;
    bool bCanBeElite = true;

    // Stats
    float Health = 0.0f;
    float Damage = 0.0f;
    float Speed = 0.0f;
    float AttackReach = 0.0f;
    float WindUp = 0.0f;
    float Recovery = 0.0f;

    // Body
    float Height = 0.0f;
    float Radius = 0.0f;

    // Model
    FLinearColor Colour = FLinearColor(0.0f, 0.0f, 0.0f, 1.0f);
    FSoftObjectPath Mesh;
    float ModelScale = 1.0f;
    float ModelYaw = 0.0f;
    FVector ModelOffset = FVector(0.0, 0.0, 0.0);

    // Clips
    FSoftObjectPath RunClip;
    float RunClipSpeed = 5.0f;
    FSoftObjectPath IdleClip;
    FSoftObjectPath WindUpClip;
    FSoftObjectPath AttackClip;
    FSoftObjectPath HitClip;
    FSoftObjectPath DeathClip;

    // Seconds between this kind's spawns: eased from SpawnIntervalEasy to SpawnIntervalHard
    // by Share (0..1), never below 0.05 s, then sped up by FasterPerLevel for every party
    // level above MinLevel.
    float SpawnIntervalAt(float Share, float Level) const;
    // How many of this kind may be alive at once (not rounded).
    float MaxAliveAt(float Share, float Level) const;

    bool IsRanged() const { return Attack == EVNCreatureAttack::Throw || Attack == EVNCreatureAttack::Cast; }

private:
    // Party levels above MinLevel (0 at or below it).
    float LevelsAboveMin(float Level) const;
};
