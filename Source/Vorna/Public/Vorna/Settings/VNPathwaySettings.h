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
#include "Vorna/Settings/VNSettingDeclare.h"

// The fields of UVNPathwaySettings in declaration order, one declaration each (the forms: VNSettingDeclare.h).
#define VN_PATHWAY_SETTINGS(NUMBER, INTEGER, BOOL, ENUM, FIELD)                                                        \
    NUMBER(Challenge, 0, "Challenge", Between(0.1f, 5), Slider(0.25f, 3),                                              \
           "One slider for the whole pathway's challenge: multiplies how many creatures come (every cap and total, "   \
           "and how often), their health and damage, and the barriers' health. 1 = as tuned below. The pause menu's "  \
           "Easy, Normal and Hard set it to ChallengeEasy, 1 and ChallengeHard.")                                      \
    NUMBER(ChallengeEasy, 0, "Challenge", Between(0.1f, 1), Slider(0.25f, 1), "The pause menu's Easy.")                \
    NUMBER(ChallengeHard, 0, "Challenge", Between(1, 5), Slider(1, 3), "The pause menu's Hard.")                       \
    NUMBER(LengthFactor, 0, "Corridor", AtLeast(0.5f), Slider(1, 30),                                                  \
           "Corridor length: this times the square root of the gateways' distance in metres (7: 200 m apart gives "    \
           "99 m, 800 m gives 198 m, 5 km gives 495 m). Close gateways save little of the way, far ones a lot.")       \
    NUMBER(MinLength, 0, "Corridor", AtLeast(5), Slider(5, 200),                                                       \
           "Shortest corridor, metres (but never longer than walking).")                                               \
    NUMBER(MaxLength, 0, "Corridor", AtLeast(10), Slider(10, 3000), "Longest corridor, metres.")                       \
    BOOL(bWalkingRoute, true, "Corridor",                                                                              \
         "Corridors follow the walking route: the length that counts is how far a player really walks from one "       \
         "gateway to the other (the navmesh's shortest path, worked out once per pair), and deaths and aborts land "   \
         "along that route. Off, or where there's no navmesh: the straight line between them.")                        \
    NUMBER(Width, 0, "Corridor", AtLeast(2), Slider(2, 40), "Corridor width, metres.")                                 \
    NUMBER(Height, 0, "Corridor", AtLeast(2), Slider(2, 40), "Corridor height, metres.")                               \
    NUMBER(WidthPerExtraMember, 0, "Corridor", AtLeast(0), Slider(0, 10),                                              \
           "The corridor grows for a party: this much wider for each player after the first, metres.")                 \
    NUMBER(HeightPerExtraMember, 0, "Corridor", AtLeast(0), Slider(0, 5),                                              \
           "... and this much taller for each player after the first, metres.")                                        \
    NUMBER(MaxWidth, 0, "Corridor", AtLeast(2), Slider(8, 80),                                                         \
           "Widest a party's corridor gets, metres (corridors of parties at the same time are 200 m apart).")          \
    NUMBER(MaxHeight, 0, "Corridor", AtLeast(2), Slider(6, 40), "Tallest a party's corridor gets, metres.")            \
    NUMBER(SegmentLength, 0, "Corridor", AtLeast(2), Slider(2, 60),                                                    \
           "Corridor pieces are this long (a light hangs in each), metres.")                                           \
    NUMBER(DepthBelowWorld, 0, "Corridor", AtLeast(100), Slider(100, 20000),                                           \
           "How far below the overworld the pathway realm is built, metres (it is a far-off area of the same map).")   \
    NUMBER(ExitReach, 0, "Corridor", AtLeast(0.5f), Slider(0.5f, 10),                                                  \
           "The trip ends when the player is this close to the far end, metres.")                                      \
    BOOL(bClouds, true, "Clouds",                                                                                      \
         "The pathway is a tunnel of slowly drifting clouds: cloud sections end to end along the corridor, whose "     \
         "walls and ceiling stay solid but unseen. With our own clouds the floor is unseen too (you walk on their "    \
         "cloud floor). Off, or on a machine without the cloud material: plain walls.")                                \
    FIELD(FSoftObjectPath, CloudMaterial)                                                                              \
    NUMBER(CloudFrameRate, 0, "Clouds", AtLeast(1), Slider(5, 60),                                                     \
           "How fast the cloud loop plays, frames a second (every section on the same frame, so only those frames "    \
           "stream). Below CloudNativeFrameRate the clouds billow slower (a little steppier: the loop has only 201 "   \
           "frames).")                                                                                                 \
    NUMBER(CloudNativeFrameRate, 0, "Clouds", AtLeast(1), Slider(10, 60),                                              \
           "The speed the cloud loop was made for, frames a second (the pack's demos play 50.5).")                     \
    NUMBER(CloudSpinPerSlowdown, 0, "Clouds", AtLeast(0.1f), Slider(0.1f, 60),                                         \
           "The sections also turn around the corridor's line (every other one the other way), the more the slower "   \
           "the clouds play: this many degrees a second times the slowdown (1 - CloudFrameRate / "                     \
           "CloudNativeFrameRate).")                                                                                   \
    NUMBER(CloudSectionLength, 0, "Clouds", AtLeast(5), Slider(10, 200),                                               \
           "Our own clouds (a cloud material without a texture, which makes its clouds itself): a section's length, "  \
           "metres.")                                                                                                  \
    NUMBER(CloudWidth, 0, "Clouds", AtLeast(4), Slider(8, 40),                                                         \
           "Our own clouds: a section's width and height, metres (the clouds ring a clear middle).")                   \
    NUMBER(CloudVoxelSize, 0, "Clouds", AtLeast(4), Slider(6, 50),                                                     \
           "Our own clouds: how finely the volume is sampled, cm between samples (smaller: sharper, costlier).")       \
    NUMBER(CloudScale, 0, "Clouds", AtLeast(1), Slider(5, 60),                                                         \
           "The pack's clouds: a section's size, as a multiple of the cloud texture's own (17.6: 68 m long, 14 m "     \
           "wide).")                                                                                                   \
    NUMBER(CloudOverlap, 0, "Clouds", Between(0.01f, 0.6f), Slider(0.01f, 0.6f),                                       \
           "Each cloud section overlaps the next by this share of its length (hides the seams).")                      \
    NUMBER(ViewDistance, 0, "Clouds", AtLeast(10), Slider(20, 400),                                                    \
           "How far down the tunnel you can see in our own clouds' murk, metres: by then it hides nearly everything "  \
           "(95%). Seeing less means meeting creatures with less warning. Sets MI_PathwayVolume's Haze (3 / this) "    \
           "for each trip.")                                                                                           \
    BOOL(bFixedExposure, true, "Look",                                                                                 \
         "Inside the corridor the exposure is held fixed (a post-process volume around it), so the dim clouds read "   \
         "dark and eerie instead of the camera brightening them until they look washed out. Off: the camera's usual "  \
         "auto exposure.")                                                                                             \
    NUMBER(ExposureEV100, 0, "Look", NoLimit, Slider(-4, 16),                                                          \
           "The fixed exposure, EV100: the scene brightness that shows as mid-grey (higher = darker picture). The "    \
           "overworld's daylight sits around 12-14; the clouds are far dimmer.")                                       \
    NUMBER(ExposureCompensation, 0, "Look", NoLimit, Slider(-5, 5),                                                    \
           "Brighter (+) or darker (-) on top of that, in stops.")                                                     \
    BOOL(bWallTouch, true, "Walls",                                                                                    \
         "Touching the pathway's walls (the user's design, 2026-12-08): a warning (the screen's edge, and a sound), "  \
         "and staying against them for WallTouchSeconds drops you out of the pathway (landing like an abort; with "    \
         "the party drop rule). The side walls, the ceiling, the wall behind and any floor marked as a wall count. "   \
         "Off: walls are only walls.")                                                                                 \
    NUMBER(WallTouchSeconds, 0, "Walls", AtLeast(0.2f), Slider(0.5f, 15),                                              \
           "How long against a wall drops you out, seconds (after WallTouchGrace).")                                   \
    NUMBER(WallTouchMargin, 0, "Walls", AtLeast(0.01f), Slider(0.02f, 1),                                              \
           "Within this distance of a wall counts as touching it, metres.")                                            \
    NUMBER(WallTouchGrace, 0, "Walls", AtLeast(0), Slider(0, 2),                                                       \
           "Leeway for network lag, seconds: a touch shorter than this doesn't count (no warning), and leaving a "     \
           "wall for less than this doesn't start the count again.")                                                   \
    BOOL(bWallTouchWarning, true, "Walls",                                                                             \
         "The warning: a red glow at the screen's edge growing toward the drop-out, and a beep.")                      \
    NUMBER(CloudDrawDistance, 0, "Clouds", AtLeast(10), Slider(20, 500),                                               \
           "Cloud sections further than this from the camera aren't drawn, metres (volumes are costly to draw). Our "  \
           "own are drawn at least as far as ViewDistance and a section more.")                                        \
    NUMBER(ExitOpensFrom, 0, "Clouds", AtLeast(2), Slider(10, 300),                                                    \
           "Our own clouds' murk (MI_PathwayVolume's Haze) hides the far end, but not its portal (the engine "         \
           "doesn't fog what's see-through inside a volume): the portal opens as you come near, growing from "         \
           "nothing at this distance, metres...")                                                                      \
    NUMBER(ExitOpenAt, 0, "Clouds", AtLeast(1), Slider(5, 200), "... to its full size at this distance, metres.")      \
    NUMBER(DifficultyStart, 0, "Difficulty", AtLeast(0), Slider(0, 10),                                                \
           "Difficulty when the trip starts. Threat is one number rising with time spent in the pathway.")             \
    NUMBER(DifficultyPerSecond, 0, "Difficulty", AtLeast(0.001f), Slider(0.001f, 2),                                   \
           "Difficulty gained per second in the pathway.")                                                             \
    NUMBER(DifficultyMax, 0, "Difficulty", AtLeast(1), Slider(1, 50),                                                  \
           "Difficulty never goes above this; spawn rate and count cap reach their hard values here.")                 \
    BOOL(bSpawnCreatures, true, "Spawning",                                                                            \
         "Creatures come out of the walls, floor and ceiling at all. Each kind has its own timer, cap, level range "   \
         "and distance from the player (Creatures > Kinds > Spawning); the totals below hold over all kinds.")         \
    NUMBER(FirstSpawnDelay, 0, "Spawning", AtLeast(0), Slider(0, 30),                                                  \
           "Seconds into a trip before the first creature can appear.")                                                \
    NUMBER(SpawnGap, 0, "Spawning", AtLeast(0.05f), Slider(0.05f, 10),                                                 \
           "Never two creatures closer together than this, seconds (when several kinds are due, they take turns).")    \
    INTEGER(MaxAliveEasy, 0, "Spawning", AtLeast(1), Slider(1, 50),                                                    \
            "Most creatures of all kinds alive at once at difficulty 0.")                                              \
    INTEGER(MaxAliveHard, 0, "Spawning", AtLeast(1), Slider(1, 100), "... at the top difficulty.")                     \
    INTEGER(MaxPerTrip, 0, "Spawning", AtLeast(1), Slider(1, 500),                                                     \
            "Most creatures of all kinds one trip brings out, however long it lasts.")                                 \
    NUMBER(ExtraPerPartyMember, 0, "Spawning", AtLeast(0), Slider(0, 2),                                               \
           "A bigger party meets more: every cap, total and spawn rate grows by this share for each player after "     \
           "the first (0.4: a party of 10 meets 4.6 times as many). Their health grows too (Scaling > "                \
           "HealthPerExtraMember).")                                                                                   \
    BOOL(bDespawnBehind, true, "Spawning",                                                                             \
         "Creatures left far behind the party go away (they stop counting toward the caps).")                          \
    NUMBER(DespawnBehind, 0, "Spawning", AtLeast(5), Slider(10, 300),                                                  \
           "... this far behind the rearmost player, metres.")                                                         \
    BOOL(bWaves, true, "Waves",                                                                                        \
         "Pressure comes in waves: calm (spawning as usual) for WaveEvery, then a wave (spawning faster, higher "      \
         "caps) for WaveLength, then a lull (nothing comes) for LullLength, and round again. Off: steady all along.")  \
    NUMBER(WaveEvery, 0, "Waves", AtLeast(1), Slider(1, 120),                                                          \
           "Calm before each wave (the first counts from the trip's start), seconds.")                                 \
    NUMBER(WaveLength, 0, "Waves", AtLeast(1), Slider(1, 60), "How long a wave lasts, seconds.")                       \
    NUMBER(WaveRate, 0, "Waves", AtLeast(1), Slider(1, 6), "During a wave creatures come this many times as often.")   \
    NUMBER(WaveCapBoost, 0, "Waves", AtLeast(1), Slider(1, 4), "... and every cap is this many times higher.")         \
    NUMBER(LullLength, 0, "Waves", AtLeast(0.5f), Slider(0.5f, 60),                                                    \
           "The breather after a wave: nothing comes, seconds.")                                                       \
    BOOL(bCatchUp, true, "Catch-up",                                                                                   \
         "Catch-up: running ahead fast brings creatures and barriers sooner (dawdling is already punished: "           \
         "difficulty grows with time). Measured on whoever is furthest along.")                                        \
    NUMBER(RushFrom, 0, "Catch-up", AtLeast(0.5f), Slider(1, 20),                                                      \
           "Moving along the corridor faster than this (on average, RushWindow) starts catch-up, m/s (walking is 6).") \
    NUMBER(RushFull, 0, "Catch-up", AtLeast(1), Slider(1, 25),                                                         \
           "... and at this pace it's at full strength, m/s (sprinting is 10).")                                       \
    NUMBER(RushWindow, 0, "Catch-up", AtLeast(0.5f), Slider(0.5f, 20),                                                 \
           "The pace is averaged over about this long, seconds.")                                                      \
    NUMBER(RushSpawnBoost, 0, "Catch-up", AtLeast(1), Slider(1, 6),                                                    \
           "At full catch-up creatures come this many times as often.")                                                \
    NUMBER(RushBarrierBoost, 0, "Catch-up", AtLeast(1), Slider(1, 6),                                                  \
           "... and the wait for the next barrier runs this many times as fast.")                                      \
    NUMBER(FloorWeight, 0, "Spawning", AtLeast(0), Slider(0, 10),                                                      \
           "How often creatures come out of the floor, against the others (relative weights).")                        \
    NUMBER(WallWeight, 0, "Spawning", AtLeast(0), Slider(0, 10),                                                       \
           "How often creatures come out of the side walls (relative weight).")                                        \
    NUMBER(CeilingWeight, 0, "Spawning", AtLeast(0), Slider(0, 10),                                                    \
           "How often creatures drop from the ceiling (relative weight).")                                             \
    NUMBER(HealthPerDifficulty, 0, "Scaling", AtLeast(0), Slider(0, 1),                                                \
           "Creature health grows by this share per point of difficulty (0.1 = +10% per point).")                      \
    NUMBER(DamagePerDifficulty, 0, "Scaling", AtLeast(0), Slider(0, 1),                                                \
           "Creature damage grows by this share per point of difficulty.")                                             \
    NUMBER(SpeedPerDifficulty, 0, "Scaling", AtLeast(0), Slider(0, 0.5f),                                              \
           "Creature speed grows by this share per point of difficulty.")                                              \
    NUMBER(HealthPerLevel, 0, "Scaling", AtLeast(0), Slider(0, 1),                                                     \
           "Creature (and barrier) health grows by this share per party level above 1 (Gateways & Trips > Party).")    \
    NUMBER(DamagePerLevel, 0, "Scaling", AtLeast(0), Slider(0, 1),                                                     \
           "Creature damage grows by this share per party level above 1.")                                             \
    NUMBER(SpeedPerLevel, 0, "Scaling", AtLeast(0), Slider(0, 0.2f),                                                   \
           "Creature speed grows by this share per party level above 1.")                                              \
    NUMBER(HealthPerExtraMember, 0, "Scaling", AtLeast(0), Slider(0, 2),                                               \
           "Creature (and barrier) health grows by this share for each player in the party after the first.")          \
    BOOL(bBarriers, true, "Barriers",                                                                                  \
         "Now and then a rift wall closes the corridor ahead and has to be shot down (pause menu: Barriers).")         \
    NUMBER(BarrierFirstDelay, 0, "Barriers", AtLeast(0), Slider(0, 60),                                                \
           "Seconds into a trip before the first barrier.")                                                            \
    NUMBER(BarrierInterval, 0, "Barriers", AtLeast(1), Slider(1, 120),                                                 \
           "Seconds between barriers (counted once the last one is down).")                                            \
    NUMBER(BarrierAhead, 0, "Barriers", AtLeast(3), Slider(3, 100),                                                    \
           "A barrier rises this far ahead of the player, metres.")                                                    \
    NUMBER(BarrierHealth, 0, "Barriers", AtLeast(1), Slider(1, 2000),                                                  \
           "A barrier's health at difficulty 0 (grows like the creatures', Scaling > HealthPerDifficulty).")           \
    NUMBER(BarrierRiseSeconds, 0, "Barriers", AtLeast(0.05f), Slider(0.05f, 5),                                        \
           "How long a barrier takes to rise out of the floor, seconds.")

