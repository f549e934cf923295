/*
 * Parses a record body once and copies out the few values kept beside it. A body that isn't a JSON
 * object is refused; a missing or mistyped member doesn't refuse it, but falls back to level 1 or
 * an empty text. The body itself goes into the row unchanged, so members not read here survive.
 */
#include "RecordJson.h"

#include <cmath>
#include <cstdint>
#include <limits>

namespace
{
// The game reads the level as a 32-bit integer.
int64_t LevelOf(const FServiceJson& Record)
{
    const FServiceJson* Level = VNServiceJson::FindIgnoringCase(Record, "level");
    if (!Level || !Level->is_number())
    {
        return 1;
    }
    const double Value = Level->get<double>();
    if (!std::isfinite(Value))
    {
        return 1;
    }
    const double Limit = static_cast<double>(std::numeric_limits<int32_t>::max());
    // Clamping comes before the cast because converting an out-of-range double to an integer is
    // undefined behaviour: 1e12 becomes 2147483647, 7.9 becomes 7 and -3 stays -3.
    return static_cast<int64_t>(std::trunc(std::fmax(-Limit, std::fmin(Limit, Value))));
}

std::string StringIgnoringCase(const FServiceJson& Record, const char* Key)
{
    const FServiceJson* Value = VNServiceJson::FindIgnoringCase(Record, Key);
    return Value && Value->is_string() ? Value->get<std::string>() : std::string();
}
} // namespace

std::optional<FRecordRow> VNRecordJson::Read(const std::string& Body)
{
    const FServiceJson Record = VNServiceJson::Parse(Body);
    if (!Record.is_object())
    {
        return std::nullopt;
    }
    FRecordRow Row;
    Row.Body = Body;
    Row.Level = LevelOf(Record);
    Row.Zone = StringIgnoringCase(Record, "zone");
    // The game writes an unset zone as "None".
    if (Row.Zone == "None")
    {
        Row.Zone.clear();
    }
    Row.SavedAt = StringIgnoringCase(Record, "savedAt");
    return Row;
}

FServiceJson VNRecordJson::NewRecord(const std::string& PlayerId)
{
    return FServiceJson{{"playerId", PlayerId},
                        {"level", 1},
                        {"discovered", FServiceJson::array()},
                        {"zone", "None"},
                        {"location", {{"x", 0}, {"y", 0}, {"z", 0}}},
                        {"bHasLocation", false},
                        {"savedAt", ""}};
}
