/*
 * Checks the formulas that turn pathway settings into corridor size, difficulty, creature numbers
 * and strength, cloud spin and fog. Each test sets the fields a formula reads and then compares
 * results for normal, limiting and unusable input. Some formulas build on others: the alive cap
 * uses the difficulty share, so DifficultyMax must be set before MaxAliveAt is read.
 */
#include "Vorna/Settings/VNPathwaySettings.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace
{
// Ordering comparisons with NaN are false, so a clamp made of them can let it through; the
// formulas have to deal with it explicitly.
constexpr float NaN = std::numeric_limits<float>::quiet_NaN();

// A fresh settings object per test: the default object is shared by the whole process.
class PathwaySettings : public ::testing::Test
{
protected:
    void SetUp() override { S = NewObject<UVNPathwaySettings>(); }
    void TearDown() override { S->DestroyObject(); }

    UVNPathwaySettings* S = nullptr;
};
} // namespace

TEST_F(PathwaySettings, CorridorLengthFollowsTheSquareRootWithinTheLimitsAndNeverExceedsTheWalk)
{
    // The limits are set wide so that only the root shows: 7 x sqrt(200) = 98.99, and four times
    // the distance doubles the length.
    S->LengthFactor = 7.0f;
    S->MinLength = 0.0f;
    S->MaxLength = 100000.0f;
    EXPECT_NEAR(S->CorridorLength(200.0f), 98.99f, 0.01f);
    EXPECT_NEAR(S->CorridorLength(800.0f), 197.99f, 0.01f);
    EXPECT_NEAR(S->CorridorLength(5000.0f), 494.97f, 0.01f);

    struct FCase
    {
        float MinLength;
        float MaxLength;
        float Distance;
        float Expected;
    };
    // At distance 10 the root gives about 22.1, MinLength raises it to 40 and the walk cuts it to
    // 10, so the walk limit comes last. It is skipped when there is no distance, or the first
    // three cases would give 0 instead of 40.
    const FCase Cases[] = {
        {40.0f, 600.0f, 0.0f, 40.0f},      // no distance: MinLength unchanged
        {40.0f, 600.0f, -50.0f, 40.0f},    // negative distance counts as 0
        {40.0f, 600.0f, NaN, 40.0f},       // an unreadable distance too
        {40.0f, 600.0f, 10.0f, 10.0f},     // never longer than the walk, even below MinLength
        {40.0f, 600.0f, 100000.0f, 600.0f}, // capped at MaxLength
        {40.0f, 20.0f, 100000.0f, 40.0f},  // a MaxLength below MinLength counts as MinLength
        {40.0f, 600.0f, 800.0f, 7.0f * std::sqrt(800.0f)},
    };
    for (const FCase& Case : Cases)
    {
        S->MinLength = Case.MinLength;
        S->MaxLength = Case.MaxLength;
        EXPECT_FLOAT_EQ(S->CorridorLength(Case.Distance), Case.Expected)
            << "min " << Case.MinLength << " max " << Case.MaxLength << " distance " << Case.Distance;
    }
}

TEST_F(PathwaySettings, CorridorGrowsPerExtraMemberUpToItsLimit)
{
    S->Width = 10.0f;
    S->Height = 8.0f;
    S->WidthPerExtraMember = 1.5f;
    S->HeightPerExtraMember = 0.5f;
    S->MaxWidth = 14.0f;
    S->MaxHeight = 9.0f;
    struct FCase
    {
        int32 PartySize;
        float Width;
        float Height;
    };
    // Three members add two steps: 10 + 2 x 1.5 = 13 wide and 8 + 2 x 0.5 = 9 high, just at the
    // height limit. A fourth would make it 14.5 wide, cut to 14. Sizes below 1 count as a lone
    // player.
    const FCase Cases[] = {
        {-3, 10.0f, 8.0f}, {0, 10.0f, 8.0f}, {1, 10.0f, 8.0f}, {2, 11.5f, 8.5f},
        {3, 13.0f, 9.0f},  {4, 14.0f, 9.0f}, {1000, 14.0f, 9.0f},
    };
    for (const FCase& Case : Cases)
    {
        EXPECT_FLOAT_EQ(S->CorridorWidthFor(Case.PartySize), Case.Width) << Case.PartySize;
        EXPECT_FLOAT_EQ(S->CorridorHeightFor(Case.PartySize), Case.Height) << Case.PartySize;
    }

    // A limit below the lone size never shrinks the corridor.
    S->MaxWidth = 2.0f;
    S->MaxHeight = 2.0f;
    EXPECT_FLOAT_EQ(S->CorridorWidthFor(5), 10.0f);
    EXPECT_FLOAT_EQ(S->CorridorHeightFor(5), 8.0f);
}

