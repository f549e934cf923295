/*
 * Draws the scene's cloud volumes by marching them at a reduced size and laying the result over
 * the frame. Draw sorts the volumes into passes, copies the scene's depth, shrinks it, marches the
 * passes far to near into one small target and upsamples that target once into the framebuffer
 * bound on entry. Volumes with a texture sample a voxel frame that is cached on the GPU for as
 * long as successive draws use it; the others are shaped by numbers passed as uniforms. A failed
 * depth copy or small target is remembered and not tried again: without depth the clouds are still
 * drawn, without targets they are not.
 */
#include "GL/GLVolumes.h"

#include "GL/GLCloudShaders.h"
#include "GL/GLScreenCopy.h"
#include "GL/GLShaderSources.h"

#include "Render/AnimatedVolumeTexture.h"
#include "Render/RenderLog.h"
#include "Render/RenderScene.h"
#include "Render/SceneView.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <tuple>

namespace
{
// The sky's light in the clouds under the default 10 lux sun; it follows the sun's strength.
const FLinearColor VolumeAmbient(0.16f, 0.17f, 0.19f, 1.0f);
// The sun strength at which VolumeAmbient applies unscaled.
constexpr float AmbientSunLux = 10.0f;
// Texture units: the scene's depth, the pack's frame, the halved depth and the marched clouds (the
// shadow atlas keeps 3).
constexpr int32 SceneDepthUnit = 1;
constexpr int32 VolumeUnit = 2;
constexpr int32 SmallDepthUnit = 4;
constexpr int32 CloudsUnit = 5;

// The unit box's map into the world: Origin plus Axes[i] per unit along axis i.
struct FUnitBox
{
    FVector Origin;
    FVector Axes[3];
};

// Maps unit coordinates to voxels by the resolution, then through the frame's transform and the
// component's. Each axis is the difference of two mapped points, so translation cancels and the
// axis is a full edge of the box: 64 voxels at a total scale of 2 give an edge 128 long.
FUnitBox PlaceUnitBox(const FVolumeDrawItem& Item)
{
    const auto Apply = [&Item](double X, double Y, double Z) {
        const FVector Voxel(X * Item.Resolution.X, Y * Item.Resolution.Y, Z * Item.Resolution.Z);
        return Item.ComponentTransform.TransformPosition(Item.FrameTransform.TransformPosition(Voxel));
    };
    FUnitBox Box;
    Box.Origin = Apply(0.0, 0.0, 0.0);
    Box.Axes[0] = Apply(1.0, 0.0, 0.0) - Box.Origin;
    Box.Axes[1] = Apply(0.0, 1.0, 0.0) - Box.Origin;
    Box.Axes[2] = Apply(0.0, 0.0, 1.0) - Box.Origin;
    return Box;
}

// The inverse of the 3x3 whose columns are the axes; false when they are flat.
bool InvertAxes(const FVector (&Axes)[3], double (&Out)[3][3])
{
    const FVector& A = Axes[0];
    const FVector& B = Axes[1];
    const FVector& C = Axes[2];
    const FVector BxC = B.Cross(C);
    // The signed volume of the box; it is zero when the axes lie in one plane.
    const double Det = A.Dot(BxC);
    // Written as a negated comparison so that NaN, which fails every comparison, is turned away as
    // well.
    if (!(std::abs(Det) > 1.0e-12) || !std::isfinite(Det))
    {
        return false;
    }
    // Each row gives 1 with its own axis and 0 with the other two. For perpendicular edges of 200,
    // 100 and 50 the determinant is 1,000,000 and the first row's length is 5000 / 1,000,000 =
    // 1/200.
    const FVector Rows[3] = {BxC / Det, C.Cross(A) / Det, A.Cross(B) / Det};
    for (int Row = 0; Row < 3; ++Row)
    {
        Out[Row][0] = Rows[Row].X;
        Out[Row][1] = Rows[Row].Y;
        Out[Row][2] = Rows[Row].Z;
    }
    return true;
}

FVector CentreOf(const FUnitBox& Box)
{
    return Box.Origin + (Box.Axes[0] + Box.Axes[1] + Box.Axes[2]) * 0.5;
}

// Camera-relative cm into the volume's unit box; false for a flat box.
bool WorldToUnit(const FVolumeDrawItem& Item, const FVector& Camera, FMatrix44f& Out)
{
    const FUnitBox Box = PlaceUnitBox(Item);
    double Inverse[3][3];
    if (!InvertAxes(Box.Axes, Inverse))
    {
        return false;
    }
    // Folding the camera's offset into the last column lets the shader work from camera-relative
    // positions, and doing it in doubles avoids float loss far from the origin. With a 200 cm edge
    // starting at X = 1000 and the camera at 1100, the column holds 0.5: the camera is halfway
    // along. The fourth row is not written here.
    const FVector Shift = Camera - Box.Origin;
    for (int Row = 0; Row < 3; ++Row)
    {
        for (int Column = 0; Column < 3; ++Column)
        {
            Out.At(Row, Column) = static_cast<float>(Inverse[Row][Column]);
        }
        Out.At(Row, 3) = static_cast<float>(Inverse[Row][0] * Shift.X + Inverse[Row][1] * Shift.Y + Inverse[Row][2] * Shift.Z);
    }
    return true;
}

// Makes a texture and a framebuffer that draws into it; the caller owns both. The texture stays
// bound on whichever unit the caller made active, and the framebuffer stays bound so that its
// completeness can be checked.
GLuint MakeTarget(GLuint& Texture, GLint InternalFormat, GLenum Format, GLenum Type, int32 SizeX, int32 SizeY)
{
    FGLApi& GL = GetGL();
    GL.glGenTextures(1, &Texture);
    GL.glBindTexture(GL_TEXTURE_2D, Texture);
    GL.glTexImage2D(GL_TEXTURE_2D, 0, InternalFormat, SizeX, SizeY, 0, Format, Type, nullptr);
    // Nearest filtering returns stored texels as they are, so depths on either side of an edge are
    // not averaged.
    GL.glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    GL.glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    GL.glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    GL.glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    GLuint Framebuffer = 0;
    GL.glGenFramebuffers(1, &Framebuffer);
    GL.glBindFramebuffer(GL_FRAMEBUFFER, Framebuffer);
    GL.glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, Texture, 0);
    return Framebuffer;
}

