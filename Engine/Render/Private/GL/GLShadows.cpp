/*
 * Picks the frame's shadow views, draws the casters' depth into one atlas, and hands the atlas,
 * matrices and tile rectangles to the lit programs. Initialize comes first; each frame then needs
 * Plan, Render and Bind in that order, because Plan rebuilds the lists of views and lights that
 * the other two read. When the sun has a view it stands first in the list, and the numbering of
 * the lights' views leaves it out. Culling volumes are kept in world coordinates while the
 * matrices take camera-relative points, so a plan holds only for the camera it was made with.
 */
#include "GL/GLShadows.h"

#include "GL/GLShaderSources.h"

#include "Render/RenderLog.h"
#include "Render/RenderScene.h"
#include "Render/SceneView.h"

#include "Core/MathUtil.h"

#include <algorithm>
#include <cmath>

namespace
{
// Joined to each source as an adjacent string literal, so that #version comes before everything
// else in the shader, as GLSL requires.
#define VN_GLSL_DEPTH_HEADER "#version 330 core\n"
const char* const StaticDepthVertex = VN_GLSL_DEPTH_HEADER R"(
layout(location = 0) in vec3 aPosition;
uniform mat4 uModel;
uniform mat4 uViewProj;
void main()
{
    gl_Position = uViewProj * (uModel * vec4(aPosition, 1.0));
}
)";

// The array size must keep step with VNShaders::MaxBonesPerDraw. All four joints are looked up
// even where a weight is zero, so unused joints still need an index from 0 to 47.
const char* const SkinnedDepthVertex = VN_GLSL_DEPTH_HEADER R"(
layout(location = 0) in vec3 aPosition;
layout(location = 3) in vec4 aJoints;
layout(location = 4) in vec4 aWeights;
uniform mat4 uModel;
uniform mat4 uViewProj;
uniform mat4 uBones[48];
void main()
{
    mat4 Skin = aWeights.x * uBones[int(aJoints.x)] + aWeights.y * uBones[int(aJoints.y)] +
                aWeights.z * uBones[int(aJoints.z)] + aWeights.w * uBones[int(aJoints.w)];
    gl_Position = uViewProj * (uModel * (Skin * vec4(aPosition, 1.0)));
}
)";

// Empty because the views have no colour target: the rasterizer writes the depth by itself.
const char* const DepthFragment = VN_GLSL_DEPTH_HEADER R"(
void main()
{
}
)";

// Rows of a 4x4 from three axis rows with their offsets, and a last row.
FMatrix44f FromRows(const FVector (&Rows)[3], const double (&Offsets)[3])
{
    // Only three rows are filled in, so the last one stays as a default FMatrix44f has it; the
    // views need 0 0 0 1 there, to keep w at 1 until a projection is applied.
    FMatrix44f Out;
    for (int Row = 0; Row < 3; ++Row)
    {
        Out.At(Row, 0) = static_cast<float>(Rows[Row].X);
        Out.At(Row, 1) = static_cast<float>(Rows[Row].Y);
        Out.At(Row, 2) = static_cast<float>(Rows[Row].Z);
        Out.At(Row, 3) = static_cast<float>(Offsets[Row]);
    }
    return Out;
}

// Two unit axes across Forward, so that (Right, Up, -Forward) is a right-handed view frame.
void AxesAcross(const FVector& Forward, FVector& OutRight, FVector& OutUp)
{
    // A helper nearly parallel to Forward would give a cross product close to zero and no usable
    // axis, so steep directions take X instead of Z.
    const FVector Helper = std::abs(Forward.Z) < 0.9 ? FVector(0.0, 0.0, 1.0) : FVector(1.0, 0.0, 0.0);
    OutRight = Forward.Cross(Helper).GetSafeNormal();
    // Already of unit length, since OutRight and a unit Forward are perpendicular.
    OutUp = OutRight.Cross(Forward);
}

