/*
 * Checks what GatherScene turns a world into for the renderer: meshes, lights, fog, text, exposure
 * and depth of field, as plain draw items. The tests share one pattern: spawn actors or components
 * in a fresh world, gather for a view, then compare the items in the FRenderScene with the
 * component settings. Gathering reads the components as they are at that moment and replaces the
 * scene's earlier contents, so several tests change a setting and gather again. The last test
 * takes the longer way and loads its actors from a map file.
 */
#include "Render/CameraComponent.h"
#include "Render/ExponentialHeightFogComponent.h"
#include "Render/LightComponents.h"
#include "Render/LineBatchComponent.h"
#include "Render/MaterialInstanceDynamic.h"
#include "Render/PostProcessComponent.h"
#include "Render/RenderActors.h"
#include "Render/SceneGather.h"
#include "Render/SceneView.h"
#include "Render/StaticMeshComponent.h"
#include "Render/TextRenderComponent.h"

#include "Framework/MapLoader.h"
#include "Framework/Pawn.h"

#include "World/DebugDraw.h"
#include "World/World.h"

#include "Core/FileHelper.h"
#include "Core/Log.h"
#include "Core/Paths.h"
#include "TestGame.h"
#include "TestTempDir.h"

#include "Core/MathUtil.h"

#include <gtest/gtest.h>

#include <cmath>

#include <algorithm>
#include <memory>

namespace
{
// Gives each test an empty world, so the counts of gathered items are exact: whatever a scene
// holds was put there by the test itself.
class FSceneGatherTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        Game = FTestGame::Builder("GatherMap").Build();
        World = Game->GetWorld();
    }
    void TearDown() override
    {
        // The game goes first, while the paths are still those it ran with. Initialize then undoes
        // the project directory that the map test sets, so later tests do not look for files
        // there.
        Game.reset();
        FPaths::Initialize();
    }

    AStaticMeshActor* Box(double X, AActor* Owner = nullptr)
    {
        // The owner goes in through the spawn parameters and is what the owner visibility flags
        // follow. Without one, the box belongs to no viewer.
        FActorSpawnParameters Params;
        Params.Owner = Owner;
        auto* Actor = World->SpawnActor<AStaticMeshActor>(FTransform(FVector(X, 0, 0)), Params);
        Actor->StaticMeshComponent->SetStaticMesh(UStaticMesh::GetBasicShape(EBasicShape::Cube));
        return Actor;
    }

    // X places of the meshes gathered for a view through ViewActor.
    std::vector<double> GatheredPlaces(const AActor* ViewActor)
    {
        // The view starts at the origin, and ViewActor decides only whose owner flags apply; null
        // stands for a viewer that owns nothing. The places are sorted so that a comparison does
        // not depend on the order of gathering.
        FRenderScene Scene;
        VNScene::GatherScene(*World, FSceneView::Make(FMinimalViewInfo(), 640, 360, ViewActor), Scene);
        std::vector<double> Places;
        for (const FMeshDrawItem& Item : Scene.Meshes)
        {
            Places.push_back(Item.Transform.GetLocation().X);
        }
        std::sort(Places.begin(), Places.end());
        return Places;
    }

    std::unique_ptr<FTestGame> Game;
    UWorld* World = nullptr;
};
} // namespace

// Each mesh has its own X, so the list of places tells exactly which ones came through. Those at
// 200 to 500 are dropped for every viewer, each for a different reason: hidden component, hidden
// actor, invisible component, destroyed actor.
TEST_F(FSceneGatherTest, LeavesOutHiddenThingsAndWhatTheViewerMustNotSee)
{
    Box(100);
    Box(200)->StaticMeshComponent->SetHiddenInGame(true);
    Box(300)->SetActorHiddenInGame(true);
    Box(400)->StaticMeshComponent->SetVisibility(false);
    Box(500)->Destroy();

    APawn* Viewer = World->SpawnActor<APawn>();
    auto* Body = NewObject<UStaticMeshComponent>(Viewer, nullptr, "Body");
    Body->SetStaticMesh(UStaticMesh::GetBasicShape(EBasicShape::Capsule));
    Body->SetRelativeLocation(FVector(600, 0, 0));
    // The viewer's own body at 600 is left out of its own view but shows for others.
    Body->bOwnerNoSee = true;
    Body->RegisterComponent();
    // Owned through the owner chain: the viewer's weapon, and a marker only its owner sees.
    Box(700, Viewer)->StaticMeshComponent->bOwnerNoSee = true;
    Box(800, Viewer)->StaticMeshComponent->bOnlyOwnerSee = true;
    AStaticMeshActor* Unregistered = Box(900);
    auto* Loose = NewObject<UStaticMeshComponent>(Unregistered, nullptr, "Loose");
    // Owned by the actor and given a mesh, but not registered. If ownership alone were enough, the
    // lists below would hold one more entry than they do.
    Loose->SetStaticMesh(UStaticMesh::GetBasicShape(EBasicShape::Cube));
    Unregistered->AddOwnedComponent(Loose);

    // For the viewer the body at 600 and the weapon at 700 drop out and the marker at 800 stays.
    // Without a viewer it is the other way round: 600 and 700 show, and 800 has no owner looking.
    EXPECT_EQ(GatheredPlaces(Viewer), (std::vector<double>{100, 800, 900}));
    EXPECT_EQ(GatheredPlaces(nullptr), (std::vector<double>{100, 600, 700, 900}));
}

