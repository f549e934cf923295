/*
 * Holds the GLSL that draws meshes, sky, text and screen passes, joined at compile time from
 * shared string macros and raw literals. A vertex shader feeds a fragment shader through variables
 * of the same name and type, so both sides have to change together. The mesh and sky shaders
 * compute in linear colour and encode to sRGB as their last step, which means the framebuffer
 * holds encoded values. Passes that read such a picture back, like depth of field and the cube
 * view, must not encode it a second time.
 */
#include "GL/GLShaderSources.h"

#include "GL/GLShadowShaders.h"
#include "GL/GLToneMapping.h"

namespace VNShaders
{
namespace
{
// The shader strings begin with this literal because #version has to precede all other code.
// MeshFragmentBody is the exception: FragmentSource in GLMeshPrograms.cpp writes the version and
// the feature switches in front of it, so a second version line there would break the build. In
// the noise below, the octave weights 0.55 + 0.3 + 0.15 add up to 1, which is what keeps Mottle
// within 0..1; a changed weight needs the others adjusted.
#define VN_GLSL_HEADER "#version 330 core\n"
// Value noise and its sum over three octaves, 0..1, for surfaces that mottle.
#define VN_GLSL_NOISE                                                                                              \
    "float Hash3(vec3 P)\n"                                                                                        \
    "{\n"                                                                                                          \
    "    P = fract(P * 0.3183099 + 0.1);\n"                                                                        \
    "    P *= 17.0;\n"                                                                                             \
    "    return fract(P.x * P.y * P.z * (P.x + P.y + P.z));\n"                                                     \
    "}\n"                                                                                                          \
    "float ValueNoise(vec3 X)\n"                                                                                   \
    "{\n"                                                                                                          \
    "    vec3 I = floor(X);\n"                                                                                     \
    "    vec3 F = fract(X);\n"                                                                                     \
    "    F = F * F * (3.0 - 2.0 * F);\n"                                                                           \
    "    return mix(mix(mix(Hash3(I), Hash3(I + vec3(1, 0, 0)), F.x),\n"                                           \
    "                   mix(Hash3(I + vec3(0, 1, 0)), Hash3(I + vec3(1, 1, 0)), F.x), F.y),\n"                     \
    "               mix(mix(Hash3(I + vec3(0, 0, 1)), Hash3(I + vec3(1, 0, 1)), F.x),\n"                           \
    "                   mix(Hash3(I + vec3(0, 1, 1)), Hash3(I + vec3(1, 1, 1)), F.x), F.y), F.z);\n"               \
    "}\n"                                                                                                          \
    "float Mottle(vec3 P)\n"                                                                                       \
    "{\n"                                                                                                          \
    "    return 0.55 * ValueNoise(P) + 0.3 * ValueNoise(P * 2.7 + 5.1) + 0.15 * ValueNoise(P * 7.3 + 1.7);\n"      \
    "}\n"
} // namespace

// uModel yields positions relative to the camera, not the world, so uViewProj must not subtract
// the camera's place again. Normals go in with w = 0, which drops any translation, and have a
// matrix of their own because a stretched model would tilt them: scaling X by 2 turns the slope
// (1, 0, -1) into (2, 0, -1), and its normal (1, 0, 1) has to become (0.5, 0, 1) to stay
// perpendicular. The unmoved position and normal go along too, so hot metal patterns stick to the
// mesh. Locations 0 to 2 match the layout FGLMesh::Upload records.
const char* const MeshVertex = VN_GLSL_HEADER R"(
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec4 aColor;
uniform mat4 uModel;
uniform mat4 uNormalMatrix;
uniform mat4 uViewProj;
out vec3 vRelative;
out vec3 vNormal;
out vec4 vColor;
out vec3 vLocal;
out vec3 vLocalNormal;
void main()
{
    vec4 World = uModel * vec4(aPosition, 1.0);
    vRelative = World.xyz;
    vNormal = (uNormalMatrix * vec4(aNormal, 0.0)).xyz;
    vColor = aColor;
    vLocal = aPosition;
    vLocalNormal = aNormal;
    gl_Position = uViewProj * World;
}
)";

