// The OpenGL renderer on an offscreen window: pictures checked by structure
// and colour, not against stored images.
#include "Render/AnimatedVolumeTexture.h"
#include "Render/Exposure.h"
#include "Render/GameWindow.h"
#include "Render/ProceduralMeshComponent.h"
#include "Render/RenderScene.h"
#include "Render/Renderer.h"
#include "Render/SceneView.h"

#include "OffscreenRendererTest.h"
#include "SkinnedTestMesh.h"

#include "Core/MathUtil.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{
constexpr int32 Width = 320;
constexpr int32 Height = 180;

class FOpenGLRendererTest : public TOffscreenRendererTest<Width, Height>
{
protected:


    void AddCube(const FVector& Location, const FLinearColor& Color, const FVector& Scale = FVector(1, 1, 1))
    {
        FMeshDrawItem Item;
        Item.Shape = EBasicShape::Cube;
        Item.Transform = FTransform(FRotator(), Location, Scale);
        Item.Color = Color;
        Scene.Meshes.push_back(Item);
    }

    // A grey floor in the dark (no sun) and the view straight down onto it, for the lights' tests.
    FMinimalViewInfo DarkGreyFloorFromAbove()
    {
        Scene.Sun.Intensity = 0.0f;
        AddCube(FVector(0, 0, -50), FLinearColor(0.5f, 0.5f, 0.5f), FVector(40, 40, 1));
        FMinimalViewInfo Above;
        Above.Location = FVector(0, 0, 1000);
        Above.Rotation = FRotator(-90, 0, 0);
        return Above;
    }

    // A see-through 100 cm plane at Location (Size times that), facing the viewer at the origin.
    void AddSeeThroughPlane(const FVector& Location, const FLinearColor& Color, float Opacity, double Size = 1.0)
    {
        FMeshDrawItem Item;
        Item.Shape = EBasicShape::Plane;
        // Pitched up a quarter turn: the plane's face (+Z) looks back along -X.
        Item.Transform = FTransform(FRotator(90, 0, 0), Location, FVector(Size, Size, 1));
        Item.Color = Color;
        Item.Glow = Color == FLinearColor::Black ? 0.0f : 1.0f;
        Item.bTranslucent = true;
        Item.Opacity = Opacity;
        Scene.Meshes.push_back(Item);
    }

    static int Brightness(const FColor& Color) { return Color.R + Color.G + Color.B; }

    // Glowing white bars Step cm apart (half as wide) across a black board at Distance cm ahead,
    // Height cm above the eye: fine stripes, as contrasty as a picture gets.
    void AddStripes(double Distance, double Height, double Step, int Bars)
    {
        for (int Bar = 0; Bar < Bars; ++Bar)
        {
            const double Y = (Bar - Bars / 2) * Step;
            AddCube(FVector(Distance, Y, Height), FLinearColor::White, FVector(Step / 200.0, Step / 200.0, Step * 3.0 / 100.0));
            Scene.Meshes.back().Glow = 1.0f;
        }
        AddCube(FVector(Distance + Step, 0, Height), FLinearColor::Black, FVector(Step / 100.0, Step * Bars / 100.0, Step * 5.0 / 100.0));
    }

    // How much the picture changes from pixel to pixel along a row: high for sharp fine detail.
    static int64 Contrast(const FImage& Image, int32 Row, int32 From, int32 To)
    {
        int64 Sum = 0;
        for (int32 X = From; X < To; ++X)
        {
            Sum += std::abs(Brightness(Image.GetPixel(X + 1, Row)) - Brightness(Image.GetPixel(X, Row)));
        }
        return Sum;
    }

    // With a red cube in the scene and nothing else: haze far behind it clouds every pixel beside it
    // and none of its own.
    void ExpectCloudsKeepToTheOutline(double Shift);

    // A cloud box of Size cm on each side starting at Corner, hazy throughout (Haze per metre).
    void AddHaze(const FVector& Corner, double Size, float Haze, const UAnimatedVolumeTexture* Texture = nullptr)
    {
        FVolumeDrawItem Item;
        Item.ComponentTransform = FTransform(FRotator(), Corner, FVector(Size, Size, Size));
        Item.Haze = Haze;
        Item.Texture = Texture;
        if (Texture)
        {
            Item.Resolution = Texture->GetVolumeResolution();
            Item.ComponentTransform.SetScale3D(FVector(Size, Size, Size) / static_cast<double>(Item.Resolution.X));
            Item.Density = Haze;
        }
        Scene.Volumes.push_back(Item);
    }

};
} // namespace