TEST_F(PathwaySettings, DifficultyRisesWithTimeWithinZeroAndItsMaximum)
{
    S->DifficultyStart = 1.0f;
    S->DifficultyPerSecond = 0.5f;
    S->DifficultyMax = 10.0f;
    // Negative and NaN times count as 0 and give the starting value; four seconds give 1 + 4 x 0.5
    // = 3.
    EXPECT_FLOAT_EQ(S->DifficultyAt(-5.0f), 1.0f);
    EXPECT_FLOAT_EQ(S->DifficultyAt(NaN), 1.0f);
    EXPECT_FLOAT_EQ(S->DifficultyAt(4.0f), 3.0f);
    EXPECT_FLOAT_EQ(S->DifficultyAt(1e9f), 10.0f);

    // The upper limit comes first, so a negative maximum still gives 0.
    S->DifficultyMax = -2.0f;
    // The value 3 is cut to -2 and then raised to 0. Below, -20 + 2 = -18 is raised to 0 as well.
    EXPECT_FLOAT_EQ(S->DifficultyAt(4.0f), 0.0f);
    S->DifficultyMax = 10.0f;
    S->DifficultyStart = -20.0f;
    EXPECT_FLOAT_EQ(S->DifficultyAt(4.0f), 0.0f);
}

TEST_F(PathwaySettings, DifficultyShareIsZeroWithoutAPositiveMaximum)
{
    struct FCase
    {
        float DifficultyMax;
        float Difficulty;
        float Expected;
    };
    // The share is difficulty over maximum, held between 0 and 1. The maximum has to be tested for
    // being positive, not just for zero: -2 / -4 would otherwise give 0.5.
    const FCase Cases[] = {
        {10.0f, 2.5f, 0.25f}, {10.0f, 30.0f, 1.0f}, {10.0f, -1.0f, 0.0f}, {10.0f, 0.0f, 0.0f},
        {10.0f, NaN, 0.0f},   {0.0f, 5.0f, 0.0f},   {-4.0f, -2.0f, 0.0f},  {0.0f, 0.0f, 0.0f},
    };
    for (const FCase& Case : Cases)
    {
        S->DifficultyMax = Case.DifficultyMax;
        EXPECT_FLOAT_EQ(S->DifficultyShare(Case.Difficulty), Case.Expected)
            << "max " << Case.DifficultyMax << " difficulty " << Case.Difficulty;
    }
}

TEST_F(PathwaySettings, AliveCapRoundsHalvesUpAndNeverFallsBelowOne)
{
    S->DifficultyMax = 10.0f;
    struct FCase
    {
        int32 Easy;
        int32 Hard;
        float Difficulty;
        int32 Expected;
    };
    // Difficulty 1.5 of 10 gives 4 + 0.15 x 10 = 5.5, hence 6, while 1.4 gives 5.4, hence 5. In
    // the extreme case the nearest float to the int32 maximum is 2147483648, one too many for
    // int32, so the result has to be limited before it is converted.
    const FCase Cases[] = {
        {4, 14, 0.0f, 4},   {4, 14, 10.0f, 14}, {4, 14, 1.5f, 6},  // 5.5 rounds up
        {4, 14, 1.4f, 5},   {0, 0, 5.0f, 1},    {-5, -5, 5.0f, 1}, // never below 1
        {4, 14, 99.0f, 14}, // past the maximum: the hard cap
        // Extreme caps stay defined: the difference is taken in float.
        {std::numeric_limits<int32>::min(), std::numeric_limits<int32>::max(), 10.0f,
         std::numeric_limits<int32>::max()},
    };
    for (const FCase& Case : Cases)
    {
        S->MaxAliveEasy = Case.Easy;
        S->MaxAliveHard = Case.Hard;
        EXPECT_EQ(S->MaxAliveAt(Case.Difficulty), Case.Expected)
            << Case.Easy << ".." << Case.Hard << " at " << Case.Difficulty;
    }
    // Without a positive maximum the share is 0, so the easy cap applies at any difficulty.
    S->DifficultyMax = 0.0f;
    S->MaxAliveEasy = 3;
    S->MaxAliveHard = 9;
    EXPECT_EQ(S->MaxAliveAt(5.0f), 3);
}

