// FGLVolumes: draws a frame's cloud volumes after the opaque scene and the sky, at a
// Reduction-th of the frame's size each way (GL/GLCloudShaders.h): the scene's depth
// is copied once a frame (only when a volume is drawn) and shrunk to that size, each
// small pixel's ray is marched once through all the volumes of a pass, front to back,
// stopping at the first solid surface or full opacity. A pass holds up to four volumes
// of one kind (pack or own clouds, pack clouds of one texture and frame) that share
// their lighting channels, lit by the (up to eight) point lights nearest them that
// share a channel; passes lie over each other at the small size, far ones first, and
// the result is laid over the frame once by a depth-aware upsampling. A pack texture's
// frame is uploaded when the frame shown changes; a texture no longer drawn is dropped.
#pragma once
#include "GL/GLApi.h"
#include "GL/GLDrawLights.h"
#include "GL/GLProgram.h"

#include "Core/CoreTypes.h"

#include <functional>
#include <memory>
#include <unordered_map>
#include <vector>

struct FLinearColor;
struct FRenderScene;
struct FSceneView;
struct FVolumeDrawItem;
struct FVector;

class FGLVolumes
{
public:
    // The point lights of one draw, nearest first: centre, radius, lighting channels.
    using FChooseLights = std::function<FGLDrawLights(const FVector&, double, uint8)>;

    FGLVolumes() = default;
    ~FGLVolumes();
    FGLVolumes(const FGLVolumes&) = delete;
    FGLVolumes& operator=(const FGLVolumes&) = delete;

    bool Initialize(std::string& OutError);
    // Returns how many volumes were drawn. Leaves the framebuffer it found bound, with blending off.
    int32 Draw(const FRenderScene& Scene, const FSceneView& View, float ExposureStops, GLuint EmptyVertexArray,
               const FChooseLights& ChooseLights);

    // A step is never shorter (cm), grows by this share of its distance from the camera, and a
    // ray takes at most MaxSteps of them.
    static constexpr float ShortestStep = 40.0f;
    static constexpr float StepGrowth = 0.06f;
    static constexpr int MaxSteps = 48;
    // Frame pixels per marched pixel, each way: clouds are soft, and the depth-aware upsampling
    // keeps them off the edges of what stands before them.
    static constexpr int32 Reduction = 4;

private:
    struct FTextureEntry
    {
        GLuint Texture = 0;
        int32 Frame = -1;
        uint64 LastDrawn = 0;
    };
    struct FPass
    {
        std::vector<const FVolumeDrawItem*> Items;
        double Distance = 0.0;
    };
    // The small targets: the scene's shrunk depth and the clouds marched.
    struct FSmallTargets
    {
        GLuint Depth = 0;
        GLuint DepthFramebuffer = 0;
        GLuint Clouds = 0;
        GLuint CloudsFramebuffer = 0;
        int32 SizeX = 0;
        int32 SizeY = 0;
    };
    bool CopySceneDepth(int32 SizeX, int32 SizeY);
    bool MakeSmallTargets(int32 SizeX, int32 SizeY);
    void FreeSmallTargets();
    std::vector<FPass> MakePasses(const FRenderScene& Scene, const FSceneView& View) const;
    void ShrinkDepth(const FSceneView& View, GLuint EmptyVertexArray);
    void March(const FPass& Pass, const FRenderScene& Scene, const FSceneView& View, float ExposureStops, GLuint EmptyVertexArray,
               const FChooseLights& ChooseLights);
    // The march for pack clouds or our own, of so many volumes and light slots; null when it does not build.
    FGLProgram* MarchProgram(bool bPack, int32 Volumes, int32 Lights);
    void LayOver(const FSceneView& View, GLuint Framebuffer, GLuint EmptyVertexArray);
    void BindPackFrame(const FVolumeDrawItem& Item);
    void DropUndrawnTextures();

    FGLProgram DepthProgram;
    std::unordered_map<int32, std::unique_ptr<FGLProgram>> MarchPrograms;
    FGLProgram UpsampleProgram;
    GLuint DepthTexture = 0;
    int32 DepthSizeX = 0;
    int32 DepthSizeY = 0;
    bool bDepthCopyFailed = false;
    bool bTargetsFailed = false;
    FSmallTargets Small;
    uint64 DrawCount = 0;
    std::unordered_map<uint64, FTextureEntry> Textures;
};
