// The engine's clocks: monotonic seconds for durations and UTC date-times for
// stamps. Both read the real clocks unless a test has installed an
// FClockOverride, so timing rules can be tested without waiting. The
// override objects are owned by the test that creates them; the innermost
// live one wins. Game thread only.
#pragma once
#include "Core/CoreTypes.h"

#include <compare>
#include <optional>
#include <string>

struct FPlatformTime
{
    // Seconds of CLOCK_MONOTONIC (arbitrary origin), or the override's seconds.
    static double Seconds();
};

// A UTC instant in 100-ns ticks since 0001-01-01 00:00:00 of the proleptic
// Gregorian calendar. Ticks below 0 count back into earlier (proleptic) years.
struct FDateTime
{
    int64 Ticks = 0;

    static constexpr int64 TicksPerMillisecond = 10'000;
    static constexpr int64 TicksPerSecond = 10'000'000;
    static constexpr int64 TicksPerDay = 86'400 * TicksPerSecond;
    static constexpr int64 UnixEpochTicks = 621355968000000000; // 1970-01-01
    // 9999-12-31 23:59:59.9999999, the last instant FromUnixTimestamp produces.
    static constexpr int64 MaxTicks = 3155378975999999999;

    static FDateTime UtcNow();
    // Clamped to [0, MaxTicks], so no input overflows.
    static FDateTime FromUnixTimestamp(int64 UnixSeconds);
    // nullopt when a field is out of its calendar range (years 1 to 9999).
    static std::optional<FDateTime> FromDate(int32 Year, int32 Month, int32 Day, int32 Hour = 0, int32 Minute = 0,
                                             int32 Second = 0, int32 Millisecond = 0);

    int64 GetTicks() const { return Ticks; }
    // Whole seconds since 1970-01-01 with the remainder dropped toward minus infinity,
    // so the instant half a second before the epoch is -1.
    int64 ToUnixTimestamp() const;

    int32 GetYear() const;
    int32 GetMonth() const;      // 1 to 12
    int32 GetDay() const;        // 1 to 31
    int32 GetHour() const;       // 0 to 23
    int32 GetMinute() const;
    int32 GetSecond() const;
    int32 GetMillisecond() const;

    // "2026-12-19T03:40:18.042Z" (UTC, milliseconds, the rest dropped).
    std::string ToIso8601() const;
    // "20261219", for names of per-day files.
    std::string ToDateStamp() const;

    auto operator<=>(const FDateTime&) const = default;
};

// Installs fixed clocks for a test while it lives:
//     FClockOverride Clock(100.0, FDateTime::UnixEpochTicks);
//     Clock.Advance(4.5); // both clocks move 4.5 s
// Destroying it brings back the previous override, or the real clocks.
class FClockOverride
{
public:
    FClockOverride(double InSeconds, int64 InUtcTicks);
    ~FClockOverride();
    FClockOverride(const FClockOverride&) = delete;
    FClockOverride& operator=(const FClockOverride&) = delete;

    // Moves the monotonic seconds and UTC by DeltaSeconds (UTC to the nearest tick).
    void Advance(double DeltaSeconds);
    void SetSeconds(double InSeconds) { Seconds = InSeconds; }
    void SetUtc(int64 InUtcTicks) { UtcTicks = InUtcTicks; }
    void SetUtc(FDateTime InUtc) { UtcTicks = InUtc.Ticks; }

    double GetSeconds() const { return Seconds; }
    int64 GetUtcTicks() const { return UtcTicks; }

    // The innermost live override, or nullptr when the real clocks are in use.
    static const FClockOverride* Current();

private:
    double Seconds;
    int64 UtcTicks;
};
