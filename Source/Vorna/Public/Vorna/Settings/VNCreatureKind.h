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
#include "Vorna/Settings/VNSettingDeclare.h"

#include <string>

// Melee, Lunge and Grab attack up close; Throw and Cast are the ranged kinds.
VN_ENUM(EVNCreatureAttack, uint8, Melee, Lunge, Grab, Throw, Cast)

// The fields of FVNCreatureKind in declaration order, one declaration each (the forms: VNSettingDeclare.h).
#define VN_CREATURE_KIND_FIELDS(NUMBER, INTEGER, BOOL, ENUM, FIELD)                                                    \
    FIELD(std::string, Name)                                                                                           \
    ENUM(EVNCreatureAttack, Attack, EVNCreatureAttack::Melee, "Kind", "How it fights.")                                \
    BOOL(bFloorOnly, false, "Kind", "Only comes out of the floor (big ones: they'd stick out of a wall).")             \
    BOOL(bSpawns, true, "Spawning", "This kind comes into the pathway at all.")                                        \
    INTEGER(MinLevel, 0, "Spawning", AtLeast(1), Slider(1, 100), "The lowest party level it comes for.")               \
    INTEGER(MaxLevel, 0, "Spawning", AtLeast(1), Slider(1, 200), "The highest party level it comes for.")              \
    NUMBER(FromDifficulty, 0, "Spawning", AtLeast(0), Slider(0, 10),                                                   \
           "It only comes once the trip's difficulty (time inside) has reached this.")                                 \
    NUMBER(SpawnIntervalEasy, 0, "Spawning", AtLeast(0.1f), Slider(0.5f, 120),                                         \
           "Seconds between this kind's spawns at difficulty 0 (its own timer; the first comes as soon as it may).")   \
    NUMBER(SpawnIntervalHard, 0, "Spawning", AtLeast(0.1f), Slider(0.5f, 120), "... at the top difficulty.")           \
    INTEGER(MaxAliveEasy, 0, "Spawning", AtLeast(1), Slider(1, 30),                                                    \
            "Most of this kind alive at once at difficulty 0.")                                                        \
    INTEGER(MaxAliveHard, 0, "Spawning", AtLeast(1), Slider(1, 50), "... at the top difficulty.")                      \
    NUMBER(AlivePerLevel, 0, "Spawning", AtLeast(0), Slider(0, 2),                                                     \
           "For each party level above MinLevel, this many more of it may be alive at once.")                          \
    NUMBER(FasterPerLevel, 0, "Spawning", AtLeast(0), Slider(0, 0.5f),                                                 \
           "For each party level above MinLevel, it comes this share more often (0.05: 5% a level).")                  \
    INTEGER(MaxPerTrip, 0, "Spawning", AtLeast(1), Slider(1, 200), "Most of this kind one trip brings out.")           \
    NUMBER(SpawnAheadMin, 0, "Spawning", AtLeast(1), Slider(1, 100),                                                   \
           "It appears at least this far ahead of a player, metres.")                                                  \
    NUMBER(SpawnAheadMax, 0, "Spawning", AtLeast(1), Slider(1, 200), "... and at most this far, metres.")              \
    NUMBER(SpawnBehindChance, 0, "Spawning", Between(0, 1), Slider(0, 1),                                              \
           "Share of its spawns that come from behind instead (0 = never, 1 = always).")                               \
    BOOL(bCanBeElite, true, "Spawning", "It can come as an elite (Creatures > Elites).")                               \
    NUMBER(Health, 0, "Stats", AtLeast(1), Slider(1, 1000), "Health.")                                                 \
    NUMBER(Damage, 0, "Stats", AtLeast(0), Slider(0, 100), "Damage per hit, grab or shot.")                            \
    NUMBER(Speed, 0, "Stats", AtLeast(0.1f), Slider(0.1f, 20),                                                         \
           "Moving speed, m/s (the player walks 6 and sprints 10).")                                                   \
    NUMBER(AttackReach, 0, "Stats", AtLeast(0.1f), Slider(0.1f, 5),                                                    \
           "Reach of its melee hit or grab, from the edge of its body, metres.")                                       \
    NUMBER(WindUp, 0, "Stats", AtLeast(0.05f), Slider(0.05f, 3),                                                       \
           "Wind-up before a hit, grab or shot (it flashes; its wind-up clip plays), seconds.")                        \
    NUMBER(Recovery, 0, "Stats", AtLeast(0.05f), Slider(0.05f, 5),                                                     \
           "Pause after attacking before it can again, seconds.")                                                      \
    NUMBER(Height, 0, "Body", AtLeast(0.3f), Slider(0.3f, 6), "Body height (the collision capsule), metres.")          \
    NUMBER(Radius, 0, "Body", AtLeast(0.1f), Slider(0.1f, 3), "Body radius (the collision capsule), metres.")          \
    FIELD(FLinearColor, Colour, FLinearColor(0.0f, 0.0f, 0.0f, 1.0f))                                                  \
    FIELD(FSoftObjectPath, Mesh)                                                                                       \
    NUMBER(ModelScale, 1, "Model", AtLeast(0.05f), Slider(0.1f, 5), "Mesh scale (1 = as imported).")                   \
    NUMBER(ModelYaw, 0, "Model", NoLimit, Slider(-180, 180), "Mesh turn, degrees (a mesh that faces +Y needs -90).")   \
    FIELD(FVector, ModelOffset, FVector(0.0, 0.0, 0.0))                                                                \
    FIELD(FSoftObjectPath, RunClip)                                                                                    \
    NUMBER(RunClipSpeed, 5, "Clips", AtLeast(0.1f), Slider(0.5f, 20),                                                  \
           "The speed the run clip matches at its normal rate, m/s (it plays faster or slower to match).")             \
    FIELD(FSoftObjectPath, IdleClip)                                                                                   \
    FIELD(FSoftObjectPath, WindUpClip)                                                                                 \
    FIELD(FSoftObjectPath, AttackClip)                                                                                 \
    FIELD(FSoftObjectPath, HitClip)                                                                                    \
    FIELD(FSoftObjectPath, DeathClip)

struct FVNCreatureKind
{
    VN_STRUCT(FVNCreatureKind)

    VN_SETTING_MEMBERS(VN_CREATURE_KIND_FIELDS)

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
