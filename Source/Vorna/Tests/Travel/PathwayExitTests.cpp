// The pathway's visual far end: the exit portal before the exit wall and the
// fixed-exposure box, built only where the corridor is drawn.
#include "PathwayTestSupport.h"

#include "Vorna/Settings/VNGatewaySettings.h"
#include "Vorna/Settings/VNPathwaySettings.h"
#include "Vorna/Travel/VNPathway.h"

#include "Physics/BoxComponent.h"
#include "Render/Material.h"
#include "Render/MaterialInstanceDynamic.h"
#include "Render/PostProcessComponent.h"
#include "Render/SceneGather.h"
#include "Render/SceneView.h"
#include "Render/StaticMeshComponent.h"

#include "World/World.h"

#include "Object/DeveloperSettings.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace
{
// Builds pathways of known size and checks what stands at their far end: the portal, the box that
// fixes the exposure, and the exposure a camera there would get. The fixture writes its own
// numbers into the shared settings defaults, registers a material under the path below, and puts
// the settings back afterwards. Settings have to be written before the build that reads them;
// after it a test finds parts by name or gathers a scene for a camera. The last test compares the
// parts of a dedicated server with those of a drawing world.
constexpr const char* PortalPath = "/Game/Tests/M_ExitPortal.M_ExitPortal";

class FPathwayExitTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        UVNGatewaySettings* Gateways = GetMutableDefault<UVNGatewaySettings>();
        UVNPathwaySettings* Pathway = GetMutableDefault<UVNPathwaySettings>();
        // Has to run before the writes below, or TearDown would restore the test's own numbers.
        // The values fill FSaved by position, so this list and the struct's fields must keep the
        // same order.
        Saved = {Gateways->bPortals, Gateways->PortalMaterial, Gateways->PortalSize, Pathway->bFixedExposure,
                 Pathway->ExposureEV100, Pathway->ExposureCompensation};
        Gateways->bPortals = true;
        Gateways->PortalMaterial = FSoftObjectPath(PortalPath);
        Gateways->PortalSize = 3.0f;
        Pathway->bFixedExposure = true;
        Pathway->ExposureEV100 = 6.0f;
        Pathway->ExposureCompensation = -0.5f;
        PortalMaterial = NewObject<UMaterial>();
        UMaterial::RegisterMaterial(PortalPath, PortalMaterial);
    }
    void TearDown() override
    {
        // Takes the fixture's material off the path again, so a later test does not find this
        // one's object there.
        UMaterial::RegisterMaterial(PortalPath, nullptr);
        UVNGatewaySettings* Gateways = GetMutableDefault<UVNGatewaySettings>();
        UVNPathwaySettings* Pathway = GetMutableDefault<UVNPathwaySettings>();
        Gateways->bPortals = Saved.bPortals;
        Gateways->PortalMaterial = Saved.PortalMaterial;
        Gateways->PortalSize = Saved.PortalSize;
        Pathway->bFixedExposure = Saved.bFixedExposure;
        Pathway->ExposureEV100 = Saved.ExposureEV100;
        Pathway->ExposureCompensation = Saved.ExposureCompensation;
        for (UWorld* World : Worlds)
        {
            World->DestroyWorld();
        }
    }

    // Makes a new world for each call, so two pathways in one test never share one and can differ
    // in net mode. The pathway stands unturned at the origin, which lets the camera tests use
    // corridor coordinates as world coordinates. Worlds keeps the world until TearDown destroys
    // it.
    AVNPathway* Spawn(ENetMode Mode)
    {
        UWorld* World = UWorld::CreateWorld("PathwayExitTest", Mode, nullptr);
        World->BeginPlay();
        Worlds.push_back(World);
        return World->SpawnActor<AVNPathway>(FTransform(FVector(0, 0, 0)));
    }
    // Returns the first part of that name, or null both when there is none and when it is of
    // another type. Checks that a part is absent therefore ask for UActorComponent, where a wrong
    // type cannot pass for a missing part.
    template <class T>
    static T* FindPart(const AVNPathway& Pathway, const std::string& Name)
    {
        for (UActorComponent* Part : Pathway.GetParts())
        {
            if (Part->GetName() == Name)
            {
                return Cast<T>(Part);
            }
        }
        return nullptr;
    }

    struct FSaved
    {
        bool bPortals;
        FSoftObjectPath PortalMaterial;
        float PortalSize;
        bool bFixedExposure;
        float ExposureEV100;
        float ExposureCompensation;
    } Saved{};
    // As a member it is constructed before SetUp and destroyed after TearDown, so what it sets is
    // already in place when Saved is read and is still there when Saved is written back.
    Vorna::PathwayTest::FPinnedSettings Pinned;
    UMaterial* PortalMaterial = nullptr;
    std::vector<UWorld*> Worlds;
};

