/*
 * Describes one camera view and converts between world positions and pixels. Make brings the angle
 * and size into range, and the conversions both ways share the focal length from GetFocalPixels,
 * so they undo each other.
 */
#include "Render/SceneView.h"

#include "Core/MathUtil.h"

#include <cmath>

FSceneView FSceneView::Make(const FMinimalViewInfo& ViewInfo, int32 SizeX, int32 SizeY, const AActor* ViewActor)
{
    FSceneView View;
    View.ViewInfo = ViewInfo;
    View.ViewInfo.FOV = ViewInfo.GetClampedFOV();
    // At least one pixel each way, which keeps the focal length above zero for the divisions by
    // it.
    View.SizeX = SizeX < 1 ? 1 : SizeX;
    View.SizeY = SizeY < 1 ? 1 : SizeY;
    View.ViewActor = ViewActor;
    return View;
}

double FSceneView::GetFocalPixels() const
{
    // The angle spans the width; height uses the same focal length, so pixels are square.
    const double HalfRadians = static_cast<double>(ViewInfo.GetClampedFOV()) * 0.5 * FMath::PI / 180.0;
    return 0.5 * static_cast<double>(SizeX) / std::tan(HalfRadians);
}

bool FSceneView::WorldToScreen(const FVector& World, FVector2D& OutScreen, double* OutDepth) const
{
    const FVector Offset = World - ViewInfo.Location;
    const double Forward = Offset.Dot(ViewInfo.Rotation.GetForwardVector());
    // Turns away points behind the camera before the division by Forward, and leaves the outputs
    // untouched.
    if (!(Forward >= static_cast<double>(NearClip)))
    {
        return false;
    }
    const double Right = Offset.Dot(ViewInfo.Rotation.GetRightVector());
    const double Up = Offset.Dot(ViewInfo.Rotation.GetUpVector());
    const double Focal = GetFocalPixels();
    // Screen Y grows downwards, so Up is subtracted. At 1920 x 1080 and 90 degrees, a point 200
    // ahead and 100 to the right lands at (960 + 480, 540).
    OutScreen = FVector2D(0.5 * SizeX + Right / Forward * Focal, 0.5 * SizeY - Up / Forward * Focal);
    if (OutDepth)
    {
        *OutDepth = Forward;
    }
    return true;
}

FVector FSceneView::ScreenToWorldDirection(const FVector2D& Screen) const
{
    const double Focal = GetFocalPixels();
    const double Right = (Screen.X - 0.5 * SizeX) / Focal;
    const double Up = (0.5 * SizeY - Screen.Y) / Focal;
    const FVector Direction = ViewInfo.Rotation.GetForwardVector() + ViewInfo.Rotation.GetRightVector() * Right +
                              ViewInfo.Rotation.GetUpVector() * Up;
    return Direction.GetSafeNormal();
}

FMatrix44f FSceneView::GetViewRotationMatrix() const
{
    return VNMatrix::ViewRotation(ViewInfo.Rotation);
}

FMatrix44f FSceneView::GetProjectionMatrix() const
{
    return VNMatrix::Perspective(ViewInfo.GetClampedFOV(), GetAspect(), NearClip, FarClip);
}
