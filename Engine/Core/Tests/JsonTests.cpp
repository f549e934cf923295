/*
 * Pins down the VNJson wrapper around FJson: parsing with fixed error sentences and limits,
 * dumping to text, and reading object members by name. The parse tests compare whole messages, so
 * a change of wording or byte position breaks them. The field tests parse small objects through
 * ParseOrFail and then check that a getter either delivers a value of the right type and range or
 * leaves its output alone.
 */
#include "Core/Json.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <string_view>

namespace
{
// EXPECT_TRUE is used because the ASSERT macros can't return from a function that yields a value.
// After a failure the caller still goes on with whatever Out holds.
FJson ParseOrFail(std::string_view Text)
{
    FJson Out;
    std::string Error;
    EXPECT_TRUE(VNJson::Parse(Text, Out, Error)) << Text << ": " << Error;
    return Out;
}

// Depth counts the pairs of brackets around Inner: a depth of 2 with "7" gives [[7]].
std::string Nested(int Depth, std::string_view Inner = "")
{
    return std::string(static_cast<size_t>(Depth), '[') + std::string(Inner) + std::string(static_cast<size_t>(Depth), ']');
}
} // namespace

TEST(JsonParse, RefusesMalformedTextWithAClearSentenceAndLeavesOutAlone)
{
    struct FCase
    {
        const char* Name;
        std::string Text;
        std::string Error;
    };
    // Byte positions count from 1: in "[1,]" the bracket that breaks the rule is byte 4. An
    // overflowing number is reported at its last digit, byte 6 in "[1e400]". The UTF-16 rows pass
    // an explicit length because their text holds NUL bytes, and one literal is split before "1"
    // since \0 followed by 1 would read as a single octal escape.
    const FCase Cases[] = {
        {"empty", "", "JSON text is empty"},
        {"blank", " \r\n\t", "JSON text is empty"},
        {"truncated object", R"({"a":1)", "JSON ends too early"},
        {"unterminated string", R"(["abc)", "JSON ends too early"},
        {"trailing comma", "[1,]", "JSON is not valid at byte 4"},
        {"trailing garbage", "{} x", "JSON is not valid at byte 4"},
        {"two values", "{}{}", "JSON is not valid at byte 3"},
        {"single quotes", "{'a':1}", "JSON is not valid at byte 2"},
        {"comment", "// note\n{}", "JSON is not valid at byte 1"},
        {"NaN literal", "[NaN]", "JSON is not valid at byte 2"},
        {"invalid UTF-8 in a string", "[\"a\xff\"]", "JSON is not valid at byte 4"},
        {"raw control character", "[\"a\x01\"]", "JSON is not valid at byte 4"},
        {"number overflow", "[1e400]", "JSON number is out of range at byte 6"},
        {"UTF-16 without a byte-order mark", std::string("{\0\"\0a\0\"\0:\0""1\0}\0", 14),
         "JSON holds a NUL byte at byte 2: text in UTF-16 without a byte-order mark? Save it as UTF-8"},
        {"big-endian UTF-16", std::string("\0[\0]", 4),
         "JSON holds a NUL byte at byte 1: text in UTF-16 without a byte-order mark? Save it as UTF-8"},
        // What editors that save UTF-16 write: a byte-order mark first.
        {"UTF-16 with its byte-order mark", std::string("\xFF\xFE{\0}\0", 6),
         "JSON text is UTF-16 (it starts with a UTF-16 byte-order mark): save it as UTF-8"},
        {"big-endian UTF-16 with its byte-order mark", std::string("\xFE\xFF\0[\0]", 6),
         "JSON text is UTF-16 (it starts with a UTF-16 byte-order mark): save it as UTF-8"},
        {"negative overflow", "-1e400", "JSON number is out of range at byte 6"},
        {"100000 open brackets", std::string(100000, '['), "JSON is nested too deeply"},
        {"100000 balanced brackets", Nested(100000), "JSON is nested too deeply"},
        {"one level too deep", Nested(VNJson::MaxDepth + 1), "JSON is nested too deeply"},
        {"deep objects", [] {
             // The text opens 1000 objects and closes none. The depth error is expected, so
             // nesting must be refused before the missing end is noticed.
             std::string Text;
             for (int I = 0; I < 1000; ++I)
             {
                 Text += R"({"a":)";
             }
             return Text;
         }(), "JSON is nested too deeply"},
    };
    for (const FCase& Case : Cases)
    {
        // Parse must leave this value in place when it fails, so an output reset to null on entry
        // would be caught.
        FJson Out = "untouched";
        std::string Error;
        EXPECT_FALSE(VNJson::Parse(Case.Text, Out, Error)) << Case.Name;
        EXPECT_EQ(Error, Case.Error) << Case.Name;
        EXPECT_EQ(Out, "untouched") << Case.Name;
    }
}

