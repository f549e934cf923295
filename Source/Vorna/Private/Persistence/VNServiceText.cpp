/*
 * Reduces what a service answered to short texts fit for a player or a log. WhyFailed picks the
 * transport error or the body's "error" member, and either one passes through ForPlayer.
 */
#include "VNServiceText.h"

#include "Core/Format.h"
#include "Core/Json.h"
#include "Core/StringUtil.h"
#include "Core/Utf16.h"

namespace Vorna::ServiceText
{
namespace
{
// An error answer is a line or two: a larger body is not read for its reason.
constexpr size_t MaxErrorBodyBytes = 64 * 1024;
} // namespace

std::string ForPlayer(std::string_view Text)
{
    std::string Clean = VNUtf16::SanitizeUtf8(Text);
    for (char& C : Clean)
    {
        const unsigned char Byte = static_cast<unsigned char>(C);
        // In valid UTF-8 these byte values stand only for themselves, so replacing them can't
        // break a longer character. Trimming comes afterwards, so "\nfull\n" ends up as "full".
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

std::string WhyFailed(const FHttpResponse& Response)
{
    if (!Response.HasAnswer())
    {
        return ForPlayer(Response.Error);
    }
    FJson Answer;
    std::string Error;
    std::string Text;
    if (Response.Body.size() <= MaxErrorBodyBytes && VNJson::Parse(Response.Body, Answer, Error, MaxErrorBodyBytes) &&
        Answer.is_object() && VNJson::TryGetStringField(Answer, "error", Text))
    {
        return ForPlayer(Text);
    }
    return std::string();
}
} // namespace Vorna::ServiceText
