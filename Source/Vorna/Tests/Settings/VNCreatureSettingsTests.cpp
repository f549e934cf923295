/*
 * Checks the spawn rules of creature kinds: interval, alive cap, permission to spawn, elite chance
 * and lookup by attack. Tests of a single kind work on values from MakeKind alone, while those
 * that need switches or the list of kinds use a settings object made for each test. Tables run one
 * formula over normal and extreme input, and the messages name the failing case.
 */
#include "Vorna/Settings/VNCreatureSettings.h"

#include <gtest/gtest.h>

#include <limits>

namespace
{
constexpr float NaN = std::numeric_limits<float>::quiet_NaN();

// Expected numbers in the tables below are worked out from these values, so changing one here
// shifts many results.
FVNCreatureKind MakeKind(EVNCreatureAttack Attack = EVNCreatureAttack::Melee)
{
    FVNCreatureKind Kind;
    Kind.Attack = Attack;
    Kind.MinLevel = 2;
    Kind.MaxLevel = 5;
    Kind.FromDifficulty = 1.0f;
    Kind.SpawnIntervalEasy = 10.0f;
    Kind.SpawnIntervalHard = 4.0f;
    Kind.MaxAliveEasy = 2;
    Kind.MaxAliveHard = 6;
    Kind.AlivePerLevel = 0.5f;
    Kind.FasterPerLevel = 0.25f;
    return Kind;
}

class CreatureSettings : public ::testing::Test
{
protected:
    void SetUp() override { S = NewObject<UVNCreatureSettings>(); }
    void TearDown() override { S->DestroyObject(); }

    UVNCreatureSettings* S = nullptr;
};
} // namespace

TEST(CreatureKind, AttacksInOrderWithThrowAndCastRanged)
{
    // Vectors compare element by element, so the order of the choices is checked along with their
    // names.
    EXPECT_EQ(VNEnum::Info<EVNCreatureAttack>().GetChoiceNames(),
              (std::vector<std::string>{"Melee", "Lunge", "Grab", "Throw", "Cast"}));
    EXPECT_EQ(FVNCreatureKind().Attack, EVNCreatureAttack::Melee);
    for (const EVNCreatureAttack Attack : {EVNCreatureAttack::Melee, EVNCreatureAttack::Lunge, EVNCreatureAttack::Grab})
    {
        EXPECT_FALSE(MakeKind(Attack).IsRanged()) << VNEnum::ToString(Attack);
    }
    EXPECT_TRUE(MakeKind(EVNCreatureAttack::Throw).IsRanged());
    EXPECT_TRUE(MakeKind(EVNCreatureAttack::Cast).IsRanged());
}

TEST(CreatureKind, SpawnIntervalEasesByShareAndSpeedsUpAboveTheLowestLevel)
{
    FVNCreatureKind Kind = MakeKind();
    struct FCase
    {
        float Share;
        float Level;
        float Expected;
    };
    // The share blends from easy to hard, so 0.5 gives 10 + 0.5 x (4 - 10) = 7. A NaN level counts
    // as no levels above MinLevel.
    const FCase Cases[] = {
        {0.0f, 2.0f, 10.0f}, {1.0f, 2.0f, 4.0f},  {0.5f, 2.0f, 7.0f},
        {-3.0f, 2.0f, 10.0f}, // a share below 0 counts as 0
        {7.0f, 2.0f, 4.0f},   // above 1 as 1
        {0.0f, 1.0f, 10.0f},  // at or below MinLevel the level adds nothing
        {0.0f, -40.0f, 10.0f}, {0.0f, NaN, 10.0f},
        {0.0f, 6.0f, 5.0f},  // four levels above: 1 + 4 x 0.25 = twice as often
    };
    for (const FCase& Case : Cases)
    {
        EXPECT_FLOAT_EQ(Kind.SpawnIntervalAt(Case.Share, Case.Level), Case.Expected)
            << "share " << Case.Share << " level " << Case.Level;
    }

    // The floor of 0.05 s holds before the level division, so levels still shorten it.
    Kind.SpawnIntervalEasy = 0.0f;
    // Share 1 picks this -3, which is lifted to 0.05; level 6 then halves it to 0.025.
    Kind.SpawnIntervalHard = -3.0f;
    EXPECT_FLOAT_EQ(Kind.SpawnIntervalAt(1.0f, 2.0f), 0.05f);
    EXPECT_FLOAT_EQ(Kind.SpawnIntervalAt(1.0f, 6.0f), 0.025f);

    // A negative FasterPerLevel would divide by zero four levels up; it counts as 0.
    Kind.SpawnIntervalEasy = 10.0f;
    Kind.FasterPerLevel = -0.25f;
    EXPECT_FLOAT_EQ(Kind.SpawnIntervalAt(0.0f, 6.0f), 10.0f);
    // At level 100 the divisor would be 1 - 98 x 0.25 = -23.5, so this covers a negative interval
    // as well as the division by zero.
    EXPECT_FLOAT_EQ(Kind.SpawnIntervalAt(0.0f, 100.0f), 10.0f);
}

