#include "Vorna/Persistence/VNPlayerIds.h"

#include "Core/Utf16.h"

namespace Vorna::PlayerIds
{
bool IsUsableAsFileName(std::string_view Id)
{
    if (Id.empty() || Id == "." || Id == ".." || Id.size() > MaxBytes || !VNUtf16::IsValidUtf8(Id))
    {
        return false;
    }
    for (char C : Id)
    {
        const unsigned char Byte = static_cast<unsigned char>(C);
        if (Byte < 0x20 || Byte == 0x7F || C == '/' || C == '\\' || C == ':')
        {
            return false;
        }
    }
    return true;
}

std::string ForLog(std::string_view Id)
{
    std::string Out = VNUtf16::SanitizeUtf8(Id.substr(0, 64));
    for (char& C : Out)
    {
        const unsigned char Byte = static_cast<unsigned char>(C);
        if (Byte < 0x20 || Byte == 0x7F)
        {
            C = '?';
        }
    }
    return Out;
}
} // namespace Vorna::PlayerIds