TEST(JsonParse, AcceptsTheDeepestAllowedNestingAndBracketsInsideStrings)
{
    // MaxDepth itself is allowed. The refusals above start at MaxDepth + 1.
    EXPECT_TRUE(ParseOrFail(Nested(VNJson::MaxDepth)).is_array());
    // A thousand nested levels are refused above, so this passes only if brackets inside a string
    // don't count towards the depth.
    const FJson Text = ParseOrFail(R"({"s":")" + std::string(1000, '[') + R"("})");
    EXPECT_EQ(Text["s"].get<std::string>().size(), 1000u);
}

TEST(JsonParse, RefusesTextAboveTheSizeLimit)
{
    FJson Out;
    std::string Error;
    // The text is exactly 7 bytes long, so the limit is inclusive. The trailing blank in the next
    // call makes it 8, since white space counts too.
    EXPECT_TRUE(VNJson::Parse(R"({"a":1})", Out, Error, 7));
    EXPECT_FALSE(VNJson::Parse(R"({"a":1} )", Out, Error, 7));
    EXPECT_EQ(Error, "JSON text is too large");
}

TEST(JsonDump, CondensedHasNoWhiteSpaceAndKeepsMemberOrder)
{
    FJson Body;
    // "username" is set before "password", the reverse of alphabetical order, so an object that
    // sorts its members would fail here.
    Body["username"] = "u";
    Body["password"] = "p";
    EXPECT_EQ(VNJson::DumpCondensed(Body), R"({"username":"u","password":"p"})");

    const FJson Read = ParseOrFail("{ \"z\": 1,\n  \"a\": [1, 2.5, true, null], \"m\": {} }");
    EXPECT_EQ(VNJson::DumpCondensed(Read), R"({"z":1,"a":[1,2.5,true,null],"m":{}})");
}

TEST(JsonDump, KeepsSlashesAndUtf8RawAndIntegersInteger)
{
    FJson Value;
    Value["url"] = "http://host/path";
    Value["name"] = "J\xC3\xB6ns";
    Value["fails"] = 1;
    Value["quote"] = "a\"b\\c\n";
    // The slashes stay unescaped, the two UTF-8 bytes of the umlaut pass through, and 1 doesn't
    // turn into 1.0. Quote, backslash and newline are still escaped.
    EXPECT_EQ(VNJson::DumpCondensed(Value), "{\"url\":\"http://host/path\",\"name\":\"J\xC3\xB6ns\",\"fails\":1,"
                                            "\"quote\":\"a\\\"b\\\\c\\n\"}");
}

TEST(JsonDump, InvalidUtf8IsReplacedInsteadOfThrowing)
{
    FJson Value;
    // FF can't occur in UTF-8, and C3 opens a two-byte sequence that the string ends too early.
    // Each is replaced by U+FFFD. The literal is split because "b" is a hex digit and would
    // otherwise join the \xFF escape.
    Value["name"] = std::string("a\xFF" "b\xC3");
    EXPECT_EQ(VNJson::DumpCondensed(Value), "{\"name\":\"a\xEF\xBF\xBD" "b\xEF\xBF\xBD\"}");
    EXPECT_EQ(VNJson::DumpPretty(Value, 2), "{\n  \"name\": \"a\xEF\xBF\xBD" "b\xEF\xBF\xBD\"\n}");
}

TEST(JsonFields, KeysMatchWithoutRegardToCaseAndTheFirstMatchWins)
{
    // An exact spelling gets no preference: "level" finds the earlier "Level" even though a member
    // spelled just like it follows.
    const FJson Object = ParseOrFail(R"({"UserName":"first","username":"second","Level":"3","level":4})");
    std::string Name;
    ASSERT_TRUE(VNJson::TryGetStringField(Object, "USERNAME", Name));
    EXPECT_EQ(Name, "first");
    // The first "level" is a string, so the number is absent even though a later member holds one.
    int32 Level = -1;
    EXPECT_FALSE(VNJson::TryGetNumberField(Object, "level", Level));
    EXPECT_EQ(Level, -1);
    EXPECT_EQ(VNJson::FindField(Object, "missing"), nullptr);
}

TEST(JsonFields, AMemberOfTheWrongTypeIsAbsent)
{
    // No getter converts between types: 5 isn't text, "3" isn't a number, true isn't 1 and 1 isn't
    // true. A null member counts as absent too.
    const FJson Object = ParseOrFail(R"({"s":5,"n":"3","b":1,"t":true,"o":[],"a":{},"z":null})");
    std::string Text;
    double Number = 0.0;
    int64 Wide = 0;
    bool bFlag = false;
    const FJson* Child = nullptr;
    EXPECT_FALSE(VNJson::TryGetStringField(Object, "s", Text));
    EXPECT_FALSE(VNJson::TryGetStringField(Object, "z", Text));
    EXPECT_FALSE(VNJson::TryGetNumberField(Object, "n", Number));
    EXPECT_FALSE(VNJson::TryGetNumberField(Object, "t", Wide));
    EXPECT_FALSE(VNJson::TryGetBoolField(Object, "b", bFlag));
    EXPECT_FALSE(VNJson::TryGetObjectField(Object, "o", Child));
    EXPECT_FALSE(VNJson::TryGetArrayField(Object, "a", Child));
    EXPECT_EQ(Child, nullptr);

    ASSERT_TRUE(VNJson::TryGetArrayField(Object, "O", Child));
    // The getter hands out a pointer into Object, not a copy, so Child is usable only while Object
    // lives and that member stays in place.
    EXPECT_EQ(Child, &Object["o"]);
    ASSERT_TRUE(VNJson::TryGetObjectField(Object, "A", Child));
    EXPECT_EQ(Child, &Object["a"]);
}