// The six faces of a cube about a point light, in the order the lit program picks them.
const FVector CubeFaces[6] = {FVector(1, 0, 0), FVector(-1, 0, 0), FVector(0, 1, 0),
                              FVector(0, -1, 0), FVector(0, 0, 1), FVector(0, 0, -1)};

// Slope-scaled push of the casters' depth, on top of the lit side's offset along the normal.
constexpr float SlopeBias = 2.0f;
// Counted in the smallest depth steps the atlas can resolve, whatever the slope. Over the sun's
// 102500 cm range in 24 bits a step is about 0.006 cm, so this adds roughly 0.024 cm.
constexpr float ConstantBias = 4.0f;
// Casters closer to a light than this along a view's axis are clipped away and throw no shadow.
constexpr double NearClip = 5.0;
} // namespace

// Tests a bounding sphere in world coordinates against the view's volume. It may accept a sphere
// that just misses a corner, which costs a draw but loses no shadow. Channels is not looked at
// here; matching it is left to the caller.
bool FShadowPass::MayCast(const FVector& Where, double Radius) const
{
    const FVector Offset = Where - Centre;
    if (bOrthographic)
    {
        const double Along = Offset.Dot(Axes[2]);
        return std::abs(Offset.Dot(Axes[0])) <= HalfSize + Radius && std::abs(Offset.Dot(Axes[1])) <= HalfSize + Radius &&
               Along >= -HalfSize - Radius && Along <= Toward + Radius;
    }
    if (Offset.SizeSquared() > (Reach + Radius) * (Reach + Radius))
    {
        return false;
    }
    for (int32 Side = 0; Side < SideCount; ++Side)
    {
        // The normals point out of the view, so a sphere is outside once its centre is more than
        // Radius beyond a plane. For a cube face, a centre 300 cm sideways and 100 cm forward lies
        // 200 / 1.414 = 141 cm out: a radius of 100 is rejected, one of 150 kept.
        if (Offset.Dot(Sides[Side]) > Radius)
        {
            return false;
        }
    }
    return true;
}

// Needs the GL context still current; handles that were never made are zero and are skipped.
FGLShadows::~FGLShadows()
{
    FGLApi& GL = GetGL();
    if (Framebuffer)
    {
        GL.glDeleteFramebuffers(1, &Framebuffer);
    }
    if (Atlas)
    {
        GL.glDeleteTextures(1, &Atlas);
    }
}

bool FGLShadows::Initialize(std::string& OutError)
{
    return StaticDepth.Build("shadow depth", StaticDepthVertex, DepthFragment, OutError) &&
           SkinnedDepth.Build("skinned shadow depth", SkinnedDepthVertex, DepthFragment, OutError) && MakeAtlas();
}

bool FGLShadows::MakeAtlas()
{
    FGLApi& GL = GetGL();
    GL.glGenTextures(1, &Atlas);
    GL.glActiveTexture(GL_TEXTURE0);
    GL.glBindTexture(GL_TEXTURE_2D, Atlas);
    GL.glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT24, AtlasSize, AtlasSize, 0, GL_DEPTH_COMPONENT, GL_UNSIGNED_INT, nullptr);
    // The atlas has a single level, and the default minifying filter expects mipmaps, which would
    // leave the texture incomplete.
    GL.glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    GL.glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    GL.glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    GL.glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    // The lit programs read the atlas through a sampler2DShadow, which needs comparison turned on:
    // a lookup gives 1 where the point's depth is at most the stored depth, 0 where something
    // nearer the light was drawn.
    GL.glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
    GL.glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
    GL.glBindTexture(GL_TEXTURE_2D, 0);
    GL.glGenFramebuffers(1, &Framebuffer);
    GL.glBindFramebuffer(GL_FRAMEBUFFER, Framebuffer);
    GL.glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, Atlas, 0);
    // With no colour attachment, a draw or read buffer naming one would make the framebuffer
    // incomplete.
    GL.glDrawBuffer(GL_NONE);
    GL.glReadBuffer(GL_NONE);
    // A failure here does not fail Initialize. The flag makes Plan stop with no views, so Render
    // then returns at once.
    bAtlasFailed = GL.glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE;
    GL.glBindFramebuffer(GL_FRAMEBUFFER, 0);
    if (bAtlasFailed)
    {
        // Everything is then drawn lit: better than no picture.
        VN_LOG(LogRender, Warning, "No depth target for shadows here: nothing casts a shadow");
    }
    return true;
}

