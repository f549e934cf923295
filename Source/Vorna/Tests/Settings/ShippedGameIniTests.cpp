// Loads the shipped Config/DefaultGame.ini into fresh settings objects and
// checks what the game relies on: every setting has a value, every number lies
// on its admin slider, and the relations between settings hold.
#include "SettingsTestSupport.h"
#include "ShippedIniRanges.h"
#include "Vorna/Settings/VNSettingCatalogue.h"
#include "Core/StringUtil.h"

#include <algorithm>

#include "Vorna/Settings/VNCreatureSettings.h"
#include "Vorna/Settings/VNDropSettings.h"
#include "Vorna/Settings/VNGenerationSettings.h"
#include "Vorna/Settings/VNGatewaySettings.h"
#include "Vorna/Settings/VNOnlineSettings.h"
#include "Vorna/Settings/VNPathwaySettings.h"
#include "Vorna/Settings/VNPlayerSettings.h"
#include "Vorna/Settings/VNTestCourseSettings.h"

#include "Core/ConfigFile.h"
#include "Core/Log.h"

#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <span>
#include <string>
#include <vector>

namespace
{
// The test's own figure, not read from the ini; CrouchHeight must stay below it.
constexpr float StandingHeight = 1.8f;

// Widens both number kinds to double, so one comparison with the slider limits serves them all.
// Value must point at the property's own storage, not at the object that holds it. Another kind is
// reported as a failure and read as 0.
double ReadNumber(const FProperty& Property, const void* Value)
{
    switch (Property.GetKind())
    {
    case EPropertyKind::Float:
        return *static_cast<const float*>(Value);
    case EPropertyKind::Int32:
        return *static_cast<const int32*>(Value);
    default:
        ADD_FAILURE() << Property.GetName() << " is not a number";
        return 0.0;
    }
}

// CatalogueKeyPrefix names the rows: "Player." or, for a list entry, "Kinds.0.".
void ExpectInRanges(std::span<const FRangeRow> Rows, const std::string& Owner, const std::string& CatalogueKeyPrefix,
                    const FProperty* (*Find)(const char*), const void* Container, bool bCheckAboveZero)
{
    // Find is a plain function pointer, so the same loop serves class properties and struct
    // properties, as long as the lambda passed in captures nothing. A failed ASSERT leaves only
    // this function: the rest of this table is skipped, but the caller goes on with the next one.
    for (const FRangeRow& Row : Rows)
    {
        const FProperty* Property = Find(Row.Key);
        ASSERT_NE(Property, nullptr) << Owner << "." << Row.Key;
        // The key is used twice: alone to find the property, and behind the prefix to find the
        // slider. With the prefix "Player." a key WalkSpeed looks up "Player.WalkSpeed".
        const FVNSettingRow* Setting = FindSettingRow(CatalogueKeyPrefix + Row.Key);
        ASSERT_NE(Setting, nullptr) << CatalogueKeyPrefix << Row.Key;
        // Both limits must be set before they are compared with, since an unset one says nothing
        // about the value.
        ASSERT_TRUE(IsSettingLimitSet(Setting->UIMin) && IsSettingLimitSet(Setting->UIMax)) << CatalogueKeyPrefix << Row.Key;
        const double Value = ReadNumber(*Property, Property->ContainerPtrToValuePtr(Container));
        EXPECT_GE(Value, Setting->UIMin) << Owner << "." << Row.Key;
        EXPECT_LE(Value, Setting->UIMax) << Owner << "." << Row.Key;
        // The slider ends are inclusive, so a slider that starts at 0 would accept 0; marked rows
        // must lie strictly above it. Creature kinds pass false here and have their own above-zero
        // checks in CreatureKindsAreSetUpAndFitTheCorridor.
        if (bCheckAboveZero && Row.bAboveZero)
        {
            EXPECT_GT(Value, 0.0) << Owner << "." << Row.Key;
        }
    }
}

// Ties a settings class to its range table. T is known at compile time, so the lambda needs no
// capture and converts to the function pointer that ExpectInRanges takes. Section becomes the
// catalogue prefix, while the class name appears only in messages.
template <class T>
void ExpectClassInRanges(const T& Settings, const char* Section, std::span<const FRangeRow> Rows)
{
    ExpectInRanges(Rows, T::StaticClass()->GetName(), std::string(Section) + ".",
                   [](const char* Key) { return T::StaticClass()->FindProperty(Key); },
                   static_cast<const void*>(static_cast<const UObject*>(&Settings)), true);
}

// GoogleTest builds a new fixture for each test, so every test works on newly loaded objects and
// cannot disturb the next one.
class ShippedGameIni : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Must exist before the file is loaded, so that it catches what the parser logs.
        FLogCapture Capture;
        // A fatal failure here skips the test body, which would otherwise follow null settings
        // pointers. TearDown still runs and finds an empty list.
        ASSERT_TRUE(Ini.LoadFile(ShippedGameIniPath())) << ShippedGameIniPath();
        for (const FLogLine& Line : Capture.Lines())
        {
            // Greater values are less severe: a line at Warning or below it in value fails the
            // test.
            EXPECT_GT(Line.Verbosity, ELogVerbosity::Warning) << Line.Category << ": " << Line.Message;
        }
        Player = Load<UVNPlayerSettings>();
        Gateways = Load<UVNGatewaySettings>();
        Drops = Load<UVNDropSettings>();
        Pathway = Load<UVNPathwaySettings>();
        Creatures = Load<UVNCreatureSettings>();
        Online = Load<UVNOnlineSettings>();
        Courses = Load<UVNTestCourseSettings>();
    }

    void TearDown() override
    {
        // The list also holds objects that a test body loaded for itself, so those need no cleanup
        // of their own.
        for (UObject* Object : Loaded)
        {
            Object->DestroyObject();
        }
    }

    // Makes a settings object and fills it from the ini section that the object itself names. It
    // is recorded before loading, so TearDown destroys it whatever the loader reports. Each
    // warning is a non-fatal failure, so one run shows them all.
    template <class T>
    T* Load()
    {
        T* Settings = NewObject<T>();
        Loaded.push_back(Settings);
        std::vector<std::string> Warnings;
        VNSettingsLoader::LoadConfigInto(*Settings, Settings->GetSectionName(), Ini, Warnings);
        for (const std::string& Warning : Warnings)
        {
            ADD_FAILURE() << Warning;
        }
        return Settings;
    }

    // Kinds the corridor must hold also when grown to elite size.
    float EliteFactor(const FVNCreatureKind& Kind) const { return Kind.bCanBeElite ? Creatures->EliteSize : 1.0f; }

    // Kept for the whole test, because Load may be called from a test body and
    // GivesEverySettingAValue searches the sections again.
    FConfigFile Ini;
    // The list TearDown destroys from; the typed pointers below only refer to its objects.
    // GivesEverySettingAValue walks it too, so a class loaded in SetUp is covered there without
    // further work.
    std::vector<UObject*> Loaded;
    UVNPlayerSettings* Player = nullptr;
    UVNGatewaySettings* Gateways = nullptr;
    UVNDropSettings* Drops = nullptr;
    UVNPathwaySettings* Pathway = nullptr;
    UVNCreatureSettings* Creatures = nullptr;
    UVNOnlineSettings* Online = nullptr;
    UVNTestCourseSettings* Courses = nullptr;
};
} // namespace

