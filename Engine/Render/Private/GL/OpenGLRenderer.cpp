// FOpenGLRenderer: the scene on OpenGL 3.3 core. A frame draws the basic
// shapes, procedural sections and skinned meshes (lit by the sun, a sky-and-ground ambient and
// up to eight nearby point lights each that share a lighting channel, fogged), then the unlit
// surfaces that show a cube target along the view ray, then the sky behind them, then the cloud
// volumes, then the see-through meshes far to near (blended, depth-tested, hiding nothing drawn
// after them), then world text; a view with depth of field then blurs the finished frame by depth
// (never a cube face). RenderCubeFace draws a scene into one face of a cube target, whose
// picture the renderer makes on first use and keeps.
// Everything is placed relative to the camera. Procedural sections are
// uploaded when their component's revision changes and dropped when the
// component is no longer drawn; a skeletal mesh's vertices are uploaded once
// and kept while it is drawn, and only its bone matrices go up each frame.
#include "GL/GLApi.h"
#include "GL/GLCubeTarget.h"
#include "GL/GLDepthOfField.h"
#include "GL/GLDrawLights.h"
#include "GL/GLMesh.h"
#include "GL/GLMeshPrograms.h"
#include "GL/GLProgram.h"
#include "GL/GLSkinnedMesh.h"
#include "GL/GLShaderSources.h"
#include "GL/GLShadows.h"
#include "GL/GLText.h"
#include "GL/GLVolumes.h"

#include "Animation/SkeletalMesh.h"
#include "Render/ProceduralMeshComponent.h"
#include "Render/RenderLog.h"
#include "Render/RenderScene.h"
#include "Render/Renderer.h"
#include "Render/SceneView.h"
#include "Render/TextureRenderTargetCube.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>
#include <unordered_map>

// Draws a scene through a fixed chain of passes that read what RenderScene works out first: side
// tangents, lights in view, exposure and the shadow plan. A lit mesh goes through IsInView, then
// UseLitProgram, which picks a program for its lights and shading, then SetDrawUniforms and the
// draw. Procedural and skinned uploads are stamped with Stats.FramesDrawn when used, and a sweep
// drops those with another stamp. Initialize must succeed first; BeginFrame clears the window
// before RenderScene, and EndFrame fences the finished frame. The assert here ties the mesh's bone
// limit to the size of the shader's array.
static_assert(USkeletalMesh::MaxBones == VNShaders::MaxBonesPerDraw, "the skinned shader's bone array");

namespace
{
// Light per lux (and per candela at a metre): see Render/Exposure.h.
constexpr float SunStrengthPerLux = 0.08f;
constexpr float PointStrengthPerCandela = SunStrengthPerLux;
// The sky's light and colours under the default 10 lux sun; they follow the sun's strength.
constexpr float SkySunLux = 10.0f;
const FLinearColor SkyAmbient(0.22f, 0.25f, 0.30f, 1.0f);
const FLinearColor GroundAmbient(0.10f, 0.09f, 0.08f, 1.0f);
const FLinearColor BelowHorizon(0.16f, 0.15f, 0.14f, 1.0f);

// The texture unit the shadow atlas stays on (0 is for the pass at hand, 1 and 2 the clouds').
constexpr int32 ShadowUnit = 3;

// Scales the sky and ambient colours, which are given for a 10 lux sun: 5 lux gives 0.5, and no
// sun gives 0, a black sky. A negative intensity counts as 0.
float SkyScale(const FRenderScene& Scene)
{
    return std::max(Scene.Sun.Intensity, 0.0f) / SkySunLux;
}

// glUniform writes to the program in use, so the location must come from that program.
void SetColor3(GLint Location, const FLinearColor& Color, float Scale = 1.0f)
{
    GetGL().glUniform3f(Location, Color.R * Scale, Color.G * Scale, Color.B * Scale);
}

void SetVector3(GLint Location, const FVector& Value)
{
    GetGL().glUniform3f(Location, static_cast<float>(Value.X), static_cast<float>(Value.Y), static_cast<float>(Value.Z));
}

// The radius of a sphere about the item's origin that holds all of it.
double BoundingRadius(const FMeshDrawItem& Item)
{
    // The largest scale axis bounds the item whichever way it is turned, and mirrored axes count
    // by their size: a scale of (1, -3, 2) gives 3.
    const FVector& Scale = Item.Transform.GetScale3D();
    const double Largest = std::max({std::abs(Scale.X), std::abs(Scale.Y), std::abs(Scale.Z)});
    if (Item.Content)
    {
        const FBox Bounds = Item.Content->GetBounds();
        // The bounds need not be centred on the origin, so the larger magnitude is taken on each
        // axis: Min (-10, 0, 0) and Max (30, 40, 0) give (30, 40, 0), a radius of 50. Half the
        // box's own diagonal would be too short here.
        const FVector Far(std::max(std::abs(Bounds.Min.X), std::abs(Bounds.Max.X)), std::max(std::abs(Bounds.Min.Y), std::abs(Bounds.Max.Y)),
                          std::max(std::abs(Bounds.Min.Z), std::abs(Bounds.Max.Z)));
        return Far.Size() * Largest;
    }
    const EBasicShape Shape = Item.Shape;
    // Radii of the unscaled shapes. 86.61 is half the diagonal of a 100-unit cube (50 times the
    // root of 3, 86.603) rounded up, so the corners stay inside the sphere.
    const double Unit = Shape == EBasicShape::Capsule ? 100.0 : (Shape == EBasicShape::Sphere ? 50.0 : 86.61);
    return Unit * Largest;
}

FMeshData ToMeshData(const FStaticGeometry& Geometry)
{
    FMeshData Data;
    Data.Vertices.reserve(Geometry.Vertices.size());
    for (const FStaticVertex& V : Geometry.Vertices)
    {
        FMeshVertex Out;
        std::copy_n(V.Position, 3, Out.Position);
        std::copy_n(V.Normal, 3, Out.Normal);
        std::copy_n(V.Color, 4, Out.Color);
        Data.Vertices.push_back(Out);
    }
    Data.Indices = Geometry.Indices;
    return Data;
}

// Normals and VertexColors are read at the vertex's own index without a check, so both must be at
// least as long as Vertices.
FMeshData ToMeshData(const FProcMeshSection& Section)
{
    FMeshData Data;
    Data.Vertices.reserve(Section.Vertices.size());
    for (size_t I = 0; I < Section.Vertices.size(); ++I)
    {
        const FVector& P = Section.Vertices[I];
        const FVector& N = Section.Normals[I];
        const FLinearColor& C = Section.VertexColors[I];
        Data.Vertices.push_back(FMeshVertex{{static_cast<float>(P.X), static_cast<float>(P.Y), static_cast<float>(P.Z)},
                                            {static_cast<float>(N.X), static_cast<float>(N.Y), static_cast<float>(N.Z)},
                                            {C.R, C.G, C.B, C.A}});
    }
    // Copying by iterators converts index by index, so the two lists may have different integer
    // types.
    Data.Indices.assign(Section.Triangles.begin(), Section.Triangles.end());
    return Data;
}

// A skeletal mesh's upload, with the Stats.FramesDrawn value at which it was last drawn or cast a
// shadow; DrawSkeletalMeshes drops entries whose stamp is not the current one.
struct FSkinnedCacheEntry
{
    uint64 LastFrame = 0;
    std::unique_ptr<FGLSkinnedMesh> Mesh;
};

// A procedural component's uploads, one mesh per section in section order, made at the component
// revision kept here. The stamp works as in FSkinnedCacheEntry.
struct FProceduralCacheEntry
{
    uint32 Revision = 0;
    uint64 LastFrame = 0;
    std::vector<std::unique_ptr<FGLMesh>> Sections;
};

// The renderer's per-scene members (tangents, lights, sun, exposure, shadow plan) are overwritten
// by each RenderScene, cube faces included, so nothing may rely on them between two scenes. The GL
// context must be current for its calls and for its destruction.
class FOpenGLRenderer : public IRenderer
{
public:
    bool Initialize(std::string& OutError);
    ~FOpenGLRenderer() override;

