#include "VNServiceText.h"

#include "Core/Format.h"
#include "Core/StringUtil.h"
#include "Core/Utf16.h"

namespace Vorna::ServiceText
{
std::string ForPlayer(std::string_view Text)
{
    std::string Clean = VNUtf16::SanitizeUtf8(Text);
    for (char& C : Clean)
    {
        const unsigned char Byte = static_cast<unsigned char>(C);
        if (Byte < 0x20 || Byte == 0x7F)
        {
            C = ' ';
        }
    }
    return VNUtf16::TruncateToUtf16Units(VNString::TrimView(Clean), MaxUnits);
}

std::string StatusForLog(int32 Status)
{
    return Status == 0 ? std::string("no answer") : VNPrintf("HTTP %d", Status);
}
} // namespace Vorna::ServiceText