TEST_F(FPathwayExitTest, ThePortalFitsTheCorridorAndStandsBeforeTheHiddenExitWall)
{
    // Across is the portal's expected side in cm: the 3 m of PortalSize, or less where the
    // corridor leaves under 20 cm on either side. At 500 x 400 the full 300 fits; a width of 300
    // gives 300 - 40 = 260, and a height of 250 gives 250 - 40 = 210.
    struct FCase { float Width; float Height; float Across; };
    for (const FCase Case : {FCase{500.0f, 400.0f, 300.0f}, FCase{300.0f, 400.0f, 260.0f}, FCase{500.0f, 250.0f, 210.0f}})
    {
        AVNPathway* Pathway = Spawn(ENetMode::Standalone);
        Pathway->BuildFromSize(FVector(3000.0, Case.Width, Case.Height));
        UStaticMeshComponent* Portal = FindPart<UStaticMeshComponent>(*Pathway, "ExitPortal");
        ASSERT_NE(Portal, nullptr) << Case.Width;
        EXPECT_EQ(Portal, Pathway->GetExitPortal());
        EXPECT_EQ(Portal->GetRelativeLocation(), FVector(2995.0, 0.0, Case.Height / 2.0f)) << "5 cm before the exit wall";
        EXPECT_EQ(Portal->GetRelativeRotation(), FRotator(90.0, 0.0, 0.0));
        // A scale of 1 stands for 100 cm, so a portal 260 cm across has scale 2.6 on two axes,
        // while the third stays 1.
        const FVector Scale(Case.Across / 100.0f, Case.Across / 100.0f, 1.0);
        EXPECT_EQ(Portal->GetRelativeScale3D(), Scale) << Case.Width << " x " << Case.Height;
        EXPECT_EQ(Pathway->GetExitPortalScale(), Scale);
        EXPECT_EQ(Portal->GetCollisionEnabled(), ECollisionEnabled::NoCollision) << "players walk into the exit, not against the plane";
        EXPECT_FALSE(Portal->bCastShadow);
        EXPECT_TRUE(Portal->IsVisible()) << "no own clouds: open from the start";
        EXPECT_FALSE(Pathway->GetExitWall()->IsVisible()) << "the portal replaces the exit wall";
        ASSERT_NE(Pathway->GetExitPortalLook(), nullptr);
        EXPECT_EQ(Portal->GetMaterial(0), Pathway->GetExitPortalLook());
        EXPECT_EQ(Pathway->GetExitPortalLook()->GetParent(), PortalMaterial);
    }
}

TEST_F(FPathwayExitTest, WithoutPortalsOrTheirMaterialTheExitWallStays)
{
    // The first case names the registered material, so the switch alone can keep the portal away;
    // in the others the switch is on and the material is the reason.
    struct FCase { const char* Why; bool bPortals; const char* Material; };
    for (const FCase Case : {FCase{"portals off", false, PortalPath}, FCase{"no material named", true, ""},
                             FCase{"material not found", true, "/Game/Tests/M_Missing.M_Missing"}})
    {
        GetMutableDefault<UVNGatewaySettings>()->bPortals = Case.bPortals;
        GetMutableDefault<UVNGatewaySettings>()->PortalMaterial = FSoftObjectPath(Case.Material);
        AVNPathway* Pathway = Spawn(ENetMode::Standalone);
        Pathway->BuildFromSize(FVector(3000.0, 500.0, 400.0));
        EXPECT_EQ(Pathway->GetExitPortal(), nullptr) << Case.Why;
        EXPECT_EQ(FindPart<UActorComponent>(*Pathway, "ExitPortal"), nullptr) << Case.Why;
        EXPECT_TRUE(Pathway->GetExitWall()->IsVisible()) << Case.Why;
    }
}

