/*
 * Checks how address text is split into a host and port or a map, plus a list of options, and how
 * options are looked up, written back and masked for logs. Parse takes a default port and returns
 * a result with a validity flag and an error text, so success is tested before the parts are read.
 * The same option rules apply to raw text through the free functions and to a parsed address
 * through its methods. Exact error texts are compared, so rewording a message means changing the
 * tables here.
 */
#include "Core/Url.h"

#include <gtest/gtest.h>

#include <optional>

namespace
{
using namespace std::string_view_literals;

struct FOptionCase
{
    std::string_view Options;
    std::string_view Key;
    // No value means the key is absent. An empty string means the key is present with nothing
    // after it.
    std::optional<std::string> Expected;
};

TEST(UrlOptions, FirstItemWithTheKeyWinsIgnoringCase)
{
    // Each option splits at its first '=', so "a=b=c" survives as a value. Text before the first
    // '?' is skipped, and an empty key matches nothing, even in "?=x". The sv suffix keeps the
    // bytes behind a NUL in the view; reading stops there, so Ticket is found but Zone is not.
    const FOptionCase Cases[] = {
        {"?Name=Bob?Ticket=abc", "Ticket", "abc"},
        {"?name=Bob", "NAME", "Bob"},
        {"?Ticket=first?ticket=second", "Ticket", "first"},
        {"?Spectator?Name=Bob", "Spectator", ""},
        {"?Ticket=", "Ticket", ""},
        {"?Ticket=a=b=c", "Ticket", "a=b=c"},
        {"?Ticket=abc def", "Ticket", "abc def"},
        {"Overworld?Ticket=abc", "Ticket", "abc"},
        {"??Ticket=x?", "Ticket", "x"},
        {"?Name=\xC3\x85sa", "Name", "\xC3\x85sa"},
        // Whole keys only, and the address part is no option.
        {"?Name=Bob", "Nam", {}},
        {"?NameX=Bob", "Name", {}},
        {"Ticket=abc", "Ticket", {}},
        {"", "Ticket", {}},
        {"?=x", "", {}},
        {"?Ticket=abc\0?Zone=1"sv, "Zone", {}},
        {"?Ticket=abc\0?Zone=1"sv, "Ticket", "abc"},
    };
    for (const FOptionCase& Case : Cases)
    {
        EXPECT_EQ(VNUrl::HasOption(Case.Options, Case.Key), Case.Expected.has_value()) << Case.Key << " in " << Case.Options;
        // ParseOption returns an empty string both for an absent key and for an empty value. Only
        // HasOption tells the two apart.
        EXPECT_EQ(VNUrl::ParseOption(Case.Options, Case.Key), Case.Expected.value_or("")) << Case.Key << " in " << Case.Options;
    }
}

struct FUrlCase
{
    std::string_view Text;
    std::string Host;
    // Map rows expect the default port here as well, since it is filled in whether or not there is
    // a host.
    int32 Port;
    std::string Map;
    std::vector<std::string> Options;
};

TEST(UrlParse, MapsAndServerAddressesAreToldApart)
{
    // A leading slash makes a map even when the path has a dot. Otherwise a port, a dotted name,
    // brackets or the word localhost makes a host, and a single plain word is a map. Brackets are
    // removed from the stored host, outer blanks are trimmed, and empty options are dropped.
    const FUrlCase Cases[] = {
        {"Overworld", "", 7777, "Overworld", {}},
        {"/Game/Maps/Overworld", "", 7777, "/Game/Maps/Overworld", {}},
        {"/Game/Maps/Overworld.Overworld?Listen", "", 7777, "/Game/Maps/Overworld.Overworld", {"Listen"}},
        {"127.0.0.1:7777?Name=Bob?Ticket=xyz", "127.0.0.1", 7777, "", {"Name=Bob", "Ticket=xyz"}},
        {"127.0.0.1", "127.0.0.1", 7777, "", {}},
        {"localhost", "localhost", 7777, "", {}},
        {"LOCALHOST:8000", "LOCALHOST", 8000, "", {}},
        {"play.example.com:65535", "play.example.com", 65535, "", {}},
        {"gameserver:1", "gameserver", 1, "", {}},
        {"[::1]:7000", "::1", 7000, "", {}},
        {"[::ffff:10.0.0.1]", "::ffff:10.0.0.1", 7777, "", {}},
        {"  Overworld?Name=Bob Smith  ", "", 7777, "Overworld", {"Name=Bob Smith"}},
        {"Overworld??Name=Bob?", "", 7777, "Overworld", {"Name=Bob"}},
    };
    for (const FUrlCase& Case : Cases)
    {
        const VNUrl::FURL Url = VNUrl::Parse(Case.Text, 7777);
        ASSERT_TRUE(Url.bValid) << Case.Text << ": " << Url.Error;
        EXPECT_EQ(Url.Host, Case.Host) << Case.Text;
        EXPECT_EQ(Url.Port, Case.Port) << Case.Text;
        EXPECT_EQ(Url.Map, Case.Map) << Case.Text;
        EXPECT_EQ(Url.Options, Case.Options) << Case.Text;
        EXPECT_EQ(Url.IsServerAddress(), !Case.Host.empty());
    }
}

TEST(UrlParse, MalformedAddressesAreRefusedWithAReason)
{
    // The kind of address is settled before its characters are checked: the same non-ASCII letter
    // is reported as a bad host name when a dot follows and as a bad map name when none does. In
    // the same way, digits and dots are judged as IPv4, not as a host name. Port 0000007777 is
    // refused although its value is in range. Blanks are refused in the address itself, while
    // option values may hold them.
    const std::pair<std::string_view, std::string_view> Cases[] = {
        {"host:0", "The port must be a number from 1 to 65535: 0"},
        {"host:65536", "The port must be a number from 1 to 65535: 65536"},
        {"host:", "The port must be a number from 1 to 65535: "},
        {"host:77a", "The port must be a number from 1 to 65535: 77a"},
        {"host:-1", "The port must be a number from 1 to 65535: -1"},
        {"host:0000007777", "The port must be a number from 1 to 65535: 0000007777"},
        {":7777", "The server address has no host name."},
        {"::1", "An IPv6 address must be written in brackets, like [::1]:7777."},
        {"[::1", "An IPv6 address misses its closing ']'."},
        {"[::1]x", "Only a ':' and a port may follow an IPv6 address in brackets."},
        {"[]:7777", "Invalid IPv6 address: "},
        {"[zz::1]:7777", "Invalid IPv6 address: zz::1"},
        {"999.1.1.1", "Invalid IPv4 address: 999.1.1.1"},
        {"1.2.3", "Invalid IPv4 address: 1.2.3"},
        {"1.2.3.4.", "Invalid IPv4 address: 1.2.3.4."},
        {"exa_mple.com", "Invalid host name: exa_mple.com"},
        {"\xC3\x96ver.world", "Invalid host name: \xC3\x96ver.world"},
        {"\xC3\x96verworld", "Invalid map name: \xC3\x96verworld"},
        {"Over%world", "Invalid map name: Over%world"},
        {"", "No map or server address was given."},
        {"   ", "No map or server address was given."},
        {"?Name=Bob", "No map or server address was given."},
        {"Over world", "A map or server address may not hold blanks."},
        {"Overworld\0?Name=x"sv, "The address holds a NUL byte."},
    };
    for (const auto& [Text, Error] : Cases)
    {
        const VNUrl::FURL Url = VNUrl::Parse(Text, 7777);
        EXPECT_FALSE(Url.bValid) << Text;
        EXPECT_EQ(Url.Error, Error) << Text;
    }
}

TEST(UrlParse, LengthIsBoundedAndTheDefaultPortChecked)
{
    // The prefix "Overworld?Ticket=" has 17 characters, so the text lands exactly on the limit,
    // which still passes. One more character fails.
    const std::string AtLimit = "Overworld?Ticket=" + std::string(VNUrl::MaxUrlLength - 17, 'x');
    ASSERT_EQ(AtLimit.size(), VNUrl::MaxUrlLength);
    EXPECT_TRUE(VNUrl::Parse(AtLimit, 7777).bValid);
    const VNUrl::FURL Long = VNUrl::Parse(AtLimit + "x", 7777);
    EXPECT_FALSE(Long.bValid);
    EXPECT_EQ(Long.Error, "The address is longer than 1024 characters.");
    EXPECT_FALSE(VNUrl::Parse(std::string(1 << 20, ' '), 7777).bValid);

    // The default port is checked only when it is needed. An explicit port makes a default of 0
    // harmless.
    EXPECT_TRUE(VNUrl::Parse("127.0.0.1:7777", 0).bValid);
    const VNUrl::FURL NoPort = VNUrl::Parse("127.0.0.1", 0);
    EXPECT_FALSE(NoPort.bValid);
    EXPECT_EQ(NoPort.Error, "No port was given and the default port 0 is not one from 1 to 65535.");
}

TEST(UrlParse, OptionsAreReadFromTheParsedUrl)
{
    // The repeated key shows that the parsed form keeps the first-match rule, and the bare
    // Spectator shows an option that exists without a value.
    const VNUrl::FURL Url = VNUrl::Parse("host:1?Ticket=abc?ticket=other?Spectator", 7777);
    ASSERT_TRUE(Url.bValid);
    EXPECT_EQ(Url.GetOption("TICKET"), "abc");
    EXPECT_TRUE(Url.HasOption("spectator"));
    EXPECT_EQ(Url.GetOption("Spectator"), "");
    EXPECT_FALSE(Url.HasOption("Ticke"));
    EXPECT_FALSE(Url.HasOption(""));
}

TEST(UrlParse, ToStringRebuildsAUrlThatParsesTheSame)
{
    // The rebuilt text is a normal form, not a copy: the port is written out for a server, IPv6
    // brackets return, and empty options and outer blanks are gone.
    const std::pair<std::string_view, std::string_view> Cases[] = {
        {"[::1]:7777?Name=Bob", "[::1]:7777?Name=Bob"},
        {"127.0.0.1?Name=Bob", "127.0.0.1:7777?Name=Bob"},
        {"Overworld??A=1?B", "Overworld?A=1?B"},
        {" /Game/Maps/Overworld ", "/Game/Maps/Overworld"},
    };
    for (const auto& [Text, Expected] : Cases)
    {
        const VNUrl::FURL Url = VNUrl::Parse(Text, 7777);
        ASSERT_TRUE(Url.bValid) << Text;
        EXPECT_EQ(Url.ToString(), Expected);
        // The second parse gets a different default port, so a port missing from the rebuilt text
        // would show up as 1.
        const VNUrl::FURL Again = VNUrl::Parse(Url.ToString(), 1);
        EXPECT_EQ(Again.Host, Url.Host);
        EXPECT_EQ(Again.Map, Url.Map);
        EXPECT_EQ(Again.Options, Url.Options);
        // A map's text carries no port, so its second parse takes the default of 1 and would not
        // match 7777.
        if (Url.IsServerAddress())
        {
            EXPECT_EQ(Again.Port, Url.Port);
        }
    }
}

TEST(UrlForLog, HidesEveryTicketValueAndNothingElse)
{
    EXPECT_EQ(VNUrl::ForLog("10.0.0.5:7777?Ticket=s3cret"), "10.0.0.5:7777?Ticket=***");
    // Every ticket is masked, including the second one that an option lookup would ignore, and
    // each key keeps its own spelling.
    EXPECT_EQ(VNUrl::ForLog("h:1?Name=Bob?ticket=a?Ticket=b?Listen"), "h:1?Name=Bob?ticket=***?Ticket=***?Listen");
    // Tickets is a different key, so its value stays readable.
    EXPECT_EQ(VNUrl::ForLog("Overworld?Tickets=1"), "Overworld?Tickets=1");
    EXPECT_EQ(VNUrl::ForLog("Overworld"), "Overworld");
}
} // namespace