void FGLShadows::Clear()
{
    Views.clear();
    Lights.clear();
    bSun = false;
}

void FGLShadows::Plan(const FRenderScene& Scene, const FSceneView& View, const std::vector<const FPointLightItem*>& LightsInView)
{
    Clear();
    Camera = View.ViewInfo.Location;
    if (bAtlasFailed)
    {
        return;
    }
    // The sun has to be planned before any light: Bind and SunReaches take the first view for the
    // sun's.
    if (Scene.Sun.bCastShadows && Scene.Sun.Intensity > 0.0f)
    {
        PlanSun(Scene, View);
    }
    std::vector<std::pair<double, const FPointLightItem*>> Near;
    for (const FPointLightItem* Light : LightsInView)
    {
        // Measured to the edge of the light's sphere: a light 3500 cm away with a radius of 800
        // counts as 2700 and is kept.
        const double Distance = FVector::Dist(Light->Location, Camera) - Light->Radius;
        if (Light->bCastShadows && Distance < LightReach)
        {
            Near.emplace_back(std::max(FVector::Dist(Light->Location, Camera), 1.0), Light);
        }
    }
    // Stable, so lights at equal distances keep the order they were given in.
    std::stable_sort(Near.begin(), Near.end(), [](const auto& A, const auto& B) { return A.first < B.first; });
    // The sun takes the atlas's first quarter; the lights take cells of the rest, a point light two.
    constexpr int32 Cells = (AtlasSize / CellSize) * (AtlasSize / CellSize) - (SunSize / CellSize) * (SunSize / CellSize);
    int32 Cell = 0;
    for (const auto& [Distance, Light] : Near)
    {
        // A spot wider than 60 degrees from its axis (cosine under 0.5) is too wide for one view
        // and gets six faces like a point light. PlanLight repeats this test, and the two must
        // agree or the cells and views counted here would be wrong.
        const bool bPoint = Light->Aim.IsNearlyZero() || Light->ConeOuterCos < 0.5f;
        const int32 Need = bPoint ? 2 : 1;
        // There are 16 - 4 = 12 cells, but the views run out sooner: the sun and two point lights
        // take 13, and a third point light would make 19. The first light that doesn't fit ends
        // the planning, even if a farther spot would.
        if (static_cast<int32>(Lights.size()) == MaxLights || Cell + Need > Cells ||
            static_cast<int32>(Views.size()) + (bPoint ? 6 : 1) > MaxViews)
        {
            break;
        }
        PlanLight(*Light, Camera, Cell);
        Cell += Need;
    }
}