TEST_F(FOpenGLRendererTest, DrawsSkyAboveAndATintedCubeWhereItIsProjected)
{
    AddCube(FVector(500, 150, 0), FLinearColor(0.8f, 0.05f, 0.05f));
    const FImage Image = Draw();
    ASSERT_EQ(Image.Width, Width);
    ASSERT_EQ(Image.Height, Height);
    // FOV 90 over 320 pixels: 160 pixels per unit; the cube's centre is at 160 + 150/500*160.
    const FColor Cube = Image.GetPixel(208, 90);
    EXPECT_GT(Cube.R, 2 * Cube.G) << Cube.ToString();
    EXPECT_GT(Cube.R, 2 * Cube.B) << Cube.ToString();
    const FColor Left = Image.GetPixel(100, 90);
    EXPECT_GT(Left.B, Left.R) << "sky beside the cube: " << Left.ToString();
    const FColor Zenith = Image.GetPixel(160, 2);
    const FColor Horizon = Image.GetPixel(160, 88);
    EXPECT_GT(Zenith.B, Zenith.R + 40) << Zenith.ToString();
    EXPECT_GT(Brightness(Horizon), Brightness(Zenith)) << "the sky pales toward the horizon";
    EXPECT_EQ(Renderer->GetStats().MeshesDrawn, 1);
}

TEST_F(FOpenGLRendererTest, ExposureStopsBrightenOrDarkenTheWholePicture)
{
    AddCube(FVector(500, 0, 0), FLinearColor(0.3f, 0.3f, 0.3f));
    AddHaze(FVector(300, -100, 60), 200.0, 0.6f);
    int Cube[3] = {};
    int Haze[3] = {};
    const float Stops[3] = {-1.0f, 0.0f, 1.0f};
    for (int Index = 0; Index < 3; ++Index)
    {
        Scene.ExposureStops = Stops[Index];
        const FImage Image = Draw();
        Cube[Index] = Brightness(Image.GetPixel(160, 90));
        Haze[Index] = Brightness(Image.GetPixel(160, 40));
    }
    EXPECT_LT(Cube[0] + 20, Cube[1]) << "a stop down is darker";
    EXPECT_LT(Cube[1] + 20, Cube[2]) << "a stop up is brighter";
    EXPECT_LT(Haze[0], Haze[1]) << "clouds too";
    EXPECT_LT(Haze[1], Haze[2]) << "clouds too";
}

float Decoded(uint8 Encoded)
{
    const float C = static_cast<float>(Encoded) / 255.0f;
    return C <= 0.04045f ? C / 12.92f : std::pow((C + 0.055f) / 1.055f, 2.4f);
}

// EV100 is the scene brightness that shows as mid-grey, and a higher one darkens the picture: a
// card giving off a known luminance, held at one EV100 and then at others by the limits of the
// volume around the camera, in the dark (no sun, so no sky light either).
TEST_F(FOpenGLRendererTest, AHeldEV100ShowsItsBrightnessAsMidGreyAndAHigherOneDarker)
{
    Scene.Sun.Intensity = 0.0f;
    const float CardEV100 = 4.0f;
    const float Nits = VNExposure::MidGreyLuminanceAtZero * std::exp2(CardEV100);
    AddCube(FVector(300, 0, 0), FLinearColor::White, FVector(1, 3, 3));
    Scene.Meshes.back().Glow = Nits * VNExposure::UnitsPerNit;
    const struct
    {
        float EV100;
        float Weight;
        float ShownAt;
    } Cases[] = {
        {CardEV100, 1.0f, CardEV100},
        {CardEV100 + 2.0f, 1.0f, CardEV100 + 2.0f},
        {CardEV100 - 2.0f, 1.0f, CardEV100 - 2.0f},
        {CardEV100 + 2.0f, 0.5f, 0.5f * (CardEV100 + 2.0f + VNExposure::ReferenceEV100)},
        {CardEV100 + 2.0f, 0.0f, VNExposure::ReferenceEV100},
    };
    int Previous = 256;
    for (const auto& Case : Cases)
    {
        SCOPED_TRACE(testing::Message() << "EV100 " << Case.EV100 << " at weight " << Case.Weight);
        Scene.ExposureMinEV100 = Case.EV100;
        Scene.ExposureMaxEV100 = Case.EV100;
        Scene.ExposureLimitWeight = Case.Weight;
        const FColor Card = Draw().GetPixel(160, 90);
        EXPECT_NEAR(Renderer->GetStats().ExposureEV100, Case.ShownAt, 1e-4);
        const float Linear = VNExposure::Filmic(VNExposure::MidGrey * std::exp2(CardEV100 - Case.ShownAt));
        EXPECT_NEAR(Card.G, 255.0f * VNExposure::EncodeSRGB(Linear), 3.0f) << Card.ToString();
        EXPECT_NEAR(Card.R, Card.B, 1) << "grey stays grey";
        if (Case.Weight == 1.0f && Case.EV100 == CardEV100)
        {
            EXPECT_NEAR(Card.G, 118, 3) << "mid-grey";
        }
        if (Case.Weight == 1.0f && Case.EV100 > CardEV100)
        {
            EXPECT_LT(Card.G + 40, Previous) << "two stops up is clearly darker";
        }
        Previous = Card.G;
    }
}