    const char* GetRendererName() const override { return "OpenGL"; }
    void BeginFrame(int32 SizeX, int32 SizeY) override;
    void RenderScene(const FRenderScene& Scene, const FSceneView& View) override;
    void RenderCubeFace(const FRenderScene& Scene, const FSceneView& View, const UTextureRenderTargetCube& Target,
                        int32 Face) override;
    bool ReadPixels(FImage& OutImage, std::string& OutError) override;
    void Finish() override { GetGL().glFinish(); }
    void EndFrame() override;

private:
    void DrawSky(const FRenderScene& Scene, const FSceneView& View);
    void SetFrameUniforms(FGLProgram& Program, const FRenderScene& Scene, const FSceneView& View);
    bool IsInView(const FSceneView& View, const FVector& Centre, double Radius) const;
    // The scene's point and spot lights that can reach the view, for the draws to choose from.
    void ChooseLightsInView(const FRenderScene& Scene, const FSceneView& View);
    // The nearest lights in view that share a channel with a draw about Centre (and reach it).
    FGLDrawLights ChooseDrawLights(const FVector& Centre, double Radius, const FVector& Camera, uint8 Channels) const;
    // The lit program a draw about Centre needs (its lights, shadows in reach and shading), in use
    // with the frame's uniforms and the draw's lights; null when it does not build here.
    FGLProgram* UseLitProgram(bool bSkinned, const FVector& Centre, double Radius, uint8 Channels, const FSurfaceShading& Shading);
    // The opaque meshes drawn in front of the scene (bInFront) or the rest.
    void DrawMeshes(const FRenderScene& Scene, const FSceneView& View, bool bInFront);
    void DrawTranslucentMeshes(const FRenderScene& Scene, const FSceneView& View);
    void DrawCubeViews(const FRenderScene& Scene, const FSceneView& View);
    void SetPortalUniforms(const FMeshDrawItem& Item, double Seconds);
    FGLCubeTarget* FindCubeTarget(const UTextureRenderTargetCube& Target, bool bMake);
    void DrawProceduralMeshes(const FRenderScene& Scene, const FSceneView& View);
    void DrawSkeletalMeshes(const FRenderScene& Scene, const FSceneView& View);
    void DrawSkeletalMesh(const FSkeletalDrawItem& Item, const FSceneView& View);
    FGLSkinnedMesh& SkinnedMeshOf(const FSkeletalDrawItem& Item);
    // What of the scene casts into one shadow view, depth only.
    void DrawShadowCasters(const FRenderScene& Scene, const FVector& Camera, const FShadowPass& Pass, FGLProgram& Static,
                           FGLProgram& Skinned);
    void SetDrawUniforms(FGLProgram& Program, const FTransform& Transform, const FVector& Camera, const FLinearColor& Color,
                         float Glow, float Opacity = 1.0f, const FSurfaceShading& Shading = FSurfaceShading());
    FProceduralCacheEntry& UpdateProcedural(const FProceduralDrawItem& Item);
    // The item's basic shape, or its content mesh (uploaded when first drawn and kept: content meshes
    // last as long as the process).
    const FGLMesh& MeshOf(const FMeshDrawItem& Item);