void FGLShadows::PlanSun(const FRenderScene& Scene, const FSceneView& View)
{
    const FVector Toward = (-Scene.Sun.Direction).GetSafeNormal();
    if (Toward.IsNearlyZero())
    {
        return;
    }
    FShadowPass Pass;
    Pass.bOrthographic = true;
    Pass.Channels = Scene.Sun.LightingChannels;
    AxesAcross(-Toward, Pass.Axes[0], Pass.Axes[1]);
    Pass.Axes[2] = Toward;
    Pass.HalfSize = SunReach;
    Pass.Toward = SunToward;
    // Centred a little ahead of the camera, stepped by whole texels so the shadows hold still as it moves.
    const FVector Focus = Camera + View.ViewInfo.Rotation.GetForwardVector() * (0.4 * SunReach);
    // The usable width is 1022 texels, as AddView keeps a border, so a texel covers 5000 / 1022 =
    // 4.89 cm.
    const double Texel = 2.0 * SunReach / (SunSize - 2);
    FVector Centre = Focus;
    for (int Axis = 0; Axis < 2; ++Axis)
    {
        const double Along = Focus.Dot(Pass.Axes[Axis]);
        // Rounds the centre down to the texel grid along both axes across the light: an Along of
        // 100 cm becomes 20 texels, 97.8 cm. The axis toward the sun needs no stepping, as it
        // doesn't change which texel a point falls in.
        Centre += Pass.Axes[Axis] * (std::floor(Along / Texel) * Texel - Along);
    }
    Pass.Centre = Centre;
    const FVector Shift = Camera - Centre;
    const double Depth = SunToward + SunReach;
    // The third row runs depth from -1 at SunToward on the sun's side of the centre to 1 at
    // SunReach on the far side, the same span MayCast accepts.
    const FVector Rows[3] = {Pass.Axes[0] / SunReach, Pass.Axes[1] / SunReach, Toward * (-2.0 / Depth)};
    const double Offsets[3] = {Shift.Dot(Pass.Axes[0]) / SunReach, Shift.Dot(Pass.Axes[1]) / SunReach,
                               2.0 * (SunToward - Shift.Dot(Toward)) / Depth - 1.0};
    Pass.ViewProj = FromRows(Rows, Offsets);
    AddView(Pass, 0, 0, SunSize);
    bSun = true;
    SunTexel = static_cast<float>(Texel);
    SunCentre = Centre;
    SunRadius = SunReach;
}

void FGLShadows::PlanLight(const FPointLightItem& Light, const FVector& From, int32 Cell)
{
    const bool bPoint = Light.Aim.IsNearlyZero() || Light.ConeOuterCos < 0.5f;
    // Cells run along the atlas's rows past the sun's quarter.
    const int32 PerRow = AtlasSize / CellSize;
    // Numbers the cells row by row, skipping the sun's: cell 0 starts at (1024, 0), cell 2 at
    // (1024, 512) and cell 4 at (0, 1024). An index past the last cell leaves the outputs
    // untouched; Plan's count prevents that.
    const auto CellOrigin = [PerRow](int32 Index, int32& OutX, int32& OutY) {
        const int32 SunCells = SunSize / CellSize;
        int32 Counted = 0;
        for (int32 Y = 0; Y < PerRow; ++Y)
        {
            for (int32 X = 0; X < PerRow; ++X)
            {
                if (X < SunCells && Y < SunCells)
                {
                    continue;
                }
                if (Counted++ == Index)
                {
                    OutX = X * CellSize;
                    OutY = Y * CellSize;
                    return;
                }
            }
        }
    };
    FLightShadow Shadow;
    Shadow.Light = &Light;
    Shadow.First = static_cast<int32>(Views.size());
    Shadow.Faces = bPoint ? 6 : 1;
    // A spot gets 2 degrees to spare around its cone, up to 60: a cosine of 0.866 is 30 degrees
    // and gives 32. A cube face needs exactly 45 for six of them to close around the light.
    const double HalfAngle = bPoint ? 45.0 : std::min(FMath::RadiansToDegrees(std::acos(std::clamp(static_cast<double>(Light.ConeOuterCos), -1.0, 1.0))) + 2.0, 60.0);
    const double Spread = std::tan(FMath::DegreesToRadians(HalfAngle));
    const FMatrix44f Projection = VNMatrix::Perspective(static_cast<float>(2.0 * HalfAngle), 1.0f, static_cast<float>(NearClip),
                                                        std::max(Light.Radius, static_cast<float>(NearClip) * 2.0f));
    const int32 Size = bPoint ? FaceSize : CellSize;
    // The width of a texel for each cm of distance along the view. For a cube face it is 2 / 254 =
    // 0.0079, so about 7.9 cm at 1000 cm; the shader scales its offset along the normal by this.
    Shadow.TexelPerDistance = static_cast<float>(2.0 * Spread / (Size - 2));
    for (int32 Face = 0; Face < Shadow.Faces; ++Face)
    {
        // The index must match the face PointShadow picks: a point at (0, -300, 100) from the
        // light is largest in Y and negative, so it reads face 3.
        const FVector Forward = bPoint ? CubeFaces[Face] : Light.Aim.GetSafeNormal();
        FShadowPass Pass;
        Pass.Channels = Light.LightingChannels;
        Pass.Centre = Light.Location;
        Pass.Reach = Light.Radius;
        FVector Right;
        FVector Up;
        AxesAcross(Forward, Right, Up);
        const FVector Edges[4] = {Right, -Right, Up, -Up};
        for (const FVector& Edge : Edges)
        {
            // For a point inside the view, its distance along Edge is at most Spread times its
            // distance along Forward, which makes its dot product with this normal zero or less.
            Pass.Sides[Pass.SideCount++] = (Edge - Forward * Spread).GetSafeNormal();
        }
        // Subtracted in double precision before the matrix is narrowed to float, so places far
        // from the world's origin keep their accuracy.
        const FVector Shift = From - Light.Location;
        const FVector Rows[3] = {Right, Up, -Forward};
        const double Offsets[3] = {Shift.Dot(Right), Shift.Dot(Up), -Shift.Dot(Forward)};
        Pass.ViewProj = Projection * FromRows(Rows, Offsets);
        int32 TileX = 0;
        int32 TileY = 0;
        // Faces 0 to 3 fill the four quarters of the first cell, and 4 and 5 the first two
        // quarters of the next.
        CellOrigin(Cell + Face / 4, TileX, TileY);
        if (bPoint)
        {
            TileX += (Face % 2) * FaceSize;
            TileY += ((Face % 4) / 2) * FaceSize;
        }
        AddView(Pass, TileX, TileY, Size);
    }
    Lights.push_back(Shadow);
}

