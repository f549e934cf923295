// FGLDepthOfField: the depth-of-field pass over a finished frame. It copies the
// frame's colour and depth into textures it owns and draws the frame back, each
// pixel blurred over a disc as wide as its circle of confusion through a thin lens
// (a 36 mm wide sensor behind the view's field of view, focused at the scene's focal
// distance, opened to its f-number), up to a few pixels. A frame without depth of
// field never reaches it. Owned by the renderer.
#pragma once
#include "GL/GLApi.h"
#include "GL/GLProgram.h"

#include "Core/CoreTypes.h"

#include <string>

struct FRenderScene;
struct FSceneView;

class FGLDepthOfField
{
public:
    FGLDepthOfField() = default;
    FGLDepthOfField(const FGLDepthOfField&) = delete;
    FGLDepthOfField& operator=(const FGLDepthOfField&) = delete;
    ~FGLDepthOfField();

    bool Initialize(std::string& OutError);
    // Blurs the bound frame buffer's picture (SizeX by SizeY) by Scene's depth of field; EmptyVertexArray draws the screen.
    void Apply(const FRenderScene& Scene, const FSceneView& View, GLuint EmptyVertexArray);

    // The widest blur, pixels per 720 rows of the frame.
    static constexpr float MaxRadiusPer720Rows = 12.0f;

private:
    bool CopyFrame(int32 SizeX, int32 SizeY);

    FGLProgram Program;
    GLuint ColorTexture = 0;
    GLuint DepthTexture = 0;
    int32 CopiedSizeX = 0;
    int32 CopiedSizeY = 0;
    bool bCopyFailed = false;
};
