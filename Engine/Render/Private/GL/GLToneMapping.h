// The GLSL every lit program ends with: ToSRGB takes the renderer's linear light
// through the frame's exposure (uExposureStops, from the reference exposure) and the
// filmic curve of Render/Exposure.h, then encodes it as sRGB for display; EncodeSRGB
// alone encodes what needs no exposure. The curve's numbers are Exposure.h's. The encoding is a close fit to the sRGB
// curve made of square roots, which software rasterisers draw far cheaper than pow.
#pragma once
#include "Render/Exposure.h"

static_assert(VNExposure::ShoulderStart == 0.6f, "the shader's filmic curve starts its shoulder at 0.6");

#define VN_GLSL_SRGB                                                                                               \
    "uniform float uExposureStops;\n"                                                                              \
    "vec3 EncodeSRGB(vec3 C)\n"                                                                                    \
    "{\n"                                                                                                          \
    "    C = clamp(C, 0.0, 1.0);\n"                                                                                \
    "    vec3 S1 = sqrt(C);\n"                                                                                     \
    "    vec3 S2 = sqrt(S1);\n"                                                                                    \
    "    vec3 S3 = sqrt(S2);\n"                                                                                    \
    "    vec3 Curve = 0.662002687 * S1 + 0.684122060 * S2 - 0.323583601 * S3 - 0.0225411470 * C;\n"               \
    "    return mix(C * 12.92, Curve, step(vec3(0.0031308), C));\n"                                                \
    "}\n"                                                                                                          \
    "vec3 Filmic(vec3 X)\n"                                                                                        \
    "{\n"                                                                                                          \
    "    float Peak = max(max(X.r, X.g), X.b);\n"                                                                  \
    "    float Shown = min(Peak, 0.6) + 0.4 * (1.0 - exp(-max(Peak - 0.6, 0.0) * 2.5));\n"                         \
    "    return X * (Shown / max(Peak, 1e-6));\n"                                                                  \
    "}\n"                                                                                                          \
    "vec3 ToSRGB(vec3 C)\n"                                                                                        \
    "{\n"                                                                                                          \
    "    return EncodeSRGB(Filmic(max(C, 0.0) * exp2(uExposureStops)));\n"                                        \
    "}\n"