void FGLShadows::AddView(const FShadowPass& Pass, int32 TileX, int32 TileY, int32 TileSize)
{
    FView View;
    View.Pass = Pass;
    // The border keeps filtered lookups at a view's edge from blending in depth from a
    // neighbouring tile.
    View.X = TileX + 1;
    View.Y = TileY + 1;
    View.Size = TileSize - 2;
    Views.push_back(View);
}

void FGLShadows::Render(const FDrawCasters& DrawCasters)
{
    if (Views.empty())
    {
        return;
    }
    FGLApi& GL = GetGL();
    GL.glBindFramebuffer(GL_FRAMEBUFFER, Framebuffer);
    GL.glEnable(GL_DEPTH_TEST);
    GL.glDepthFunc(GL_LESS);
    // Clearing depth obeys this mask too, so it has to be on before the first clear.
    GL.glDepthMask(GL_TRUE);
    GL.glDisable(GL_BLEND);
    GL.glEnable(GL_POLYGON_OFFSET_FILL);
    GL.glPolygonOffset(SlopeBias, ConstantBias);
    // glClear ignores the viewport but obeys the scissor; without it, each view would wipe the
    // tiles drawn before it.
    GL.glEnable(GL_SCISSOR_TEST);
    for (const FView& View : Views)
    {
        // The tile with its border, cleared to "nothing in the way".
        GL.glScissor(View.X - 1, View.Y - 1, View.Size + 2, View.Size + 2);
        GL.glClear(GL_DEPTH_BUFFER_BIT);
        GL.glViewport(View.X, View.Y, View.Size, View.Size);
        for (FGLProgram* Program : {&StaticDepth, &SkinnedDepth})
        {
            // glUniform calls act on the program in use, so each must be made current to receive
            // the matrix.
            Program->Use();
            GL.glUniformMatrix4fv(Program->Uniform("uViewProj"), 1, GL_FALSE, View.Pass.ViewProj.M);
        }
        StaticDepth.Use();
        DrawCasters(View.Pass, StaticDepth, SkinnedDepth);
    }
    GL.glDisable(GL_SCISSOR_TEST);
    GL.glDisable(GL_POLYGON_OFFSET_FILL);
    GL.glBindFramebuffer(GL_FRAMEBUFFER, 0);
}

