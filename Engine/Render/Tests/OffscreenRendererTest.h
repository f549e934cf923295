// TOffscreenRendererTest: a fixture whose test suite shares one offscreen window and
// OpenGL renderer of Width × Height pixels, made once for the suite and freed after it.
// Where no OpenGL 3.3 window can be made, every test of the suite is skipped with why.
// Each test starts from an empty Scene; Draw renders it and reads the frame back.
#pragma once
#include "Render/GameWindow.h"
#include "Render/Image.h"
#include "Render/RenderScene.h"
#include "Render/Renderer.h"
#include "Render/SceneView.h"

#include "OffscreenRenderer.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

template <int32 WidthPixels, int32 HeightPixels>
class TOffscreenRendererTest : public ::testing::Test
{
protected:
    static constexpr int32 Width = WidthPixels;
    static constexpr int32 Height = HeightPixels;

    static void SetUpTestSuite() { OpenOffscreenRenderer(Width, Height, Window, Renderer, SetUpError); }
    static void TearDownTestSuite()
    {
        Renderer.reset();
        Window.reset();
    }
    void SetUp() override
    {
        if (!Renderer)
        {
            GTEST_SKIP() << "No OpenGL 3.3 window here: " << SetUpError;
        }
        Scene.Reset();
    }

    FImage Draw(const FSceneView& View)
    {
        Renderer->BeginFrame(Width, Height);
        Renderer->RenderScene(Scene, View);
        FImage Image;
        std::string Error;
        EXPECT_TRUE(Renderer->ReadPixels(Image, Error)) << Error;
        return Image;
    }
    // From the origin looking along +X, or from ViewInfo.
    FImage Draw(const FMinimalViewInfo& ViewInfo = FMinimalViewInfo()) { return Draw(FSceneView::Make(ViewInfo, Width, Height)); }

    static inline std::unique_ptr<FGameWindow> Window;
    static inline std::unique_ptr<IRenderer> Renderer;
    static inline std::string SetUpError;
    FRenderScene Scene;
};