TEST_F(ShippedGameIni, GivesEverySettingAValue)
{
    for (const UObject* Settings : Loaded)
    {
        // The cast relies on Load being used for settings classes only.
        const std::string Section = static_cast<const UDeveloperSettings*>(Settings)->GetSectionName();
        const FConfigSection* Values = Ini.FindSection(Section);
        ASSERT_NE(Values, nullptr) << Section;
        for (const FProperty* Property : Settings->GetClass()->GetAllProperties())
        {
            // The only list that may stay empty is content the game does not have yet.
            if (Property->GetName() == "RollClips")
            {
                continue;
            }
            // Counts the entries in the ini instead of reading the loaded object, where a class
            // default would hide a missing key.
            EXPECT_GT(Values->CountValues(Property->GetName()), 0u) << Section << " " << Property->GetName();
        }
    }
}

TEST_F(ShippedGameIni, PutsEveryNumberOnItsAdminSlider)
{
    ExpectClassInRanges(*Player, "Player", PlayerRanges);
    ExpectClassInRanges(*Gateways, "Gateways", GatewayRanges);
    ExpectClassInRanges(*Drops, "Drops", DropRanges);
    ExpectClassInRanges(*Pathway, "Pathway", PathwayRanges);
    ExpectClassInRanges(*Creatures, "Creatures", CreatureRanges);
    for (const FVNCreatureKind& Kind : Creatures->Kinds)
    {
        // The slider limits are looked up under the first list entry for every kind: the third
        // kind's Health is held against "Kinds.0.Health" as well. The kind's own name goes into
        // the message, so a failure still tells which one is out of range.
        ExpectInRanges(KindRanges, "Kinds." + Kind.Name, "Kinds.0.",
                       [](const char* Key) { return FVNCreatureKind::StaticStruct().FindProperty(Key); },
                       static_cast<const void*>(&Kind), false);
    }
}

