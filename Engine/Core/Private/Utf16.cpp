/*
 * Converts text between UTF-8 and UTF-16, and measures, truncates, validates and repairs UTF-8.
 * The functions that read UTF-8 walk it with Decode, which yields a code point and the number of
 * bytes to step over. Malformed input yields BadStep, one byte long, so a walk moves on even
 * through garbage. Shown turns that marker into U+FFFD for output and counting, while IsValidUtf8
 * and SanitizeUtf8 test the marker itself, so a U+FFFD really present in the text is not taken for
 * damage.
 */
#include "Core/Utf16.h"

namespace VNUtf16
{
namespace
{
// What the lead byte alone settles about a sequence. Only the second byte needs a range of its
// own; later bytes just have to be continuation bytes.
struct FLeadByteRule
{
    uint32 Length;
    // Allowed range of the second byte; it excludes overlong forms, surrogates
    // and code points above U+10FFFF.
    unsigned char SecondMin;
    unsigned char SecondMax;
    // Payload bits of the lead byte, not yet shifted into place.
    char32_t Bits;
};

bool IsContinuation(unsigned char Byte)
{
    return (Byte & 0xC0) == 0x80;
}

// Refuses bytes that cannot start a multi-byte sequence: continuation bytes, 0xC0 and 0xC1
// (overlong only), and 0xF5 upwards. ASCII is refused too, so Decode must deal with it first.
bool RuleFor(unsigned char Lead, FLeadByteRule& OutRule)
{
    if (Lead >= 0xC2 && Lead <= 0xDF)
    {
        OutRule = {2, 0x80, 0xBF, static_cast<char32_t>(Lead & 0x1F)};
    }
    else if (Lead >= 0xE0 && Lead <= 0xEF)
    {
        // E0 9F BF would be an overlong U+07FF, and ED A0 80 would be the surrogate U+D800.
        const unsigned char Min = Lead == 0xE0 ? 0xA0 : 0x80;
        const unsigned char Max = Lead == 0xED ? 0x9F : 0xBF;
        OutRule = {3, Min, Max, static_cast<char32_t>(Lead & 0x0F)};
    }
    else if (Lead >= 0xF0 && Lead <= 0xF4)
    {
        // F0 8F BF BF would be an overlong U+FFFF, and F4 90 80 80 would be U+110000.
        const unsigned char Min = Lead == 0xF0 ? 0x90 : 0x80;
        const unsigned char Max = Lead == 0xF4 ? 0x8F : 0xBF;
        OutRule = {4, Min, Max, static_cast<char32_t>(Lead & 0x07)};
    }
    else
    {
        return false;
    }
    return true;
}

// Two 32-bit fields so it comes back in one register; a partly written struct
// read back whole stalls the loops below on every character.
struct FStep
{
    char32_t CodePoint;
    uint32 ByteCount;
};
// One past the last code point, so no well-formed sequence can decode to it.
constexpr char32_t BadByte = 0x110000;
// Only the lead byte is skipped, and decoding resumes at the byte after it: E2 82 41 gives two bad
// bytes and then "A".
constexpr FStep BadStep = {BadByte, 1};

// Pos must be below Text.size(). E2 82 AC starts with bits 2, becomes 0x82 after the second byte
// and 0x20AC after the third.
FStep DecodeMultiByte(std::string_view Text, size_t Pos, unsigned char Lead)
{
    FLeadByteRule Rule;
    // Rule is filled only when RuleFor succeeds, so that test has to come first. The length test
    // keeps the reads below inside Text.
    if (!RuleFor(Lead, Rule) || Text.size() - Pos < Rule.Length)
    {
        return BadStep;
    }
    const unsigned char Second = static_cast<unsigned char>(Text[Pos + 1]);
    if (Second < Rule.SecondMin || Second > Rule.SecondMax)
    {
        return BadStep;
    }
    char32_t CodePoint = (Rule.Bits << 6) | (Second & 0x3F);
    for (uint32 I = 2; I < Rule.Length; ++I)
    {
        const unsigned char Next = static_cast<unsigned char>(Text[Pos + I]);
        if (!IsContinuation(Next))
        {
            return BadStep;
        }
        CodePoint = (CodePoint << 6) | (Next & 0x3F);
    }
    return {CodePoint, Rule.Length};
}

// Reads Text[Pos] unchecked, so callers keep Pos below the size. ASCII is answered here without
// the call.
inline FStep Decode(std::string_view Text, size_t Pos)
{
    const unsigned char Lead = static_cast<unsigned char>(Text[Pos]);
    return Lead < 0x80 ? FStep{Lead, 1} : DecodeMultiByte(Text, Pos, Lead);
}

// The code point as text carries it: a bad byte stands for U+FFFD.
char32_t Shown(FStep Step)
{
    return Step.CodePoint == BadByte ? ReplacementCharacter : Step.CodePoint;
}

// Writes one code point at Out and returns the units written.
size_t WriteUtf16(char16_t* Out, char32_t CodePoint)
{
    if (CodePoint > 0xFFFF)
    {
        // U+1F600 leaves 0xF600: the top ten bits 0x3D give D83D, the low ten bits 0x200 give
        // DE00.
        const char32_t Offset = CodePoint - 0x10000;
        Out[0] = static_cast<char16_t>(0xD800 + (Offset >> 10));
        Out[1] = static_cast<char16_t>(0xDC00 + (Offset & 0x3FF));
        return 2;
    }
    Out[0] = static_cast<char16_t>(CodePoint);
    return 1;
}

bool IsHighSurrogate(char16_t Unit)
{
    return Unit >= 0xD800 && Unit <= 0xDBFF;
}

bool IsLowSurrogate(char16_t Unit)
{
    return Unit >= 0xDC00 && Unit <= 0xDFFF;
}
} // namespace

// The last field tells a bad byte from a real U+FFFD, which both show the same code point. Pos
// must be below Text.size().
FDecodedCodePoint DecodeUtf8At(std::string_view Text, size_t Pos)
{
    const FStep Step = Decode(Text, Pos);
    return {Shown(Step), Step.ByteCount, Step.CodePoint != BadByte};
}

void AppendUtf8(std::string& Out, char32_t CodePoint)
{
    // UTF-8 has no form for surrogates or values above U+10FFFF, so replacing them keeps the
    // appended bytes well formed.
    if (CodePoint > 0x10FFFF || (CodePoint >= 0xD800 && CodePoint <= 0xDFFF))
    {
        CodePoint = ReplacementCharacter;
    }
    if (CodePoint < 0x80)
    {
        Out.push_back(static_cast<char>(CodePoint));
    }
    else if (CodePoint < 0x800)
    {
        Out.push_back(static_cast<char>(0xC0 | (CodePoint >> 6)));
        Out.push_back(static_cast<char>(0x80 | (CodePoint & 0x3F)));
    }
    else if (CodePoint < 0x10000)
    {
        // U+20AC splits into 2, 0x02 and 0x2C, giving E2 82 AC.
        Out.push_back(static_cast<char>(0xE0 | (CodePoint >> 12)));
        Out.push_back(static_cast<char>(0x80 | ((CodePoint >> 6) & 0x3F)));
        Out.push_back(static_cast<char>(0x80 | (CodePoint & 0x3F)));
    }
    else
    {
        Out.push_back(static_cast<char>(0xF0 | (CodePoint >> 18)));
        Out.push_back(static_cast<char>(0x80 | ((CodePoint >> 12) & 0x3F)));
        Out.push_back(static_cast<char>(0x80 | ((CodePoint >> 6) & 0x3F)));
        Out.push_back(static_cast<char>(0x80 | (CodePoint & 0x3F)));
    }
}

std::u16string ToUtf16(std::string_view Utf8)
{
    // Never more units than bytes: only a 4-byte sequence gives two units.
    std::u16string Out(Utf8.size(), u'\0');
    size_t Units = 0;
    for (size_t Pos = 0; Pos < Utf8.size();)
    {
        const FStep Step = Decode(Utf8, Pos);
        // WriteUtf16 has no bounds check; it relies on Out having been sized to one unit per byte.
        Units += WriteUtf16(Out.data() + Units, Shown(Step));
        Pos += Step.ByteCount;
    }
    // Drops the unused tail: E2 82 AC reserved three units and filled one.
    Out.resize(Units);
    return Out;
}

std::string FromUtf16(std::u16string_view Utf16)
{
    std::string Out;
    // A lower bound, as a unit gives at least one byte; text beyond ASCII makes the string grow.
    Out.reserve(Utf16.size());
    for (size_t I = 0; I < Utf16.size(); ++I)
    {
        const char16_t Unit = Utf16[I];
        if (IsHighSurrogate(Unit) && I + 1 < Utf16.size() && IsLowSurrogate(Utf16[I + 1]))
        {
            const char32_t High = Unit - 0xD800;
            const char32_t Low = Utf16[I + 1] - 0xDC00;
            // D83D DE00 gives High 0x3D and Low 0x200, so 0x10000 + 0xF400 + 0x200 = 0x1F600.
            AppendUtf8(Out, 0x10000 + (High << 10) + Low);
            // Skips the low half; the loop's own step skips the high half.
            ++I;
        }
        else
        {
            // A lone surrogate is turned into U+FFFD by AppendUtf8.
            AppendUtf8(Out, Unit);
        }
    }
    return Out;
}

// Makes the same walk as ToUtf16 without building the string; a bad byte counts as U+FFFD.
size_t Utf16Length(std::string_view Utf8)
{
    size_t Units = 0;
    for (size_t Pos = 0; Pos < Utf8.size();)
    {
        const FStep Step = Decode(Utf8, Pos);
        Units += Utf16UnitsOf(Shown(Step));
        Pos += Step.ByteCount;
    }
    return Units;
}

// Keeps the longest run of whole decoding steps that fits MaxUnits, so a well-formed sequence is
// never cut in the middle. Bad bytes in the kept part are copied unrepaired.
std::string TruncateToUtf16Units(std::string_view Utf8, size_t MaxUnits)
{
    size_t Units = 0;
    size_t Pos = 0;
    while (Pos < Utf8.size())
    {
        const FStep Step = Decode(Utf8, Pos);
        const size_t Needed = Utf16UnitsOf(Shown(Step));
        if (Units + Needed > MaxUnits)
        {
            break;
        }
        Units += Needed;
        Pos += Step.ByteCount;
    }
    return std::string(Utf8.substr(0, Pos));
}

bool IsValidUtf8(std::string_view Text)
{
    for (size_t Pos = 0; Pos < Text.size();)
    {
        const FStep Step = Decode(Text, Pos);
        if (Step.CodePoint == BadByte)
        {
            return false;
        }
        Pos += Step.ByteCount;
    }
    return true;
}

// Well-formed sequences are copied byte for byte. A bad byte grows into the three bytes of U+FFFD,
// so the result can be longer than Text.
std::string SanitizeUtf8(std::string_view Text)
{
    std::string Out;
    Out.reserve(Text.size());
    for (size_t Pos = 0; Pos < Text.size();)
    {
        const FStep Step = Decode(Text, Pos);
        if (Step.CodePoint == BadByte)
        {
            AppendUtf8(Out, ReplacementCharacter);
        }
        else
        {
            Out.append(Text.substr(Pos, Step.ByteCount));
        }
        Pos += Step.ByteCount;
    }
    return Out;
}
} // namespace VNUtf16