// Sets the uniforms that turn a screen position into a view ray. The program must already be in
// use, as glUniform acts on the current one.
void SetViewRay(FGLProgram& Program, const FSceneView& View)
{
    FMatrix44f ViewToWorld;
    const FMatrix44f Rotation = View.GetViewRotationMatrix();
    for (int Row = 0; Row < 3; ++Row)
    {
        for (int Column = 0; Column < 3; ++Column)
        {
            // The transpose of a pure rotation is its inverse.
            ViewToWorld.At(Row, Column) = Rotation.At(Column, Row);
        }
    }
    FGLApi& GL = GetGL();
    GL.glUniformMatrix4fv(Program.Uniform("uViewToWorld"), 1, GL_FALSE, ViewToWorld.M);
    const double Focal = View.GetFocalPixels();
    // Half the view size over the focal length is the tangent of the half angle: 1920 pixels wide
    // with a focal length of 960 gives 1, a 90 degree view.
    GL.glUniform2f(Program.Uniform("uInverseFocal"), static_cast<float>(0.5 * View.SizeX / Focal), static_cast<float>(0.5 * View.SizeY / Focal));
    const FVector Forward = View.ViewInfo.Rotation.GetForwardVector();
    GL.glUniform3f(Program.Uniform("uForward"), static_cast<float>(Forward.X), static_cast<float>(Forward.Y), static_cast<float>(Forward.Z));
}
} // namespace

