/*
 * Draws the cube captures that components have asked for. DrawPendingCaptures takes one world's
 * requests and passes them to DrawCubeCapture, which makes a square view per face, gathers the
 * world into the caller's scratch scene and has the renderer draw that into the target. The
 * scratch scene is refilled for every face, so its contents do not last from one face to the next.
 */
#include "Render/SceneCapture.h"

#include "Render/RenderScene.h"
#include "Render/Renderer.h"
#include "Render/SceneCaptureComponentCube.h"
#include "Render/SceneGather.h"
#include "Render/TextureRenderTargetCube.h"

#include <array>
#include <cmath>

namespace
{
struct FFaceAxes
{
    FVector Forward;
    FVector Right;
    FVector Up;
};

// Each face's axes in world terms: the cube map's own table (forward the major axis, the picture's right
// and up the directions its s and t grow toward) taken through the (X, Z, Y) sampling swap.
const std::array<FFaceAxes, VNScene::CubeFaceCount> FaceAxes = {{
    {FVector(1, 0, 0), FVector(0, -1, 0), FVector(0, 0, -1)},
    {FVector(-1, 0, 0), FVector(0, 1, 0), FVector(0, 0, -1)},
    {FVector(0, 0, 1), FVector(1, 0, 0), FVector(0, 1, 0)},
    {FVector(0, 0, -1), FVector(1, 0, 0), FVector(0, -1, 0)},
    {FVector(0, 1, 0), FVector(1, 0, 0), FVector(0, 0, -1)},
    {FVector(0, -1, 0), FVector(-1, 0, 0), FVector(0, 0, -1)},
}};

bool Matches(const FRotator& Rotation, const FFaceAxes& Axes)
{
    // Sine and cosine of a quarter turn can miss 0 or 1 by a rounding error, which an exact
    // comparison would reject.
    constexpr double Tolerance = 1e-6;
    return Rotation.GetForwardVector().Equals(Axes.Forward, Tolerance) &&
           Rotation.GetRightVector().Equals(Axes.Right, Tolerance) && Rotation.GetUpVector().Equals(Axes.Up, Tolerance);
}

// The rotator with the face's axes, found among quarter turns once.
FRotator FindRotation(const FFaceAxes& Axes)
{
    // Tries 4 x 4 x 4 = 64 combinations and takes the first that fits, since several can describe
    // one orientation. The first face looks along +X with right at -Y and up at -Z, which is found
    // at pitch 0, yaw 0, roll 180.
    for (int32 Pitch = -90; Pitch <= 180; Pitch += 90)
    {
        for (int32 Yaw = 0; Yaw < 360; Yaw += 90)
        {
            for (int32 Roll = 0; Roll < 360; Roll += 90)
            {
                const FRotator Rotation(Pitch, Yaw, Roll);
                if (Matches(Rotation, Axes))
                {
                    return Rotation;
                }
            }
        }
    }
    // Reached if a row of the table is no pure rotation, for example a mirrored one.
    return FRotator();
}
} // namespace

namespace VNScene
{
FRotator CubeFaceRotation(int32 Face)
{
    // Searched on the first call and kept; the language runs this initialiser once even if several
    // threads arrive together.
    static const std::array<FRotator, CubeFaceCount> Rotations = [] {
        std::array<FRotator, CubeFaceCount> Found;
        for (int32 Index = 0; Index < CubeFaceCount; ++Index)
        {
            Found[static_cast<size_t>(Index)] = FindRotation(FaceAxes[static_cast<size_t>(Index)]);
        }
        return Found;
    }();
    return Face >= 0 && Face < CubeFaceCount ? Rotations[static_cast<size_t>(Face)] : FRotator();
}

FSceneView CubeFaceView(const FVector& Location, int32 Face, int32 Size)
{
    FMinimalViewInfo Info;
    Info.Location = Location;
    Info.Rotation = CubeFaceRotation(Face);
    // Square views of 90 degrees meet edge to edge around a point; another angle would leave gaps
    // or overlaps between faces.
    Info.FOV = 90.0f;
    return FSceneView::Make(Info, Size, Size);
}

FVector CubeSamplingDirection(const FVector& WorldDirection)
{
    // The swap is its own inverse, so applying it twice gives the world direction back. World up
    // (0, 0, 1) becomes (0, 1, 0).
    return FVector(WorldDirection.X, WorldDirection.Z, WorldDirection.Y);
}

void DrawCubeCapture(const UWorld& World, const USceneCaptureComponentCube& Capture, IRenderer& Renderer,
                     FRenderScene& Scratch)
{
    UTextureRenderTargetCube* Target = Capture.TextureTarget.Get();
    if (!Target || Target->GetSize() < 1)
    {
        return;
    }
    for (int32 Face = 0; Face < CubeFaceCount; ++Face)
    {
        FSceneView View = CubeFaceView(Capture.GetComponentLocation(), Face, Target->GetSize());
        View.HiddenPrimitives = &Capture.GetHiddenComponents();
        GatherScene(World, View, Scratch);
        Renderer.RenderCubeFace(Scratch, View, *Target, Face);
    }
    // Goes up once per finished cube, not per face.
    Target->CaptureCount += 1;
}

int32 DrawPendingCaptures(const UWorld& World, IRenderer& Renderer, FRenderScene& Scratch)
{
    if (Renderer.IsNullRenderer())
    {
        // Nothing is drawn here: the requests are let go.
        USceneCaptureComponentCube::TakePendingCaptures(World);
        return 0;
    }
    int32 Drawn = 0;
    // The requests have left the queue before drawing starts, so one made during the loop waits
    // for a later call.
    for (const USceneCaptureComponentCube* Capture : USceneCaptureComponentCube::TakePendingCaptures(World))
    {
        DrawCubeCapture(World, *Capture, Renderer, Scratch);
        ++Drawn;
    }
    return Drawn;
}
} // namespace VNScene
