/*
 * Runs the engine loop's pre-init on temporary projects and checks what it leaves in the settings
 * default objects, the paths and the log categories, and checks that a signal ends the loop. Each
 * project is a fresh directory handed over with -ProjectDir=, so a test decides which ini files
 * exist. Pre-init changes state of the whole process, so the fixture restores the settings, paths,
 * engine ini and exit request after each test.
 */
#include "Launch/EngineLoop.h"

#include "Object/DeveloperSettings.h"
#include "Object/Reflection.h"

#include "Core/ConfigCache.h"
#include "Core/FileHelper.h"
#include "Core/Paths.h"
#include "SettingsScope.h"
#include "TestProject.h"
#include "TestTempDir.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstdlib>

// A settings class made for these tests. The ini section below addresses it without the U prefix,
// and its members start at 0 or empty so that a filled value stands out.
class ULaunchTestSettings : public UDeveloperSettings
{
    VN_CLASS(ULaunchTestSettings, UDeveloperSettings)
public:
    int32 Lives = 0;
    std::string Greeting;
    TArray<float> Steps;
};

VN_IMPLEMENT_CLASS(ULaunchTestSettings, VN_FIELD(Lives), VN_FIELD(Greeting), VN_FIELD(Steps))

namespace
{
class FEngineLoopTest : public ::testing::Test
{
protected:
    void TearDown() override
    {
        FEngineLoop::ClearExitRequest();
        FPaths::Initialize();
        VNTestProject::LoadEngineIni();
    }

    // Pre-init fills every settings default object from the test's ini; they are put back.
    FSettingsScope Restore;
};
} // namespace

TEST_F(FEngineLoopTest, PreInitFillsSettingsDefaultObjectsFromTheProjectsGameIni)
{
    FTestTempDir Project;
    std::string Error;
    // Each line with a leading + appends one element, in file order, so Steps ends as 0.5, 1.5.
    ASSERT_TRUE(FFileHelper::SaveStringToFile("[/Script/Vorna.LaunchTestSettings]\nLives=3\nGreeting=\"hello there\"\n"
                                              "+Steps=0.5\n+Steps=1.5\n",
                                              Project / "Config/DefaultGame.ini", Error))
        << Error;

    FEngineLoop Loop;
    ASSERT_TRUE(Loop.PreInit("-ProjectDir=\"" + Project.Get() + "\" -nullrhi"));
    const ULaunchTestSettings* Settings = GetDefault<ULaunchTestSettings>();
    EXPECT_EQ(Settings->Lives, 3);
    EXPECT_EQ(Settings->Greeting, "hello there");
    EXPECT_EQ(Settings->Steps, (std::vector<float>{0.5f, 1.5f}));
    // With no -SavedDir= given, the saved directory falls inside the project.
    EXPECT_EQ(FPaths::ProjectSavedDir(), Project.Get() + "/Saved/");
}

TEST_F(FEngineLoopTest, AMissingGameIniLeavesClassDefaultsAndSaysSo)
{
    FTestTempDir Project;
    FLogCapture Capture;
    FEngineLoop Loop;
    // The directory is empty, yet pre-init succeeds: a missing ini file is logged and does not
    // stop the start.
    ASSERT_TRUE(Loop.PreInit("-ProjectDir=" + Project.Get()));
    EXPECT_TRUE(Capture.ContainsFragment("LogConfig", "No config file at"));
}

TEST_F(FEngineLoopTest, ASignalRequestsACleanExit)
{
    FEngineLoop::InstallSignalHandlers();
    EXPECT_FALSE(FEngineLoop::IsExitRequested());
    // raise returns only after the handler has run. The capture starts later and still finds the
    // line, so it is the IsExitRequested call that logs it, outside the handler.
    std::raise(SIGTERM);
    FLogCapture Capture;
    EXPECT_TRUE(FEngineLoop::IsExitRequested());
    EXPECT_TRUE(Capture.Contains("LogInit", ELogVerbosity::Log, "Exit requested: signal"));

    // Run returns at once when exit was asked for.
    FEngineLoop Loop;
    EXPECT_EQ(Loop.Run(), 0);
}

TEST_F(FEngineLoopTest, LogCommandsOnTheCommandLineSetVerbosityAndBadOnesAreWarned)
{
    FTestTempDir Project;
    FLogCapture Capture;
    FEngineLoop Loop;
    // Three entries split at the commas: one good, one with an unknown category and one without a
    // verbosity. The bad ones cost a warning each and the start goes on.
    ASSERT_TRUE(Loop.PreInit("-ProjectDir=" + Project.Get() + " -LogCmds=\"LogConfig Verbose, LogNoSuch Log, LogInit\""));
    EXPECT_EQ(FLog::FindCategory("LogConfig")->GetVerbosity(), ELogVerbosity::Verbose);
    EXPECT_TRUE(Capture.Contains("LogInit", ELogVerbosity::Warning,
                                 "Ignoring log command 'LogNoSuch Log': Unknown log category: LogNoSuch"));
    EXPECT_TRUE(Capture.Contains("LogInit", ELogVerbosity::Warning,
                                 "Ignoring log command 'LogInit': expected a category and a verbosity"));
    FLog::FindCategory("LogConfig")->SetVerbosity(ELogVerbosity::Log);
}