// Light far beyond white rolls off toward it instead of clipping: a brighter card still shows
// brighter, and a warm light keeps its hue instead of flattening into white.
TEST_F(FOpenGLRendererTest, TheFilmicCurveKeepsBrightLightApartAndItsHue)
{
    Scene.Sun.Intensity = 0.0f;
    AddCube(FVector(300, -100, 0), FLinearColor(1.0f, 0.45f, 0.15f), FVector(1, 1.5, 1.5));
    Scene.Meshes.back().Glow = 1.0f;
    AddCube(FVector(300, 100, 0), FLinearColor(1.0f, 0.45f, 0.15f), FVector(1, 1.5, 1.5));
    Scene.Meshes.back().Glow = 2.0f;
    const FImage Image = Draw();
    const FColor Bright = Image.GetPixel(107, 90);
    const FColor Brighter = Image.GetPixel(213, 90);
    EXPECT_GT(Brighter.R, Bright.R + 8) << Bright.ToString() << " " << Brighter.ToString();
    for (const FColor& Card : {Bright, Brighter})
    {
        EXPECT_GT(Card.R, 200) << Card.ToString();
        EXPECT_NEAR(Decoded(Card.G) / Decoded(Card.R), 0.45f, 0.04f) << "still orange: " << Card.ToString();
        EXPECT_NEAR(Decoded(Card.B) / Decoded(Card.R), 0.15f, 0.03f) << Card.ToString();
    }
}

TEST_F(FOpenGLRendererTest, CullsWhatIsOutsideTheView)
{
    AddCube(FVector(500, 0, 0), FLinearColor::White);
    AddCube(FVector(-500, 0, 0), FLinearColor::White);
    AddCube(FVector(500, 2000, 0), FLinearColor::White);
    AddCube(FVector(500, 580, 0), FLinearColor::White); // its edge reaches into the view
    Draw();
    EXPECT_EQ(Renderer->GetStats().MeshesDrawn, 2);
    EXPECT_EQ(Renderer->GetStats().MeshesCulled, 2);
}

TEST_F(FOpenGLRendererTest, PointLightsBrightenWhatIsNearThemOnly)
{
    const FMinimalViewInfo Above = DarkGreyFloorFromAbove();
    const FImage Dark = Draw(Above);
    Scene.PointLights.push_back(FPointLightItem{FVector(0, -600, 100), FLinearColor::White, 2500.0f, 800.0f});
    const FImage Lit = Draw(Above);
    // Looking straight down with yaw 0: world -Y is screen left.
    const FColor NearLight = Lit.GetPixel(64, 90);
    const FColor FarSide = Lit.GetPixel(256, 90);
    EXPECT_GT(Brightness(NearLight), Brightness(Dark.GetPixel(64, 90)) + 60) << NearLight.ToString();
    EXPECT_EQ(FarSide, Dark.GetPixel(256, 90)) << "beyond the light's radius nothing changes";
}

TEST_F(FOpenGLRendererTest, FogTurnsFarThingsTowardItsColour)
{
    AddCube(FVector(400, -100, 0), FLinearColor::White);
    AddCube(FVector(40000, 10000, 0), FLinearColor::White, FVector(100, 100, 100));
    Scene.bHasFog = true;
    Scene.Fog.Density = 0.5f;
    Scene.Fog.HeightFalloff = 0.0f;
    Scene.Fog.Color = FLinearColor(0.0f, 0.0f, 1.0f);
    const FImage Image = Draw();
    const FColor Near = Image.GetPixel(120, 90);
    const FColor Far = Image.GetPixel(200, 90);
    EXPECT_GT(Near.R, 150) << "hardly fogged: " << Near.ToString();
    EXPECT_LT(Far.R, 40) << "fully fogged: " << Far.ToString();
    EXPECT_GT(Far.B, 200) << Far.ToString();
}

