/*
 * Stands in for a renderer where there is none: it draws nothing, copies scene counts into Stats,
 * adding up only FramesDrawn, and refuses ReadPixels with a reason.
 */
#include "Render/RenderScene.h"
#include "Render/Renderer.h"

void FNullRenderer::RenderScene(const FRenderScene& Scene, const FSceneView&)
{
    ++Stats.FramesDrawn;
    Stats.MeshesDrawn = static_cast<int32>(Scene.Meshes.size());
    Stats.MeshesCulled = 0;
    Stats.ProceduralSectionsDrawn = 0;
    Stats.TextsDrawn = static_cast<int32>(Scene.Texts.size());
    Stats.PointLightsUsed = static_cast<int32>(Scene.PointLights.size());
}

bool FNullRenderer::ReadPixels(FImage&, std::string& OutError)
{
    OutError = "There is no picture without a renderer (this process runs without one).";
    return false;
}
