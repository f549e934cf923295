/*
 * Checks calendar dates kept as a tick count, and the two clocks that tests can replace. A tick is
 * 100 ns and tick 0 is the start of year 1, so a table of known dates is taken apart into fields
 * and texts and then rebuilt from the fields. Unix seconds are tested around the epoch and at the
 * int64 limits, where results are clamped. FClockOverride acts through its lifetime: while one is
 * alive, FPlatformTime and FDateTime::UtcNow read from it, and when it ends the previous source
 * returns.
 */
#include "Core/Clock.h"

#include <gtest/gtest.h>

#include <ctime>
#include <time.h>
#include <limits>

struct FDateCase
{
    int64 Ticks;
    int32 Year, Month, Day, Hour, Minute, Second, Millisecond;
    const char* Iso;
    const char* Stamp;
};

TEST(DateTime, TicksMatchKnownCalendarDates)
{
    // The rows sit where calendar arithmetic tends to slip. 1900 is no leap year, so March 1
    // follows February 28; 2000 is one, and its two rows lie 10'000'000 ticks, one second, apart
    // across the end of February 29.
    const std::vector<FDateCase> Cases = {
        {0, 1, 1, 1, 0, 0, 0, 0, "0001-01-01T00:00:00.000Z", "00010101"},
        {621355968000000000, 1970, 1, 1, 0, 0, 0, 0, "1970-01-01T00:00:00.000Z", "19700101"},
        {599317056000000000, 1900, 3, 1, 0, 0, 0, 0, "1900-03-01T00:00:00.000Z", "19000301"},
        {630874655990000000, 2000, 2, 29, 23, 59, 59, 0, "2000-02-29T23:59:59.000Z", "20000229"},
        {630874656000000000, 2000, 3, 1, 0, 0, 0, 0, "2000-03-01T00:00:00.000Z", "20000301"},
        {639332484180420000, 2026, 12, 19, 3, 40, 18, 42, "2026-12-19T03:40:18.042Z", "20261219"},
        {FDateTime::MaxTicks, 9999, 12, 31, 23, 59, 59, 999, "9999-12-31T23:59:59.999Z", "99991231"},
    };
    for (const FDateCase& Case : Cases)
    {
        // Names the date in failures, since the checks below look alike for each row.
        SCOPED_TRACE(Case.Iso);
        const FDateTime Date{Case.Ticks};
        EXPECT_EQ(Date.GetYear(), Case.Year);
        EXPECT_EQ(Date.GetMonth(), Case.Month);
        EXPECT_EQ(Date.GetDay(), Case.Day);
        EXPECT_EQ(Date.GetHour(), Case.Hour);
        EXPECT_EQ(Date.GetMinute(), Case.Minute);
        EXPECT_EQ(Date.GetSecond(), Case.Second);
        EXPECT_EQ(Date.GetMillisecond(), Case.Millisecond);
        EXPECT_EQ(Date.ToIso8601(), Case.Iso);
        EXPECT_EQ(Date.ToDateStamp(), Case.Stamp);
        const std::optional<FDateTime> Built = FDateTime::FromDate(Case.Year, Case.Month, Case.Day, Case.Hour,
                                                                   Case.Minute, Case.Second, Case.Millisecond);
        ASSERT_TRUE(Built.has_value());
        // MaxTicks carries sub-millisecond ticks that FromDate cannot express.
        EXPECT_EQ(Built->Ticks, Case.Ticks - Case.Ticks % FDateTime::TicksPerMillisecond);
    }
}

// 1900 is divisible by 100 but not by 400, so it has no February 29, while 2000 has one. The other
// refused values lie one step outside their range, such as hour 24, day 0 or year 10000.
TEST(DateTime, ImpossibleDatesAreRefused)
{
    EXPECT_FALSE(FDateTime::FromDate(2001, 2, 29));
    EXPECT_FALSE(FDateTime::FromDate(1900, 2, 29));
    EXPECT_TRUE(FDateTime::FromDate(2000, 2, 29));
    EXPECT_FALSE(FDateTime::FromDate(2026, 13, 1));
    EXPECT_FALSE(FDateTime::FromDate(2026, 4, 31));
    EXPECT_FALSE(FDateTime::FromDate(2026, 1, 0));
    EXPECT_FALSE(FDateTime::FromDate(0, 1, 1));
    EXPECT_FALSE(FDateTime::FromDate(10000, 1, 1));
    EXPECT_FALSE(FDateTime::FromDate(2026, 1, 1, 24));
    EXPECT_FALSE(FDateTime::FromDate(2026, 1, 1, 0, 60));
    EXPECT_FALSE(FDateTime::FromDate(2026, 1, 1, 0, 0, 0, 1000));
}

