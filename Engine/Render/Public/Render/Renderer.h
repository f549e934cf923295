// IRenderer: draws frames of a scene. A frame is BeginFrame, RenderScene, any
// overlay drawing (the UI host draws its own), ReadPixels if a screenshot is
// wanted, then the window presents and EndFrame. The null renderer stands in on servers
// and with -nullrhi: it draws nothing and keeps no picture.
#pragma once
#include "Render/Image.h"

#include "Core/CoreTypes.h"

#include <memory>
#include <string>

class UTextureRenderTargetCube;
struct FRenderScene;
struct FSceneView;

// Draws of the last frame; an overlay counts as a draw of its own.
struct FRenderStats
{
    uint64 FramesDrawn = 0;
    int32 MeshesDrawn = 0;
    int32 MeshesCulled = 0;
    int32 ProceduralSectionsDrawn = 0;
    int32 SkeletalMeshesDrawn = 0;
    int32 TextsDrawn = 0;
    int32 PointLightsUsed = 0;
    int32 VolumesDrawn = 0;
    // Shadow map views drawn (the sun's, a spot light's, each face of a point light's).
    int32 ShadowViewsDrawn = 0;
    // The exposure the last frame was drawn at, its bias included.
    float ExposureEV100 = 0.0f;
};

class IRenderer
{
public:
    virtual ~IRenderer() = default;
    virtual const char* GetRendererName() const = 0;
    virtual bool IsNullRenderer() const { return false; }

    virtual void BeginFrame(int32 SizeX, int32 SizeY) = 0;
    virtual void RenderScene(const FRenderScene& Scene, const FSceneView& View) = 0;
    // Draws the scene into face Face (0..5) of the cube target, whose picture the renderer makes on first use
    // and keeps; call it outside a frame (before BeginFrame). Nothing on a renderer that keeps no pictures.
    virtual void RenderCubeFace(const FRenderScene&, const FSceneView&, const UTextureRenderTargetCube&, int32) {}
    // The frame as drawn so far; false with a reason when there is no picture.
    virtual bool ReadPixels(FImage& OutImage, std::string& OutError) = 0;
    // Waits until the GPU has finished the frame (for timing).
    virtual void Finish() {}
    // After the frame is presented: a renderer that draws ahead of the GPU holds it to a frame or two.
    virtual void EndFrame() {}

    const FRenderStats& GetStats() const { return Stats; }

protected:
    FRenderStats Stats;
};

class FNullRenderer : public IRenderer
{
public:
    const char* GetRendererName() const override { return "Null"; }
    bool IsNullRenderer() const override { return true; }
    void BeginFrame(int32, int32) override {}
    void RenderScene(const FRenderScene& Scene, const FSceneView& View) override;
    bool ReadPixels(FImage& OutImage, std::string& OutError) override;
};

// An OpenGL 3.3 core renderer on the calling thread's current context; null with a reason when
// the context is too old or a shader does not build.
std::unique_ptr<IRenderer> CreateOpenGLRenderer(std::string& OutError);
