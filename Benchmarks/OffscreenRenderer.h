// An offscreen window and its OpenGL renderer for the benchmarks that draw a
// frame by hand; the window must outlive the renderer, so both travel together.
#pragma once

#include "Render/GameWindow.h"
#include "Render/RenderScene.h"
#include "Render/Renderer.h"
#include "Render/SceneView.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <memory>
#include <string>

struct FOffscreenRenderer
{
    std::unique_ptr<FGameWindow> Window;
    std::unique_ptr<IRenderer> Renderer;
};

// Renderer is null when no window could be opened.
inline FOffscreenRenderer OpenOffscreenRenderer(int Width, int Height)
{
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    setenv("MESA_SHADER_CACHE_DISABLE", "true", 0);
    FWindowSettings Settings;
    Settings.Width = Width;
    Settings.Height = Height;
    Settings.bVSync = false;
    std::string Error;
    FOffscreenRenderer Out;
    Out.Window = FGameWindow::Create(Settings, Error);
    if (Out.Window)
    {
        Out.Renderer = CreateOpenGLRenderer(Error);
    }
    return Out;
}

// One untimed frame first (it uploads what the scene needs and may finish building the
// shaders), then one frame per iteration.
inline void DrawTimedFrames(benchmark::State& State, IRenderer& Renderer, const FRenderScene& Scene, const FSceneView& View)
{
    Renderer.BeginFrame(View.SizeX, View.SizeY);
    Renderer.RenderScene(Scene, View);
    Renderer.Finish();
    for (auto _ : State)
    {
        Renderer.BeginFrame(View.SizeX, View.SizeY);
        Renderer.RenderScene(Scene, View);
        Renderer.Finish();
    }
}