    FGLMeshPrograms LitPrograms;
    // The scene and view being drawn, for the lit programs' frame uniforms.
    const FRenderScene* FrameScene = nullptr;
    // Both pointers refer to RenderScene's arguments and are not cleared afterwards, so they may
    // be followed only while that call runs.
    const FSceneView* FrameView = nullptr;
    // Counts every scene drawn, cube faces too (whose figures are put back), so a lit program
    // never keeps another view's frame uniforms.
    uint64 ScenesDrawn = 0;
    std::unordered_map<uint64, FSkinnedCacheEntry> Skinned;
    FGLProgram SkyProgram;
    FGLProgram CubeViewProgram;
    // Keyed by the target's resource key. An entry is replaced when the target is drawn at another
    // size.
    std::unordered_map<uint64, std::unique_ptr<FGLCubeTarget>> CubeTargets;
    FGLVolumes Volumes;
    FGLDepthOfField DepthOfField;
    FGLShadows Shadows;
    // The stops the frame's light is brightened by (its exposure, see Render/Exposure.h).
    float FrameStops = 0.0f;
    // The frame's sun (colour times strength) and the channels it lights.
    FLinearColor SunColor = FLinearColor::Black;
    // A bit mask: a draw is lit by the sun when its own channels share a bit with this one.
    uint8 SunChannels = 0;
    // The frames in flight: each frame's end is fenced, and a frame starts once the one before
    // the last has been drawn, so the driver never queues more than two.
    GLsync FrameFences[2] = {nullptr, nullptr};
    // Set around RenderScene by RenderCubeFace; it turns off shadows and depth of field.
    bool bDrawingCubeFace = false;
    FGLText Text;
    // A vertex array with no attributes, for draws whose vertices come from no buffer: the core
    // profile draws nothing without a bound vertex array.
    GLuint EmptyVertexArray = 0;
    // Sized from Capsule, so a shape numbered above it would have no slot here; MeshOf indexes the
    // array by shape without a check.
    std::unique_ptr<FGLMesh> Shapes[static_cast<size_t>(EBasicShape::Capsule) + 1];
    std::unordered_map<uint64, FProceduralCacheEntry> Procedural;
    std::unordered_map<const UStaticMesh*, std::unique_ptr<FGLMesh>> ContentMeshes;
    // Points into the scene's PointLights, so that list must not change while the scene is drawn.
    // ChooseLightsInView refills it for each scene.
    std::vector<const FPointLightItem*> LightsInView;
    // The frame's see-through meshes in view, with their distances, drawn farthest first.
    std::vector<std::pair<double, const FMeshDrawItem*>> TranslucentInView;
    // The window's size from BeginFrame, at least 1 each way. Drawing a cube face leaves it alone,
    // so the window's viewport can be put back from it.
    int32 FrameSizeX = 1;
    int32 FrameSizeY = 1;
    // Frustum planes in view units: (right, up, forward) dotted with these, minus w, is inside when <= 0.
    double SideTanX = 1.0;
    double SideTanY = 1.0;
};

// Loads the GL functions before anything else, as the steps after it call them. A false return
// leaves the reason in OutError and may leave the renderer half built, which the destructor allows
// for.
bool FOpenGLRenderer::Initialize(std::string& OutError)
{
    FGLApi& GL = GetGL();
    if (!GL.Load(OutError))
    {
        return false;
    }
    GLint Major = 0;
    GLint Minor = 0;
    GL.glGetIntegerv(GL_MAJOR_VERSION, &Major);
    GL.glGetIntegerv(GL_MINOR_VERSION, &Minor);
    // Version 3.2 fails by its minor number and 2.1 by its major one, while 4.0 passes although
    // its minor number is below 3.
    if (Major < 3 || (Major == 3 && Minor < 3))
    {
        OutError = "The OpenGL context is older than 3.3.";
        return false;
    }
    // The plainest lit programs are built at once: a shader that does not build here shows now.
    if (!LitPrograms.Get(0) || !LitPrograms.Get(EMeshFeature::Skinned))
    {
        OutError = "The lit shaders do not build here (see the log).";
        return false;
    }
    // The chain stops at the first part that fails, so OutError keeps that part's message.
    if (!SkyProgram.Build("sky", VNShaders::SkyVertex, VNShaders::SkyFragment, OutError) || !Volumes.Initialize(OutError) ||
        !DepthOfField.Initialize(OutError) || !Shadows.Initialize(OutError) ||
        !CubeViewProgram.Build("cube view", VNShaders::MeshVertex, VNShaders::CubeViewFragment, OutError))
    {
        return false;
    }
    GL.glGenVertexArrays(1, &EmptyVertexArray);
    // The basic shapes are uploaded up front, because MeshOf hands them out without checking that
    // they exist.
    for (size_t Index = 0; Index < std::size(Shapes); ++Index)
    {
        Shapes[Index] = std::make_unique<FGLMesh>();
        Shapes[Index]->Upload(VNShapes::BuildBasicShape(static_cast<EBasicShape>(Index)));
    }
    std::string TextError;
    // Text may fail without stopping the renderer: the reason is logged as a warning and the scene
    // is still drawn.
    if (!Text.Initialize(TextError))
    {
        VN_LOG(LogRender, Warning, "%s", TextError.c_str());
    }
    VN_LOG(LogRender, Log, "OpenGL renderer on %s (%s)", reinterpret_cast<const char*>(GL.glGetString(GL_RENDERER)),
           reinterpret_cast<const char*>(GL.glGetString(GL_VERSION)));
    return true;
}

// When Initialize stopped early the fences and the array are still null or zero, and these checks
// then keep the body from calling GL functions that may not be loaded. The members are destroyed
// after this body runs, so the context must outlast the whole object.
FOpenGLRenderer::~FOpenGLRenderer()
{
    for (GLsync Fence : FrameFences)
    {
        if (Fence)
        {
            GetGL().glDeleteSync(Fence);
        }
    }
    if (EmptyVertexArray)
    {
        GetGL().glDeleteVertexArrays(1, &EmptyVertexArray);
    }
}

void FOpenGLRenderer::EndFrame()
{
    FGLApi& GL = GetGL();
    // BeginFrame has normally waited for this fence and cleared it; one is left here only when a
    // frame ends without having begun, and it is deleted before its slot is reused.
    if (FrameFences[0])
    {
        GL.glDeleteSync(FrameFences[0]);
    }
    // The fences move down one slot, so slot 0 holds the frame before the last. After frame 1 the
    // slots are (none, F1) and frame 2 starts without a wait; after frame 2 they are (F1, F2), and
    // frame 3 waits for F1.
    FrameFences[0] = FrameFences[1];
    FrameFences[1] = GL.glFenceSync(GL_SYNC_GPU_COMMANDS_COMPLETE, 0);
}

void FOpenGLRenderer::BeginFrame(int32 SizeX, int32 SizeY)
{
    // A minimised window may report a size of 0; at least one pixel each way keeps the viewport
    // and ReadPixels's buffer from being empty.
    FrameSizeX = std::max(SizeX, 1);
    FrameSizeY = std::max(SizeY, 1);
    FGLApi& GL = GetGL();
    if (FrameFences[0])
    {
        // A second at most: a driver that never signals must not hang the game.
        GL.glClientWaitSync(FrameFences[0], GL_SYNC_FLUSH_COMMANDS_BIT, 1000000000ull);
        GL.glDeleteSync(FrameFences[0]);
        FrameFences[0] = nullptr;
    }
    GL.glBindFramebuffer(GL_FRAMEBUFFER, 0);
    GL.glViewport(0, 0, FrameSizeX, FrameSizeY);
    // glClear obeys the depth mask, so writing must be on or the last frame's depth would stay.
    GL.glDepthMask(GL_TRUE);
    GL.glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
    GL.glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
}

// Draws into whatever framebuffer the caller has bound and cleared: the window after BeginFrame,
// or a cube face from RenderCubeFace. The figures at the top come first because the culling, the
// choice of lights and the frame uniforms of later passes read them.
void FOpenGLRenderer::RenderScene(const FRenderScene& Scene, const FSceneView& View)
{
    // This count is also the stamp of the mesh caches, so it must go up before the first mesh is
    // looked up, the shadow casters' included.
    ++Stats.FramesDrawn;
    Stats.MeshesDrawn = 0;
    Stats.MeshesCulled = 0;
    Stats.ProceduralSectionsDrawn = 0;
    Stats.SkeletalMeshesDrawn = 0;
    const double Focal = View.GetFocalPixels();
    // The tangent of half the view's angle each way: a view 1920 pixels wide with a focal length
    // of 960 gives 1.0, 45 degrees to each side. IsInView needs both, so they come before
    // ChooseLightsInView.
    SideTanX = 0.5 * View.SizeX / Focal;
    SideTanY = 0.5 * View.SizeY / Focal;
    ChooseLightsInView(Scene, View);
    FrameScene = &Scene;
    FrameView = &View;
    ++ScenesDrawn;
    SunChannels = Scene.Sun.LightingChannels;
    // A 10 lux sun gives a strength of 0.8, which multiplies its colour. UseLitProgram hands this
    // to draws that share a channel with the sun.
    SunColor = Scene.Sun.Color * (Scene.Sun.Intensity * SunStrengthPerLux);
    Stats.ExposureEV100 = VNExposure::FrameEV100(Scene);
    FrameStops = VNExposure::StopsFor(Stats.ExposureEV100);

    FGLApi& GL = GetGL();
    // A cube face is drawn without shadows: six views of shadow maps for a picture seen small.
    if (bDrawingCubeFace)
    {
        Shadows.Clear();
    }
    else
    {
        // The plan must be made before the first lit draw: UseLitProgram asks it whether the sun's
        // shadows reach a draw, and ChooseDrawLights where a light's shadow views begin.
        Shadows.Plan(Scene, View, LightsInView);
    }
    if (Shadows.GetViewCount() > 0)
    {
        const FVector Camera = View.ViewInfo.Location;
        Shadows.Render([&](const FShadowPass& Pass, FGLProgram& Static, FGLProgram& SkinnedDepth) {
            DrawShadowCasters(Scene, Camera, Pass, Static, SkinnedDepth);
        });
        // The shadow maps are drawn to a target of their own, so the window and its viewport must
        // be bound again. This binds the window whatever was bound before, so it must not run
        // while a cube face is being drawn; faces clear the shadows instead.
        GL.glBindFramebuffer(GL_FRAMEBUFFER, 0);
        GL.glViewport(0, 0, FrameSizeX, FrameSizeY);
    }
    Stats.ShadowViewsDrawn = Shadows.GetViewCount();
    // The state for the opaque passes is set after the shadow maps, so it does not depend on what
    // those left behind. With culling off, both sides of a surface are drawn.
    GL.glDisable(GL_CULL_FACE);
    GL.glDisable(GL_BLEND);
    GL.glEnable(GL_DEPTH_TEST);
    GL.glDepthFunc(GL_LESS);
    DrawMeshes(Scene, View, false);
    DrawProceduralMeshes(Scene, View);
    DrawSkeletalMeshes(Scene, View);
    DrawCubeViews(Scene, View);
    // The sky last, at the far plane: only where nothing was drawn (software rasterisers save most).
    GL.glDepthFunc(GL_LEQUAL);
    // The sky is tested against the depth but leaves it as it was, so the passes after it still
    // compare with the scene's own surfaces.
    GL.glDepthMask(GL_FALSE);
    DrawSky(Scene, View);
    GL.glDepthMask(GL_TRUE);
    GL.glDepthFunc(GL_LESS);
    const FVector Camera = View.ViewInfo.Location;
    // The volumes choose their lights through the same function as the meshes, from the same
    // lights in view and with positions relative to the same camera.
    Stats.VolumesDrawn = Volumes.Draw(Scene, View, FrameStops, EmptyVertexArray,
        [this, &Camera](const FVector& Centre, double Radius, uint8 Channels) {
            return ChooseDrawLights(Centre, Radius, Camera, Channels);
        });
    DrawTranslucentMeshes(Scene, View);
    // Only the view's rotation goes in: positions reach the shaders already relative to the
    // camera, so a translation here would take the camera off twice.
    const FMatrix44f ViewProj = View.GetProjectionMatrix() * View.GetViewRotationMatrix();
    const bool bAnyText = Text.Draw(Scene.Texts, View.ViewInfo.Location, ViewProj) > 0;
    Stats.TextsDrawn = bAnyText ? static_cast<int32>(Scene.Texts.size()) : 0;
    // The blur comes after the text and the see-through meshes, so it works on them too, and
    // before the marks in front, which stay sharp.
    if (Scene.bDepthOfField && !bDrawingCubeFace)
    {
        DepthOfField.Apply(Scene, View, EmptyVertexArray);
    }
    // Marks that must never hide: over everything, whatever stands before them, and sharp.
    GL.glDisable(GL_DEPTH_TEST);
    // With the depth test off nothing is written to the depth buffer either, so of two overlapping
    // marks the later one in the scene's list lies on top.
    DrawMeshes(Scene, View, true);
    GL.glBindVertexArray(0);
    GL.glUseProgram(0);
}

void FOpenGLRenderer::DrawSky(const FRenderScene& Scene, const FSceneView& View)
{
    FGLApi& GL = GetGL();
    SkyProgram.Use();
    FMatrix44f ViewToWorld;
    const FMatrix44f Rotation = View.GetViewRotationMatrix();
    // A rotation's transpose is its inverse, so swapping row and column turns the world-to-view
    // rotation into view-to-world, which carries a pixel's view ray into the world.
    for (int Row = 0; Row < 3; ++Row)
    {
        for (int Column = 0; Column < 3; ++Column)
        {
            ViewToWorld.At(Row, Column) = Rotation.At(Column, Row);
        }
    }
    GL.glUniformMatrix4fv(SkyProgram.Uniform("uViewToWorld"), 1, GL_FALSE, ViewToWorld.M);
    // The half-angle tangents scale screen positions from -1 to 1 into view-ray slopes: with
    // SideTanX at 1.0, the right edge looks one unit sideways for each unit forward.
    GL.glUniform2f(SkyProgram.Uniform("uInverseFocal"), static_cast<float>(SideTanX), static_cast<float>(SideTanY));
    GL.glUniform1f(SkyProgram.Uniform("uExposureStops"), FrameStops);
    SetColor3(SkyProgram.Uniform("uZenith"), Scene.SkyZenith, SkyScale(Scene));
    SetColor3(SkyProgram.Uniform("uHorizon"), Scene.SkyHorizon, SkyScale(Scene));
    SetColor3(SkyProgram.Uniform("uBelow"), BelowHorizon, SkyScale(Scene));
    SetVector3(SkyProgram.Uniform("uSunDirection"), -Scene.Sun.Direction);
    SetColor3(SkyProgram.Uniform("uSunColor"), Scene.Sun.Color, Scene.Sun.Intensity * SunStrengthPerLux);
    GL.glUniform1i(SkyProgram.Uniform("uFogOn"), Scene.bHasFog ? 1 : 0);
    GL.glUniform2f(SkyProgram.Uniform("uClouds"), Scene.SkyCloudCover, Scene.SkyCloudDrift);
    SetColor3(SkyProgram.Uniform("uFogColor"), Scene.Fog.Color);
    GL.glBindVertexArray(EmptyVertexArray);
    // One triangle reaching past the screen's corners covers the whole view. Its three vertices
    // are made in the vertex shader, as the bound array has no attributes.
    GL.glDrawArrays(GL_TRIANGLES, 0, 3);
}

// Sets what stays the same for a program through one scene. The program must be in use, and the
// exposure and the shadow plan must be those of this scene.
void FOpenGLRenderer::SetFrameUniforms(FGLProgram& Program, const FRenderScene& Scene, const FSceneView& View)
{
    FGLApi& GL = GetGL();
    const FMatrix44f ViewProj = View.GetProjectionMatrix() * View.GetViewRotationMatrix();
    GL.glUniformMatrix4fv(Program.Uniform("uViewProj"), 1, GL_FALSE, ViewProj.M);
    GL.glUniform1f(Program.Uniform("uExposureStops"), FrameStops);
    SetVector3(Program.Uniform("uViewOrigin"), View.ViewInfo.Location);
    SetVector3(Program.Uniform("uSunDirection"), -Scene.Sun.Direction);
    SetColor3(Program.Uniform("uSkyAmbient"), SkyAmbient, SkyScale(Scene));
    SetColor3(Program.Uniform("uGroundAmbient"), GroundAmbient, SkyScale(Scene));
    Shadows.Bind(Program, ShadowUnit);
    // Without fog these uniforms are left alone: UseLitProgram then asks for a program without the
    // Fog feature.
    if (Scene.bHasFog)
    {
        const float Falloff = Scene.Fog.HeightFalloff / 1000.0f;
        const double Above = View.ViewInfo.Location.Z - Scene.Fog.Height;
        // The fog's density at the camera's height, falling off exponentially above the fog's own
        // height. With HeightFalloff 0.2 the falloff is 0.0002 a unit, so 5000 units up the
        // exponent is -1 and about 37 percent of the density is left. The clamp holds a camera far
        // below the fog to e to the 60th, about 1.1e26, which still fits a float.
        const double Exponent = FMath::Clamp(-static_cast<double>(Falloff) * Above, -60.0, 60.0);
        const float AtCamera = static_cast<float>(Scene.Fog.Density / 1000.0 * std::exp(Exponent));
        const float Fog[4] = {AtCamera, Falloff, Scene.Fog.StartDistance, Scene.Fog.MaxOpacity};
        GL.glUniform4fv(Program.Uniform("uFog"), 1, Fog);
        SetColor3(Program.Uniform("uFogColor"), Scene.Fog.Color);
    }
}

// Tests a sphere against the near, far and side planes. It may let through a sphere just outside a
// corner of the view, but it does not drop one that reaches inside. It uses the tangents
// RenderScene has set for the current view.
bool FOpenGLRenderer::IsInView(const FSceneView& View, const FVector& Centre, double Radius) const
{
    const FVector Offset = Centre - View.ViewInfo.Location;
    const FRotator& Rotation = View.ViewInfo.Rotation;
    const double Forward = Offset.Dot(Rotation.GetForwardVector());
    const double Right = Offset.Dot(Rotation.GetRightVector());
    const double Up = Offset.Dot(Rotation.GetUpVector());
    if (Forward + Radius < FSceneView::NearClip || Forward - Radius > FSceneView::FarClip)
    {
        return false;
    }
    const double SideX = std::sqrt(1.0 + SideTanX * SideTanX);
    const double SideY = std::sqrt(1.0 + SideTanY * SideTanY);
    // The side planes lean, so the radius is stretched by the root of 1 plus the squared tangent
    // rather than dividing the left side by it. With a tangent of 1, a centre 100 ahead and 120 to
    // the right is 20 over: a radius of 10 allows 14.1 and is out, while 15 allows 21.2 and is in.
    // The absolute values cover left and down by symmetry.
    return std::abs(Right) - Forward * SideTanX <= Radius * SideX && std::abs(Up) - Forward * SideTanY <= Radius * SideY;
}

void FOpenGLRenderer::ChooseLightsInView(const FRenderScene& Scene, const FSceneView& View)
{
    // A light whose reach lies wholly outside the view lights no pixel of it: every pixel pays for
    // each light its draw is given, so such lights are never given.
    LightsInView.clear();
    for (const FPointLightItem& Light : Scene.PointLights)
    {
        if (IsInView(View, Light.Location, Light.Radius))
        {
            LightsInView.push_back(&Light);
        }
    }
    // Counts the lights that reach the view; a single draw may be given fewer.
    Stats.PointLightsUsed = static_cast<int32>(LightsInView.size());
}

// Keeps the closest lights in a fixed array, swapping out the farthest once it is full, then sorts
// them and packs them for upload. Reads LightsInView and the shadow plan, so both must belong to
// the current scene.
FGLDrawLights FOpenGLRenderer::ChooseDrawLights(const FVector& Centre, double Radius, const FVector& Camera, uint8 Channels) const
{
    struct FNear
    {
        double Distance;
        const FPointLightItem* Light;
    };
    FNear Chosen[FGLDrawLights::Most];
    int Count = 0;
    for (const FPointLightItem* InView : LightsInView)
    {
        const FPointLightItem& Light = *InView;
        // The gap from the light to the draw's sphere, negative when the light is inside it. A
        // light 500 away from a draw of radius 100 has a gap of 400: with a reach of 300 it is
        // skipped, with 450 it is a candidate.
        const double Gap = FVector::Dist(Light.Location, Centre) - Radius;
        if (Gap >= Light.Radius || (Light.LightingChannels & Channels) == 0)
        {
            continue;
        }
        if (Count < FGLDrawLights::Most)
        {
            Chosen[Count++] = FNear{Gap, &Light};
            continue;
        }
        FNear* Farthest = std::max_element(Chosen, Chosen + Count,
                                           [](const FNear& A, const FNear& B) { return A.Distance < B.Distance; });
        // A light no nearer than the farthest one kept is dropped, so on a tie the light met first
        // stays.
        if (Gap < Farthest->Distance)
        {
            *Farthest = FNear{Gap, &Light};
        }
    }
    // Nearest first: a draw that takes fewer takes the nearest.
    for (int I = 1; I < Count; ++I)
    {
        // An insertion sort: the list is short, and each light moves down until the one before it
        // is no farther away.
        for (int J = I; J > 0 && Chosen[J].Distance < Chosen[J - 1].Distance; --J)
        {
            std::swap(Chosen[J], Chosen[J - 1]);
        }
    }
    FGLDrawLights Out;
    Out.Count = Count;
    for (int I = 0; I < Count; ++I)
    {
        const FPointLightItem& Light = *Chosen[I].Light;
        // Shadows are looked up by the light's address, which must be the pointer Plan was given
        // through LightsInView; a copy of the light would have another address. A negative first
        // view means that the light has no shadow map.
        Out.ShadowFirst[I] = Shadows.FirstViewOf(&Light, Out.ShadowFaces[I], Out.ShadowTexel[I]);
        Out.bAnyShadow = Out.bAnyShadow || Out.ShadowFirst[I] >= 0;
        // The camera is taken off before the narrowing to float. Near 10,000,000 a float steps by
        // whole units, so 10,000,000.25 would lose its fraction, while its offset of 100.25 from a
        // camera at 9,999,900 stays exact.
        const FVector Relative = Light.Location - Camera;
        const float Strength = Light.Intensity * PointStrengthPerCandela;
        Out.Positions[I * 4] = static_cast<float>(Relative.X);
        Out.Positions[I * 4 + 1] = static_cast<float>(Relative.Y);
        Out.Positions[I * 4 + 2] = static_cast<float>(Relative.Z);
        Out.Positions[I * 4 + 3] = Light.Radius;
        Out.Colors[I * 3] = Light.Color.R * Strength;
        Out.Colors[I * 3 + 1] = Light.Color.G * Strength;
        Out.Colors[I * 3 + 2] = Light.Color.B * Strength;
        Out.Aims[I * 4] = static_cast<float>(Light.Aim.X);
        Out.Aims[I * 4 + 1] = static_cast<float>(Light.Aim.Y);
        Out.Aims[I * 4 + 2] = static_cast<float>(Light.Aim.Z);
        Out.Aims[I * 4 + 3] = Light.ConeOuterCos;
        Out.Inners[I] = Light.ConeInnerCos;
    }
    return Out;
}

// Works out the smallest set of shader features the draw needs and fetches the program built for
// it. Call it only during RenderScene, and set the draw's own uniforms straight after, since the
// program returned is the one in use.
FGLProgram* FOpenGLRenderer::UseLitProgram(bool bSkinned, const FVector& Centre, double Radius, uint8 Channels,
                                           const FSurfaceShading& Shading)
{
    const FVector& Camera = FrameView->ViewInfo.Location;
    const FGLDrawLights Lights = ChooseDrawLights(Centre, Radius, Camera, Channels);
    const bool bSun = (SunChannels & Channels) != 0;
    const int32 Slots = FGLDrawLights::SlotsFor(Lights.Count);
    // The slot count sits in the bits from LightShift up and the other features are flags beside
    // it, so together they make one key. The same slot count must go to the upload below, to match
    // the program's arrays.
    uint32 Features = static_cast<uint32>(Slots) << EMeshFeature::LightShift;
    Features |= bSkinned ? EMeshFeature::Skinned : 0u;
    Features |= Shading.Model == EShadingModel::HotMetal ? EMeshFeature::HotMetal : 0u;
    Features |= Shading.Model == EShadingModel::Lit && Shading.Mottle > 0.0f ? EMeshFeature::Mottle : 0u;
    Features |= Shading.bHighlights ? EMeshFeature::Highlights : 0u;
    Features |= FrameScene->bHasFog ? EMeshFeature::Fog : 0u;
    // The shadow plan is asked only when the sun lights this draw: a shadow lookup for a sun whose
    // channels are not shared would change nothing.
    Features |= bSun && Shadows.SunReaches(Centre, Radius) ? EMeshFeature::SunShadow : 0u;
    Features |= Lights.bAnyShadow ? EMeshFeature::PointShadows : 0u;
    FGLLitProgram* Lit = LitPrograms.Get(Features);
    if (!Lit)
    {
        return nullptr;
    }
    Lit->Program.Use();
    // Many draws share one program, so the matrices, fog and shadow maps go up on its first use in
    // a scene, and later draws of that scene skip them.
    if (Lit->FrameSet != ScenesDrawn)
    {
        Lit->FrameSet = ScenesDrawn;
        SetFrameUniforms(Lit->Program, *FrameScene, *FrameView);
    }
    // The sun too lights only what shares a channel with it.
    SetColor3(Lit->Program.Uniform("uSunColor"), bSun ? SunColor : FLinearColor::Black);
    // Uniforms stay in a program from draw to draw, so the lights go up for each draw, even when
    // it has none.
    Lights.Upload(Lit->Program, Slots);
    return &Lit->Program;
}

// Sets all of the shading's uniforms each time, as the program may still hold those of another
// mesh. Features a surface does not use are sent as 0.
void SetShadingUniforms(FGLProgram& Program, const FSurfaceShading& Shading)
{
    FGLApi& GL = GetGL();
    GL.glUniform1i(Program.Uniform("uShading"), Shading.Model == EShadingModel::HotMetal ? 1 : 0);
    SetColor3(Program.Uniform("uEmission"), Shading.Emission);
    GL.glUniform3f(Program.Uniform("uHighlights"), Shading.bHighlights ? 1.0f : 0.0f, Shading.bHighlights ? Shading.Metallic : 0.0f,
                   Shading.Roughness);
    const float HotMetal[4] = {Shading.ThinGlow, Shading.SlopeDarken, Shading.Mottle, Shading.OutsideTint};
    GL.glUniform4fv(Program.Uniform("uHotMetal"), 1, HotMetal);
    SetColor3(Program.Uniform("uOutsideColor"), Shading.OutsideColor);
    // The same test as UseLitProgram's for the Mottle feature; the two must be changed together,
    // or a program built with mottling would be given a strength of 0.
    const bool bMottled = Shading.Model == EShadingModel::Lit && Shading.Mottle > 0.0f;
    // The size is held to at least 1, so an unset or negative one does not reach the shader.
    GL.glUniform2f(Program.Uniform("uMottle"), bMottled ? Shading.Mottle : 0.0f, std::max(Shading.MottleSize, 1.0f));
}

// The program must already be in use, as UseLitProgram leaves it. The lights and the sun's colour
// are not set here.
void FOpenGLRenderer::SetDrawUniforms(FGLProgram& Program, const FTransform& Transform, const FVector& Camera,
                                      const FLinearColor& Color, float Glow, float Opacity, const FSurfaceShading& Shading)
{
    SetShadingUniforms(Program, Shading);
    FGLApi& GL = GetGL();
    GL.glUniformMatrix4fv(Program.Uniform("uModel"), 1, GL_FALSE, VNMatrix::ModelRelativeTo(Transform, Camera).M);
    GL.glUniformMatrix4fv(Program.Uniform("uNormalMatrix"), 1, GL_FALSE, VNMatrix::NormalMatrix(Transform).M);
    const float Base[4] = {Color.R, Color.G, Color.B, Color.A};
    GL.glUniform4fv(Program.Uniform("uBaseColor"), 1, Base);
    GL.glUniform1f(Program.Uniform("uGlow"), Glow);
    GL.glUniform1f(Program.Uniform("uOpacity"), Opacity);
}

// Draws the lit, solid meshes of one of the two groups. Those skipped by the first test belong to
// another pass, which counts them itself, so a mesh out of view is counted as culled once.
void FOpenGLRenderer::DrawMeshes(const FRenderScene& Scene, const FSceneView& View, bool bInFront)
{
    const FVector& Camera = View.ViewInfo.Location;
    for (const FMeshDrawItem& Item : Scene.Meshes)
    {
        const double Radius = BoundingRadius(Item);
        if (Item.bCubeViewRay || Item.bTranslucent || Item.bInFront != bInFront)
        {
            continue;
        }
        // NaN would spoil the culling test and the matrices, so such a mesh counts as culled.
        if (Item.Transform.ContainsNaN() || !IsInView(View, Item.Transform.GetLocation(), Radius))
        {
            ++Stats.MeshesCulled;
            continue;
        }
        FGLProgram* Program = UseLitProgram(false, Item.Transform.GetLocation(), Radius, Item.LightingChannels, Item.Shading);
        if (!Program)
        {
            continue;
        }
        SetDrawUniforms(*Program, Item.Transform, Camera, Item.Color, Item.Glow, 1.0f, Item.Shading);
        MeshOf(Item).Draw();
        ++Stats.MeshesDrawn;
    }
}

// Collects the see-through meshes in view, then blends them far to near. A mesh that is both
// see-through and in front is drawn here, with the depth test on.
void FOpenGLRenderer::DrawTranslucentMeshes(const FRenderScene& Scene, const FSceneView& View)
{
    const FVector& Camera = View.ViewInfo.Location;
    TranslucentInView.clear();
    for (const FMeshDrawItem& Item : Scene.Meshes)
    {
        // Written as "not above 0" so that a NaN opacity is skipped along with zero and negative
        // ones.
        if (!Item.bTranslucent || Item.bCubeViewRay || !(Item.Opacity > 0.0f))
        {
            continue;
        }
        const double Radius = BoundingRadius(Item);
        if (Item.Transform.ContainsNaN() || !IsInView(View, Item.Transform.GetLocation(), Radius))
        {
            ++Stats.MeshesCulled;
            continue;
        }
        // Squared distances sort in the same order as plain ones and spare the root. The distance
        // is to the mesh's origin, so large or crossing meshes are ordered by their centres and
        // not pixel by pixel.
        TranslucentInView.emplace_back(FVector::DistSquared(Item.Transform.GetLocation(), Camera), &Item);
    }
    if (TranslucentInView.empty())
    {
        return;
    }
    // Each blends over what lies behind it, so the farthest go first.
    std::sort(TranslucentInView.begin(), TranslucentInView.end(),
              [](const auto& A, const auto& B) { return A.first > B.first; });
    FGLApi& GL = GetGL();
    GL.glEnable(GL_BLEND);
    // The frame's own alpha stays solid: a window the desktop blends by it never shows through.
    GL.glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ZERO, GL_ONE);
    // Without this a nearer see-through mesh would write its depth, and whatever is drawn later
    // behind it, such as the world text, would be cut out.
    GL.glDepthMask(GL_FALSE);
    for (const auto& [Distance, Item] : TranslucentInView)
    {
        const double Radius = BoundingRadius(*Item);
        // An overlay lies on its mesh's own surface.
        GL.glDepthFunc(Item->bOverlay ? GL_LEQUAL : GL_LESS);
        FGLProgram* Program = UseLitProgram(false, Item->Transform.GetLocation(), Radius, Item->LightingChannels, Item->Shading);
        if (!Program)
        {
            continue;
        }
        SetDrawUniforms(*Program, Item->Transform, Camera, Item->Color, Item->Glow, std::min(Item->Opacity, 1.0f), Item->Shading);
        MeshOf(*Item).Draw();
        ++Stats.MeshesDrawn;
    }
    // Puts back the depth test, depth writing and blending of the opaque passes, which the text
    // and the blur after this pass start from.
    GL.glDepthFunc(GL_LESS);
    GL.glDepthMask(GL_TRUE);
    GL.glDisable(GL_BLEND);
}

