// Cube captures: each face's view against the cube map's own face table, the
// capture pass (faces, hidden components, requests taken once, nothing drawn
// where nothing draws), and on an offscreen OpenGL window a marker seen
// through a view-ray portal exactly where its direction points.
#include "Render/GameWindow.h"
#include "Render/Material.h"
#include "Render/MaterialInstanceDynamic.h"
#include "Render/RenderActors.h"
#include "Render/RenderScene.h"
#include "Render/Renderer.h"
#include "Render/SceneCapture.h"
#include "Render/SceneCaptureComponentCube.h"
#include "Render/SceneGather.h"
#include "Render/StaticMeshComponent.h"
#include "Render/TextureRenderTargetCube.h"

#include "World/World.h"

#include "OffscreenRendererTest.h"
#include "TestGame.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace
{
// A place on a cube map: the face index from 0 to 5, and S and T from 0 to 1 across that face.
// Face starts at -1, which matches no real face.
struct FTexel
{
    int32 Face = -1;
    double S = 0.0;
    double T = 0.0;
};

// The cube map's face table: the largest component picks the face, the other two give (s, t).
FTexel LookUp(const FVector& D)
{
    // D need not be of unit length, since both coordinates are divided by the largest component,
    // but it must not be zero. On a tie X goes before Y and Y before Z. For example (0.2, -1, 0.5)
    // picks face 3 with SC 0.2 and TC -0.5, which gives S 0.6 and T 0.25.
    const double AX = std::abs(D.X), AY = std::abs(D.Y), AZ = std::abs(D.Z);
    double Major = 0.0, SC = 0.0, TC = 0.0;
    FTexel Texel;
    if (AX >= AY && AX >= AZ)
    {
        Texel.Face = D.X > 0 ? 0 : 1;
        Major = AX;
        SC = D.X > 0 ? -D.Z : D.Z;
        TC = -D.Y;
    }
    else if (AY >= AZ)
    {
        Texel.Face = D.Y > 0 ? 2 : 3;
        Major = AY;
        SC = D.X;
        TC = D.Y > 0 ? D.Z : -D.Z;
    }
    else
    {
        Texel.Face = D.Z > 0 ? 4 : 5;
        Major = AZ;
        SC = D.Z > 0 ? D.X : -D.X;
        TC = -D.Y;
    }
    // The quotient runs from -1 to 1 across the face, and this moves it to 0 to 1: -0.6 becomes
    // 0.2.
    Texel.S = (SC / Major + 1.0) * 0.5;
    Texel.T = (TC / Major + 1.0) * 0.5;
    return Texel;
}

// Goes round the whole loop: a place on the face becomes a pixel, the pixel a world ray, the ray a
// sampling direction, and LookUp must bring that back to the same face and place. A face that is
// turned, mirrored or swapped with another breaks the match, and the off-centre places are what
// reveal a turn or a mirror.
TEST(CubeFaceViews, EveryPixelOfAFaceSamplesThatFaceAtItsOwnPlace)
{
    constexpr int32 Size = 256;
    // Fractions of the face, s to the right and t up from the bottom row (the first row a face stores).
    const FVector2D Places[] = {{0.5, 0.5}, {0.2, 0.3}, {0.8, 0.3}, {0.3, 0.85}, {0.9, 0.9}};
    for (int32 Face = 0; Face < VNScene::CubeFaceCount; ++Face)
    {
        // The capture stands away from the origin, so a ray that wrongly took in the capture's
        // location would miss its place.
        const FSceneView View = VNScene::CubeFaceView(FVector(10.0, -20.0, 30.0), Face, Size);
        EXPECT_FLOAT_EQ(View.ViewInfo.FOV, 90.0f);
        EXPECT_EQ(View.SizeX, Size);
        EXPECT_EQ(View.SizeY, Size);
        for (const FVector2D& Place : Places)
        {
            // Screen rows count down from the top while T counts up from the bottom, hence the
            // flip: place (0.2, 0.3) is pixel (51.2, 179.2) of 256.
            const FVector Ray = View.ScreenToWorldDirection(FVector2D(Place.X * Size, (1.0 - Place.Y) * Size));
            const FTexel Texel = LookUp(VNScene::CubeSamplingDirection(Ray));
            EXPECT_EQ(Texel.Face, Face) << Place.X << ", " << Place.Y;
            EXPECT_NEAR(Texel.S, Place.X, 1e-6) << "face " << Face;
            EXPECT_NEAR(Texel.T, Place.Y, 1e-6) << "face " << Face;
        }
    }
}

// Records each face a capture draws: its view and the X places of the meshes in it.
class FRecordingRenderer : public FNullRenderer
{
public:
    // Holds copies rather than references, because the scene handed to RenderCubeFace is a scratch
    // scene that later gathers fill again.
    struct FFaceDrawn
    {
        int32 Face;
        FSceneView View;
        std::vector<double> Places;
    };
    // The capture pass draws nothing for a null renderer, so this class must deny being one or
    // RenderCubeFace would not be reached.
    bool IsNullRenderer() const override { return false; }
    void RenderCubeFace(const FRenderScene& Scene, const FSceneView& View, const UTextureRenderTargetCube&, int32 Face) override
    {
        FFaceDrawn Drawn{Face, View, {}};
        for (const FMeshDrawItem& Item : Scene.Meshes)
        {
            Drawn.Places.push_back(Item.Transform.GetLocation().X);
        }
        Faces.push_back(std::move(Drawn));
    }
    std::vector<FFaceDrawn> Faces;
};

// Sets up a world and one cube target of 256 that the captures made by AddCapture share. Scratch
// is handed to the capture pass as its working scene, and a test may gather the main view into it
// afterwards.
class FCapturePassTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        Game = FTestGame::Builder("CaptureMap").Build();
        World = Game->GetWorld();
        Target = NewObject<UTextureRenderTargetCube>(GetTransientPackage());
        Target->Init(256, ECubeTargetFormat::FloatRGBA);
    }

    AStaticMeshActor* Box(double X)
    {
        // The X place identifies a box in the recorded faces, so boxes in one test need different
        // X values.
        auto* Actor = World->SpawnActor<AStaticMeshActor>(FTransform(FVector(X, 0, 0)));
        Actor->StaticMeshComponent->SetStaticMesh(UStaticMesh::GetBasicShape(EBasicShape::Cube));
        return Actor;
    }

    // A capture on Owner, at its place, drawing into Target.
    USceneCaptureComponentCube* AddCapture(AActor* Owner)
    {
        auto* Capture = NewObject<USceneCaptureComponentCube>(Owner, nullptr, "Capture");
        Capture->SetupAttachment(Owner->GetRootComponent());
        Capture->TextureTarget = Target;
        Capture->RegisterComponent();
        return Capture;
    }

    std::unique_ptr<FTestGame> Game;
    UWorld* World = nullptr;
    UTextureRenderTargetCube* Target = nullptr;
    FRenderScene Scratch;
};

