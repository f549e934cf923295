// The shading models beyond plain lit colour, on an offscreen window: hot metal
// (vertex colours as masks, the glow by thinness and slope), highlights, and
// the round portal that shows a cube picture inside its mask and a swirl round it.
#include "Render/GameWindow.h"
#include "Render/Material.h"
#include "Render/MaterialFiles.h"
#include "Render/MaterialInstanceDynamic.h"
#include "Render/ProceduralMeshComponent.h"
#include "Render/RenderScene.h"
#include "Render/Renderer.h"
#include "Render/SceneCapture.h"
#include "Render/SceneView.h"
#include "Render/TextureRenderTargetCube.h"

#include "OffscreenRendererTest.h"

#include <gtest/gtest.h>

namespace
{
// At a 90 degree view the focal length is 160 / 2 = 80 px and the picture's middle is (80, 45). A
// point Y cm to the side at a distance of 300 cm therefore lands at column 80 + Y / 300 * 80; the
// sample pixels in the tests are chosen by this.
constexpr int32 Width = 160;
constexpr int32 Height = 90;

// Ranges from 0 to 765, the scale on which the brightness thresholds below are to be read.
int Brightness(const FColor& C)
{
    return C.R + C.G + C.B;
}

// Tests fill Scene, call Draw and compare single pixels. Walls from AddWall are not cleaned up by
// this class: each test destroys the components it got, and only after its last Draw, since the
// scene's items point at them.
class FSurfaceShadingTest : public TOffscreenRendererTest<Width, Height>
{
protected:


    // A flat wall 3 m ahead facing the camera, its left half coloured Left and its right half Right
    // (vertex colours), its normals along -X.
    UProceduralMeshComponent* AddWall(const FLinearColor& Left, const FLinearColor& Right, const FSurfaceShading& Shading,
                                      const FLinearColor& Color)
    {
        auto* Mesh = NewObject<UProceduralMeshComponent>();
        // The halves share no vertices and leave a 2 cm gap at Y = 0, so the two colours never
        // blend into each other. The wall covers columns 27 to 133 and rows 18 to 72; columns 40
        // and 120 look at Y = -150 and +150, well inside each half.
        const std::vector<FVector> Points = {FVector(0, -200, -100), FVector(0, -1, -100), FVector(0, -1, 100), FVector(0, -200, 100),
                                             FVector(0, 1, -100),    FVector(0, 200, -100), FVector(0, 200, 100), FVector(0, 1, 100)};
        const std::vector<FLinearColor> Colours = {Left, Left, Left, Left, Right, Right, Right, Right};
        std::string Error;
        EXPECT_TRUE(Mesh->CreateMeshSection(0, Points, {0, 1, 2, 0, 2, 3, 4, 5, 6, 4, 6, 7},
                                            std::vector<FVector>(8, FVector(-1, 0, 0)), Colours, Error))
            << Error;
        FProceduralDrawItem Item;
        Item.Component = Mesh;
        // The renderer keeps uploaded sections by key: every wall its own.
        static uint64 NextKey = 7000;
        // The counter is static so that keys go on rising from test to test; a key used twice
        // could bring back the geometry of an earlier wall.
        Item.CacheKey = NextKey++;
        // Read after the section has been created, so the item carries the revision of the
        // geometry it is to draw.
        Item.Revision = Mesh->GetRevision();
        Item.Transform = FTransform(FVector(300, 0, 0));
        Item.Color = Color;
        Item.Shading = Shading;
        Scene.ProceduralMeshes.push_back(Item);
        return Mesh;
    }

};

TEST_F(FSurfaceShadingTest, HotMetalTakesItsVertexColoursAsMasksAndGlowsMoreWhereItIsThin)
{
    // Red 0 (thick) on the left, 1 (thin) on the right; black vertex colours would blacken a lit surface.
    const FLinearColor Thick(0.0f, 0.0f, 0.0f, 1.0f);
    // Only red differs between the two colours, so a difference between the halves comes from the
    // thinness mask alone.
    const FLinearColor Thin(1.0f, 0.0f, 0.0f, 1.0f);
    const FLinearColor Steel(0.45f, 0.45f, 0.48f, 1.0f);
    // The light travels along +X and the wall's normals point along -X, so the wall is lit head
    // on.
    Scene.Sun.Direction = FVector(1, 0, 0);

    FSurfaceShading Lit;
    UProceduralMeshComponent* Plain = AddWall(Thick, Thick, Lit, Steel);
    const FColor LitBlack = Draw().GetPixel(40, 45);
    EXPECT_LT(Brightness(LitBlack), 15) << "lit, the black vertex colour tints: " << LitBlack.ToString();

    // Clears only the meshes, so the sun direction set above holds for all three pictures.
    Scene.ProceduralMeshes.clear();
    FSurfaceShading Cold;
    Cold.Model = EShadingModel::HotMetal;
    UProceduralMeshComponent* ColdBar = AddWall(Thick, Thin, Cold, Steel);
    FImage Image = Draw();
    const FColor ColdLeft = Image.GetPixel(40, 45);
    const FColor ColdRight = Image.GetPixel(120, 45);
    EXPECT_GT(Brightness(ColdLeft), 150) << "cold metal shows its own colour: " << ColdLeft.ToString();
    // The right half's red of 1 must not show as colour either: with no emission both halves are
    // the same steel.
    EXPECT_NEAR(Brightness(ColdLeft), Brightness(ColdRight), 12) << "without a glow, thinness does not show";

    Scene.ProceduralMeshes.clear();
    // Copied from Cold to keep the HotMetal model; only the glow is added.
    FSurfaceShading Hot = Cold;
    Hot.Emission = FLinearColor(0.6f, 0.12f, 0.02f, 1.0f);
    Hot.ThinGlow = 1.5f;
    // Steel at a quarter of its strength reflects little, so the glow, with red 0.6 against blue
    // 0.02, decides the pixel's colour.
    UProceduralMeshComponent* HotBar = AddWall(Thick, Thin, Hot, Steel * 0.25f);
    Image = Draw();
    const FColor HotLeft = Image.GetPixel(40, 45);
    const FColor HotRight = Image.GetPixel(120, 45);
    EXPECT_GT(HotLeft.R, HotLeft.B + 40) << "the glow reddens it: " << HotLeft.ToString();
    EXPECT_GT(HotRight.R, HotLeft.R + 20) << "thin metal glows brighter: " << HotLeft.ToString() << " " << HotRight.ToString();
    // The last wall's item is still in the scene and points at HotBar, so nothing may be drawn
    // after this loop.
    for (UProceduralMeshComponent* Mesh : {Plain, ColdBar, HotBar})
    {
        Mesh->DestroyObject();
    }
}

TEST_F(FSurfaceShadingTest, HotMetalDimsItsGlowOnSlopesAndTintsWhatLiesOutsideTheOutline)
{
    FSurfaceShading Hot;
    Hot.Model = EShadingModel::HotMetal;
    Hot.Emission = FLinearColor(0.8f, 0.2f, 0.05f, 1.0f);
    // With no sun and a black surface colour, the red channel measures the glow and hardly
    // anything else.
    Scene.Sun.Intensity = 0.0f;
    // The wall stands upright in its own frame, so all of it is slope.
    UProceduralMeshComponent* Flat = AddWall(FLinearColor::Black, FLinearColor::Black, Hot, FLinearColor::Black);
    const int Even = Draw().GetPixel(40, 45).R;
    // Edits the item already in the scene, so both pictures show the same wall and differ only in
    // this one value.
    Scene.ProceduralMeshes.back().Shading.SlopeDarken = 3.0f;
    const int Darkened = Draw().GetPixel(40, 45).R;
    EXPECT_LT(Darkened, Even - 40) << Even << " " << Darkened;

    Scene.Reset();
    FSurfaceShading Marked;
    Marked.Model = EShadingModel::HotMetal;
    Marked.OutsideTint = 1.0f;
    Marked.OutsideColor = FLinearColor(0.0f, 0.2f, 1.0f, 1.0f);
    Scene.Sun.Direction = FVector(1, 0, 0);
    // Green is the mask for lying outside the outline: 0 on the left half, 1 on the right. Both
    // halves get the same shading and the same grey, so a blue lean on the right comes from the
    // mask.
    UProceduralMeshComponent* Tinted = AddWall(FLinearColor::Black, FLinearColor(0.0f, 1.0f, 0.0f, 1.0f), Marked,
                                               FLinearColor(0.6f, 0.6f, 0.6f, 1.0f));
    const FImage Image = Draw();
    const FColor Inside = Image.GetPixel(40, 45);
    const FColor Outside = Image.GetPixel(120, 45);
    EXPECT_NEAR(Inside.R, Inside.B, 12) << "inside keeps the metal's grey: " << Inside.ToString();
    EXPECT_GT(Outside.B, Outside.R + 40) << "outside leans to the tint: " << Outside.ToString();
    Flat->DestroyObject();
    Tinted->DestroyObject();
}

TEST_F(FSurfaceShadingTest, HighlightsShowOnlyWhenTheMaterialAsksForThem)
{
    // The sun behind the camera, shining straight at the wall: its mirror highlight is dead centre.
    Scene.Sun.Direction = FVector(1, 0, 0);
    FSurfaceShading Matte;
    UProceduralMeshComponent* Wall = AddWall(FLinearColor::White, FLinearColor::White, Matte, FLinearColor(0.3f, 0.3f, 0.3f, 1.0f));
    // Column 80 has its centre half a pixel right of the middle, which is 0.5 / 80 * 300 = 1.9 cm
    // on the wall. That just clears the gap, whose edge is at 1 cm, so the pixel shows the wall
    // and not the background.
    const int Plain = Brightness(Draw().GetPixel(80, 45));
    Scene.ProceduralMeshes.back().Shading.bHighlights = true;
    Scene.ProceduralMeshes.back().Shading.Metallic = 1.0f;
    Scene.ProceduralMeshes.back().Shading.Roughness = 0.3f;
    const int Shiny = Brightness(Draw().GetPixel(80, 45));
    EXPECT_GT(Shiny, Plain + 60) << Plain << " " << Shiny;
    Wall->DestroyObject();
}

TEST_F(FSurfaceShadingTest, MottleBlotchesALitSurfaceInPatchesOfItsSize)
{
    Scene.Sun.Direction = FVector(1, 0, 0);
    FSurfaceShading Even;
    UProceduralMeshComponent* Wall = AddWall(FLinearColor::White, FLinearColor::White, Even, FLinearColor(0.5f, 0.5f, 0.5f, 1.0f));
    // Draws afresh on each call, so it sees what was changed in the scene since the last one. It
    // returns the brightness range over 50 pixels of the middle row; columns 30 to 128 stay on the
    // wall, and a step of 2 px is 7.5 cm there.
    auto Spread = [this] {
        const FImage Image = Draw();
        // Starts above the highest possible brightness of 765, so the first sample replaces it.
        int Low = 1000;
        int High = 0;
        for (int32 X = 30; X < 130; X += 2)
        {
            const int B = Brightness(Image.GetPixel(X, 45));
            Low = std::min(Low, B);
            High = std::max(High, B);
        }
        return High - Low;
    };
    EXPECT_LT(Spread(), 6) << "an even wall";
    Scene.ProceduralMeshes.back().Shading.Mottle = 0.6f;
    Scene.ProceduralMeshes.back().Shading.MottleSize = 40.0f;
    EXPECT_GT(Spread(), 40) << "blotched";
    Wall->DestroyObject();
}

TEST_F(FSurfaceShadingTest, APortalShowsItsCubeInsideTheMaskASwirlAroundItAndNothingPastItsCircle)
{
    // The cube's picture all round: bright green.
    FRenderScene Around;
    FMeshDrawItem Shell;
    Shell.Shape = EBasicShape::Cube;
    // A box centred on the point the faces are drawn from, so each face looks at its inside. With
    // green all round, the portal check does not depend on which face a view ray meets.
    Shell.Transform = FTransform(FRotator(), FVector::ZeroVector, FVector(50, 50, 50));
    Shell.Color = FLinearColor(0.0f, 1.0f, 0.0f, 1.0f);
    Shell.Glow = 1.0f;
    Around.Meshes = {Shell};
    auto* Target = NewObject<UTextureRenderTargetCube>(GetTransientPackage());
    Target->Init(32, ECubeTargetFormat::FloatRGBA);
    for (int32 Face = 0; Face < VNScene::CubeFaceCount; ++Face)
    {
        Renderer->RenderCubeFace(Around, VNScene::CubeFaceView(FVector::ZeroVector, Face, Target->GetSize()), *Target, Face);
    }
    // The faces were drawn by calling the renderer directly, so the test itself records that the
    // target holds a capture.
    Target->CaptureCount = 1;

    // A red wall behind a 1.6 m portal plane 3 m ahead; the swirl is blue.
    FMeshDrawItem Back;
    Back.Shape = EBasicShape::Cube;
    Back.Transform = FTransform(FRotator(), FVector(600, 0, 0), FVector(1, 10, 10));
    Back.Color = FLinearColor(1.0f, 0.0f, 0.0f, 1.0f);
    Back.Glow = 1.0f;
    FMeshDrawItem Portal;
    Portal.Shape = EBasicShape::Plane;
    // A pitch of 90 degrees turns the plane's upward normal to -X, toward the camera.
    Portal.Transform = FTransform(FRotator(90, 0, 0), FVector(300, 0, 0), FVector(1.6, 1.6, 1));
    Portal.Color = FLinearColor(0.0f, 0.1f, 1.0f, 1.0f);
    Portal.Glow = 0.5f;
    Portal.bCubeViewRay = true;
    Portal.CubeMap = Target;
    Portal.Shading.Model = EShadingModel::Portal;
    // Measured in plane widths: 0.5 is the inscribed circle. The plane is 1.6 / 3 * 80 = 42.7 px
    // wide, so the mask ends 12.8 px from the middle and the circle at 21.3 px.
    Portal.Shading.MaskRadius = 0.3f;
    Scene.Meshes = {Back, Portal};
    const FImage Image = Draw();

    // 1.6 m at 3 m: 80 px of focal length per metre across at a 90 degree view of 160 px.
    const FColor Middle = Image.GetPixel(80, 45);
    // 17 px out lies between the mask's 12.8 and the circle's 21.3, so this is the swirl.
    const FColor Ring = Image.GetPixel(80 + 17, 45);
    // 20 px each way is 28.3 px from the middle: past the circle, yet still on the square plane,
    // whose edge is at 21.3 px. It shows that the plane's corners are cut away.
    const FColor Corner = Image.GetPixel(80 + 20, 45 - 20);
    EXPECT_GT(Middle.G, Middle.R + 80) << "the cube inside the mask: " << Middle.ToString();
    EXPECT_GT(Ring.B, Ring.G + 30) << "the swirl round it: " << Ring.ToString();
    EXPECT_GT(Corner.R, Corner.G + 80) << "past the circle the wall behind shows: " << Corner.ToString();
}

TEST_F(FSurfaceShadingTest, TheSkysCloudLayerVeilsItInPatchesWithTheSkyShowingThrough)
{
    FMinimalViewInfo Up;
    // Half the picture's height spans atan(45 / 80) = 29 degrees, so even the lowest row looks
    // above the horizon and each sample is sky.
    Up.Rotation = FRotator(50, 0, 0);
    const FImage Clear = Draw(Up);
    Scene.SkyCloudCover = 0.6f;
    const FImage Cloudy = Draw(Up);
    int Veiled = 0;
    int Open = 0;
    int Samples = 0;
    for (int32 Y = 5; Y < Height; Y += 5)
    {
        for (int32 X = 5; X < Width; X += 5)
        {
            const FColor A = Clear.GetPixel(X, Y);
            const FColor B = Cloudy.GetPixel(X, Y);
            const int Change = std::abs((B.R + B.G + B.B) - (A.R + A.G + A.B));
            // A change from 6 to 30 counts as neither veiled nor open, so soft cloud edges do not
            // blur the two counts. The grid has 31 x 17 = 527 samples, so more than 105 must be
            // veiled and more than 26 open.
            Veiled += Change > 30 ? 1 : 0;
            Open += Change < 6 ? 1 : 0;
            ++Samples;
            EXPECT_GT(B.B, B.R + 20) << "blue shows through the cloud";
        }
    }
    EXPECT_GT(Veiled, Samples / 5) << "cloud over a good part of the sky";
    EXPECT_GT(Open, Samples / 20) << "in patches, with clear sky between";
}

TEST(FSurfaceShadingMaterialTest, AMaterialsParametersGiveTheShadingHeldToTheirRanges)
{
    std::string Error;
    UMaterial* Bar = VNMaterialFiles::ParseMaterial(
        R"({"Shading": "HotMetal", "Vectors": {"Glow": [0.5, 0.2, 0.1, 1], "OutsideColor": [0, 0, 1]},
            "Scalars": {"Metallic": 3, "Roughness": 0, "ThinGlow": 1.2, "SlopeDarken": 3, "Scale": 0.35, "OutsideTint": 0}})",
        Error);
    ASSERT_NE(Bar, nullptr) << Error;
    UMaterialInstanceDynamic* Tint = UMaterialInstanceDynamic::Create(Bar, GetTransientPackage());
    // The material itself says 0, so reading 1 further down proves that the instance's value wins
    // over its parent's.
    Tint->SetScalarParameterValue("OutsideTint", 1.0f);
    const FSurfaceShading Shading = FSurfaceShading::FromMaterial(*Tint);
    EXPECT_EQ(Shading.Model, EShadingModel::HotMetal);
    EXPECT_EQ(Shading.Emission, FLinearColor(0.5f, 0.2f, 0.1f, 1.0f));
    EXPECT_TRUE(Shading.bHighlights);
    // Given as 3 and held to 1; the roughness of 0 below is likewise raised to 0.05.
    EXPECT_FLOAT_EQ(Shading.Metallic, 1.0f);
    EXPECT_FLOAT_EQ(Shading.Roughness, 0.05f);
    EXPECT_FLOAT_EQ(Shading.ThinGlow, 1.2f);
    EXPECT_FLOAT_EQ(Shading.SlopeDarken, 3.0f);
    // The mottle strength comes from the parameter called Scale.
    EXPECT_FLOAT_EQ(Shading.Mottle, 0.35f);
    EXPECT_FLOAT_EQ(Shading.OutsideTint, 1.0f) << "the instance's value";
    // The material lists three numbers for this vector; the missing alpha becomes 1.
    EXPECT_EQ(Shading.OutsideColor, FLinearColor(0.0f, 0.0f, 1.0f, 1.0f));

    const FSurfaceShading Plain = FSurfaceShading::FromMaterial(*UMaterial::GetBasicShapeMaterial());
    EXPECT_EQ(Plain.Model, EShadingModel::Lit);
    EXPECT_FALSE(Plain.bHighlights);
    EXPECT_EQ(Plain.Emission, FLinearColor(0.0f, 0.0f, 0.0f, 0.0f));

    UMaterial* Portal = VNMaterialFiles::ParseMaterial(R"({"Shading": "Portal", "Scalars": {"Mask Radius": 0.9}})", Error);
    ASSERT_NE(Portal, nullptr) << Error;
    EXPECT_FLOAT_EQ(FSurfaceShading::FromMaterial(*Portal).MaskRadius, 0.5f) << "at most the plane's inscribed circle";

    // An unknown model name and a value that is not a string are both refused, with an error that
    // names the key, instead of falling back to the lit model.
    for (const char* Bad : {R"({"Shading": "Glass"})", R"({"Shading": 1})"})
    {
        EXPECT_EQ(VNMaterialFiles::ParseMaterial(Bad, Error), nullptr) << Bad;
        EXPECT_NE(Error.find("Shading"), std::string::npos) << Error;
    }
}
} // namespace