// CubeViewProgram must be in use. For a plain cube view only the switch is set, and the portal's
// other uniforms keep their old values.
void FOpenGLRenderer::SetPortalUniforms(const FMeshDrawItem& Item, double Seconds)
{
    FGLApi& GL = GetGL();
    const bool bPortal = Item.Shading.Model == EShadingModel::Portal;
    GL.glUniform1i(CubeViewProgram.Uniform("uPortal"), bPortal ? 1 : 0);
    if (bPortal)
    {
        const float Swirl[4] = {Item.Color.R, Item.Color.G, Item.Color.B, Item.Glow};
        GL.glUniform4fv(CubeViewProgram.Uniform("uSwirl"), 1, Swirl);
        // Only the fraction of a turn is sent: 12.5 seconds at 0.3 turns a second make 3.75 turns,
        // so 0.75. This is worked out in doubles, so the swirl does not grow jerky as the time
        // gets large. A negative speed still gives a fraction from 0 up: -0.25 becomes 0.75.
        const double Turns = Seconds * Item.Shading.SwirlSpeed;
        GL.glUniform2f(CubeViewProgram.Uniform("uPortalShape"), Item.Shading.MaskRadius,
                       static_cast<float>(Turns - std::floor(Turns)));
    }
}

void FOpenGLRenderer::DrawCubeViews(const FRenderScene& Scene, const FSceneView& View)
{
    FGLApi& GL = GetGL();
    const FVector& Camera = View.ViewInfo.Location;
    bool bStarted = false;
    for (const FMeshDrawItem& Item : Scene.Meshes)
    {
        const double Radius = BoundingRadius(Item);
        if (!Item.bCubeViewRay || Item.Transform.ContainsNaN() || !IsInView(View, Item.Transform.GetLocation(), Radius))
        {
            // The other meshes also land in this branch but are counted by their own passes, so
            // only cube-view ones add to the count.
            Stats.MeshesCulled += Item.bCubeViewRay ? 1 : 0;
            continue;
        }
        // The program and its scene-wide uniforms are set at the first mesh that is drawn, so a
        // scene without cube views changes no state here.
        if (!bStarted)
        {
            CubeViewProgram.Use();
            const FMatrix44f ViewProj = View.GetProjectionMatrix() * View.GetViewRotationMatrix();
            GL.glUniformMatrix4fv(CubeViewProgram.Uniform("uViewProj"), 1, GL_FALSE, ViewProj.M);
            GL.glUniform1i(CubeViewProgram.Uniform("uCube"), 0);
            GL.glUniform1f(CubeViewProgram.Uniform("uExposureStops"), FrameStops);
            GL.glActiveTexture(GL_TEXTURE0);
            bStarted = true;
        }
        // A target never drawn has no picture yet: black.
        const FGLCubeTarget* Target = Item.CubeMap && Item.CubeMap->CaptureCount > 0 ? FindCubeTarget(*Item.CubeMap, false) : nullptr;
        GL.glBindTexture(GL_TEXTURE_CUBE_MAP, Target ? Target->GetTexture() : 0);
        GL.glUniform1i(CubeViewProgram.Uniform("uHasCube"), Target ? 1 : 0);
        SetPortalUniforms(Item, Scene.Seconds);
        GL.glUniformMatrix4fv(CubeViewProgram.Uniform("uModel"), 1, GL_FALSE, VNMatrix::ModelRelativeTo(Item.Transform, Camera).M);
        MeshOf(Item).Draw();
        ++Stats.MeshesDrawn;
    }
    if (bStarted)
    {
        GL.glBindTexture(GL_TEXTURE_CUBE_MAP, 0);
    }
}