// Lit must already be in use. With no sun planned, its sun uniforms keep what they held before.
void FGLShadows::Bind(FGLProgram& Lit, int32 Unit) const
{
    FGLApi& GL = GetGL();
    GL.glActiveTexture(GL_TEXTURE0 + Unit);
    GL.glBindTexture(GL_TEXTURE_2D, Atlas);
    GL.glActiveTexture(GL_TEXTURE0);
    GL.glUniform1i(Lit.Uniform("uShadowAtlas"), Unit);
    const float Texel = 1.0f / AtlasSize;
    if (bSun)
    {
        const FView& Sun = Views.front();
        GL.glUniformMatrix4fv(Lit.Uniform("uSunShadow"), 1, GL_FALSE, Sun.Pass.ViewProj.M);
        GL.glUniform4f(Lit.Uniform("uSunShadowRect"), Sun.X * Texel, Sun.Y * Texel, Sun.Size * Texel, Sun.Size * Texel);
        // Made camera-relative, like the points the shader measures against it.
        const FVector Centre = SunCentre - Camera;
        GL.glUniform4f(Lit.Uniform("uSunShadowReach"), static_cast<float>(Centre.X), static_cast<float>(Centre.Y),
                       static_cast<float>(Centre.Z), static_cast<float>(SunRadius));
        GL.glUniform1f(Lit.Uniform("uSunShadowTexel"), SunTexel);
    }
    // The lights' arrays start after the sun's view, and MaxViews keeps them within the shader's
    // 16 entries.
    const int32 First = bSun ? 1 : 0;
    const int32 Count = static_cast<int32>(Views.size()) - First;
    if (Count > 0)
    {
        std::vector<float> Matrices(static_cast<size_t>(Count) * 16);
        std::vector<float> Rects(static_cast<size_t>(Count) * 4);
        for (int32 Index = 0; Index < Count; ++Index)
        {
            const FView& View = Views[static_cast<size_t>(First + Index)];
            std::copy(View.Pass.ViewProj.M, View.Pass.ViewProj.M + 16, Matrices.begin() + Index * 16);
            const float Rect[4] = {View.X * Texel, View.Y * Texel, View.Size * Texel, View.Size * Texel};
            std::copy(Rect, Rect + 4, Rects.begin() + Index * 4);
        }
        GL.glUniformMatrix4fv(Lit.Uniform("uShadowViews"), Count, GL_FALSE, Matrices.data());
        GL.glUniform4fv(Lit.Uniform("uShadowRects"), Count, Rects.data());
    }
}

bool FGLShadows::SunReaches(const FVector& Centre, double Radius) const
{
    if (!bSun)
    {
        return false;
    }
    const FShadowPass& Sun = Views.front().Pass;
    const FVector Offset = Centre - Sun.Centre;
    return std::abs(Offset.Dot(Sun.Axes[0])) <= Sun.HalfSize + Radius && std::abs(Offset.Dot(Sun.Axes[1])) <= Sun.HalfSize + Radius;
}

// Finds the light by address, so it must be the same item that was given to Plan. The result
// indexes uShadowViews: with a sun, the first light's view 1 is returned as 0.
int32 FGLShadows::FirstViewOf(const FPointLightItem* Light, int32& OutFaces, float& OutTexelPerDistance) const
{
    for (const FLightShadow& Shadow : Lights)
    {
        if (Shadow.Light == Light)
        {
            OutFaces = Shadow.Faces;
            OutTexelPerDistance = Shadow.TexelPerDistance;
            return Shadow.First - (bSun ? 1 : 0);
        }
    }
    OutFaces = 0;
    OutTexelPerDistance = 0.0f;
    return -1;
}
