// The corridor's far end on a client over the loopback: the destination the
// server names reaches the client's copy, whose exit portal then shows that
// gateway's captured view, whether the name comes with the build or after it.
#include "Characters/GameLoopbackSetup.h"

#include "Vorna/Settings/VNGatewaySettings.h"
#include "Vorna/Travel/VNGateway.h"
#include "Vorna/Travel/VNPathway.h"
#include "Vorna/Travel/VNTravelSubsystem.h"

#include "Render/MaterialInstanceDynamic.h"
#include "Render/TextureRenderTargetCube.h"

#include "World/World.h"

#include "Object/DeveloperSettings.h"

#include <gtest/gtest.h>

namespace
{
AVNPathway* PathwayOf(UWorld* World)
{
    const std::vector<AVNPathway*> Found = World->GetActorsOfClass<AVNPathway>();
    return Found.empty() ? nullptr : Found.front();
}

UTexture* ShownAtTheFarEnd(const AVNPathway& Pathway)
{
    UTexture* Shown = nullptr;
    const UMaterialInstanceDynamic* Look = Pathway.GetExitPortalLook();
    return Look && Look->GetTextureParameterValue("CubeMapTexture", Shown) ? Shown : nullptr;
}

TEST(PathwayFarEndNet, AClientsExitPortalShowsTheGatewayTheServerNamed)
{
    const std::unique_ptr<FSettingsDefaultsScope> Scope = StartLoopbackGameSettings();
    UVNGatewaySettings* Gateways = GetMutableDefault<UVNGatewaySettings>();
    Gateways->bPortals = true;
    Gateways->PortalMaterial = FSoftObjectPath("/Engine/EngineMaterials/CubeViewRay.CubeViewRay");
    FNetTestHarness Harness(WorldGameHarnessOptions());
    ASSERT_TRUE(Harness.IsServerRunning()) << Harness.GetError();
    Harness.AddClient("?Name=Ann");
    ASSERT_TRUE(Harness.StepUntilJoined());
    UWorld* Client = Harness.ClientWorld(0);

    // Named before the build: the name arrives with the size, and the client's build shows it.
    AVNPathway* Server = Harness.ServerWorld()->SpawnActor<AVNPathway>(FTransform(FVector(0.0, 0.0, -200000.0)));
    Server->SetLeadsTo(UVNTravelSubsystem::FindGatewayByName(Harness.ServerWorld(), "Old Mill"));
    Server->BuildCorridor(6000.0f, 1, FVNCorridorRequest());
    ASSERT_TRUE(Harness.StepUntil([&] { return PathwayOf(Client) && PathwayOf(Client)->GetExitPortalLook(); }));
    const AVNGateway* OldMill = UVNTravelSubsystem::FindGatewayByName(Client, "Old Mill");
    ASSERT_TRUE(OldMill && OldMill->PortalViewTarget) << "the client's own gateway, with its captured view";
    EXPECT_EQ(PathwayOf(Client)->GetLeadsTo(), OldMill);
    EXPECT_EQ(ShownAtTheFarEnd(*PathwayOf(Client)), OldMill->PortalViewTarget);

    // Named again once built: the notification alone carries it to the portal that stands.
    Server->SetLeadsTo(UVNTravelSubsystem::FindGatewayByName(Harness.ServerWorld(), "Stonegate"));
    const AVNGateway* Stonegate = UVNTravelSubsystem::FindGatewayByName(Client, "Stonegate");
    ASSERT_TRUE(Stonegate && Stonegate->PortalViewTarget);
    ASSERT_TRUE(Harness.StepUntil([&] { return PathwayOf(Client)->GetLeadsTo() == Stonegate; }));
    EXPECT_EQ(ShownAtTheFarEnd(*PathwayOf(Client)), Stonegate->PortalViewTarget);
}
} // namespace
