/*
 * Supplies monotonic and UTC time and converts between ticks of 100 ns, counted from 0001-01-01,
 * and calendar dates. Both clocks ask the innermost live FClockOverride first and the system
 * second. The date getters split ticks into a day and a time within it, then turn the day into
 * year, month and day through days since 1970. Overrides enter a shared stack when constructed and
 * leave it when destroyed.
 */
#include "Core/Clock.h"

#include "Core/Format.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <time.h>
#include <vector>

namespace
{
constexpr int64 DaysFromYearOneToUnixEpoch = FDateTime::UnixEpochTicks / FDateTime::TicksPerDay; // 719162

// Innermost last. Overrides live on test stacks, so a plain list of pointers is enough.
std::vector<FClockOverride*>& OverrideStack()
{
    static std::vector<FClockOverride*> Stack;
    return Stack;
}

// C++ division rounds toward zero, which would put ticks just before a day boundary below zero
// into the wrong day. FloorDiv(-1, 10) is -1, where plain division gives 0.
int64 FloorDiv(int64 A, int64 B)
{
    const int64 Quotient = A / B;
    return (A % B != 0 && ((A < 0) != (B < 0))) ? Quotient - 1 : Quotient;
}

int64 FloorMod(int64 A, int64 B)
{
    // For a positive B the result lies in 0..B-1: FloorMod(-1, 10) is 9.
    return A - FloorDiv(A, B) * B;
}

struct FCivilDate
{
    int64 Year;
    int32 Month;
    int32 Day;
};

// Days since 1970-01-01 of a proleptic Gregorian date (the usual era-based method).
int64 DaysFromCivil(int64 Year, int32 Month, int32 Day)
{
    // Years are counted from March so that a leap day falls at the very end; January and February
    // belong to the year before.
    Year -= Month <= 2 ? 1 : 0;
    const int64 Era = FloorDiv(Year, 400);
    const int64 YearOfEra = Year - Era * 400;
    const int64 MonthFromMarch = Month > 2 ? Month - 3 : Month + 9;
    // From March on, month lengths repeat in runs of five months with 153 days. April is month 1:
    // (153 + 2) / 5 = 31, the days of March before it.
    const int64 DayOfYear = (153 * MonthFromMarch + 2) / 5 + Day - 1;
    const int64 DayOfEra = YearOfEra * 365 + YearOfEra / 4 - YearOfEra / 100 + DayOfYear;
    // 400 years have 146097 days, and 719468 days lie between 0000-03-01 and 1970-01-01. For
    // 1970-01-01 the era is 4 and the day of era 135080, so 584388 + 135080 - 719468 = 0.
    return Era * 146097 + DayOfEra - 719468;
}

FCivilDate CivilFromDays(int64 DaysSinceUnixEpoch)
{
    const int64 Shifted = DaysSinceUnixEpoch + 719468;
    const int64 Era = FloorDiv(Shifted, 146097);
    const int64 DayOfEra = Shifted - Era * 146097;
    // Takes the leap days out before dividing by 365. On the era's last day, 146096, this is
    // (146096 - 100 + 4 - 1) / 365 = 399; without the last term it would be 146000 / 365 = 400,
    // one year too many.
    const int64 YearOfEra = (DayOfEra - DayOfEra / 1460 + DayOfEra / 36524 - DayOfEra / 146096) / 365;
    const int64 DayOfYear = DayOfEra - (365 * YearOfEra + YearOfEra / 4 - YearOfEra / 100);
    // Inverts the month formula in DaysFromCivil: day 31 gives (155 + 2) / 153 = 1, which is
    // April.
    const int64 MonthFromMarch = (5 * DayOfYear + 2) / 153;
    const int32 Day = static_cast<int32>(DayOfYear - (153 * MonthFromMarch + 2) / 5 + 1);
    const int32 Month = static_cast<int32>(MonthFromMarch < 10 ? MonthFromMarch + 3 : MonthFromMarch - 9);
    const int64 Year = YearOfEra + Era * 400 + (Month <= 2 ? 1 : 0);
    return FCivilDate{Year, Month, Day};
}

FCivilDate DateOf(int64 Ticks)
{
    return CivilFromDays(FloorDiv(Ticks, FDateTime::TicksPerDay) - DaysFromYearOneToUnixEpoch);
}

int64 TicksOfDay(int64 Ticks)
{
    return FloorMod(Ticks, FDateTime::TicksPerDay);
}

bool IsLeapYear(int32 Year)
{
    return (Year % 4 == 0 && Year % 100 != 0) || Year % 400 == 0;
}

int32 DaysInMonth(int32 Year, int32 Month)
{
    static constexpr int32 Days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    // Month indexes the table, so it must already be 1..12.
    return Month == 2 && IsLeapYear(Year) ? 29 : Days[Month - 1];
}

int32 ClampToInt32(int64 Value)
{
    return static_cast<int32>(std::clamp<int64>(Value, std::numeric_limits<int32>::min(), std::numeric_limits<int32>::max()));
}

// Seconds as ticks, saturating instead of overflowing (NaN counts as no time).
int64 SecondsToTicks(double Seconds)
{
    const double Ticks = std::round(Seconds * static_cast<double>(FDateTime::TicksPerSecond));
    if (std::isnan(Ticks))
    {
        return 0;
    }
    constexpr double Limit = 9.2e18; // just under 2^63
    // Clamped while still a double, because casting one outside int64's range is undefined;
    // infinities end at the limits too.
    return static_cast<int64>(std::clamp(Ticks, -Limit, Limit));
}

int64 SaturatingAdd(int64 A, int64 B)
{
    int64 Sum = 0;
    if (__builtin_add_overflow(A, B, &Sum))
    {
        // A sum can overflow only when both terms have the same sign, so B's sign alone tells
        // which end was passed.
        return B > 0 ? std::numeric_limits<int64>::max() : std::numeric_limits<int64>::min();
    }
    return Sum;
}
} // namespace