TEST_F(FPathwayExitTest, TheExposureBoxReachesTenMetresBeyondTheCorridorAndPinsTheExposure)
{
    AVNPathway* Pathway = Spawn(ENetMode::Standalone);
    Pathway->BuildFromSize(FVector(10000.0, 600.0, 400.0));
    UBoxComponent* Box = FindPart<UBoxComponent>(*Pathway, "ExposureVolume");
    ASSERT_NE(Box, nullptr);
    // Extents are half sizes: along the corridor 10000 / 2 + 1000 = 6000, which around the centre
    // at 5000 spans x from -1000 to 11000. Across it reaches 1600 to either side, and in height
    // from 200 - 1600 = -1400 to 1800.
    EXPECT_EQ(Box->GetUnscaledBoxExtent(), FVector(6000.0, 1600.0, 1600.0));
    EXPECT_EQ(Box->GetRelativeLocation(), FVector(5000.0, 0.0, 200.0));
    EXPECT_EQ(Box->GetCollisionEnabled(), ECollisionEnabled::QueryOnly);
    EXPECT_FALSE(Box->bGenerateOverlapEvents);
    UPostProcessComponent* Exposure = FindPart<UPostProcessComponent>(*Pathway, "Exposure");
    ASSERT_NE(Exposure, nullptr);
    EXPECT_EQ(Exposure->GetAttachParent(), Box);
    // Being bound, the post-process acts through the box it is attached to, plus the blend radius
    // around it, rather than on the whole world.
    EXPECT_FALSE(Exposure->bUnbound);
    EXPECT_FLOAT_EQ(Exposure->BlendRadius, 200.0f);
    EXPECT_FLOAT_EQ(Exposure->Priority, 10.0f);
    const FPostProcessSettings& Settings = Exposure->Settings;
    EXPECT_TRUE(Settings.bOverride_AutoExposureMinBrightness && Settings.bOverride_AutoExposureMaxBrightness &&
                Settings.bOverride_AutoExposureBias);
    EXPECT_FLOAT_EQ(Settings.AutoExposureMinBrightness, 6.0f);
    EXPECT_FLOAT_EQ(Settings.AutoExposureMaxBrightness, 6.0f) << "least and most alike: no adapting";
    EXPECT_FLOAT_EQ(Settings.AutoExposureBias, -0.5f);

    // The same pathway is built a second time, so this also shows that a rebuild drops the parts
    // of the build before; Box and Exposure must not be used from here on.
    GetMutableDefault<UVNPathwaySettings>()->bFixedExposure = false;
    Pathway->BuildFromSize(FVector(10000.0, 600.0, 400.0));
    EXPECT_EQ(FindPart<UActorComponent>(*Pathway, "ExposureVolume"), nullptr);
    EXPECT_EQ(FindPart<UActorComponent>(*Pathway, "Exposure"), nullptr);
}

TEST_F(FPathwayExitTest, TheCameraInsideTheExposureBoxTakesItsCompensationBlendedAtTheEdge)
{
    // A 100 m corridor 6 m wide and 4 m high: the box reaches to x = 11000 cm, its blend 200 cm past that.
    AVNPathway* Pathway = Spawn(ENetMode::Standalone);
    Pathway->BuildFromSize(FVector(10000.0, 600.0, 400.0));
    // The eye at 10990 is still inside and gets the full -0.5. At 11100 it is 100 cm into the 200
    // cm blend, so half is left: -0.25. At 11300 it is past the blend, and the last eye is far
    // above the box's top at 1800.
    const struct
    {
        FVector Eye;
        float Stops;
    } Cases[] = {
        {FVector(5000.0, 0.0, 170.0), -0.5f},
        {FVector(10990.0, 0.0, 170.0), -0.5f},
        {FVector(11100.0, 0.0, 170.0), -0.25f},
        {FVector(11300.0, 0.0, 170.0), 0.0f},
        {FVector(5000.0, 0.0, 50000.0), 0.0f},
    };
    for (const auto& Case : Cases)
    {
        FMinimalViewInfo Eye;
        Eye.Location = Case.Eye;
        FRenderScene Scene;
        VNScene::GatherScene(*Pathway->GetWorld(), FSceneView::Make(Eye, 320, 180), Scene);
        EXPECT_NEAR(Scene.ExposureStops, Case.Stops, 1e-4) << Case.Eye.ToString();
    }
}