// Blends four bone matrices per vertex before uModel applies. Joint numbers arrive as floats and
// are cut to integers; all four must lie in 0..47, even where the weight is 0, since the array is
// indexed regardless. The weights have to add up to 1: with a sum of 0.5, resting bones and a
// model offset of 100, a vertex at 10 gets vRelative 55 instead of 110 and is lit in the wrong
// place. The outputs match MeshVertex name for name, so one fragment body links with either.
// Mottling in local space uses the unposed position and stays put as bones move.
const char* const SkinnedMeshVertex = VN_GLSL_HEADER R"(
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec4 aColor;
layout(location = 3) in vec4 aJoints;
layout(location = 4) in vec4 aWeights;
uniform mat4 uModel;
uniform mat4 uNormalMatrix;
uniform mat4 uViewProj;
uniform mat4 uBones[48];
out vec3 vRelative;
out vec3 vNormal;
out vec4 vColor;
out vec3 vLocal;
out vec3 vLocalNormal;
void main()
{
    mat4 Skin = aWeights.x * uBones[int(aJoints.x)] + aWeights.y * uBones[int(aJoints.y)] +
                aWeights.z * uBones[int(aJoints.z)] + aWeights.w * uBones[int(aJoints.w)];
    vec4 World = uModel * (Skin * vec4(aPosition, 1.0));
    vRelative = World.xyz;
    vNormal = (uNormalMatrix * (Skin * vec4(aNormal, 0.0))).xyz;
    vColor = aColor;
    vLocal = aPosition;
    vLocalNormal = aNormal;
    gl_Position = uViewProj * World;
}
)";

// Light gathers what the matte surface receives, Shine what it mirrors; metallic removes the matte
// part, and fog covers the sum before encoding. Window brings a light to exactly 0 at its radius:
// at 100 cm of a 200 cm radius, Near is 0.5, Window 0.9375, and Falloff 0.879 / 1.25 = 0.70 before
// shadow. The 0.25 caps Falloff at 4 close up. A light without an aim gets a dot product of 0, so
// its outer cosine must be below its inner one and the inner at most 0 for Cone to be 1. VN_LIGHTS
// must not exceed the arrays' 8, FGLDrawLights::Most.
const char* const MeshFragmentBody = VN_GLSL_SRGB VN_GLSL_NOISE VN_GLSL_SHADOWS R"(
in vec3 vRelative;
in vec3 vNormal;
in vec4 vColor;
uniform vec4 uBaseColor;
uniform float uGlow;
uniform float uOpacity;       // 1 for solid draws; see-through ones are blended by it
uniform vec3 uSunDirection;   // toward the light
uniform vec3 uSunColor;       // colour times strength
uniform vec3 uSkyAmbient;
uniform vec3 uGroundAmbient;
uniform vec4 uPointPosition[8]; // xyz relative to the camera, w the radius
uniform vec3 uPointColor[8];
uniform vec4 uPointAim[8];      // xyz where a spot light shines (zero all round), w its outer cone's cosine
uniform float uPointInner[8];   // a spot light's inner cone's cosine
uniform int uFogOn;
uniform vec4 uFog;             // density per cm at the camera, falloff per cm, start, max opacity
uniform vec3 uFogColor;
in vec3 vLocal;
in vec3 vLocalNormal;
uniform int uShading;          // 0 lit, 1 hot metal
uniform vec3 uEmission;        // light given off, added as it is
uniform vec3 uHighlights;      // on (0 or 1), metallic, roughness
uniform vec4 uHotMetal;        // thin glow, slope darken, scale mottling, outside tint
uniform vec3 uOutsideColor;
uniform vec2 uMottle;          // lit surfaces: amount, blotch size (cm)
uniform vec3 uViewOrigin;      // the camera's world place, where vRelative counts from
out vec4 oColor;

// A normalised Blinn-Phong highlight of one light (colour times strength, from direction L).
vec3 Highlight(vec3 N, vec3 V, vec3 L, vec3 LightColor, vec3 F0)
{
    float Rough = uHighlights.z * uHighlights.z;
    float Shine = clamp(2.0 / max(Rough * Rough, 1e-4) - 2.0, 1.0, 4096.0);
    vec3 H = normalize(L + V);
    return LightColor * F0 * ((Shine + 2.0) / 8.0) * pow(max(dot(N, H), 0.0), Shine) * max(dot(N, L), 0.0);
}

float FogAmount(vec3 Offset)
{
    float Distance = length(Offset);
    float Rise = clamp(uFog.y * Offset.z, -60.0, 60.0);
    float Along = abs(Rise) > 1e-4 ? (1.0 - exp(-Rise)) / Rise : 1.0;
    float Depth = uFog.x * Along * max(Distance - uFog.z, 0.0);
    return min(1.0 - exp(-Depth), uFog.w);
}