// With bMake false this only looks a picture up, for showing it; with bMake true it makes one when
// there is none of the target's present size. The pointer returned is owned by CubeTargets and
// holds until that target is made again.
FGLCubeTarget* FOpenGLRenderer::FindCubeTarget(const UTextureRenderTargetCube& Target, bool bMake)
{
    const auto Found = CubeTargets.find(Target.GetResourceKey());
    // A kept picture of another size does not count as found: showing it gives null, and drawing
    // into it makes a new one.
    if (Found != CubeTargets.end() && Found->second->GetSize() == Target.GetSize())
    {
        return Found->second.get();
    }
    if (!bMake)
    {
        return nullptr;
    }
    auto Made = std::make_unique<FGLCubeTarget>();
    std::string Error;
    if (!Made->Create(Target.GetSize(), Error))
    {
        VN_LOG(LogRender, Warning, "%s", Error.c_str());
        return nullptr;
    }
    FGLCubeTarget* Kept = Made.get();
    // Assigning frees a picture of the old size held under this key. When Create fails this line
    // is not reached, and the old entry stays.
    CubeTargets[Target.GetResourceKey()] = std::move(Made);
    return Kept;
}

// Runs the whole RenderScene into one face, from 0 to 5, then puts back the window's framebuffer,
// its viewport and the figures. A face number out of range, or a target that cannot be made or
// bound, draws nothing and leaves the window bound.
void FOpenGLRenderer::RenderCubeFace(const FRenderScene& Scene, const FSceneView& View, const UTextureRenderTargetCube& Target,
                                     int32 Face)
{
    FGLCubeTarget* Cube = Face >= 0 && Face < 6 ? FindCubeTarget(Target, true) : nullptr;
    FGLApi& GL = GetGL();
    if (!Cube || !Cube->BindFace(Face))
    {
        GL.glBindFramebuffer(GL_FRAMEBUFFER, 0);
        return;
    }
    GL.glDepthMask(GL_TRUE);
    GL.glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
    GL.glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    // The frame's own figures stay those of the frames on screen.
    const FRenderStats Kept = Stats;
    bDrawingCubeFace = true;
    RenderScene(Scene, View);
    bDrawingCubeFace = false;
    // This puts FramesDrawn back too: with 41 frames drawn a face stamps its meshes 42, and the
    // next frame on screen is 42 again, so what the face has uploaded outlasts that frame's sweep.
    Stats = Kept;
    GL.glBindFramebuffer(GL_FRAMEBUFFER, 0);
    GL.glViewport(0, 0, FrameSizeX, FrameSizeY);
}