// Follows a request through its life: nothing is drawn before it, two calls in a row count as one,
// the six faces come in order, and the request is gone afterwards. The gate at 0 is hidden from
// its own capture, so each face lists just the box at 800.
TEST_F(FCapturePassTest, ARequestDrawsSixFacesOnceWithoutTheHiddenParts)
{
    AStaticMeshActor* Gate = Box(0.0);
    Box(800.0);
    USceneCaptureComponentCube* Capture = AddCapture(Gate);
    Capture->HideComponent(Gate->StaticMeshComponent);
    FRecordingRenderer Renderer;

    EXPECT_EQ(VNScene::DrawPendingCaptures(*World, Renderer, Scratch), 0) << "drawn unasked";
    Capture->CaptureScene();
    // Asking again while a request is pending adds nothing: the pass below still returns 1 and
    // draws six faces, not twelve.
    Capture->CaptureScene();
    EXPECT_EQ(VNScene::DrawPendingCaptures(*World, Renderer, Scratch), 1);
    ASSERT_EQ(Renderer.Faces.size(), 6u);
    for (int32 Face = 0; Face < 6; ++Face)
    {
        const FRecordingRenderer::FFaceDrawn& Drawn = Renderer.Faces[static_cast<size_t>(Face)];
        EXPECT_EQ(Drawn.Face, Face);
        EXPECT_EQ(Drawn.View.ViewInfo.Location, Capture->GetComponentLocation());
        EXPECT_TRUE(Drawn.View.ViewInfo.Rotation.Equals(VNScene::CubeFaceRotation(Face)));
        EXPECT_EQ(Drawn.View.SizeX, 256);
        EXPECT_EQ(Drawn.Places, std::vector<double>{800.0}) << "face " << Face;
    }
    // The count goes up once for the whole cube, not once for each face. The recording renderer
    // does not touch it, so the capture pass itself must raise it.
    EXPECT_EQ(Target->CaptureCount, 1u);
    EXPECT_FALSE(Capture->IsCapturePending());
    EXPECT_EQ(VNScene::DrawPendingCaptures(*World, Renderer, Scratch), 0) << "one request, drawn twice";

    // The main view still sees the hidden part.
    VNScene::GatherScene(*World, FSceneView::Make(FMinimalViewInfo(), 64, 64), Scratch);
    // Two, not one, because HideComponent applies to that capture alone. It also shows that
    // gathering replaces what Scratch held from the captures.
    EXPECT_EQ(Scratch.Meshes.size(), 2u);
}