FGLVolumes::~FGLVolumes()
{
    FGLApi& GL = GetGL();
    if (DepthTexture)
    {
        GL.glDeleteTextures(1, &DepthTexture);
    }
    FreeSmallTargets();
    for (auto& [Key, Entry] : Textures)
    {
        GL.glDeleteTextures(1, &Entry.Texture);
    }
}

bool FGLVolumes::Initialize(std::string& OutError)
{
    // One march of each kind is built at once: a shader that does not build here shows now.
    if (!DepthProgram.Build("cloud depth", VNShaders::ScreenVertex, VNCloudShaders::CloudDepthFragment, OutError) ||
        !UpsampleProgram.Build("cloud upsampling", VNShaders::ScreenVertex, VNCloudShaders::CloudUpsampleFragment, OutError))
    {
        return false;
    }
    // These also put the two simplest programs in the cache. MarchProgram logs the compiler's
    // message itself, so the error here only points to the log.
    if (!MarchProgram(true, 1, 0) || !MarchProgram(false, 1, 0))
    {
        OutError = "The cloud march does not build here (see the log).";
        return false;
    }
    return true;
}

// Returns the march program for this mix of kind, volume count and light slots, building it on
// first request. A failed build leaves a null entry in the map, so it is neither compiled nor
// logged again, and callers must test for null.
FGLProgram* FGLVolumes::MarchProgram(bool bPack, int32 Volumes, int32 Lights)
{
    // Bit 0 is the kind, bits 1 to 7 the volume count and the rest the light slots, so the count
    // must stay below 128. A pack pass with 2 volumes and 4 slots gives 1 | 4 | 1024 = 1029.
    const int32 Key = (bPack ? 1 : 0) | (Volumes << 1) | (Lights << 8);
    auto [Found, bAdded] = MarchPrograms.try_emplace(Key);
    if (bAdded)
    {
        auto Made = std::make_unique<FGLProgram>();
        std::string Error;
        if (Made->Build(bPack ? "pack clouds" : "own clouds", VNShaders::ScreenVertex,
                        VNCloudShaders::CloudMarch(bPack, Volumes, Lights).c_str(), Error))
        {
            Found->second = std::move(Made);
        }
        else
        {
            VN_LOG(LogRender, Error, "A cloud march does not build: %s", Error.c_str());
        }
    }
    return Found->second.get();
}

bool FGLVolumes::CopySceneDepth(int32 SizeX, int32 SizeY)
{
    if (bDepthCopyFailed)
    {
        return false;
    }
    FGLApi& GL = GetGL();
    // Clears errors left by earlier GL calls, so the check after the copy sees only the copy's
    // own.
    while (GL.glGetError() != GL_NO_ERROR)
    {
    }
    const bool bSameSize = DepthTexture && SizeX == DepthSizeX && SizeY == DepthSizeY;
    CopyFramebufferToTexture(DepthTexture, GL_TEXTURE0 + SceneDepthUnit, GL_DEPTH_COMPONENT24, SizeX, SizeY, bSameSize);
    DepthSizeX = SizeX;
    DepthSizeY = SizeY;
    if (GL.glGetError() != GL_NO_ERROR)
    {
        // Clouds then show through solid things; better than none.
        VN_LOG(LogRender, Warning, "The scene's depth cannot be copied here: cloud volumes are drawn without it");
        bDepthCopyFailed = true;
        return false;
    }
    return true;
}

// Can be called at any time, also on half-made targets: only names that are set get deleted, and
// the reset at the end makes a second call do nothing.
void FGLVolumes::FreeSmallTargets()
{
    FGLApi& GL = GetGL();
    for (GLuint* Framebuffer : {&Small.DepthFramebuffer, &Small.CloudsFramebuffer})
    {
        if (*Framebuffer)
        {
            GL.glDeleteFramebuffers(1, Framebuffer);
        }
    }
    for (GLuint* Texture : {&Small.Depth, &Small.Clouds})
    {
        if (*Texture)
        {
            GL.glDeleteTextures(1, Texture);
        }
    }
    Small = FSmallTargets();
}