TEST_F(FOpenGLRendererTest, WorldTextReadsFromTheComponentsFrontSide)
{
    Scene.SkyZenith = Scene.SkyHorizon = FLinearColor::Black;
    FTextItem Text;
    Text.Text = "IIII";
    Text.WorldSize = 100.0f;
    // Turned to face the viewer at the origin.
    Text.Transform = FTransform(FRotator(0, 180, 0), FVector(500, 0, 50));
    Text.Color = FColor::White;
    Scene.Texts.push_back(Text);
    const FImage Image = Draw();
    int32 Left = 0;
    int32 Right = 0;
    for (int32 Y = 0; Y < Height; ++Y)
    {
        for (int32 X = 0; X < Width; ++X)
        {
            if (Brightness(Image.GetPixel(X, Y)) > 600)
            {
                ++(X < 160 ? Left : Right);
            }
        }
    }
    EXPECT_GT(Right, 100) << "left-aligned text runs to the viewer's right";
    EXPECT_EQ(Left, 0);
    EXPECT_EQ(Renderer->GetStats().TextsDrawn, 1);
}

TEST_F(FOpenGLRendererTest, InFrontBarsShowThroughWhatStandsBeforeThemAndOthersDoNot)
{
    // A grey box straight ahead, and a green bar across the view 300 cm behind it.
    for (const bool bInFront : {true, false})
    {
        Scene.Reset();
        AddCube(FVector(500, 0, 0), FLinearColor(0.4f, 0.4f, 0.4f));
        AddCube(FVector(800, 0, 0), FLinearColor(0.05f, 0.9f, 0.05f), FVector(0.05, 20, 0.3));
        Scene.Meshes.back().Glow = 1.0f;
        Scene.Meshes.back().bInFront = bInFront;
        const FColor Centre = Draw().GetPixel(160, 90);
        EXPECT_EQ(Centre.G > Centre.R + 60, bInFront) << "in front " << bInFront << ": " << Centre.ToString();
        EXPECT_EQ(Renderer->GetStats().MeshesDrawn, 2);
    }
}

TEST_F(FOpenGLRendererTest, ProceduralSectionsShowTheirVertexColoursAndFollowEdits)
{
    auto* Mesh = NewObject<UProceduralMeshComponent>();
    const std::vector<FVector> Quad = {FVector(0, -100, -100), FVector(0, 100, -100), FVector(0, 100, 100), FVector(0, -100, 100)};
    std::string Error;
    ASSERT_TRUE(Mesh->CreateMeshSection(0, Quad, {0, 1, 2, 0, 2, 3}, {}, std::vector<FLinearColor>(4, FLinearColor::Green),
                                        Error));
    Scene.Sun.Direction = FVector(1, 0, 0);
    auto AddItem = [&] {
        Scene.ProceduralMeshes.clear();
        FProceduralDrawItem Item;
        Item.Component = Mesh;
        Item.CacheKey = 42;
        Item.Revision = Mesh->GetRevision();
        Item.Transform = FTransform(FVector(300, 0, 0));
        Scene.ProceduralMeshes.push_back(Item);
    };
    AddItem();
    FColor Centre = Draw().GetPixel(160, 90);
    EXPECT_GT(Centre.G, 2 * Centre.R + 20) << Centre.ToString();

    ASSERT_TRUE(Mesh->UpdateMeshSection(0, Quad, {}, std::vector<FLinearColor>(4, FLinearColor::Blue), Error));
    AddItem();
    Centre = Draw().GetPixel(160, 90);
    EXPECT_GT(Centre.B, 2 * Centre.G + 20) << "uploaded again after the edit: " << Centre.ToString();
    EXPECT_EQ(Renderer->GetStats().ProceduralSectionsDrawn, 1);
    Mesh->DestroyObject();
}

