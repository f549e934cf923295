/*
 * Chooses between the two stored forms by scanning for a byte of 0x80 or more. "A" stays the
 * single byte 41, while "é" becomes FF FE E9 00, low byte first.
 */
#include "VNTextFileForm.h"

#include "Core/Utf16.h"

namespace Vorna::TextFileForm
{
std::string Encode(std::string_view Utf8)
{
    bool bAscii = true;
    for (char C : Utf8)
    {
        bAscii = bAscii && static_cast<unsigned char>(C) < 0x80;
    }
    if (bAscii)
    {
        return std::string(Utf8);
    }
    const std::u16string Units = VNUtf16::ToUtf16(Utf8);
    std::string Bytes = "\xFF\xFE";
    Bytes.reserve(2 + Units.size() * 2);
    for (char16_t Unit : Units)
    {
        Bytes.push_back(static_cast<char>(Unit & 0xFF));
        Bytes.push_back(static_cast<char>(Unit >> 8));
    }
    return Bytes;
}
} // namespace Vorna::TextFileForm
