/*
 * Covers two pieces of process-wide state: the module registry behind FModuleManager and the
 * version hooks in FNetworkVersion. The module test has fake modules write to GCalls and compares
 * the whole sequence, and the version test resets the static state between its stages.
 */
#include "Core/ModuleManager.h"
#include "Core/NetworkVersion.h"

#include <gtest/gtest.h>

namespace
{
// Kept outside the modules because the record has to be read after shutdown, when the manager no
// longer returns them.
std::vector<std::string> GCalls;

class FRecordingModule : public IModuleInterface
{
public:
    explicit FRecordingModule(std::string InName) : Name(std::move(InName)) {}
    void StartupModule() override { GCalls.push_back("start " + Name); }
    void ShutdownModule() override { GCalls.push_back("stop " + Name); }

private:
    std::string Name;
};
} // namespace

TEST(Modules, StartInRegistrationOrderOnceAndStopInReverse)
{
    FModuleManager& Manager = FModuleManager::Get();
    Manager.RegisterModule("TestA", [] { return std::make_unique<FRecordingModule>("A"); });
    Manager.RegisterModule("TestB", [] { return std::make_unique<FRecordingModule>("B"); });
    // Names match without regard to case, so this repeats "TestA". The first registration stays,
    // and "A again" must not appear in GCalls.
    Manager.RegisterModule("testa", [] { return std::make_unique<FRecordingModule>("A again"); });
    GCalls.clear();
    Manager.StartupAllModules();
    // The second call must not start running modules again.
    Manager.StartupAllModules();
    EXPECT_NE(Manager.GetModule("TESTB"), nullptr);
    Manager.ShutdownAllModules();
    EXPECT_EQ(GCalls, (std::vector<std::string>{"start A", "start B", "stop B", "stop A"}));
    EXPECT_EQ(Manager.GetModule("TestB"), nullptr);
}

TEST(NetworkVersion, HooksDecideTheLocalVersionOnceAndCompatibility)
{
    FNetworkVersion::ResetForTests();
    EXPECT_EQ(FNetworkVersion::GetLocalNetworkVersion(), FNetworkVersion::EngineNetworkVersion);
    EXPECT_TRUE(FNetworkVersion::IsNetworkCompatible(3, 3));
    EXPECT_FALSE(FNetworkVersion::IsNetworkCompatible(3, 4));

    // Drops the version computed above. Otherwise the hook set next would come too late to be
    // asked.
    FNetworkVersion::ResetForTests();
    FNetworkVersion::SetLocalNetworkVersionOverride([] { return 7u; });
    // This hook ignores the local version and accepts a remote of 5 or more, so 7 and 5 are
    // compatible although they differ.
    FNetworkVersion::SetNetworkCompatibilityOverride([](uint32, uint32 Remote) { return Remote >= 5; });
    EXPECT_EQ(FNetworkVersion::GetLocalNetworkVersion(), 7u);
    // The first computed version is kept even if the hook changes later.
    FNetworkVersion::SetLocalNetworkVersionOverride([] { return 9u; });
    EXPECT_EQ(FNetworkVersion::GetLocalNetworkVersion(), 7u);
    EXPECT_TRUE(FNetworkVersion::IsNetworkCompatible(7, 5));
    // Leaves no hooks or stored version behind for tests that run later in the same process.
    FNetworkVersion::ResetForTests();
}
