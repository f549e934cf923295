// The too-thin marks over a bar: a small cross over every cell inside the pattern's
// outline whose metal has gone thinner than the limit, amber while it can still be
// finished (at or above 98 % of the finished thickness), red once it cannot. On the
// anvil the amber limit sits ThinWarning above the finished thickness so the smith is
// warned before a blow goes too far; at the wheel only the red limit counts. Plain
// functions of the grid and the settings: the workpiece draws what they collect.
#pragma once
#include "Render/LineBatchComponent.h"

#include "Core/Transform.h"

#include <vector>

struct FVNBarGrid;
struct FVNForgePattern;
struct FVNMetalSpan;
class UVNForgingSettings;

namespace Vorna::ThinMarks
{
inline const FLinearColor Amber(1.0f, 0.72f, 0.05f, 1.0f);
inline const FLinearColor Red(1.0f, 0.1f, 0.05f, 1.0f);
inline constexpr float LineThickness = 0.1f;

// Adds two lines per marked cell, placed on the bar's top face in its local centimetres and
// carried into the world by BarToWorld. Nothing without metal or with the warning switched off.
void Collect(const FVNBarGrid& Grid, const FVNForgePattern& Pattern, const FVNMetalSpan& Span, bool bOnAnvil,
             const UVNForgingSettings& Settings, const FTransform& BarToWorld, std::vector<FBatchedLine>& Out);
} // namespace Vorna::ThinMarks
