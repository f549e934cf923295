/*
 * Makes a cube texture that can be drawn into one face at a time and then sampled as a whole.
 * Create allocates the six faces, one depth buffer and one framebuffer, and tests the set by
 * attaching face 0 through BindFace. After that the caller binds a face, draws, and goes on to the
 * next. The depth buffer serves all six faces, so it must be cleared between them.
 */
#include "GL/GLCubeTarget.h"

FGLCubeTarget::~FGLCubeTarget()
{
    FGLApi& GL = GetGL();
    if (Framebuffer)
    {
        GL.glDeleteFramebuffers(1, &Framebuffer);
    }
    if (Depth)
    {
        GL.glDeleteRenderbuffers(1, &Depth);
    }
    if (Texture)
    {
        GL.glDeleteTextures(1, &Texture);
    }
}

bool FGLCubeTarget::Create(int32 FaceSize, std::string& OutError)
{
    FGLApi& GL = GetGL();
    Size = FaceSize;
    GL.glGenTextures(1, &Texture);
    GL.glBindTexture(GL_TEXTURE_CUBE_MAP, Texture);
    for (GLenum Face = 0; Face < 6; ++Face)
    {
        // Only level 0 is allocated and no pixels are given, so a face's content is undefined
        // until it is drawn.
        GL.glTexImage2D(GL_TEXTURE_CUBE_MAP_POSITIVE_X + Face, 0, GL_RGBA16F, Size, Size, 0, GL_RGBA, GL_FLOAT, nullptr);
    }
    // GL's default minifying filter reads mipmaps; with level 0 alone the texture would be
    // incomplete.
    GL.glTexParameteri(GL_TEXTURE_CUBE_MAP, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    GL.glTexParameteri(GL_TEXTURE_CUBE_MAP, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    GL.glTexParameteri(GL_TEXTURE_CUBE_MAP, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    GL.glTexParameteri(GL_TEXTURE_CUBE_MAP, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    GL.glTexParameteri(GL_TEXTURE_CUBE_MAP, GL_TEXTURE_WRAP_R, GL_CLAMP_TO_EDGE);
    GL.glBindTexture(GL_TEXTURE_CUBE_MAP, 0);

    GL.glGenRenderbuffers(1, &Depth);
    GL.glBindRenderbuffer(GL_RENDERBUFFER, Depth);
    GL.glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, Size, Size);
    GL.glBindRenderbuffer(GL_RENDERBUFFER, 0);

    GL.glGenFramebuffers(1, &Framebuffer);
    GL.glBindFramebuffer(GL_FRAMEBUFFER, Framebuffer);
    // Depth is attached once and stays; BindFace changes the colour attachment only.
    GL.glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, Depth);
    const bool bDrawable = BindFace(0);
    GL.glBindFramebuffer(GL_FRAMEBUFFER, 0);
    if (!bDrawable)
    {
        OutError = "The OpenGL driver cannot draw into a cube map of 16-bit floats.";
    }
    return bDrawable;
}

// The framebuffer stays bound on return, also when the result is false.
bool FGLCubeTarget::BindFace(int32 Face)
{
    FGLApi& GL = GetGL();
    GL.glBindFramebuffer(GL_FRAMEBUFFER, Framebuffer);
    GL.glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_CUBE_MAP_POSITIVE_X + static_cast<GLenum>(Face),
                              Texture, 0);
    GL.glViewport(0, 0, Size, Size);
    return GL.glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
}
