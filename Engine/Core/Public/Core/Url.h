// Level URLs and join options: "Overworld?Name=Bob" or "127.0.0.1:7777?Name=Bob?Ticket=abc".
// Options are "?Key=Value" items (or "?Key" with no value); keys compare
// without regard to letter case and the first item with the key wins.
// A value runs to the next '?', so it cannot hold one.
#pragma once
#include "Core/CoreTypes.h"

#include <string>
#include <string_view>
#include <vector>

namespace VNUrl
{
constexpr size_t MaxUrlLength = 1024;

// Options is the text of '?' items ("?Name=Bob?Ticket=x"); anything before the
// first '?' is the map or address part and is not an option, so a whole URL
// may be passed. A NUL byte ends the text. Missing key or "?Key" give "".
std::string ParseOption(std::string_view Options, std::string_view Key);
bool HasOption(std::string_view Options, std::string_view Key);

// What a client opens: a map, or a server address with its port. Host is empty
// for a map; Options are the items without their '?', in the order given.
struct FURL
{
    std::string Host;
    int32 Port = 0;
    std::string Map;
    std::vector<std::string> Options;
    bool bValid = false;
    std::string Error;

    bool IsServerAddress() const { return !Host.empty(); }
    std::string GetOption(std::string_view Key) const;
    bool HasOption(std::string_view Key) const;
    // "host:port?A=1?B" or "Map?A=1"; an IPv6 host is bracketed again.
    std::string ToString() const;
};

// The text before the first '?' is a server address when it has a ':' (the
// port), is "localhost", or has a '.' and no '/' (a dotted host or IPv4
// address); otherwise it is a map name or path ("Overworld",
// "/Game/Maps/Overworld"). A port is 1..65535; without one, DefaultPort is
// used. IPv6 hosts go in brackets: "[::1]:7777". Blanks at both ends are
// dropped; the address part may not hold white space, options may. Text
// longer than MaxUrlLength bytes, or holding a NUL byte, is refused.
FURL Parse(std::string_view Text, int32 DefaultPort);

// Text for logs: the value of every "Ticket" option (a join ticket is a secret) shown as "***".
std::string ForLog(std::string_view Text);
} // namespace VNUrl