// A translucent material, or a dynamic instance of one, makes its mesh a see-through draw with its opacity.
TEST_F(FSceneGatherTest, SeeThroughMaterialsMakeSeeThroughDraws)
{
    UMaterial* Veil = NewObject<UMaterial>();
    Veil->bTranslucent = true;
    Veil->Defaults.SetScalar("Opacity", 0.4f);
    Box(100)->StaticMeshComponent->SetMaterial(0, Veil);
    // The instance's own 0.7 goes before the parent's default of 0.4, and setting it leaves Veil
    // unchanged for the first box.
    Box(200)->StaticMeshComponent->CreateDynamicMaterialInstance(0, Veil)->SetScalarParameterValue("Opacity", 0.7f);
    Box(300);
    FRenderScene Scene;
    VNScene::GatherScene(*World, FSceneView::Make(FMinimalViewInfo(), 640, 360), Scene);
    ASSERT_EQ(Scene.Meshes.size(), 3u);
    // Sorted by X so that the indexes 0, 1 and 2 stand for the boxes at 100, 200 and 300.
    std::sort(Scene.Meshes.begin(), Scene.Meshes.end(), [](const FMeshDrawItem& A, const FMeshDrawItem& B) {
        return A.Transform.GetLocation().X < B.Transform.GetLocation().X;
    });
    EXPECT_TRUE(Scene.Meshes[0].bTranslucent);
    EXPECT_FLOAT_EQ(Scene.Meshes[0].Opacity, 0.4f);
    EXPECT_TRUE(Scene.Meshes[1].bTranslucent);
    EXPECT_FLOAT_EQ(Scene.Meshes[1].Opacity, 0.7f);
    EXPECT_FALSE(Scene.Meshes[2].bTranslucent);
    EXPECT_FLOAT_EQ(Scene.Meshes[2].Opacity, 1.0f);
}

// An overlay material draws its mesh once more over itself, see-through by the overlay's opacity;
// one that has gone draws nothing more.
TEST_F(FSceneGatherTest, AnOverlayMaterialDrawsTheMeshOnceMoreOverItself)
{
    UMaterial* Glow = NewObject<UMaterial>();
    Glow->bTranslucent = true;
    Glow->Defaults.SetVector("Colour", FLinearColor(1.0f, 0.35f, 0.05f));
    // Eight times the colour is (8, 2.8, 0.4). Scaled down until its largest part is 1 it becomes
    // the colour again, (1, 0.35, 0.05), whereas cutting each channel off at 1 would give (1, 1,
    // 0.4) and change the hue.
    Glow->Defaults.SetScalar("Glow", 8.0f);
    Glow->Defaults.SetScalar("Opacity", 0.4f);
    AStaticMeshActor* Lit = Box(100);
    Lit->StaticMeshComponent->SetOverlayMaterial(Glow);
    Box(200);
    FRenderScene Scene;
    VNScene::GatherScene(*World, FSceneView::Make(FMinimalViewInfo(), 640, 360), Scene);
    // Two boxes and one overlay. The lit box keeps its ordinary draw, and the overlay comes as an
    // extra item with the same place and shape.
    ASSERT_EQ(Scene.Meshes.size(), 3u);
    const auto Overlays = std::count_if(Scene.Meshes.begin(), Scene.Meshes.end(), [](const FMeshDrawItem& Item) { return Item.bOverlay; });
    ASSERT_EQ(Overlays, 1);
    // Refers into Scene.Meshes, so it must not be used after the next gather refills that list.
    // The dim case below looks its item up afresh for that reason.
    const FMeshDrawItem& Over = *std::find_if(Scene.Meshes.begin(), Scene.Meshes.end(), [](const FMeshDrawItem& Item) { return Item.bOverlay; });
    EXPECT_EQ(Over.Transform.GetLocation().X, 100.0);
    EXPECT_EQ(Over.Shape, EBasicShape::Cube);
    EXPECT_TRUE(Over.bTranslucent);
    EXPECT_FLOAT_EQ(Over.Opacity, 0.4f);
    EXPECT_TRUE(Over.Color.Equals(FLinearColor(1.0f, 0.35f, 0.05f)));
    EXPECT_TRUE(Over.Shading.Emission.Equals(FLinearColor(1.0f, 0.35f, 0.05f, 1.0f), 1e-4f))
        << "it glows in its own colour, its hue held however bright";

    // Half of the colour stays below 1 in every channel, so nothing is scaled back: (0.5, 0.175,
    // 0.025). The change is made on the material itself and reaches the mesh with no call on the
    // component.
    Glow->Defaults.SetScalar("Glow", 0.5f);
    VNScene::GatherScene(*World, FSceneView::Make(FMinimalViewInfo(), 640, 360), Scene);
    const FMeshDrawItem& Dim = *std::find_if(Scene.Meshes.begin(), Scene.Meshes.end(), [](const FMeshDrawItem& Item) { return Item.bOverlay; });
    EXPECT_TRUE(Dim.Shading.Emission.Equals(FLinearColor(0.5f, 0.175f, 0.025f, 1.0f), 1e-4f)) << "a dim glow is dim";

    // The component lets go of the destroyed material by itself: it reports no overlay, and the
    // count falls from three draws to two.
    Glow->DestroyObject();
    EXPECT_EQ(Lit->StaticMeshComponent->GetOverlayMaterial(), nullptr);
    VNScene::GatherScene(*World, FSceneView::Make(FMinimalViewInfo(), 640, 360), Scene);
    EXPECT_EQ(Scene.Meshes.size(), 2u) << "a gone overlay draws nothing";
}

