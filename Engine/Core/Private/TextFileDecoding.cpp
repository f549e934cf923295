/*
 * Picks a decoding from the byte order mark at the start of the data. DecodeToUtf8 strips the mark
 * and passes a UTF-16 body to Utf16ToUtf8, which joins its units into code points and has
 * AppendUtf8 write each one as one to four bytes.
 */
#include "TextFileDecoding.h"

#include "Core/CoreTypes.h"

#include <string_view>

namespace VNTextFile
{
namespace
{
// Takes the low six bits per trailing byte and puts the rest in the lead byte: 0x20AC becomes E2
// 82 AC. Surrogates are not checked here, so the caller must replace them first.
void AppendUtf8(std::string& Out, uint32 CodePoint)
{
    if (CodePoint < 0x80)
    {
        Out += static_cast<char>(CodePoint);
    }
    else if (CodePoint < 0x800)
    {
        Out += static_cast<char>(0xC0 | (CodePoint >> 6));
        Out += static_cast<char>(0x80 | (CodePoint & 0x3F));
    }
    else if (CodePoint < 0x10000)
    {
        Out += static_cast<char>(0xE0 | (CodePoint >> 12));
        Out += static_cast<char>(0x80 | ((CodePoint >> 6) & 0x3F));
        Out += static_cast<char>(0x80 | (CodePoint & 0x3F));
    }
    else
    {
        Out += static_cast<char>(0xF0 | (CodePoint >> 18));
        Out += static_cast<char>(0x80 | ((CodePoint >> 12) & 0x3F));
        Out += static_cast<char>(0x80 | ((CodePoint >> 6) & 0x3F));
        Out += static_cast<char>(0x80 | (CodePoint & 0x3F));
    }
}

// Unpaired surrogates and a dangling odd byte become U+FFFD.
std::string Utf16ToUtf8(std::string_view Bytes, bool bBigEndian)
{
    constexpr uint32 Replacement = 0xFFFD;
    auto UnitAt = [&](size_t I) {
        // Widening through uint8 keeps bytes from 0x80 up from sign-extending into the other half
        // of the unit.
        const uint32 A = static_cast<uint8>(Bytes[I]);
        const uint32 B = static_cast<uint8>(Bytes[I + 1]);
        return bBigEndian ? (A << 8 | B) : (B << 8 | A);
    };
    std::string Out;
    Out.reserve(Bytes.size());
    size_t I = 0;
    for (; I + 1 < Bytes.size(); I += 2)
    {
        const uint32 Unit = UnitAt(I);
        if (Unit >= 0xD800 && Unit < 0xDC00 && I + 3 < Bytes.size())
        {
            const uint32 Next = UnitAt(I + 2);
            if (Next >= 0xDC00 && Next < 0xE000)
            {
                // Each surrogate carries ten bits: D83D DE00 gives 0x10000 + 0xF400 + 0x200 =
                // 0x1F600. The extra step of 2 skips the second unit.
                AppendUtf8(Out, 0x10000 + ((Unit - 0xD800) << 10) + (Next - 0xDC00));
                I += 2;
                continue;
            }
        }
        // Only the broken unit is replaced; the one after it is then read in its own right.
        AppendUtf8(Out, (Unit >= 0xD800 && Unit < 0xE000) ? Replacement : Unit);
    }
    if (I < Bytes.size())
    {
        AppendUtf8(Out, Replacement);
    }
    return Out;
}
} // namespace

std::string DecodeToUtf8(std::string Bytes)
{
    const std::string_view View(Bytes);
    if (View.starts_with("\xEF\xBB\xBF"))
    {
        return Bytes.substr(3);
    }
    if (View.starts_with("\xFF\xFE"))
    {
        return Utf16ToUtf8(View.substr(2), false);
    }
    if (View.starts_with("\xFE\xFF"))
    {
        return Utf16ToUtf8(View.substr(2), true);
    }
    return Bytes;
}
} // namespace VNTextFile
