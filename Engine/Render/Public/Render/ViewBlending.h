// Mixing two points of view, for the player's view passing between view
// targets: place and field of view by straight lines, each rotation axis the
// shortest way round, and the cameras' exposure overrides by their weights.
#pragma once
#include "Render/MinimalViewInfo.h"

namespace VNView
{
// Alpha 0 gives From, 1 gives To.
FMinimalViewInfo BlendViews(const FMinimalViewInfo& From, const FMinimalViewInfo& To, float Alpha);
} // namespace VNView
