// Copying what the current framebuffer holds (its colour or its depth) into a
// screen-sized 2D texture, for the passes that read the finished scene back: the
// cloud volumes (depth) and the depth of field (colour and depth). The caller owns
// the texture; it is made on first use and sampled nearest, clamped to its edges.
#pragma once
#include "GL/GLApi.h"

#include "Core/CoreTypes.h"

// bSameSize: the texture already has this size, so the copy refills it instead of making it again.
void CopyFramebufferToTexture(GLuint& Texture, GLenum Unit, GLenum InternalFormat, int32 SizeX, int32 SizeY,
                              bool bSameSize);
