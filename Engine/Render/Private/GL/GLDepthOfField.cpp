/*
 * Blurs a finished frame as a thin lens would. Apply has CopyFrame take the bound framebuffer's
 * colour and depth into textures left on units 0 and 1, then draws one screen triangle that reads
 * both and writes into that same framebuffer. The copy comes first because a pass cannot reliably
 * sample the picture it is drawing into. Once a copy fails, this and all later frames stay
 * unblurred.
 */
#include "GL/GLDepthOfField.h"

#include "GL/GLScreenCopy.h"
#include "GL/GLShaderSources.h"

#include "Render/RenderLog.h"
#include "Render/RenderScene.h"
#include "Render/SceneView.h"

#include "Core/MathUtil.h"

#include <algorithm>
#include <cmath>

namespace
{
constexpr double SensorWidthCm = 3.6;
} // namespace

FGLDepthOfField::~FGLDepthOfField()
{
    for (GLuint* Texture : {&ColorTexture, &DepthTexture})
    {
        if (*Texture)
        {
            GetGL().glDeleteTextures(1, Texture);
        }
    }
}

bool FGLDepthOfField::Initialize(std::string& OutError)
{
    return Program.Build("depth of field", VNShaders::ScreenVertex, VNShaders::DepthOfFieldFragment, OutError);
}

bool FGLDepthOfField::CopyFrame(int32 SizeX, int32 SizeY)
{
    if (bCopyFailed)
    {
        return false;
    }
    FGLApi& GL = GetGL();
    // Drains older errors, so that the check after the copies sees only theirs.
    while (GL.glGetError() != GL_NO_ERROR)
    {
    }
    // The textures are made again only when the frame's size changes; else the frame is copied into them.
    const bool bSameSize = ColorTexture && SizeX == CopiedSizeX && SizeY == CopiedSizeY;
    CopyFramebufferToTexture(ColorTexture, GL_TEXTURE0, GL_RGBA8, SizeX, SizeY, bSameSize);
    CopyFramebufferToTexture(DepthTexture, GL_TEXTURE1, GL_DEPTH_COMPONENT24, SizeX, SizeY, bSameSize);
    CopiedSizeX = SizeX;
    CopiedSizeY = SizeY;
    if (GL.glGetError() != GL_NO_ERROR)
    {
        VN_LOG(LogRender, Warning, "The frame cannot be copied here: it is drawn without depth of field");
        bCopyFailed = true;
        return false;
    }
    return true;
}

void FGLDepthOfField::Apply(const FRenderScene& Scene, const FSceneView& View, GLuint EmptyVertexArray)
{
    if (!CopyFrame(View.SizeX, View.SizeY))
    {
        return;
    }
    // Thin lens, in cm: the blur circle's radius in pixels is Scale * |depth - focus| / depth.
    const double HalfFov = FMath::DegreesToRadians(static_cast<double>(View.ViewInfo.GetClampedFOV())) * 0.5;
    // A 90 degree view has tan(45) = 1, which gives a focal length of 1.8 cm.
    const double FocalLength = SensorWidthCm * 0.5 / std::tan(HalfFov);
    // Focus stays at least 1 cm beyond the focal length, as Scale divides by their difference.
    const double Focus = std::max(static_cast<double>(Scene.FocalDistance), FocalLength + 1.0);
    const double Aperture = FocalLength / std::max(static_cast<double>(Scene.FStop), 0.01);
    // With the 1.8 cm lens at f/2, focus at 300 cm and 1920 columns: 0.5 * 0.9 * 1.8 / 298.2 *
    // 1920 / 3.6, about 1.45 pixels, the radius that very distant things approach.
    const double Scale = 0.5 * Aperture * FocalLength / (Focus - FocalLength) * View.SizeX / SensorWidthCm;
    // 1080 rows allow 18 pixels.
    const float MaxRadius = std::max(1.0f, MaxRadiusPer720Rows * static_cast<float>(View.SizeY) / 720.0f);

    FGLApi& GL = GetGL();
    GL.glDisable(GL_DEPTH_TEST);
    GL.glDisable(GL_BLEND);
    GL.glDepthMask(GL_FALSE);
    Program.Use();
    GL.glUniform1i(Program.Uniform("uColor"), 0);
    GL.glUniform1i(Program.Uniform("uDepth"), 1);
    GL.glUniform2f(Program.Uniform("uViewport"), static_cast<float>(View.SizeX), static_cast<float>(View.SizeY));
    GL.glUniform2f(Program.Uniform("uClip"), FSceneView::NearClip, FSceneView::FarClip);
    GL.glUniform3f(Program.Uniform("uLens"), static_cast<float>(Focus), static_cast<float>(Scale), MaxRadius);
    GL.glBindVertexArray(EmptyVertexArray);
    GL.glDrawArrays(GL_TRIANGLES, 0, 3);
    // Depth writes come back on because a depth clear obeys this mask too; the depth test and
    // blending stay off on return.
    GL.glDepthMask(GL_TRUE);
    GL.glActiveTexture(GL_TEXTURE1);
    GL.glBindTexture(GL_TEXTURE_2D, 0);
    GL.glActiveTexture(GL_TEXTURE0);
    GL.glBindTexture(GL_TEXTURE_2D, 0);
}