// Covers two ways in which a request ends without a picture. A null renderer still uses the
// request up, so a real renderer that comes later finds nothing pending and the target's count
// stays 0.
TEST_F(FCapturePassTest, WhereNothingDrawsARequestIsLetGoAndATargetlessCaptureDrawsNothing)
{
    USceneCaptureComponentCube* Capture = AddCapture(Box(0.0));
    FNullRenderer Null;
    FRecordingRenderer Renderer;
    Capture->CaptureScene();
    EXPECT_EQ(VNScene::DrawPendingCaptures(*World, Null, Scratch), 0);
    EXPECT_FALSE(Capture->IsCapturePending());
    EXPECT_EQ(VNScene::DrawPendingCaptures(*World, Renderer, Scratch), 0);
    EXPECT_EQ(Target->CaptureCount, 0u);

    Capture->TextureTarget = nullptr;
    Capture->CaptureScene();
    // The result counts the requests taken, not the faces drawn, so a capture without a target
    // still gives 1 while no face reaches the renderer.
    EXPECT_EQ(VNScene::DrawPendingCaptures(*World, Renderer, Scratch), 1);
    EXPECT_TRUE(Renderer.Faces.empty());
}

TEST(CubeViewRayMaterial, AnInstanceShowsTheCubeItWasGivenAndKeepsNoneAlive)
{
    UMaterial* Material = UMaterial::FindMaterial("/Engine/EngineMaterials/CubeViewRay.CubeViewRay");
    ASSERT_NE(Material, nullptr);
    EXPECT_TRUE(Material->IsCubeViewRay());
    EXPECT_FALSE(UMaterial::GetBasicShapeMaterial()->IsCubeViewRay());
    UMaterialInstanceDynamic* Look = UMaterialInstanceDynamic::Create(Material, GetTransientPackage());
    EXPECT_TRUE(Look->IsCubeViewRay());
    // A marker address that must not be followed. It proves the call writes null itself, as a
    // variable that began as null would pass even if left alone.
    UTexture* Found = reinterpret_cast<UTexture*>(1);
    EXPECT_TRUE(Look->GetTextureParameterValue("CubeMapTexture", Found));
    EXPECT_EQ(Found, nullptr) << "the parent's default is no cube";
    auto* Cube = NewObject<UTextureRenderTargetCube>(GetTransientPackage());
    Look->SetTextureParameterValue("CubeMapTexture", Cube);
    EXPECT_TRUE(Look->GetTextureParameterValue("CubeMapTexture", Found));
    EXPECT_EQ(Found, Cube);
    // The parameter stays set on the instance, so the lookup still returns true, but the cube it
    // names is now garbage and comes back as null.
    Cube->MarkAsGarbage();
    EXPECT_TRUE(Look->GetTextureParameterValue("CubeMapTexture", Found));
    EXPECT_EQ(Found, nullptr);
}

