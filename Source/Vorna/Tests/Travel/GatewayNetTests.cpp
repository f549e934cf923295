// Gateways over the loopback: each machine has the map's gateways as its own, so
// a client's are never copies the server opened, yet they are the same gateways
// by name, place and label, and the server's messages naming one find the
// client's.
#include "Characters/GameLoopbackSetup.h"

#include "Vorna/Travel/VNGateway.h"
#include "Vorna/Travel/VNTravelSubsystem.h"

#include "Render/TextRenderComponent.h"

#include "World/World.h"

#include <gtest/gtest.h>

#include <map>

namespace
{
std::map<std::string, const AVNGateway*> GatewaysOf(UWorld* World)
{
    std::map<std::string, const AVNGateway*> Found;
    for (const AVNGateway* Gateway : World->GetActorsOfClass<AVNGateway>())
    {
        Found.emplace(Gateway->GatewayName, Gateway);
    }
    return Found;
}

TEST(GatewayNet, AClientHasTheMapsGatewaysAsItsOwnNeverCopiesTheServerSent)
{
    const std::unique_ptr<FSettingsDefaultsScope> Scope = StartLoopbackGameSettings();
    FNetTestHarness Harness(WorldGameHarnessOptions());
    ASSERT_TRUE(Harness.IsServerRunning()) << Harness.GetError();
    Harness.AddClient("?Name=Ann");
    ASSERT_TRUE(Harness.StepUntilJoined());
    Harness.Step(60);

    const std::map<std::string, const AVNGateway*> OnServer = GatewaysOf(Harness.ServerWorld());
    const std::map<std::string, const AVNGateway*> OnClient = GatewaysOf(Harness.ClientWorld(0));
    ASSERT_GE(OnServer.size(), 2u);
    ASSERT_EQ(OnClient.size(), OnServer.size()) << "one of each, none added by the server";
    for (const auto& [Name, Theirs] : OnServer)
    {
        SCOPED_TRACE(Name);
        ASSERT_TRUE(OnClient.count(Name));
        const AVNGateway* Mine = OnClient.at(Name);
        EXPECT_FALSE(Mine->GetIsReplicated());
        EXPECT_EQ(Mine->GetLocalRole(), ENetRole::Authority) << "the server never opened it";
        EXPECT_EQ(Mine->GetName(), Theirs->GetName()) << "the name a reference to it travels by";
        EXPECT_LT(FVector::Dist(Mine->GetActorLocation(), Theirs->GetActorLocation()), 0.01);
        EXPECT_EQ(Mine->Label->GetText(), Name);
    }
}
} // namespace