// Makes sure both small targets exist at this size, and rebuilds them when the view's size
// changes. Their textures stay bound on units 4 and 5, and the passes sample them there without
// binding them again, so other GL code must leave those units alone, between frames too.
bool FGLVolumes::MakeSmallTargets(int32 SizeX, int32 SizeY)
{
    if (bTargetsFailed)
    {
        return false;
    }
    if (Small.Depth && Small.SizeX == SizeX && Small.SizeY == SizeY)
    {
        return true;
    }
    FreeSmallTargets();
    FGLApi& GL = GetGL();
    GLint Bound = 0;
    // MakeTarget changes the binding, and the caller still needs its framebuffer for the depth
    // copy that follows.
    GL.glGetIntegerv(GL_FRAMEBUFFER_BINDING, &Bound);
    GL.glActiveTexture(GL_TEXTURE0 + SmallDepthUnit);
    Small.DepthFramebuffer = MakeTarget(Small.Depth, GL_R32F, GL_RED, GL_FLOAT, SizeX, SizeY);
    bool bComplete = GL.glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
    GL.glActiveTexture(GL_TEXTURE0 + CloudsUnit);
    Small.CloudsFramebuffer = MakeTarget(Small.Clouds, GL_RGBA8, GL_RGBA, GL_UNSIGNED_BYTE, SizeX, SizeY);
    bComplete = bComplete && GL.glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
    GL.glActiveTexture(GL_TEXTURE0);
    GL.glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(Bound));
    Small.SizeX = SizeX;
    Small.SizeY = SizeY;
    if (!bComplete)
    {
        VN_LOG(LogRender, Warning, "No small targets for the clouds here: they are not drawn");
        FreeSmallTargets();
        // Stops a new attempt, and a new warning, on every frame.
        bTargetsFailed = true;
    }
    return bComplete;
}

// Splits the volumes into batches that one march program can draw together. The passes point into
// Scene.Volumes, so the scene must outlive them unchanged.
std::vector<FGLVolumes::FPass> FGLVolumes::MakePasses(const FRenderScene& Scene, const FSceneView& View) const
{
    // Volumes that can share a march, nearest first within each group.
    std::map<std::tuple<const UAnimatedVolumeTexture*, int32, uint8>, std::vector<std::pair<double, const FVolumeDrawItem*>>> Groups;
    for (const FVolumeDrawItem& Item : Scene.Volumes)
    {
        // Only the return value matters here: a flat box has no inverse and is left out, so March
        // can rely on the mapping. Dropping NaN transforms also keeps NaN distances out of the
        // sorts, whose ordering they would break.
        FMatrix44f Flat;
        if (Item.ComponentTransform.ContainsNaN() || Item.FrameTransform.ContainsNaN() || !WorldToUnit(Item, View.ViewInfo.Location, Flat))
        {
            continue;
        }
        const double Distance = FVector::Dist(CentreOf(PlaceUnitBox(Item)), View.ViewInfo.Location);
        // A pass binds one voxel frame and picks its lights for one set of channels, so these make
        // up the key. Volumes without a texture use frame 0 and are split by channels alone.
        Groups[{Item.Texture, Item.Texture ? Item.Frame : 0, Item.LightingChannels}].emplace_back(Distance, &Item);
    }
    std::vector<FPass> Passes;
    for (auto& [Key, Items] : Groups)
    {
        std::sort(Items.begin(), Items.end(), [](const auto& A, const auto& B) { return A.first < B.first; });
        // Cuts each group into runs no longer than the shader's limit; a limit of 4 would split
        // ten volumes into 4, 4 and 2. As the items are sorted, the first one's distance is the
        // nearest in the pass.
        for (size_t First = 0; First < Items.size(); First += VNCloudShaders::MaxVolumesPerPass)
        {
            FPass Pass;
            Pass.Distance = Items[First].first;
            for (size_t Index = First; Index < std::min(Items.size(), First + VNCloudShaders::MaxVolumesPerPass); ++Index)
            {
                Pass.Items.push_back(Items[Index].second);
            }
            Passes.push_back(std::move(Pass));
        }
    }
    // Far ones first, so nearer clouds lie over them.
    std::sort(Passes.begin(), Passes.end(), [](const FPass& A, const FPass& B) { return A.Distance > B.Distance; });
    return Passes;
}