// The renderer on an offscreen window.
class FCubeCaptureGLTest : public TOffscreenRendererTest<320, 240>
{
protected:
    // A cube scaled to 200 units a side. It glows in its own colour, so it can be told apart in
    // the picture by its hue.
    static FMeshDrawItem Cube(const FVector& Location, const FLinearColor& Color)
    {
        FMeshDrawItem Item;
        Item.Transform = FTransform(FRotator(), Location, FVector(2.0, 2.0, 2.0));
        Item.Color = Color;
        Item.Glow = 1.0f;
        return Item;
    }

    static FColor PixelAt(const FImage& Image, const FVector2D& Screen)
    {
        // The place is cut down to whole pixels and must lie inside the image. Pixels are stored
        // row by row with four bytes each: in an image 320 wide, (160, 120) starts at byte (120 *
        // 320 + 160) * 4 = 154240. Alpha is not read but given as 255.
        const int32 X = static_cast<int32>(Screen.X), Y = static_cast<int32>(Screen.Y);
        const size_t At = (static_cast<size_t>(Y) * static_cast<size_t>(Image.Width) + static_cast<size_t>(X)) * 4;
        return FColor(Image.Pixels[At], Image.Pixels[At + 1], Image.Pixels[At + 2], 255);
    }

};

TEST_F(FCubeCaptureGLTest, AMarkerAtPlusXIsSeenThroughThePortalWhereItsRayPoints)
{
    // Red dead ahead (+X) of the capture, green up and to the right of it.
    const FVector RedAt(1000.0, 0.0, 0.0);
    // With 320 pixels across 90 degrees there are 160 pixels to a unit of slope, so this shows at
    // x = 160 + 0.45 * 160 = 232 and y = 120 - 0.35 * 160 = 64.
    const FVector GreenAt(1000.0, 450.0, 350.0);
    FRenderScene Around;
    Around.Meshes = {Cube(RedAt, FLinearColor(1.0f, 0.0f, 0.0f, 1.0f)), Cube(GreenAt, FLinearColor(0.0f, 1.0f, 0.0f, 1.0f))};
    auto* Target = NewObject<UTextureRenderTargetCube>(GetTransientPackage());
    Target->Init(256, ECubeTargetFormat::FloatRGBA);
    for (int32 Face = 0; Face < VNScene::CubeFaceCount; ++Face)
    {
        Renderer->RenderCubeFace(Around, VNScene::CubeFaceView(FVector::ZeroVector, Face, Target->GetSize()), *Target, Face);
    }
    // The faces were drawn by calling the renderer directly, without the capture pass that would
    // raise the count. Left at 0, the target would count as never drawn and the portal would show
    // black, as the blank one does below.
    Target->CaptureCount = 1;

    // Only the portal now: a wall across the view, showing the cube along each ray from the camera.
    FRenderScene Portal;
    FMeshDrawItem Wall;
    Wall.Shape = EBasicShape::Plane;
    // Pitched by 90 degrees to stand upright facing the camera. At a distance of 200 the view is
    // 400 units wide, so a scale of 40 covers it to the edges.
    Wall.Transform = FTransform(FRotator(90.0, 0.0, 0.0), FVector(200.0, 0.0, 0.0), FVector(40.0, 40.0, 1.0));
    Wall.bCubeViewRay = true;
    Wall.CubeMap = Target;
    Portal.Meshes = {Wall};
    const FSceneView View = FSceneView::Make(FMinimalViewInfo(), Width, Height);
    Renderer->BeginFrame(Width, Height);
    Renderer->RenderScene(Portal, View);
    FImage Image;
    std::string Error;
    ASSERT_TRUE(Renderer->ReadPixels(Image, Error)) << Error;

    // Takes a place in the world as a direction, which works because both the camera and the
    // capture stand at the origin.
    auto Seen = [&](const FVector& Direction) {
        FVector2D Screen;
        EXPECT_TRUE(View.WorldToScreen(Direction, Screen));
        return PixelAt(Image, Screen);
    };
    // Asks for a clear lead of 80 over the other channels instead of an exact colour, since
    // shading and filtering may shift the values.
    auto IsRed = [](const FColor& C) { return C.R > C.G + 80 && C.R > C.B + 80; };
    auto IsGreen = [](const FColor& C) { return C.G > C.R + 80 && C.G > C.B + 80; };
    EXPECT_TRUE(IsRed(Seen(RedAt))) << Seen(RedAt).ToString();
    EXPECT_TRUE(IsGreen(Seen(GreenAt))) << Seen(GreenAt).ToString();
    // Mirrored either way the green marker would be found here instead.
    for (const FVector& Mirror : {FVector(1000.0, -450.0, 350.0), FVector(1000.0, 450.0, -350.0)})
    {
        EXPECT_FALSE(IsGreen(Seen(Mirror))) << Mirror.ToString();
    }

    // A target never drawn shows black.
    auto* Blank = NewObject<UTextureRenderTargetCube>(GetTransientPackage());
    Blank->Init(16, ECubeTargetFormat::FloatRGBA);
    // Meshes holds a copy of Wall, so the cube has to be changed on the copy in the scene;
    // changing Wall would have no effect.
    Portal.Meshes[0].CubeMap = Blank;
    Renderer->BeginFrame(Width, Height);
    Renderer->RenderScene(Portal, View);
    ASSERT_TRUE(Renderer->ReadPixels(Image, Error)) << Error;
    const FColor Centre = PixelAt(Image, FVector2D(Width / 2, Height / 2));
    EXPECT_LT(Centre.R + Centre.G + Centre.B, 10) << Centre.ToString();
}