TEST_F(ShippedGameIni, PlayerSettingsHoldTheirRelations)
{
    const UVNPlayerSettings& P = *Player;
    EXPECT_LT(P.MantleMinHeight, P.MantleMaxHeight);
    // Together with the next line this gives exit < minimum <= sprint. A minimum above the sprint
    // speed could not be reached by sprinting, and a slide begun at the minimum must not already
    // be at its exit speed.
    EXPECT_LE(P.SlideMinSpeed, P.SprintSpeed);
    EXPECT_LT(P.SlideExitSpeed, P.SlideMinSpeed);
    EXPECT_LT(P.CrouchHeight, StandingHeight);
    EXPECT_LE(P.RollIFrameSeconds, P.RollSeconds);
    EXPECT_LE(P.SprintResumeStamina, P.MaxStamina);
    EXPECT_LE(P.ClimbStartStamina, P.MaxStamina);
    // Strictly between 0 and 1: as a factor, 0 would stop movement altogether and 1 would slow
    // nothing.
    EXPECT_GT(P.SlowFactor, 0.0f);
    EXPECT_LT(P.SlowFactor, 1.0f);
    EXPECT_LT(P.WalkSpeed, P.SprintSpeed);
    // The menu's range must have 1 strictly inside it, not at either end.
    EXPECT_LT(P.MenuSensitivityMin, 1.0f);
    EXPECT_GT(P.MenuSensitivityMax, 1.0f);
    EXPECT_LT(P.SprintSpeed, Creatures->LungeSpeed);
    for (const FVNCreatureKind& Kind : Creatures->Kinds)
    {
        // A kind that starts above the highest player level would lie out of every player's reach.
        EXPECT_GE(P.MaxLevel, Kind.MinLevel) << Kind.Name;
    }
}

// Every look the game can show has its content named: both bodies, the eight directional rolls
// and every move clip, each creature kind's body and six clips, the elite overlay and the rock.
TEST_F(ShippedGameIni, NamesTheContentOfEveryLook)
{
    const UVNPlayerSettings& P = *Player;
    for (const FSoftObjectPath* Path : {&P.PlayerMesh, &P.PlayerMeshAlt, &P.RollClip, &P.SlideClip, &P.CrouchClip, &P.MantleClip, &P.ClimbClip})
    {
        // Only asks that a path is named; whether the file exists is checked by the ShippedContent
        // test.
        EXPECT_FALSE(Path->IsNull());
    }
    EXPECT_NE(P.PlayerMesh.ToString(), P.PlayerMeshAlt.ToString()) << "a second body, not the first again";
    // The set drops repeats, so list and set must both hold eight: eight entries with one clip
    // used twice would give 8 and 7.
    std::set<std::string> Rolls;
    for (const FSoftObjectPath& Roll : P.RollClips)
    {
        Rolls.insert(Roll.ToString());
    }
    // GivesEverySettingAValue passes over RollClips, so this is the check that holds the list's
    // length.
    EXPECT_EQ(P.RollClips.size(), 8u);
    EXPECT_EQ(Rolls.size(), 8u) << "one clip for each direction";
    EXPECT_FALSE(Creatures->RockMesh.IsNull());
    EXPECT_FALSE(Creatures->EliteOverlay.IsNull());
    for (const FVNCreatureKind& Kind : Creatures->Kinds)
    {
        for (const FSoftObjectPath* Path : {&Kind.Mesh, &Kind.RunClip, &Kind.IdleClip, &Kind.WindUpClip, &Kind.AttackClip, &Kind.HitClip,
                                            &Kind.DeathClip})
        {
            EXPECT_FALSE(Path->IsNull()) << Kind.Name;
        }
    }
}

