// For tests that look at a world as a player would: TWorldPictureTest gives a test fixture (built
// on FBase, whose SetUp makes the world) an offscreen window and an OpenGL renderer of Width x
// Height, skipping the test where no OpenGL 3.3 window can be made; DrawWorldPicture draws a
// world from a camera and reads the picture back. The fixture owns window and renderer; the
// renderer goes first.
#pragma once
#include "Render/MinimalViewInfo.h"
#include "Render/RenderScene.h"
#include "Render/SceneGather.h"
#include "Render/SceneView.h"

#include "OffscreenRenderer.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

// A failed read-back fails the calling test and gives an empty picture.
inline FImage DrawWorldPicture(const UWorld& World, IRenderer& Renderer, const FMinimalViewInfo& Camera, int32 Width,
                               int32 Height)
{
    const FSceneView View = FSceneView::Make(Camera, Width, Height);
    FRenderScene Scene;
    VNScene::GatherScene(World, View, Scene);
    Renderer.BeginFrame(Width, Height);
    Renderer.RenderScene(Scene, View);
    FImage Image;
    std::string Error;
    EXPECT_TRUE(Renderer.ReadPixels(Image, Error)) << Error;
    return Image;
}

template <class FBase, int32 Width, int32 Height>
class TWorldPictureTest : public FBase
{
protected:
    void SetUp() override
    {
        FBase::SetUp();
        std::string Error;
        if (!OpenOffscreenRenderer(Width, Height, GameWindow, Renderer, Error))
        {
            GTEST_SKIP() << "No OpenGL 3.3 window here: " << Error;
        }
    }
    void TearDown() override
    {
        Renderer.reset();
        GameWindow.reset();
        FBase::TearDown();
    }

    FImage DrawWorld(const UWorld& World, const FMinimalViewInfo& Camera) { return DrawWorldPicture(World, *Renderer, Camera, Width, Height); }

    std::unique_ptr<FGameWindow> GameWindow;
    std::unique_ptr<IRenderer> Renderer;
};
