/*
 * Holds the shaders that draw clouds at reduced size and bring them back to full size.
 * CloudDepthFragment shrinks the scene's depth to one forward distance per march pixel, the shader
 * built by CloudMarch steps through the volumes up to that distance, and CloudUpsampleFragment
 * spreads the result over the frame by comparing depths. The passes therefore run in that order
 * and must be given the same uReduce and uClip. Colour passes between them premultiplied by its
 * alpha.
 */
#include "GL/GLCloudShaders.h"

#include "GL/GLToneMapping.h"

#include <string>

namespace VNCloudShaders
{
namespace
{
// GLSL wants the version before anything else but comments and blanks, so this starts each
// finished shader. The density strings go without it, since CloudMarch puts its defines in
// between.
#define VN_CLOUD_HEADER "#version 330 core\n"

// Distances along the view's forward from a depth buffer value.
#define VN_CLOUD_DEPTH                                                                                             \
    "uniform vec2 uClip;\n"                                                                                        \
    "float ForwardDistance(float Stored)\n"                                                                        \
    "{\n"                                                                                                          \
    "    float Z = Stored * 2.0 - 1.0;\n"                                                                          \
    "    return 2.0 * uClip.x * uClip.y / (uClip.y + uClip.x - Z * (uClip.y - uClip.x));\n"                       \
    "}\n"

// The march, with Density(V, U) (extinction per metre of volume V at its unit point U) defined
// before it by the pack or the own clouds.
const char* const MarchBody = R"(
in vec2 vUV;
uniform sampler2D uMarchDepth;   // forward distance of the nearest solid thing, cm
uniform int uReduce;             // frame pixels per march pixel, each way
uniform mat4 uViewToWorld;
uniform vec2 uInverseFocal;
uniform vec3 uForward;
uniform mat4 uWorldToUnit[VN_VOLUMES]; // camera-relative cm -> each volume's unit box
uniform vec3 uColor[VN_VOLUMES];
uniform vec3 uAmbient[VN_VOLUMES];     // the sky's light in it and its glow
uniform float uDensity[VN_VOLUMES];    // extinction per metre at full density
uniform vec3 uExtentM[VN_VOLUMES];     // the box's size along its unit axes, metres
uniform vec4 uOwnA[VN_VOLUMES];        // our own clouds: LengthM, RadiusM, AlongOffsetM, TunnelLengthM
uniform vec4 uOwnB[VN_VOLUMES];        // FloorM, Haze, Ground, Hollow
uniform vec4 uPointPosition[8];  // xyz relative to the camera, w the radius
uniform vec3 uPointColor[8];
uniform vec3 uSteps;             // shortest step (cm), growth with the distance, most steps
out vec4 oColor;

void main()
{
    vec3 ViewRay = vec3((vUV * 2.0 - 1.0) * uInverseFocal, -1.0);
    vec3 Dir = normalize((uViewToWorld * vec4(ViewRay, 0.0)).xyz);
    // Each volume's share of the ray: where it is in the unit box at t = 0, how it moves per cm,
    // and the distances it enters and leaves at.
    vec3 O[VN_VOLUMES];
    vec3 D[VN_VOLUMES];
    vec2 Span[VN_VOLUMES];
    float Enter = 1e30;
    float Leave = 0.0;
    for (int V = 0; V < VN_VOLUMES; ++V)
    {
        O[V] = uWorldToUnit[V][3].xyz;
        D[V] = (uWorldToUnit[V] * vec4(Dir, 0.0)).xyz;
        vec3 Safe = vec3(abs(D[V].x) < 1e-12 ? 1e-12 : D[V].x, abs(D[V].y) < 1e-12 ? 1e-12 : D[V].y, abs(D[V].z) < 1e-12 ? 1e-12 : D[V].z);
        vec3 T0 = -O[V] / Safe;
        vec3 T1 = (vec3(1.0) - O[V]) / Safe;
        vec3 Lo = min(T0, T1);
        vec3 Hi = max(T0, T1);
        Span[V] = vec2(max(max(Lo.x, Lo.y), max(Lo.z, uClip.x)), min(min(Hi.x, Hi.y), Hi.z));
        bool bMet = Span[V].y > Span[V].x;
        Enter = bMet ? min(Enter, Span[V].x) : Enter;
        Leave = bMet ? max(Leave, Span[V].y) : Leave;
    }
    Leave = min(Leave, texelFetch(uMarchDepth, ivec2(gl_FragCoord.xy), 0).r / max(dot(Dir, uForward), 1e-4));
    if (Leave <= Enter)
    {
        discard;
    }
    // Each pixel samples its steps a little further on than its neighbours, so the steps' edges
    // blur into fine grain instead of bands.
    float Jitter = fract(52.9829189 * fract(dot(gl_FragCoord.xy, vec2(0.06711056, 0.00583715))));
    float T = Enter;
    float Transmit = 1.0;
    vec3 Lit = vec3(0.0);
    int Steps = int(uSteps.z);
    for (int I = 0; I < Steps; ++I)
    {
        // Longer with the distance, and long enough that the last step reaches the end.
        float Step = max(max(uSteps.x, T * uSteps.y), (Leave - T) / float(Steps - I));
        Step = min(Step, Leave - T);
        float At = T + Step * Jitter;
        vec3 P = Dir * At;
        // The medium is sampled once a step, in the first volume the step is inside; where sections
        // overlap, their media add up, so it counts as many times as volumes hold it.
        vec3 U = vec3(0.0);
        float Chosen = 0.0;
        float Held = 0.0;
        float Scale = 0.0;
        vec3 Tint = vec3(0.0);
        vec3 Glow = vec3(0.0);
        vec4 A = vec4(0.0);
        vec4 B = vec4(0.0);
        vec3 Extent = vec3(0.0);
        for (int V = 0; V < VN_VOLUMES; ++V)
        {
            float Inside = step(Span[V].x, At) * step(At, Span[V].y);
            float Take = Inside * (1.0 - Chosen);
            U += Take * (O[V] + D[V] * At);
            Scale += Take * uDensity[V];
            A += Take * uOwnA[V];
            B += Take * uOwnB[V];
            Extent += Take * uExtentM[V];
            Tint += Take * uColor[V];
            Glow += Take * uColor[V] * uAmbient[V];
            Chosen = max(Chosen, Inside);
            Held += Inside;
        }
        float PerMetre = Held * max(Density(clamp(U, 0.0, 1.0), Scale, A, B, Extent), 0.0);
        vec3 Light = vec3(0.0);
        for (int L = 0; L < VN_LIGHTS; ++L)
        {
            float Distance = length(uPointPosition[L].xyz - P);
            float Near = Distance / uPointPosition[L].w;
            float Window = clamp(1.0 - Near * Near * Near * Near, 0.0, 1.0);
            Light += uPointColor[L] * Window * Window / (Distance * Distance * 1e-4 + 0.25);
        }
        vec3 Colour = Glow + Tint * Light;
        float Absorb = 1.0 - exp(-PerMetre * Step * 0.01);
        Lit += Transmit * Absorb * Colour;
        Transmit *= 1.0 - Absorb;
        T += Step;
        if (T >= Leave || Transmit < 0.01)
        {
            break;
        }
    }
    float Alpha = 1.0 - Transmit;
    if (Alpha < 0.002)
    {
        discard;
    }
    oColor = vec4(ToSRGB(Lit / Alpha) * Alpha, Alpha);
}
)";
} // namespace