void main()
{
    vec3 N = normalize(vNormal);
    // Lit from the side the camera sees, so open planes light the same from both faces.
    if (dot(N, vRelative) > 0.0)
    {
        N = -N;
    }
    vec3 V = normalize(-vRelative);
    vec3 Albedo = uBaseColor.rgb * vColor.rgb;
    vec3 Emission = uEmission;
#if VN_HOT_METAL
    {
        // Hot metal: the vertex colours are masks (red: thin, green: outside the outline).
        float Scale = uHotMetal.z * Mottle(vLocal * 0.8);
        Albedo = mix(uBaseColor.rgb, uOutsideColor, clamp(uHotMetal.w * vColor.g, 0.0, 1.0) * 0.6) * (1.0 - 0.6 * Scale);
        float Slope = 1.0 - abs(normalize(vLocalNormal).z);
        Emission *= (1.0 + uHotMetal.x * vColor.r) / (1.0 + uHotMetal.y * Slope) * (1.0 - 0.5 * Scale);
    }
#elif VN_MOTTLE
    Albedo *= 1.0 - uMottle.x * Mottle((vRelative + uViewOrigin) / uMottle.y);
#endif
    vec3 F0 = mix(vec3(0.04), Albedo, uHighlights.y);
    vec3 Shine = vec3(0.0);
    vec3 SunLight = uSunColor * SunShadow(vRelative, N);
    vec3 Light = mix(uGroundAmbient, uSkyAmbient, N.z * 0.5 + 0.5);
#if VN_HIGHLIGHTS
    vec3 R = reflect(-V, N);
    Shine += F0 * mix(uGroundAmbient, uSkyAmbient, R.z * 0.5 + 0.5) * 2.0;
    Shine += Highlight(N, V, uSunDirection, SunLight, F0);
#endif
    Light += SunLight * max(dot(N, uSunDirection), 0.0);
    for (int I = 0; I < VN_LIGHTS; ++I)
    {
        vec3 ToLight = uPointPosition[I].xyz - vRelative;
        float Distance = length(ToLight);
        float Near = Distance / uPointPosition[I].w;
        float Window = clamp(1.0 - Near * Near * Near * Near, 0.0, 1.0);
        float Falloff = Window * Window / (Distance * Distance * 1e-4 + 0.25) * PointShadow(I, vRelative, N, uPointPosition[I].xyz);
        vec3 Toward = ToLight / max(Distance, 1e-3);
        float Cone = smoothstep(uPointAim[I].w, uPointInner[I], dot(-Toward, uPointAim[I].xyz));
        Light += uPointColor[I] * Falloff * Cone * max(dot(N, Toward), 0.0);
#if VN_HIGHLIGHTS
        Shine += Highlight(N, V, Toward, uPointColor[I] * Falloff * Cone, F0);
#endif
    }
    vec3 Color = Albedo * (1.0 - uHighlights.y) * Light + Shine + Albedo * uGlow + Emission;
#if VN_FOG
    Color = mix(Color, uFogColor, FogAmount(vRelative));
#endif
    oColor = vec4(ToSRGB(Color), uOpacity);
}
)";