// Fills one world with one or two of each kind of item and reads them all from a single gather.
// The extras, a weaker sun, a hidden lamp and an empty text, must leave no trace.
TEST_F(FSceneGatherTest, CarriesTintsLightsFogAndText)
{
    AStaticMeshActor* Tinted = Box(100);
    Tinted->SetActorScale3D(FVector(4, 2, 0.5));
    UMaterialInstanceDynamic* Tint = Tinted->StaticMeshComponent->CreateDynamicMaterialInstance(0);
    Tint->SetVectorParameterValue("Color", FLinearColor(0.8f, 0.1f, 0.1f));
    Tint->SetScalarParameterValue("Glow", 1.5f);

    // Spawned before the stronger one, so simply taking the first directional light would give 3
    // instead of 12.
    auto* Weak = World->SpawnActor<ADirectionalLight>();
    Weak->LightComponent->SetIntensity(3.0f);
    auto* Sun = World->SpawnActor<ADirectionalLight>(FTransform(FRotator(-60, 0, 0)));
    Sun->LightComponent->SetIntensity(12.0f);
    auto* Lamp = World->SpawnActor<APointLight>(FTransform(FVector(10, 20, 30)));
    Lamp->PointLightComponent->SetAttenuationRadius(500.0f);
    // Hidden, so just the lamp at (10, 20, 30) may be counted below.
    World->SpawnActor<APointLight>()->PointLightComponent->SetHiddenInGame(true);
    // The fog's height is the Z of its actor, here -200, and not a setting of its own.
    auto* Fog = World->SpawnActor<AExponentialHeightFog>(FTransform(FVector(0, 0, -200)));
    Fog->Component->FogDensity = 0.05f;

    AActor* Sign = World->SpawnActor<AActor>();
    auto* Label = NewObject<UTextRenderComponent>(Sign, nullptr, "Label");
    Label->SetText("Gateway");
    Label->SetHorizontalAlignment(EHTA_Center);
    Label->RegisterComponent();
    // Registered but never given any text, so it must not turn into a draw item.
    auto* Empty = NewObject<UTextRenderComponent>(Sign, nullptr, "Empty");
    Empty->RegisterComponent();

    FRenderScene Scene;
    VNScene::GatherScene(*World, FSceneView::Make(FMinimalViewInfo(), 640, 360), Scene);
    ASSERT_EQ(Scene.Meshes.size(), 1u);
    EXPECT_EQ(Scene.Meshes[0].Color, FLinearColor(0.8f, 0.1f, 0.1f));
    EXPECT_EQ(Scene.Meshes[0].Glow, 1.5f);
    EXPECT_EQ(Scene.Meshes[0].Transform.GetScale3D(), FVector(4, 2, 0.5));
    ASSERT_TRUE(Scene.bHasSunFromWorld);
    EXPECT_EQ(Scene.Sun.Intensity, 12.0f) << "the brightest directional light";
    // The sun shines along its actor's forward vector; a pitch of -60 gives about (0.5, 0, -0.87).
    EXPECT_TRUE(Scene.Sun.Direction.Equals(FRotator(-60, 0, 0).GetForwardVector()));
    ASSERT_EQ(Scene.PointLights.size(), 1u);
    EXPECT_EQ(Scene.PointLights[0].Location, FVector(10, 20, 30));
    EXPECT_EQ(Scene.PointLights[0].Radius, 500.0f);
    ASSERT_TRUE(Scene.bHasFog);
    EXPECT_EQ(Scene.Fog.Height, -200.0);
    EXPECT_EQ(Scene.Fog.Density, 0.05f);
    ASSERT_EQ(Scene.Texts.size(), 1u) << "empty text is not drawn";
    EXPECT_EQ(Scene.Texts[0].Text, "Gateway");
    EXPECT_EQ(Scene.Texts[0].HorizontalAlignment, EHTA_Center);
}