TEST(JsonFields, GettersOnANonObjectFindNothing)
{
    // The first text holds an object with an "a" inside an array, which shows that the lookup
    // doesn't search nested values.
    for (const char* Text : {"[{\"a\":1}]", "\"a\"", "null", "7"})
    {
        const FJson Value = ParseOrFail(Text);
        double Number = 0.0;
        EXPECT_EQ(VNJson::FindField(Value, "a"), nullptr) << Text;
        EXPECT_FALSE(VNJson::TryGetNumberField(Value, "a", Number)) << Text;
    }
}

TEST(JsonFields, IntegersAreReadOnlyInRangeAndFractionsTruncateTowardZero)
{
    // Each flag says whether the getter of that width must succeed. Where it is false, the number
    // beside it isn't used.
    struct FCase
    {
        const char* Number;
        bool bInt32;
        int32 Int32;
        bool bInt64;
        int64 Int64;
    };
    // The fraction is dropped before the range is judged, so 2147483647.5 still fits an int32
    // while 2147483648 doesn't. As doubles, INT64_MAX and 9223372036854775808 are the same number,
    // 2^63, so telling these two rows apart requires the parsed integer itself.
    const FCase Cases[] = {
        {"7", true, 7, true, 7},
        {"-0", true, 0, true, 0},
        {"2.9", true, 2, true, 2},
        {"-2.9", true, -2, true, -2},
        {"1e3", true, 1000, true, 1000},
        {"2147483647", true, 2147483647, true, 2147483647},
        {"-2147483648", true, INT32_MIN, true, INT32_MIN},
        {"2147483647.5", true, 2147483647, true, 2147483647},
        {"-2147483648.9", true, INT32_MIN, true, INT32_MIN},
        {"2147483648", false, 0, true, 2147483648},
        {"2147483648.0", false, 0, true, 2147483648},
        {"-2147483649", false, 0, true, -2147483649},
        {"9223372036854775807", false, 0, true, INT64_MAX},
        {"-9223372036854775808", false, 0, true, INT64_MIN},
        {"9223372036854775808", false, 0, false, 0},
        {"18446744073709551615", false, 0, false, 0},
        {"9.3e18", false, 0, false, 0},
        {"123456789012345678901234567890", false, 0, false, 0},
        {"1e308", false, 0, false, 0},
    };
    for (const FCase& Case : Cases)
    {
        const FJson Object = ParseOrFail(std::string(R"({"level":)") + Case.Number + "}");
        // No row expects -99, so finding it afterwards proves that a refused read didn't write to
        // the output.
        int32 Narrow = -99;
        int64 Wide = -99;
        double Number = 0.0;
        EXPECT_EQ(VNJson::TryGetNumberField(Object, "Level", Narrow), Case.bInt32) << Case.Number;
        EXPECT_EQ(Narrow, Case.bInt32 ? Case.Int32 : -99) << Case.Number;
        EXPECT_EQ(VNJson::TryGetNumberField(Object, "Level", Wide), Case.bInt64) << Case.Number;
        EXPECT_EQ(Wide, Case.bInt64 ? Case.Int64 : -99) << Case.Number;
        // The double getter accepts each row, including the numbers too large for an int64, and
        // gives the nearest double.
        EXPECT_TRUE(VNJson::TryGetNumberField(Object, "Level", Number)) << Case.Number;
        EXPECT_EQ(Number, std::stod(Case.Number)) << Case.Number;
    }
}

TEST(JsonFields, NonFiniteValuesBuiltInCodeAreNotIntegers)
{
    FJson Object;
    // JSON text can't spell NaN or infinity, so these values have to be set from code. Neither has
    // an integer to truncate to, and the getters must refuse them.
    Object["nan"] = std::nan("");
    Object["inf"] = -HUGE_VAL;
    int32 Narrow = 0;
    int64 Wide = 0;
    EXPECT_FALSE(VNJson::TryGetNumberField(Object, "nan", Narrow));
    EXPECT_FALSE(VNJson::TryGetNumberField(Object, "nan", Wide));
    EXPECT_FALSE(VNJson::TryGetNumberField(Object, "inf", Wide));
}