// The view-ray cube material: the cube's picture along the ray from the camera (world X, Y, Z sample it as
// X, Z, Y). The picture was drawn by the mesh shader, so it is sRGB-encoded already. A portal shows it
// inside its mask's circle (a share of the plane's 100 cm width), a swirl of its colour around it, and
// nothing past the plane's inscribed circle.
const char* const CubeViewFragment = VN_GLSL_HEADER VN_GLSL_SRGB VN_GLSL_NOISE R"(
in vec3 vRelative;
in vec3 vLocal;
uniform samplerCube uCube;
uniform int uHasCube;
uniform int uPortal;
uniform vec4 uSwirl;           // colour (linear), glow
uniform vec2 uPortalShape;     // mask radius, turns of the swirl so far (0..1)
out vec4 oColor;
void main()
{
    vec3 Ray = normalize(vRelative);
    vec3 Seen = uHasCube == 1 ? texture(uCube, vec3(Ray.x, Ray.z, Ray.y)).rgb : vec3(0.0);
    if (uPortal == 0)
    {
        oColor = vec4(Seen, 1.0);
        return;
    }
    vec2 P = vLocal.xy / 100.0;
    float R = length(P);
    if (R > 0.5)
    {
        discard;
    }
    float Mask = uPortalShape.x;
    float Angle = atan(P.y, P.x) + uPortalShape.y * 6.2831853 - R * 14.0;
    float Swirl = Mottle(vec3(cos(Angle) * 2.5, sin(Angle) * 2.5, R * 9.0));
    vec3 Ring = uSwirl.rgb * (0.25 + 1.2 * Swirl) * (1.0 + uSwirl.w);
    float Rim = exp(-abs(R - Mask) * 60.0);
    vec3 Inside = uHasCube == 1 ? Seen : ToSRGB(uSwirl.rgb * 0.15 * Swirl);
    float Edge = smoothstep(Mask - 0.02, Mask + 0.02, R);
    oColor = vec4(mix(Inside, ToSRGB(Ring), Edge) + ToSRGB(uSwirl.rgb * (1.0 + uSwirl.w)) * Rim * 0.5, 1.0);
}
)";

// Needs no vertex buffer: vertices 0, 1 and 2 become (-1, -1), (3, -1) and (-1, 3), a triangle
// whose long edge passes through the corner (1, 1) and so covers the whole viewport without a
// seam. Writing 1.0 to both z and w puts every pixel at depth 1, the far end. Against a depth
// buffer cleared to 1, a test of GL_LESS would reject the sky, while GL_LEQUAL lets it fill just
// the pixels nothing else covered. The core profile still wants a vertex array bound for the draw.
const char* const SkyVertex = VN_GLSL_HEADER R"(
out vec2 vClip;
void main()
{
    vClip = vec2(gl_VertexID == 1 ? 3.0 : -1.0, gl_VertexID == 2 ? 3.0 : -1.0);
    gl_Position = vec4(vClip, 1.0, 1.0);
}
)";

// The ray is normalised per pixel, as interpolation changes its length; w = 0 keeps the camera's
// place out. Colour reaches uBelow in full at Up = -1/6. Clouds stop at Up 0.03, because dividing
// by a smaller Up would stretch them without bound, and fade in until 0.25. With cover 0.5 the
// noise has to pass 0.5 to show and is full at 1.0. Fog is 0.6 at the horizon and gone at Up 0.2.
// The sun is added last, so neither clouds nor fog dim it; its disc softens between about 1.1 and
// 1.8 degrees from the centre.
const char* const SkyFragment = VN_GLSL_HEADER VN_GLSL_SRGB VN_GLSL_NOISE R"(
in vec2 vClip;
uniform mat4 uViewToWorld;
uniform vec2 uInverseFocal;
uniform vec3 uZenith;
uniform vec3 uHorizon;
uniform vec3 uBelow;
uniform vec3 uSunDirection;
uniform vec3 uSunColor;
uniform int uFogOn;
uniform vec3 uFogColor;
uniform vec2 uClouds;          // cover (0 clear), drift (sky widths)
out vec4 oColor;

// A flat layer high above: the ray meets it 1 / Up layer heights away. The clouds are the
// horizon's brightness, grey, and never hide more than half the sky's own colour.
vec3 WithClouds(vec3 Color, vec3 Ray)
{
    float Up = Ray.z;
    if (uClouds.x <= 0.0 || Up <= 0.03)
    {
        return Color;
    }
    vec2 Where = Ray.xy / Up * 0.6 + vec2(uClouds.y, uClouds.y * 0.37);
    float Shape = Mottle(vec3(Where * 1.7, 0.5));
    float Cloud = smoothstep(1.0 - uClouds.x, 1.25 - uClouds.x * 0.5, Shape) * smoothstep(0.03, 0.25, Up);
    vec3 White = vec3(max(max(uHorizon.r, uHorizon.g), uHorizon.b) * 1.05);
    return mix(Color, White * (0.85 + 0.15 * Shape), Cloud * 0.45);
}

