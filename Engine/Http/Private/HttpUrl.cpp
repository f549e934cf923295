/*
 * Encodes, joins and inspects URLs as plain text, without a full parser. FindAuthority cuts out
 * the part between "://" and the path; RedactUserInfo and IsUnencryptedRemote work on that slice,
 * the latter through HostOf. EncodePathSegment builds on UrlEncode.
 */
#include "Http/HttpUrl.h"

#include "Core/StringUtil.h"

#include <arpa/inet.h>

namespace
{
bool IsUnreserved(unsigned char C)
{
    return (C >= 'a' && C <= 'z') || (C >= 'A' && C <= 'Z') || (C >= '0' && C <= '9') || C == '-' || C == '_' ||
           C == '.' || C == '~';
}

// Where the authority ("user@host:port") of Url starts and ends; npos start when there is no "//".
std::pair<size_t, size_t> FindAuthority(std::string_view Url)
{
    const size_t Scheme = Url.find("://");
    if (Scheme == std::string_view::npos)
    {
        return {std::string_view::npos, std::string_view::npos};
    }
    const size_t Start = Scheme + 3;
    // Stopping at the first '/', '?' or '#' keeps an '@' or ':' in the path or query from being
    // read as part of the authority.
    const size_t End = Url.find_first_of("/?#", Start);
    return {Start, End == std::string_view::npos ? Url.size() : End};
}

// Strips user info up to the last '@', then the port. "[::1]:80" has its ']' at 4, so three
// characters from 1 give "::1"; the brackets are handled first because an IPv6 address holds
// colons itself.
std::string_view HostOf(std::string_view Authority)
{
    const size_t At = Authority.rfind('@');
    std::string_view Host = At == std::string_view::npos ? Authority : Authority.substr(At + 1);
    if (!Host.empty() && Host.front() == '[')
    {
        const size_t Close = Host.find(']');
        return Host.substr(1, Close == std::string_view::npos ? std::string_view::npos : Close - 1);
    }
    return Host.substr(0, Host.find(':'));
}
} // namespace

namespace VNHttp
{
std::string UrlEncode(std::string_view Text)
{
    static const char Hex[] = "0123456789ABCDEF";
    std::string Out;
    Out.reserve(Text.size());
    for (char Raw : Text)
    {
        // Unsigned, so that bytes from 0x80 up give a valid table index: 0xC3 splits into 12 and
        // 3, giving "%C3".
        const unsigned char C = static_cast<unsigned char>(Raw);
        if (IsUnreserved(C))
        {
            Out.push_back(Raw);
            continue;
        }
        Out.push_back('%');
        Out.push_back(Hex[C >> 4]);
        Out.push_back(Hex[C & 0x0F]);
    }
    return Out;
}

bool EncodePathSegment(std::string_view Text, std::string& Out)
{
    if (Text.empty() || Text == "." || Text == "..")
    {
        return false;
    }
    // UrlEncode also turns '/' into "%2F", so "../x" stays a single segment.
    Out = UrlEncode(Text);
    return true;
}

std::string JoinPath(std::string_view Base, std::string_view Part)
{
    std::string Out(Base);
    const bool bBaseEnds = !Out.empty() && Out.back() == '/';
    const bool bPartStarts = !Part.empty() && Part.front() == '/';
    if (bBaseEnds && bPartStarts)
    {
        Part.remove_prefix(1);
    }
    else if (!bBaseEnds && !bPartStarts)
    {
        // An empty Base lands here too: "" and "x" give "/x".
        Out.push_back('/');
    }
    Out.append(Part);
    return Out;
}

std::string RedactUserInfo(std::string_view Url)
{
    const auto [Start, End] = FindAuthority(Url);
    if (Start == std::string_view::npos)
    {
        return std::string(Url);
    }
    const size_t At = Url.substr(Start, End - Start).rfind('@');
    if (At == std::string_view::npos)
    {
        return std::string(Url);
    }
    return std::string(Url.substr(0, Start)) + std::string(Url.substr(Start + At + 1));
}

bool IsUnencryptedRemote(std::string_view Url)
{
    if (!VNString::StartsWithIgnoreCase(Url, "http://"))
    {
        return false;
    }
    // The prefix test above guarantees a "://", so Start is not npos here.
    const auto [Start, End] = FindAuthority(Url);
    const std::string Host = VNString::ToLower(HostOf(Url.substr(Start, End - Start)));
    in_addr V4{};
    // inet_pton accepts only a complete dotted address, so a name such as "127.0.0.1.evil.example"
    // fails to parse and counts as remote. The top byte, 127, covers the whole loopback block.
    const bool bLoopbackV4 = inet_pton(AF_INET, Host.c_str(), &V4) == 1 && (ntohl(V4.s_addr) >> 24) == 127;
    const bool bLoopback = Host == "localhost" || Host == "::1" || bLoopbackV4;
    return !bLoopback;
}
} // namespace VNHttp