TEST(DateTime, UnixSecondsDropTheRemainderTowardMinusInfinity)
{
    EXPECT_EQ(FDateTime::FromUnixTimestamp(0).Ticks, FDateTime::UnixEpochTicks);
    EXPECT_EQ(FDateTime::FromUnixTimestamp(951868800).ToIso8601(), "2000-03-01T00:00:00.000Z");
    EXPECT_EQ(FDateTime{630874656000000000}.ToUnixTimestamp(), 951868800);
    // 1.9999999 seconds after the epoch floors to 1.
    EXPECT_EQ(FDateTime{FDateTime::UnixEpochTicks + 19'999'999}.ToUnixTimestamp(), 1);
    // One tick before the epoch already belongs to second -1; truncating division would give 0.
    EXPECT_EQ(FDateTime{FDateTime::UnixEpochTicks - 1}.ToUnixTimestamp(), -1);
    // Exactly one second before stays -1: flooring may step down only when there is a remainder.
    EXPECT_EQ(FDateTime{FDateTime::UnixEpochTicks - 10'000'000}.ToUnixTimestamp(), -1);
    // Taking the epoch away from the smallest int64 would overflow, so the expected value is that
    // minimum itself in seconds: the division truncates to -922337203685, and the -1 floors it to
    // -922337203686.
    EXPECT_EQ(FDateTime{std::numeric_limits<int64>::min()}.ToUnixTimestamp(),
              std::numeric_limits<int64>::min() / FDateTime::TicksPerSecond - 1);
    // Timestamps past year 9999 stop at its last whole second, and those before year 1 stop at
    // tick 0.
    EXPECT_EQ(FDateTime::FromUnixTimestamp(std::numeric_limits<int64>::max()).Ticks,
              FDateTime::MaxTicks - FDateTime::MaxTicks % FDateTime::TicksPerSecond);
    EXPECT_EQ(FDateTime::FromUnixTimestamp(std::numeric_limits<int64>::min()).Ticks, 0);
}

// std::time reads the kernel's coarse clock, which can trail CLOCK_REALTIME by
// a tick and so sit a second behind it just after a second turns over.
static int64 RealtimeUnixSeconds()
{
    timespec Now{};
    clock_gettime(CLOCK_REALTIME, &Now);
    return static_cast<int64>(Now.tv_sec);
}

// The second may turn over between the reads, so Now is held between two bounds instead of
// compared for equality.
TEST(Clocks, RealClocksRunWithoutAnOverride)
{
    const int64 Before = RealtimeUnixSeconds();
    const int64 Now = FDateTime::UtcNow().ToUnixTimestamp();
    const int64 After = RealtimeUnixSeconds();
    EXPECT_GE(Now, Before);
    EXPECT_LE(Now, After);
    const double First = FPlatformTime::Seconds();
    EXPECT_GE(FPlatformTime::Seconds(), First);
}

TEST(Clocks, OverridesStepBothClocksAndTheInnermostWins)
{
    const double RealSeconds = FPlatformTime::Seconds();
    {
        FClockOverride Outer(100.0, FDateTime::UnixEpochTicks);
        EXPECT_EQ(FPlatformTime::Seconds(), 100.0);
        EXPECT_EQ(FDateTime::UtcNow().Ticks, FDateTime::UnixEpochTicks);
        Outer.Advance(1.5);
        EXPECT_EQ(FPlatformTime::Seconds(), 101.5);
        EXPECT_EQ(FDateTime::UtcNow().Ticks, FDateTime::UnixEpochTicks + 15'000'000);
        {
            FClockOverride Inner(-100.0, 0);
            // SetUtc moves the calendar clock alone; the seconds stay at -100.
            Inner.SetUtc(*FDateTime::FromDate(2026, 12, 19, 3, 40, 18));
            EXPECT_EQ(FPlatformTime::Seconds(), -100.0);
            EXPECT_EQ(FDateTime::UtcNow().ToIso8601(), "2026-12-19T03:40:18.000Z");
        }
        // Inner has ended, so Outer shows again with the time it had before, untouched by what
        // Inner was set to.
        EXPECT_EQ(FPlatformTime::Seconds(), 101.5);
        Outer.SetSeconds(7.0);
        // An infinite step has no tick count, so UTC must stop at the int64 maximum.
        Outer.Advance(std::numeric_limits<double>::infinity());
        EXPECT_EQ(FDateTime::UtcNow().Ticks, std::numeric_limits<int64>::max());
    }
    // With Outer gone the real clock is back, and it cannot be behind the reading taken at the
    // start.
    EXPECT_GE(FPlatformTime::Seconds(), RealSeconds);
    EXPECT_GT(FDateTime::UtcNow().GetYear(), 2000);
}
