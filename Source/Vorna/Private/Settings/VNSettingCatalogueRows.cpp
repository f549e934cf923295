// The catalogue's rows as data: every setting an admin may change at run time,
// in catalogue order (Player, Gateways, Pathway, Kind, Creatures, Drops,
// Forging, Material, Pattern, Furnace, Wheel; within a section the order in
// which the settings class declares its properties). Each row carries its
// group, hard limits, slider range and the help text the admin panel shows.
#include "Vorna/Settings/VNSettingCatalogue.h"

#include <array>

namespace
{
// A pair of ends used for two different things: the hard limits on a value and the range its
// slider shows. Either end can be left open on its own.
struct FLimits
{
    // An end that nobody gives holds the marker VNSettingUnset and not 0, because 0 is a real
    // limit for many settings: AtLeast(0) must differ from no limit at all.
    float Min = VNSettingUnset;
    float Max = VNSettingUnset;
};

// The same value as NoSlider. The two names exist so that a call shows which of its two FLimits
// arguments is left open.
constexpr FLimits NoLimits{};
constexpr FLimits NoSlider{};

// Closes the lower end only. AtLeast(1) on MaxHealth refuses 0 but sets no ceiling, so a typed
// value may go past the 500 where the slider ends.
constexpr FLimits AtLeast(float Min)
{
    return FLimits{Min, VNSettingUnset};
}

// Closes both ends, for values that make no sense outside a range, such as shares from 0 to 1. The
// ends aren't compared or swapped, so the smaller must come first.
constexpr FLimits Between(float Min, float Max)
{
    return FLimits{Min, Max};
}

// Builds the same pair as Between but is meant for the UI argument. A slider range is often
// narrower than the hard limits: LookDegreesPerPixel may go down to 0.001, while its slider starts
// at 0.01.
constexpr FLimits Slider(float Min, float Max)
{
    return FLimits{Min, Max};
}

// The one place where a catalogue row is put together; the four helpers below choose the kind and
// pass the rest on. Clamp and UI have the same type, so swapping them would still compile: the
// hard limits come first and the slider second. Being constexpr, it lets the whole table be built
// at compile time.
constexpr FVNSettingRow MakeRow(const char* Section, int32 Kind, const char* Name, const char* Group, FLimits Clamp,
                                FLimits UI, const char* Description)
{
    // Values go in by position, so this line must follow the order of FVNSettingRow's members. The
    // two pairs are flattened into four floats, and two neighbours swapped here would give no
    // compile error.
    return FVNSettingRow{Section, Kind, Name, Group, Clamp.Min, Clamp.Max, UI.Min, UI.Max, Description};
}

// A setting with a fraction. MaxHealth, written with AtLeast(1) and Slider(1, 500), gets a hard
// minimum of 1, an unset hard maximum and a slider from 1 to 500. Whole numbers in the calls are
// converted to float.
constexpr FVNSettingRow Number(const char* Section, const char* Name, const char* Group, FLimits Clamp, FLimits UI,
                               const char* Description)
{
    return MakeRow(Section, Vorna::SettingKind::Number, Name, Group, Clamp, UI, Description);
}

// For settings counted in whole steps, such as levels, caps and tiers. The limits are still held
// as floats, and only the kind tells a reader of the row that the value is an integer, so an int32
// setting belongs here and not under Number.
constexpr FVNSettingRow Integer(const char* Section, const char* Name, const char* Group, FLimits Clamp, FLimits UI,
                                const char* Description)
{
    return MakeRow(Section, Vorna::SettingKind::Integer, Name, Group, Clamp, UI, Description);
}

// A switch has no range, so it takes no limits at all and both pairs stay unset. Code that reads a
// row's ends has to expect the unset marker.
constexpr FVNSettingRow Bool(const char* Section, const char* Name, const char* Group, const char* Description)
{
    return MakeRow(Section, Vorna::SettingKind::Bool, Name, Group, NoLimits, NoSlider, Description);
}

// For a choice between named values, such as PartyDropRule. The row doesn't hold the names it
// accepts: the description is the only place here that explains them, so it needs changing along
// with the enum.
constexpr FVNSettingRow Enum(const char* Section, const char* Name, const char* Group, const char* Description)
{
    return MakeRow(Section, Vorna::SettingKind::Enum, Name, Group, NoLimits, NoSlider, Description);
}

// The array's size comes from the number of rows. Each section and name together make a row's key,
// so a pair must not appear twice, and the same name may stand in two sections: StockLengthShare
// is both a Forging setting and a Pattern field. Rows under Kind, Material, Pattern, Furnace and
// Wheel describe one field for every entry of a list, so no single value belongs to them. Some
// descriptions begin with "..." and carry on from the row above, as MaxAliveHard does after
// MaxAliveEasy, so such rows must stay together when rows are moved.
constexpr std::array GRows{
    // Player
    Number("Player", "MaxHealth", "Health", AtLeast(1), Slider(1, 500), "Full health."),
    Number("Player", "MaxMana", "Health", AtLeast(0), Slider(0, 500),
        "Full mana (the ability system's; nothing spends it yet)."),
    Number("Player", "MaxStamina", "Health", AtLeast(0), Slider(0, 500),
        "Full stamina (the ability system's; nothing spends it yet)."),
    Number("Player", "WalkSpeed", "Moving", AtLeast(0), Slider(0, 15), "Walking speed, m/s."),
    Number("Player", "SprintSpeed", "Moving", AtLeast(0), Slider(0, 25), "Sprinting speed (hold Shift), m/s."),
    Number("Player", "LookDegreesPerPixel", "Moving", AtLeast(0.001f), Slider(0.01f, 0.5f),
        "Mouse look, degrees per pixel, at sensitivity 1. Each player's own sensitivity (the pause menu) multiplies "
        "it."),
    Number("Player", "MenuSensitivityMin", "Moving", AtLeast(0.05f), Slider(0.05f, 1),
        "The pause menu's mouse sensitivity slider (Esc or Tab): its lowest value, a multiple of LookDegreesPerPixel."),
    Number("Player", "MenuSensitivityMax", "Moving", AtLeast(1), Slider(1, 10),
        "The slider's highest value, a multiple of LookDegreesPerPixel."),
    Number("Player", "Acceleration", "Moving", AtLeast(1), Slider(5, 100),
        "How fast you get up to speed, m/s per second."),
    Number("Player", "Braking", "Moving", AtLeast(1), Slider(5, 100),
        "How fast you stop when you let go of the keys, m/s per second."),
    Number("Player", "AirControl", "Moving", Between(0, 1), Slider(0, 1),
        "How much you can steer in the air (0: none, 1: as on the ground)."),
    Number("Player", "JumpHeight", "Jump", AtLeast(0.2f), Slider(0.5f, 4),
        "How high a full jump goes (Space held), metres: the top of the arc above where you left the ground."),
    Number("Player", "JumpApexSeconds", "Jump", AtLeast(0.1f), Slider(0.2f, 1),
        "Seconds from leaving the ground to the top of a full jump: smaller is snappier, less floaty (action games, "
        "about 0.3 to 0.45; real-world gravity, about 0.5). The jump's speed and gravity follow from this and "
        "JumpHeight. Shorter also means less time in the air, so shorter jumps across: the corridor's widest "
        "gap (Generation > GapMax) must stay within a sprint jump."),
    Number("Player", "FallGravityMultiplier", "Jump", AtLeast(1), Slider(1, 4),
        "Gravity on the way down, times the way up's: above 1 falls faster than it rises (less floaty)."),
    Bool("Player", "bVariableJumpHeight", "Jump",
        "Letting go of Space early cuts the jump short: a tap is a hop, holding it a full jump."),
    Number("Player", "JumpReleaseGravityMultiplier", "Jump", AtLeast(1), Slider(1, 6),
        "Gravity while still rising after Space is let go, times the way up's: how soon a tap's hop tops out."),
    Bool("Player", "bKeepTakeoffSpeed", "Jump",
        "In the air your top speed is the speed you jumped (or stepped off) with, at least walking speed: Shift "
        "mid-air doesn't speed you up. Off: as on the ground (Shift in the air sprints)."),
    Bool("Player", "bAirBrake", "Jump",
        "Letting go of the move keys (W/A/S/D) in the air stops your forward motion, so you drop more or less "
        "straight down: in a jump or a fall off an edge you walked off, not a knockback's throw or a climb's "
        "jump-off. Off: you keep flying at the speed you left the ground with."),
    Number("Player", "AirBrakeSeconds", "Jump", AtLeast(0.01f), Slider(0.02f, 1),
        "How long letting go of the move keys in the air takes to stop you from the air's top speed (a sprint jump's "
        "sprint), seconds."),
    Bool("Player", "bCoyoteTime", "Jump",
        "Coyote time: a jump still works for a moment after walking off an edge (CoyoteSeconds)."),
    Number("Player", "CoyoteSeconds", "Jump", AtLeast(0.01f), Slider(0.02f, 0.4f),
        "How long after walking off an edge a jump still works, seconds."),
    Bool("Player", "bJumpBuffer", "Jump", "Space pressed just before landing still jumps as you land."),
    Number("Player", "JumpBufferSeconds", "Jump", AtLeast(0.01f), Slider(0.02f, 0.4f),
        "How long before landing a Space press still counts, seconds."),
    Number("Player", "TurnRate", "Moving", AtLeast(30), Slider(90, 2000),
        "How fast the body turns to face where it goes, degrees per second."),
    Number("Player", "CameraDistance", "Camera", AtLeast(0.5f), Slider(1, 10),
        "Third person: how far behind the player the camera sits, metres."),
    Number("Player", "CameraShoulderRight", "Camera", AtLeast(-2), Slider(-1, 2),
        "The camera this far right of the player, over the shoulder, metres."),
    Number("Player", "CameraHeight", "Camera", AtLeast(-1), Slider(0, 2),
        "... and this far above the middle of the body, metres."),
    Number("Player", "CameraFieldOfView", "Camera", AtLeast(50), Slider(60, 120),
        "The camera's field of view, degrees."),
    Bool("Player", "bFirstPersonZones", "Camera",
        "Inside a first-person zone (the smithy room) the camera is at the eyes and the player's own body and head "
        "are hidden from them. Off: third person everywhere."),
    Number("Player", "FirstPersonEyeHeight", "Camera", AtLeast(0.5f), Slider(1.2f, 2),
        "First person: the eyes' height above the feet, metres."),
    Number("Player", "FirstPersonFieldOfView", "Camera", AtLeast(50), Slider(60, 120),
        "First person: the camera's field of view, degrees."),
    Bool("Player", "bCameraLag", "Camera",
        "The camera trails the player a little, softening sudden moves. Off: fixed to them."),
    Number("Player", "CameraLagSpeed", "Camera", AtLeast(1), Slider(2, 40),
        "How fast the trailing camera catches up (higher: tighter)."),
    Bool("Player", "bFaceCamera", "Camera",
        "The body always faces where the camera looks (strafing). Off: it turns to where it moves, and to the aim "
        "while firing (AimFaceSeconds)."),
    Number("Player", "AimFaceSeconds", "Camera", AtLeast(0), Slider(0, 5),
        "After a bolt, the body keeps facing the aim this long, seconds."),
    Bool("Player", "bStamina", "Stamina",
        "Sprinting, rolling, sliding and climbing use stamina (Health > MaxStamina). Off: they are free."),
    Number("Player", "SprintStaminaPerSecond", "Stamina", AtLeast(0), Slider(0, 100),
        "Stamina sprinting uses, per second."),
    Number("Player", "StaminaRegenPerSecond", "Stamina", AtLeast(0), Slider(1, 200),
        "Stamina that comes back per second, once you stop spending it."),
    Number("Player", "StaminaRegenDelay", "Stamina", AtLeast(0), Slider(0, 5),
        "Seconds after spending stamina before it starts coming back."),
    Number("Player", "SprintResumeStamina", "Stamina", AtLeast(0), Slider(0, 100),
        "Run out and you can't sprint again until stamina is back to this."),
    Bool("Player", "bRoll", "Dodge roll",
        "The dodge roll (Left Alt): a quick roll the way you are moving (or facing), low enough to pass under a slide "
        "bar."),
    Number("Player", "RollDistance", "Dodge roll", AtLeast(0.5f), Slider(1, 12), "How far a roll goes, metres."),
    Number("Player", "RollSeconds", "Dodge roll", AtLeast(0.1f), Slider(0.15f, 2), "How long a roll takes, seconds."),
    Number("Player", "RollCooldown", "Dodge roll", AtLeast(0), Slider(0, 5), "Seconds after a roll before the next."),
    Number("Player", "RollStamina", "Dodge roll", AtLeast(0), Slider(0, 100), "Stamina a roll costs."),
    Bool("Player", "bRollIFrames", "Dodge roll", "Hits miss you in the first part of a roll (RollIFrameSeconds)."),
    Number("Player", "RollIFrameSeconds", "Dodge roll", AtLeast(0), Slider(0, 2),
        "How long from the start of a roll hits miss you, seconds."),
    Bool("Player", "bCrouch", "Crouch & slide", "Crouching (hold Left Ctrl or C)."),
    Number("Player", "CrouchHeight", "Crouch & slide", AtLeast(0.6f), Slider(0.8f, 1.7f),
        "How tall you are crouched (and rolling, and sliding), metres; standing is 1.8."),
    Number("Player", "CrouchSpeed", "Crouch & slide", AtLeast(0.5f), Slider(1, 8), "Crouched walking speed, m/s."),
    Bool("Player", "bSlide", "Crouch & slide", "Crouch while sprinting to slide, low, under bars."),
    Number("Player", "SlideMinSpeed", "Crouch & slide", AtLeast(0), Slider(2, 20),
        "You must be going at least this fast to slide, m/s."),
    Number("Player", "SlideBoost", "Crouch & slide", AtLeast(0), Slider(0, 10),
        "A slide adds this much speed at its start, m/s."),
    Number("Player", "SlideDeceleration", "Crouch & slide", AtLeast(0), Slider(1, 40),
        "How fast a slide slows down, m/s per second."),
    Number("Player", "SlideMaxSeconds", "Crouch & slide", AtLeast(0.1f), Slider(0.2f, 5),
        "The longest a slide lasts, seconds."),
    Number("Player", "SlideExitSpeed", "Crouch & slide", AtLeast(0), Slider(0.5f, 10),
        "A slide ends when it slows to this, m/s."),
    Number("Player", "SlideStamina", "Crouch & slide", AtLeast(0), Slider(0, 100), "Stamina a slide costs."),
    Number("Player", "SlideCooldown", "Crouch & slide", AtLeast(0), Slider(0, 5),
        "Seconds after a slide before the next."),
    Bool("Player", "bMantle", "Mantle", "Mantling: jump at a ledge within reach to pull yourself up onto it."),
    Number("Player", "MantleMinHeight", "Mantle", AtLeast(0.2f), Slider(0.3f, 1.5f),
        "Lower ledges than this are just jumped or stepped onto, metres."),
    Number("Player", "MantleMaxHeight", "Mantle", AtLeast(0.5f), Slider(1, 4),
        "The highest ledge you can pull up onto from the ground, metres above your feet."),
    Bool("Player", "bMantleInAir", "Mantle",
        "Catch a ledge mid-jump (hold Space): reaches MantleAirMaxHeight above your feet wherever you are in the "
        "jump."),
    Number("Player", "MantleAirMaxHeight", "Mantle", AtLeast(0.3f), Slider(0.5f, 3),
        "How high above your feet a ledge can be caught in the air, metres."),
    Number("Player", "MantleReach", "Mantle", AtLeast(0.1f), Slider(0.2f, 2),
        "How far in front of you a ledge can be, metres."),
    Number("Player", "MantleSpeed", "Mantle", AtLeast(0.5f), Slider(1, 15),
        "How fast you pull up, metres of the way per second."),
    Bool("Player", "bClimb", "Climb",
        "Climbing surfaces marked climbable (vines, rough walls): jump at one, or hold Space as you reach it. W "
        "climbs, S goes down, A and D go sideways, Space jumps off, Ctrl lets go; at the top you pull yourself "
        "up."),
    Number("Player", "ClimbUpSpeed", "Climb", AtLeast(0.1f), Slider(0.5f, 8), "Climbing speed up, m/s."),
    Number("Player", "ClimbSideSpeed", "Climb", AtLeast(0.1f), Slider(0.5f, 8), "Climbing speed sideways, m/s."),
    Number("Player", "ClimbDownSpeed", "Climb", AtLeast(0.1f), Slider(0.5f, 10), "Climbing speed down, m/s."),
    Number("Player", "ClimbStaminaPerSecond", "Climb", AtLeast(0), Slider(0, 100),
        "Stamina climbing uses per second (half that hanging still)."),
    Number("Player", "ClimbStartStamina", "Climb", AtLeast(0), Slider(0, 100),
        "Stamina needed to take hold of a wall."),
    Bool("Player", "bClimbFallAtZero", "Climb",
        "Run out of stamina on a wall and you fall. Off: you hang on, just slower to recover."),
    Number("Player", "ClimbReach", "Climb", AtLeast(0.1f), Slider(0.2f, 2),
        "How far a climbable wall can be in front of you to grab, metres."),
    Number("Player", "ClimbJumpOffSpeed", "Climb", AtLeast(0), Slider(0, 15),
        "Jumping off a wall: speed away from it, m/s."),
    Number("Player", "ClimbJumpOffUp", "Climb", AtLeast(0), Slider(0, 15), "... and upward, m/s."),
    Number("Player", "ClimbMantleHeight", "Climb", AtLeast(0.5f), Slider(1, 4),
        "At the top of a climb, how high above your feet the top can be to pull up onto, metres."),
    Number("Player", "ClimbRegrabDelay", "Climb", AtLeast(0), Slider(0, 2),
        "After letting go or jumping off, seconds before you can grab a wall again."),
    Number("Player", "BoltDamage", "Magic bolt", AtLeast(0), Slider(0, 200),
        "The magic bolt (left mouse): damage per hit."),
    Number("Player", "BoltSpeed", "Magic bolt", AtLeast(1), Slider(1, 200), "Bolt speed, m/s."),
    Number("Player", "BoltCooldown", "Magic bolt", AtLeast(0.02f), Slider(0.02f, 3), "Seconds between bolts."),
    Number("Player", "BoltRadius", "Magic bolt", AtLeast(0.01f), Slider(0.01f, 1), "Bolt radius, metres."),
    Number("Player", "BoltLifetime", "Magic bolt", AtLeast(0.1f), Slider(0.1f, 10),
        "Seconds a bolt flies before it fades."),
    Bool("Player", "bFriendlyFire", "Magic bolt",
        "Bolts hurt other players (FriendlyFireShare of their damage). Off: they pass through other players."),
    Number("Player", "FriendlyFireShare", "Magic bolt", Between(0.01f, 1), Slider(0.01f, 1),
        "With friendly fire on: the share of a bolt's damage another player takes."),
    Number("Player", "BoltSpawnForward", "Magic bolt", AtLeast(0.2f), Slider(0.3f, 2),
        "Where a bolt starts: this far in front of the chest along the aim, metres (clear of your own body at any "
        "speed)."),
    Number("Player", "BoltSpawnRight", "Magic bolt", AtLeast(0), Slider(0, 0.5f),
        "... this far to the right of the chest (your right hand), metres."),
    Number("Player", "BoltSpawnDown", "Magic bolt", AtLeast(0), Slider(0, 0.5f),
        "... this far below the shoulders, metres."),
    Number("Player", "BoltInheritVelocity", "Magic bolt", Between(0, 1), Slider(0, 1),
        "Share of the shooter's own speed along the aim that the bolt keeps (1: a bolt fired while sprinting flies "
        "that much faster, so you never catch up with it; 0: always BoltSpeed). Only forward speed counts, "
        "never backward."),
    Bool("Player", "bHitsSlow", "Being hit",
        "Getting hit slows you for a moment, so you can't just soak hits and sprint past (pause menu: Hits slow you)."),
    Number("Player", "SlowFactor", "Being hit", Between(0.05f, 1), Slider(0.05f, 1),
        "Share of your speed you keep while slowed (0.5 = half speed)."),
    Number("Player", "SlowSeconds", "Being hit", AtLeast(0.05f), Slider(0.05f, 5),
        "How long a hit slows you, seconds (another hit starts it again)."),
    Integer("Player", "MaxLevel", "Level", AtLeast(1), Slider(1, 200),
        "The highest player level. Until leveling is built, a player's level is set by hand (the pause menu's test "
        "level, or the console: VornaSetLevel 12); the pathway's creatures follow it (Creatures > Kinds > "
        "Spawning)."),

    // Gateways
    Bool("Gateways", "bGateways", "Gateways", "Gateways can be used at all."),
    Number("Gateways", "InteractRange", "Gateways", AtLeast(0.5f), Slider(0.5f, 15),
        "How close the player has to be to a gateway to use it (E), metres."),
    Number("Gateways", "ExitDistance", "Gateways", AtLeast(0.5f), Slider(0.5f, 20),
        "Where an arriving traveller is put: this far in front of the destination gateway, metres."),
    Number("Gateways", "UseCooldown", "Gateways", AtLeast(0), Slider(0, 30),
        "Seconds before gateways can be used again after any trip (stops instant re-entry)."),
    Bool("Gateways", "bDiscovery", "Discovery",
        "A gateway only takes you to gateways you've discovered: come within DiscoverRadius of one and it's yours to "
        "travel to (until you leave the game; kept for good once saving is built). E with more than one place "
        "to go opens a list. Off: every gateway."),
    Number("Gateways", "DiscoverRadius", "Discovery", AtLeast(2), Slider(5, 200),
        "Coming this close to a gateway discovers it, metres."),
    Bool("Gateways", "bNoTravelInCombat", "Combat",
        "No travelling in combat: after taking or dealing damage, the gateways stay shut to you for CombatSeconds."),
    Number("Gateways", "CombatSeconds", "Combat", AtLeast(0.5f), Slider(1, 30),
        "How long after the last damage taken or dealt you count as in combat, seconds."),
    Bool("Gateways", "bAbort", "Abort", "Aborting a trip (hold Q) is allowed."),
    Number("Gateways", "AbortHoldSeconds", "Abort", AtLeast(0.1f), Slider(0.1f, 5),
        "How long Q has to be held to abort, seconds."),
    Bool("Gateways", "bAbortPenalty", "Abort",
        "Aborting costs something: you lose AbortProgressLoss of the way you'd come (then land like a death, from "
        "there), and the gateways are sealed for AbortCooldown. Off: you land by your progress, with the usual "
        "UseCooldown."),
    Number("Gateways", "AbortProgressLoss", "Abort", Between(0, 1), Slider(0, 1),
        "Share of the progress an abort loses (0.7: aborting at 60% of the way lands you as if at 18%)."),
    Number("Gateways", "AbortCooldown", "Abort", AtLeast(1), Slider(1, 120),
        "Seconds of gateway cooldown after an abort."),
    Bool("Gateways", "bDeathPenalty", "Death penalty", "Dying in the pathway puts the gateways on a cooldown."),
    Number("Gateways", "DeathCooldown", "Death penalty", AtLeast(1), Slider(1, 300),
        "Seconds of gateway cooldown after dying in the pathway."),
    Integer("Gateways", "MaxPartySize", "Party", AtLeast(1), Slider(1, 50),
        "Most players in one party (they go into the pathway together)."),
    Number("Gateways", "PartyLevelTowardHighest", "Party", Between(0, 1), Slider(0, 1),
        "A party's level (what its trip's creatures follow): the members' average, moved this share of the way toward "
        "the highest member's level. 0: the plain average; 1: the highest. In between, a high-level player "
        "can't carry low-level friends through an easy pathway, and the friends don't meet the full high-level "
        "one either (0.6: levels 20, 5, 5, 5 make a level 14 trip)."),
    Enum("Gateways", "PartyDropRule", "Party",
        "When one member dies in the pathway, aborts or is dropped out by a wall: WholeParty (everyone drops out the "
        "same way, landing in a cluster) or Individual (only they drop out, each on their own landing spot; the "
        "rest carry on)."),
    Number("Gateways", "WholePartySpread", "Party", AtLeast(1), Slider(2, 50),
        "WholeParty: the others land at most this far from the first one's spot, metres."),
    Number("Gateways", "WholePartySpreadMin", "Party", AtLeast(0), Slider(0, 30),
        "WholeParty: ... and at least this far from it, metres (close enough to see each other, not on top of each "
        "other)."),
    Bool("Gateways", "bPartyMustGather", "Party",
        "Only party members standing near the gateway go in with whoever uses it (within GatherRadius); the rest stay "
        "behind and are told. Off: the whole party goes, wherever they are."),
    Number("Gateways", "GatherRadius", "Party", AtLeast(2), Slider(5, 100),
        "How close to the gateway a party member must stand to go too, metres."),
    Bool("Gateways", "bGatherCountdown", "Party",
        "A party doesn't go in the moment its leader presses E: a countdown starts (GatherSeconds), every member sees "
        "it, and those in the ring (GatherRadius) when it ends go in. The leader's E again, or walking out of "
        "the ring, calls it off. Off: in at once, as before."),
    Number("Gateways", "GatherSeconds", "Party", AtLeast(0), Slider(1, 30), "The countdown, seconds."),
    Bool("Gateways", "bGatherCountdownAlone", "Party",
        "The countdown for a player with no party too (off: alone, in at once)."),
    Bool("Gateways", "bPortals", "Portal",
        "Gateways, and the pathway's far end, are swirling portals (the Stylized Portal Shaders pack): PortalMaterial "
        "on a plane, its middle showing the gateway's surroundings (the far end's: the destination's). Off, or "
        "on a machine without the pack: the grey disc and the glowing end wall."),
    Number("Gateways", "PortalSize", "Portal", AtLeast(0.5f), Slider(0.5f, 10),
        "The portal's width and height, metres (its ring fills about 90%; the arch's opening is 3.8 m wide)."),
    Bool("Gateways", "bDowned", "Downed",
        "Downed: in a party trip, dropping to 0 health leaves you downed for DownedSeconds (creatures leave you "
        "alone); a party member holding E beside you for ReviveSeconds brings you back with ReviveHealth of "
        "your health. Time runs out, no one is left standing, or you give up (hold Q): a death. Alone, or off: "
        "a death at once."),
    Number("Gateways", "DownedSeconds", "Downed", AtLeast(1), Slider(3, 120),
        "How long a downed player waits for a revive, seconds."),
    Number("Gateways", "ReviveSeconds", "Downed", AtLeast(0.2f), Slider(0.5f, 15),
        "How long a party member holds E to revive, seconds."),
    Number("Gateways", "ReviveRange", "Downed", AtLeast(0.5f), Slider(1, 10), "How close they have to be, metres."),
    Number("Gateways", "ReviveHealth", "Downed", Between(0.05f, 1), Slider(0.05f, 1),
        "Share of full health a revived player comes back with."),

    // Pathway
    Number("Pathway", "Challenge", "Challenge", Between(0.1f, 5), Slider(0.25f, 3),
        "One slider for the whole pathway's challenge: multiplies how many creatures come (every cap and total, and "
        "how often), their health and damage, and the barriers' health. 1 = as tuned below. The pause menu's "
        "Easy, Normal and Hard set it to ChallengeEasy, 1 and ChallengeHard."),
    Number("Pathway", "ChallengeEasy", "Challenge", Between(0.1f, 1), Slider(0.25f, 1), "The pause menu's Easy."),
    Number("Pathway", "ChallengeHard", "Challenge", Between(1, 5), Slider(1, 3), "The pause menu's Hard."),
    Number("Pathway", "LengthFactor", "Corridor", AtLeast(0.5f), Slider(1, 30),
        "Corridor length: this times the square root of the gateways' distance in metres (7: 200 m apart gives 99 m, "
        "800 m gives 198 m, 5 km gives 495 m). Close gateways save little of the way, far ones a lot."),
    Number("Pathway", "MinLength", "Corridor", AtLeast(5), Slider(5, 200),
        "Shortest corridor, metres (but never longer than walking)."),
    Number("Pathway", "MaxLength", "Corridor", AtLeast(10), Slider(10, 3000), "Longest corridor, metres."),
    Bool("Pathway", "bWalkingRoute", "Corridor",
        "Corridors follow the walking route: the length that counts is how far a player really walks from one gateway "
        "to the other (the navmesh's shortest path, worked out once per pair), and deaths and aborts land along "
        "that route. Off, or where there's no navmesh: the straight line between them."),
    Number("Pathway", "Width", "Corridor", AtLeast(2), Slider(2, 40), "Corridor width, metres."),
    Number("Pathway", "Height", "Corridor", AtLeast(2), Slider(2, 40), "Corridor height, metres."),
    Number("Pathway", "WidthPerExtraMember", "Corridor", AtLeast(0), Slider(0, 10),
        "The corridor grows for a party: this much wider for each player after the first, metres."),
    Number("Pathway", "HeightPerExtraMember", "Corridor", AtLeast(0), Slider(0, 5),
        "... and this much taller for each player after the first, metres."),
    Number("Pathway", "MaxWidth", "Corridor", AtLeast(2), Slider(8, 80),
        "Widest a party's corridor gets, metres (corridors of parties at the same time are 200 m apart)."),
    Number("Pathway", "MaxHeight", "Corridor", AtLeast(2), Slider(6, 40), "Tallest a party's corridor gets, metres."),
    Number("Pathway", "SegmentLength", "Corridor", AtLeast(2), Slider(2, 60),
        "Corridor pieces are this long (a light hangs in each), metres."),
    Number("Pathway", "DepthBelowWorld", "Corridor", AtLeast(100), Slider(100, 20000),
        "How far below the overworld the pathway realm is built, metres (it is a far-off area of the same map)."),
    Number("Pathway", "ExitReach", "Corridor", AtLeast(0.5f), Slider(0.5f, 10),
        "The trip ends when the player is this close to the far end, metres."),
    Bool("Pathway", "bClouds", "Clouds",
        "The pathway is a tunnel of slowly drifting clouds: cloud sections end to end along the corridor, whose walls "
        "and ceiling stay solid but unseen. With our own clouds the floor is unseen too (you walk on their "
        "cloud floor). Off, or on a machine without the cloud material: plain walls."),
    Number("Pathway", "CloudFrameRate", "Clouds", AtLeast(1), Slider(5, 60),
        "How fast the cloud loop plays, frames a second (every section on the same frame, so only those frames "
        "stream). Below CloudNativeFrameRate the clouds billow slower (a little steppier: the loop has only 201 "
        "frames)."),
    Number("Pathway", "CloudNativeFrameRate", "Clouds", AtLeast(1), Slider(10, 60),
        "The speed the cloud loop was made for, frames a second (the pack's demos play 50.5)."),
    Number("Pathway", "CloudSpinPerSlowdown", "Clouds", AtLeast(0.1f), Slider(0.1f, 60),
        "The sections also turn around the corridor's line (every other one the other way), the more the slower the "
        "clouds play: this many degrees a second times the slowdown (1 - CloudFrameRate / "
        "CloudNativeFrameRate)."),
    Number("Pathway", "CloudSectionLength", "Clouds", AtLeast(5), Slider(10, 200),
        "Our own clouds (a cloud material without a texture, which makes its clouds itself): a section's length, "
        "metres."),
    Number("Pathway", "CloudWidth", "Clouds", AtLeast(4), Slider(8, 40),
        "Our own clouds: a section's width and height, metres (the clouds ring a clear middle)."),
    Number("Pathway", "CloudVoxelSize", "Clouds", AtLeast(4), Slider(6, 50),
        "Our own clouds: how finely the volume is sampled, cm between samples (smaller: sharper, costlier)."),
    Number("Pathway", "CloudScale", "Clouds", AtLeast(1), Slider(5, 60),
        "The pack's clouds: a section's size, as a multiple of the cloud texture's own (17.6: 68 m long, 14 m wide)."),
    Number("Pathway", "CloudOverlap", "Clouds", Between(0.01f, 0.6f), Slider(0.01f, 0.6f),
        "Each cloud section overlaps the next by this share of its length (hides the seams)."),
    Number("Pathway", "ViewDistance", "Clouds", AtLeast(10), Slider(20, 400),
        "How far down the tunnel you can see in our own clouds' murk, metres: by then it hides nearly everything "
        "(95%). Seeing less means meeting creatures with less warning. Sets MI_PathwayVolume's Haze (3 / this) "
        "for each trip."),
    Bool("Pathway", "bFixedExposure", "Look",
        "Inside the corridor the exposure is held fixed (a post-process volume around it), so the dim clouds read "
        "dark and eerie instead of the camera brightening them until they look washed out. Off: the camera's "
        "usual auto exposure."),
    Number("Pathway", "ExposureEV100", "Look", NoLimits, Slider(-4, 16),
        "The fixed exposure, EV100: the scene brightness that shows as mid-grey (higher = darker picture). The "
        "overworld's daylight sits around 12-14; the clouds are far dimmer."),
    Number("Pathway", "ExposureCompensation", "Look", NoLimits, Slider(-5, 5),
        "Brighter (+) or darker (-) on top of that, in stops."),
    Bool("Pathway", "bWallTouch", "Walls",
        "Touching the pathway's walls (the user's design, 2026-12-08): a warning (the screen's edge, and a sound), "
        "and staying against them for WallTouchSeconds drops you out of the pathway (landing like an abort; "
        "with the party drop rule). The side walls, the ceiling, the wall behind and any floor marked as a wall "
        "count. Off: walls are only walls."),
    Number("Pathway", "WallTouchSeconds", "Walls", AtLeast(0.2f), Slider(0.5f, 15),
        "How long against a wall drops you out, seconds (after WallTouchGrace)."),
    Number("Pathway", "WallTouchMargin", "Walls", AtLeast(0.01f), Slider(0.02f, 1),
        "Within this distance of a wall counts as touching it, metres."),
    Number("Pathway", "WallTouchGrace", "Walls", AtLeast(0), Slider(0, 2),
        "Leeway for network lag, seconds: a touch shorter than this doesn't count (no warning), and leaving a wall "
        "for less than this doesn't start the count again."),
    Bool("Pathway", "bWallTouchWarning", "Walls",
        "The warning: a red glow at the screen's edge growing toward the drop-out, and a beep."),
    Number("Pathway", "CloudDrawDistance", "Clouds", AtLeast(10), Slider(20, 500),
        "Cloud sections further than this from the camera aren't drawn, metres (volumes are costly to draw). Our own "
        "are drawn at least as far as ViewDistance and a section more."),
    Number("Pathway", "ExitOpensFrom", "Clouds", AtLeast(2), Slider(10, 300),
        "Our own clouds' murk (MI_PathwayVolume's Haze) hides the far end, but not its portal (the engine doesn't fog "
        "what's see-through inside a volume): the portal opens as you come near, growing from nothing at this "
        "distance, metres..."),
    Number("Pathway", "ExitOpenAt", "Clouds", AtLeast(1), Slider(5, 200),
        "... to its full size at this distance, metres."),
    Number("Pathway", "DifficultyStart", "Difficulty", AtLeast(0), Slider(0, 10),
        "Difficulty when the trip starts. Threat is one number rising with time spent in the pathway."),
    Number("Pathway", "DifficultyPerSecond", "Difficulty", AtLeast(0.001f), Slider(0.001f, 2),
        "Difficulty gained per second in the pathway."),
    Number("Pathway", "DifficultyMax", "Difficulty", AtLeast(1), Slider(1, 50),
        "Difficulty never goes above this; spawn rate and count cap reach their hard values here."),
    Bool("Pathway", "bSpawnCreatures", "Spawning",
        "Creatures come out of the walls, floor and ceiling at all. Each kind has its own timer, cap, level range and "
        "distance from the player (Creatures > Kinds > Spawning); the totals below hold over all kinds."),
    Number("Pathway", "FirstSpawnDelay", "Spawning", AtLeast(0), Slider(0, 30),
        "Seconds into a trip before the first creature can appear."),
    Number("Pathway", "SpawnGap", "Spawning", AtLeast(0.05f), Slider(0.05f, 10),
        "Never two creatures closer together than this, seconds (when several kinds are due, they take turns)."),
    Integer("Pathway", "MaxAliveEasy", "Spawning", AtLeast(1), Slider(1, 50),
        "Most creatures of all kinds alive at once at difficulty 0."),
    Integer("Pathway", "MaxAliveHard", "Spawning", AtLeast(1), Slider(1, 100), "... at the top difficulty."),
    Integer("Pathway", "MaxPerTrip", "Spawning", AtLeast(1), Slider(1, 500),
        "Most creatures of all kinds one trip brings out, however long it lasts."),
    Number("Pathway", "ExtraPerPartyMember", "Spawning", AtLeast(0), Slider(0, 2),
        "A bigger party meets more: every cap, total and spawn rate grows by this share for each player after the "
        "first (0.4: a party of 10 meets 4.6 times as many). Their health grows too (Scaling > "
        "HealthPerExtraMember)."),
    Bool("Pathway", "bDespawnBehind", "Spawning",
        "Creatures left far behind the party go away (they stop counting toward the caps)."),
    Number("Pathway", "DespawnBehind", "Spawning", AtLeast(5), Slider(10, 300),
        "... this far behind the rearmost player, metres."),
    Bool("Pathway", "bWaves", "Waves",
        "Pressure comes in waves: calm (spawning as usual) for WaveEvery, then a wave (spawning faster, higher caps) "
        "for WaveLength, then a lull (nothing comes) for LullLength, and round again. Off: steady all along."),
    Number("Pathway", "WaveEvery", "Waves", AtLeast(1), Slider(1, 120),
        "Calm before each wave (the first counts from the trip's start), seconds."),
    Number("Pathway", "WaveLength", "Waves", AtLeast(1), Slider(1, 60), "How long a wave lasts, seconds."),
    Number("Pathway", "WaveRate", "Waves", AtLeast(1), Slider(1, 6),
        "During a wave creatures come this many times as often."),
    Number("Pathway", "WaveCapBoost", "Waves", AtLeast(1), Slider(1, 4),
        "... and every cap is this many times higher."),
    Number("Pathway", "LullLength", "Waves", AtLeast(0.5f), Slider(0.5f, 60),
        "The breather after a wave: nothing comes, seconds."),
    Bool("Pathway", "bCatchUp", "Catch-up",
        "Catch-up: running ahead fast brings creatures and barriers sooner (dawdling is already punished: difficulty "
        "grows with time). Measured on whoever is furthest along."),
    Number("Pathway", "RushFrom", "Catch-up", AtLeast(0.5f), Slider(1, 20),
        "Moving along the corridor faster than this (on average, RushWindow) starts catch-up, m/s (walking is 6)."),
    Number("Pathway", "RushFull", "Catch-up", AtLeast(1), Slider(1, 25),
        "... and at this pace it's at full strength, m/s (sprinting is 10)."),
    Number("Pathway", "RushWindow", "Catch-up", AtLeast(0.5f), Slider(0.5f, 20),
        "The pace is averaged over about this long, seconds."),
    Number("Pathway", "RushSpawnBoost", "Catch-up", AtLeast(1), Slider(1, 6),
        "At full catch-up creatures come this many times as often."),
    Number("Pathway", "RushBarrierBoost", "Catch-up", AtLeast(1), Slider(1, 6),
        "... and the wait for the next barrier runs this many times as fast."),
    Number("Pathway", "FloorWeight", "Spawning", AtLeast(0), Slider(0, 10),
        "How often creatures come out of the floor, against the others (relative weights)."),
    Number("Pathway", "WallWeight", "Spawning", AtLeast(0), Slider(0, 10),
        "How often creatures come out of the side walls (relative weight)."),
    Number("Pathway", "CeilingWeight", "Spawning", AtLeast(0), Slider(0, 10),
        "How often creatures drop from the ceiling (relative weight)."),
    Number("Pathway", "HealthPerDifficulty", "Scaling", AtLeast(0), Slider(0, 1),
        "Creature health grows by this share per point of difficulty (0.1 = +10% per point)."),
    Number("Pathway", "DamagePerDifficulty", "Scaling", AtLeast(0), Slider(0, 1),
        "Creature damage grows by this share per point of difficulty."),
    Number("Pathway", "SpeedPerDifficulty", "Scaling", AtLeast(0), Slider(0, 0.5f),
        "Creature speed grows by this share per point of difficulty."),
    Number("Pathway", "HealthPerLevel", "Scaling", AtLeast(0), Slider(0, 1),
        "Creature (and barrier) health grows by this share per party level above 1 (Gateways & Trips > Party)."),
    Number("Pathway", "DamagePerLevel", "Scaling", AtLeast(0), Slider(0, 1),
        "Creature damage grows by this share per party level above 1."),
    Number("Pathway", "SpeedPerLevel", "Scaling", AtLeast(0), Slider(0, 0.2f),
        "Creature speed grows by this share per party level above 1."),
    Number("Pathway", "HealthPerExtraMember", "Scaling", AtLeast(0), Slider(0, 2),
        "Creature (and barrier) health grows by this share for each player in the party after the first."),
    Bool("Pathway", "bBarriers", "Barriers",
        "Now and then a rift wall closes the corridor ahead and has to be shot down (pause menu: Barriers)."),
    Number("Pathway", "BarrierFirstDelay", "Barriers", AtLeast(0), Slider(0, 60),
        "Seconds into a trip before the first barrier."),
    Number("Pathway", "BarrierInterval", "Barriers", AtLeast(1), Slider(1, 120),
        "Seconds between barriers (counted once the last one is down)."),
    Number("Pathway", "BarrierAhead", "Barriers", AtLeast(3), Slider(3, 100),
        "A barrier rises this far ahead of the player, metres."),
    Number("Pathway", "BarrierHealth", "Barriers", AtLeast(1), Slider(1, 2000),
        "A barrier's health at difficulty 0 (grows like the creatures', Scaling > HealthPerDifficulty)."),
    Number("Pathway", "BarrierRiseSeconds", "Barriers", AtLeast(0.05f), Slider(0.05f, 5),
        "How long a barrier takes to rise out of the floor, seconds."),

    // Kind
    Enum("Kind", "Attack", "Kind", "How it fights."),
    Bool("Kind", "bFloorOnly", "Kind", "Only comes out of the floor (big ones: they'd stick out of a wall)."),
    Bool("Kind", "bSpawns", "Spawning", "This kind comes into the pathway at all."),
    Integer("Kind", "MinLevel", "Spawning", AtLeast(1), Slider(1, 100), "The lowest party level it comes for."),
    Integer("Kind", "MaxLevel", "Spawning", AtLeast(1), Slider(1, 200), "The highest party level it comes for."),
    Number("Kind", "FromDifficulty", "Spawning", AtLeast(0), Slider(0, 10),
        "It only comes once the trip's difficulty (time inside) has reached this."),
    Number("Kind", "SpawnIntervalEasy", "Spawning", AtLeast(0.1f), Slider(0.5f, 120),
        "Seconds between this kind's spawns at difficulty 0 (its own timer; the first comes as soon as it may)."),
    Number("Kind", "SpawnIntervalHard", "Spawning", AtLeast(0.1f), Slider(0.5f, 120), "... at the top difficulty."),
    Integer("Kind", "MaxAliveEasy", "Spawning", AtLeast(1), Slider(1, 30),
        "Most of this kind alive at once at difficulty 0."),
    Integer("Kind", "MaxAliveHard", "Spawning", AtLeast(1), Slider(1, 50), "... at the top difficulty."),
    Number("Kind", "AlivePerLevel", "Spawning", AtLeast(0), Slider(0, 2),
        "For each party level above MinLevel, this many more of it may be alive at once."),
    Number("Kind", "FasterPerLevel", "Spawning", AtLeast(0), Slider(0, 0.5f),
        "For each party level above MinLevel, it comes this share more often (0.05: 5% a level)."),
    Integer("Kind", "MaxPerTrip", "Spawning", AtLeast(1), Slider(1, 200), "Most of this kind one trip brings out."),
    Number("Kind", "SpawnAheadMin", "Spawning", AtLeast(1), Slider(1, 100),
        "It appears at least this far ahead of a player, metres."),
    Number("Kind", "SpawnAheadMax", "Spawning", AtLeast(1), Slider(1, 200), "... and at most this far, metres."),
    Number("Kind", "SpawnBehindChance", "Spawning", Between(0, 1), Slider(0, 1),
        "Share of its spawns that come from behind instead (0 = never, 1 = always)."),
    Bool("Kind", "bCanBeElite", "Spawning", "It can come as an elite (Creatures > Elites)."),
    Number("Kind", "Health", "Stats", AtLeast(1), Slider(1, 1000), "Health."),
    Number("Kind", "Damage", "Stats", AtLeast(0), Slider(0, 100), "Damage per hit, grab or shot."),
    Number("Kind", "Speed", "Stats", AtLeast(0.1f), Slider(0.1f, 20),
        "Moving speed, m/s (the player walks 6 and sprints 10)."),
    Number("Kind", "AttackReach", "Stats", AtLeast(0.1f), Slider(0.1f, 5),
        "Reach of its melee hit or grab, from the edge of its body, metres."),
    Number("Kind", "WindUp", "Stats", AtLeast(0.05f), Slider(0.05f, 3),
        "Wind-up before a hit, grab or shot (it flashes; its wind-up clip plays), seconds."),
    Number("Kind", "Recovery", "Stats", AtLeast(0.05f), Slider(0.05f, 5),
        "Pause after attacking before it can again, seconds."),
    Number("Kind", "Height", "Body", AtLeast(0.3f), Slider(0.3f, 6), "Body height (the collision capsule), metres."),
    Number("Kind", "Radius", "Body", AtLeast(0.1f), Slider(0.1f, 3), "Body radius (the collision capsule), metres."),
    Number("Kind", "ModelScale", "Model", AtLeast(0.05f), Slider(0.1f, 5), "Mesh scale (1 = as imported)."),
    Number("Kind", "ModelYaw", "Model", NoLimits, Slider(-180, 180),
        "Mesh turn, degrees (a mesh that faces +Y needs -90)."),
    Number("Kind", "RunClipSpeed", "Clips", AtLeast(0.1f), Slider(0.5f, 20),
        "The speed the run clip matches at its normal rate, m/s (it plays faster or slower to match)."),

    // Creatures
    Number("Creatures", "EmergeSeconds", "Emerging", AtLeast(0.1f), Slider(0.1f, 5),
        "How long coming out of a surface takes (a rift opens, then it pushes out), seconds."),
    Number("Creatures", "RiftShare", "Emerging", Between(0, 0.9f), Slider(0, 0.9f),
        "Share of the emerge time spent on the rift alone before the body shows (the telegraph)."),
    Number("Creatures", "RiftSize", "Emerging", AtLeast(0.2f), Slider(0.2f, 6), "Rift size, metres across."),
    Bool("Creatures", "bLunges", "Lunge", "Lungers leap (pause menu: Lungers leap). Off: they only hit like melee."),
    Number("Creatures", "LungeFrom", "Lunge", AtLeast(1), Slider(1, 20),
        "A lunger leaps once it's this close, metres."),
    Number("Creatures", "LungeSpeed", "Lunge", AtLeast(1), Slider(1, 40), "Leaping speed, m/s."),
    Number("Creatures", "LungeWindUp", "Lunge", AtLeast(0.05f), Slider(0.05f, 2),
        "The crouch before a leap (its tell), seconds."),
    Number("Creatures", "LungeCooldown", "Lunge", AtLeast(0.1f), Slider(0.1f, 20),
        "Seconds before a lunger can leap again."),
    Bool("Creatures", "bHop", "Corridor pieces",
        "In a generated corridor creatures hop what's in their way toward the player: a gap ahead (a leap across), a "
        "ledge up (a jump onto it). Off: they walk, and drop into pits."),
    Number("Creatures", "HopUp", "Corridor pieces", AtLeast(1), Slider(2, 15),
        "A hop's speed up, m/s (6: about 1.8 m high)."),
    Number("Creatures", "HopForward", "Corridor pieces", AtLeast(1), Slider(2, 20),
        "... and forward, m/s (8 with 6 up: about 9 m across)."),
    Number("Creatures", "HopCooldown", "Corridor pieces", AtLeast(0.1f), Slider(0.2f, 5), "Seconds between hops."),
    Number("Creatures", "PitVanishDepth", "Corridor pieces", AtLeast(0.2f), Slider(0.5f, 5),
        "A creature that ends up this far below the floor (in a pit) goes, metres."),
    Number("Creatures", "BladeDamageToCreatures", "Corridor pieces", AtLeast(0), Slider(0, 3),
        "Swinging blades hit creatures too (the obstacle's BladeDamage, times this). 0: they pass through."),
    Bool("Creatures", "bGrabs", "Grab",
        "Grabbers hold you in place until they die (pause menu: Grabbers hold you). Off: they hit like melee."),
    Number("Creatures", "GrabDamagePerSecond", "Grab", AtLeast(0), Slider(0, 50),
        "Damage per second while held, at difficulty 0 (scaled like its Damage)."),
    Bool("Creatures", "bRanged", "Ranged",
        "Ranged creatures (Throw and Cast kinds) come at all (pause menu: Ranged creatures)."),
    Number("Creatures", "ThrowRange", "Throw", AtLeast(2), Slider(2, 100),
        "A thrower throws from this close or closer, metres."),
    Number("Creatures", "ThrowArc", "Throw", Between(0.05f, 0.95f), Slider(0.05f, 0.95f),
        "The throw's arc: low values lob it high, 0.5 is a medium arc, high values throw it flat and straight at you."),
    Number("Creatures", "ThrowLead", "Throw", Between(0, 1.5f), Slider(0, 1.5f),
        "How much it aims ahead of where you're running (0 = at you, 1 = where you'll be)."),
    Number("Creatures", "RockSize", "Throw", AtLeast(0.1f), Slider(0.1f, 3), "The boulder's size, metres across."),
    Number("Creatures", "SplashRadius", "Throw", AtLeast(0), Slider(0, 10),
        "Where it lands it hurts within this, metres."),
    Number("Creatures", "CastRange", "Cast", AtLeast(2), Slider(2, 100),
        "A caster casts from this close or closer, metres."),
    Number("Creatures", "CastKeepAway", "Cast", AtLeast(0), Slider(0, 50),
        "It backs away when you're closer than this, metres (0 = never)."),
    Number("Creatures", "CastBoltSpeed", "Cast", AtLeast(1), Slider(1, 100), "Its bolt's speed, m/s."),
    Number("Creatures", "CastBoltSize", "Cast", AtLeast(0.05f), Slider(0.05f, 2), "Its bolt's size, metres across."),
    Number("Creatures", "CastLead", "Cast", Between(0, 1.5f), Slider(0, 1.5f),
        "How much it aims ahead of where you're running (0 = at you, 1 = where you'll be)."),
    Bool("Creatures", "bElites", "Elites",
        "Elites: now and then a creature comes out stronger, bigger and with a glowing rim (pause menu: Elites). The "
        "chance grows with the party's level and the trip's difficulty, up to EliteChanceMax; a kind can opt "
        "out (bCanBeElite)."),
    Number("Creatures", "EliteChance", "Elites", Between(0, 1), Slider(0, 0.5f),
        "Chance a creature is an elite at party level 1 and difficulty 0."),
    Number("Creatures", "EliteChancePerLevel", "Elites", Between(0, 0.2f), Slider(0, 0.05f),
        "... more by this for each party level above 1."),
    Number("Creatures", "EliteChancePerDifficulty", "Elites", Between(0, 0.5f), Slider(0, 0.1f),
        "... and by this for each point of difficulty (time inside)."),
    Number("Creatures", "EliteChanceMax", "Elites", Between(0, 1), Slider(0, 1), "... but never more than this."),
    Number("Creatures", "EliteHealth", "Elites", AtLeast(1), Slider(1, 10),
        "An elite's health is this many times a normal one's."),
    Number("Creatures", "EliteDamage", "Elites", AtLeast(1), Slider(1, 5), "... its damage."),
    Number("Creatures", "EliteSpeed", "Elites", AtLeast(0.5f), Slider(0.5f, 2), "... its speed."),
    Number("Creatures", "EliteSize", "Elites", AtLeast(0.5f), Slider(0.8f, 2), "... and its size (body and model)."),
    Number("Creatures", "EliteGlow", "Elites", AtLeast(0.1f), Slider(0.5f, 40), "... and brightness."),
    Bool("Creatures", "bAttackSlots", "Attack slots",
        "Attack slots: only so many creatures attack one player at once and the rest wait their turn, so a big fight "
        "stays readable (pause menu: Attack slots). A creature holds its slot from its wind-up until it has "
        "recovered (a grabber while it holds on). Each player has their own slots."),
    Integer("Creatures", "MeleeSlots", "Attack slots", AtLeast(1), Slider(1, 10),
        "Creatures attacking one player up close (melee, lunge, grab) at once."),
    Integer("Creatures", "RangedSlots", "Attack slots", AtLeast(1), Slider(1, 10),
        "Creatures shooting at one player (throw, cast) at once."),
    Number("Creatures", "WaitDistance", "Attack slots", AtLeast(1), Slider(1, 15),
        "A melee creature waiting its turn keeps about this far from the player, metres, circling."),
    Number("Creatures", "CircleSpeed", "Attack slots", Between(0.05f, 1), Slider(0.05f, 1),
        "... circling (a ranged one strafing) at this share of its speed."),
    Number("Creatures", "TurnRest", "Attack slots", AtLeast(0.1f), Slider(0.1f, 10),
        "After its turn a creature waits at least this long before attacking again, so the others get theirs, "
        "seconds."),

    // Drops
    Number("Drops", "RadiusShare", "Half circle", AtLeast(0.01f), Slider(0.05f, 2),
        "A death or an abort lands you anywhere in a half circle around P, the point on the straight A-B line "
        "matching your progress (after an abort's loss). The half circle's straight edge crosses the line at P "
        "and it curves back toward A, so you never land further along than P. Its radius is this share of the "
        "distance still left from P to B (0.5: dying early lands you far off the line, dying late near it)."),
    Number("Drops", "MinRadius", "Half circle", AtLeast(1), Slider(1, 200),
        "The half circle's radius is never less than this, metres."),
    Number("Drops", "Inconvenience", "Inconvenience", Between(0, 1), Slider(0, 1),
        "How inconvenient the landing spot is (always on safe ground): 0 anywhere in the half circle at random; 1 the "
        "most inconvenient of Candidates safe spots, by the four kinds of inconvenience below (each weighs this "
        "much). In between, a mix. The half circle also grows by InconvenienceGrowth at 1, for room."),
    Number("Drops", "InconvenientBack", "Inconvenience", Between(0, 1), Slider(0, 1),
        "Inconvenient: further back toward where you started."),
    Number("Drops", "InconvenientSide", "Inconvenience", Between(0, 1), Slider(0, 1),
        "Inconvenient: further off to the side of the route."),
    Number("Drops", "InconvenientRough", "Inconvenience", Between(0, 1), Slider(0, 1),
        "Inconvenient: on rough ground (the ground's height changes a lot around it: hills, hollows)."),
    Number("Drops", "InconvenientFarFromGateways", "Inconvenience", Between(0, 1), Slider(0, 1),
        "Inconvenient: far from any gateway."),
    Number("Drops", "InconvenienceGrowth", "Inconvenience", AtLeast(0), Slider(0, 2),
        "At Inconvenience 1 the half circle is this share bigger (0.5: half as big again)."),
    Integer("Drops", "Candidates", "Inconvenience", AtLeast(2), Slider(2, 40),
        "How many safe spots are compared (more: closer to the most inconvenient there is, more traces)."),
    Number("Drops", "RoughProbe", "Inconvenience", AtLeast(1), Slider(2, 50),
        "Rough ground: the ground's height is compared this far around a spot, metres."),
    Number("Drops", "RoughSpan", "Inconvenience", AtLeast(0.5f), Slider(1, 50),
        "... and this much rise or fall within that counts as fully rough, metres."),
    Number("Drops", "FarFromGatewayDistance", "Inconvenience", AtLeast(10), Slider(20, 2000),
        "Far from gateways: this far from the nearest one counts as fully far, metres."),
    Integer("Drops", "Tries", "Valid ground", AtLeast(1), Slider(1, 200),
        "Tries at random spots (for all the Candidates) before falling back to the nearest gateway."),
    Number("Drops", "MaxSlopeDegrees", "Valid ground", Between(1, 89), Slider(1, 89),
        "Steepest ground that counts, degrees."),
    Number("Drops", "TraceUp", "Valid ground", AtLeast(1), Slider(1, 2000),
        "The ground search starts this far above the route's height, metres."),
    Number("Drops", "TraceDown", "Valid ground", AtLeast(1), Slider(1, 2000),
        "... and ends this far below it, metres."),
    Number("Drops", "ClearRadius", "Valid ground", AtLeast(0.1f), Slider(0.1f, 3),
        "Room needed to stand: radius, metres."),
    Number("Drops", "ClearHeight", "Valid ground", AtLeast(0.3f), Slider(0.3f, 5),
        "Room needed to stand: height, metres."),
    Bool("Drops", "bAvoidWater", "Valid ground",
        "Water volumes (physics volumes marked as water) don't count as ground."),
    Bool("Drops", "bUseNavMesh", "Valid ground",
        "When the map has a nav mesh, a landing spot must be on it (snapped within NavReach)."),
    Number("Drops", "NavReach", "Valid ground", AtLeast(0.1f), Slider(0.1f, 10),
        "How far a landing spot may be snapped to reach the nav mesh, metres."),

    // Forging
    Bool("Forging", "bForging", "Forging", "Forging works (the smithy's stations answer E)."),
    Number("Forging", "CellSize", "Bar", Between(0.002f, 0.02f), Slider(0.003f, 0.01f),
        "The bar's grid: a cell's side, metres (smaller: finer shaping, more to send and draw)."),
    Number("Forging", "RoomHeat", "Bar", AtLeast(0), Slider(0, 50),
        "The room's heat: a bar cools toward it, degrees C."),
    Number("Forging", "ScaleLossPerHeat", "Bar", Between(0, 0.2f), Slider(0, 0.05f),
        "Each time the bar goes into the furnace it loses this share of its metal to scale."),
    Number("Forging", "BlowStrength", "Anvil", Between(0.01f, 0.5f), Slider(0.02f, 0.3f),
        "How far one blow moves the metal where it lands squarely (the share it thins, at full heat)."),
    Number("Forging", "HammerRadius", "Anvil", AtLeast(0.005f), Slider(0.01f, 0.1f),
        "The hammer face's radius, metres (it moves less toward the rim)."),
    Number("Forging", "BlowReach", "Anvil", AtLeast(0.002f), Slider(0.005f, 0.15f),
        "How far a blow's push reaches into the metal around it, metres: it fades over about this distance, so the "
        "cells beside the hammer move a little less, the next ones less again (a smooth taper; small: a sharp "
        "bulge)."),
    Number("Forging", "PeenHalfWidth", "Anvil", AtLeast(0.002f), Slider(0.003f, 0.05f),
        "The cross-peen's half width across its line, metres (its line reaches 1.5 x HammerRadius each way)."),
    Number("Forging", "TapShare", "Anvil", Between(0.05f, 1), Slider(0.1f, 1),
        "A quick click is this share of a full blow; holding the button charges it to full over ChargeSeconds."),
    Number("Forging", "ChargeSeconds", "Anvil", AtLeast(0.05f), Slider(0.2f, 3), ""),
    Number("Forging", "BarSlideSpeed", "Anvil", AtLeast(0.01f), Slider(0.05f, 1),
        "The left hand: how fast W/A/S/D slide the bar on the anvil, metres a second; how far a mouse wheel notch "
        "turns it, degrees."),
    Number("Forging", "BarTurnDegrees", "Anvil", AtLeast(1), Slider(1, 90), ""),
    Number("Forging", "BlowCooldown", "Anvil", AtLeast(0.05f), Slider(0.1f, 2),
        "The quickest blows can follow each other, seconds."),
    Number("Forging", "ColdStrain", "Anvil", Between(0, 1), Slider(0, 1),
        "A full blow below the metal's working heat adds this much strain where it lands; at 1 it cracks there."),
    Number("Forging", "MinThickness", "Anvil", AtLeast(0.0002f), Slider(0.0005f, 0.01f),
        "The thinnest a hammer can make the metal, metres (the grinder can take it off altogether)."),
    Number("Forging", "CursorPerPixel", "Anvil", AtLeast(0.00005f), Slider(0.0001f, 0.005f),
        "The hammer's cursor moves this far over the anvil per pixel of mouse, metres."),
    Number("Forging", "AimPerPixel", "Grinder", AtLeast(0.0001f), Slider(0.0005f, 0.01f),
        "The grinding wheel's contact moves along the bar this share of its length per pixel of mouse."),
    Number("Forging", "QuenchSoftShare", "Quench", Between(0, 1), Slider(0, 1),
        "Quenched outside the metal's window it still gets this share of the hardness it could have."),
    Number("Forging", "QuenchCrackChance", "Quench", Between(0, 1), Slider(0, 1),
        "The chance quenching above the window cracks it, 0..1."),
    Number("Forging", "GrindRadius", "Grinder", AtLeast(0.002f), Slider(0.005f, 0.08f),
        "The wheel's reach along the bar from the contact, metres."),
    Number("Forging", "GrindAllowance", "Shaping", AtLeast(0.0001f), Slider(0.0002f, 0.005f),
        "Shaping leaves this much more thickness than the finished piece's, metres, for the grinder to take off (the "
        "user's forging order, 2026-12-10: shape, even it out soft, quench, sharpen). The anvil's guide, its "
        "colours and the match at the anvil aim at it; the stock bar holds enough metal for it."),
    Bool("Forging", "bThinWarning", "Shaping",
        "The too-thin warning: amber where the metal nears the finished thickness, and on the hammer's cursor when "
        "the next blow would take a spot under it (it can't be put back). Off: only the colours and the quality "
        "cost."),
    Bool("Forging", "bThinStops", "Shaping",
        "A blow that would take any spot under the finished thickness is not struck (hit lighter, or somewhere "
        "thicker); the extra width is left to the grinder's outline step. Off: the blow lands and the thin "
        "warning only warns."),
    Number("Forging", "ThinWarning", "Shaping", AtLeast(0.0001f), Slider(0.0002f, 0.004f),
        "Amber from this far above the finished thickness, metres."),
    Number("Forging", "StockWidthShare", "Shaping", Between(0.2f, 1), Slider(0.3f, 1),
        "The stock's width: a rectangular bar (bRectangleStock) this share of the piece's widest (the user's ask, "
        "2026-12-11: start it wider, widening was the hard part); the outline-shaped one, this share of its "
        "width at each point. As thick as the metal makes it; shaping spreads it out to the outline and thins "
        "it."),
    Number("Forging", "StockLengthShare", "Shaping", Between(0.2f, 1), Slider(0.3f, 1),
        "... and at this share of its length, the outline squeezed to fit (the user's ask, 2026-12-10: thinning a "
        "full-length bar always made it far too long; start it shorter and thicker, so the thinning draws it "
        "out to length). 1: the piece's full length, as before. A pattern can have its own (its "
        "StockLengthShare: the axe head's is 1)."),
    Bool("Forging", "bRectangleStock", "Shaping",
        "The stock is a plain rectangular bar, thicker than needed everywhere: StockLengthShare of the piece's "
        "length, StockWidthShare of its widest width, the same thickness all over. Off: the stock has the "
        "piece's outline."),
    Bool("Forging", "bCentredPattern", "Shaping",
        "The pattern lies in the middle of the bar's grid, where the starting bar starts, and stays there: hammering "
        "spreads the metal out to it, toward the handle end and the tip. Off: the pattern is laid from the "
        "metal's handle end along its middle, so it moves as that end moves."),
    Number("Forging", "ProfileAllowance", "Shaping", AtLeast(0.001f), Slider(0.002f, 0.02f),
        "Shaping: metal this far outside the outline (each side, metres) still counts as right: the grinder's profile "
        "takes it to the exact shape."),
    Number("Forging", "ProfileRadius", "Grinder", AtLeast(0.002f), Slider(0.003f, 0.03f),
        "The grinder's profile: the reach of the wheel's rim around the contact, metres."),
    Number("Forging", "BevelAngle", "Grinder", Between(3, 60), Slider(5, 45),
        "The bevel's angle to start with, degrees (the mouse wheel changes it at the grinder, BevelAngleMin to "
        "BevelAngleMax): shallower is a thinner, sharper edge with a wider bevel."),
    Number("Forging", "BevelAngleMin", "Grinder", Between(3, 60), Slider(3, 30), ""),
    Number("Forging", "BevelAngleMax", "Grinder", Between(3, 60), Slider(15, 60), ""),
    Number("Forging", "EdgeAngleTolerance", "Grinder", Between(0.1f, 20), Slider(0.5f, 10),
        "The bevel within this many degrees of the recipe's angle (the pattern's EdgeAngle) costs nothing."),
    Number("Forging", "EdgeAngleCost", "Grinder", Between(0.001f, 0.2f), Slider(0.005f, 0.05f),
        "Past that, each degree off costs this share of the piece's quality ..."),
    Number("Forging", "EdgeAngleCostMax", "Grinder", Between(0.01f, 1), Slider(0.05f, 0.5f),
        "... at most this share."),
    Number("Forging", "FaceGrindBite", "Grinder", AtLeast(0.0001f), Slider(0.0002f, 0.003f),
        "The grinder on the faces takes only metal within this much of the highest at the contact, metres: the high "
        "spots go first, evening the thickness out."),
    Number("Forging", "WidthWeight", "Quality", AtLeast(0), Slider(0, 3),
        "How much a shape miss costs: the width's (the outline), the length's and the thickness's."),
    Number("Forging", "LengthWeight", "Quality", AtLeast(0), Slider(0, 3), ""),
    Number("Forging", "ThicknessWeight", "Quality", AtLeast(0), Slider(0, 3), ""),
    Number("Forging", "ThinWeight", "Quality", AtLeast(0), Slider(0, 5),
        "Metal thinner than the finished piece can't be put back: each share of the piece's metal (inside its "
        "outline) that thin costs this much of the shape's score."),
    Number("Forging", "CrackPenalty", "Quality", Between(0, 1), Slider(0, 0.5f),
        "Each crack takes this share off the quality."),
    Number("Forging", "BurnPerSecond", "Quality", Between(0, 1), Slider(0, 0.5f),
        "Each second above the metal's burning heat takes this share off the quality."),
    Number("Forging", "GradeCommon", "Quality", Between(0, 1), Slider(0, 1),
        "The least quality for each grade above Crude: Common, Fine, Superior, Masterwork."),
    Number("Forging", "GradeFine", "Quality", Between(0, 1), Slider(0, 1), ""),
    Number("Forging", "GradeSuperior", "Quality", Between(0, 1), Slider(0, 1), ""),
    Number("Forging", "GradeMasterwork", "Quality", Between(0, 1), Slider(0, 1), ""),
    Number("Forging", "SurfaceSmoothing", "Look", Between(0, 1), Slider(0, 1),
        "How the bar is drawn: how much each spot's thickness blends with its neighbours' (0: every hammer mark "
        "sharp, 1: very smooth). Only the look."),
    Integer("Forging", "OutlineSmoothing", "Look", Between(0, 30), Slider(0, 20),
        "How many cells along its length the bar's drawn outline is smoothed over (0: it follows the cells, steps and "
        "all). Only the look."),
    Number("Forging", "EdgeRounding", "Look", Between(0.0001f, 0.01f), Slider(0.0005f, 0.005f),
        "How far in from its outline the bar's faces curve down to the edge, metres (a forged, rounded edge). Only "
        "the look."),
    Number("Forging", "BarGlow", "Look", Between(0, 20), Slider(0, 5),
        "How brightly the hot bar glows (its emission, times the heat's colour), so it reads as hot without its glow "
        "washing out the shape the hammer gives it (the user, 2026-12-11). Only the look."),
    Number("Forging", "BarMetallic", "Look", Between(0, 1), Slider(0, 1),
        "How metallic the bar's surface is, 0..1 (more: the light's highlights show its dents and ridges). Only the "
        "look."),
    Number("Forging", "BarRoughness", "Look", Between(0.05f, 1), Slider(0.1f, 1),
        "How rough the bar's surface is, 0..1 (low: sharp shiny highlights; high: soft and dull). Only the look."),
    Number("Forging", "BarThinGlow", "Look", Between(0, 10), Slider(0, 4),
        "The hot bar's glow follows its thickness, like a heightmap (the user's idea, 2026-12-11): metal thinner than "
        "the thickest glows up to this much brighter, so every hammer mark shows as a brighter or darker patch. "
        "0: even."),
    Number("Forging", "BarSlopeDarken", "Look", Between(0, 20), Slider(0, 8),
        "The glow dims on slopes (the walls of each dent), this strongly, so the shape shows without a lamp. 0: even."),
    Number("Forging", "BarScale", "Look", Between(0, 1), Slider(0, 1),
        "How much the forge scale's mottling shows on the bar's surface, 0..1 (a forged texture, not a smooth blob)."),
    Number("Forging", "StationRange", "Smithy", AtLeast(0.5f), Slider(1, 5),
        "How close to a station you must stand to use it (E), metres."),
    Number("Forging", "CameraBlend", "Smithy", AtLeast(0.01f), Slider(0.05f, 2),
        "The camera's blend into and out of the close-up at the anvil and grinder, seconds."),
    Bool("Forging", "bWorkLights", "Smithy light",
        "A work light over the anvil and over the grinding wheel, coming in low from the far side, so the metal's "
        "dents, ridges and edges show (the user's ask, 2026-12-10: the light made it hard to see what the metal "
        "was doing; the sun from high up lit the bar flat)."),
    Number("Forging", "WorkLightIntensity", "Smithy light", AtLeast(1), Slider(10, 600),
        "How bright each work light is, candela (the sun on the bar is about 5 lux; 100 cd lights it about 20 lux)."),
    Number("Forging", "WorkLightRake", "Smithy light", Between(5, 85), Slider(10, 70),
        "How high above the bar's face the work light comes from, degrees: low shows the surface's shape most (raking "
        "light), high lights it flat."),
    Number("Forging", "CloseUpExposure", "Smithy light", Between(-4, 4), Slider(-3, 3),
        "The close-up views at the anvil and the wheel are this many stops darker (negative) or brighter than the "
        "camera would make them, so the glowing bar isn't washed out into one flat colour. 0: as the scene's "
        "exposure."),
    Bool("Forging", "bFloatingPiece", "Anvil view",
        "At the anvil the piece floats in the middle of the view, in its own light, and is worked there; the real one "
        "lies on the anvil behind it and takes the same shape (the user's design, 2026-12-11). Off: worked on "
        "the anvil itself."),
    Number("Forging", "BarTurnSpeed", "Anvil view", AtLeast(1), Slider(20, 360),
        "The left hand with the floating piece (the user's design, 2026-12-11): A/D turn the piece, its top speed in "
        "degrees a second ..."),
    Number("Forging", "BarTurnEase", "Anvil view", AtLeast(0.01f), Slider(0.05f, 1),
        "... reached (and lost, letting go) in this many seconds: it eases in and out."),
    Number("Forging", "BarRollSpeed", "Anvil view", AtLeast(1), Slider(30, 720),
        "W/S roll it toward its edge (W one edge, S the other), degrees a second; let go and it settles flat or on "
        "the edge it's nearer (a bar can't rest part way)."),
    Number("Forging", "BrushMin", "Anvil view", Between(0.1f, 1), Slider(0.2f, 1),
        "The hammer's brush (the mouse wheel): its size as a share of HammerRadius, from this (a small, light, "
        "precise blow) ..."),
    Number("Forging", "BrushMax", "Anvil view", Between(1, 4), Slider(1, 3),
        "... to this (a big, heavy one). The metal a blow moves goes with its size."),
    Number("Forging", "BrushStart", "Anvil view", Between(0.1f, 4), Slider(0.2f, 3),
        "The brush's size at the start, between BrushMin and BrushMax."),
    Number("Forging", "BrushStep", "Anvil view", Between(0.01f, 1), Slider(0.02f, 0.5f),
        "One notch of the mouse wheel changes the brush's size this much."),
    Number("Forging", "GrindPadRadius", "Anvil view", Between(0.002f, 0.1f), Slider(0.005f, 0.04f),
        "Grinding to the blank (the user's design, 2026-12-11): the pad's reach at brush 100%, metres."),
    Number("Forging", "GrindSpeed", "Anvil view", Between(0.05f, 20), Slider(0.2f, 15),
        "... and how fast it grinds, times the wheel's own rates (FaceRate evening the thickness, GrindRate the "
        "outline)."),
    Bool("Forging", "bEvenToThinnest", "Anvil view",
        "Evening the thickness (key 1 at the wheel) takes every spot down to the thinnest spot inside the outline. "
        "Off: down to the pattern's thickness; a spot already too thin stays as it is and does not take the "
        "rest under."),
    Number("Forging", "FloatDistance", "Anvil view", Between(0.15f, 2), Slider(0.25f, 1.2f),
        "How far in front of the camera the floating piece is, metres (nearer: bigger on screen)."),
    Bool("Forging", "bTopDownView", "Anvil view",
        "Seen straight from above: the camera AnvilViewUp above the work spot, looking straight down; the floating "
        "piece lies flat to the screen, handle on the left, as a copy scaled so that its length takes FloatFit "
        "of the screen's height, so turning it never takes an end off the screen; at the anvil and the grinder "
        "alike. Off: the angled view (AnvilViewBack, AnvilViewAim, FloatTilt, FloatRaise) at full size."),
    Bool("Forging", "bHideBodyAtWork", "Anvil view",
        "At the anvil or the grinder, the player's own body is hidden from them (the close-up looks down past it; the "
        "user's ask, 2026-12-11). Others still see it."),
    Number("Forging", "FloatFit", "Anvil view", Between(0.2f, 1), Slider(0.4f, 1),
        "Seen from above, the piece's length takes this share of the screen's height (it's drawn scaled to fit)."),
    Number("Forging", "CursorScreenSpeed", "Anvil view", Between(0.1f, 10), Slider(0.5f, 5),
        "On the floating piece (anvil and grinder), the cursor crosses the screen this many pixels per pixel of mouse "
        "(1: as fast as the mouse's own pointer), whatever the piece's size (the user's ask, 2026-12-11: too "
        "slow)."),
    Number("Forging", "FloatTilt", "Anvil view", Between(0, 80), Slider(0, 70),
        "How far the floating piece's face leans back from facing the camera, degrees (0: flat to the screen, so its "
        "thickness doesn't show; more shows it in depth)."),
    Number("Forging", "FloatLightIntensity", "Anvil view", AtLeast(0.1f), Slider(1, 200),
        "The floating piece's own light, candela: it lights only the piece, low across its face (WorkLightRake), so "
        "the room behind can stay dim."),
    Number("Forging", "FloatLightRake", "Anvil view", Between(2, 85), Slider(5, 60),
        "How high above the floating piece's face its light comes from, degrees: low rakes across it, so every dent "
        "and ridge the hammer leaves throws a shadow; high lights it flat."),
    Number("Forging", "AnvilViewExposure", "Anvil view", Between(-6, 4), Slider(-4, 2),
        "With the floating piece, the anvil view is this many stops darker (negative) than the scene's exposure, so "
        "the room behind is dim and the floating piece, in its own light, stands out (in place of "
        "CloseUpExposure there)."),
    Number("Forging", "FloatRaise", "Anvil view", Between(-30, 30), Slider(-20, 20),
        "The floating piece sits this far above the middle of the view, degrees, so the anvil and the real bar below "
        "it stay in sight."),
    Number("Forging", "AnvilViewBlur", "Anvil view", Between(0, 32), Slider(0, 8),
        "The anvil behind the floating piece is out of focus (depth of field, this f-number: lower is blurrier). 0: "
        "sharp."),
    Number("Forging", "AnvilViewVeil", "Anvil view", Between(0, 1), Slider(0, 1),
        "A see-through dark veil behind the floating piece, this dark (0: none, 1: black), so the room and the anvil "
        "are dim and the piece is what's seen (its own light is in front of it)."),
    Number("Forging", "OutlineWidth", "Anvil view", Between(0.1f, 5), Slider(0.2f, 3),
        "The pattern's outline at the anvil, as thick as this, millimetres (a thin tube, smooth on screen)."),
    Number("Forging", "AnvilViewBack", "Anvil view", Between(0.2f, 3), Slider(0.4f, 2),
        "The anvil view's camera: this far back from the anvil's face (toward the smith), metres."),
    Number("Forging", "AnvilViewUp", "Anvil view", Between(0.2f, 3), Slider(0.4f, 2),
        "... this high above the anvil's face, metres."),
    Number("Forging", "AnvilViewAim", "Anvil view", Between(-1, 2), Slider(-0.5f, 1),
        "... looking at the point this high above the anvil's face, metres (higher: the anvil sits lower in the view, "
        "below the floating piece)."),
    Bool("Forging", "bFireFlicker", "Fire light",
        "The forge's and the torch's light flickers like a fire. Off: steady."),
    Number("Forging", "FireFlicker", "Fire light", Between(0.01f, 1), Slider(0.05f, 0.8f),
        "How much the firelight's brightness wavers, as a share of it (0.35: up to about a third brighter or dimmer)."),
    Number("Forging", "FireFlickerSpeed", "Fire light", AtLeast(0.1f), Slider(0.5f, 6),
        "How quickly the firelight wavers, slow wavers a second (its quicker licks go about three times as fast)."),
    Number("Forging", "FireSway", "Fire light", Between(0.001f, 0.3f), Slider(0.005f, 0.1f),
        "How far the firelight drifts as it burns, metres: it makes the shadows move."),

    // Material
    Integer("Material", "FurnaceTier", "Material", AtLeast(1), Slider(1, 6),
        "The furnace tier it needs: a lower furnace can't get it hot enough to work."),
    Number("Material", "WorkHeat", "Heat", AtLeast(100), Slider(200, 2000),
        "Below this heat (degrees C) a blow barely moves it and may crack it."),
    Number("Material", "IdealHeat", "Heat", AtLeast(100), Slider(200, 2000),
        "At this heat and above a blow moves it fully."),
    Number("Material", "BurnHeat", "Heat", AtLeast(100), Slider(200, 2500),
        "Above this heat it burns, and every second there costs quality (Forging > BurnPerSecond)."),
    Number("Material", "QuenchHeat", "Heat treating", AtLeast(100), Slider(200, 2000),
        "Quenched at this heat it gets as hard as it can."),
    Number("Material", "QuenchWindow", "Heat treating", AtLeast(10), Slider(20, 500),
        "How far from QuenchHeat still hardens (none at the window's edge), degrees C. Further above it may crack."),
    Number("Material", "CoolRate", "Heat", AtLeast(0.001f), Slider(0.005f, 0.2f),
        "How fast it cools out of the furnace: the share of its heat above the room's lost per second."),
    Number("Material", "Workability", "Material", AtLeast(0.1f), Slider(0.2f, 3),
        "How far a blow moves it (1: as Forging > BlowStrength; softer metals more)."),
    Number("Material", "MaxHardness", "Heat treating", Between(1, 100), Slider(1, 100),
        "The hardest it can get, 0..100 (a furnace's HardnessCap may hold it lower)."),

    // Pattern
    Number("Pattern", "Length", "Shape", AtLeast(0.05f), Slider(0.05f, 2), "The finished length, metres."),
    Number("Pattern", "Thickness", "Shape", AtLeast(0.001f), Slider(0.001f, 0.05f),
        "The finished thickness along its middle (the spine), metres: throughout, unless Thicknesses gives it along "
        "the piece."),
    Number("Pattern", "EdgeThickness", "Shape", AtLeast(0), Slider(0, 0.02f),
        "At its edges, from EdgeFrom to the tip (the bevel), metres. 0: as thick as the spine."),
    Number("Pattern", "StockExtra", "Stock", AtLeast(1), Slider(1, 2),
        "The stock bar has this many times the blank's metal (at the shaping thickness: room for scale)."),
    Number("Pattern", "StockLengthShare", "Stock", Between(0, 1), Slider(0, 1),
        "Its stock starts at this share of its length (0: Forging > Shaping > StockLengthShare, everyone's). A piece "
        "that widens a lot (an axe's bit) wants its full length, 1: started short, the hammer thins the wide "
        "end to its thickness before it's anywhere near wide enough."),
    Bool("Pattern", "bOutlineStock", "Stock",
        "Its stock keeps the piece's outline even where Forging > Shaping > bRectangleStock makes bars plain "
        "rectangles. For a piece whose width changes a lot (an axe's bit widens from 3.5 to 11 cm): a bar of "
        "one width has too little metal where it must be wide, and spreading it there goes under the finished "
        "thickness (2026-12-11: the test smith got the axe head only to 39% from a rectangle)."),
    Number("Pattern", "MinMetal", "Stock", Between(0.1f, 1), Slider(0.3f, 1),
        "Less metal than this share of the finished piece's and it's scrap."),
    Number("Pattern", "EdgeFrom", "Shape", Between(0, 1), Slider(0, 1),
        "Where the sharpened edge starts, as a share of the length from the handle end (1: no edge)."),
    Number("Pattern", "EdgeAngle", "Shape", Between(0, 60), Slider(0, 40),
        "The angle to sharpen the edge at, degrees on each face: the grinder starts the bevel at it, and the piece's "
        "quality counts how close the bevel came (Forging > EdgeAngleTolerance, EdgeAngleCost). 0: the grinder "
        "uses Forging > BevelAngle."),
    Integer("Pattern", "AnvilTier", "Pattern", AtLeast(1), Slider(1, 6),
        "The anvil tier it needs (ornate pieces later need better anvils)."),

    // Furnace
    Number("Furnace", "MaxHeat", "Furnace", AtLeast(200), Slider(500, 2500), "The hottest it gets, degrees C."),
    Number("Furnace", "HeatRate", "Furnace", AtLeast(10), Slider(20, 1000),
        "How fast a bar in it heats, degrees C per second (slowing as it nears MaxHeat)."),
    Number("Furnace", "HardnessCap", "Furnace", Between(1, 100), Slider(1, 100),
        "The hardest a piece heated here can be quenched, 0..100."),

    // Wheel
    Number("Wheel", "GrindRate", "Wheel", AtLeast(0.0001f), Slider(0.0005f, 0.02f),
        "How much width it takes off at the contact, metres per second."),
    Number("Wheel", "FaceRate", "Wheel", AtLeast(0.00005f), Slider(0.0001f, 0.005f),
        "On the faces: how much thickness it takes off at the contact, metres per second."),
    Number("Wheel", "SharpenRate", "Wheel", AtLeast(0.01f), Slider(0.05f, 2),
        "How fast the bevel sharpens the edge at the contact, per second (1: fully sharp)."),
    Number("Wheel", "Wobble", "Wheel", AtLeast(0), Slider(0, 0.05f),
        "How far the contact wanders from where you hold it, metres (a poor wheel wobbles)."),
};

// Adding or removing a row stops the build until this number is changed too, so a row lost in an
// edit or a merge can't go unnoticed. It checks the count alone: a misspelt name or a repeated key
// still compiles.
static_assert(GRows.size() == 412, "The catalogue has 412 rows");
} // namespace

// A view of the static table in the order written above. The rows are fixed for the whole run, so
// callers may keep pointers to them, as the key index in VNSettingCatalogue.cpp does. They
// describe the settings and don't hold their current values.
std::span<const FVNSettingRow> SettingCatalogue()
{
    return GRows;
}