double FPlatformTime::Seconds()
{
    if (const FClockOverride* Override = FClockOverride::Current())
    {
        return Override->GetSeconds();
    }
    timespec Now{};
    clock_gettime(CLOCK_MONOTONIC, &Now);
    return static_cast<double>(Now.tv_sec) + static_cast<double>(Now.tv_nsec) * 1e-9;
}

FDateTime FDateTime::UtcNow()
{
    if (const FClockOverride* Override = FClockOverride::Current())
    {
        return FDateTime{Override->GetUtcTicks()};
    }
    timespec Now{};
    clock_gettime(CLOCK_REALTIME, &Now);
    return FDateTime{UnixEpochTicks + static_cast<int64>(Now.tv_sec) * TicksPerSecond + Now.tv_nsec / 100};
}

FDateTime FDateTime::FromUnixTimestamp(int64 UnixSeconds)
{
    constexpr int64 MinSeconds = -UnixEpochTicks / TicksPerSecond;
    constexpr int64 MaxSeconds = (MaxTicks - UnixEpochTicks) / TicksPerSecond;
    // Keeps the result between tick 0 and MaxTicks, and the multiplication below from overflowing.
    const int64 Clamped = std::clamp(UnixSeconds, MinSeconds, MaxSeconds);
    return FDateTime{UnixEpochTicks + Clamped * TicksPerSecond};
}

std::optional<FDateTime> FDateTime::FromDate(int32 Year, int32 Month, int32 Day, int32 Hour, int32 Minute, int32 Second,
                                             int32 Millisecond)
{
    // The order matters: the month is checked before DaysInMonth uses it as an index. 29 February
    // passes only in leap years.
    const bool bDateValid = Year >= 1 && Year <= 9999 && Month >= 1 && Month <= 12 && Day >= 1 &&
                            Day <= DaysInMonth(Year, Month);
    const bool bTimeValid = Hour >= 0 && Hour < 24 && Minute >= 0 && Minute < 60 && Second >= 0 && Second < 60 &&
                            Millisecond >= 0 && Millisecond < 1000;
    if (!bDateValid || !bTimeValid)
    {
        return std::nullopt;
    }
    const int64 Days = DaysFromCivil(Year, Month, Day) + DaysFromYearOneToUnixEpoch;
    const int64 SecondsOfDay = Hour * 3600 + Minute * 60 + Second;
    return FDateTime{Days * TicksPerDay + SecondsOfDay * TicksPerSecond + Millisecond * TicksPerMillisecond};
}

// Rounds down, so half a second before 1970 is -1, not 0.
int64 FDateTime::ToUnixTimestamp() const
{
    // Saturates rather than overflowing for Ticks near the int64 minimum.
    return FloorDiv(SaturatingAdd(Ticks, -UnixEpochTicks), TicksPerSecond);
}

int32 FDateTime::GetYear() const
{
    return ClampToInt32(DateOf(Ticks).Year);
}

int32 FDateTime::GetMonth() const
{
    return DateOf(Ticks).Month;
}

int32 FDateTime::GetDay() const
{
    return DateOf(Ticks).Day;
}

int32 FDateTime::GetHour() const
{
    return static_cast<int32>(TicksOfDay(Ticks) / (3600 * TicksPerSecond));
}

int32 FDateTime::GetMinute() const
{
    return static_cast<int32>(TicksOfDay(Ticks) / (60 * TicksPerSecond) % 60);
}

int32 FDateTime::GetSecond() const
{
    return static_cast<int32>(TicksOfDay(Ticks) / TicksPerSecond % 60);
}

int32 FDateTime::GetMillisecond() const
{
    return static_cast<int32>(TicksOfDay(Ticks) / TicksPerMillisecond % 1000);
}

std::string FDateTime::ToIso8601() const
{
    const FCivilDate Date = DateOf(Ticks);
    return VNPrintf("%04lld-%02d-%02dT%02d:%02d:%02d.%03dZ", static_cast<long long>(Date.Year), Date.Month, Date.Day,
                    GetHour(), GetMinute(), GetSecond(), GetMillisecond());
}

std::string FDateTime::ToDateStamp() const
{
    const FCivilDate Date = DateOf(Ticks);
    return VNPrintf("%04lld%02d%02d", static_cast<long long>(Date.Year), Date.Month, Date.Day);
}

FClockOverride::FClockOverride(double InSeconds, int64 InUtcTicks) : Seconds(InSeconds), UtcTicks(InUtcTicks)
{
    // The stack keeps this object's address, so the override has to stay where it was built until
    // it is destroyed.
    OverrideStack().push_back(this);
}

FClockOverride::~FClockOverride()
{
    auto& Stack = OverrideStack();
    // Removed by address rather than popped, so overrides that end out of order leave the others
    // in place.
    Stack.erase(std::remove(Stack.begin(), Stack.end(), this), Stack.end());
}

void FClockOverride::Advance(double DeltaSeconds)
{
    // Both clocks move by the same amount, so code that uses one for intervals and the other for
    // dates sees them agree; a negative delta turns both back.
    Seconds += DeltaSeconds;
    UtcTicks = SaturatingAdd(UtcTicks, SecondsToTicks(DeltaSeconds));
}

const FClockOverride* FClockOverride::Current()
{
    const auto& Stack = OverrideStack();
    return Stack.empty() ? nullptr : Stack.back();
}
