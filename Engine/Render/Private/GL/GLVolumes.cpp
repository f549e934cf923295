#include "GL/GLVolumes.h"

#include "GL/GLMesh.h"
#include "GL/GLScreenCopy.h"
#include "GL/GLShaderSources.h"

#include "Render/AnimatedVolumeTexture.h"
#include "Render/RenderLog.h"
#include "Render/RenderScene.h"
#include "Render/SceneView.h"

#include <algorithm>
#include <cmath>

namespace
{
// The sky's light in the clouds under the default 10 lux sun; it follows the sun's strength.
const FLinearColor VolumeAmbient(0.16f, 0.17f, 0.19f, 1.0f);
constexpr float AmbientSunLux = 10.0f;

// The unit box's map into the world: Origin plus Axes[i] per unit along axis i.
struct FUnitBox
{
    FVector Origin;
    FVector Axes[3];
};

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
    const double Det = A.Dot(BxC);
    if (!(std::abs(Det) > 1.0e-12) || !std::isfinite(Det))
    {
        return false;
    }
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
} // namespace

FGLVolumes::~FGLVolumes()
{
    FGLApi& GL = GetGL();
    if (DepthTexture)
    {
        GL.glDeleteTextures(1, &DepthTexture);
    }
    for (auto& [Key, Entry] : Textures)
    {
        GL.glDeleteTextures(1, &Entry.Texture);
    }
}

bool FGLVolumes::Initialize(std::string& OutError)
{
    return Program.Build("volume", VNShaders::VolumeVertex, VNShaders::VolumeFragment, OutError);
}

bool FGLVolumes::CopySceneDepth(int32 SizeX, int32 SizeY)
{
    if (bDepthCopyFailed)
    {
        return false;
    }
    FGLApi& GL = GetGL();
    while (GL.glGetError() != GL_NO_ERROR)
    {
    }
    CopyFramebufferToTexture(DepthTexture, GL_TEXTURE1, GL_DEPTH_COMPONENT24, SizeX, SizeY, false);
    if (GL.glGetError() != GL_NO_ERROR)
    {
        // Clouds then show through solid things; better than none.
        VN_LOG(LogRender, Warning, "The scene's depth cannot be copied here: cloud volumes are drawn without it");
        bDepthCopyFailed = true;
        return false;
    }
    return true;
}

void FGLVolumes::BindPackFrame(const FVolumeDrawItem& Item)
{
    const UAnimatedVolumeTexture& Texture = *Item.Texture;
    const uint64 Key = (static_cast<uint64>(static_cast<uint32>(Texture.GetUniqueID())) << 32) | Texture.GetSerialNumber();
    FTextureEntry& Entry = Textures[Key];
    FGLApi& GL = GetGL();
    GL.glActiveTexture(GL_TEXTURE2);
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
    if (Entry.Frame != Item.Frame)
    {
        const FIntVector Size = Texture.GetVolumeResolution();
        GL.glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
        GL.glTexImage3D(GL_TEXTURE_3D, 0, GL_R8, Size.X, Size.Y, Size.Z, 0, GL_RED, GL_UNSIGNED_BYTE,
                        Texture.GetFrameVoxels(Item.Frame));
        Entry.Frame = Item.Frame;
    }
    Entry.LastDrawn = DrawCount;
}

