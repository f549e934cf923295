// Building and showing URLs from outside text: percent-encoding, path
// segments that can never climb out of their folder, joining a base address
// with path parts, and a form of an address that is safe to log.
#pragma once
#include <string>
#include <string_view>

namespace VNHttp
{
// Every byte that is not an ASCII letter, a digit, '-', '_', '.' or '~' becomes '%' and two
// upper-case hexadecimal digits (a blank is "%20"; UTF-8 goes byte by byte).
std::string UrlEncode(std::string_view Text);

// One path segment made from outside text (an id). False, leaving Out alone, for the texts
// that would not stay one segment: empty, "." and "..".
bool EncodePathSegment(std::string_view Text, std::string& Out);

// Base then Part with a single '/' between them: none is added when Base already ends in '/'
// and a '/' that Part starts with is not doubled.
std::string JoinPath(std::string_view Base, std::string_view Part);

// The address without any "user:password@" part, for logs and descriptions.
std::string RedactUserInfo(std::string_view Url);

// True for an http:// address whose host is not this machine (127.x, ::1, localhost):
// a bearer token sent there travels unencrypted.
bool IsUnencryptedRemote(std::string_view Url);
} // namespace VNHttp
