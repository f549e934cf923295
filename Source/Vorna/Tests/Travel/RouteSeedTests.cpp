/*
 * Pins the seed of a route and the count of its rotation periods to exact numbers, then checks the
 * two together. RotationPeriod turns a date and a length in days into a whole number, RouteSeed
 * mixes that number with the two gateway names, and the corridor planner takes the result. The
 * last test follows this path from date to finished plan. Changing the hash, the text it reads or
 * the start of the periods breaks the expected values here.
 */
#include "Travel/CorridorTestSupport.h"
#include "Vorna/Travel/Planning/VNCorridorPlanner.h"
#include "Vorna/Travel/Planning/VNRouteSeed.h"

#include <gtest/gtest.h>

#include <limits>

namespace
{
// Ticks are 100 nanoseconds long: 3600 seconds times 10,000,000.
constexpr int64 TicksPerHour = 36000000000LL;

FDateTime At(int32 Year, int32 Month, int32 Day, int32 Hour)
{
    return FDateTime::FromDate(Year, Month, Day, Hour).value();
}
} // namespace

TEST(RouteSeed, HashesTheUtf16TextOfTheRoute)
{
    // 32-bit FNV-1a over "From>To#Period", low 31 bits.
    EXPECT_EQ(Vorna::Corridor::RouteSeed("GatewayA", "GatewayB", 2970), 323984889);
    // The order of the names is part of the text, so each direction has its own seed.
    EXPECT_EQ(Vorna::Corridor::RouteSeed("GatewayB", "GatewayA", 2970), 275772567);
    EXPECT_EQ(Vorna::Corridor::RouteSeed("A", "B", 0), 1929731559);
    // One step per UTF-16 code unit, not per UTF-8 byte: "ü" and "Ω" are one unit each,
    // the clef a surrogate pair.
    EXPECT_EQ(Vorna::Corridor::RouteSeed("T\xC3\xBCr", "\xCE\xA9mega", 5), 759800926);
    // A hex escape swallows every hex digit after it, so these literals work only because the next
    // letter is none (r, m, h, G). A name with a to f there would need a split literal. The
    // negative period puts its minus sign into the text.
    EXPECT_EQ(Vorna::Corridor::RouteSeed("H\xC3\xB6hle", "\xF0\x9D\x84\x9EGate", -3), 1117836646);
}

TEST(RouteSeed, IsNeverZero)
{
    EXPECT_EQ(Vorna::Corridor::RouteSeed("A", "B", 1104676352), 1) << "\"A>B#1104676352\" hashes to 0";
    // Runs through 2050 periods on both sides of zero; at least 1 also rules out a negative seed.
    for (int64 Period = -50; Period < 2000; ++Period)
    {
        const int32 Seed = Vorna::Corridor::RouteSeed("", "", Period);
        EXPECT_GE(Seed, 1);
    }
}

TEST(RouteSeed, DifferentRoutesGiveDifferentSeeds)
{
    const int32 There = Vorna::Corridor::RouteSeed("GatewayA", "GatewayB", 2970);
    EXPECT_NE(Vorna::Corridor::RouteSeed("GatewayB", "GatewayA", 2970), There) << "the way back";
    EXPECT_NE(Vorna::Corridor::RouteSeed("GatewayA", "GatewayC", 2970), There);
    EXPECT_NE(Vorna::Corridor::RouteSeed("GatewayA", "GatewayB", 2971), There);
}

TEST(RotationPeriod, CountsWholePeriodsSince1970)
{
    // 7 December 2026 is day 20794 after 1 January 1970, and 20794 / 7 is 2970.57, so period 2970.
    // It covers days 20790 to 20796, 3 to 9 December.
    EXPECT_EQ(Vorna::Corridor::RotationPeriod(At(2026, 12, 7, 9), 7.0f), 2970);
    EXPECT_EQ(Vorna::Corridor::RotationPeriod(At(2026, 12, 7, 10), 7.0f), 2970);
    EXPECT_EQ(Vorna::Corridor::RotationPeriod(At(2026, 12, 9, 22), 7.0f), 2970);
    EXPECT_EQ(Vorna::Corridor::RotationPeriod(FDateTime{At(2026, 12, 10, 0).GetTicks() - FDateTime::TicksPerSecond}, 7.0f), 2970);
    EXPECT_EQ(Vorna::Corridor::RotationPeriod(At(2026, 12, 10, 0), 7.0f), 2971) << "a period starts at midnight";
    EXPECT_EQ(Vorna::Corridor::RotationPeriod(At(1970, 1, 1, 0), 7.0f), 0);
    // The count rounds down, not toward zero: one hour before 1970 is already period -1.
    EXPECT_EQ(Vorna::Corridor::RotationPeriod(At(1969, 12, 31, 23), 1.0f), -1);
    EXPECT_EQ(Vorna::Corridor::RotationPeriod(At(2026, 12, 7, 9), 1.0f), 20794);
    // NaN fails every ordered comparison, so a plain "Days <= 0" check would let it through.
    for (const float Days : {0.0f, -3.0f, std::numeric_limits<float>::quiet_NaN()})
    {
        EXPECT_EQ(Vorna::Corridor::RotationPeriod(At(2026, 12, 7, 9), Days), 0) << "a route that never rotates";
    }
}

TEST(RotationPeriod, SeedHoldsForAPeriodThenChanges)
{
    const FDateTime Start = At(2026, 12, 7, 9);
    const int64 First = Vorna::Corridor::RotationPeriod(Start, 7.0f);
    const int32 Seed = Vorna::Corridor::RouteSeed("GatewayA", "GatewayB", First);
    int64 Ticks = Start.GetTicks();
    int64 Period = First;
    // Steps of six hours from 7 December 09:00 pass 9 December 21:00, still in the old period, and
    // end at 10 December 03:00 after eleven steps.
    while (Period == First)
    {
        EXPECT_EQ(Vorna::Corridor::RouteSeed("GatewayA", "GatewayB", Period), Seed);
        Ticks += 6 * TicksPerHour;
        Period = Vorna::Corridor::RotationPeriod(FDateTime{Ticks}, 7.0f);
    }
    EXPECT_EQ(FDateTime{Ticks}.GetTicks(), At(2026, 12, 10, 3).GetTicks());
    EXPECT_EQ(Period, 2971);
    const int32 Next = Vorna::Corridor::RouteSeed("GatewayA", "GatewayB", Period);
    EXPECT_NE(Next, Seed);

    const FVNGenerationParams Params = Vorna::CorridorTest::MakeParams();
    // Equal seeds must give equal plans, and the next period's seed a different one.
    const FVNCorridorPlan A = Vorna::Corridor::PlanCorridor(Vorna::CorridorTest::MakeRequest(300.0f, Seed), Params);
    const FVNCorridorPlan B = Vorna::Corridor::PlanCorridor(Vorna::CorridorTest::MakeRequest(300.0f, Seed), Params);
    const FVNCorridorPlan C = Vorna::Corridor::PlanCorridor(Vorna::CorridorTest::MakeRequest(300.0f, Next), Params);
    EXPECT_TRUE(Vorna::Corridor::PlansEqual(A, B));
    EXPECT_FALSE(Vorna::Corridor::PlansEqual(A, C));
}
