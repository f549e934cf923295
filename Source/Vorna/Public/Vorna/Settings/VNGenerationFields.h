// The generation settings' keys, once, in declaration order: UVNGenerationSettings
// takes every line as a member (its numbers 0, the working values come from the
// ini), and FVNGenerationParams takes the PARAM lines with the structure's own
// defaults; MakeGenerationParams copies those by name. A line:
//   FIELD(Type, Name[, Default])    a setting the planner does not see
//   PARAM(Type, Name, ParamDefault) a setting copied into the parameter of the same name
// Inside the list only /* */ comments work: a // comment swallows the lines after it.
#pragma once
#include "Vorna/Settings/VNSettingDeclare.h"

// Feeds one list of keys to several small macros, so that the settings class, the planner's
// parameters, both field tables and the copy between them cannot drift apart. The caller chooses
// what FIELD and PARAM turn into; the list itself declares nothing. Values travel from the ini
// into the settings' members, then through the copy into a local Params. A PARAM line always needs
// its third argument, while a FIELD line may leave it out, as Recipes does. A type with a comma
// outside parentheses, such as a two-argument template, would be split into two macro arguments,
// so give it an alias first.
#define VN_GENERATION_SETTINGS(FIELD, PARAM)                                                                           \
    FIELD(bool, bGenerate, true)                                                                                       \
    FIELD(std::vector<FVNCorridorRecipe>, Recipes)                                                                     \
    FIELD(EVNSeedSource, SeedSource, EVNSeedSource::Route)                                                             \
    FIELD(float, RotationDays, 0)                                                                                      \
    PARAM(float, SectionLength, 70)                                                                                    \
    PARAM(int32, MaxSections, 5)                                                                                       \
    PARAM(float, DifficultyStart, 0.25f)                                                                               \
    PARAM(float, DifficultyPerSection, 0.15f)                                                                          \
    PARAM(float, DifficultyPerKm, 0.3f)                                                                                \
    PARAM(float, RestLength, 6)                                                                                        \
    FIELD(bool, bAbortFromSections, true)                                                                              \
    PARAM(float, MaxRise, 3)                                                                                           \
    PARAM(float, FlatMin, 6)                                                                                           \
    PARAM(float, FlatMax, 14)                                                                                          \
    PARAM(float, GapMin, 2)                                                                                            \
    PARAM(float, GapMax, 6)                                                                                            \
    PARAM(float, PitDepth, 2)                                                                                          \
    PARAM(float, RampLength, 8)                                                                                        \
    PARAM(float, RampRiseMax, 1.5f)                                                                                    \
    PARAM(float, StepMin, 0.5f)                                                                                        \
    PARAM(float, StepMax, 1.5f)                                                                                        \
    PARAM(float, PillarsLength, 14)                                                                                    \
    PARAM(int32, PillarsMax, 4)                                                                                        \
    PARAM(int32, StonesMax, 5)                                                                                         \
    PARAM(float, StoneGapMin, 1.5f)                                                                                    \
    PARAM(float, StoneGapMax, 4)                                                                                       \
    PARAM(float, StoneSizeMin, 1.5f)                                                                                   \
    PARAM(float, StoneSizeMax, 3)                                                                                      \
    PARAM(float, StoneRiseMax, 1)                                                                                      \
    PARAM(float, BladesLength, 16)                                                                                     \
    PARAM(int32, BladesMax, 4)                                                                                         \
    PARAM(float, BladePeriodMax, 3)                                                                                    \
    PARAM(float, BladePeriodMin, 1.4f)                                                                                 \
    PARAM(float, BladeSwing, 60)                                                                                       \
    FIELD(float, BladeDamage, 0)                                                                                       \
    FIELD(float, BladeKnockback, 0)                                                                                    \
    PARAM(float, PlatesLength, 18)                                                                                     \
    FIELD(float, PlateHoldSeconds, 0)                                                                                  \
    FIELD(bool, bCrumblingPath, true)                                                                                  \
    PARAM(float, CrumbleLength, 12)                                                                                    \
    PARAM(float, CrumbleTile, 2)                                                                                       \
    PARAM(float, CrumbleDelayMax, 1.2f)                                                                                \
    PARAM(float, CrumbleDelayMin, 0.4f)                                                                                \
    FIELD(float, CrumbleBackSeconds, 0)                                                                                \
    FIELD(bool, bLowRift, true)                                                                                        \
    PARAM(float, RiftLength, 14)                                                                                       \
    PARAM(int32, RiftBarsMax, 4)                                                                                       \
    PARAM(float, RiftClearance, 1.25f)                                                                                 \
    PARAM(float, RiftBarHeight, 0.6f)                                                                                  \
    FIELD(float, RiftDamage, 0)                                                                                        \
    FIELD(bool, bSpinningBar, true)                                                                                    \
    PARAM(float, SpinLength, 12)                                                                                       \
    PARAM(int32, SpinBarsMax, 2)                                                                                       \
    PARAM(float, SpinPeriodMax, 4)                                                                                     \
    PARAM(float, SpinPeriodMin, 2)                                                                                     \
    PARAM(float, SpinLowHeight, 0.4f)                                                                                  \
    PARAM(float, SpinHighHeight, 1.4f)                                                                                 \
    FIELD(float, SpinDamage, 0)                                                                                        \
    FIELD(float, SpinKnockback, 0)                                                                                     \
    FIELD(bool, bVerticalShaft, true)                                                                                  \
    PARAM(float, ShaftDepthMin, 4)                                                                                     \
    PARAM(float, ShaftDepthMax, 8)                                                                                     \
    PARAM(float, ShaftLength, 6)                                                                                       \
    PARAM(float, ShaftStepMax, 1.4f)                                                                                   \
    PARAM(float, ShaftLedgeSize, 1.2f)                                                                                 \
    FIELD(bool, bCollapseWave, true)                                                                                   \
    FIELD(float, WaveSpeed, 0)                                                                                         \
    FIELD(float, WaveStartDelay, 0)                                                                                    \
    FIELD(float, TargetTripMinutes, 0)                                                                                 \
    PARAM(float, RunPace, 6)                                                                                           \
    PARAM(float, GapSeconds, 1.5f)                                                                                     \
    PARAM(float, StepSeconds, 1.5f)                                                                                    \
    PARAM(float, PillarsSeconds, 2)                                                                                    \
    PARAM(float, StonesSeconds, 6)                                                                                     \
    PARAM(float, BladesSeconds, 6)                                                                                     \
    PARAM(float, PlatesSeconds, 10)                                                                                    \
    PARAM(float, CrumbleSeconds, 3)                                                                                    \
    PARAM(float, RiftSeconds, 3)                                                                                       \
    PARAM(float, SpinSeconds, 4)                                                                                       \
    PARAM(float, ShaftDownSeconds, 3)                                                                                  \
    PARAM(float, ShaftUpSeconds, 8)                                                                                    \
    FIELD(bool, bEdgeHighlights, true)                                                                                 \
    FIELD(float, FloorGlow, 0)                                                                                         \
    FIELD(float, EdgeGlow, 0)                                                                                          \
    FIELD(bool, bObstacleTelemetry, true)                                                                              \
    FIELD(float, PreviewLength, 0)