TEST(CreatureKind, AliveCapEasesByShareAndGrowsAboveTheLowestLevel)
{
    FVNCreatureKind Kind = MakeKind();
    struct FCase
    {
        float Share;
        float Level;
        float Expected;
    };
    // Levels add to the blended cap: share 1 at level 12 gives 6 + 10 x 0.5 = 11, so growth
    // doesn't stop at MaxLevel 5. Fractions are kept, as 2 + 3 x 0.5 = 3.5 shows.
    const FCase Cases[] = {
        {0.0f, 2.0f, 2.0f}, {1.0f, 2.0f, 6.0f},  {0.25f, 2.0f, 3.0f}, {-1.0f, 0.0f, 2.0f},
        {2.0f, 2.0f, 6.0f}, {0.0f, 5.0f, 3.5f},  {1.0f, 12.0f, 11.0f},
    };
    for (const FCase& Case : Cases)
    {
        EXPECT_FLOAT_EQ(Kind.MaxAliveAt(Case.Share, Case.Level), Case.Expected)
            << "share " << Case.Share << " level " << Case.Level;
    }
}

TEST_F(CreatureSettings, MaySpawnByItsSwitchDifficultyRoundedLevelAndTheRangedSwitch)
{
    const FVNCreatureKind Melee = MakeKind();
    struct FCase
    {
        float Difficulty;
        float Level;
        bool bExpected;
    };
    // Difficulty must reach FromDifficulty, here 1, and the rounded level must lie from 2 to 5
    // inclusive. NaN in either input refuses the spawn.
    const FCase Cases[] = {
        {1.0f, 2.0f, true},   {0.99f, 2.0f, false}, {NaN, 2.0f, false},
        {1.0f, 1.5f, true},   // rounds to 2
        {1.0f, 1.49f, false}, // rounds to 1
        {1.0f, 5.49f, true},  {1.0f, 5.5f, false},  // 5.5 rounds up to 6
        {1.0f, NaN, false},
    };
    for (const FCase& Case : Cases)
    {
        EXPECT_EQ(S->CanSpawnKind(Melee, Case.Difficulty, Case.Level), Case.bExpected)
            << "difficulty " << Case.Difficulty << " level " << Case.Level;
    }

    FVNCreatureKind Level2 = MakeKind();
    Level2.MinLevel = 3;
    // 2.5 must become 3. Rounding halves to the even number would give 2, a difference that 1.5
    // and 5.5 above can't show.
    EXPECT_TRUE(S->CanSpawnKind(Level2, 1.0f, 2.5f));
    EXPECT_FALSE(S->CanSpawnKind(Level2, 1.0f, 2.49f));

    FVNCreatureKind Off = MakeKind();
    // Difficulty 5 and level 3 meet the other conditions, so the switch alone decides.
    Off.bSpawns = false;
    EXPECT_FALSE(S->CanSpawnKind(Off, 5.0f, 3.0f));

    // Only kinds for which IsRanged holds are stopped by this switch; Grab still spawns.
    S->bRanged = false;
    EXPECT_TRUE(S->CanSpawnKind(MakeKind(EVNCreatureAttack::Grab), 5.0f, 3.0f));
    EXPECT_FALSE(S->CanSpawnKind(MakeKind(EVNCreatureAttack::Throw), 5.0f, 3.0f));
    EXPECT_FALSE(S->CanSpawnKind(MakeKind(EVNCreatureAttack::Cast), 5.0f, 3.0f));
    S->bRanged = true;
    EXPECT_TRUE(S->CanSpawnKind(MakeKind(EVNCreatureAttack::Cast), 5.0f, 3.0f));
}