TEST_F(ShippedGameIni, ASprintJumpClearsTheWidestCorridorGap)
{
    // Up in JumpApexSeconds; down the same height under FallGravityMultiplier times the gravity.
    const UVNPlayerSettings& P = *Player;
    // A jump of height h under gravity g rises for T = sqrt(2h/g); falling under k times g takes
    // T/sqrt(k). With T = 0.4 and k = 4 that is 0.4 * (1 + 0.5) = 0.6 seconds in the air, and a
    // sprint speed of 8 covers 4.8, enough for a GapMax just below 4 once the factor of 1.2 is
    // applied.
    const float AirSeconds = P.JumpApexSeconds * (1.0f + 1.0f / std::sqrt(P.FallGravityMultiplier));
    // Loaded here because no other test needs it.
    const UVNGenerationSettings* Generation = Load<UVNGenerationSettings>();
    // With room to spare: a take-off is rarely right at the edge.
    EXPECT_GT(P.SprintSpeed * AirSeconds, Generation->GapMax * 1.2f);
}

TEST_F(ShippedGameIni, GatewaySettingsHoldTheirRelations)
{
    const UVNGatewaySettings& G = *Gateways;
    EXPECT_LT(G.WholePartySpreadMin, G.WholePartySpread);
    // A revive begun as soon as a player goes down can then finish before the downed time runs
    // out.
    EXPECT_LT(G.ReviveSeconds, G.DownedSeconds);
    EXPECT_LT(G.InteractRange, G.DiscoverRadius);
    EXPECT_LT(G.UseCooldown, G.DeathCooldown);
    EXPECT_LT(G.UseCooldown, G.AbortCooldown);
    EXPECT_LT(G.AbortProgressLoss, 1.0f);

    const float Toward = G.PartyLevelTowardHighest;
    // The mean of the four levels is 35 / 4 = 8.75 and the highest lies 11.25 above it. Toward
    // moves the result along that distance: 0 gives 8.75, 0.5 gives 14.375 and 1 gives 20. The two
    // bounds below therefore reject a share outside 0 to 1, apart from rounding.
    const float Level = G.PartyLevel({20, 5, 5, 5});
    EXPECT_NEAR(Level, 8.75f + 11.25f * Toward, 0.01f);
    EXPECT_GE(Level, 8.75f);
    EXPECT_LE(Level, 20.0f);
    // For a lone player mean and highest are the same, so the result is 7 whatever the share.
    EXPECT_FLOAT_EQ(G.PartyLevel({7}), 7.0f);
}

TEST_F(ShippedGameIni, PathwaySettingsHoldTheirRelations)
{
    const UVNPathwaySettings& W = *Pathway;
    EXPECT_LE(W.MinLength, W.MaxLength);
    EXPECT_GE(W.MaxAliveHard, W.MaxAliveEasy);
    // The value 1 must lie between the two ends; either end may be exactly 1.
    EXPECT_LE(W.ChallengeEasy, 1.0f);
    EXPECT_GE(W.ChallengeHard, 1.0f);
    // The two pairs run in opposite directions: the rush goes from a lower value up to a higher
    // one, the exit from a higher value down to a lower one.
    EXPECT_LT(W.RushFrom, W.RushFull);
    EXPECT_LT(W.ExitOpenAt, W.ExitOpensFrom);
    // The spin is required only when the native rate is above the shown rate; at equal or lower
    // rates the speed is left open.
    if (W.CloudNativeFrameRate > W.CloudFrameRate)
    {
        EXPECT_GT(W.CloudSpinSpeed(), 0.0f);
    }

    // Difficulty rises with time and stops at its maximum.
    EXPECT_GT(W.DifficultyAt(30.0f), W.DifficultyAt(5.0f));
    // So late a time has to give the maximum itself, which a curve that merely climbed on past it
    // would not.
    EXPECT_FLOAT_EQ(W.DifficultyAt(1000000.0f), W.DifficultyMax);
    // Early in a trip the limit must still have room to rise, so that the hardest value is not
    // reached within the first 10 seconds.
    EXPECT_LT(W.MaxAliveAt(W.DifficultyAt(10.0f)), W.MaxAliveHard);
    EXPECT_GT(W.MaxAliveAt(W.DifficultyAt(120.0f)), W.MaxAliveAt(W.DifficultyAt(0.0f)));

    // Creature health grows with the party's level and size.
    EXPECT_GT(W.CreatureHealthScale({2.0f, 10.0f, 1}), W.CreatureHealthScale({2.0f, 1.0f, 1}));
    // Only the last field differs here, as only the second did in the line above. A scale that
    // ignored either one would give equal values and fail.
    EXPECT_GT(W.CreatureHealthScale({2.0f, 1.0f, 4}), W.CreatureHealthScale({2.0f, 1.0f, 1}));

    // Corridors save more of a long way than of a short one, on the square-root curve.
    EXPECT_LT(W.CorridorLength(800.0f), 800.0f);
    EXPECT_GT(W.CorridorLength(1600.0f), W.CorridorLength(400.0f));
    // A short way must not become longer by going through a corridor.
    EXPECT_LE(W.CorridorLength(10.0f), 10.0f);
    // On a pure square-root curve the share of the way falls as 1 / sqrt(distance): 25 times the
    // distance would leave a fifth of the share. The check asks only that it falls.
    EXPECT_GT(W.CorridorLength(200.0f) / 200.0f, W.CorridorLength(5000.0f) / 5000.0f);
    // Four times the distance gives twice the length, since sqrt(4) = 2. This also fails if a
    // length limit cuts off the longer corridor but not the shorter.
    EXPECT_NEAR(W.CorridorLength(3200.0f), 2.0f * W.CorridorLength(800.0f), 0.5f);

    // A party of four gets more room than a lone player.
    EXPECT_GT(W.CorridorWidthFor(4), W.CorridorWidthFor(1));
    EXPECT_GT(W.CorridorHeightFor(4), W.CorridorHeightFor(1));
}

