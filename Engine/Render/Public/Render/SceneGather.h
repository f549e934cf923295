// Gathering a frame: every registered, visible primitive, light and fog of a
// world's live actors, for one view. Hidden-in-game components and hidden
// actors are left out; owner-no-see primitives are left out of the view of
// the actor that owns them (directly or through its owner chain), and
// only-owner-see primitives are left out of every other view.
#pragma once
#include "Render/RenderScene.h"

class ULineBatchComponent;
class UPrimitiveComponent;
class UWorld;
struct FSceneView;

namespace VNScene
{
bool IsPrimitiveVisibleInView(const UPrimitiveComponent& Primitive, const FSceneView& View);
void GatherScene(const UWorld& World, const FSceneView& View, FRenderScene& Out);
// The world's debug drawings (UDebugDrawSubsystem): each line a glowing bar of its thickness (at
// least 1 cm), each text a world text; GatherScene adds them last.
void GatherDebugDrawings(const UWorld& World, FRenderScene& Out);
// A line as a glowing bar of the basic cube, Thickness cm wide and high; nothing for a line of no length.
void AddLineBar(const FVector& Start, const FVector& End, const FLinearColor& Color, double Thickness, bool bInFront,
                FRenderScene& Out);
// A line batch's lines, each at least a pixel wide where it stands (PixelPerDistance: a pixel's width
// per cm from the view), in front of the scene from depth priority 1.
void GatherLineBatch(const ULineBatchComponent& Batch, const FVector& ViewLocation, double PixelPerDistance, FRenderScene& Out);
} // namespace VNScene
