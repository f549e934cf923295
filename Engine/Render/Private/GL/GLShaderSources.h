// GLSL 3.30 sources of the renderer's programs. Positions reach the shaders
// camera-relative in world axes (X forward, Y right, Z up); colours are
// linear until the fragment shader encodes them as sRGB for display.
#pragma once

namespace VNShaders
{
constexpr int MaxPointLightsPerDraw = 8;
constexpr int MaxBonesPerDraw = 48;

extern const char* const MeshVertex;
// MeshVertex with each vertex moved by up to four bones (uBones, in the mesh's frame); MeshFragment shades it.
extern const char* const SkinnedMeshVertex;
// The lit surfaces' shading, without its #version line: GL/GLMeshPrograms.h builds it once for each
// set of features (VN_LIGHTS, VN_HOT_METAL, VN_MOTTLE, VN_HIGHLIGHTS, VN_FOG, VN_SUN_SHADOW,
// VN_POINT_SHADOWS) it is asked for.
extern const char* const MeshFragmentBody;
// MeshVertex's surfaces showing a cube map along the view ray (uCube; black unless uHasCube), or, with
// uPortal, a round portal (SurfaceShading.h) on a 100 cm plane.
extern const char* const CubeViewFragment;
extern const char* const SkyVertex;
extern const char* const SkyFragment;
extern const char* const TextVertex;
extern const char* const TextFragment;
// The whole viewport (vUV 0..1) and the depth-of-field blur over a copy of the frame's colour and depth.
extern const char* const ScreenVertex;
extern const char* const DepthOfFieldFragment;
} // namespace VNShaders
