// The GLSL a lit program reads shadows with (the atlas and views of GL/GLShadows.h).
// SunShadow and PointShadow give how much of a light reaches a point (0 shadowed ..
// 1 lit), from the point (camera-relative cm) and its unit normal toward the viewer's
// side: the point is first pushed along the normal by a texel and a half of its view,
// so a lit surface never shadows itself. The sun's shadow fades out toward the edge of
// its box; a point light picks the cube face the point lies in. A draw's lights say
// which of them has shadows in uPointShadow (its first view, -1 none) and
// uPointShadowFaces (1 for a spot, 6 for a point light). Programs built without VN_SUN_SHADOW or
// VN_POINT_SHADOWS read no shadow at all.
#pragma once

#define VN_GLSL_SHADOWS                                                                                            \
    "uniform sampler2DShadow uShadowAtlas;\n"                                                                      \
    "uniform mat4 uSunShadow;\n"                                                                                   \
    "uniform vec4 uSunShadowRect;\n"                                                                               \
    "uniform vec4 uSunShadowReach;\n"                                                                              \
    "uniform float uSunShadowTexel;\n"                                                                             \
    "uniform mat4 uShadowViews[16];\n"                                                                             \
    "uniform vec4 uShadowRects[16];\n"                                                                             \
    "uniform int uPointShadow[8];\n"                                                                               \
    "uniform int uPointShadowFaces[8];\n"                                                                          \
    "uniform float uPointShadowTexel[8];\n"                                                                        \
    "float ShadowLookup(mat4 View, vec4 Rect, vec3 P)\n"                                                           \
    "{\n"                                                                                                          \
    "    vec4 Clip = View * vec4(P, 1.0);\n"                                                                       \
    "    vec3 Ndc = Clip.xyz / Clip.w;\n"                                                                          \
    "    if (Clip.w <= 0.0 || any(greaterThan(abs(Ndc), vec3(1.0))))\n"                                           \
    "    {\n"                                                                                                      \
    "        return 1.0;\n"                                                                                        \
    "    }\n"                                                                                                      \
    "    vec2 UV = Rect.xy + (Ndc.xy * 0.5 + 0.5) * Rect.zw;\n"                                                   \
    "    return texture(uShadowAtlas, vec3(UV, Ndc.z * 0.5 + 0.5));\n"                                            \
    "}\n"                                                                                                          \
    "float SunShadow(vec3 P, vec3 N)\n"                                                                            \
    "{\n"                                                                                                          \
    "#if VN_SUN_SHADOW\n"                                                                                          \
    "    float Lit = ShadowLookup(uSunShadow, uSunShadowRect, P + N * (1.5 * uSunShadowTexel));\n"                \
    "    float Edge = length(P.xy - uSunShadowReach.xy) / uSunShadowReach.w;\n"                                   \
    "    return mix(Lit, 1.0, clamp(Edge * 5.0 - 4.0, 0.0, 1.0));\n"                                               \
    "#else\n"                                                                                                      \
    "    return 1.0;\n"                                                                                            \
    "#endif\n"                                                                                                     \
    "}\n"                                                                                                          \
    "float PointShadow(int Light, vec3 P, vec3 N, vec3 LightAt)\n"                                                 \
    "{\n"                                                                                                          \
    "#if VN_POINT_SHADOWS\n"                                                                                       \
    "    int First = uPointShadow[Light];\n"                                                                       \
    "    vec3 Q = P + N * (1.5 * uPointShadowTexel[Light] * length(P - LightAt));\n"                              \
    "    vec3 D = Q - LightAt;\n"                                                                                  \
    "    vec3 A = abs(D);\n"                                                                                       \
    "    int Face = A.x >= A.y && A.x >= A.z ? (D.x > 0.0 ? 0 : 1) : (A.y >= A.z ? (D.y > 0.0 ? 2 : 3) : (D.z > 0.0 ? 4 : 5));\n" \
    "    int View = max(First, 0) + (uPointShadowFaces[Light] == 6 ? Face : 0);\n"                                \
    "    return First < 0 ? 1.0 : ShadowLookup(uShadowViews[View], uShadowRects[View], Q);\n"                      \
    "#else\n"                                                                                                      \
    "    return 1.0;\n"                                                                                            \
    "#endif\n"                                                                                                     \
    "}\n"
