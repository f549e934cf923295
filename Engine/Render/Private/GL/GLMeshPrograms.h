// FGLMeshPrograms: the lit surfaces' programs, one for each set of features a draw
// needs, built the first time a draw asks for it and kept. A software rasteriser
// runs both sides of every branch and every loop to its end, so a draw without
// highlights, hot metal, mottling, fog or shadows in reach, or with fewer lights,
// takes a program built without them (VNShaders::MeshFragmentBody's switches).
#pragma once
#include "GL/GLProgram.h"

#include "Core/CoreTypes.h"

#include <memory>
#include <string>
#include <unordered_map>

namespace EMeshFeature
{
enum : uint32
{
    Skinned = 1u << 0,
    HotMetal = 1u << 1,
    Mottle = 1u << 2,
    Highlights = 1u << 3,
    Fog = 1u << 4,
    SunShadow = 1u << 5,
    PointShadows = 1u << 6,
};
// The light slots (FGLDrawLights::SlotsFor) sit above the switches.
constexpr uint32 LightShift = 8;
} // namespace EMeshFeature

// A lit program and the frame whose uniforms it holds (0: none yet).
struct FGLLitProgram
{
    FGLProgram Program;
    uint64 FrameSet = 0;
};

class FGLMeshPrograms
{
public:
    // Null, with the reason logged once, when the program does not build here.
    FGLLitProgram* Get(uint32 Features);

private:
    std::unordered_map<uint32, std::unique_ptr<FGLLitProgram>> Programs;
};
