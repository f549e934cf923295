/*
 * Parses an address made of a map name or a server host and port, followed by '?' options, and
 * turns it back into text. Parse checks length and NULs, trims, lets ParseAddressPart fill either
 * Map or Host and Port from the text before the first '?', then collects the options. A failed
 * check goes through Fail, which stores the message in the FURL and returns false so that callers
 * can pass it on. The option lookups work on raw text or on a parsed FURL, ignore case and take
 * the first match.
 */
#include "Core/Url.h"

#include "Core/Format.h"
#include "Core/StringUtil.h"

#include <algorithm>
#include <optional>

namespace VNUrl
{
namespace
{
constexpr int32 MaxPort = 65535;

std::string_view ItemKey(std::string_view Item)
{
    // Without a '=', find gives npos and the whole item is its key, so "?listen" is an option
    // named "listen".
    return Item.substr(0, Item.find('='));
}

std::string_view ItemValue(std::string_view Item)
{
    const size_t Equals = Item.find('=');
    // The split is at the first '=', so "a=b=c" has the value "b=c". An item without '=' and one
    // ending in '=' both have an empty value.
    return Equals == std::string_view::npos ? std::string_view() : Item.substr(Equals + 1);
}

// Calls Visit on every '?' item after the address part until it answers true.
template <typename FVisitor>
void ForEachItem(std::string_view Options, FVisitor&& Visit)
{
    Options = Options.substr(0, Options.find('\0'));
    size_t Mark = Options.find('?');
    while (Mark != std::string_view::npos)
    {
        const size_t Next = Options.find('?', Mark + 1);
        const std::string_view Item = Options.substr(Mark + 1, Next == std::string_view::npos ? std::string_view::npos : Next - Mark - 1);
        if (Visit(Item))
        {
            return;
        }
        Mark = Next;
    }
}

// The optional keeps a missing option apart from one with an empty value, which HasOption relies
// on. The view points into Options.
std::optional<std::string_view> FindOption(std::string_view Options, std::string_view Key)
{
    std::optional<std::string_view> Found;
    if (Key.empty())
    {
        return Found;
    }
    ForEachItem(Options, [&](std::string_view Item)
    {
        if (VNString::EqualsIgnoreCase(ItemKey(Item), Key))
        {
            Found = ItemValue(Item);
        }
        return Found.has_value();
    });
    return Found;
}

// The pointer refers to an element of Items and holds only until that vector changes.
const std::string* FindItem(const std::vector<std::string>& Items, std::string_view Key)
{
    if (Key.empty())
    {
        return nullptr;
    }
    const auto Found = std::find_if(Items.begin(), Items.end(), [Key](const std::string& Item)
    {
        return VNString::EqualsIgnoreCase(ItemKey(Item), Key);
    });
    return Found == Items.end() ? nullptr : &*Found;
}

bool IsDigit(char C)
{
    return C >= '0' && C <= '9';
}

bool IsAsciiLetterOrDigit(char C)
{
    return IsDigit(C) || (C >= 'a' && C <= 'z') || (C >= 'A' && C <= 'Z');
}

bool IsHexDigit(char C)
{
    return IsDigit(C) || (C >= 'a' && C <= 'f') || (C >= 'A' && C <= 'F');
}

template <typename FPredicate>
bool AllOf(std::string_view Text, FPredicate&& Predicate)
{
    return std::all_of(Text.begin(), Text.end(), Predicate);
}

bool Fail(FURL& Url, std::string Error)
{
    Url.bValid = false;
    Url.Error = std::move(Error);
    return false;
}

// Address must not be empty, since its first character is read; ParseAddressPart has checked that.
// "play.example" is a host because of its dot, "maps/a.b" is a map because of its slash, and a
// plain word other than localhost is a map.
bool LooksLikeHost(std::string_view Address)
{
    const bool bDotted = Address.find('.') != std::string_view::npos && Address.find('/') == std::string_view::npos;
    return Address[0] == '[' || Address.find(':') != std::string_view::npos || VNString::EqualsIgnoreCase(Address, "localhost") || bDotted;
}

bool IsValidIpv4(std::string_view Host)
{
    int32 Parts = 0;
    // Start may equal the size, so a trailing dot yields one more, empty part: "1.2.3." is refused
    // for that part and not read as three.
    for (size_t Start = 0; Start <= Host.size();)
    {
        const size_t Dot = std::min(Host.find('.', Start), Host.size());
        const std::string_view Part = Host.substr(Start, Dot - Start);
        // The caller lets only digits and dots through, so comparing two three-digit parts as text
        // orders them as numbers: "256" > "255". Shorter parts are at most 99.
        if (Part.empty() || Part.size() > 3 || (Part.size() == 3 && Part > "255"))
        {
            return false;
        }
        ++Parts;
        Start = Dot + 1;
    }
    return Parts == 4;
}

bool CheckHostName(FURL& Url, std::string_view Host)
{
    // Reached by an address such as ":7777", where the colon makes it a host but nothing stands
    // before it.
    if (Host.empty())
    {
        return Fail(Url, "The server address has no host name.");
    }
    if (!AllOf(Host, [](char C) { return IsAsciiLetterOrDigit(C) || C == '.' || C == '-'; }))
    {
        return Fail(Url, VNPrintf("Invalid host name: %.*s", int(Host.size()), Host.data()));
    }
    // A name of only digits and dots has to be a full IPv4 address, so "1.2.3" fails here and is
    // not taken as a host name.
    const bool bNumeric = AllOf(Host, [](char C) { return IsDigit(C) || C == '.'; });
    if (bNumeric && !IsValidIpv4(Host))
    {
        return Fail(Url, VNPrintf("Invalid IPv4 address: %.*s", int(Host.size()), Host.data()));
    }
    return true;
}

bool CheckIpv6(FURL& Url, std::string_view Host)
{
    const bool bChars = AllOf(Host, [](char C) { return IsHexDigit(C) || C == ':' || C == '.'; });
    if (Host.find(':') == std::string_view::npos || !bChars)
    {
        return Fail(Url, VNPrintf("Invalid IPv6 address: %.*s", int(Host.size()), Host.data()));
    }
    return true;
}

bool ReadPort(FURL& Url, std::string_view Text)
{
    // Five digits give at most 99999, so the sum below cannot overflow.
    const bool bDigits = !Text.empty() && Text.size() <= 5 && AllOf(Text, IsDigit);
    // Stays 0 when the text is not a usable number, so the one range check covers empty text,
    // letters, "0" and "70000" alike.
    int32 Port = 0;
    if (bDigits)
    {
        for (char C : Text)
        {
            Port = Port * 10 + (C - '0');
        }
    }
    if (Port < 1 || Port > MaxPort)
    {
        return Fail(Url, VNPrintf("The port must be a number from 1 to 65535: %.*s", int(Text.size()), Text.data()));
    }
    Url.Port = Port;
    return true;
}

// Splits "[v6]:port", "host:port" or "host"; OutPort stays empty without a ':'.
bool SplitHostAndPort(FURL& Url, std::string_view Address, std::string_view& OutHost, std::optional<std::string_view>& OutPort)
{
    OutHost = Address;
    if (Address[0] == '[')
    {
        const size_t Close = Address.find(']');
        if (Close == std::string_view::npos)
        {
            return Fail(Url, "An IPv6 address misses its closing ']'.");
        }
        OutHost = Address.substr(1, Close - 1);
        const std::string_view After = Address.substr(Close + 1);
        if (!After.empty() && After[0] != ':')
        {
            return Fail(Url, "Only a ':' and a port may follow an IPv6 address in brackets.");
        }
        // "[::1]:" sets OutPort to an empty view, which ReadPort refuses; only a missing colon
        // leaves the default port in use. The same holds for "host:" below.
        if (!After.empty())
        {
            OutPort = After.substr(1);
        }
        return true;
    }
    const size_t Colon = Address.find(':');
    if (Colon == std::string_view::npos)
    {
        return true;
    }
    // With several colons and no brackets, the port cannot be told from the last group of the
    // address.
    if (Address.find(':', Colon + 1) != std::string_view::npos)
    {
        return Fail(Url, "An IPv6 address must be written in brackets, like [::1]:7777.");
    }
    OutHost = Address.substr(0, Colon);
    OutPort = Address.substr(Colon + 1);
    return true;
}

bool ParseServerAddress(FURL& Url, std::string_view Address)
{
    std::string_view Host;
    std::optional<std::string_view> PortText;
    if (!SplitHostAndPort(Url, Address, Host, PortText))
    {
        return false;
    }
    // Host has lost its brackets by now, so the choice of check looks at Address again.
    const bool bHostOk = Address[0] == '[' ? CheckIpv6(Url, Host) : CheckHostName(Url, Host);
    if (!bHostOk || (PortText && !ReadPort(Url, *PortText)))
    {
        return false;
    }
    // A port from the text has already passed ReadPort, so this catches a bad default port. Map
    // names do not come this way and parse whatever the default is.
    if (Url.Port < 1 || Url.Port > MaxPort)
    {
        return Fail(Url, VNPrintf("No port was given and the default port %d is not one from 1 to 65535.", Url.Port));
    }
    Url.Host = std::string(Host);
    return true;
}

bool ParseMapName(FURL& Url, std::string_view Map)
{
    if (!AllOf(Map, [](char C) { return IsAsciiLetterOrDigit(C) || C == '_' || C == '-' || C == '/' || C == '.'; }))
    {
        return Fail(Url, VNPrintf("Invalid map name: %.*s", int(Map.size()), Map.data()));
    }
    Url.Map = std::string(Map);
    return true;
}

bool ParseAddressPart(FURL& Url, std::string_view Address)
{
    if (Address.empty())
    {
        return Fail(Url, "No map or server address was given.");
    }
    // Parse trims only the ends of the whole text, so "map ?x" still has a blank here and is
    // refused.
    if (std::any_of(Address.begin(), Address.end(), VNString::IsWhiteSpace))
    {
        return Fail(Url, "A map or server address may not hold blanks.");
    }
    if (!LooksLikeHost(Address))
    {
        return ParseMapName(Url, Address);
    }
    return ParseServerAddress(Url, Address);
}
} // namespace

std::string ParseOption(std::string_view Options, std::string_view Key)
{
    // A missing option and an empty one both come back as "". Use HasOption to tell them apart.
    return std::string(FindOption(Options, Key).value_or(std::string_view()));
}

bool HasOption(std::string_view Options, std::string_view Key)
{
    return FindOption(Options, Key).has_value();
}

std::string FURL::GetOption(std::string_view Key) const
{
    const std::string* Item = FindItem(Options, Key);
    return Item ? std::string(ItemValue(*Item)) : std::string();
}

bool FURL::HasOption(std::string_view Key) const
{
    return FindItem(Options, Key) != nullptr;
}

std::string FURL::ToString() const
{
    std::string Out;
    if (Host.empty())
    {
        Out = Map;
    }
    else
    {
        // Parse stores an IPv6 host without brackets, and CheckHostName allows no ':' in other
        // hosts, so a colon is enough to know that the brackets must go back.
        const bool bIpv6 = Host.find(':') != std::string::npos;
        Out = bIpv6 ? "[" + Host + "]" : Host;
        // The port is written even if it came from the default: "localhost" parsed with 7777
        // prints as "localhost:7777".
        Out += ":" + std::to_string(Port);
    }
    for (const std::string& Option : Options)
    {
        Out += "?" + Option;
    }
    return Out;
}

FURL Parse(std::string_view Text, int32 DefaultPort)
{
    FURL Url;
    Url.Port = DefaultPort;
    if (Text.size() > MaxUrlLength)
    {
        Fail(Url, VNPrintf("The address is longer than %zu characters.", MaxUrlLength));
        return Url;
    }
    if (Text.find('\0') != std::string_view::npos)
    {
        Fail(Url, "The address holds a NUL byte.");
        return Url;
    }
    const std::string_view Trimmed = VNString::TrimView(Text);
    const size_t FirstMark = Trimmed.find('?');
    if (!ParseAddressPart(Url, Trimmed.substr(0, FirstMark)))
    {
        return Url;
    }
    // Returning false visits every item. Duplicates are kept in order, so ToString writes them all
    // while GetOption sees the first; empty items are dropped.
    ForEachItem(Trimmed, [&Url](std::string_view Item)
    {
        if (!Item.empty())
        {
            Url.Options.emplace_back(Item);
        }
        return false;
    });
    // Set only after all checks have passed.
    Url.bValid = true;
    return Url;
}

// Works on raw text, so an address that Parse refuses can be logged too. Unlike ForEachItem, this
// walk does not stop at a NUL, so a ticket item after one is masked as well.
std::string ForLog(std::string_view Text)
{
    std::string Out;
    size_t Mark = Text.find('?');
    Out.append(Text.substr(0, Mark));
    while (Mark != std::string_view::npos)
    {
        const size_t Next = Text.find('?', Mark + 1);
        const std::string_view Item =
            Text.substr(Mark + 1, Next == std::string_view::npos ? std::string_view::npos : Next - Mark - 1);
        Out.push_back('?');
        // Trimming and ignoring case also catch spellings like "? ticket =abc".
        // "map?Ticket=abc?x=1" becomes "map?Ticket=***?x=1", with the key kept as written.
        const bool bSecret = VNString::EqualsIgnoreCase(VNString::TrimView(ItemKey(Item)), "Ticket");
        Out.append(bSecret && Item.find('=') != std::string_view::npos ? std::string(ItemKey(Item)) + "=***"
                                                                       : std::string(Item));
        Mark = Next;
    }
    return Out;
}
} // namespace VNUrl