// Content without geometry falls back to the item's basic shape. The mesh is held by pointer, so
// the reference stays good when the map grows.
const FGLMesh& FOpenGLRenderer::MeshOf(const FMeshDrawItem& Item)
{
    if (!Item.Content || !Item.Content->GetGeometry())
    {
        return *Shapes[static_cast<size_t>(Item.Shape)];
    }
    // Indexing makes an empty slot for content not seen before, which the check below fills.
    // Content is looked up by address and not uploaded again, so later changes to its geometry do
    // not show.
    std::unique_ptr<FGLMesh>& Kept = ContentMeshes[Item.Content];
    if (!Kept)
    {
        Kept = std::make_unique<FGLMesh>();
        Kept->Upload(ToMeshData(*Item.Content->GetGeometry()));
    }
    return *Kept;
}

// Uploads all the sections again when the revision has changed, and marks the entry as used. The
// shadow pass may call it first, and the lit pass then finds the upload done. The component must
// be valid whenever its revision is new.
FProceduralCacheEntry& FOpenGLRenderer::UpdateProcedural(const FProceduralDrawItem& Item)
{
    auto [Found, bAdded] = Procedural.try_emplace(Item.CacheKey);
    FProceduralCacheEntry& Entry = Found->second;
    // The check for a new entry is needed as well: its revision starts at 0, which would match a
    // component still at revision 0 and leave it without sections.
    if (bAdded || Entry.Revision != Item.Revision)
    {
        Entry.Revision = Item.Revision;
        Entry.Sections.clear();
        for (int32 Index = 0; Index < Item.Component->GetNumSections(); ++Index)
        {
            const FProcMeshSection* Section = Item.Component->GetProcMeshSection(Index);
            auto Mesh = std::make_unique<FGLMesh>();
            // Hidden or empty sections still get an unfilled mesh, so positions match the
            // component's, and the draw loops skip them. Hiding or showing a section takes effect
            // only with a new revision.
            if (Section && Section->bVisible && !Section->IsEmpty())
            {
                Mesh->Upload(ToMeshData(*Section));
            }
            Entry.Sections.push_back(std::move(Mesh));
        }
    }
    Entry.LastFrame = Stats.FramesDrawn;
    return Entry;
}

