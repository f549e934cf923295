// What start-up reads before it opens anything: the display, the window size,
// the listen port and map words in the wrong place.
#include "StartupChecks.h"

#include "Launch/EngineLoop.h"

#include "Core/CommandLine.h"
#include "Core/FileHelper.h"
#include "Core/Log.h"
#include "Core/Paths.h"
#include "SettingsScope.h"
#include "TestProject.h"
#include "TestTempDir.h"

#include <gtest/gtest.h>

namespace
{
// The command line and the paths belong to the whole process, so TearDown resets both, whatever a
// test has set.
class FStartupChecksTest : public ::testing::Test
{
protected:
    void TearDown() override
    {
        FCommandLine::Reset();
        FPaths::Initialize();
        VNTestProject::LoadEngineIni();
    }

    // Pre-init fills every settings default object from the ini; they are put back.
    FSettingsScope Restore;
};
} // namespace

TEST_F(FStartupChecksTest, OnlyNoDisplayAndNoChosenVideoDriverMeansHeadless)
{
    struct FCase
    {
        const char* Display;
        const char* Wayland;
        const char* Driver;
        bool bLacks;
    };
    // An empty string counts as unset: the row of three empty strings lacks a display just like
    // the row of three nulls. A driver name alone is enough to go on.
    const FCase Cases[] = {
        {nullptr, nullptr, nullptr, true},   {"", "", "", true},           {":0", nullptr, nullptr, false},
        {nullptr, "wayland-0", nullptr, false}, {nullptr, nullptr, "offscreen", false}, {"", "", "x11", false},
    };
    for (const FCase& Case : Cases)
    {
        // The overload that takes its values as arguments is tested, so the machine's real
        // environment plays no part. The message prints a dash for null, which can't be streamed
        // as a C string.
        EXPECT_EQ(VNStartup::LacksDisplay(Case.Display, Case.Wayland, Case.Driver), Case.bLacks)
            << (Case.Display ? Case.Display : "-") << " " << (Case.Wayland ? Case.Wayland : "-") << " "
            << (Case.Driver ? Case.Driver : "-");
    }
}

TEST_F(FStartupChecksTest, AWindowSizeThatIsNoSizeIsWarnedAndTheDefaultKept)
{
    struct FCase
    {
        const char* Line;
        int32 Width;
        int32 Height;
        size_t Warnings;
    };
    // Each side is judged by itself: "-ResX= -ResY=480" warns once about the empty width, keeps
    // 1280 and still takes 480. Trailing letters spoil a number, so 12px is refused whole and not
    // read as 12.
    const FCase Cases[] = {
        {"", 1280, 720, 0},
        {"-ResX=640 -ResY=360", 640, 360, 0},
        {"-ResX=abc -ResY=0", 1280, 720, 2},
        {"-ResX=-5 -ResY=12px", 1280, 720, 2},
        {"-ResX= -ResY=480", 1280, 480, 1},
        // Sizes that are numbers are the window's to keep in range.
        {"-ResX=10 -ResY=99999", 10, 99999, 0},
    };
    for (const FCase& Case : Cases)
    {
        FCommandLine::Set(Case.Line);
        // A new capture for each case, so warnings from the line before are not counted again.
        FLogCapture Capture;
        const FWindowSettings Settings = VNStartup::ReadWindowSettings();
        EXPECT_EQ(Settings.Width, Case.Width) << Case.Line;
        EXPECT_EQ(Settings.Height, Case.Height) << Case.Line;
        size_t Warnings = 0;
        for (const FLogLine& Line : Capture.Lines())
        {
            // Adds 1 for each warning in LogInit and 0 for any other line.
            Warnings += Line.Category == "LogInit" && Line.Verbosity == ELogVerbosity::Warning;
        }
        EXPECT_EQ(Warnings, Case.Warnings) << Case.Line;
    }
    // The table only counts warnings; this checks that the text names the bad option and the size
    // used in its place.
    FCommandLine::Set("-ResX=abc");
    FLogCapture Capture;
    VNStartup::ReadWindowSettings();
    EXPECT_TRUE(Capture.Contains("LogInit", ELogVerbosity::Warning, "-ResX=abc is no window size: using 1280"));
}

TEST_F(FStartupChecksTest, MapsAndAddressesAfterTheFirstWordAreNamedOtherWordsAreNot)
{
    FTestTempDir Project;
    std::string Error;
    // The bare word Field counts as a map because this file exists, and NoSuchMap does not because
    // it has none. An empty JSON object will do, as the map is never opened here.
    ASSERT_TRUE(FFileHelper::SaveStringToFile("{}", Project / "Content/Maps/Field.json", Error)) << Error;
    FPaths::Initialize(Project.Get());
    // A word is returned whole, with its options after the question mark. "Field -nullrhi" gives
    // nothing because the map is already in first place, and the quoted "open Field" is part of an
    // option's value, not a word of its own.
    const std::pair<const char*, std::vector<std::string>> Cases[] = {
        {"-nullrhi Field", {"Field"}},
        {"-nullrhi /Game/Maps/Field.Field?listen", {"/Game/Maps/Field.Field?listen"}},
        {"-nullrhi 127.0.0.1:7777?Name=Ann", {"127.0.0.1:7777?Name=Ann"}},
        {"-nullrhi localhost", {"localhost"}},
        {"Field -nullrhi", {}},
        {"-nullrhi NoSuchMap please", {}},
        {"-ExecCmds=\"open Field\" -nullrhi", {}},
    };
    for (const auto& [Line, Expected] : Cases)
    {
        FCommandLine::Set(Line);
        EXPECT_EQ(VNStartup::FindMisplacedMapWords(), Expected) << Line;
    }
}

TEST_F(FStartupChecksTest, ABadPortStopsPreInitAndAMisplacedTicketIsNotLogged)
{
    FEngineLoop Loop;
    FLogCapture Capture;
    EXPECT_FALSE(Loop.PreInit("-server -port=abc"));
    EXPECT_TRUE(Capture.Contains("LogInit", ELogVerbosity::Error,
                                 "-port=abc is no port: give a whole number from 1 to 65535"));

    // The same loop takes a second command line after refusing the first. A misplaced address is
    // only warned about, so pre-init succeeds, and the ticket's value appears as *** in the log.
    EXPECT_TRUE(Loop.PreInit("-nullrhi 127.0.0.1:7777?Name=Ann?Ticket=s3cr3t -port=7778"));
    EXPECT_TRUE(Capture.Contains("LogInit", ELogVerbosity::Warning,
                                 "Ignoring '127.0.0.1:7777?Name=Ann?Ticket=***': a map or server address opens "
                                 "only as the first word of the command line (vorna Overworld -nullrhi)"));
}