// Fills the small depth target that the marches read, from the scene depth copied just before.
void FGLVolumes::ShrinkDepth(const FSceneView& View, GLuint EmptyVertexArray)
{
    FGLApi& GL = GetGL();
    GL.glBindFramebuffer(GL_FRAMEBUFFER, Small.DepthFramebuffer);
    GL.glViewport(0, 0, Small.SizeX, Small.SizeY);
    if (bDepthCopyFailed)
    {
        // With no scene depth, every texel is set to the far clip distance, so nothing in the
        // scene cuts a march short.
        GL.glClearColor(FSceneView::FarClip, 0.0f, 0.0f, 0.0f);
        GL.glClear(GL_COLOR_BUFFER_BIT);
        return;
    }
    DepthProgram.Use();
    GL.glUniform1i(DepthProgram.Uniform("uSceneDepth"), SceneDepthUnit);
    GL.glUniform1i(DepthProgram.Uniform("uReduce"), Reduction);
    GL.glUniform2i(DepthProgram.Uniform("uSceneSize"), View.SizeX, View.SizeY);
    GL.glUniform2f(DepthProgram.Uniform("uClip"), FSceneView::NearClip, FSceneView::FarClip);
    // The triangle reads no vertex buffers, but a core profile context still needs a vertex array
    // bound to draw.
    GL.glBindVertexArray(EmptyVertexArray);
    GL.glDrawArrays(GL_TRIANGLES, 0, 3);
}