// Each march pixel takes the nearest of the uReduce by uReduce scene pixels it covers, so the
// march ends at the closest surface among them. With uReduce 2, pixel (3, 1) reads columns 6 and 7
// of rows 2 and 3; in a scene 7 wide, column 7 is held at 6. The smallest stored value can be
// picked before converting because distance grows with it: 0 gives uClip.x and 1 gives uClip.y.
const char* const CloudDepthFragment = VN_CLOUD_HEADER VN_CLOUD_DEPTH R"(
uniform sampler2D uSceneDepth;
uniform ivec2 uSceneSize;
uniform int uReduce;
out vec4 oColor;
void main()
{
    ivec2 Base = ivec2(gl_FragCoord.xy) * uReduce;
    ivec2 Last = uSceneSize - 1;
    float Nearest = 1.0;
    for (int Y = 0; Y < uReduce; ++Y)
    {
        for (int X = 0; X < uReduce; ++X)
        {
            Nearest = min(Nearest, texelFetch(uSceneDepth, min(Base + ivec2(X, Y), Last), 0).r);
        }
    }
    oColor = vec4(ForwardDistance(Nearest), 0.0, 0.0, 1.0);
}
)";

namespace
{
// Takes the same parameters as the own clouds' Density, because MarchBody makes one call that must
// fit both. VN_CLOUD_DEPTH is here for uClip, which MarchBody reads without declaring. There is a
// single uVolume, so the volumes of one draw share a texture and differ in placement, colour and
// density.
const char* const PackDensity = VN_GLSL_SRGB VN_CLOUD_DEPTH R"(
uniform sampler3D uVolume;
float Density(vec3 U, float Full, vec4 A, vec4 B, vec3 Extent)
{
    return texture(uVolume, U).r * Full;
}
)";

// Our own clouds: a tube with a clear middle, an optional floor of cloud under the walking line,
// clear past the tunnel's end, haze everywhere inside.
const char* const OwnDensity = VN_GLSL_SRGB VN_CLOUD_DEPTH R"(

float Hash(vec3 P)
{
    P = fract(P * 0.3183099 + 0.1);
    P *= 17.0;
    return fract(P.x * P.y * P.z * (P.x + P.y + P.z));
}