// These meshes carry no bounds here, so they are not tested against the view: each one is drawn
// wherever it lies.
void FOpenGLRenderer::DrawProceduralMeshes(const FRenderScene& Scene, const FSceneView& View)
{
    const FVector& Camera = View.ViewInfo.Location;
    for (const FProceduralDrawItem& Item : Scene.ProceduralMeshes)
    {
        // Updated before the program is asked for, so the upload stays cached even when no program
        // builds.
        FProceduralCacheEntry& Entry = UpdateProcedural(Item);
        // A radius of a million units stands in for the bounds. The gap to a light is then
        // negative for lights nearer than that, so the reach test lets them through, and the
        // nearest ones to the mesh's origin are still preferred.
        FGLProgram* Program = UseLitProgram(false, Item.Transform.GetLocation(), 1.0e6, Item.LightingChannels, Item.Shading);
        if (!Program)
        {
            continue;
        }
        SetDrawUniforms(*Program, Item.Transform, Camera, Item.Color, Item.Glow, 1.0f, Item.Shading);
        for (const std::unique_ptr<FGLMesh>& Section : Entry.Sections)
        {
            if (!Section->IsEmpty())
            {
                Section->Draw();
                ++Stats.ProceduralSectionsDrawn;
            }
        }
    }
    // By now the shadow and lit passes have both stamped what they used. What was not in this
    // scene is dropped, and its GL meshes go with it.
    std::erase_if(Procedural, [&](const auto& Pair) { return Pair.second.LastFrame != Stats.FramesDrawn; });
}

// Draws the solid bodies first and the overlays after them, since an overlay is tested against the
// depth its body has written.
void FOpenGLRenderer::DrawSkeletalMeshes(const FRenderScene& Scene, const FSceneView& View)
{
    if (Scene.SkeletalMeshes.empty())
    {
        Skinned.clear();
        return;
    }
    bool bOverlays = false;
    for (const FSkeletalDrawItem& Item : Scene.SkeletalMeshes)
    {
        bOverlays = bOverlays || Item.bOverlay;
        if (!Item.bOverlay)
        {
            DrawSkeletalMesh(Item, View);
        }
    }
    if (bOverlays)
    {
        // Over every opaque body, on each one's own surface, blended by the overlay's opacity.
        FGLApi& GL = GetGL();
        GL.glEnable(GL_BLEND);
        GL.glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ZERO, GL_ONE);
        GL.glDepthMask(GL_FALSE);
        // An overlay has the same depths as the body beneath it, and the plain less-than test
        // would reject it.
        GL.glDepthFunc(GL_LEQUAL);
        for (const FSkeletalDrawItem& Item : Scene.SkeletalMeshes)
        {
            if (Item.bOverlay && Item.Opacity > 0.0f)
            {
                DrawSkeletalMesh(Item, View);
            }
        }
        GL.glDepthFunc(GL_LESS);
        GL.glDepthMask(GL_TRUE);
        GL.glDisable(GL_BLEND);
    }
    // A mesh that is outside the view but casts a shadow was stamped by the shadow pass, so it is
    // kept; one that did neither is dropped and uploaded again when next drawn.
    std::erase_if(Skinned, [&](const auto& Pair) { return Pair.second.LastFrame != Stats.FramesDrawn; });
}

