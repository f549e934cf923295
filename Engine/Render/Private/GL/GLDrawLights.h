// FGLDrawLights: the point and spot lights one draw is lit by (the renderer chooses the
// nearest that share a lighting channel with it, nearest first), ready for the lit
// programs' uniforms: camera-relative places and radii, colours times strength, aims
// and cones, and each one's shadow views (-1 without). Upload sets them on a program
// that loops over a fixed number of lights; the ones past Count give no light.
#pragma once
#include "GL/GLProgram.h"

#include "Core/CoreTypes.h"

struct FGLDrawLights
{
    static constexpr int32 Most = 8;

    int32 Count = 0;
    bool bAnyShadow = false;
    float Positions[Most * 4] = {};
    float Colors[Most * 3] = {};
    float Aims[Most * 4] = {};
    float Inners[Most] = {};
    GLint ShadowFirst[Most] = {};
    GLint ShadowFaces[Most] = {};
    float ShadowTexel[Most] = {};

    // The lights a program looping over Slots (1..Most) of them reads.
    void Upload(FGLProgram& Program, int32 Slots) const;
    // The fewest slots of the lit programs' sizes (0, 1, 2, 4 or 8) that hold Count lights.
    static int32 SlotsFor(int32 Count);
};