// Inside the box the picture is drawn at ExposureEV100 (6), darkened by the compensation (-0.5 stops),
// whatever the usual exposure; at the box's edge it blends back to the usual one, which holds outside.
TEST_F(FPathwayExitTest, TheCameraInsideTheExposureBoxIsHeldAtItsEV100BlendedAtTheEdge)
{
    AVNPathway* Pathway = Spawn(ENetMode::Standalone);
    Pathway->BuildFromSize(FVector(10000.0, 600.0, 400.0));
    const float Usual = VNExposure::ReferenceEV100;
    // A negative compensation darkens, which raises the EV100: 6 - (-0.5) = 6.5 inside. Halfway
    // through the blend both the limit and the compensation count half, hence the mean of 6 and
    // the usual value plus 0.25.
    const struct
    {
        FVector Eye;
        float Weight;
        float EV100;
    } Cases[] = {
        {FVector(5000.0, 0.0, 170.0), 1.0f, 6.5f},
        {FVector(11100.0, 0.0, 170.0), 0.5f, 0.5f * (6.0f + Usual) + 0.25f},
        {FVector(5000.0, 0.0, 50000.0), 0.0f, Usual},
    };
    for (const auto& Case : Cases)
    {
        FMinimalViewInfo Eye;
        Eye.Location = Case.Eye;
        FRenderScene Scene;
        VNScene::GatherScene(*Pathway->GetWorld(), FSceneView::Make(Eye, 320, 180), Scene);
        EXPECT_NEAR(Scene.ExposureLimitWeight, Case.Weight, 1e-4) << Case.Eye.ToString();
        EXPECT_NEAR(VNExposure::FrameEV100(Scene), Case.EV100, 1e-4) << Case.Eye.ToString();
        // The limits stay at 6 in the blend zone too, where just the weight falls; with no weight
        // they have no effect, so they are not looked at.
        if (Case.Weight > 0.0f)
        {
            EXPECT_FLOAT_EQ(Scene.ExposureMinEV100, 6.0f);
            EXPECT_FLOAT_EQ(Scene.ExposureMaxEV100, 6.0f);
        }
    }
}

TEST_F(FPathwayExitTest, ADedicatedServerBuildsTheSamePartsWithoutTheVisualEnd)
{
    AVNPathway* Server = Spawn(ENetMode::DedicatedServer);
    AVNPathway* Drawn = Spawn(ENetMode::Standalone);
    // Both worlds build from the same seed, trip and length, so a difference between the part
    // lists comes from the net mode alone.
    FVNCorridorRequest Request;
    Request.Seed = 4111;
    Request.TripDistance = 900.0f;
    Server->BuildCorridor(40000.0f, 2, Request);
    Drawn->BuildCorridor(40000.0f, 2, Request);
    const std::vector<UActorComponent*>& Fewer = Server->GetParts();
    const std::vector<UActorComponent*>& More = Drawn->GetParts();
    // The sizes are asserted first because the loop below indexes More by Fewer's length. Matching
    // names at each index then prove that the three drawn parts come after all the shared ones.
    ASSERT_EQ(More.size(), Fewer.size() + 3) << "portal, exposure box, its post-process";
    EXPECT_EQ(Fewer.back()->GetName(), "ExitLight");
    for (size_t Index = 0; Index < Fewer.size(); ++Index)
    {
        ASSERT_EQ(More[Index]->GetName(), Fewer[Index]->GetName()) << Index;
    }
    EXPECT_TRUE(Server->GetExitWall()->IsVisible());

    Drawn->ClearCorridor();
    EXPECT_EQ(Drawn->GetExitPortal(), nullptr);
    EXPECT_EQ(Drawn->GetExitPortalLook(), nullptr);
    EXPECT_TRUE(Drawn->GetParts().empty());
}
} // namespace
