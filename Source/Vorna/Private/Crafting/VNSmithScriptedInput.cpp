// UVNSmithComponent: the settings a script or the smith's menus make directly,
// each clamped here; the server checks again what reaches it.
#include "Vorna/Crafting/VNSmithComponent.h"

#include "Vorna/Settings/VNForgingSettings.h"

#include <algorithm>
#include <cmath>

namespace
{
float Within(float Value, float Limit)
{
    return std::isfinite(Value) ? std::clamp(Value, -Limit, Limit) : 0.0f;
}
} // namespace

void UVNSmithComponent::Pick(int32 PatternIndex, int32 MetalIndex)
{
    // The server finds the nearest workbench itself.
    ServerPick(static_cast<AVNSmithy*>(nullptr), PatternIndex, MetalIndex);
}

void UVNSmithComponent::SetCursor(const FVector2D& Point)
{
    Cursor = FVector2D(Within(static_cast<float>(Point.X), 75.0f), Within(static_cast<float>(Point.Y), 75.0f));
}

void UVNSmithComponent::SetLocalPose(const FVNBarPose& Pose)
{
    LocalPose = Pose;
    LocalPose.X = Within(Pose.X, 30.0f);
    LocalPose.Y = Within(Pose.Y, 55.0f);
    if (!std::isfinite(LocalPose.Yaw))
    {
        LocalPose.Yaw = 0.0f;
    }
}

void UVNSmithComponent::SetAcross(float Metres)
{
    Across = Within(Metres, 0.12f);
}

void UVNSmithComponent::SetBrush(float Size)
{
    const UVNForgingSettings* Settings = GetDefault<UVNForgingSettings>();
    const float Low = std::min(Settings->BrushMin, Settings->BrushMax);
    Brush = std::isfinite(Size) ? std::clamp(Size, Low, std::max(Settings->BrushMin, Settings->BrushMax)) : Low;
}
