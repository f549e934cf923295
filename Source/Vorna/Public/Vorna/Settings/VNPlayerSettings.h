// UVNPlayerSettings: the tuning of the player character — health, moving,
// jumping, camera, stamina, roll, crouch and slide, mantle, climb, the magic
// bolt, the slow after a hit, the level cap, and the character's content.
// The default object holds the values (the game ini's, or an admin's override);
// the character and its movement copy them when they start and when an admin
// changes a key of this section. Units: metres, seconds, degrees, m/s.
#pragma once
#include "Object/DeveloperSettings.h"
#include "Object/SoftPath.h"

#include "Core/CoreTypes.h"
#include "Vorna/Settings/VNSettingDeclare.h"

// The fields of UVNPlayerSettings in declaration order, one declaration each (the forms: VNSettingDeclare.h).
#define VN_PLAYER_SETTINGS(NUMBER, INTEGER, BOOL, ENUM, FIELD)                                                         \
    NUMBER(MaxHealth, 0, "Health", AtLeast(1), Slider(1, 500), "Full health.")                                         \
    NUMBER(MaxMana, 0, "Health", AtLeast(0), Slider(0, 500),                                                           \
           "Full mana (the ability system's; nothing spends it yet).")                                                 \
    NUMBER(MaxStamina, 0, "Health", AtLeast(0), Slider(0, 500),                                                        \
           "Full stamina (the ability system's; nothing spends it yet).")                                              \
    NUMBER(WalkSpeed, 0, "Moving", AtLeast(0), Slider(0, 15), "Walking speed, m/s.")                                   \
    NUMBER(SprintSpeed, 0, "Moving", AtLeast(0), Slider(0, 25), "Sprinting speed (hold Shift), m/s.")                  \
    NUMBER(LookDegreesPerPixel, 0, "Moving", AtLeast(0.001f), Slider(0.01f, 0.5f),                                     \
           "Mouse look, degrees per pixel, at sensitivity 1. Each player's own sensitivity (the pause menu) "          \
           "multiplies it.")                                                                                           \
    NUMBER(MenuSensitivityMin, 0, "Moving", AtLeast(0.05f), Slider(0.05f, 1),                                          \
           "The pause menu's mouse sensitivity slider (Esc or Tab): its lowest value, a multiple of "                  \
           "LookDegreesPerPixel.")                                                                                     \
    NUMBER(MenuSensitivityMax, 0, "Moving", AtLeast(1), Slider(1, 10),                                                 \
           "The slider's highest value, a multiple of LookDegreesPerPixel.")                                           \
    NUMBER(Acceleration, 0, "Moving", AtLeast(1), Slider(5, 100), "How fast you get up to speed, m/s per second.")     \
    NUMBER(Braking, 0, "Moving", AtLeast(1), Slider(5, 100),                                                           \
           "How fast you stop when you let go of the keys, m/s per second.")                                           \
    NUMBER(AirControl, 0, "Moving", Between(0, 1), Slider(0, 1),                                                       \
           "How much you can steer in the air (0: none, 1: as on the ground).")                                        \
    NUMBER(JumpHeight, 0, "Jump", AtLeast(0.2f), Slider(0.5f, 4),                                                      \
           "How high a full jump goes (Space held), metres: the top of the arc above where you left the ground.")      \
    NUMBER(JumpApexSeconds, 0, "Jump", AtLeast(0.1f), Slider(0.2f, 1),                                                 \
           "Seconds from leaving the ground to the top of a full jump: smaller is snappier, less floaty (action "      \
           "games, about 0.3 to 0.45; real-world gravity, about 0.5). The jump's speed and gravity follow from this "  \
           "and JumpHeight. Shorter also means less time in the air, so shorter jumps across: the corridor's widest "  \
           "gap (Generation > GapMax) must stay within a sprint jump.")                                                \
    NUMBER(FallGravityMultiplier, 0, "Jump", AtLeast(1), Slider(1, 4),                                                 \
           "Gravity on the way down, times the way up's: above 1 falls faster than it rises (less floaty).")           \
    BOOL(bVariableJumpHeight, true, "Jump",                                                                            \
         "Letting go of Space early cuts the jump short: a tap is a hop, holding it a full jump.")                     \
    NUMBER(JumpReleaseGravityMultiplier, 0, "Jump", AtLeast(1), Slider(1, 6),                                          \
           "Gravity while still rising after Space is let go, times the way up's: how soon a tap's hop tops out.")     \
    BOOL(bKeepTakeoffSpeed, true, "Jump",                                                                              \
         "In the air your top speed is the speed you jumped (or stepped off) with, at least walking speed: Shift "     \
         "mid-air doesn't speed you up. Off: as on the ground (Shift in the air sprints).")                            \
    BOOL(bAirBrake, true, "Jump",                                                                                      \
         "Letting go of the move keys (W/A/S/D) in the air stops your forward motion, so you drop more or less "       \
         "straight down: in a jump or a fall off an edge you walked off, not a knockback's throw or a climb's "        \
         "jump-off. Off: you keep flying at the speed you left the ground with.")                                      \
    NUMBER(AirBrakeSeconds, 0, "Jump", AtLeast(0.01f), Slider(0.02f, 1),                                               \
           "How long letting go of the move keys in the air takes to stop you from the air's top speed (a sprint "     \
           "jump's sprint), seconds.")                                                                                 \
    BOOL(bCoyoteTime, true, "Jump",                                                                                    \
         "Coyote time: a jump still works for a moment after walking off an edge (CoyoteSeconds).")                    \
    NUMBER(CoyoteSeconds, 0, "Jump", AtLeast(0.01f), Slider(0.02f, 0.4f),                                              \
           "How long after walking off an edge a jump still works, seconds.")                                          \
    BOOL(bJumpBuffer, true, "Jump", "Space pressed just before landing still jumps as you land.")                      \
    NUMBER(JumpBufferSeconds, 0, "Jump", AtLeast(0.01f), Slider(0.02f, 0.4f),                                          \
           "How long before landing a Space press still counts, seconds.")                                             \
    NUMBER(TurnRate, 0, "Moving", AtLeast(30), Slider(90, 2000),                                                       \
           "How fast the body turns to face where it goes, degrees per second.")                                       \
    NUMBER(CameraDistance, 0, "Camera", AtLeast(0.5f), Slider(1, 10),                                                  \
           "Third person: how far behind the player the camera sits, metres.")                                         \
    NUMBER(CameraShoulderRight, 0, "Camera", AtLeast(-2), Slider(-1, 2),                                               \
           "The camera this far right of the player, over the shoulder, metres.")                                      \
    NUMBER(CameraHeight, 0, "Camera", AtLeast(-1), Slider(0, 2),                                                       \
           "... and this far above the middle of the body, metres.")                                                   \
    NUMBER(CameraFieldOfView, 0, "Camera", AtLeast(50), Slider(60, 120), "The camera's field of view, degrees.")       \
    BOOL(bFirstPersonZones, true, "Camera",                                                                            \
         "Inside a first-person zone (the smithy room) the camera is at the eyes and the player's own body and head "  \
         "are hidden from them. Off: third person everywhere.")                                                        \
    NUMBER(FirstPersonEyeHeight, 0, "Camera", AtLeast(0.5f), Slider(1.2f, 2),                                          \
           "First person: the eyes' height above the feet, metres.")                                                   \
    NUMBER(FirstPersonFieldOfView, 0, "Camera", AtLeast(50), Slider(60, 120),                                          \
           "First person: the camera's field of view, degrees.")                                                       \
    BOOL(bCameraLag, true, "Camera",                                                                                   \
         "The camera trails the player a little, softening sudden moves. Off: fixed to them.")                         \
    NUMBER(CameraLagSpeed, 0, "Camera", AtLeast(1), Slider(2, 40),                                                     \
           "How fast the trailing camera catches up (higher: tighter).")                                               \
    BOOL(bFaceCamera, true, "Camera",                                                                                  \
         "The body always faces where the camera looks (strafing). Off: it turns to where it moves, and to the aim "   \
         "while firing (AimFaceSeconds).")                                                                             \
    NUMBER(AimFaceSeconds, 0, "Camera", AtLeast(0), Slider(0, 5),                                                      \
           "After a bolt, the body keeps facing the aim this long, seconds.")                                          \
    BOOL(bStamina, true, "Stamina",                                                                                    \
         "Sprinting, rolling, sliding and climbing use stamina (Health > MaxStamina). Off: they are free.")            \
    NUMBER(SprintStaminaPerSecond, 0, "Stamina", AtLeast(0), Slider(0, 100), "Stamina sprinting uses, per second.")    \
    NUMBER(StaminaRegenPerSecond, 0, "Stamina", AtLeast(0), Slider(1, 200),                                            \
           "Stamina that comes back per second, once you stop spending it.")                                           \
    NUMBER(StaminaRegenDelay, 0, "Stamina", AtLeast(0), Slider(0, 5),                                                  \
           "Seconds after spending stamina before it starts coming back.")                                             \
    NUMBER(SprintResumeStamina, 0, "Stamina", AtLeast(0), Slider(0, 100),                                              \
           "Run out and you can't sprint again until stamina is back to this.")                                        \
    BOOL(bRoll, true, "Dodge roll",                                                                                    \
         "The dodge roll (Left Alt): a quick roll the way you are moving (or facing), low enough to pass under a "     \
         "slide bar.")                                                                                                 \
    NUMBER(RollDistance, 0, "Dodge roll", AtLeast(0.5f), Slider(1, 12), "How far a roll goes, metres.")                \
    NUMBER(RollSeconds, 0, "Dodge roll", AtLeast(0.1f), Slider(0.15f, 2), "How long a roll takes, seconds.")           \
    NUMBER(RollCooldown, 0, "Dodge roll", AtLeast(0), Slider(0, 5), "Seconds after a roll before the next.")           \
    NUMBER(RollStamina, 0, "Dodge roll", AtLeast(0), Slider(0, 100), "Stamina a roll costs.")                          \
    BOOL(bRollIFrames, true, "Dodge roll", "Hits miss you in the first part of a roll (RollIFrameSeconds).")           \
    NUMBER(RollIFrameSeconds, 0, "Dodge roll", AtLeast(0), Slider(0, 2),                                               \
           "How long from the start of a roll hits miss you, seconds.")                                                \
    BOOL(bCrouch, true, "Crouch & slide", "Crouching (hold Left Ctrl or C).")                                          \
    NUMBER(CrouchHeight, 0, "Crouch & slide", AtLeast(0.6f), Slider(0.8f, 1.7f),                                       \
           "How tall you are crouched (and rolling, and sliding), metres; standing is 1.8.")                           \
    NUMBER(CrouchSpeed, 0, "Crouch & slide", AtLeast(0.5f), Slider(1, 8), "Crouched walking speed, m/s.")              \
    BOOL(bSlide, true, "Crouch & slide", "Crouch while sprinting to slide, low, under bars.")                          \
    NUMBER(SlideMinSpeed, 0, "Crouch & slide", AtLeast(0), Slider(2, 20),                                              \
           "You must be going at least this fast to slide, m/s.")                                                      \
    NUMBER(SlideBoost, 0, "Crouch & slide", AtLeast(0), Slider(0, 10),                                                 \
           "A slide adds this much speed at its start, m/s.")                                                          \
    NUMBER(SlideDeceleration, 0, "Crouch & slide", AtLeast(0), Slider(1, 40),                                          \
           "How fast a slide slows down, m/s per second.")                                                             \
    NUMBER(SlideMaxSeconds, 0, "Crouch & slide", AtLeast(0.1f), Slider(0.2f, 5),                                       \
           "The longest a slide lasts, seconds.")                                                                      \
    NUMBER(SlideExitSpeed, 0, "Crouch & slide", AtLeast(0), Slider(0.5f, 10),                                          \
           "A slide ends when it slows to this, m/s.")                                                                 \
    NUMBER(SlideStamina, 0, "Crouch & slide", AtLeast(0), Slider(0, 100), "Stamina a slide costs.")                    \
    NUMBER(SlideCooldown, 0, "Crouch & slide", AtLeast(0), Slider(0, 5), "Seconds after a slide before the next.")     \
    BOOL(bMantle, true, "Mantle", "Mantling: jump at a ledge within reach to pull yourself up onto it.")               \
    NUMBER(MantleMinHeight, 0, "Mantle", AtLeast(0.2f), Slider(0.3f, 1.5f),                                            \
           "Lower ledges than this are just jumped or stepped onto, metres.")                                          \
    NUMBER(MantleMaxHeight, 0, "Mantle", AtLeast(0.5f), Slider(1, 4),                                                  \
           "The highest ledge you can pull up onto from the ground, metres above your feet.")                          \
    BOOL(bMantleInAir, true, "Mantle",                                                                                 \
         "Catch a ledge mid-jump (hold Space): reaches MantleAirMaxHeight above your feet wherever you are in the "    \
         "jump.")                                                                                                      \
    NUMBER(MantleAirMaxHeight, 0, "Mantle", AtLeast(0.3f), Slider(0.5f, 3),                                            \
           "How high above your feet a ledge can be caught in the air, metres.")                                       \
    NUMBER(MantleReach, 0, "Mantle", AtLeast(0.1f), Slider(0.2f, 2),                                                   \
           "How far in front of you a ledge can be, metres.")                                                          \
    NUMBER(MantleSpeed, 0, "Mantle", AtLeast(0.5f), Slider(1, 15),                                                     \
           "How fast you pull up, metres of the way per second.")                                                      \
    BOOL(bClimb, true, "Climb",                                                                                        \
         "Climbing surfaces marked climbable (vines, rough walls): jump at one, or hold Space as you reach it. W "     \
         "climbs, S goes down, A and D go sideways, Space jumps off, Ctrl lets go; at the top you pull yourself up.")  \
    NUMBER(ClimbUpSpeed, 0, "Climb", AtLeast(0.1f), Slider(0.5f, 8), "Climbing speed up, m/s.")                        \
    NUMBER(ClimbSideSpeed, 0, "Climb", AtLeast(0.1f), Slider(0.5f, 8), "Climbing speed sideways, m/s.")                \
    NUMBER(ClimbDownSpeed, 0, "Climb", AtLeast(0.1f), Slider(0.5f, 10), "Climbing speed down, m/s.")                   \
    NUMBER(ClimbStaminaPerSecond, 0, "Climb", AtLeast(0), Slider(0, 100),                                              \
           "Stamina climbing uses per second (half that hanging still).")                                              \
    NUMBER(ClimbStartStamina, 0, "Climb", AtLeast(0), Slider(0, 100), "Stamina needed to take hold of a wall.")        \
    BOOL(bClimbFallAtZero, true, "Climb",                                                                              \
         "Run out of stamina on a wall and you fall. Off: you hang on, just slower to recover.")                       \
    NUMBER(ClimbReach, 0, "Climb", AtLeast(0.1f), Slider(0.2f, 2),                                                     \
           "How far a climbable wall can be in front of you to grab, metres.")                                         \
    NUMBER(ClimbJumpOffSpeed, 0, "Climb", AtLeast(0), Slider(0, 15), "Jumping off a wall: speed away from it, m/s.")   \
    NUMBER(ClimbJumpOffUp, 0, "Climb", AtLeast(0), Slider(0, 15), "... and upward, m/s.")                              \
    NUMBER(ClimbMantleHeight, 0, "Climb", AtLeast(0.5f), Slider(1, 4),                                                 \
           "At the top of a climb, how high above your feet the top can be to pull up onto, metres.")                  \
    NUMBER(ClimbRegrabDelay, 0, "Climb", AtLeast(0), Slider(0, 2),                                                     \
           "After letting go or jumping off, seconds before you can grab a wall again.")                               \
    NUMBER(BoltDamage, 0, "Magic bolt", AtLeast(0), Slider(0, 200), "The magic bolt (left mouse): damage per hit.")    \
    NUMBER(BoltSpeed, 0, "Magic bolt", AtLeast(1), Slider(1, 200), "Bolt speed, m/s.")                                 \
    NUMBER(BoltCooldown, 0, "Magic bolt", AtLeast(0.02f), Slider(0.02f, 3), "Seconds between bolts.")                  \
    NUMBER(BoltRadius, 0, "Magic bolt", AtLeast(0.01f), Slider(0.01f, 1), "Bolt radius, metres.")                      \
    NUMBER(BoltLifetime, 0, "Magic bolt", AtLeast(0.1f), Slider(0.1f, 10), "Seconds a bolt flies before it fades.")    \
    BOOL(bFriendlyFire, false, "Magic bolt",                                                                           \
         "Bolts hurt other players (FriendlyFireShare of their damage). Off: they pass through other players.")        \
    NUMBER(FriendlyFireShare, 0, "Magic bolt", Between(0.01f, 1), Slider(0.01f, 1),                                    \
           "With friendly fire on: the share of a bolt's damage another player takes.")                                \
    NUMBER(BoltSpawnForward, 0, "Magic bolt", AtLeast(0.2f), Slider(0.3f, 2),                                          \
           "Where a bolt starts: this far in front of the chest along the aim, metres (clear of your own body at "     \
           "any speed).")                                                                                              \
    NUMBER(BoltSpawnRight, 0, "Magic bolt", AtLeast(0), Slider(0, 0.5f),                                               \
           "... this far to the right of the chest (your right hand), metres.")                                        \
    NUMBER(BoltSpawnDown, 0, "Magic bolt", AtLeast(0), Slider(0, 0.5f), "... this far below the shoulders, metres.")   \
    NUMBER(BoltInheritVelocity, 0, "Magic bolt", Between(0, 1), Slider(0, 1),                                          \
           "Share of the shooter's own speed along the aim that the bolt keeps (1: a bolt fired while sprinting "      \
           "flies that much faster, so you never catch up with it; 0: always BoltSpeed). Only forward speed counts, "  \
           "never backward.")                                                                                          \
    BOOL(bHitsSlow, true, "Being hit",                                                                                 \
         "Getting hit slows you for a moment, so you can't just soak hits and sprint past (pause menu: Hits slow "     \
         "you).")                                                                                                      \
    NUMBER(SlowFactor, 0, "Being hit", Between(0.05f, 1), Slider(0.05f, 1),                                            \
           "Share of your speed you keep while slowed (0.5 = half speed).")                                            \
    NUMBER(SlowSeconds, 0, "Being hit", AtLeast(0.05f), Slider(0.05f, 5),                                              \
           "How long a hit slows you, seconds (another hit starts it again).")                                         \
    INTEGER(MaxLevel, 0, "Level", AtLeast(1), Slider(1, 200),                                                          \
            "The highest player level. Until leveling is built, a player's level is set by hand (the pause menu's "    \
            "test level, or the console: VornaSetLevel 12); the pathway's creatures follow it (Creatures > Kinds > "   \
            "Spawning).")                                                                                              \
    FIELD(FSoftObjectPath, PlayerMesh)                                                                                 \
    FIELD(FSoftObjectPath, PlayerMeshAlt)                                                                              \
    FIELD(FSoftClassPath, PlayerAnimClass)                                                                             \
    FIELD(TArray<FSoftObjectPath>, RollClips)                                                                          \
    FIELD(FSoftObjectPath, RollClip)                                                                                   \
    FIELD(FSoftObjectPath, SlideClip)                                                                                  \
    FIELD(FSoftObjectPath, CrouchClip)                                                                                 \
    FIELD(FSoftObjectPath, MantleClip)                                                                                 \
    FIELD(FSoftObjectPath, ClimbClip)

class UVNPlayerSettings : public UDeveloperSettings
{
    // The two names repeat the class head above and have to change along with it. The access label
    // that follows ends the private section a class begins with; without it the character, its
    // movement and FVNPlayerPrefs, which reads the menu's sensitivity limits, depend on whatever
    // access the macro leaves behind.
    VN_CLASS(UVNPlayerSettings, UDeveloperSettings)
public:
    // A new row in the list becomes a member here. Rows are macro arguments: a FIELD type with a
    // bare comma, such as a two-parameter template, would split in two, while
    // TArray<FSoftObjectPath> passes whole. A // comment inside the list would swallow the rows
    // after it, since the backslashes join the lines first. Limits don't tie fields together: with
    // MenuSensitivityMin 0.2 and MenuSensitivityMax 5, FVNPlayerPrefs turns 8 into 5, but it
    // applies that range only while the minimum is below the maximum. At LookDegreesPerPixel 0.1,
    // sensitivity 2 turns the view 20 degrees per 100 pixels.
    VN_SETTING_MEMBERS(VN_PLAYER_SETTINGS)
};