// Turns a trip's distance, elapsed time and party into corridor size, creature caps, creature
// strength and cloud look, all from one list of tuned fields. Distance and party size give the
// corridor; time goes through DifficultyAt, whose result is what DifficultyShare and MaxAliveAt
// take. With DifficultyStart 1, DifficultyPerSecond 0.05 and DifficultyMax 10, 60 seconds give
// difficulty 4 and a share of 0.4, and the top is reached after 180 seconds. The member functions
// are const, so a trip's clock, party and danger are held by the caller and passed in with each
// call.
class UVNPathwaySettings : public UDeveloperSettings
{
    // Both names must agree with the class head above, the first being this class and the second
    // its base, so renaming the class or changing its base means editing both lines. A class
    // starts out private, so the access label after this line is what lets the travel code, the
    // creatures and the barriers read the settings and call the functions.
    VN_CLASS(UVNPathwaySettings, UDeveloperSettings)
public:
    // The list's name is passed without parentheses, so the preprocessor leaves it alone until the
    // helper calls it with its forms; the list's parameters must match that call, even though no
    // entry here uses ENUM. Limits are set one field at a time, so nothing in the list keeps
    // MinLength below MaxLength. CorridorLength copes by taking the larger as its upper end: with
    // MinLength 50 and MaxLength 20, a 400 m walk gets 50 m. The walk itself wins over MinLength,
    // so a 30 m walk stays 30 m.
    VN_SETTING_MEMBERS(VN_PATHWAY_SETTINGS)