void FGLVolumes::DrawOne(const FVolumeDrawItem& Item, const FSceneView& View, const FLinearColor& Ambient, const FGLMesh& Cube,
                         const FSetLights& SetLights)
{
    const FUnitBox Box = PlaceUnitBox(Item);
    double Inverse[3][3];
    if (!InvertAxes(Box.Axes, Inverse))
    {
        return;
    }
    const FVector& Camera = View.ViewInfo.Location;
    FMatrix44f Model;
    for (int Column = 0; Column < 3; ++Column)
    {
        // The cube mesh spans -50..50: a hundredth of an axis per cm of mesh.
        const FVector Axis = Box.Axes[Column] / 100.0;
        Model.At(0, Column) = static_cast<float>(Axis.X);
        Model.At(1, Column) = static_cast<float>(Axis.Y);
        Model.At(2, Column) = static_cast<float>(Axis.Z);
    }
    const FVector Centre = CentreOf(Box) - Camera;
    Model.At(0, 3) = static_cast<float>(Centre.X);
    Model.At(1, 3) = static_cast<float>(Centre.Y);
    Model.At(2, 3) = static_cast<float>(Centre.Z);
    FMatrix44f WorldToUnit;
    const FVector Shift = Camera - Box.Origin;
    for (int Row = 0; Row < 3; ++Row)
    {
        for (int Column = 0; Column < 3; ++Column)
        {
            WorldToUnit.At(Row, Column) = static_cast<float>(Inverse[Row][Column]);
        }
        WorldToUnit.At(Row, 3) = static_cast<float>(Inverse[Row][0] * Shift.X + Inverse[Row][1] * Shift.Y + Inverse[Row][2] * Shift.Z);
    }
    FGLApi& GL = GetGL();
    GL.glUniformMatrix4fv(Program.Uniform("uModel"), 1, GL_FALSE, Model.M);
    GL.glUniformMatrix4fv(Program.Uniform("uWorldToUnit"), 1, GL_FALSE, WorldToUnit.M);
    GL.glUniform3f(Program.Uniform("uExtentM"), static_cast<float>(Box.Axes[0].Size() / 100.0),
                   static_cast<float>(Box.Axes[1].Size() / 100.0), static_cast<float>(Box.Axes[2].Size() / 100.0));
    GL.glUniform1i(Program.Uniform("uPack"), Item.Texture ? 1 : 0);
    if (Item.Texture)
    {
        BindPackFrame(Item);
    }
    const float OwnA[4] = {Item.LengthM, Item.RadiusM, Item.AlongOffsetM, Item.TunnelLengthM};
    const float OwnB[4] = {Item.FloorM, Item.Haze, Item.Ground, Item.Hollow};
    GL.glUniform4fv(Program.Uniform("uOwnA"), 1, OwnA);
    GL.glUniform4fv(Program.Uniform("uOwnB"), 1, OwnB);
    GL.glUniform1f(Program.Uniform("uDensity"), std::max(Item.Density, 0.0f));
    GL.glUniform3f(Program.Uniform("uColor"), Item.Color.R, Item.Color.G, Item.Color.B);
    GL.glUniform3f(Program.Uniform("uAmbient"), Ambient.R + Item.Glow, Ambient.G + Item.Glow, Ambient.B + Item.Glow);
    const double Radius = 0.5 * (Box.Axes[0].Size() + Box.Axes[1].Size() + Box.Axes[2].Size());
    SetLights(Program, CentreOf(Box), Radius, Item.LightingChannels);
    Cube.Draw();
}

int32 FGLVolumes::Draw(const FRenderScene& Scene, const FSceneView& View, float ExposureStops, const FGLMesh& Cube,
                       const FSetLights& SetLights)
{
    ++DrawCount;
    if (Scene.Volumes.empty())
    {
        DropUndrawnTextures();
        return 0;
    }
    std::vector<std::pair<double, const FVolumeDrawItem*>> Order;
    for (const FVolumeDrawItem& Item : Scene.Volumes)
    {
        if (!Item.ComponentTransform.ContainsNaN() && !Item.FrameTransform.ContainsNaN())
        {
            Order.emplace_back(FVector::Dist(CentreOf(PlaceUnitBox(Item)), View.ViewInfo.Location), &Item);
        }
    }
    // Far ones first, so nearer clouds blend over them.
    std::sort(Order.begin(), Order.end(), [](const auto& A, const auto& B) { return A.first > B.first; });
    FGLApi& GL = GetGL();
    const bool bDepth = CopySceneDepth(View.SizeX, View.SizeY);
    Program.Use();
    const FMatrix44f ViewProj = View.GetProjectionMatrix() * View.GetViewRotationMatrix();
    GL.glUniformMatrix4fv(Program.Uniform("uViewProj"), 1, GL_FALSE, ViewProj.M);
    const FVector Forward = View.ViewInfo.Rotation.GetForwardVector();
    GL.glUniform3f(Program.Uniform("uForward"), static_cast<float>(Forward.X), static_cast<float>(Forward.Y), static_cast<float>(Forward.Z));
    GL.glUniform2f(Program.Uniform("uViewport"), static_cast<float>(View.SizeX), static_cast<float>(View.SizeY));
    GL.glUniform2f(Program.Uniform("uClip"), FSceneView::NearClip, FSceneView::FarClip);
    GL.glUniform1i(Program.Uniform("uHasDepth"), bDepth ? 1 : 0);
    GL.glUniform1i(Program.Uniform("uSceneDepth"), 1);
    GL.glUniform1i(Program.Uniform("uVolume"), 2);
    GL.glUniform1i(Program.Uniform("uSteps"), MarchSteps);
    GL.glUniform1f(Program.Uniform("uExposureStops"), ExposureStops);
    const FLinearColor Ambient = VolumeAmbient * (std::max(Scene.Sun.Intensity, 0.0f) / AmbientSunLux);
    GL.glDisable(GL_DEPTH_TEST);
    GL.glDepthMask(GL_FALSE);
    GL.glEnable(GL_BLEND);
    GL.glBlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    for (const auto& [Distance, Item] : Order)
    {
        DrawOne(*Item, View, Ambient, Cube, SetLights);
    }
    GL.glDisable(GL_BLEND);
    GL.glDepthMask(GL_TRUE);
    GL.glEnable(GL_DEPTH_TEST);
    GL.glActiveTexture(GL_TEXTURE0);
    DropUndrawnTextures();
    return static_cast<int32>(Order.size());
}

void FGLVolumes::DropUndrawnTextures()
{
    std::erase_if(Textures, [this](auto& Pair) {
        if (Pair.second.LastDrawn == DrawCount)
        {
            return false;
        }
        GetGL().glDeleteTextures(1, &Pair.second.Texture);
        return true;
    });
}
