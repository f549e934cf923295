/*
 * Checks how program arguments become one command line and how that line is read back.
 * BuildFromArgv skips the program name and quotes whatever holds blanks, so that FParse finds the
 * same tokens and values again. Set stores a line for the whole process, and the lookups for the
 * map, later bare words and unknown options work on that stored line, so tests that set it must
 * also reset it. ForLog instead takes its line as an argument and returns a copy with passwords,
 * tickets and typed text masked.
 */
#include "Core/CommandLine.h"
#include "Core/Log.h"
#include "Core/Parse.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{
// Puts a program name in front, since BuildFromArgv does not treat the first entry as an argument.
// Argv only borrows the characters of Arguments, which outlives the call.
std::string Build(const std::vector<std::string>& Arguments)
{
    std::vector<const char*> Argv = {"vorna"};
    for (const std::string& Argument : Arguments)
    {
        Argv.push_back(Argument.c_str());
    }
    return FCommandLine::BuildFromArgv(int(Argv.size()), Argv.data());
}

std::vector<std::string> Tokens(std::string_view Line)
{
    std::vector<std::string> Out;
    std::string Token;
    // Token takes what it read off the front of Line, a by-value view, so the caller's own view
    // stays whole. The false return marks the end, not an empty Token: a quoted "" is a token as
    // well.
    while (FParse::Token(Line, Token))
    {
        Out.push_back(Token);
    }
    return Out;
}

// Gives the form an argument has after the trip through the line, where double quotes cannot
// survive.
std::string WithoutQuotes(std::string Text)
{
    std::erase(Text, '"');
    return Text;
}

// TearDown runs even after a failed assertion, so no stored line leaks into the next test.
class CommandLine : public testing::Test
{
protected:
    void TearDown() override { FCommandLine::Reset(); }
};

TEST(CommandLineBuild, ArgumentsWithBlanksAreQuotedAsOneToken)
{
    // Where the quotes go depends on what comes first. In "Motd=say hi" the '=' precedes the blank
    // and only the value is quoted; in "a b=c" the blank precedes it and the whole argument is. An
    // empty argument turns into "" so that it still counts as a token, and a tab is treated as a
    // blank.
    const std::pair<std::vector<std::string>, std::string> Cases[] = {
        {{}, ""},
        {{"Overworld", "-nullrhi"}, "Overworld -nullrhi"},
        {{"VornaAutoplay=VornaDo jump;wait 2"}, "VornaAutoplay=\"VornaDo jump;wait 2\""},
        {{"-Path=tab\there"}, "-Path=\"tab\there\""},
        {{"two words"}, "\"two words\""},
        {{"a b=c"}, "\"a b=c\""},
        {{"", "x"}, "\"\" x"},
        {{"Key="}, "Key="},
        {{"Name=\xC3\x85sa M\xC3\xA4rta"}, "Name=\"\xC3\x85sa M\xC3\xA4rta\""},
        // Quotes cannot be carried in a value, so they are dropped.
        {{"Name=Bo\"b"}, "Name=Bob"},
        {{"Motd=say \"hi there\""}, "Motd=\"say hi there\""},
        {{"Key=\"a b\""}, "Key=\"a b\""},
    };
    for (const auto& [Arguments, Expected] : Cases)
    {
        EXPECT_EQ(Build(Arguments), Expected);
    }
}

TEST(CommandLineBuild, EveryArgumentReadsBackAsExactlyOneToken)
{
    // Awkward on purpose: an empty argument, a lone '=', a leading blank, and a single quote
    // character that reads back as an empty token.
    const std::vector<std::string> Arguments = {
        "127.0.0.1:7777?Name=Bob", "", "VornaAutoplay=VornaDo jump;wait 2", "a b=c d", "-odd\"quote", "=", " lead", "\"", "x",
    };
    std::vector<std::string> Expected;
    for (const std::string& Argument : Arguments)
    {
        Expected.push_back(WithoutQuotes(Argument));
    }
    EXPECT_EQ(Tokens(Build(Arguments)), Expected);
}

TEST(CommandLineBuild, QuotedValuesReadBackThroughTheKeyReader)
{
    const std::string Long(1 << 20, 'w');
    const std::string Line = Build({"Overworld", "VornaAutoplay=VornaDo jump;wait 2", "-nullrhi", "Zone=North", "Big=" + Long + " " + Long});
    std::string Value;
    ASSERT_TRUE(FParse::Value(Line, "VornaAutoplay=", Value, false));
    EXPECT_EQ(Value, "VornaDo jump;wait 2");
    ASSERT_TRUE(FParse::Value(Line, "Zone=", Value));
    EXPECT_EQ(Value, "North");
    ASSERT_TRUE(FParse::Value(Line, "Big=", Value));
    // Two runs of 2^20 letters and the blank between them make 2097153; a value cut at the blank
    // would have 1048576.
    EXPECT_EQ(Value.size(), 2 * Long.size() + 1);
    EXPECT_TRUE(FParse::Param(Line, "nullrhi"));
}