TEST_F(FOpenGLRendererTest, SkinnedMeshesAreDrawnWhereTheirBonesPutThem)
{
    USkeletalMesh* Mesh = MakeArmMesh();
    Scene.Sun.Direction = FVector(1, 0, 0);
    // The square faces the camera 300 ahead, its centre on the view axis in the reference pose.
    auto DrawWithArmAt = [&](const FVector& Arm) {
        Scene.SkeletalMeshes.clear();
        FSkeletalDrawItem Item;
        Item.Mesh = Mesh;
        Item.Transform = FTransform(FVector(300, 0, -100));
        Item.Skin = {FSkinMatrix(), FSkinMatrix::FromTransform(FTransform(Arm)) * Mesh->GetInverseBind()[1]};
        Scene.SkeletalMeshes.push_back(Item);
        return Draw();
    };
    const FImage Rest = DrawWithArmAt(FVector(0, 0, 100));
    EXPECT_GT(Rest.GetPixel(160, 90).G, 2 * Rest.GetPixel(160, 90).R + 20) << Rest.GetPixel(160, 90).ToString();
    EXPECT_EQ(Renderer->GetStats().SkeletalMeshesDrawn, 1);

    // The arm moved 150 to the right: 80 pixels at 300 ahead.
    const FImage Moved = DrawWithArmAt(FVector(0, 150, 100));
    EXPECT_GT(Moved.GetPixel(240, 90).G, 2 * Moved.GetPixel(240, 90).R + 20) << Moved.GetPixel(240, 90).ToString();
    EXPECT_GT(Moved.GetPixel(160, 90).B, Moved.GetPixel(160, 90).G) << "sky where the square was";
    Mesh->DestroyObject();
}

TEST_F(FOpenGLRendererTest, PointLightsLightOnlyWhatSharesALightingChannel)
{
    const FMinimalViewInfo Above = DarkGreyFloorFromAbove();
    Scene.Meshes.back().LightingChannels = 2;
    const FImage Dark = Draw(Above);
    struct FCase { const char* Why; uint8 LightChannels; bool bLights; };
    for (const FCase Case : {FCase{"channel 0 light, channel 1 floor", 1, false}, FCase{"channel 2 light", 4, false},
                             FCase{"channels 0 and 1", 3, true}, FCase{"channel 1", 2, true}})
    {
        Scene.PointLights.assign(1, FPointLightItem{FVector(0, 0, 100), FLinearColor::White, 2500.0f, 800.0f, Case.LightChannels});
        const FColor Centre = Draw(Above).GetPixel(160, 90);
        if (Case.bLights)
        {
            EXPECT_GT(Brightness(Centre), Brightness(Dark.GetPixel(160, 90)) + 60) << Case.Why;
        }
        else
        {
            EXPECT_EQ(Centre, Dark.GetPixel(160, 90)) << Case.Why;
        }
    }
}

// A spot light over a floor lights the disc under its cone and leaves the floor beside it
// as dark as without it; turned away it lights nothing.
TEST_F(FOpenGLRendererTest, SpotLightsLightOnlyInsideTheirCone)
{
    const FMinimalViewInfo Above = DarkGreyFloorFromAbove();
    const FImage Dark = Draw(Above);
    FPointLightItem Spot{FVector(0, 0, 100), FLinearColor::White, 2500.0f, 1500.0f};
    // 15 to 20 degrees about straight down: a disc of about 55 cm on the floor 150 cm below.
    Spot.Aim = FVector(0, 0, -1);
    Spot.ConeInnerCos = static_cast<float>(std::cos(FMath::DegreesToRadians(15.0)));
    Spot.ConeOuterCos = static_cast<float>(std::cos(FMath::DegreesToRadians(20.0)));
    Scene.PointLights.assign(1, Spot);
    const FImage Lit = Draw(Above);
    // 1000 cm above with FOV 90 over 320 pixels: 6.25 cm per pixel; 300 cm off is 48 pixels.
    EXPECT_GT(Brightness(Lit.GetPixel(160, 90)), Brightness(Dark.GetPixel(160, 90)) + 60) << "under the cone";
    EXPECT_EQ(Lit.GetPixel(160 + 48, 90), Dark.GetPixel(160 + 48, 90)) << "outside the cone";
    Scene.PointLights[0].Aim = FVector(0, 0, 1);
    EXPECT_EQ(Draw(Above).GetPixel(160, 90), Dark.GetPixel(160, 90)) << "turned away";
}