// A spot light reaches the renderer as a point light with its aim and cone; a plain
// point light shines all round.
// Whether a light casts shadows and whether a mesh casts one come from their components; the sun
// carries its lighting channels like the point lights do.
TEST_F(FSceneGatherTest, LightsAndMeshesCarryWhetherTheyCastShadows)
{
    // The sign of X carries the expected answer: the lamp at 500 and the block at 250 cast
    // shadows, those at -500 and -250 do not. The checks can then work in whatever order the items
    // were gathered.
    for (const double X : {500.0, -500.0})
    {
        auto* Lamp = World->SpawnActor<APointLight>(FTransform(FVector(X, 0, 0)));
        Lamp->PointLightComponent->SetCastShadows(X > 0.0);
        AStaticMeshActor* Block = Box(X * 0.5);
        Block->StaticMeshComponent->bCastShadow = X > 0.0;
    }
    auto* Sun = World->SpawnActor<ADirectionalLight>();
    Sun->LightComponent->SetCastShadows(false);
    Sun->LightComponent->SetLightingChannels(false, true, false);
    FRenderScene Scene;
    VNScene::GatherScene(*World, FSceneView::Make(FMinimalViewInfo(), 640, 360), Scene);
    ASSERT_EQ(Scene.PointLights.size(), 2u);
    ASSERT_EQ(Scene.Meshes.size(), 2u);
    for (const FPointLightItem& Light : Scene.PointLights)
    {
        EXPECT_EQ(Light.bCastShadows, Light.Location.X > 0.0) << Light.Location.ToString();
    }
    for (const FMeshDrawItem& Mesh : Scene.Meshes)
    {
        EXPECT_EQ(Mesh.bCastShadow, Mesh.Transform.GetLocation().X > 0.0) << Mesh.Transform.GetLocation().ToString();
    }
    EXPECT_FALSE(Scene.Sun.bCastShadows);
    // The channels are packed as bits. With the second one alone switched on, the value is 2.
    EXPECT_EQ(Scene.Sun.LightingChannels, 2);
}

// Gathers three lights into one list: a spot aimed straight down, a plain point light, and a spot
// whose outer cone is smaller than its inner one.
TEST_F(FSceneGatherTest, SpotLightsCarryTheirAimAndCone)
{
    AActor* Holder = World->SpawnActor<AActor>();
    auto* Spot = NewObject<USpotLightComponent>(Holder, nullptr, "Spot");
    // As the root, the spot gives the holder its place, so setting its world transform places the
    // light itself.
    Holder->SetRootComponent(Spot);
    Spot->SetWorldLocationAndRotation(FVector(0, 0, 200), FRotator(-90, 0, 0));
    Spot->SetInnerConeAngle(25.0f);
    Spot->SetOuterConeAngle(45.0f);
    Spot->SetLightingChannels(false, true, false);
    Spot->RegisterComponent();
    World->SpawnActor<APointLight>(FTransform(FVector(500, 0, 0)));
    AActor* Odd = World->SpawnActor<AActor>();
    auto* Inverted = NewObject<USpotLightComponent>(Odd, nullptr, "Inverted");
    Inverted->SetInnerConeAngle(40.0f);
    // Set after the inner angle and smaller than it. The gathered cone must still be usable, so
    // the outer angle is taken as at least 40 here.
    Inverted->SetOuterConeAngle(10.0f);
    Inverted->RegisterComponent();

    FRenderScene Scene;
    VNScene::GatherScene(*World, FSceneView::Make(FMinimalViewInfo(), 640, 360), Scene);
    ASSERT_EQ(Scene.PointLights.size(), 3u);
    const FPointLightItem* Aimed = nullptr;
    const FPointLightItem* Round = nullptr;
    const FPointLightItem* Clamped = nullptr;
    // Tells the lights apart by place, as their order is not relied on: the aimed one is at Z 200,
    // the round one at X 500, and the clamped one was left at the origin. The pointers stay valid
    // because the list is not changed afterwards.
    for (const FPointLightItem& Light : Scene.PointLights)
    {
        (Light.Location.Z > 100.0 ? Aimed : (Light.Location.X > 100.0 ? Round : Clamped)) = &Light;
    }
    ASSERT_TRUE(Aimed && Round && Clamped);
    EXPECT_TRUE(Aimed->Aim.Equals(FVector(0, 0, -1), 1e-6)) << "down its forward vector";
    // A cone is carried as cosines, which fall as the angle grows: about 0.906 for 25 degrees and
    // 0.707 for 45. The outer value is therefore the smaller of the two.
    EXPECT_NEAR(Aimed->ConeInnerCos, std::cos(FMath::DegreesToRadians(25.0)), 1e-6);
    EXPECT_NEAR(Aimed->ConeOuterCos, std::cos(FMath::DegreesToRadians(45.0)), 1e-6);
    EXPECT_EQ(Aimed->LightingChannels, 2);
    // A zero aim marks a light without direction. Any direction compared with it gives 0, which
    // lies above both of its negative cone limits, so the light reaches all round.
    EXPECT_EQ(Round->Aim, FVector(0, 0, 0));
    EXPECT_LT(Round->ConeOuterCos, Round->ConeInnerCos);
    EXPECT_LT(Round->ConeInnerCos, 0.0f) << "no cone: every direction is inside";
    // Strictly less, even though both angles now come to 40 degrees: a small gap is kept between
    // the two cosines.
    EXPECT_LT(Clamped->ConeOuterCos, Clamped->ConeInnerCos) << "an outer cone inside the inner is widened to it";
    EXPECT_NEAR(Clamped->ConeInnerCos, std::cos(FMath::DegreesToRadians(40.0)), 1e-6);
}

