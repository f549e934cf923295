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
#include "Vorna/Settings/VNSettingDeclare.h"

// The fields of UVNCreatureSettings in declaration order, one declaration each (the forms: VNSettingDeclare.h).
#define VN_CREATURE_SETTINGS(NUMBER, INTEGER, BOOL, ENUM, FIELD)                                                       \
    FIELD(TArray<FVNCreatureKind>, Kinds)                                                                              \
    NUMBER(EmergeSeconds, 0, "Emerging", AtLeast(0.1f), Slider(0.1f, 5),                                               \
           "How long coming out of a surface takes (a rift opens, then it pushes out), seconds.")                      \
    NUMBER(RiftShare, 0, "Emerging", Between(0, 0.9f), Slider(0, 0.9f),                                                \
           "Share of the emerge time spent on the rift alone before the body shows (the telegraph).")                  \
    NUMBER(RiftSize, 0, "Emerging", AtLeast(0.2f), Slider(0.2f, 6), "Rift size, metres across.")                       \
    BOOL(bLunges, true, "Lunge", "Lungers leap (pause menu: Lungers leap). Off: they only hit like melee.")            \
    NUMBER(LungeFrom, 0, "Lunge", AtLeast(1), Slider(1, 20), "A lunger leaps once it's this close, metres.")           \
    NUMBER(LungeSpeed, 0, "Lunge", AtLeast(1), Slider(1, 40), "Leaping speed, m/s.")                                   \
    NUMBER(LungeWindUp, 0, "Lunge", AtLeast(0.05f), Slider(0.05f, 2), "The crouch before a leap (its tell), seconds.") \
    NUMBER(LungeCooldown, 0, "Lunge", AtLeast(0.1f), Slider(0.1f, 20), "Seconds before a lunger can leap again.")      \
    BOOL(bHop, true, "Corridor pieces",                                                                                \
         "In a generated corridor creatures hop what's in their way toward the player: a gap ahead (a leap across), "  \
         "a ledge up (a jump onto it). Off: they walk, and drop into pits.")                                           \
    NUMBER(HopUp, 0, "Corridor pieces", AtLeast(1), Slider(2, 15), "A hop's speed up, m/s (6: about 1.8 m high).")     \
    NUMBER(HopForward, 0, "Corridor pieces", AtLeast(1), Slider(2, 20),                                                \
           "... and forward, m/s (8 with 6 up: about 9 m across).")                                                    \
    NUMBER(HopCooldown, 0, "Corridor pieces", AtLeast(0.1f), Slider(0.2f, 5), "Seconds between hops.")                 \
    NUMBER(PitVanishDepth, 0, "Corridor pieces", AtLeast(0.2f), Slider(0.5f, 5),                                       \
           "A creature that ends up this far below the floor (in a pit) goes, metres.")                                \
    NUMBER(BladeDamageToCreatures, 0, "Corridor pieces", AtLeast(0), Slider(0, 3),                                     \
           "Swinging blades hit creatures too (the obstacle's BladeDamage, times this). 0: they pass through.")        \
    BOOL(bGrabs, true, "Grab",                                                                                         \
         "Grabbers hold you in place until they die (pause menu: Grabbers hold you). Off: they hit like melee.")       \
    NUMBER(GrabDamagePerSecond, 0, "Grab", AtLeast(0), Slider(0, 50),                                                  \
           "Damage per second while held, at difficulty 0 (scaled like its Damage).")                                  \
    BOOL(bRanged, true, "Ranged",                                                                                      \
         "Ranged creatures (Throw and Cast kinds) come at all (pause menu: Ranged creatures).")                        \
    NUMBER(ThrowRange, 0, "Throw", AtLeast(2), Slider(2, 100), "A thrower throws from this close or closer, metres.")  \
    NUMBER(ThrowArc, 0, "Throw", Between(0.05f, 0.95f), Slider(0.05f, 0.95f),                                          \
           "The throw's arc: low values lob it high, 0.5 is a medium arc, high values throw it flat and straight at "  \
           "you.")                                                                                                     \
    NUMBER(ThrowLead, 0, "Throw", Between(0, 1.5f), Slider(0, 1.5f),                                                   \
           "How much it aims ahead of where you're running (0 = at you, 1 = where you'll be).")                        \
    NUMBER(RockSize, 0, "Throw", AtLeast(0.1f), Slider(0.1f, 3), "The boulder's size, metres across.")                 \
    NUMBER(SplashRadius, 0, "Throw", AtLeast(0), Slider(0, 10), "Where it lands it hurts within this, metres.")        \
    FIELD(FSoftObjectPath, RockMesh)                                                                                   \
    NUMBER(CastRange, 0, "Cast", AtLeast(2), Slider(2, 100), "A caster casts from this close or closer, metres.")      \
    NUMBER(CastKeepAway, 0, "Cast", AtLeast(0), Slider(0, 50),                                                         \
           "It backs away when you're closer than this, metres (0 = never).")                                          \
    NUMBER(CastBoltSpeed, 0, "Cast", AtLeast(1), Slider(1, 100), "Its bolt's speed, m/s.")                             \
    NUMBER(CastBoltSize, 0, "Cast", AtLeast(0.05f), Slider(0.05f, 2), "Its bolt's size, metres across.")               \
    NUMBER(CastLead, 0, "Cast", Between(0, 1.5f), Slider(0, 1.5f),                                                     \
           "How much it aims ahead of where you're running (0 = at you, 1 = where you'll be).")                        \
    BOOL(bElites, true, "Elites",                                                                                      \
         "Elites: now and then a creature comes out stronger, bigger and with a glowing rim (pause menu: Elites). "    \
         "The chance grows with the party's level and the trip's difficulty, up to EliteChanceMax; a kind can opt "    \
         "out (bCanBeElite).")                                                                                         \
    NUMBER(EliteChance, 0, "Elites", Between(0, 1), Slider(0, 0.5f),                                                   \
           "Chance a creature is an elite at party level 1 and difficulty 0.")                                         \
    NUMBER(EliteChancePerLevel, 0, "Elites", Between(0, 0.2f), Slider(0, 0.05f),                                       \
           "... more by this for each party level above 1.")                                                           \
    NUMBER(EliteChancePerDifficulty, 0, "Elites", Between(0, 0.5f), Slider(0, 0.1f),                                   \
           "... and by this for each point of difficulty (time inside).")                                              \
    NUMBER(EliteChanceMax, 0, "Elites", Between(0, 1), Slider(0, 1), "... but never more than this.")                  \
    NUMBER(EliteHealth, 0, "Elites", AtLeast(1), Slider(1, 10),                                                        \
           "An elite's health is this many times a normal one's.")                                                     \
    NUMBER(EliteDamage, 0, "Elites", AtLeast(1), Slider(1, 5), "... its damage.")                                      \
    NUMBER(EliteSpeed, 0, "Elites", AtLeast(0.5f), Slider(0.5f, 2), "... its speed.")                                  \
    NUMBER(EliteSize, 0, "Elites", AtLeast(0.5f), Slider(0.8f, 2), "... and its size (body and model).")               \
    FIELD(FLinearColor, EliteColour, FLinearColor(0.0f, 0.0f, 0.0f, 1.0f))                                             \
    NUMBER(EliteGlow, 0, "Elites", AtLeast(0.1f), Slider(0.5f, 40), "... and brightness.")                             \
    FIELD(FSoftObjectPath, EliteOverlay)                                                                               \
    BOOL(bAttackSlots, true, "Attack slots",                                                                           \
         "Attack slots: only so many creatures attack one player at once and the rest wait their turn, so a big "      \
         "fight stays readable (pause menu: Attack slots). A creature holds its slot from its wind-up until it has "   \
         "recovered (a grabber while it holds on). Each player has their own slots.")                                  \
    INTEGER(MeleeSlots, 0, "Attack slots", AtLeast(1), Slider(1, 10),                                                  \
            "Creatures attacking one player up close (melee, lunge, grab) at once.")                                   \
    INTEGER(RangedSlots, 0, "Attack slots", AtLeast(1), Slider(1, 10),                                                 \
            "Creatures shooting at one player (throw, cast) at once.")                                                 \
    NUMBER(WaitDistance, 0, "Attack slots", AtLeast(1), Slider(1, 15),                                                 \
           "A melee creature waiting its turn keeps about this far from the player, metres, circling.")                \
    NUMBER(CircleSpeed, 0, "Attack slots", Between(0.05f, 1), Slider(0.05f, 1),                                        \
           "... circling (a ranged one strafing) at this share of its speed.")                                         \
    NUMBER(TurnRest, 0, "Attack slots", AtLeast(0.1f), Slider(0.1f, 10),                                               \
           "After its turn a creature waits at least this long before attacking again, so the others get theirs, "     \
           "seconds.")