// Guards against a frame that keeps the view of the last cube face. Faces and frame draw the same
// scene, the camera from the origin towards -Y and the capture from y = -3000, so with a face's
// view left in place the red cube would not be expected at the centre.
TEST_F(FCubeCaptureGLTest, AFrameDrawnAfterACaptureIsSeenFromItsOwnView)
{
    // A red cube dead ahead of a camera looking down -Y; the capture, beyond it, sees it the other way.
    FRenderScene Scene;
    Scene.Meshes = {Cube(FVector(0.0, -1000.0, 0.0), FLinearColor(1.0f, 0.0f, 0.0f, 1.0f))};
    // The same plain lit program for the faces and the frame.
    Scene.Sun.bCastShadows = false;
    auto* Target = NewObject<UTextureRenderTargetCube>(GetTransientPackage());
    Target->Init(64, ECubeTargetFormat::FloatRGBA);
    FMinimalViewInfo Eye;
    Eye.Rotation = FRotator(0.0, -90.0, 0.0);
    const FSceneView View = FSceneView::Make(Eye, Width, Height);
    FImage Image;
    std::string Error;
    // The second round also covers captures that follow a finished frame, so the switch between
    // views is tried in both directions.
    for (int32 Round = 0; Round < 2; ++Round)
    {
        for (int32 Face = 0; Face < VNScene::CubeFaceCount; ++Face)
        {
            Renderer->RenderCubeFace(Scene, VNScene::CubeFaceView(FVector(0.0, -3000.0, 0.0), Face, Target->GetSize()), *Target, Face);
        }
        Renderer->BeginFrame(Width, Height);
        Renderer->RenderScene(Scene, View);
        ASSERT_TRUE(Renderer->ReadPixels(Image, Error)) << Error;
        const FColor Centre = PixelAt(Image, FVector2D(Width / 2, Height / 2));
        EXPECT_TRUE(Centre.R > Centre.G + 80 && Centre.R > Centre.B + 80) << "round " << Round << ": " << Centre.ToString();
    }
}
} // namespace
