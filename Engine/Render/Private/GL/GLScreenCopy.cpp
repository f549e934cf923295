/*
 * Copies the bound framebuffer's colour or depth, as InternalFormat decides, from its lower left
 * corner into a texture. The texture is left bound on Unit with that unit active, and the depth of
 * field pass samples it from there.
 */
#include "GL/GLScreenCopy.h"

void CopyFramebufferToTexture(GLuint& Texture, GLenum Unit, GLenum InternalFormat, int32 SizeX, int32 SizeY,
                              bool bSameSize)
{
    FGLApi& GL = GetGL();
    if (!Texture)
    {
        GL.glGenTextures(1, &Texture);
        // A new texture has no storage yet, so a sub-image copy into it would fail.
        bSameSize = false;
    }
    GL.glActiveTexture(Unit);
    GL.glBindTexture(GL_TEXTURE_2D, Texture);
    GL.glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    GL.glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    GL.glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    GL.glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    if (bSameSize)
    {
        GL.glCopyTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, 0, 0, SizeX, SizeY);
    }
    else
    {
        GL.glCopyTexImage2D(GL_TEXTURE_2D, 0, InternalFormat, 0, 0, SizeX, SizeY, 0);
    }
}