void FGLVolumes::March(const FPass& Pass, const FRenderScene& Scene, const FSceneView& View, float ExposureStops,
                       GLuint EmptyVertexArray, const FChooseLights& ChooseLights)
{
    // MakePasses never mixes textures in a pass, so the first item speaks for all of them.
    const bool bPack = Pass.Items.front()->Texture != nullptr;
    const FVector& Camera = View.ViewInfo.Location;
    // The lights of all the pass's volumes: a tunnel's far end keeps the glow of its own lights.
    FVector Centre = FVector::ZeroVector;
    for (const FVolumeDrawItem* Item : Pass.Items)
    {
        Centre += CentreOf(PlaceUnitBox(*Item));
    }
    Centre /= static_cast<double>(Pass.Items.size());
    double Radius = 0.0;
    for (const FVolumeDrawItem* Item : Pass.Items)
    {
        const FUnitBox Box = PlaceUnitBox(*Item);
        // The sphere reaches past each volume by half its box diagonal. A single 200 by 100 by 50
        // box gives about 229 / 2, or 115.
        Radius = std::max(Radius, FVector::Dist(CentreOf(Box), Centre) + 0.5 * (Box.Axes[0] + Box.Axes[1] + Box.Axes[2]).Size());
    }
    const FGLDrawLights Lights = ChooseLights(Centre, Radius, Pass.Items.front()->LightingChannels);
    // Capped to the shader's limit first. The same slot count must choose the program and go to
    // Lights.Upload, so that the uniforms fit the arrays it was built with.
    const int32 Slots = FGLDrawLights::SlotsFor(std::min(Lights.Count, static_cast<int32>(VNCloudShaders::MaxLightsPerPass)));
    FGLProgram* Found = MarchProgram(bPack, static_cast<int32>(Pass.Items.size()), Slots);
    if (!Found)
    {
        return;
    }
    FGLProgram& Program = *Found;
    FGLApi& GL = GetGL();
    GL.glBindFramebuffer(GL_FRAMEBUFFER, Small.CloudsFramebuffer);
    GL.glViewport(0, 0, Small.SizeX, Small.SizeY);
    Program.Use();
    SetViewRay(Program, View);
    GL.glUniform2f(Program.Uniform("uClip"), FSceneView::NearClip, FSceneView::FarClip);
    GL.glUniform1i(Program.Uniform("uMarchDepth"), SmallDepthUnit);
    GL.glUniform1i(Program.Uniform("uVolume"), VolumeUnit);
    GL.glUniform1f(Program.Uniform("uExposureStops"), ExposureStops);
    GL.glUniform3f(Program.Uniform("uSteps"), ShortestStep, StepGrowth, static_cast<float>(MaxSteps));
    GL.glUniform1i(Program.Uniform("uReduce"), Reduction);
    // Sky light scales with the sun: half of AmbientSunLux gives half the ambient, and a negative
    // intensity counts as none.
    const FLinearColor Ambient = VolumeAmbient * (std::max(Scene.Sun.Intensity, 0.0f) / AmbientSunLux);
    // The arrays below have room for the largest pass that MakePasses makes; a longer one would
    // write past their ends.
    constexpr int Most = VNCloudShaders::MaxVolumesPerPass;
    float ToUnit[Most * 16] = {};
    float Colors[Most * 3] = {};
    float Ambients[Most * 3] = {};
    float Densities[Most] = {};
    float Extents[Most * 3] = {};
    float OwnA[Most * 4] = {};
    float OwnB[Most * 4] = {};
    int Count = 0;
    for (const FVolumeDrawItem* Item : Pass.Items)
    {
        FMatrix44f Matrix;
        // The result can be ignored because MakePasses has already dropped flat boxes.
        WorldToUnit(*Item, Camera, Matrix);
        const FUnitBox Box = PlaceUnitBox(*Item);
        std::copy(Matrix.M, Matrix.M + 16, ToUnit + Count * 16);
        const float Color[3] = {Item->Color.R, Item->Color.G, Item->Color.B};
        // Glow is added after the sun scaling, so a glowing volume stays lit with no sun.
        const float Lit[3] = {Ambient.R + Item->Glow, Ambient.G + Item->Glow, Ambient.B + Item->Glow};
        // Edge lengths go from centimetres to metres: 250 becomes 2.5.
        const float Extent[3] = {static_cast<float>(Box.Axes[0].Size() / 100.0), static_cast<float>(Box.Axes[1].Size() / 100.0),
                                 static_cast<float>(Box.Axes[2].Size() / 100.0)};
        // The shader reads these by component, so their order here and in the shader must change
        // together.
        const float A[4] = {Item->LengthM, Item->RadiusM, Item->AlongOffsetM, Item->TunnelLengthM};
        const float B[4] = {Item->FloorM, Item->Haze, Item->Ground, Item->Hollow};
        std::copy(Color, Color + 3, Colors + Count * 3);
        std::copy(Lit, Lit + 3, Ambients + Count * 3);
        std::copy(Extent, Extent + 3, Extents + Count * 3);
        std::copy(A, A + 4, OwnA + Count * 4);
        std::copy(B, B + 4, OwnB + Count * 4);
        Densities[Count] = std::max(Item->Density, 0.0f);
        ++Count;
    }
    // Count equals the volume count the program was built for, so each of its array elements gets
    // a value.
    GL.glUniformMatrix4fv(Program.Uniform("uWorldToUnit"), Count, GL_FALSE, ToUnit);
    GL.glUniform3fv(Program.Uniform("uColor"), Count, Colors);
    GL.glUniform3fv(Program.Uniform("uAmbient"), Count, Ambients);
    GL.glUniform1fv(Program.Uniform("uDensity"), Count, Densities);
    GL.glUniform3fv(Program.Uniform("uExtentM"), Count, Extents);
    GL.glUniform4fv(Program.Uniform("uOwnA"), Count, OwnA);
    GL.glUniform4fv(Program.Uniform("uOwnB"), Count, OwnB);
    Lights.Upload(Program, Slots);
    if (bPack)
    {
        BindPackFrame(*Pass.Items.front());
    }
    GL.glBindVertexArray(EmptyVertexArray);
    GL.glDrawArrays(GL_TRIANGLES, 0, 3);
}

