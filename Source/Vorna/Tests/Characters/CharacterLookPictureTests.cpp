// The player character as the renderer draws it, on an offscreen window: with
// the shipped body content the skinned body (tunic, face, trousers) stands
// where the simple shapes stood; without it the simple shapes show in the
// player's colour. Colours are read at the chest, the head and the thighs.
#include "CharacterTestWorld.h"

#include "Vorna/Settings/VNPlayerSettings.h"

#include "Framework/PlayerState.h"
#include "Render/GameWindow.h"
#include "Render/RenderScene.h"
#include "Render/Renderer.h"
#include "Render/SceneGather.h"
#include "Render/SceneView.h"
#include "Render/SkeletalMeshComponent.h"
#include "World/World.h"

#include "OffscreenVideo.h"

#include <gtest/gtest.h>

#include <memory>

namespace
{
constexpr int32 Width = 320;
constexpr int32 Height = 180;

bool IsGreen(const FColor& C)
{
    return C.G > C.R + 30 && C.G > C.B + 30;
}
bool IsTunic(const FColor& C)
{
    return C.B > C.R + 30 && C.B > C.G;
}
bool IsSkin(const FColor& C)
{
    return C.R > C.G && C.G > C.B && C.R > C.B + 25;
}
bool IsTrousers(const FColor& C)
{
    return C.R >= C.G && C.G >= C.B && !IsSkin(C);
}

class FCharacterLookPictureTest : public FCharacterTest
{
protected:
    void SetUp() override
    {
        FCharacterTest::SetUp();
        UseOffscreenVideo();
        FWindowSettings Window;
        Window.Width = Width;
        Window.Height = Height;
        Window.bVSync = false;
        std::string Error;
        GameWindow = FGameWindow::Create(Window, Error);
        Renderer = GameWindow ? CreateOpenGLRenderer(Error) : nullptr;
        if (!Renderer)
        {
            GTEST_SKIP() << "No OpenGL 3.3 window here: " << Error;
        }
    }
    void TearDown() override
    {
        Renderer.reset();
        GameWindow.reset();
        FCharacterTest::TearDown();
    }

    // Another player's character 300 ahead of a camera 100 above the floor, facing it.
    FImage PictureOfPlayerOne()
    {
        AVNCharacter* Body = SpawnCharacter(FVector(300.0, 0.0, 0.0));
        Body->SetActorRotation(FRotator(0.0, 180.0, 0.0));
        APlayerState* State = World->SpawnActor<APlayerState>();
        State->SetPlayerName("Bob");
        State->SetPlayerId(1);
        Body->PlayerState = State;
        Step(10);
        FMinimalViewInfo Camera;
        Camera.Location = FVector(0.0, 0.0, 100.0);
        const FSceneView View = FSceneView::Make(Camera, Width, Height);
        FRenderScene Scene;
        VNScene::GatherScene(*World, View, Scene);
        Renderer->BeginFrame(Width, Height);
        Renderer->RenderScene(Scene, View);
        FImage Image;
        std::string Error;
        EXPECT_TRUE(Renderer->ReadPixels(Image, Error)) << Error;
        return Image;
    }

    // Pixels of the body's screen box that pass Test.
    template <class FTest>
    static int32 CountOnBody(const FImage& Image, FTest Test)
    {
        int32 Count = 0;
        for (int32 Y = 30; Y < 140; ++Y)
        {
            for (int32 X = 120; X < 200; ++X)
            {
                Count += Test(Image.GetPixel(X, Y)) ? 1 : 0;
            }
        }
        return Count;
    }

    std::unique_ptr<FGameWindow> GameWindow;
    std::unique_ptr<IRenderer> Renderer;
};
} // namespace

// Rows at 300 ahead, 160 pixels per unit: the chest (130 high) at 74, the head (175) at 50, the thighs (70) at 106.
TEST_F(FCharacterLookPictureTest, TheShippedBodyIsDrawnSkinnedInsteadOfTheSimpleShapes)
{
    const FImage Image = PictureOfPlayerOne();
    EXPECT_EQ(Renderer->GetStats().SkeletalMeshesDrawn, 1);
    EXPECT_TRUE(IsTunic(Image.GetPixel(160, 74))) << "chest " << Image.GetPixel(160, 74).ToString();
    EXPECT_TRUE(IsSkin(Image.GetPixel(160, 50))) << "face " << Image.GetPixel(160, 50).ToString();
    EXPECT_TRUE(IsTrousers(Image.GetPixel(150, 106))) << "thigh " << Image.GetPixel(150, 106).ToString();
    EXPECT_EQ(CountOnBody(Image, IsGreen), 0) << "no simple shape in the player's colour shows";
}

TEST_F(FCharacterLookPictureTest, WithoutTheContentTheSimpleShapesShowInThePlayersColour)
{
    Settings().PlayerMesh = FSoftObjectPath();
    const FImage Image = PictureOfPlayerOne();
    EXPECT_EQ(Renderer->GetStats().SkeletalMeshesDrawn, 0);
    EXPECT_TRUE(IsGreen(Image.GetPixel(160, 74))) << "body " << Image.GetPixel(160, 74).ToString();
    EXPECT_TRUE(IsGreen(Image.GetPixel(160, 50))) << "head " << Image.GetPixel(160, 50).ToString();
    EXPECT_FALSE(IsTunic(Image.GetPixel(160, 74)));
}

