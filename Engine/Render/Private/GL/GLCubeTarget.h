// FGLCubeTarget: the GPU picture of one cube render target: a cube texture of
// four 16-bit floats a pixel, a depth buffer of one face's size and the frame
// buffer that draws into one face at a time. Owned by the renderer, kept under
// the target's key while the renderer lives.
#pragma once
#include "GL/GLApi.h"

#include "Core/CoreTypes.h"

#include <string>

class FGLCubeTarget
{
public:
    FGLCubeTarget() = default;
    FGLCubeTarget(const FGLCubeTarget&) = delete;
    FGLCubeTarget& operator=(const FGLCubeTarget&) = delete;
    ~FGLCubeTarget();

    // False with a reason when the driver cannot draw into such a cube.
    bool Create(int32 FaceSize, std::string& OutError);
    // Binds the frame buffer on face Face (0..5) with the viewport over it; false when the face cannot be drawn.
    bool BindFace(int32 Face);
    GLuint GetTexture() const { return Texture; }
    int32 GetSize() const { return Size; }

private:
    GLuint Texture = 0;
    GLuint Depth = 0;
    GLuint Framebuffer = 0;
    int32 Size = 0;
};