// Upsamples the gathered clouds over the frame at full size. It relies on Draw having turned the
// depth test and depth writes off.
void FGLVolumes::LayOver(const FSceneView& View, GLuint Framebuffer, GLuint EmptyVertexArray)
{
    FGLApi& GL = GetGL();
    GL.glBindFramebuffer(GL_FRAMEBUFFER, Framebuffer);
    GL.glViewport(0, 0, View.SizeX, View.SizeY);
    UpsampleProgram.Use();
    GL.glUniform1i(UpsampleProgram.Uniform("uClouds"), CloudsUnit);
    GL.glUniform1i(UpsampleProgram.Uniform("uMarchDepth"), SmallDepthUnit);
    GL.glUniform1i(UpsampleProgram.Uniform("uSceneDepth"), SceneDepthUnit);
    // Tells the shader whether the scene depth texture may be used to guide the upsampling.
    GL.glUniform1i(UpsampleProgram.Uniform("uHasDepth"), bDepthCopyFailed ? 0 : 1);
    GL.glUniform2i(UpsampleProgram.Uniform("uSmallSize"), Small.SizeX, Small.SizeY);
    GL.glUniform1i(UpsampleProgram.Uniform("uReduce"), Reduction);
    GL.glUniform2f(UpsampleProgram.Uniform("uClip"), FSceneView::NearClip, FSceneView::FarClip);
    GL.glEnable(GL_BLEND);
    GL.glBlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    GL.glBindVertexArray(EmptyVertexArray);
    GL.glDrawArrays(GL_TRIANGLES, 0, 3);
    GL.glDisable(GL_BLEND);
}

