/*
 * Checks how text is read as numbers, comparing lenient readers with strict ones on the same
 * inputs. The lenient ones return the number a text starts with, give 0 when there is none, and
 * stop at the type's limits; the strict ones refuse leftovers and overflow and leave their output
 * as it was. A table drives one parameterised test through five readers per row, and separate
 * tests take the edges a row cannot hold, such as null pointers, the sign of zero and megabyte
 * texts. The last test covers narrowing a double to a float.
 */
#include "Core/CString.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <limits>
#include <optional>
#include <string>

namespace
{
using namespace std::string_view_literals;

constexpr int32 Int32Max = std::numeric_limits<int32>::max();
constexpr int32 Int32Min = std::numeric_limits<int32>::min();
constexpr int64 Int64Max = std::numeric_limits<int64>::max();
constexpr int64 Int64Min = std::numeric_limits<int64>::min();

struct FNumberCase
{
    std::string_view Text;
    int32 Atoi;
    int64 Atoi64;
    double Atof;
    // An empty optional means the strict reader must refuse the text.
    std::optional<int32> StrictInt;
    std::optional<double> StrictDouble;
};

// "1e5" shows how the readers part: the integer readers stop at the 'e' and give 1, Atof gives
// 100000, the strict int refuses the leftover and the strict double accepts. Overflow and
// underflow differ too: "1e999" is DBL_MAX or a refusal, while "1e-999" is an accepted 0.0. The sv
// suffix on "7\0 9" keeps the bytes after the NUL; without it the view would end there and the row
// would test a plain "7".
const FNumberCase NumberCases[] = {
    {"", 0, 0, 0.0, {}, {}},
    {"   ", 0, 0, 0.0, {}, {}},
    {" 12abc", 12, 12, 12.0, {}, {}},
    {"-", 0, 0, 0.0, {}, {}},
    {"+", 0, 0, 0.0, {}, {}},
    {"- 5", 0, 0, 0.0, {}, {}},
    {"  -7 ", -7, -7, -7.0, -7, -7.0},
    {"+42", 42, 42, 42.0, 42, 42.0},
    {"\t\n 3.5", 3, 3, 3.5, {}, 3.5},
    {"1e5", 1, 1, 100000.0, {}, 100000.0},
    {"1e", 1, 1, 1.0, {}, {}},
    {"1e+", 1, 1, 1.0, {}, {}},
    {"2E-2", 2, 2, 0.02, {}, 0.02},
    {".5", 0, 0, 0.5, {}, 0.5},
    {"5.", 5, 5, 5.0, {}, 5.0},
    {".", 0, 0, 0.0, {}, {}},
    {"0.1", 0, 0, 0.1, {}, 0.1},
    {"12 34", 12, 12, 12.0, {}, {}},
    {"0x10", 0, 0, 0.0, {}, {}},
    {"nan", 0, 0, 0.0, {}, {}},
    {"inf", 0, 0, 0.0, {}, {}},
    {"-infinity", 0, 0, 0.0, {}, {}},
    {"9999999999999", Int32Max, 9999999999999, 9999999999999.0, {}, 9999999999999.0},
    {"-9999999999999", Int32Min, -9999999999999, -9999999999999.0, {}, -9999999999999.0},
    {"2147483647", Int32Max, 2147483647, 2147483647.0, Int32Max, 2147483647.0},
    {"-2147483648", Int32Min, -2147483648LL, -2147483648.0, Int32Min, -2147483648.0},
    {"2147483648", Int32Max, 2147483648LL, 2147483648.0, {}, 2147483648.0},
    {"9223372036854775808", Int32Max, Int64Max, 9223372036854775808.0, {}, 9223372036854775808.0},
    {"-9223372036854775808", Int32Min, Int64Min, -9223372036854775808.0, {}, -9223372036854775808.0},
    {"99999999999999999999999", Int32Max, Int64Max, 1e23, {}, 1e23},
    {"1e999", 1, 1, DBL_MAX, {}, {}},
    {"-1e999", -1, -1, -DBL_MAX, {}, {}},
    {"1e99999999999999999999999", 1, 1, DBL_MAX, {}, {}},
    {"1e-999", 1, 1, 0.0, {}, 0.0},
    {"7\0 9"sv, 7, 7, 7.0, {}, {}},
    {"\xD9\xA1\xD9\xA2", 0, 0, 0.0, {}, {}},
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// FNumberCase; failures then show the text instead of the struct's raw bytes.
void PrintTo(const FNumberCase& Case, std::ostream* Out)
{
    *Out << '"' << Case.Text << '"';
}

class NumberReading : public testing::TestWithParam<FNumberCase>
{
};

TEST_P(NumberReading, LenientAndStrictReadersAgreeWithTheTable)
{
    const FNumberCase& Case = GetParam();
    EXPECT_EQ(FCString::Atoi(Case.Text), Case.Atoi);
    EXPECT_EQ(FCString::Atoi64(Case.Text), Case.Atoi64);
    EXPECT_EQ(FCString::Atof(Case.Text), Case.Atof);

    // The start value appears in no row, so one comparison proves both the parsed result and,
    // after a refusal, that the output was not written. 0.75 below does the same for doubles.
    int32 Int = 12345;
    EXPECT_EQ(LexTryParseInt32(Case.Text, Int), Case.StrictInt.has_value());
    EXPECT_EQ(Int, Case.StrictInt.value_or(12345));

    double Double = 0.75;
    EXPECT_EQ(LexTryParseDouble(Case.Text, Double), Case.StrictDouble.has_value());
    EXPECT_EQ(Double, Case.StrictDouble.value_or(0.75));
}

INSTANTIATE_TEST_SUITE_P(Table, NumberReading, testing::ValuesIn(NumberCases));

TEST(NumberReadingEdges, NullPointersAndCStringsRead)
{
    EXPECT_EQ(FCString::Atoi(static_cast<const char*>(nullptr)), 0);
    EXPECT_EQ(FCString::Atoi64(static_cast<const char*>(nullptr)), 0);
    EXPECT_EQ(FCString::Atof(static_cast<const char*>(nullptr)), 0.0);
    EXPECT_EQ(FCString::Atoi("  -15 blows"), -15);
    EXPECT_EQ(FCString::Atof("2.5s"), 2.5);
}

// The range is lopsided: -2^63 fits but +2^63 does not, so digits cannot simply be gathered as a
// positive int64 and negated afterwards.
TEST(NumberReadingEdges, StrictInt64TakesItsWholeRangeAndNoMore)
{
    int64 Value = 0;
    EXPECT_TRUE(LexTryParseInt64("-9223372036854775808", Value));
    EXPECT_EQ(Value, Int64Min);
    EXPECT_TRUE(LexTryParseInt64(" 9223372036854775807\n", Value));
    EXPECT_EQ(Value, Int64Max);
    EXPECT_FALSE(LexTryParseInt64("9223372036854775808", Value));
    EXPECT_EQ(Value, Int64Max);
}

// 0.0 == -0.0 holds, so an equality check would miss a lost sign; signbit sees it, even where the
// value underflows to zero.
TEST(NumberReadingEdges, NegativeZeroKeepsItsSign)
{
    EXPECT_TRUE(std::signbit(FCString::Atof("-0")));
    EXPECT_TRUE(std::signbit(FCString::Atof("-1e-999")));
}

TEST(NumberReadingEdges, MegabyteInputsSaturateOrReadExactly)
{
    const std::string Nines(1 << 20, '9');
    EXPECT_EQ(FCString::Atoi(Nines), Int32Max);
    EXPECT_EQ(FCString::Atoi64("-" + Nines), Int64Min);
    EXPECT_EQ(FCString::Atof(Nines), DBL_MAX);
    double Double = 0.0;
    EXPECT_FALSE(LexTryParseDouble(Nines, Double));

    // Leading zeros must not count towards overflow: over a million digits, yet the value is 42.
    const std::string LeadingZeros = std::string(1 << 20, '0') + "42";
    EXPECT_EQ(FCString::Atoi(LeadingZeros), 42);
    EXPECT_EQ(FCString::Atof(LeadingZeros), 42.0);

    // The 1 stands behind 2^20 zeros, far below the smallest double, and still reads as a
    // successful 0.0.
    const std::string TinyFraction = "0." + std::string(1 << 20, '0') + "1";
    EXPECT_EQ(FCString::Atof(TinyFraction), 0.0);
    EXPECT_TRUE(LexTryParseDouble(TinyFraction, Double));
    EXPECT_EQ(Double, 0.0);

    // EXPECT_DOUBLE_EQ allows 4 units in the last place, unlike the exact comparisons above.
    const std::string LongFraction = "1." + std::string(1 << 20, '5');
    EXPECT_DOUBLE_EQ(FCString::Atof(LongFraction), 1.5555555555555556);
}

// Casting a double beyond the float range is undefined behaviour in C++, so the limits have to be
// applied before the cast.
TEST(FloatClamp, OutOfRangeDoublesStopAtTheFloatLimits)
{
    EXPECT_EQ(ToFloatClamped(1e300), FLT_MAX);
    EXPECT_EQ(ToFloatClamped(-1e300), -FLT_MAX);
    EXPECT_EQ(ToFloatClamped(0.25), 0.25f);
    EXPECT_EQ(ToFloatClamped(-DBL_MAX), -FLT_MAX);
}
} // namespace