TEST(CommandLineBuild, DroppedQuotesAreWarnedAbout)
{
    FLogCapture Capture;
    Build({"plain", "Name=Bo\"b"});
    // Arguments are numbered from 1 after the program name, so "plain" is 1. The text names the
    // position and not the content, and the line count below shows that "plain" gave no warning.
    EXPECT_TRUE(Capture.Contains("LogCore", ELogVerbosity::Warning, "Command-line argument 2 loses its double quotes: a value cannot hold them"));
    EXPECT_EQ(Capture.Lines().size(), 1u);
}

// Launch scripts pass -Key="value" in one argument: those quotes are the line's own and lose
// nothing, while any quote that dropping would change the value of still warns.
TEST(CommandLineBuild, OnlyQuotesThatAreLostAreWarnedAbout)
{
    // Quotes are kept without loss when a single pair wraps the whole argument or the whole value
    // after the first '='. The value of Key="a" "b" also starts and ends with a quote but has more
    // inside, and in Key=="" the value begins with '=', so both lose something.
    const std::pair<std::string, bool> Cases[] = {
        {"-VornaAutoplay=\"wait 1; VornaDo jump; quit\"", false},
        {"Key=\"a b\"", false},
        {"Key=\"\"", false},
        {"\"two words\"", false},
        {"\"Overworld?Name=Bob Smith\"", false},
        {"\"\"", false},
        {"Name=Bo\"b", true},
        {"Motd=say \"hi there\"", true},
        {"Key=\"a\" \"b\"", true},
        {"Key=\"a\"b", true},
        {"Key=\"open", true},
        {"\"Key\"=x", true},
        {"Key==\"\"", true},
        {"\"", true},
    };
    for (const auto& [Argument, bLost] : Cases)
    {
        // A fresh capture for each case, so the line count below belongs to this argument alone.
        FLogCapture Capture;
        Build({Argument});
        EXPECT_EQ(Capture.Contains("LogCore", ELogVerbosity::Warning,
                                   "Command-line argument 1 loses its double quotes: a value cannot hold them"),
                  bLost)
            << Argument;
        EXPECT_EQ(Capture.Lines().size(), bLost ? 1u : 0u) << Argument;
    }
}

// A null argv gives an empty line whatever the count says, and a null entry is skipped without
// ending the list.
TEST(CommandLineBuild, MissingArgvIsAnEmptyLine)
{
    EXPECT_EQ(FCommandLine::BuildFromArgv(0, nullptr), "");
    EXPECT_EQ(FCommandLine::BuildFromArgv(3, nullptr), "");
    const char* const Argv[] = {"vorna", nullptr, "-log"};
    EXPECT_EQ(FCommandLine::BuildFromArgv(3, Argv), "-log");
}

TEST_F(CommandLine, SetGetAndResetHoldTheLine)
{
    FCommandLine::Set("Overworld -SkipTitle");
    EXPECT_EQ(FCommandLine::Get(), "Overworld -SkipTitle");
    FCommandLine::Reset();
    EXPECT_EQ(FCommandLine::Get(), "");
}

TEST_F(CommandLine, MapOrAddressIsTheLeadingTokenUnlessSwitchOrSetting)
{
    // A '=' makes the first token a setting, as in StatusFile=..., unless a '?' comes before it:
    // then it belongs to the map's own options and the token is still a map. The search does not
    // move on to later tokens, so a leading switch, setting or empty "" yields an empty result
    // even with Overworld behind it.
    const std::pair<std::string_view, std::string_view> Cases[] = {
        {"127.0.0.1:7777?Name=Bob -nullrhi", "127.0.0.1:7777?Name=Bob"},
        {"Overworld -SkipTitle", "Overworld"},
        {"/Game/Maps/Overworld -log", "/Game/Maps/Overworld"},
        {"Overworld?Name=Bob=x", "Overworld?Name=Bob=x"},
        {"  \"Overworld?Name=Bob Smith\" -log", "Overworld?Name=Bob Smith"},
        {"-nullrhi Overworld", ""},
        {"StatusFile=/tmp/s.json Overworld", ""},
        {"\"\" Overworld", ""},
        {"", ""},
        {"   ", ""},
    };
    for (const auto& [Line, Expected] : Cases)
    {
        FCommandLine::Set(Line);
        EXPECT_EQ(FCommandLine::GetMapOrAddress(), Expected) << "[" << Line << "]";
    }
}