// Of the volumes around the camera, the one of highest priority that sets a brightness limit gives
// the exposure's limits (a volume with only a bias takes nothing from them), a missing limit is the
// widest, and the bias comes from the one of highest priority that has a bias.
TEST_F(FSceneGatherTest, TheVolumeOfHighestPriorityWithLimitsHoldsTheExposure)
{
    // One value serves as both floor and ceiling, while the two flags say which of them count. The
    // bias is set equal to the priority, so ExposureStops tells which volume it was taken from.
    const auto AddVolume = [this](float Priority, bool bMin, bool bMax, float EV100, bool bBias) {
        AActor* Volume = World->SpawnActor<AActor>();
        auto* Post = NewObject<UPostProcessComponent>(Volume, nullptr, "Post");
        Volume->SetRootComponent(Post);
        Post->Priority = Priority;
        Post->Settings.bOverride_AutoExposureMinBrightness = bMin;
        Post->Settings.bOverride_AutoExposureMaxBrightness = bMax;
        Post->Settings.AutoExposureMinBrightness = EV100;
        Post->Settings.AutoExposureMaxBrightness = EV100;
        Post->Settings.bOverride_AutoExposureBias = bBias;
        Post->Settings.AutoExposureBias = Priority;
        Post->RegisterComponent();
        return Post;
    };
    const auto Gathered = [this] {
        FRenderScene Scene;
        VNScene::GatherScene(*World, FSceneView::Make(FMinimalViewInfo(), 320, 180), Scene);
        return Scene;
    };
    FRenderScene None = Gathered();
    // A weight of 0 means that no volume limits the exposure.
    EXPECT_EQ(None.ExposureLimitWeight, 0.0f);

    UPostProcessComponent* Low = AddVolume(1.0f, true, true, 4.0f, false);
    // Its 9 must not appear in the scene, because neither limit flag is set even though the value
    // is there.
    AddVolume(5.0f, false, false, 9.0f, true);
    FRenderScene Scene = Gathered();
    EXPECT_EQ(Scene.ExposureLimitWeight, 1.0f);
    EXPECT_EQ(Scene.ExposureMinEV100, 4.0f) << "the bias-only volume above it takes nothing from the limits";
    EXPECT_EQ(Scene.ExposureMaxEV100, 4.0f);
    EXPECT_EQ(Scene.ExposureStops, 5.0f) << "its bias still counts";

    // Priority 3 beats the 1 of the first volume, and limits are taken from one volume as a pair.
    // The missing ceiling becomes the widest value instead of being filled in with the 4 from
    // below.
    AddVolume(3.0f, true, false, 7.0f, false);
    Scene = Gathered();
    EXPECT_EQ(Scene.ExposureMinEV100, 7.0f) << "a higher priority with a floor only";
    EXPECT_EQ(Scene.ExposureMaxEV100, VNExposure::MostEV100);

    // Changed on a component that is already registered. Priorities are compared anew at each
    // gather, so 4 now beats 3 without registering again.
    Low->Priority = 4.0f;
    Scene = Gathered();
    EXPECT_EQ(Scene.ExposureMinEV100, 4.0f) << "raised above the other, the first one holds again";
    // Only the floor is replaced. The ceiling of 4 beside it is a proper number and stays, so each
    // limit is judged by itself.
    Low->Settings.AutoExposureMinBrightness = std::nanf("");
    Scene = Gathered();
    EXPECT_EQ(Scene.ExposureMinEV100, VNExposure::LeastEV100) << "a limit that is no number is the widest";
    EXPECT_EQ(Scene.ExposureMaxEV100, 4.0f);
}

