// FGLShadows: the frame's shadow maps, all in one depth atlas. Plan picks the views: the
// sun's (an orthographic box of SunReach around the point the camera looks at, its depth
// reaching far toward the sun so that what stands high above, a ceiling or the ground over a
// place deep below it, still shadows), and, for the nearest shadowed point and spot lights
// in view (at most MaxLights, within LightReach of the camera), one perspective view along a
// spot's cone or six for a point light (one per cube face). Render draws each view's casters
// through the renderer's callback, into the view's tile of the atlas, depth only, pushed back
// by the slope; the lit programs read them (GLShadowShaders.h), offsetting each point along
// its normal by a texel or two, so lit surfaces never shadow themselves.
#pragma once
#include "GL/GLApi.h"
#include "GL/GLProgram.h"

#include "Render/Matrix44.h"

#include "Core/CoreTypes.h"
#include "Core/Vector.h"

#include <functional>
#include <vector>

struct FPointLightItem;
struct FRenderScene;
struct FSceneView;

// One shadow view: what the caster callback needs to draw into it.
struct FShadowPass
{
    // Camera-relative world (cm) into the view's clip space.
    FMatrix44f ViewProj;
    // The light's lighting channels: only what shares one casts.
    uint8 Channels = 0;
    bool bOrthographic = false;
    // Culling: the sun's box (centre, light axes, half size and depth toward the light) or the
    // light's sphere and the face's four side planes (through the light, normals pointing out).
    FVector Centre;
    FVector Axes[3];
    double HalfSize = 0.0;
    double Toward = 0.0;
    double Reach = 0.0;
    FVector Sides[4];
    int32 SideCount = 0;

    bool MayCast(const FVector& Where, double Radius) const;
};

class FGLShadows
{
public:
    static constexpr int32 AtlasSize = 2048;
    static constexpr int32 SunSize = 1024;
    static constexpr int32 CellSize = 512;
    static constexpr int32 FaceSize = 256;
    static constexpr int32 MaxLights = 4;
    static constexpr int32 MaxViews = 16;
    static constexpr double SunReach = 2500.0;
    static constexpr double SunToward = 100000.0;
    static constexpr double LightReach = 3000.0;

    // Draws the casters of one view with the static or skinned depth program (already in use,
    // uViewProj set); the callback sets uModel (and uBones) per draw.
    using FDrawCasters = std::function<void(const FShadowPass&, FGLProgram& Static, FGLProgram& Skinned)>;

    FGLShadows() = default;
    ~FGLShadows();
    FGLShadows(const FGLShadows&) = delete;
    FGLShadows& operator=(const FGLShadows&) = delete;

    bool Initialize(std::string& OutError);
    // LightsInView: the point and spot lights that can reach the view, to choose from.
    void Plan(const FRenderScene& Scene, const FSceneView& View, const std::vector<const FPointLightItem*>& LightsInView);
    // No shadows: every light reaches everything.
    void Clear();
    // Renders every planned view; leaves the atlas's framebuffer unbound and the viewport unset.
    void Render(const FDrawCasters& DrawCasters);
    // The atlas on Unit and the views' uniforms, for a lit program in use.
    void Bind(FGLProgram& Lit, int32 Unit) const;
    // The first view of a light's shadow (-1 when it has none), its view count (1 or 6) and its
    // texels per cm of distance, for the lit program's per-light uniforms.
    int32 FirstViewOf(const FPointLightItem* Light, int32& OutFaces, float& OutTexelPerDistance) const;
    int32 GetViewCount() const { return static_cast<int32>(Views.size()); }
    // Whether the sun's shadow view covers any of a sphere (wherever it lies along the light).
    bool SunReaches(const FVector& Centre, double Radius) const;

private:
    struct FView
    {
        FShadowPass Pass;
        // Where it lies in the atlas (texels), inside its tile by a texel of clear border.
        int32 X = 0;
        int32 Y = 0;
        int32 Size = 0;
    };
    struct FLightShadow
    {
        const FPointLightItem* Light = nullptr;
        int32 First = 0;
        int32 Faces = 1;
        float TexelPerDistance = 0.0f;
    };
    bool MakeAtlas();
    void PlanSun(const FRenderScene& Scene, const FSceneView& View);
    void PlanLight(const FPointLightItem& Light, const FVector& Camera, int32 Cell);
    void AddView(const FShadowPass& Pass, int32 TileX, int32 TileY, int32 TileSize);

    FGLProgram StaticDepth;
    FGLProgram SkinnedDepth;
    GLuint Atlas = 0;
    GLuint Framebuffer = 0;
    bool bAtlasFailed = false;
    std::vector<FView> Views;
    std::vector<FLightShadow> Lights;
    bool bSun = false;
    float SunTexel = 0.0f;
    FVector SunCentre;
    double SunRadius = 0.0;
    FVector Camera;
};