// CanSpawnKind answers only the conditions that hold for the kind as a whole: its interval,
// MaxAlive and MaxPerTrip are not among them, so a yes is not yet a spawn. Its level test uses the
// rounded level: with MinLevel 5, a party at 4.5 counts as 5 and passes, at 4.4 as 4 and fails.
// EliteChanceFor works from the Elites fields: with EliteChance 0.05, 0.01 per level and 0.02 per
// difficulty, level 6 at difficulty 3 gives 0.05 + 0.05 + 0.06 = 0.16, unless EliteChanceMax is
// lower. FindKindByAttack points into Kinds, so copy the entry if it must outlive a change to the
// list.
class UVNCreatureSettings : public UDeveloperSettings
{
    // Names this class and its direct base, so both arguments have to follow the class line above
    // if either is renamed. The settings are read through one default object that every world in
    // the process shares: a value written there for one world changes creature rules for the
    // others too, which is why a client copies its server's overrides only when no server or
    // standalone world shares the process. The access label after the macro keeps the fields and
    // the spawn rules public whatever access the macro leaves behind.
    VN_CLASS(UVNCreatureSettings, UDeveloperSettings)
public:
    // Turns the list above into members, so a new setting is one more entry there. End each
    // entry's line with a backslash, and comment inside the list only with the slash-star form:
    // lines are joined before comments are removed, so a double slash would swallow every later
    // entry. Each number defaults to 0, which for EmergeSeconds is below its own minimum of 0.1,
    // so working values must be loaded over the defaults; the switches start on. Some fields work
    // in pairs: EmergeSeconds 2 with RiftShare 0.4 shows the rift alone for 0.8 s and leaves 1.2 s
    // for the body, and RiftShare's limit of 0.9 always leaves it a tenth.
    VN_SETTING_MEMBERS(VN_CREATURE_SETTINGS)

    // Whether Kind may spawn now: it spawns at all, Difficulty has reached its FromDifficulty,
    // the party level rounded halves up lies in MinLevel..MaxLevel, and ranged kinds only
    // while bRanged is on.
    bool CanSpawnKind(const FVNCreatureKind& Kind, float Difficulty, float Level) const;
    // The chance that a spawn of Kind is an elite, 0..EliteChanceMax (0 when either switch is off).
    float EliteChanceFor(const FVNCreatureKind& Kind, const FVNDangerScale& Danger) const;
    // The first kind with that attack; null when none has it. Valid until Kinds changes.
    const FVNCreatureKind* FindKindByAttack(EVNCreatureAttack Attack) const;
};
