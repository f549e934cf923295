// The smithy's close-up views: where the anvil's and the wheel's cameras sit, and the
// geometry of the floating piece's view that the smith component's cursor follows.
#include "Vorna/Crafting/VNSmithy.h"

#include "Vorna/Settings/VNForgingSettings.h"

#include "UI/GameViewport.h"

#include "Render/CameraComponent.h"

#include "Core/MathUtil.h"

#include <algorithm>
#include <cmath>

namespace
{
// The rotation that looks from From toward To, without roll.
FRotator LookingAt(const FVector& From, const FVector& To)
{
    FRotator Rotation = (To - From).Rotation();
    Rotation.Roll = 0.0;
    return Rotation;
}

// Without a viewport the answer is 1920 by 1080, so the view's geometry still has a sensible
// shape. Real sizes pass through unchecked, even zero, so callers guard their own divisions.
FVector2D ViewportPixels()
{
    const FGameViewport* Viewport = FGameViewport::Get();
    if (!Viewport)
    {
        return FVector2D(1920.0, 1080.0);
    }
    return FVector2D(Viewport->GetSizeX(), Viewport->GetSizeY());
}
} // namespace

// Null for a station without a close-up; FloatViewHeight then assumes a 90 degree field of view.
UCameraComponent* AVNSmithy::GetCloseUpCamera(EVNStation Station) const
{
    switch (Station)
    {
    case EVNStation::Anvil: return AnvilCamera;
    case EVNStation::Grinder: return GrinderCamera;
    default: return nullptr;
    }
}

// The result is relative to the smithy. Any station but the grinder is treated as the anvil, and
// bFloating false gives the fixed close-up even with the floating piece on.
FTransform AVNSmithy::CloseUpTransform(EVNStation Station, bool bFloating) const
{
    const UVNForgingSettings& Settings = *GetDefault<UVNForgingSettings>();
    const FVector Spot = Station == EVNStation::Grinder ? GrinderSpot : AnvilSpot;
    if (Settings.bFloatingPiece && bFloating)
    {
        if (Settings.bTopDownView)
        {
            return FTransform(FRotator(-90.0, 0.0, 0.0), Spot + FVector(0.0, 0.0, Settings.AnvilViewUp * 100.0));
        }
        // Back runs along -x and the settings are in metres: AnvilViewBack 0.5 and AnvilViewUp 0.4
        // put the camera 50 cm behind the spot and 40 cm above it.
        const FVector From(Spot.X - Settings.AnvilViewBack * 100.0, Spot.Y, Spot.Z + Settings.AnvilViewUp * 100.0);
        return FTransform(LookingAt(From, FVector(Spot.X, Spot.Y, Spot.Z + Settings.AnvilViewAim * 100.0)), From);
    }
    if (Station == EVNStation::Grinder)
    {
        const FVector From = Spot + FVector(-52.0, 0.0, 64.0);
        return FTransform(LookingAt(From, Spot), From);
    }
    // Aiming 6 cm short of the spot steepens the view: 91 down over 22 forward is about 76
    // degrees.
    const FVector From = Spot + FVector(-28.0, 0.0, 91.0);
    return FTransform(LookingAt(From, Spot + FVector(-6.0, 0.0, 0.0)), From);
}

void AVNSmithy::PlaceCloseUpCameras()
{
    AnvilCamera->SetRelativeTransform(CloseUpTransform(EVNStation::Anvil, true));
    GrinderCamera->SetRelativeTransform(CloseUpTransform(EVNStation::Grinder, true));
}

// The field of view is horizontal, so it gives the width at the copy's distance, and the
// viewport's shape turns that into height. At 90 degrees, FloatDistance 0.5 and 1920 by 1080, the
// view is 100 cm wide and 56.25 cm tall.
double AVNSmithy::FloatViewHeight(EVNStation Station) const
{
    const FVector2D Pixels = ViewportPixels();
    const UCameraComponent* Camera = GetCloseUpCamera(Station);
    const double FieldOfView = FMath::Clamp(Camera ? static_cast<double>(Camera->FieldOfView) : 90.0, 5.0, 170.0);
    const double Distance = GetDefault<UVNForgingSettings>()->FloatDistance * 100.0;
    return 2.0 * std::tan(FMath::DegreesToRadians(FieldOfView) * 0.5) * Distance * Pixels.Y / std::max(Pixels.X, 1.0);
}

// Only the top-down view resizes the copy to fit. A view height of 56.25, FloatFit 0.8 and Length
// 0.3 give 56.25 * 0.8 * 0.01 / 0.3 = 1.5.
double AVNSmithy::FloatScale(EVNStation Station, double Length) const
{
    const UVNForgingSettings& Settings = *GetDefault<UVNForgingSettings>();
    if (!Settings.bFloatingPiece || !Settings.bTopDownView || Length <= 0.0)
    {
        return 1.0;
    }
    return FMath::Clamp(FloatViewHeight(Station) * Settings.FloatFit * 0.01 / Length, 0.02, 20.0);
}

// Dividing by the scale turns screen movement into cm on the bar itself: 56.25 cm over 1080 pixels
// at scale 1.5 is about 0.035 cm a pixel.
double AVNSmithy::FloatCmPerPixel(EVNStation Station, double Length) const
{
    double Height = ViewportPixels().Y;
    // A viewport without height would otherwise divide by zero.
    Height = Height < 2.0 ? 1.0 : Height;
    return FloatViewHeight(Station) / (Height * FloatScale(Station, Length));
}