// A camera's exposure bias replaces the volumes' by its blend weight; a camera without the
// override, or with a bias that is no number, leaves the volumes' as it is.
TEST_F(FSceneGatherTest, ACamerasExposureOverridesTheVolumesByItsWeight)
{
    AActor* Volume = World->SpawnActor<AActor>();
    auto* Post = NewObject<UPostProcessComponent>(Volume, nullptr, "Post");
    Volume->SetRootComponent(Post);
    Post->Settings.bOverride_AutoExposureBias = true;
    // The starting bias for every case. A case that expects 1 is one where the camera had no say.
    Post->Settings.AutoExposureBias = 1.0f;
    Post->RegisterComponent();
    AActor* Holder = World->SpawnActor<AActor>();
    auto* Camera = NewObject<UCameraComponent>(Holder, nullptr, "Camera");
    Holder->SetRootComponent(Camera);
    Camera->RegisterComponent();
    struct FCase
    {
        const char* Name;
        bool bOverride;
        float Bias;
        float Weight;
        float Expected;
    };
    // The result moves from the volume's 1 towards the camera's bias by the weight: 1 + (3 - 1) *
    // 0.5 = 2 at half weight. A bias of 40 at full weight is held to 10.
    const FCase Cases[] = {
        {"no override", false, 3.0f, 1.0f, 1.0f},
        {"full weight", true, 3.0f, 1.0f, 3.0f},
        {"half weight", true, 3.0f, 0.5f, 2.0f},
        {"no weight", true, 3.0f, 0.0f, 1.0f},
        {"not a number", true, std::nanf(""), 1.0f, 1.0f},
        {"held to ten stops", true, 40.0f, 1.0f, 10.0f},
    };
    for (const FCase& Case : Cases)
    {
        SCOPED_TRACE(Case.Name);
        // One camera serves all the cases, so each sets all three fields and nothing is left over
        // from the case before.
        Camera->PostProcessSettings.bOverride_AutoExposureBias = Case.bOverride;
        Camera->PostProcessSettings.AutoExposureBias = Case.Bias;
        Camera->PostProcessBlendWeight = Case.Weight;
        FMinimalViewInfo View;
        // The camera's settings reach the gather through the view. GatherScene does not look for
        // the camera by itself, so the view must be filled again after each change.
        Camera->GetCameraView(0.0f, View);
        FRenderScene Scene;
        VNScene::GatherScene(*World, FSceneView::Make(View, 640, 360), Scene);
        // True even without the camera's override, since the volume's bias is always there.
        EXPECT_TRUE(Scene.bHasExposure);
        EXPECT_FLOAT_EQ(Scene.ExposureStops, Case.Expected);
    }
}

// A camera's depth of field reaches the scene only with both overrides on and some weight; a smaller
// weight narrows the lens (a larger f-number); values that are no number, or none, give none.
TEST_F(FSceneGatherTest, ACamerasDepthOfFieldReachesTheSceneWithBothOverrides)
{
    AActor* Holder = World->SpawnActor<AActor>();
    auto* Camera = NewObject<UCameraComponent>(Holder, nullptr, "Camera");
    Holder->SetRootComponent(Camera);
    Camera->RegisterComponent();
    struct FCase
    {
        const char* Name;
        bool bFocalOverride;
        bool bFstopOverride;
        float Focal;
        float Fstop;
        float Weight;
        float ExpectedFstop; // 0: no depth of field
    };
    // The f-number is divided by the weight: 2 / 0.5 = 4 at half weight. A weight of 0 switches
    // the effect off instead of dividing, and 0.001 is raised to MinFStop.
    const FCase Cases[] = {
        {"both overrides", true, true, 60.0f, 2.0f, 1.0f, 2.0f},
        {"half weight", true, true, 60.0f, 2.0f, 0.5f, 4.0f},
        {"no weight", true, true, 60.0f, 2.0f, 0.0f, 0.0f},
        {"focal distance only", true, false, 60.0f, 2.0f, 1.0f, 0.0f},
        {"f-number only", false, true, 60.0f, 2.0f, 1.0f, 0.0f},
        {"no focal distance", true, true, 0.0f, 2.0f, 1.0f, 0.0f},
        {"f-number not a number", true, true, 60.0f, std::nanf(""), 1.0f, 0.0f},
        {"f-number held to its floor", true, true, 60.0f, 0.001f, 1.0f, UCameraComponent::MinFStop},
    };
    for (const FCase& Case : Cases)
    {
        SCOPED_TRACE(Case.Name);
        FPostProcessSettings& Post = Camera->PostProcessSettings;
        Post.bOverride_DepthOfFieldFocalDistance = Case.bFocalOverride;
        Post.bOverride_DepthOfFieldFstop = Case.bFstopOverride;
        Post.DepthOfFieldFocalDistance = Case.Focal;
        Post.DepthOfFieldFstop = Case.Fstop;
        Camera->PostProcessBlendWeight = Case.Weight;
        FMinimalViewInfo View;
        Camera->GetCameraView(0.0f, View);
        FRenderScene Scene;
        VNScene::GatherScene(*World, FSceneView::Make(View, 640, 360), Scene);
        // The expected f-number doubles as the switch. When it is 0, the flag is off and the
        // scene's f-number and focal distance are both 0, so no half-set values are passed on.
        EXPECT_EQ(Scene.bDepthOfField, Case.ExpectedFstop > 0.0f);
        EXPECT_FLOAT_EQ(Scene.FStop, Case.ExpectedFstop);
        EXPECT_FLOAT_EQ(Scene.FocalDistance, Case.ExpectedFstop > 0.0f ? Case.Focal : 0.0f);
    }
}