// Lights whose reach cannot touch the view are left out of every draw, and leaving them out
// changes no pixel; one that reaches into the view from behind the camera still lights it.
TEST_F(FOpenGLRendererTest, LightsThatCannotReachTheViewAreLeftOut)
{
    Scene.Sun.Intensity = 0.0f;
    AddCube(FVector(400, 0, 0), FLinearColor(0.5f, 0.5f, 0.5f), FVector(1, 4, 4));
    const FPointLightItem InFront{FVector(200, 0, 0), FLinearColor::White, 2500.0f, 600.0f};
    const FPointLightItem Behind{FVector(-150, 0, 0), FLinearColor::White, 2500.0f, 600.0f};
    const FPointLightItem FarBehind{FVector(-3000, 0, 0), FLinearColor::White, 2500.0f, 600.0f};
    const FPointLightItem FarAside{FVector(400, 5000, 0), FLinearColor(1.0f, 0.0f, 0.0f), 2500.0f, 600.0f};
    Scene.PointLights = {InFront};
    const FImage Alone = Draw();
    Scene.PointLights = {InFront, FarBehind, FarAside};
    const FImage WithFar = Draw();
    EXPECT_EQ(Renderer->GetStats().PointLightsUsed, 1);
    EXPECT_EQ(WithFar.GetPixel(Width / 2, Height / 2), Alone.GetPixel(Width / 2, Height / 2));
    Scene.PointLights = {Behind};
    const FImage FromBehind = Draw();
    EXPECT_EQ(Renderer->GetStats().PointLightsUsed, 1);
    Scene.PointLights.clear();
    EXPECT_GT(Brightness(FromBehind.GetPixel(Width / 2, Height / 2)), Brightness(Draw().GetPixel(Width / 2, Height / 2)) + 30)
        << "a light behind the camera whose reach crosses the view";
}

TEST_F(FOpenGLRendererTest, CloudVolumesHideWhatIsBehindThemAndStopAtSolidThings)
{
    AddCube(FVector(1500, 0, 0), FLinearColor(0.9f, 0.05f, 0.05f));
    const FColor Clear = Draw().GetPixel(160, 90);
    ASSERT_GT(Clear.R, 2 * Clear.G + 40) << Clear.ToString();

    // Thick haze between the viewer and the cube: the cube is lost in grey cloud.
    AddHaze(FVector(500, -150, -150), 300.0, 4.0f);
    const FImage Hazed = Draw();
    const FColor Through = Hazed.GetPixel(160, 90);
    EXPECT_LT(Through.R, Clear.R - 60) << Through.ToString();
    EXPECT_LT(std::abs(Through.R - Through.G), 40) << "grey cloud, not the red cube: " << Through.ToString();
    EXPECT_EQ(Renderer->GetStats().VolumesDrawn, 1);

    // The same haze beyond the cube: the cube stands in front of it untouched, the sky beside it clouds over.
    Scene.Volumes.clear();
    const FColor SkyClear = Draw().GetPixel(20, 90);
    AddHaze(FVector(2000, -3000, -3000), 6000.0, 4.0f);
    const FImage Behind = Draw();
    EXPECT_EQ(Behind.GetPixel(160, 90), Clear) << "the march stops at the cube";
    EXPECT_NE(Behind.GetPixel(20, 90), SkyClear);

    // Clouds marched at a smaller size keep to the cube's outline wherever its edges fall among the
    // marched pixels: not over its edge, and no clear seam beside it.
    for (const double Shift : {0.0, 4.0, 9.0, 13.0})
    {
        Scene.Volumes.clear();
        Scene.Meshes.front().Transform.SetLocation(FVector(1500.0, Shift, Shift));
        ExpectCloudsKeepToTheOutline(Shift);
    }
}

void FOpenGLRendererTest::ExpectCloudsKeepToTheOutline(double Shift)
{
    const FImage Bare = Draw();
    AddHaze(FVector(2000, -3000, -3000), 6000.0, 4.0f);
    const FImage Edges = Draw();
    const auto IsCube = [&Bare](int32 X, int32 Y) {
        const FColor Was = Bare.GetPixel(X, Y);
        return Was.R > 2 * Was.G + 40;
    };
    const auto Change = [&](int32 X, int32 Y) { return std::abs(Brightness(Edges.GetPixel(X, Y)) - Brightness(Bare.GetPixel(X, Y))); };
    std::string Wrong;
    const auto Check = [&](int32 X, int32 Y, bool bOnCube) {
        if (Wrong.size() < 300 && (bOnCube ? Change(X, Y) > 6 : Change(X, Y) < 20))
        {
            Wrong += (bOnCube ? " on the cube " : " beside it ") + std::to_string(X) + "," + std::to_string(Y);
        }
    };
    // Every pixel of the cube, and the four on either side of it and above it.
    for (int32 Y = 4; Y < Height - 4; ++Y)
    {
        for (int32 X = 4; X < Width - 4; ++X)
        {
            if (!IsCube(X, Y))
            {
                continue;
            }
            Check(X, Y, true);
            for (int32 Step = 1; Step <= 4; ++Step)
            {
                for (const auto& [NearX, NearY] : {std::pair(X - Step, Y), std::pair(X + Step, Y), std::pair(X, Y - Step)})
                {
                    if (!IsCube(NearX, NearY))
                    {
                        Check(NearX, NearY, false);
                    }
                }
            }
        }
    }
    EXPECT_TRUE(Wrong.empty()) << "shifted " << Shift << " cm:" << Wrong;
}