void FOpenGLRenderer::DrawSkeletalMesh(const FSkeletalDrawItem& Item, const FSceneView& View)
{
    // A posed limb reaches no further than twice the reference pose's radius.
    const FVector& Scale = Item.Transform.GetScale3D();
    const double Radius = 2.0 * Item.Mesh->GetBoundsRadius() * std::max({std::abs(Scale.X), std::abs(Scale.Y), std::abs(Scale.Z)});
    // An empty skin has no first matrix to point at, and one with too many bones would overrun the
    // shader's array, so both count as culled.
    if (Item.Transform.ContainsNaN() || Item.Skin.empty() || Item.Skin.size() > static_cast<size_t>(VNShaders::MaxBonesPerDraw) ||
        !IsInView(View, Item.Transform.GetLocation(), Radius))
    {
        ++Stats.MeshesCulled;
        return;
    }
    FGLSkinnedMesh& Mesh = SkinnedMeshOf(Item);
    const FVector& Camera = View.ViewInfo.Location;
    FGLProgram* Program = UseLitProgram(true, Item.Transform.GetLocation(), Radius, Item.LightingChannels, Item.Shading);
    if (!Program)
    {
        return;
    }
    SetDrawUniforms(*Program, Item.Transform, Camera, Item.Color, Item.Glow, Item.bOverlay ? std::min(Item.Opacity, 1.0f) : 1.0f,
                    Item.Shading);
    // The matrices lie one after another in the vector, so a pointer to the first uploads the
    // whole pose in one call.
    GetGL().glUniformMatrix4fv(Program->Uniform("uBones"), static_cast<GLsizei>(Item.Skin.size()), GL_FALSE, Item.Skin.front().M);
    Mesh.Draw();
    ++Stats.SkeletalMeshesDrawn;
}

FGLSkinnedMesh& FOpenGLRenderer::SkinnedMeshOf(const FSkeletalDrawItem& Item)
{
    // The ID fills the upper 32 bits and the serial number is put in below, so a mesh that has the
    // ID of an earlier one but another serial gets its own entry: ID 5 with serial 7 makes
    // 0x0000000500000007. Going through uint32 first keeps a negative ID from spreading its sign
    // bits.
    const uint64 Key = (static_cast<uint64>(static_cast<uint32>(Item.Mesh->GetUniqueID())) << 32) | Item.Mesh->GetSerialNumber();
    FSkinnedCacheEntry& Entry = Skinned[Key];
    if (!Entry.Mesh)
    {
        Entry.Mesh = std::make_unique<FGLSkinnedMesh>();
        Entry.Mesh->Upload(*Item.Mesh);
    }
    Entry.LastFrame = Stats.FramesDrawn;
    return *Entry.Mesh;
}

// Called once for each shadow view, with Static in use on entry and again on return. Casters are
// tested against the shadow's own volume and not the camera's view, since something behind the
// camera can still throw a shadow into the picture.
void FOpenGLRenderer::DrawShadowCasters(const FRenderScene& Scene, const FVector& Camera, const FShadowPass& Pass,
                                        FGLProgram& Static, FGLProgram& SkinnedDepth)
{
    FGLApi& GL = GetGL();
    const GLint Model = Static.Uniform("uModel");
    for (const FMeshDrawItem& Item : Scene.Meshes)
    {
        // Left out are meshes that would not block light like a solid body (see-through ones,
        // overlays, cube views, marks in front) and those sharing no channel with this pass's
        // light. NaN is tested before the position is used.
        if (!Item.bCastShadow || Item.bTranslucent || Item.bOverlay || Item.bCubeViewRay || Item.bInFront || (Item.LightingChannels & Pass.Channels) == 0 ||
            Item.Transform.ContainsNaN() || !Pass.MayCast(Item.Transform.GetLocation(), BoundingRadius(Item)))
        {
            continue;
        }
        GL.glUniformMatrix4fv(Model, 1, GL_FALSE, VNMatrix::ModelRelativeTo(Item.Transform, Camera).M);
        MeshOf(Item).Draw();
    }
    for (const FProceduralDrawItem& Item : Scene.ProceduralMeshes)
    {
        // No reach test here, as these items have no bounds to give MayCast.
        if (!Item.bCastShadow || (Item.LightingChannels & Pass.Channels) == 0 || Item.Transform.ContainsNaN())
        {
            continue;
        }
        GL.glUniformMatrix4fv(Model, 1, GL_FALSE, VNMatrix::ModelRelativeTo(Item.Transform, Camera).M);
        for (const std::unique_ptr<FGLMesh>& Section : UpdateProcedural(Item).Sections)
        {
            if (!Section->IsEmpty())
            {
                Section->Draw();
            }
        }
    }
    bool bSkinning = false;
    for (const FSkeletalDrawItem& Item : Scene.SkeletalMeshes)
    {
        const FVector& Scale = Item.Transform.GetScale3D();
        // The same radius as in DrawSkeletalMesh; change the two together, or a posed limb could
        // be drawn without its shadow.
        const double Radius = 2.0 * Item.Mesh->GetBoundsRadius() * std::max({std::abs(Scale.X), std::abs(Scale.Y), std::abs(Scale.Z)});
        if (!Item.bCastShadow || Item.bOverlay || (Item.LightingChannels & Pass.Channels) == 0 || Item.Transform.ContainsNaN() || Item.Skin.empty() ||
            Item.Skin.size() > static_cast<size_t>(VNShaders::MaxBonesPerDraw) || !Pass.MayCast(Item.Transform.GetLocation(), Radius))
        {
            continue;
        }
        // The skinned program is switched to once, at the first body that casts, so a pass without
        // any saves two program changes.
        if (!bSkinning)
        {
            SkinnedDepth.Use();
            bSkinning = true;
        }
        GL.glUniformMatrix4fv(SkinnedDepth.Uniform("uModel"), 1, GL_FALSE, VNMatrix::ModelRelativeTo(Item.Transform, Camera).M);
        GL.glUniformMatrix4fv(SkinnedDepth.Uniform("uBones"), static_cast<GLsizei>(Item.Skin.size()), GL_FALSE, Item.Skin.front().M);
        SkinnedMeshOf(Item).Draw();
    }
    if (bSkinning)
    {
        // The next shadow view begins with uniform calls meant for Static, which would otherwise
        // go to the skinned program.
        Static.Use();
    }
}

// Copies the window's picture as RGBA with the top row first. Call it before the buffers are
// swapped, as the back buffer's contents are undefined after that. The read waits until the GPU
// has finished drawing.
bool FOpenGLRenderer::ReadPixels(FImage& OutImage, std::string&)
{
    FGLApi& GL = GetGL();
    OutImage.Width = FrameSizeX;
    OutImage.Height = FrameSizeY;
    // Widened to size_t before multiplying, so a large frame does not overflow 32 bits; 1920 by
    // 1080 takes 8,294,400 bytes.
    OutImage.Pixels.assign(static_cast<size_t>(FrameSizeX) * static_cast<size_t>(FrameSizeY) * 4, 0);
    GL.glBindFramebuffer(GL_FRAMEBUFFER, 0);
    GL.glReadBuffer(GL_BACK);
    GL.glPixelStorei(GL_PACK_ALIGNMENT, 1);
    GL.glReadPixels(0, 0, FrameSizeX, FrameSizeY, GL_RGBA, GL_UNSIGNED_BYTE, OutImage.Pixels.data());
    // OpenGL counts rows from the bottom.
    const size_t Row = static_cast<size_t>(FrameSizeX) * 4;
    std::vector<uint8> Swap(Row);
    // Swaps rows from the outside in, up to the middle. With a height of 5, rows 0 and 4 and rows
    // 1 and 3 change places, and row 2 stays.
    for (int32 Y = 0; Y < FrameSizeY / 2; ++Y)
    {
        uint8* Top = OutImage.Pixels.data() + static_cast<size_t>(Y) * Row;
        uint8* Bottom = OutImage.Pixels.data() + static_cast<size_t>(FrameSizeY - 1 - Y) * Row;
        std::memcpy(Swap.data(), Top, Row);
        std::memcpy(Top, Bottom, Row);
        std::memcpy(Bottom, Swap.data(), Row);
    }
    // Alpha is every fourth byte, starting at index 3. It is made solid so that the saved picture
    // does not depend on the alpha left in the window.
    for (size_t I = 3; I < OutImage.Pixels.size(); I += 4)
    {
        OutImage.Pixels[I] = 255;
    }
    return true;
}
} // namespace

// The window's GL context must be current. On failure it returns null with the reason in OutError,
// and the half-built renderer is destroyed here.
std::unique_ptr<IRenderer> CreateOpenGLRenderer(std::string& OutError)
{
    auto Renderer = std::make_unique<FOpenGLRenderer>();
    if (!Renderer->Initialize(OutError))
    {
        return nullptr;
    }
    return Renderer;
}