    // The corridor that replaces a walk of DistanceMetres: LengthFactor x sqrt(distance)
    // within MinLength..max(MinLength, MaxLength), and never longer than the walk itself.
    float CorridorLength(float DistanceMetres) const;
    // Width and height grow by the per-member amounts for every member after the first,
    // up to MaxWidth / MaxHeight (never below the lone player's size).
    float CorridorWidthFor(int32 PartySize) const;
    // Same rule as the width, with HeightPerExtraMember and MaxHeight in its place. With Height 6,
    // HeightPerExtraMember 0.5 and MaxHeight 8, a party of 4 has three extra members and gets 7.5
    // m, while a party of 6 would reach 8.5 m and is held at 8 m. A PartySize of 0 or 1 has no
    // extra members and gets the plain 6 m. The lone player's size wins over the cap: with Height
    // 6 and MaxHeight 5 the corridor stays 6 m high for a party of whatever size.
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
    // Party size plays no part here: a bigger party meets more creatures with more health, but
    // each hit is no harder for it. With Challenge 2, DamagePerDifficulty 0.1, difficulty 5 and
    // party level 1, the difficulty growth is 1.5 and the scale is 3. Level growth starts above
    // level 1, so a level of 1 or lower leaves damage as it is instead of weakening it. Challenge
    // also raises creature health and numbers, so moving that one slider changes the total danger
    // by more than this factor alone.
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