float Noise(vec3 X)
{
    vec3 I = floor(X);
    vec3 F = fract(X);
    F = F * F * (3.0 - 2.0 * F);
    return mix(mix(mix(Hash(I), Hash(I + vec3(1, 0, 0)), F.x), mix(Hash(I + vec3(0, 1, 0)), Hash(I + vec3(1, 1, 0)), F.x), F.y),
               mix(mix(Hash(I + vec3(0, 0, 1)), Hash(I + vec3(1, 0, 1)), F.x), mix(Hash(I + vec3(0, 1, 1)), Hash(I + vec3(1, 1, 1)), F.x), F.y),
               F.z);
}

float Density(vec3 U, float Full, vec4 A, vec4 B, vec3 Extent)
{
    float Along = A.z + U.x * A.x;
    float Y = (U.y - 0.5) * Extent.y;
    float Z = (U.z - 0.5) * Extent.z;
    float Ring = length(vec2(Y / max(A.y, 0.01), Z / max(0.5 * Extent.z, 0.01)));
    float Body = smoothstep(B.w, B.w + 0.3, Ring);
    Body = max(Body, B.z * (1.0 - smoothstep(-0.6, 0.2, Z + B.x)));
    Body *= 0.45 + 0.55 * Noise(vec3(Along, Y, Z) * 0.35);
    Body *= 1.0 - smoothstep(A.w, A.w + 2.0, Along);
    return B.y + Body * Full;
}
)";
} // namespace

// Volumes must be at least 1, as GLSL has no empty arrays, and Lights at most 8, the size of the
// light arrays. The march takes the longest of the shortest step, the step grown with distance,
// and an even share of what is left. With uSteps (20, 0.02, 10), at T 2000 with 600 left and 5
// steps to go, these are 20, 40 and 120, so it steps 120. Light through a step falls by
// exp(-extinction * metres): 100 cm at 1 per metre absorbs about 63%.
std::string CloudMarch(bool bPack, int Volumes, int Lights)
{
    // The defines come before the arrays they size, and Density before the body that calls it. The
    // counts are part of the text, so another number of volumes or lights needs another compiled
    // program. For the own clouds, a Hollow of 0.4 leaves the tube's wall empty up to 0.4 of its
    // radius and full from 0.7.
    return std::string(VN_CLOUD_HEADER) + "#define VN_VOLUMES " + std::to_string(Volumes) + "\n#define VN_LIGHTS " +
           std::to_string(Lights) + "\n" + (bPack ? PackDensity : OwnDensity) + MarchBody;
}

// With uReduce 2, the pixel centred at (5.5, 3.5) lies at (2.75, 1.75) in the small image. Its own
// texel gets a tent weight of 1.25 * 1.25, the right neighbour 0.75 * 1.25 and the left 0.25 *
// 1.25. Depth then decides: a texel at equal depth counts about 120 times as much as one 1% off.
// The small constants keep the weights finite and their sum above zero. At the border the clamped
// texel stands in for the one beyond it. Without scene depth the far clip distance is compared
// instead.
const char* const CloudUpsampleFragment = VN_CLOUD_HEADER VN_CLOUD_DEPTH R"(
uniform sampler2D uClouds;       // the marched clouds, premultiplied
uniform sampler2D uMarchDepth;
uniform sampler2D uSceneDepth;
uniform ivec2 uSmallSize;
uniform int uReduce;
uniform int uHasDepth;
out vec4 oColor;
void main()
{
    float Here = uHasDepth == 1 ? ForwardDistance(texelFetch(uSceneDepth, ivec2(gl_FragCoord.xy), 0).r) : uClip.y;
    // The marched pixel this one lies in and its four neighbours, each weighed by how near it lies
    // (a tent a texel and a half wide, which also smooths the march's grain) and how alike its depth
    // is: a pixel beside an edge always finds a marched pixel on its own side.
    vec2 At = gl_FragCoord.xy / float(uReduce);
    ivec2 Centre = ivec2(floor(At));
    vec4 Sum = vec4(0.0);
    float Weight = 0.0;
    for (int I = 0; I < 5; ++I)
    {
        ivec2 Offset = ivec2(I == 1 ? -1 : (I == 2 ? 1 : 0), I == 3 ? -1 : (I == 4 ? 1 : 0));
        ivec2 Texel = clamp(Centre + Offset, ivec2(0), uSmallSize - 1);
        vec2 Apart = abs(vec2(Centre + Offset) + 0.5 - At);
        vec2 Tent = max(vec2(1.5) - Apart, vec2(0.0));
        float Alike = 1.0 / (1e-3 + abs(texelFetch(uMarchDepth, Texel, 0).r - Here) / Here);
        float W = (Tent.x * Tent.y + 1e-3) * Alike * Alike;
        Sum += W * texelFetch(uClouds, Texel, 0);
        Weight += W;
    }
    oColor = Sum / Weight;
}
)";
} // namespace VNCloudShaders