TEST_F(FOpenGLRendererTest, APackVolumeShowsItsTexturesDensity)
{
    AddCube(FVector(1500, 0, 0), FLinearColor(0.9f, 0.05f, 0.05f));
    const FColor Clear = Draw().GetPixel(160, 90);
    struct FCase { const char* Why; uint8 Density; bool bHides; };
    for (const FCase Case : {FCase{"empty voxels", 0, false}, FCase{"full voxels", 255, true}})
    {
        FVolumePack Pack;
        Pack.SizeX = Pack.SizeY = Pack.SizeZ = 4;
        Pack.Frames = 1;
        Pack.Voxels.assign(64, Case.Density);
        UAnimatedVolumeTexture* Texture = NewObject<UAnimatedVolumeTexture>();
        Texture->SetPack(std::move(Pack));
        Scene.Volumes.clear();
        AddHaze(FVector(500, -150, -150), 300.0, 4.0f, Texture);
        const FColor Seen = Draw().GetPixel(160, 90);
        if (Case.bHides)
        {
            EXPECT_LT(Seen.R, Clear.R - 60) << Case.Why << ": " << Seen.ToString();
        }
        else
        {
            EXPECT_EQ(Seen, Clear) << Case.Why;
        }
        Scene.Volumes.clear();
        Draw();
        Texture->DestroyObject();
    }
}

// A dark see-through plane blends over what lies behind it by its opacity; it never hides what
// stands in front of it; overlapping ones are blended farthest first, whatever order they came in.
TEST_F(FOpenGLRendererTest, SeeThroughMeshesBlendOverWhatLiesBehindThem)
{
    AddCube(FVector(500, 0, 0), FLinearColor(0.8f, 0.8f, 0.8f));
    const FImage Alone = Draw();
    const int Lit = Brightness(Alone.GetPixel(160, 90));
    const FColor Sky = Alone.GetPixel(160 + 40, 90);
    ASSERT_GT(Lit, 300);
    struct FCase
    {
        const char* Why;
        double PlaneX;
        float Opacity;
        double CubeShare; // of the lit cube's brightness left
    };
    const FCase Cases[] = {
        {"half opaque, in front", 300.0, 0.5f, 0.5},
        {"a quarter opaque, in front", 300.0, 0.25f, 0.75},
        {"clear", 300.0, 0.0f, 1.0},
        {"half opaque, behind the cube", 700.0, 0.5f, 1.0},
    };
    for (const FCase& Case : Cases)
    {
        SCOPED_TRACE(Case.Why);
        Scene.Meshes.resize(1);
        AddSeeThroughPlane(FVector(Case.PlaneX, 0, 0), FLinearColor::Black, Case.Opacity, 6.0);
        const FImage Image = Draw();
        EXPECT_NEAR(Brightness(Image.GetPixel(160, 90)), Lit * Case.CubeShare, 12.0);
        // Beside the cube the plane lies over the sky wherever it stands.
        EXPECT_NEAR(Brightness(Image.GetPixel(160 + 40, 90)), Brightness(Sky) * (1.0 - Case.Opacity), 12.0);
        EXPECT_EQ(Renderer->GetStats().MeshesDrawn, Case.Opacity > 0.0f ? 2 : 1);
    }

    // A red plane nearer than a blue one, listed first: the nearer red is laid on last and rules.
    Scene.Meshes.resize(1);
    AddSeeThroughPlane(FVector(300, 0, 0), FLinearColor(1, 0, 0), 0.6f);
    AddSeeThroughPlane(FVector(400, 0, 0), FLinearColor(0, 0, 1), 0.6f);
    const FColor Stacked = Draw().GetPixel(160, 90);
    EXPECT_GT(Stacked.R, Stacked.B + 60) << Stacked.ToString();
    std::swap(Scene.Meshes[1], Scene.Meshes[2]);
    EXPECT_EQ(Draw().GetPixel(160, 90), Stacked) << "the order they came in does not matter";
}

