// Where a blow lands on the bar: the cursor over the anvil turned into the bar's own
// coordinates through the bar's pose, with the blow's type and share; and the pose
// that puts a fresh bar's pattern over the anvil's middle. Plain functions over the
// workpiece; both the server's blow and the client's preview use them.
#pragma once
#include "Vorna/Crafting/BarGrid/VNBarBlows.h"
#include "Vorna/Crafting/BarGrid/VNBarGrid.h"

#include "Core/Vector2D.h"

class AVNWorkpiece;

struct FVNBlowSpot
{
    // Metres from the bar's middle, along and across it; for an Edge blow Across is the side, +1 or -1.
    double Along = 0.0;
    double Across = 0.0;
    EVNBlow Type = EVNBlow::Flat;
    float Share = 0.0f;
    // The anvil's x axis in bar coordinates: the line of a peen or a cut.
    FVector2D Direction = FVector2D(0.0, 1.0);
};

// Cursor in cm over the anvil's face; Charge 0..1; Brush the hammer's size share.
FVNBlowSpot BlowAt(const AVNWorkpiece& Workpiece, const FVector2D& Cursor, const FVNBarPose& Pose, EVNBlow Type,
                   float Charge, float Brush);
// A flat pose with the pattern's middle over the anvil's; all zero without a usable bar.
FVNBarPose StartPose(const AVNWorkpiece& Workpiece);
