/*
 * Checks how FParse pulls keyed values, switches and tokens out of command-line text. A table run
 * through a parameterised fixture covers string values, inline tables cover the typed overloads,
 * switches and tokens, and the last test repeats the main calls on megabyte inputs. Output
 * variables start from a marker or an opposite value, so a call that reports success without
 * writing, or writes after a miss, is noticed. Inputs with an embedded NUL carry the sv suffix,
 * because a plain literal would be cut at the NUL when it becomes a string_view.
 */
#include "Core/Parse.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <limits>
#include <optional>
#include <vector>

namespace
{
using namespace std::string_view_literals;

// One row for the string overload. An empty Expected means the key must not be found, which
// differs from an Expected of "", where the key is found with nothing after it. The views point at
// literals, so they stay valid for the whole run.
struct FValueCase
{
    std::string_view Stream;
    std::string_view Match;
    bool bStopOnSeparator;
    std::optional<std::string> Expected;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// FValueCase. Without it a failing row would be printed as raw bytes.
void PrintTo(const FValueCase& Case, std::ostream* Out)
{
    *Out << Case.Match << " in [" << Case.Stream << "]";
}

const FValueCase ValueCases[] = {
    {"-StatusFile=/tmp/s.json -nullrhi", "StatusFile=", true, "/tmp/s.json"},
    {"statusfile=/a", "StatusFile=", true, "/a"},
    {"Zone=A Zone=B", "Zone=", true, "A"},
    // A key must start a token.
    {"TimeZone=UTC", "Zone=", true, {}},
    {"TimeZone=UTC Zone=North", "Zone=", true, "North"},
    {"-Zone=North", "Zone=", true, "North"},
    {"Overworld?Zone=North?Name=Bob", "Zone=", true, "North"},
    // Quoted values keep blanks and separators; unquoted ones end at them.
    {"VornaAutoplay=\"VornaDo jump;wait 2\" -nullrhi", "VornaAutoplay=", false, "VornaDo jump;wait 2"},
    {"VornaAutoplay=VornaDo jump", "VornaAutoplay=", false, "VornaDo"},
    {"List=a,b)c d", "List=", true, "a"},
    {"List=a,b)c d", "List=", false, "a,b)c"},
    {"Name=\"Bob Smith\"trailing", "Name=", true, "Bob Smith"},
    // Text inside quotes is never searched for keys.
    {"Other=\"Zone=Inner\" Zone=Outer", "Zone=", true, "Outer"},
    {"VornaAutoplay=\"open Overworld?Zone=North\"", "Zone=", true, {}},
    // Malformed and edge input.
    {"Key=\"unterminated value", "Key=", true, "unterminated value"},
    {"Key= next", "Key=", true, ""},
    {"-nullrhi Key=", "Key=", true, ""},
    {"Key=\"\"", "Key=", true, ""},
    {"Key", "Key=", true, {}},
    {"", "Key=", true, {}},
    {"Key=1", "", true, {}},
    {"A=1\0Zone=2"sv, "Zone=", true, {}},
    {"A=1\0Zone=2"sv, "A=", true, "1"},
    {"PlayerName=\xC3\x85sa-M\xC3\xA4rta next", "PlayerName=", true, "\xC3\x85sa-M\xC3\xA4rta"},
};

class ParseValue : public testing::TestWithParam<FValueCase>
{
};

TEST_P(ParseValue, FindsTheTokenStartingKeyAndReadsItsValue)
{
    const FValueCase& Case = GetParam();
    // The marker shows whether Value wrote to Out; after a miss it must still be there.
    std::string Out = "untouched";
    const bool bFound = FParse::Value(Case.Stream, Case.Match, Out, Case.bStopOnSeparator);
    EXPECT_EQ(bFound, Case.Expected.has_value());
    EXPECT_EQ(Out, Case.Expected.value_or("untouched"));
}

// Makes each row a test of its own, so one failing row doesn't hide the others.
INSTANTIATE_TEST_SUITE_P(Table, ParseValue, testing::ValuesIn(ValueCases));

TEST(ParseTypedValue, NumbersReadLenientlyAndMissingKeysLeaveOutAlone)
{
    int32 Int = -1;
    EXPECT_TRUE(FParse::Value("-Port=7777", "Port=", Int));
    EXPECT_EQ(Int, 7777);
    // Text that is no number still counts as found and reads as 0, so the return value reports the
    // key and not the quality of its value.
    EXPECT_TRUE(FParse::Value("Port=abc", "Port=", Int));
    EXPECT_EQ(Int, 0);
    // 99999999999 doesn't fit in 32 bits and has to clamp to 2147483647 instead of wrapping.
    EXPECT_TRUE(FParse::Value("Port=99999999999", "Port=", Int));
    EXPECT_EQ(Int, std::numeric_limits<int32>::max());
    // Set back to -1 so that the clamped value left by the previous call can't be mistaken for the
    // result of the miss.
    Int = -1;
    EXPECT_FALSE(FParse::Value("Ports=1", "Port=", Int));
    EXPECT_EQ(Int, -1);

    float Float = 0.0f;
    // 1e40 is beyond the float range of about 3.4e38, so it clamps to FLT_MAX and doesn't become
    // infinity.
    EXPECT_TRUE(FParse::Value("Scale=1e40", "Scale=", Float));
    EXPECT_EQ(Float, FLT_MAX);
    EXPECT_TRUE(FParse::Value("Scale=0.25,", "Scale=", Float));
    EXPECT_EQ(Float, 0.25f);

    double Double = 0.0;
    EXPECT_TRUE(FParse::Value("Every=\"1.5\"", "Every=", Double));
    EXPECT_EQ(Double, 1.5);
}

TEST(ParseTypedValue, BoolIsTrueOnlyForTheTrueWords)
{
    const std::pair<const char*, bool> Cases[] = {
        {"Flag=true", true}, {"Flag=YES", true}, {"Flag=On", true}, {"Flag=1", true}, {"Flag=\"true\"", true},
        {"Flag=0", false}, {"Flag=false", false}, {"Flag=maybe", false}, {"Flag=", false}, {"Flag=11", false},
    };
    for (const auto& [Stream, bExpected] : Cases)
    {
        // Starts as the opposite of the expected answer, so the false rows also prove that the
        // value was written.
        bool bOut = !bExpected;
        EXPECT_TRUE(FParse::Value(Stream, "Flag=", bOut)) << Stream;
        EXPECT_EQ(bOut, bExpected) << Stream;
    }
}

TEST(ParseParam, MatchesOnlyAWholeSwitchToken)
{
    const std::pair<std::string_view, bool> Cases[] = {
        {"-SkipTitle", true},
        {"vorna Overworld -skiptitle -nullrhi", true},
        {"/SkipTitle", true},
        {"-SkipTitle\t-log", true},
        {"-SkipTitles", false},
        {"-SkipTitle=1", false},
        {"SkipTitle", false},
        {"x-SkipTitle", false},
        {"--SkipTitle", false},
        {"Key=\"-SkipTitle\"", false},
        {"Key=\"a b\" -SkipTitle", true},
        {"", false},
        {"a\0 -SkipTitle"sv, false},
    };
    for (const auto& [Stream, bExpected] : Cases)
    {
        EXPECT_EQ(FParse::Param(Stream, "SkipTitle"), bExpected) << "[" << Stream << "]";
    }
    // An empty name matches nothing, not even the lone dash.
    EXPECT_FALSE(FParse::Param("- -x", ""));
    // Letter case is folded for ASCII only.
    EXPECT_TRUE(FParse::Param("-\xC3\x9C" "ber", "\xC3\x9C" "ber"));
    // The bytes C3 9C and C3 BC are the upper and lower case of one letter, and they must stay
    // different. The literals are split before "ber" because b and e are hex digits and would be
    // taken into the escape.
    EXPECT_FALSE(FParse::Param("-\xC3\x9C" "ber", "\xC3\xBC" "ber"));
}

struct FTokenCase
{
    std::string_view Line;
    bool bUseEscape;
    std::vector<std::string> Expected;
};

TEST(ParseToken, SplitsAtWhiteSpaceAndKeepsQuotedTextWhole)
{
    // The rows with bUseEscape set show that a backslash escapes a quote or a backslash inside
    // quotes, while outside quotes it stays as it is.
    const FTokenCase Cases[] = {
        {"VornaAdminSet Motd \"hello world\"", false, {"VornaAdminSet", "Motd", "hello world"}},
        {"  a\t b\r\n", false, {"a", "b"}},
        {"Key=\"a b\" c", false, {"Key=a b", "c"}},
        {"\"unterminated rest", false, {"unterminated rest"}},
        {"\"\" x", false, {"", "x"}},
        {"\"say \\\"hi\\\"\"", true, {"say \"hi\""}},
        {"\"back\\\\slash\"", true, {"back\\slash"}},
        {"C:\\dir\\x", true, {"C:\\dir\\x"}},
        {"", false, {}},
        {"   ", false, {}},
        {"a\0b"sv, false, {"a"}},
        {"\xC3\x85sa M\xC3\xA4rta", false, {"\xC3\x85sa", "M\xC3\xA4rta"}},
    };
    for (const FTokenCase& Case : Cases)
    {
        // Token moves Cursor past what it has read, so the loop walks a copy and leaves Case.Line
        // whole for the failure message.
        std::string_view Cursor = Case.Line;
        std::vector<std::string> Tokens;
        std::string Token;
        while (FParse::Token(Cursor, Token, Case.bUseEscape))
        {
            Tokens.push_back(Token);
        }
        EXPECT_EQ(Tokens, Case.Expected) << "[" << Case.Line << "]";
        // Asking again after the end must keep returning false.
        EXPECT_FALSE(FParse::Token(Cursor, Token, Case.bUseEscape));
    }
}

TEST(ParseHugeInput, MegabyteLinesAreReadWhole)
{
    const std::string Long(1 << 20, 'a');
    std::string Out;
    ASSERT_TRUE(FParse::Value("-nullrhi Key=" + Long, "Key=", Out));
    EXPECT_EQ(Out.size(), Long.size());
    // The closing quote is left out, so the value has to run to the end of the megabyte.
    ASSERT_TRUE(FParse::Value("Key=\"" + Long, "Key=", Out));
    EXPECT_EQ(Out.size(), Long.size());

    std::string Switches;
    for (int I = 0; I < (1 << 18); ++I)
    {
        Switches += "-Skip ";
    }
    // 262144 near misses: "-Skip" is a prefix of the wanted switch, and each has to be rejected
    // before the search moves on.
    EXPECT_FALSE(FParse::Param(Switches, "SkipTitle"));
    EXPECT_TRUE(FParse::Param(Switches + "-SkipTitle", "SkipTitle"));

    // The view borrows from Switches, which is unchanged because the concatenation above made a
    // temporary.
    std::string_view Blanks = Switches;
    std::string Token;
    int Count = 0;
    while (FParse::Token(Blanks, Token))
    {
        ++Count;
    }
    EXPECT_EQ(Count, 1 << 18);
}
} // namespace