TEST_F(FSceneGatherTest, DebugLinesAreDrawnAsBarsAndDebugTextsAsWorldText)
{
    // Becomes a box of 100 units stretched to fit: the centre is the midpoint (0, 150, 0), the
    // length 300 / 100 = 3, the thickness 20 / 100 = 0.2. The box's X axis is turned to run along
    // the line, here +Y.
    DrawDebugLine(World, FVector(0, 0, 0), FVector(0, 300, 0), FColor::Red, false, 5.0f, 0, 20.0f);
    DrawDebugLine(World, FVector(5, 5, 5), FVector(5, 5, 5), FColor::Red, false, 5.0f);
    DrawDebugString(World, FVector(0, 0, 120), "Wolf (ELITE)", FColor(0, 255, 255), 5.0f, true, 1.4f);
    FRenderScene Scene;
    VNScene::GatherScene(*World, FSceneView::Make(FMinimalViewInfo(), 640, 360), Scene);
    ASSERT_EQ(Scene.Meshes.size(), 1u) << "a line of no length is not drawn";
    EXPECT_TRUE(Scene.Meshes[0].Transform.GetLocation().Equals(FVector(0, 150, 0)));
    EXPECT_TRUE(Scene.Meshes[0].Transform.GetScale3D().Equals(FVector(3, 0.2, 0.2)));
    EXPECT_TRUE(Scene.Meshes[0].Transform.GetRotation().GetAxisX().Equals(FVector(0, 1, 0), 1e-6));
    EXPECT_EQ(Scene.Meshes[0].Color, FLinearColor(1, 0, 0));
    ASSERT_EQ(Scene.Texts.size(), 1u);
    EXPECT_EQ(Scene.Texts[0].Text, "Wolf (ELITE)");
    EXPECT_EQ(Scene.Texts[0].Color, FColor(0, 255, 255));
}

TEST_F(FSceneGatherTest, ALineBatchIsGatheredAsBarsWhileVisibleUntilItsOwnerFlushesIt)
{
    AActor* Holder = World->SpawnActor<AActor>();
    auto* Batch = NewObject<ULineBatchComponent>(Holder, nullptr, "Marks");
    // Moves the component but must not move its lines, whose ends are given in world coordinates.
    Batch->SetRelativeLocation(FVector(1000, 0, 0));
    Batch->RegisterComponent();
    EXPECT_EQ(Batch->GetCollisionEnabled(), ECollisionEnabled::NoCollision);
    // Forty long and half a unit thick, so the bar's scale is 0.4 by 0.005 by 0.005 with its
    // centre at Z 20. A pixel is only about 0.06 wide at that distance, so the given thickness
    // stands.
    Batch->DrawLine(FVector(0, 0, 0), FVector(0, 0, 40), FLinearColor(1.0f, 0.72f, 0.05f), 1, 0.5f);
    // The first line has thickness 0 and would vanish without a least width; the second starts and
    // ends at one point.
    Batch->DrawLines({FBatchedLine{FVector(10, 0, 0), FVector(30, 0, 0), FLinearColor::Red, 0.0f, 0},
                      FBatchedLine{FVector(7, 7, 7), FVector(7, 7, 7), FLinearColor::Red, 2.0f, 1}});
    auto Gather = [&] {
        FRenderScene Scene;
        VNScene::GatherScene(*World, FSceneView::Make(FMinimalViewInfo(), 640, 360), Scene);
        return Scene.Meshes;
    };
    // The bars are read by index, which counts on lines being gathered in the order they were
    // drawn.
    const std::vector<FMeshDrawItem> Bars = Gather();
    ASSERT_EQ(Bars.size(), 2u) << "a line of no length is not drawn";
    // In world space: the holder's place does not move them.
    EXPECT_TRUE(Bars[0].Transform.GetLocation().Equals(FVector(0, 0, 20)));
    EXPECT_TRUE(Bars[0].Transform.GetScale3D().Equals(FVector(0.4, 0.005, 0.005)));
    EXPECT_EQ(Bars[0].Color, FLinearColor(1.0f, 0.72f, 0.05f));
    EXPECT_TRUE(Bars[0].bInFront) << "depth priority 1";
    // 20 cm from the view, whose 640 pixels span 90 degrees: 320 pixels a unit of distance.
    EXPECT_TRUE(Bars[1].Transform.GetScale3D().Equals(FVector(0.2, 20.0 / 320.0 / 100.0, 20.0 / 320.0 / 100.0)))
        << "a pixel at least: " << Bars[1].Transform.GetScale3D().ToString();
    EXPECT_FALSE(Bars[1].bInFront);

    // Hiding keeps the lines, as the two that return with SetVisibility(true) show. Flush is what
    // removes them.
    Batch->SetVisibility(false);
    EXPECT_TRUE(Gather().empty()) << "hidden";
    Batch->SetVisibility(true);
    EXPECT_EQ(Gather().size(), 2u) << "drawn every frame until cleared";
    Batch->Flush();
    EXPECT_TRUE(Gather().empty()) << "flushed";
}

