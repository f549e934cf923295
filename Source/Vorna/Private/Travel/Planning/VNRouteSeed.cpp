/*
 * Derives a repeatable seed from a route's two ends and a period number, which RotationPeriod
 * computes from the time. Swapping the ends changes the hashed text, so direction counts.
 */
#include "Vorna/Travel/Planning/VNRouteSeed.h"

#include "Core/Format.h"
#include "Core/MathUtil.h"
#include "Core/Utf16.h"

namespace Vorna::Corridor
{
namespace
{
// One day divided into 100 ns ticks: 1 / 864,000,000,000.
constexpr double DaysPerTick = 1.1574074074074074e-12;
} // namespace

int32 RouteSeed(std::string_view From, std::string_view To, int64 Period)
{
    const std::string Text = VNPrintf("%.*s>%.*s#%lld", static_cast<int>(From.size()), From.data(),
        static_cast<int>(To.size()), To.data(), static_cast<long long>(Period));
    // FNV-1a, but fed whole UTF-16 units instead of bytes.
    uint32 Hash = 2166136261u;
    for (const char16_t Unit : VNUtf16::ToUtf16(Text))
    {
        Hash = (Hash ^ static_cast<uint32>(Unit)) * 16777619u;
    }
    // Clears the sign bit; 0 then becomes 1, so the seed is positive.
    Hash &= 2147483647u;
    return Hash == 0 ? 1 : static_cast<int32>(Hash);
}

int64 RotationPeriod(const FDateTime& Time, float RotationDays)
{
    if (!(RotationDays > 0.0f))
    {
        return 0;
    }
    // Ticks outside the calendar cannot come from a clock; bounding them keeps the subtraction defined.
    const int64 Ticks = FMath::Clamp(Time.GetTicks(), static_cast<int64>(0), FDateTime::MaxTicks);
    const double Days = static_cast<double>(Ticks - FDateTime::UnixEpochTicks) * DaysPerTick;
    // Day 10.5 with a rotation of 7 gives period 1.
    return FMath::FloorToInt64(Days / static_cast<double>(RotationDays));
}
} // namespace Vorna::Corridor