// Fills the FIELD place when only PARAM lines are wanted, and makes each FIELD line vanish without
// leaving even a semicolon. It takes any number of arguments because the lines differ: Recipes
// passes two, SeedSource three. A form with a fixed count would fail to compile on one of them.
// Since Recipes is a FIELD line, it vanishes too, which is why FVNGenerationParams declares that
// member by hand.
#define VN_GENERATION_NOTHING(...)
// Declares a PARAM line as a member of the settings class and drops ParamDefault on purpose, as
// the settings start at zero and wait for the ini. PARAM(int32, MaxSections, 5) becomes "int32
// MaxSections{};", which is 0 and not 5. The empty braces matter: a plain float or int32 member
// without them could start with an indeterminate value. The semicolon belongs to the macro because
// the lines of the list have none between them.
#define VN_GENERATION_SETTING_MEMBER_PARAM(Type, Name, ParamDefault) Type Name{};
// Declares the same line as a member of FVNGenerationParams, this time with its default:
// PARAM(float, SectionLength, 70) becomes "float SectionLength = 70;". These defaults count for a
// structure that is created directly. One filled from the settings has them overwritten by the
// copy, so changing a default here does not change a corridor built from the ini's values. Type
// and name come from the same line as the settings' member, which is what lets the copy work by
// name without any conversion.
#define VN_GENERATION_PARAM_MEMBER(Type, Name, ParamDefault) Type Name = ParamDefault;
// Both uses of Name are replaced, so the SectionLength line becomes "Params.SectionLength =
// SectionLength;". The left side is the structure's member, the right side is looked up in the
// enclosing function and finds the settings' member. Params is not a macro argument, so the local
// variable must have exactly that name, and a local named like a setting would be copied in place
// of the member. The copy has no condition: a setting that is still 0 replaces the default of 70
// with 0. Recipes is not among these lines and has to be copied separately.
#define VN_GENERATION_COPY_PARAM(Type, Name, ParamDefault) Params.Name = Name;

// UVNGenerationSettings's members and field table.
#define VN_GENERATION_SETTING_MEMBERS                                                                                 \
    VN_GENERATION_SETTINGS(VN_SETTING_MEMBER_FIELD, VN_GENERATION_SETTING_MEMBER_PARAM)
// Both places get the same form because the settings class owns every line of the list, whether
// the planner sees it or not. The form therefore has to accept two arguments as well as three,
// since Recipes comes without a default. Members and table are expanded from the same list in the
// same order, so a key added there appears in both, and neither can name a field that the other
// lacks.
#define VN_GENERATION_SETTING_FIELDS VN_GENERATION_SETTINGS(VN_SETTING_FIELD_OF_TYPED, VN_SETTING_FIELD_OF_TYPED)
// FVNGenerationParams's members and field table (Recipes comes apart, last).
#define VN_GENERATION_PARAM_MEMBERS VN_GENERATION_SETTINGS(VN_GENERATION_NOTHING, VN_GENERATION_PARAM_MEMBER)
// The FIELD place must be empty here exactly as it is for the structure's members. Otherwise the
// table would name fields such as bGenerate, which FVNGenerationParams does not have. What remains
// keeps the order of the list, from SectionLength to ShaftUpSeconds. Recipes stands second in the
// settings but last in the structure, so its entry has to be added after this expansion to match
// the order of the members. Moving a key from FIELD to PARAM adds it to the structure, this table
// and the copy at once, but it then needs a default.
#define VN_GENERATION_PARAM_FIELDS VN_GENERATION_SETTINGS(VN_GENERATION_NOTHING, VN_SETTING_FIELD_OF_TYPED)
// In a member function of the settings with a local Params: copies every PARAM line.
#define VN_GENERATION_COPY_PARAMS VN_GENERATION_SETTINGS(VN_GENERATION_NOTHING, VN_GENERATION_COPY_PARAM)
