// UTF-8 text measured and converted the way the game counts characters.
// Strings live in memory as UTF-8, but every length limit (tickets 256, admin
// texts 128, names) counts UTF-16 code units, and route hashes run over UTF-16
// units, so these helpers give the UTF-16 view of UTF-8 text.
// Bad input never fails: every byte that does not belong to a valid UTF-8
// sequence (overlong forms, surrogates ED A0..BF, lone continuation bytes, cut
// sequences, F5..FF) stands for one U+FFFD, which is one UTF-16 unit.
#pragma once
#include "Core/CoreTypes.h"

#include <string>
#include <string_view>

namespace VNUtf16
{
constexpr char32_t ReplacementCharacter = 0xFFFD;

struct FDecodedCodePoint
{
    char32_t CodePoint = ReplacementCharacter;
    // Bytes taken from the text: the sequence length, or 1 for a bad byte.
    uint32 ByteCount = 1;
    bool bValid = false;
};

// Decodes the sequence starting at Text[Pos]; Pos must be inside Text.
FDecodedCodePoint DecodeUtf8At(std::string_view Text, size_t Pos);
// UTF-16 units of one code point: 2 above U+FFFF, else 1.
inline size_t Utf16UnitsOf(char32_t CodePoint)
{
    return CodePoint > 0xFFFF ? 2 : 1;
}
void AppendUtf8(std::string& Out, char32_t CodePoint);

std::u16string ToUtf16(std::string_view Utf8);
// Unpaired surrogates become U+FFFD.
std::string FromUtf16(std::u16string_view Utf16);

// Equals ToUtf16(Utf8).size() without building the string.
size_t Utf16Length(std::string_view Utf8);
// The longest byte prefix of Utf8 that fits in MaxUnits UTF-16 units; it never
// ends inside a UTF-8 sequence, and a code point needing two units that would
// straddle the limit is left out whole. Bad bytes count one unit each and are
// kept as they are: sanitise first when the result must be valid.
std::string TruncateToUtf16Units(std::string_view Utf8, size_t MaxUnits);

bool IsValidUtf8(std::string_view Text);
std::string SanitizeUtf8(std::string_view Text);
} // namespace VNUtf16
