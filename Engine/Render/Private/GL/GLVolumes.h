// FGLVolumes: draws a frame's cloud volumes after the opaque scene and the sky,
// far ones first, blended over what is there. The scene's depth is copied once a
// frame (only when a volume is drawn) so a march stops at the first solid
// surface. A pack texture's frame is uploaded when the frame shown changes; a
// texture no longer drawn is dropped.
#pragma once
#include "GL/GLApi.h"
#include "GL/GLProgram.h"

#include "Core/CoreTypes.h"

#include <functional>
#include <unordered_map>

class FGLMesh;
struct FRenderScene;
struct FSceneView;
struct FVolumeDrawItem;
struct FLinearColor;
struct FVector;

class FGLVolumes
{
public:
    // Chooses and sets the point lights of one draw: program, centre, radius, lighting channels.
    using FSetLights = std::function<void(FGLProgram&, const FVector&, double, uint8)>;

    FGLVolumes() = default;
    ~FGLVolumes();
    FGLVolumes(const FGLVolumes&) = delete;
    FGLVolumes& operator=(const FGLVolumes&) = delete;

    bool Initialize(std::string& OutError);
    // Returns how many volumes were drawn.
    int32 Draw(const FRenderScene& Scene, const FSceneView& View, float ExposureStops, const FGLMesh& Cube,
               const FSetLights& SetLights);

    static constexpr int MarchSteps = 24;

private:
    struct FTextureEntry
    {
        GLuint Texture = 0;
        int32 Frame = -1;
        uint64 LastDrawn = 0;
    };
    bool CopySceneDepth(int32 SizeX, int32 SizeY);
    void BindPackFrame(const FVolumeDrawItem& Item);
    void DropUndrawnTextures();
    void DrawOne(const FVolumeDrawItem& Item, const FSceneView& View, const FLinearColor& Ambient, const FGLMesh& Cube,
                 const FSetLights& SetLights);

    FGLProgram Program;
    GLuint DepthTexture = 0;
    bool bDepthCopyFailed = false;
    uint64 DrawCount = 0;
    std::unordered_map<uint64, FTextureEntry> Textures;
};