TEST_F(PathwaySettings, PartyFactorsGrowOnlyForMembersAfterTheFirst)
{
    S->ExtraPerPartyMember = 0.4f;
    // Nine members after the first give 1 + 9 x 0.4 = 4.6.
    EXPECT_FLOAT_EQ(S->PartySpawnFactor(10), 4.6f);
    EXPECT_FLOAT_EQ(S->PartySpawnFactor(1), 1.0f);
    EXPECT_FLOAT_EQ(S->PartySpawnFactor(0), 1.0f);
    EXPECT_FLOAT_EQ(S->PartySpawnFactor(-7), 1.0f);

    S->Challenge = 2.0f;
    S->HealthPerDifficulty = 0.1f;
    S->HealthPerLevel = 0.5f;
    S->HealthPerExtraMember = 0.25f;
    S->DamagePerDifficulty = 0.2f;
    S->DamagePerLevel = 0.1f;
    S->SpeedPerDifficulty = 0.05f;
    S->SpeedPerLevel = 0.02f;

    // A lone player of level 1 or less meets only Challenge and the difficulty.
    for (const float Level : {1.0f, 0.0f, -3.0f})
    {
        // The three values are difficulty, level and party size. Level 1 is the base, and lower
        // levels must not weaken creatures below it.
        const FVNDangerScale Alone{5.0f, Level, 1};
        EXPECT_FLOAT_EQ(S->CreatureHealthScale(Alone), 2.0f * 1.5f) << Level;
        EXPECT_FLOAT_EQ(S->CreatureDamageScale(Alone), 2.0f * 2.0f) << Level;
        EXPECT_FLOAT_EQ(S->CreatureSpeedScale(Alone), 1.25f) << Level;
    }

    const FVNDangerScale Party{5.0f, 3.0f, 5};
    // The factors multiply instead of adding up: Challenge 2, difficulty 1 + 5 x 0.1, level 1 + 2
    // x 0.5 and party 1 + 4 x 0.25 make 12.
    EXPECT_FLOAT_EQ(S->CreatureHealthScale(Party), 2.0f * 1.5f * 2.0f * 2.0f);
    // Party size grows health only; Challenge never enters speed.
    EXPECT_FLOAT_EQ(S->CreatureDamageScale(Party), 2.0f * 2.0f * 1.2f);
    EXPECT_FLOAT_EQ(S->CreatureSpeedScale(Party), 1.25f * 1.04f);
}

TEST_F(PathwaySettings, CloudSpinGrowsWithTheSlowdownAndStopsWithoutANativeRate)
{
    S->CloudSpinPerSlowdown = 4.0f;
    struct FCase
    {
        float FrameRate;
        float NativeRate;
        float Expected;
    };
    // The spin is the missing part of the native rate times 4: 25 of 50 gives 0.5 x 4 = 2. A
    // negative frame rate counts as 0 and gives the full 4, while a native rate of 0 or less gives
    // no spin and avoids the division.
    const FCase Cases[] = {
        {25.0f, 50.0f, 2.0f}, {50.0f, 50.0f, 0.0f}, {80.0f, 50.0f, 0.0f}, // faster than native: no spin
        {-50.0f, 50.0f, 4.0f}, {0.0f, 0.0f, 0.0f},  {20.0f, -5.0f, 0.0f},
    };
    for (const FCase& Case : Cases)
    {
        S->CloudFrameRate = Case.FrameRate;
        S->CloudNativeFrameRate = Case.NativeRate;
        EXPECT_FLOAT_EQ(S->CloudSpinSpeed(), Case.Expected) << Case.FrameRate << " of " << Case.NativeRate;
    }
}

TEST_F(PathwaySettings, FogLeavesAboutFivePercentVisibleAtTheViewDistance)
{
    for (const float ViewDistance : {1.0f, 20.0f, 80.0f, 400.0f})
    {
        S->ViewDistance = ViewDistance;
        // Density is 3 / ViewDistance, since exp(-3) is about 0.0498, the five percent that remain
        // visible.
        EXPECT_NEAR(S->FogDensity() * ViewDistance, 3.0f, 1e-5f) << ViewDistance;
        EXPECT_NEAR(std::exp(-S->FogDensity() * ViewDistance), 0.0498f, 1e-4f) << ViewDistance;
    }
    // Distances below 1 count as 1, which avoids dividing by zero and keeps the density at 3 or
    // less; 0.5 would otherwise give 6.
    for (const float Unusable : {0.0f, -10.0f, 0.5f})
    {
        S->ViewDistance = Unusable;
        EXPECT_FLOAT_EQ(S->FogDensity(), 3.0f) << Unusable;
    }
}