TEST_F(FSceneGatherTest, AWorldWithoutLightsGetsTheDefaultSun)
{
    FRenderScene Scene;
    VNScene::GatherScene(*World, FSceneView::Make(FMinimalViewInfo(), 640, 360), Scene);
    // The flag tells a sun found in the world from the default one, as Scene.Sun is filled in
    // either way.
    EXPECT_FALSE(Scene.bHasSunFromWorld);
    EXPECT_LT(Scene.Sun.Direction.Z, 0.0) << "it shines down";
    EXPECT_FALSE(Scene.bHasFog);
}

TEST_F(FSceneGatherTest, MapFilesPlaceTintedBasicShapesAndLights)
{
    FTestTempDir Project;
    std::string Error;
    // The settings file and the map have to be written before the paths are pointed at the
    // project, and before LoadMapIntoWorld finds the map by its short name "Scene".
    ASSERT_TRUE(FFileHelper::SaveStringToFile("[/Script/EngineSettings.GeneralProjectSettings]\n",
                                              Project / "Config/DefaultGame.ini", Error));
    ASSERT_TRUE(FFileHelper::SaveStringToFile(
        R"json({"actors": [
            {"class": "StaticMeshActor", "name": "Slab", "location": [0, 0, -50], "scale": [30, 30, 1],
             "properties": {"StaticMesh": "/Engine/BasicShapes/Cube.Cube", "Color": "(R=0.1,G=0.5,B=0.1,A=1)"}},
            {"class": "StaticMeshActor", "name": "Ball", "properties": {"StaticMesh": "Sphere"}},
            {"class": "StaticMeshActor", "name": "Nothing", "properties": {"StaticMesh": "/Game/NoSuch.NoSuch"}},
            {"class": "DirectionalLight", "rotation": [-45, 0, 0], "properties": {"Intensity": "7", "LightColor": "(R=255,G=128,B=0,A=255)"}},
            {"class": "PointLight", "location": [0, 0, 300], "properties": {"AttenuationRadius": "800"}}
        ]})json",
        Project / "Content/Maps/Scene.json", Error));
    FPaths::Initialize(Project.Get());
    std::string GameMode;
    // Must exist before the map is loaded, since it has to catch the message logged during
    // loading.
    FLogCapture Capture;
    ASSERT_TRUE(VNMaps::LoadMapIntoWorld(*World, "Scene", GameMode, Error)) << Error;
    EXPECT_TRUE(Capture.ContainsFragment("LogRender", "no mesh named /Game/NoSuch.NoSuch"));

    FRenderScene Scene;
    VNScene::GatherScene(*World, FSceneView::Make(FMinimalViewInfo(), 640, 360), Scene);
    // Three mesh actors are in the map but two are drawn. The one whose mesh cannot be found
    // leaves a log entry and no draw, and the load as a whole still succeeds.
    ASSERT_EQ(Scene.Meshes.size(), 2u);
    EXPECT_EQ(Scene.Meshes[0].Shape, EBasicShape::Cube);
    EXPECT_EQ(Scene.Meshes[0].Transform.GetScale3D(), FVector(30, 30, 1));
    EXPECT_EQ(Scene.Meshes[0].Color, FLinearColor(0.1f, 0.5f, 0.1f, 1.0f));
    // The short name "Sphere" works as well as the full path used for the slab.
    EXPECT_EQ(Scene.Meshes[1].Shape, EBasicShape::Sphere);
    EXPECT_EQ(Scene.Meshes[1].Color, FLinearColor::White) << "untinted: the basic-shape material";
    EXPECT_EQ(Scene.Sun.Intensity, 7.0f);
    // The stored colour is linear, so the middle channel is not simply 128 / 255 = 0.5 but about
    // 0.22.
    EXPECT_TRUE(Scene.Sun.Color.Equals(FLinearColor::FromSRGBColor(FColor(255, 128, 0)))) << "authored as sRGB";
    ASSERT_EQ(Scene.PointLights.size(), 1u);
    EXPECT_EQ(Scene.PointLights[0].Radius, 800.0f);
}
