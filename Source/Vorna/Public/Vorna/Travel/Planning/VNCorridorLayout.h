// Lays a plan out as coloured boxes: floor blocks, ramp slabs, pit floors, stones,
// ledges, pillars, rift bars, the climbable wall, markers, edge strips and the two
// lower side walls. It creates nothing itself: every box goes, in a fixed order, to
// the caller's emitter, which makes (or records) it. Same plan, same boxes, same order.
#pragma once
#include "Core/Color.h"
#include "Core/CoreTypes.h"
#include "Core/Name.h"
#include "Core/Rotator.h"
#include "Core/Vector.h"
#include "Object/Reflection.h"
#include "Vorna/Travel/Planning/VNCorridorPlan.h"
#include "Vorna/Settings/VNGenerationParams.h"

#include <functional>
#include <vector>

VN_ENUM(EVNPieceBox, uint8, Solid, PitFloor, Pillar, EdgeStrip, RestMarker, LowerWall, RiftBar, ClimbWall)

// Centre (cm, corridor frame), full size (cm, along the box's own axes), rotation,
// colour and kind of one box. Returns the tag list of the component it made, or
// nullptr; pit floors and lower walls get the wall tag appended to it.
using FVNBoxEmitter = std::function<std::vector<FName>*(const FVector& Centre, const FVector& Size,
    const FRotator& Rotation, const FLinearColor& Colour, EVNPieceBox Kind)>;

namespace Vorna::CorridorColours
{
inline const FLinearColor PitFloor(0.25f, 0.03f, 0.03f, 1.0f);
inline const FLinearColor EdgeStrip(1.0f, 0.55f, 0.1f, 1.0f);
inline const FLinearColor RestMarker(0.4f, 0.9f, 1.0f, 1.0f);
inline const FLinearColor Pillar(0.12f, 0.09f, 0.16f, 1.0f);
inline const FLinearColor Stone(0.35f, 0.32f, 0.4f, 1.0f);
inline const FLinearColor Ledge(0.3f, 0.28f, 0.36f, 1.0f);
inline const FLinearColor RiftBar(0.6f, 0.15f, 1.0f, 1.0f);
} // namespace Vorna::CorridorColours

namespace Vorna::Corridor
{
// Width: inner width (cm); Height: inner height above floor level 0 (cm).
void LayOutCorridor(const FVNCorridorPlan& Plan, float Width, float Height, const FVNGenerationParams& Params,
    const FName& WallTag, bool bEdgeHighlights, const FVNBoxEmitter& Emit);

// The thin strip that marks a lip at X (top of floor at Z); nothing without highlights.
void EmitEdgeStrip(float X, float Z, float Width, bool bEdgeHighlights, const FVNBoxEmitter& Emit);
} // namespace Vorna::Corridor