TEST_F(CreatureSettings, EliteChanceGrowsWithLevelAndDifficultyWithinZeroAndTheMaximum)
{
    S->EliteChance = 0.05f;
    S->EliteChancePerLevel = 0.01f;
    S->EliteChancePerDifficulty = 0.02f;
    S->EliteChanceMax = 0.3f;
    const FVNCreatureKind Kind = MakeKind();

    EXPECT_FLOAT_EQ(S->EliteChanceFor(Kind, {0.0f, 1.0f, 1}), 0.05f);
    EXPECT_FLOAT_EQ(S->EliteChanceFor(Kind, {0.0f, -5.0f, 1}), 0.05f);
    // Level 6 is five above level 1 and adds 5 x 0.01, difficulty 2 adds 2 x 0.02, and the party
    // size of 3 adds nothing.
    EXPECT_FLOAT_EQ(S->EliteChanceFor(Kind, {2.0f, 6.0f, 3}), 0.05f + 0.05f + 0.04f);
    // Difficulty 50 alone would add 1.0, so the maximum of 0.3 decides.
    EXPECT_FLOAT_EQ(S->EliteChanceFor(Kind, {50.0f, 1.0f, 1}), 0.3f);

    S->EliteChance = 0.8f; // above the maximum: the maximum
    EXPECT_FLOAT_EQ(S->EliteChanceFor(Kind, {0.0f, 1.0f, 1}), 0.3f);
    S->EliteChance = -1.0f; // the lower limit of 0 comes last
    EXPECT_FLOAT_EQ(S->EliteChanceFor(Kind, {0.0f, 1.0f, 1}), 0.0f);
    S->EliteChance = 0.1f;
    // The upper limit turns the chance into -0.5 and the lower one lifts it to 0; in the opposite
    // order -0.5 would come out.
    S->EliteChanceMax = -0.5f;
    EXPECT_FLOAT_EQ(S->EliteChanceFor(Kind, {0.0f, 1.0f, 1}), 0.0f);

    S->EliteChanceMax = 0.3f;
    FVNCreatureKind OptedOut = MakeKind();
    // Without the opt-out these inputs give 0.1 + 9 x 0.01 + 5 x 0.02 = 0.29, below the maximum,
    // so the 0 comes from this flag. The global switch below is tested with the same numbers.
    OptedOut.bCanBeElite = false;
    EXPECT_FLOAT_EQ(S->EliteChanceFor(OptedOut, {5.0f, 10.0f, 2}), 0.0f);
    S->bElites = false;
    EXPECT_FLOAT_EQ(S->EliteChanceFor(Kind, {5.0f, 10.0f, 2}), 0.0f);
}

TEST_F(CreatureSettings, FindsTheFirstKindWithAnAttack)
{
    // No match gives null, both here before any kinds are set and below with a filled list, so
    // callers must check before using the result.
    EXPECT_EQ(S->FindKindByAttack(EVNCreatureAttack::Melee), nullptr);
    S->Kinds = {MakeKind(EVNCreatureAttack::Melee), MakeKind(EVNCreatureAttack::Cast),
                MakeKind(EVNCreatureAttack::Cast)};
    // Two kinds share an attack, and only their names show that the earlier one in the list wins.
    S->Kinds[1].Name = "First caster";
    S->Kinds[2].Name = "Second caster";
    ASSERT_NE(S->FindKindByAttack(EVNCreatureAttack::Cast), nullptr);
    EXPECT_EQ(S->FindKindByAttack(EVNCreatureAttack::Cast)->Name, "First caster");
    EXPECT_EQ(S->FindKindByAttack(EVNCreatureAttack::Throw), nullptr);
}
