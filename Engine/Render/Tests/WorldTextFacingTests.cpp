// World text on an offscreen window reads from every side: seen from behind it is
// not mirrored and seen edge-on it is not a sliver, because it turns about its up
// axis to face the camera.
#include "Render/GameWindow.h"
#include "Render/RenderScene.h"
#include "Render/Renderer.h"
#include "Render/SceneView.h"

#include "OffscreenVideo.h"

#include <gtest/gtest.h>

namespace
{
constexpr int32 Width = 320;
constexpr int32 Height = 180;

struct FInk
{
    int32 Pixels = 0;
    int32 Left = Width;
    int32 Right = -1;
};

// Where the white text's pixels lie in the picture.
FInk InkOf(const FImage& Image)
{
    FInk Ink;
    for (int32 Y = 0; Y < Height; ++Y)
    {
        for (int32 X = 0; X < Width; ++X)
        {
            const FColor C = Image.GetPixel(X, Y);
            if (C.R + C.G + C.B > 600)
            {
                ++Ink.Pixels;
                Ink.Left = std::min(Ink.Left, X);
                Ink.Right = std::max(Ink.Right, X);
            }
        }
    }
    return Ink;
}
} // namespace

TEST(WorldTextFacing, TextReadsLeftToRightAndKeepsItsWidthFromTheFrontBehindAndTheSide)
{
    UseOffscreenVideo();
    FWindowSettings Settings;
    Settings.Width = Width;
    Settings.Height = Height;
    Settings.bVSync = false;
    std::string Error;
    std::unique_ptr<FGameWindow> Window = FGameWindow::Create(Settings, Error);
    std::unique_ptr<IRenderer> Renderer = Window ? CreateOpenGLRenderer(Error) : nullptr;
    if (!Renderer)
    {
        GTEST_SKIP() << "No OpenGL 3.3 window here: " << Error;
    }
    // "L" left-aligned at the text's origin: from the front its ink runs to the viewer's right
    // of the origin; mirrored it would run to the left.
    struct FCase
    {
        const char* Seen;
        double Yaw;
    };
    for (const FCase& Case : {FCase{"from the front", 180.0}, FCase{"from behind", 0.0}, FCase{"edge-on", 90.0}})
    {
        FRenderScene Scene;
        Scene.Reset();
        Scene.SkyZenith = Scene.SkyHorizon = FLinearColor::Black;
        FTextItem Text;
        Text.Text = "LLLL";
        Text.WorldSize = 100.0f;
        Text.Transform = FTransform(FRotator(0, Case.Yaw, 0), FVector(500, 0, 50));
        Text.Color = FColor::White;
        Scene.Texts.push_back(Text);
        const FSceneView View = FSceneView::Make(FMinimalViewInfo(), Width, Height);
        Renderer->BeginFrame(Width, Height);
        Renderer->RenderScene(Scene, View);
        FImage Image;
        ASSERT_TRUE(Renderer->ReadPixels(Image, Error)) << Error;
        const FInk Ink = InkOf(Image);
        EXPECT_GT(Ink.Pixels, 200) << Case.Seen;
        EXPECT_GE(Ink.Left, Width / 2 - 2) << Case.Seen << ": the text starts at its origin and runs right";
        EXPECT_GT(Ink.Right - Ink.Left, 40) << Case.Seen << ": its full width, not a sliver";
    }
}