// An overlay lies on its own mesh's surface: it tints that mesh by its opacity and nothing else,
// for a box and for a skinned body alike, and a mesh before it still hides it.
TEST_F(FOpenGLRendererTest, AnOverlayTintsItsOwnMeshByItsOpacity)
{
    Scene.Sun.Direction = FVector(1, 0, 0);
    AddCube(FVector(500, 0, 0), FLinearColor(0.2f, 0.2f, 0.8f));
    const FColor Plain = Draw().GetPixel(160, 90);
    FMeshDrawItem Over = Scene.Meshes[0];
    Over.Color = FLinearColor(1.0f, 0.35f, 0.05f);
    Over.Shading.Emission = FLinearColor(4.0f, 1.4f, 0.2f, 1.0f);
    Over.bTranslucent = true;
    Over.Opacity = 0.5f;
    Over.bOverlay = true;
    Scene.Meshes.push_back(Over);
    const FImage Tinted = Draw();
    EXPECT_GT(Tinted.GetPixel(160, 90).R, Plain.R + 60) << Plain.ToString() << " " << Tinted.GetPixel(160, 90).ToString();
    EXPECT_EQ(Tinted.GetPixel(160 + 60, 90), Draw().GetPixel(160 + 60, 90)) << "nothing beside the box";
    AddCube(FVector(300, 0, 0), FLinearColor(0.8f, 0.8f, 0.8f), FVector(0.2, 0.2, 0.2));
    const FColor Hidden = Draw().GetPixel(160, 90);
    EXPECT_LT(Hidden.R, Hidden.B + 10) << "the small grey box before it is not tinted " << Hidden.ToString();

    Scene.Meshes.clear();
    USkeletalMesh* Mesh = MakeArmMesh();
    FSkeletalDrawItem Body;
    Body.Mesh = Mesh;
    Body.Transform = FTransform(FVector(300, 0, -100));
    Body.Skin = {FSkinMatrix(), FSkinMatrix::FromTransform(FTransform(FVector(0, 0, 100))) * Mesh->GetInverseBind()[1]};
    Scene.SkeletalMeshes.push_back(Body);
    const FColor Bare = Draw().GetPixel(160, 90);
    FSkeletalDrawItem Glowing = Body;
    Glowing.Color = FLinearColor(1.0f, 0.35f, 0.05f);
    Glowing.Shading.Emission = FLinearColor(4.0f, 1.4f, 0.2f, 1.0f);
    Glowing.bOverlay = true;
    Glowing.Opacity = 0.5f;
    Scene.SkeletalMeshes.push_back(Glowing);
    const FColor Elite = Draw().GetPixel(160, 90);
    EXPECT_GT(Elite.R, Bare.R + 40) << Bare.ToString() << " " << Elite.ToString();
    EXPECT_EQ(Renderer->GetStats().SkeletalMeshesDrawn, 2);
    Mesh->DestroyObject();
}

// Depth of field blurs what lies away from the focal distance and leaves what lies at it as it was.
TEST_F(FOpenGLRendererTest, DepthOfFieldBlursWhatIsOutOfFocusOnly)
{
    // Far stripes above the middle of the picture (row 58), near ones below it (row 122), both 4 pixels a bar.
    AddStripes(2000.0, 400.0, 100.0, 21);
    AddStripes(200.0, -40.0, 10.0, 21);
    const FImage Sharp = Draw();
    const int64 FarSharp = Contrast(Sharp, 58, 90, 230);
    const int64 NearSharp = Contrast(Sharp, 122, 90, 230);
    ASSERT_GT(FarSharp, 5000);
    ASSERT_GT(NearSharp, 5000);
    struct FCase
    {
        const char* Why;
        float FocalDistance;
        bool bFarBlurred;
    };
    for (const FCase& Case : {FCase{"focused near", 200.0f, true}, FCase{"focused far", 2000.0f, false}})
    {
        SCOPED_TRACE(Case.Why);
        Scene.bDepthOfField = true;
        Scene.FocalDistance = Case.FocalDistance;
        Scene.FStop = 0.1f;
        const FImage Image = Draw();
        const int64 Far = Contrast(Image, 58, 90, 230);
        const int64 Near = Contrast(Image, 122, 90, 230);
        const int64 Blurred = Case.bFarBlurred ? Far : Near;
        const int64 Focused = Case.bFarBlurred ? Near : Far;
        EXPECT_LT(Blurred, (Case.bFarBlurred ? FarSharp : NearSharp) / 2) << "out of focus";
        EXPECT_GT(Focused, (Case.bFarBlurred ? NearSharp : FarSharp) * 9 / 10) << "in focus";
    }
    Scene.bDepthOfField = false;
    EXPECT_EQ(Contrast(Draw(), 58, 90, 230), FarSharp) << "switched off, the picture is as sharp as before";
}