TEST_F(ShippedGameIni, CreatureKindsAreSetUpAndFitTheCorridor)
{
    const UVNCreatureSettings& C = *Creatures;
    ASSERT_FALSE(C.Kinds.empty());
    // Each kind sets exactly one of the first two flags in the loop, so both can be true at the
    // end only if the list mixes ranged and close attackers.
    bool bAnyRanged = false;
    bool bAnyClose = false;
    bool bAnyAtTheStart = false;
    // Spawn intervals depend on a share of the difficulty, not on time, so the times 0 and 60 are
    // first turned into difficulties and then into shares.
    const float ShareAtStart = Pathway->DifficultyShare(Pathway->DifficultyAt(0.0f));
    const float ShareAfterAMinute = Pathway->DifficultyShare(Pathway->DifficultyAt(60.0f));
    for (const FVNCreatureKind& Kind : C.Kinds)
    {
        SCOPED_TRACE(Kind.Name);
        EXPECT_FALSE(Kind.Name.empty());
        (Kind.IsRanged() ? bAnyRanged : bAnyClose) = true;
        // One kind that can spawn at the starting difficulty and level 1 is enough; without any, a
        // new party would meet an empty corridor.
        bAnyAtTheStart = bAnyAtTheStart || C.CanSpawnKind(Kind, Pathway->DifficultyStart, 1.0f);

        for (const float Stat : {Kind.Health, Kind.Speed, Kind.AttackReach, Kind.WindUp, Kind.Recovery, Kind.Height,
                                 Kind.Radius})
        {
            EXPECT_GT(Stat, 0.0f);
        }
        // With a height of 2 and an elite size of 1.5 the corridor must be higher than 3. A kind
        // that cannot be elite counts with factor 1.
        EXPECT_GT(Pathway->Height, Kind.Height * EliteFactor(Kind));
        // The radius is doubled because the whole body has to fit: 0.5 at elite size 1.5 needs a
        // width above 1.5.
        EXPECT_GT(Pathway->Width, 2.0f * Kind.Radius * EliteFactor(Kind));
        // A kind without a mesh has no body to animate, so the clip is required only along with
        // one.
        if (!Kind.Mesh.IsNull())
        {
            EXPECT_FALSE(Kind.RunClip.IsNull());
        }

        EXPECT_GT(Kind.MinLevel, 0);
        EXPECT_GE(Kind.MaxLevel, Kind.MinLevel);
        EXPECT_GT(Kind.SpawnIntervalEasy, 0.0f);
        EXPECT_GT(Kind.SpawnIntervalHard, 0.0f);
        EXPECT_GT(Kind.MaxAliveEasy, 0);
        EXPECT_GT(Kind.MaxAliveHard, 0);
        EXPECT_GT(Kind.MaxPerTrip, 0);
        EXPECT_GT(Kind.SpawnAheadMin, 0.0f);
        EXPECT_LE(Kind.SpawnAheadMin, Kind.SpawnAheadMax);

        // With equal ends the interval does not change with difficulty and the strict comparison
        // could not hold. Otherwise the later share must give the shorter interval.
        if (Kind.SpawnIntervalEasy != Kind.SpawnIntervalHard)
        {
            EXPECT_LT(Kind.SpawnIntervalAt(ShareAfterAMinute, 1.0f), Kind.SpawnIntervalAt(ShareAtStart, 1.0f));
        }
        EXPECT_GE(Kind.SpawnIntervalEasy, Kind.SpawnIntervalHard);
        EXPECT_GE(Kind.MaxAliveHard, Kind.MaxAliveEasy);
        // The difficulty share stays at 0 in both comparisons, so only the party level changes.
        // Equal results are accepted, as a kind need not react to level.
        const float TenLevelsUp = static_cast<float>(Kind.MinLevel) + 10.0f;
        EXPECT_LE(Kind.SpawnIntervalAt(0.0f, TenLevelsUp), Kind.SpawnIntervalAt(0.0f, Kind.MinLevel));
        EXPECT_GE(Kind.MaxAliveAt(0.0f, TenLevelsUp), Kind.MaxAliveAt(0.0f, Kind.MinLevel));
    }
    EXPECT_TRUE(bAnyRanged);
    EXPECT_TRUE(bAnyClose);
    EXPECT_TRUE(bAnyAtTheStart);
}

