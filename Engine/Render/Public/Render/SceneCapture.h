// Drawing cube captures: the six face views of a cube map and the pass that
// draws every capture a world asked for. The faces follow the cube map's
// order (+X, -X, +Y, -Y, +Z, -Z of its sampling frame); a world direction
// (X forward, Y right, Z up) samples the cube as (X, Z, Y), which is what the
// portal shader does, so a face's picture lands where a view ray finds it.
#pragma once
#include "Render/SceneView.h"

#include "Core/Rotator.h"
#include "Core/Vector.h"

class IRenderer;
class UWorld;
class USceneCaptureComponentCube;
struct FRenderScene;

namespace VNScene
{
inline constexpr int32 CubeFaceCount = 6;

// Where face Face (0..5) looks, and which ways are its picture's right and up.
FRotator CubeFaceRotation(int32 Face);
// The square 90-degree view of one face from Location.
FSceneView CubeFaceView(const FVector& Location, int32 Face, int32 Size);
// The cube map's sampling direction for a world direction.
FVector CubeSamplingDirection(const FVector& WorldDirection);

// Draws the six faces into the capture's target (nothing without one); Scratch is reused for each face.
void DrawCubeCapture(const UWorld& World, const USceneCaptureComponentCube& Capture, IRenderer& Renderer,
                     FRenderScene& Scratch);
// Draws every capture World asked for since the last call; how many were drawn.
int32 DrawPendingCaptures(const UWorld& World, IRenderer& Renderer, FRenderScene& Scratch);
} // namespace VNScene