TEST_F(CommandLine, LaterBareWordsAreThoseTheFirstWordRulePassesOver)
{
    // The leading word is left to GetMapOrAddress and not listed again, so "Overworld -nullrhi
    // MainMenu" yields MainMenu alone. Blanks inside a quoted value do not split it: the Overworld
    // in -ExecCmds="open Overworld" is no bare word. An empty "" is passed over.
    const std::pair<std::string_view, std::vector<std::string>> Cases[] = {
        {"-nullrhi Overworld", {"Overworld"}},
        {"-nullrhi 127.0.0.1:7777?Name=Ann", {"127.0.0.1:7777?Name=Ann"}},
        {"Overworld -nullrhi MainMenu", {"MainMenu"}},
        {"Overworld -nullrhi", {}},
        {"-ExecCmds=\"open Overworld\" StatusFile=x Map?Name=a=b", {"Map?Name=a=b"}},
        {"-server \"\" Other", {"Other"}},
        {"", {}},
    };
    for (const auto& [Line, Expected] : Cases)
    {
        FCommandLine::Set(Line);
        EXPECT_EQ(FCommandLine::GetLaterBareWords(), Expected) << "[" << Line << "]";
    }
}
} // namespace

namespace
{
TEST(CommandLineForLog, TicketsLoginPasswordsAndTypedTextAreMaskedAndTheRestStands)
{
    // The mask is the same three stars whatever it hides, so the length does not show either. A
    // hidden argument runs to the next ';' or ',' or the closing quote; stopping at the first
    // blank would leave "horse battery" readable. Lower-case uitype is masked like UIType, and a
    // command without an argument stays as it is.
    const std::pair<std::string_view, std::string_view> Cases[] = {
        {"127.0.0.1:7777?Name=Ann?Ticket=s3cret -nullrhi", "127.0.0.1:7777?Name=Ann?Ticket=*** -nullrhi"},
        {"-VornaAutoplay=\"VornaAdminLogin hunter2;VornaGoTo Harbour\"",
         "-VornaAutoplay=\"VornaAdminLogin ***;VornaGoTo Harbour\""},
        {"-ExecCmds=\"adminlogin pw2,stat fps\" -log", "-ExecCmds=\"adminlogin ***,stat fps\" -log"},
        // A password with blanks is hidden whole, up to the end of its command.
        {"-VornaAutoplay=\"VornaAdminLogin staff only; wait 0.5\"", "-VornaAutoplay=\"VornaAdminLogin ***; wait 0.5\""},
        {"-ExecCmds=\"adminlogin correct horse battery\" -log", "-ExecCmds=\"adminlogin ***\" -log"},
        {"Overworld -log", "Overworld -log"},
        {"-VornaAutoplay=\"UIClick Password;UIType correct horse battery;UIKey Enter\"",
         "-VornaAutoplay=\"UIClick Password;UIType ***;UIKey Enter\""},
        {"-ExecCmds=\"uitype pw with blanks\" -log", "-ExecCmds=\"uitype ***\" -log"},
        {"VornaAdminLogin", "VornaAdminLogin"},
        {"UIType", "UIType"},
        {"", ""},
    };
    for (const auto& [Line, Expected] : Cases)
    {
        EXPECT_EQ(FCommandLine::ForLog(Line), Expected) << "[" << Line << "]";
    }
}
} // namespace

namespace
{
TEST(CommandLineOptions, OptionsNothingReadsAreFoundWithTheNearestKnownOne)
{
    // A trailing '=' marks a setting that takes a value; a name without it is a plain switch.
    // Names match whatever their case, as -novsync and -PLAYERSTORE show.
    FCommandLine::AddKnownOptions({"port=", "PlayerStore=", "PlayerStoreDir=", "NoVSync", "server"});
    const struct
    {
        std::string_view Line;
        std::vector<std::pair<std::string, std::string>> Unknown;
    } Cases[] = {
        {"-server -port=7777 -novsync -PLAYERSTORE=Http", {}},
        {"-PlayerStor=Http", {{"-PlayerStor=", "-PlayerStore="}}},
        // Only the name is shown: a value may be a secret.
        {"-Frobnicate=s3cret -serv", {{"-Frobnicate=", "-port="}, {"-serv", "-server"}}},
        // A switch written as a setting, or a setting without its value, is no known option.
        {"-server=1 -port", {{"-server=", "-server"}, {"-port", "-port="}}},
        // A map's own options, bare words and paths are not options of the process.
        {"Overworld?Zone=North -nullrhi2 /Game/Maps/Overworld later", {{"-nullrhi2", "-port="}}},
        {"\"-PlayerStoreDr=/a b\" portt=1", {{"-PlayerStoreDr=", "-PlayerStoreDir="}, {"portt=", "-port="}}},
    };
    for (const auto& Case : Cases)
    {
        FCommandLine::Set(Case.Line);
        std::vector<std::pair<std::string, std::string>> Found;
        for (const FCommandLine::FUnknownOption& Option : FCommandLine::FindUnknownOptions())
        {
            // Copied into pairs so that one comparison covers names, suggestions and their order.
            Found.emplace_back(Option.Given, Option.Nearest);
        }
        EXPECT_EQ(Found, Case.Unknown) << Case.Line;
    }
    // This test does not use the CommandLine fixture, so it clears the stored line itself. The
    // loop uses EXPECT and not ASSERT, so a failed case does not skip this call.
    FCommandLine::Reset();
}
} // namespace