// Binds the item's voxel frame on the volume unit, making the texture on first use. Must run
// during a Draw, as it stamps the entry with the current DrawCount.
void FGLVolumes::BindPackFrame(const FVolumeDrawItem& Item)
{
    const UAnimatedVolumeTexture& Texture = *Item.Texture;
    // The ID takes the high half and the serial number sits below it, so a texture that has the
    // same ID but another serial number gets its own entry.
    const uint64 Key = (static_cast<uint64>(static_cast<uint32>(Texture.GetUniqueID())) << 32) | Texture.GetSerialNumber();
    FTextureEntry& Entry = Textures[Key];
    FGLApi& GL = GetGL();
    GL.glActiveTexture(GL_TEXTURE0 + VolumeUnit);
    if (!Entry.Texture)
    {
        GL.glGenTextures(1, &Entry.Texture);
        GL.glBindTexture(GL_TEXTURE_3D, Entry.Texture);
        GL.glTexParameteri(GL_TEXTURE_3D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        GL.glTexParameteri(GL_TEXTURE_3D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        for (GLenum Wrap : {GL_TEXTURE_WRAP_S, GL_TEXTURE_WRAP_T, GL_TEXTURE_WRAP_R})
        {
            GL.glTexParameteri(GL_TEXTURE_3D, Wrap, GL_CLAMP_TO_EDGE);
        }
    }
    GL.glBindTexture(GL_TEXTURE_3D, Entry.Texture);
    // Voxels go up only when the frame changes. Two frames of one texture in a single Draw share
    // this entry, so each is uploaded again right before its pass.
    if (Entry.Frame != Item.Frame)
    {
        const FIntVector Size = Texture.GetVolumeResolution();
        // Voxels are single bytes in tightly packed rows; the default alignment of 4 would misread
        // widths that are not a multiple of 4.
        GL.glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
        GL.glTexImage3D(GL_TEXTURE_3D, 0, GL_R8, Size.X, Size.Y, Size.Z, 0, GL_RED, GL_UNSIGNED_BYTE,
                        Texture.GetFrameVoxels(Item.Frame));
        Entry.Frame = Item.Frame;
    }
    Entry.LastDrawn = DrawCount;
    GL.glActiveTexture(GL_TEXTURE0);
}

int32 FGLVolumes::Draw(const FRenderScene& Scene, const FSceneView& View, float ExposureStops, GLuint EmptyVertexArray,
                       const FChooseLights& ChooseLights)
{
    // Counted up before any pass, so entries stamped in this call differ from those last used in
    // an earlier one.
    ++DrawCount;
    const std::vector<FPass> Passes = Scene.Volumes.empty() ? std::vector<FPass>() : MakePasses(Scene, View);
    // Rounds up so that the small target covers the last column and row: 1921 pixels at a
    // reduction of 2 give 961.
    const int32 SmallX = (View.SizeX + Reduction - 1) / Reduction;
    const int32 SmallY = (View.SizeY + Reduction - 1) / Reduction;
    FGLApi& GL = GetGL();
    GLint Frame = 0;
    // Read before anything rebinds it; the clouds go back into this framebuffer at the end.
    GL.glGetIntegerv(GL_DRAW_FRAMEBUFFER_BINDING, &Frame);
    if (Passes.empty() || !MakeSmallTargets(SmallX, SmallY))
    {
        // Runs on this path too, so voxel textures are freed once their volumes leave the scene.
        DropUndrawnTextures();
        return 0;
    }
    // Must come before ShrinkDepth, which binds another framebuffer. The result is not needed
    // here, as bDepthCopyFailed tells the later steps.
    CopySceneDepth(View.SizeX, View.SizeY);
    // The passes cover the whole target with one triangle and take the scene's depth from a
    // texture, so the fixed depth test would only get in the way.
    GL.glDisable(GL_DEPTH_TEST);
    GL.glDepthMask(GL_FALSE);
    GL.glDisable(GL_BLEND);
    ShrinkDepth(View, EmptyVertexArray);
    // The passes lie over each other at the small size, far ones first, and go over the frame at
    // once: every frame pixel is upsampled once, however many passes there are.
    GL.glBindFramebuffer(GL_FRAMEBUFFER, Small.CloudsFramebuffer);
    GL.glViewport(0, 0, Small.SizeX, Small.SizeY);
    GL.glClearColor(0.0f, 0.0f, 0.0f, 0.0f);
    GL.glClear(GL_COLOR_BUFFER_BIT);
    GL.glEnable(GL_BLEND);
    // Colours are taken as already multiplied by alpha. The same rule gathers alpha: two passes of
    // 0.5 leave 0.5 + 0.5 * (1 - 0.5) = 0.75, which LayOver then uses to dim the frame.
    GL.glBlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    int32 Drawn = 0;
    for (const FPass& Pass : Passes)
    {
        March(Pass, Scene, View, ExposureStops, EmptyVertexArray, ChooseLights);
        Drawn += static_cast<int32>(Pass.Items.size());
    }
    GL.glDisable(GL_BLEND);
    LayOver(View, static_cast<GLuint>(Frame), EmptyVertexArray);
    // From here on the state is put back for the caller: its framebuffer, the full viewport, depth
    // writes and testing on, and unit 0 active.
    GL.glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(Frame));
    GL.glViewport(0, 0, View.SizeX, View.SizeY);
    GL.glDepthMask(GL_TRUE);
    GL.glEnable(GL_DEPTH_TEST);
    GL.glActiveTexture(GL_TEXTURE0);
    DropUndrawnTextures();
    return Drawn;
}

// Frees the voxel textures that the current Draw did not stamp. A volume missing for a single draw
// therefore has its frame uploaded again when it returns.
void FGLVolumes::DropUndrawnTextures()
{
    std::erase_if(Textures, [this](auto& Pair) {
        if (Pair.second.LastDrawn == DrawCount)
        {
            return false;
        }
        // The GL texture must go before the entry does, as the entry holds its only name.
        GetGL().glDeleteTextures(1, &Pair.second.Texture);
        return true;
    });
}