TEST_F(ShippedGameIni, SharedCreatureSettingsHoldTheirRelations)
{
    const UVNCreatureSettings& C = *Creatures;
    EXPECT_GT(C.LungeSpeed, Player->SprintSpeed);
    // A caster that keeps this distance is still within its own range.
    EXPECT_LT(C.CastKeepAway, C.CastRange);
    EXPECT_FALSE(C.EliteColour.Equals(FLinearColor(0.0f, 0.0f, 0.0f, 1.0f), 0.0001f));
    EXPECT_LE(C.EliteChance, C.EliteChanceMax);
    // Health and damage may stay at the plain creature's value but must not fall below it.
    EXPECT_GE(C.EliteHealth, 1.0f);
    EXPECT_GE(C.EliteDamage, 1.0f);
    EXPECT_GT(C.WaitDistance, 1.0f);
}

TEST_F(ShippedGameIni, OnlineAndTestCourseSettingsAreUsable)
{
    EXPECT_GT(Online->SaveEverySeconds, 0.0f);
    EXPECT_GT(Online->RetrySeconds, 0.0f);
    EXPECT_GT(Online->RequestTimeout, 0.0f);

    EXPECT_GT(Courses->CourseOriginX, 600.0f);
    EXPECT_GT(Courses->CourseSpacing, 0.0f);
    EXPECT_GT(Courses->FallDepth, 0.0f);
    EXPECT_GT(Courses->PadRange, 0.0f);
    // An empty list would let the loop below pass without checking anything.
    ASSERT_FALSE(Courses->Courses.empty());
    for (const FVNTestCourse& Course : Courses->Courses)
    {
        EXPECT_FALSE(Course.Name.empty());
        EXPECT_FALSE(Course.Map.IsNull()) << Course.Name;
    }
}

// Works the other way round from PutsEveryNumberOnItsAdminSlider: it starts at the catalogue, so a
// slider added there without a row in the range tables fails here. It reads no ini and so needs no
// fixture.
TEST(ShippedGameIniRanges, CoverEverySliderOfTheirSections)
{
    const std::pair<const char*, std::span<const FRangeRow>> Tables[] = {
        {"Player", PlayerRanges}, {"Gateways", GatewayRanges}, {"Drops", DropRanges},
        {"Pathway", PathwayRanges}, {"Creatures", CreatureRanges}, {"Kind", KindRanges}};
    for (const FVNSettingRow& Row : SettingCatalogue())
    {
        for (const auto& [Section, Rows] : Tables)
        {
            // Rows without a lower limit are passed over. A row whose section is in none of the
            // six tables is not checked at all.
            if (!VNString::EqualsIgnoreCase(Row.Section, Section) || !IsSettingLimitSet(Row.UIMin))
            {
                continue;
            }
            const bool bListed = std::any_of(Rows.begin(), Rows.end(), [&](const FRangeRow& Listed) {
                return VNString::EqualsIgnoreCase(Listed.Key, Row.Name);
            });
            EXPECT_TRUE(bListed) << Section << "." << Row.Name;
        }
    }
}
