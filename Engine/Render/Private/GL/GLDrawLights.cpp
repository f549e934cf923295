/*
 * Sends a draw's lights to a lit program in arrays cut to that program's loop length, which
 * SlotsFor rounds up from the light count so that a few program sizes serve every draw.
 */
#include "GL/GLDrawLights.h"

#include <algorithm>

void FGLDrawLights::Upload(FGLProgram& Program, int32 Slots) const
{
    const int32 Used = std::clamp(Slots, 0, Most);
    if (Used == 0)
    {
        return;
    }
    // The slots past Count are zero: no colour, no shadow view.
    GLint NoShadow[Most];
    // Zero would name a shadow view, so slots without a light need -1. Count must not exceed Most.
    std::fill(NoShadow, NoShadow + Most, -1);
    std::copy(ShadowFirst, ShadowFirst + Count, NoShadow);
    FGLApi& GL = GetGL();
    GL.glUniform4fv(Program.Uniform("uPointPosition"), Used, Positions);
    GL.glUniform3fv(Program.Uniform("uPointColor"), Used, Colors);
    GL.glUniform4fv(Program.Uniform("uPointAim"), Used, Aims);
    GL.glUniform1fv(Program.Uniform("uPointInner"), Used, Inners);
    GL.glUniform1iv(Program.Uniform("uPointShadow"), Used, NoShadow);
    GL.glUniform1iv(Program.Uniform("uPointShadowFaces"), Used, ShadowFaces);
    GL.glUniform1fv(Program.Uniform("uPointShadowTexel"), Used, ShadowTexel);
}

// 3 lights take 4 slots and 5 take 8; above 8 the answer stays 8.
int32 FGLDrawLights::SlotsFor(int32 Count)
{
    for (const int32 Slots : {0, 1, 2, 4})
    {
        if (Count <= Slots)
        {
            return Slots;
        }
    }
    return Most;
}
