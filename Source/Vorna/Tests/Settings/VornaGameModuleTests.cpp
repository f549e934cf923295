/*
 * Checks that the game module is registered under its name, that its startup sets the network
 * version used to accept or refuse a connection, and that the log categories share one default
 * level. Version and verbosity are process-wide state, so the tests that change them put them
 * back.
 */
#include "Vorna/Settings/VornaGameModule.h"
#include "Vorna/Settings/VornaLog.h"

#include "Core/ModuleManager.h"
#include "Core/NetworkVersion.h"

#include <gtest/gtest.h>

TEST(VornaGameModule, IsTheRegisteredPrimaryGameModule)
{
    ASSERT_TRUE(FModuleManager::Get().IsModuleRegistered("Vorna"));
    EXPECT_EQ(FApp::GetProjectName(), "Vorna");
    FVornaGameModule Module;
    EXPECT_TRUE(Module.IsGameModule());
}

TEST(VornaGameModule, StartupBindsTheVersionTheHandshakeSees)
{
    // Clears whatever an earlier test or startup has bound, so the 24 below can only come from
    // this StartupModule call. The reset at the end keeps it from leaking into later tests.
    FNetworkVersion::ResetForTests();
    FVornaGameModule Module;
    Module.StartupModule();
    EXPECT_EQ(FNetworkVersion::GetLocalNetworkVersion(), 24u);
    // Versions are compatible only when equal: a neighbour on either side, 23 or 25, is refused.
    EXPECT_TRUE(FNetworkVersion::IsNetworkCompatible(24, 24));
    EXPECT_FALSE(FNetworkVersion::IsNetworkCompatible(24, 25));
    EXPECT_FALSE(FNetworkVersion::IsNetworkCompatible(24, 23));
    FNetworkVersion::ResetForTests();
}

TEST(VornaLog, EveryCategoryLogsAtLogAndShowsVerboseOnlyWhenRaised)
{
    const char* Names[] = {"LogVornaPlayer",   "LogVornaMove",     "LogVornaJoin",      "LogVornaAdmin",
                           "LogVornaAdminLogin", "LogVornaForge",  "LogVornaCreature",  "LogVornaAccounts",
                           "LogVornaPlayers",  "LogVornaTelemetry", "LogVornaPreview",  "LogVornaGreyBox",
                           "LogVornaCourses",  "LogVornaNet",      "LogVornaTravel"};
    for (const char* Name : Names)
    {
        FLogCategory* Category = FLog::FindCategory(Name);
        ASSERT_NE(Category, nullptr) << Name;
        EXPECT_EQ(Category->GetDefaultVerbosity(), ELogVerbosity::Log) << Name;
        EXPECT_EQ(Category->GetCompileTimeVerbosity(), ELogVerbosity::VeryVerbose) << Name;
        EXPECT_FALSE(Category->IsSuppressed(ELogVerbosity::Log)) << Name;
        EXPECT_TRUE(Category->IsSuppressed(ELogVerbosity::Verbose)) << Name;
    }

    FLogCapture Capture;
    VN_LOG(LogVornaCreature, Verbose, "hop");
    EXPECT_TRUE(Capture.Lines().empty());
    // The first "hop" was dropped at the default level; raising the category lets the second
    // through. The level goes back to Log before the check, so a failure cannot leave it raised.
    LogVornaCreature.SetVerbosity(ELogVerbosity::Verbose);
    VN_LOG(LogVornaCreature, Verbose, "hop");
    LogVornaCreature.SetVerbosity(ELogVerbosity::Log);
    EXPECT_TRUE(Capture.Contains("LogVornaCreature", ELogVerbosity::Verbose, "hop"));
}
