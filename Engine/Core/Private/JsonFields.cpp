/*
 * Finds members of a JSON object by key, ignoring case, and reads them as typed values. The
 * getters all go through FindField and write Out only on success, so a caller can preset it with a
 * default. Values meant for an integer also pass through NumberToInteger, which refuses numbers
 * out of range instead of wrapping them.
 */
#include "Core/Json.h"

#include "Core/StringUtil.h"

#include <cmath>
#include <limits>

namespace
{
template <typename TInt>
bool NumberToInteger(const FJson& Value, TInt& Out)
{
    using FLimits = std::numeric_limits<TInt>;
    // nlohmann counts unsigned numbers as integers too, so this test must come first: a value
    // above the int64 maximum would turn negative in the signed branch.
    if (Value.is_number_unsigned())
    {
        const uint64 Unsigned = Value.get<uint64>();
        if (Unsigned > static_cast<uint64>(FLimits::max()))
        {
            return false;
        }
        Out = static_cast<TInt>(Unsigned);
        return true;
    }
    if (Value.is_number_integer())
    {
        const int64 Signed = Value.get<int64>();
        if (Signed < FLimits::min() || Signed > FLimits::max())
        {
            return false;
        }
        Out = static_cast<TInt>(Signed);
        return true;
    }
    if (Value.is_number_float())
    {
        // The bounds are powers of two, exact as doubles; NaN fails both tests.
        const double Truncated = std::trunc(Value.get<double>());
        // For int32 digits is 31, so the accepted values run from -2147483648 up to, but not
        // including, 2147483648. Truncating first turns 3.9 into 3 and -3.9 into -3, and lets
        // 2147483647.5 pass as 2147483647.
        const double Bound = std::ldexp(1.0, FLimits::digits);
        if (!(Truncated >= -Bound && Truncated < Bound))
        {
            return false;
        }
        Out = static_cast<TInt>(Truncated);
        return true;
    }
    return false;
}
} // namespace

namespace VNJson
{
const FJson* FindField(const FJson& Object, std::string_view Key)
{
    if (!Object.is_object())
    {
        return nullptr;
    }
    // A scan, because the library's own lookup matches case exactly. If keys differ only in case,
    // the first in iteration order wins.
    for (const auto& Member : Object.items())
    {
        if (VNString::EqualsIgnoreCase(Member.key(), Key))
        {
            // The pointer leads into Object, so it is good only while Object lives and keeps this
            // member.
            return &Member.value();
        }
    }
    return nullptr;
}

bool TryGetStringField(const FJson& Object, std::string_view Key, std::string& Out)
{
    const FJson* Field = FindField(Object, Key);
    if (!Field || !Field->is_string())
    {
        return false;
    }
    Out = Field->get_ref<const std::string&>();
    return true;
}

bool TryGetNumberField(const FJson& Object, std::string_view Key, double& Out)
{
    const FJson* Field = FindField(Object, Key);
    if (!Field || !Field->is_number())
    {
        return false;
    }
    // Integers are accepted here too; beyond 2^53 they may be rounded to the nearest double.
    Out = Field->get<double>();
    return true;
}

bool TryGetNumberField(const FJson& Object, std::string_view Key, int32& Out)
{
    const FJson* Field = FindField(Object, Key);
    return Field && NumberToInteger(*Field, Out);
}

bool TryGetNumberField(const FJson& Object, std::string_view Key, int64& Out)
{
    const FJson* Field = FindField(Object, Key);
    return Field && NumberToInteger(*Field, Out);
}

bool TryGetBoolField(const FJson& Object, std::string_view Key, bool& Out)
{
    const FJson* Field = FindField(Object, Key);
    if (!Field || !Field->is_boolean())
    {
        return false;
    }
    Out = Field->get<bool>();
    return true;
}

bool TryGetObjectField(const FJson& Object, std::string_view Key, const FJson*& Out)
{
    const FJson* Field = FindField(Object, Key);
    if (!Field || !Field->is_object())
    {
        return false;
    }
    // Out borrows the member from the document instead of copying it, as TryGetArrayField does
    // too.
    Out = Field;
    return true;
}

bool TryGetArrayField(const FJson& Object, std::string_view Key, const FJson*& Out)
{
    const FJson* Field = FindField(Object, Key);
    if (!Field || !Field->is_array())
    {
        return false;
    }
    Out = Field;
    return true;
}
} // namespace VNJson
