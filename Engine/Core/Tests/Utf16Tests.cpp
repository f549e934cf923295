/*
 * Checks conversion between UTF-8 and UTF-16, including malformed input, and cutting UTF-8 text to
 * a limit counted in UTF-16 units. One rule ties the functions together: each byte that cannot be
 * decoded counts as one U+FFFD, which is one unit. Length, conversion, cleaning and truncation
 * must agree on that, or a size computed by one would not fit the output of another. A shared
 * table drives the decoding checks, and separate tests cover truncation, lone surrogates and
 * stepping by code point.
 */
#include "Core/Utf16.h"

#include <gtest/gtest.h>

namespace
{
using namespace std::string_view_literals;

struct FDecodeCase
{
    // Becomes the suffix of the generated test name, so it must be unique and hold only letters,
    // digits or underscores.
    const char* Name;
    std::string_view Utf8;
    std::u16string Expected;
    bool bValid;
};

// U+1F600 less 0x10000 is 0xF600; its upper ten bits give 0xD83D and its lower ten 0xDE00.
// Overlong forms, encoded surrogates and cut-off sequences yield one U+FFFD per byte, not one per
// sequence. Some literals are split because a hex escape would swallow a following "b" or "A" as
// another digit.
const FDecodeCase DecodeCases[] = {
    {"Ascii", "Bob", u"Bob", true},
    {"EmbeddedNul", "a\0b"sv, std::u16string(u"a\0b", 3), true},
    {"TwoByte", "\xC3\xA9", u"\u00E9", true},
    {"ThreeByte", "\xE2\x82\xAC", u"\u20AC", true},
    {"FourByteEmoji", "\xF0\x9F\x98\x80", u"\xD83D\xDE00", true},
    {"HighestCodePoint", "\xF4\x8F\xBF\xBF", u"\xDBFF\xDFFF", true},
    {"LastBeforeSurrogates", "\xED\x9F\xBF", u"\uD7FF", true},
    {"AboveHighestCodePoint", "\xF4\x90\x80\x80", u"\uFFFD\uFFFD\uFFFD\uFFFD", false},
    {"OverlongTwoByte", "\xC0\xAF", u"\uFFFD\uFFFD", false},
    {"OverlongThreeByte", "\xE0\x80\xAF", u"\uFFFD\uFFFD\uFFFD", false},
    {"OverlongFourByte", "\xF0\x80\x80\xAF", u"\uFFFD\uFFFD\uFFFD\uFFFD", false},
    {"LoneContinuation", "a\xBF" "b", u"a\uFFFDb", false},
    {"TruncatedBeforeAscii", "\xE2\x82" "A", u"\uFFFD\uFFFDA", false},
    {"TruncatedAtEnd", "ab\xF0\x9F\x98", u"ab\uFFFD\uFFFD\uFFFD", false},
    {"EncodedSurrogate", "\xED\xA0\x80", u"\uFFFD\uFFFD\uFFFD", false},
    {"NeverUsedBytes", "\xF5\xFF", u"\uFFFD\uFFFD", false},
};

class Utf16Decode : public testing::TestWithParam<FDecodeCase>
{
};

TEST_P(Utf16Decode, ConvertsCountsAndSanitisesAlike)
{
    const FDecodeCase& Case = GetParam();
    const std::u16string Utf16 = VNUtf16::ToUtf16(Case.Utf8);
    EXPECT_EQ(Utf16, Case.Expected);
    EXPECT_EQ(VNUtf16::Utf16Length(Case.Utf8), Case.Expected.size());
    EXPECT_EQ(VNUtf16::IsValidUtf8(Case.Utf8), Case.bValid);

    const std::string Clean = VNUtf16::SanitizeUtf8(Case.Utf8);
    EXPECT_TRUE(VNUtf16::IsValidUtf8(Clean));
    // Cleaning must equal a round trip through UTF-16, so bad bytes are replaced alike on both
    // paths.
    EXPECT_EQ(Clean, VNUtf16::FromUtf16(Utf16));
    if (Case.bValid)
    {
        // Valid text must come back byte for byte, including an embedded NUL.
        EXPECT_EQ(Clean, Case.Utf8);
    }
}

INSTANTIATE_TEST_SUITE_P(Table, Utf16Decode, testing::ValuesIn(DecodeCases),
    [](const testing::TestParamInfo<FDecodeCase>& Info) { return std::string(Info.param.Name); });

struct FTruncateCase
{
    std::string_view Utf8;
    size_t MaxUnits;
    std::string_view Expected;
};

TEST(Utf16Truncate, KeepsTheLongestPrefixThatFitsWithoutSplitting)
{
    // The limit counts units, not bytes: the three-byte euro sign fits a limit of 1. Truncation
    // does not repair, so the last row keeps its bad byte as it was.
    const FTruncateCase Cases[] = {
        {"Hello", 3, "Hel"},
        {"Hello", 0, ""},
        {"Hi", 10, "Hi"},
        {"a\xC3\xA9\xE2\x82\xAC", 2, "a\xC3\xA9"},
        {"\xE2\x82\xAC\xE2\x82\xAC", 1, "\xE2\x82\xAC"},
        // A pair that would straddle the limit is left out whole.
        {"a\xF0\x9F\x98\x80" "b", 2, "a"},
        {"a\xF0\x9F\x98\x80" "b", 3, "a\xF0\x9F\x98\x80"},
        {"\xF0\x9F\x98\x80\xF0\x9F\x98\x80", 3, "\xF0\x9F\x98\x80"},
        // Bad bytes count one unit each, like the U+FFFD they stand for.
        {"a\xE2\x82" "b", 2, "a\xE2"},
    };
    for (const FTruncateCase& Case : Cases)
    {
        const std::string Cut = VNUtf16::TruncateToUtf16Units(Case.Utf8, Case.MaxUnits);
        EXPECT_EQ(Cut, Case.Expected) << "limit " << Case.MaxUnits;
        EXPECT_LE(VNUtf16::Utf16Length(Cut), Case.MaxUnits);
    }
}

TEST(Utf16Truncate, MegabyteOfEmojiCutsToWholePairs)
{
    std::string Text;
    for (int I = 0; I < 262144; ++I)
    {
        Text += "\xF0\x9F\x98\x80";
    }
    // The limit is odd on purpose: 128 pairs fill 256 units and the one left over cannot hold half
    // a pair. At four bytes each, that gives 512 bytes.
    const std::string Ticket = VNUtf16::TruncateToUtf16Units(Text, 257);
    EXPECT_EQ(Ticket.size(), 128u * 4u);
    EXPECT_TRUE(VNUtf16::IsValidUtf8(Ticket));
    EXPECT_EQ(VNUtf16::Utf16Length(Text), 2u * 262144u);
}

TEST(Utf16Encode, UnpairedSurrogatesBecomeReplacementCharacters)
{
    // Initializer lists keep the letter A out of a hex escape. In the last case the low surrogate
    // comes before the high one, so they form no pair and each is replaced.
    const std::u16string Lone[] = {u"\xD800", u"\xDC00", std::u16string({0xD800, u'A'}), std::u16string({0xDC00, 0xD800})};
    const std::string Expected[] = {"\xEF\xBF\xBD", "\xEF\xBF\xBD", "\xEF\xBF\xBD" "A", "\xEF\xBF\xBD\xEF\xBF\xBD"};
    for (size_t I = 0; I < std::size(Lone); ++I)
    {
        EXPECT_EQ(VNUtf16::FromUtf16(Lone[I]), Expected[I]) << "case " << I;
    }
}

TEST(Utf16Decode, StepsThroughCodePointsAndBadBytes)
{
    const std::string_view Text = "a\xE2\x82\xAC\xBF\xF0\x9F\x98\x80";
    const VNUtf16::FDecodedCodePoint Expected[] = {{U'a', 1, true}, {U'\u20AC', 3, true}, {0xFFFD, 1, false}, {U'\U0001F600', 4, true}};
    size_t Pos = 0;
    for (const VNUtf16::FDecodedCodePoint& Step : Expected)
    {
        // The position must lie inside the text before each decode, and the assertion stops the
        // test if a wrong byte count ran past the end.
        ASSERT_LT(Pos, Text.size());
        const VNUtf16::FDecodedCodePoint Decoded = VNUtf16::DecodeUtf8At(Text, Pos);
        EXPECT_EQ(Decoded.CodePoint, Step.CodePoint) << "at " << Pos;
        EXPECT_EQ(Decoded.ByteCount, Step.ByteCount) << "at " << Pos;
        EXPECT_EQ(Decoded.bValid, Step.bValid) << "at " << Pos;
        // A bad byte still advances by 1, so a loop like this makes progress on malformed text.
        // The steps 1 + 3 + 1 + 4 cover all nine bytes.
        Pos += Decoded.ByteCount;
    }
    EXPECT_EQ(Pos, Text.size());
}

TEST(Utf16Encode, ValidTextRoundTrips)
{
    // Holds sequences of one to four bytes and the highest code point. Exact round trips hold only
    // for valid text, since bad bytes would return as U+FFFD.
    const std::string Text = "Kr\xC3\xB6nung \xE2\x82\xAC \xF0\x9F\x98\x80 \xF4\x8F\xBF\xBF end";
    EXPECT_EQ(VNUtf16::FromUtf16(VNUtf16::ToUtf16(Text)), Text);
}
} // namespace