void main()
{
    vec3 ViewRay = vec3(vClip * uInverseFocal, -1.0);
    vec3 Ray = normalize((uViewToWorld * vec4(ViewRay, 0.0)).xyz);
    float Up = Ray.z;
    vec3 Color = Up >= 0.0 ? mix(uHorizon, uZenith, pow(Up, 0.6)) : mix(uHorizon, uBelow, clamp(-Up * 6.0, 0.0, 1.0));
    Color = WithClouds(Color, Ray);
    if (uFogOn == 1)
    {
        Color = mix(Color, uFogColor, 0.6 * (1.0 - clamp(abs(Up) * 5.0, 0.0, 1.0)));
    }
    float Sun = max(dot(Ray, uSunDirection), 0.0);
    Color += uSunColor * (smoothstep(0.9995, 0.9998, Sun) * 4.0 + pow(Sun, 256.0) * 0.4);
    oColor = vec4(ToSRGB(Color), 1.0);
}
)";

// No model matrix here: text vertices have to arrive already placed in the space uViewProj takes.
// Location 1 is the atlas coordinate, where the mesh layout has a normal, so the two vertex
// layouts cannot be swapped. The fragment shader takes the glyph's coverage from the atlas's red
// channel and multiplies it by the vertex alpha. Results under 0.02 are discarded, for instance
// 0.05 * 0.3 = 0.015, so the empty part of a glyph's quad writes neither colour nor depth.
const char* const TextVertex = VN_GLSL_HEADER R"(
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec2 aUV;
layout(location = 2) in vec4 aColor;
uniform mat4 uViewProj;
out vec2 vUV;
out vec4 vColor;
void main()
{
    vUV = aUV;
    vColor = aColor;
    gl_Position = uViewProj * vec4(aPosition, 1.0);
}
)";

// Text colours arrive sRGB-encoded, as authored.
const char* const TextFragment = VN_GLSL_HEADER R"(
in vec2 vUV;
in vec4 vColor;
uniform sampler2D uAtlas;
out vec4 oColor;
void main()
{
    float Alpha = texture(uAtlas, vUV).r * vColor.a;
    if (Alpha < 0.02)
    {
        discard;
    }
    oColor = vec4(vColor.rgb, Alpha);
}
)";
// The whole screen as one triangle; vUV runs 0..1 over the viewport.
const char* const ScreenVertex = VN_GLSL_HEADER R"(
out vec2 vUV;
void main()
{
    vec2 Clip = vec2(gl_VertexID == 1 ? 3.0 : -1.0, gl_VertexID == 2 ? 3.0 : -1.0);
    vUV = Clip * 0.5 + 0.5;
    gl_Position = vec4(Clip, 0.0, 1.0);
}
)";

// Each pixel gathers a golden-angle spiral over its circle of confusion. A nearer sample counts only
// as far as its own blur reaches, so a sharp thing in front keeps its edge over a blurred background.
// The picture is sRGB-encoded already and is blurred as it is.
const char* const DepthOfFieldFragment = VN_GLSL_HEADER R"(
in vec2 vUV;
uniform sampler2D uColor;
uniform sampler2D uDepth;
uniform vec2 uViewport;
uniform vec2 uClip;            // near, far
uniform vec3 uLens;            // focal distance (cm), blur scale (pixels), widest blur (pixels)
out vec4 oColor;
const int Taps = 24;

float DistanceAt(vec2 UV)
{
    float Z = texture(uDepth, UV).r * 2.0 - 1.0;
    return 2.0 * uClip.x * uClip.y / (uClip.y + uClip.x - Z * (uClip.y - uClip.x));
}

float BlurRadius(float Distance)
{
    return min(uLens.y * abs(Distance - uLens.x) / Distance, uLens.z);
}

void main()
{
    vec4 Centre = texture(uColor, vUV);
    float Distance = DistanceAt(vUV);
    float Radius = BlurRadius(Distance);
    if (Radius < 0.5)
    {
        oColor = vec4(Centre.rgb, 1.0);
        return;
    }
    vec3 Sum = Centre.rgb;
    float Weight = 1.0;
    for (int I = 0; I < Taps; ++I)
    {
        float Angle = float(I) * 2.39996323;
        vec2 Offset = vec2(cos(Angle), sin(Angle)) * sqrt((float(I) + 0.5) / float(Taps)) * Radius;
        vec2 UV = vUV + Offset / uViewport;
        float Other = DistanceAt(UV);
        float W = Other >= Distance * 0.98 ? 1.0 : clamp(BlurRadius(Other) - length(Offset) + 0.5, 0.0, 1.0);
        Sum += texture(uColor, UV).rgb * W;
        Weight += W;
    }
    oColor = vec4(Sum / Weight, 1.0);
}
)";
} // namespace VNShaders
