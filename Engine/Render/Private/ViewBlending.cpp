#include "Render/ViewBlending.h"

#include "Core/MathUtil.h"

#include <algorithm>
#include <cmath>

namespace VNView
{
namespace
{
// Each view's bias counts by its own weight, so the mix lies where the two finished exposures would.
void BlendExposure(const FMinimalViewInfo& From, const FMinimalViewInfo& To, float Alpha, FMinimalViewInfo& Out)
{
    const float FromShare = (1.0f - Alpha) * From.ExposureWeight;
    const float ToShare = Alpha * To.ExposureWeight;
    Out.ExposureWeight = FromShare + ToShare;
    Out.ExposureStops =
        Out.ExposureWeight > 0.0f ? (FromShare * From.ExposureStops + ToShare * To.ExposureStops) / Out.ExposureWeight : 0.0f;
}

// The blur fades in by aperture (1 / f-number), so a view without depth of field counts as
// wide-open sharp; the focus slides only between two views that both have it.
void BlendDepthOfField(const FMinimalViewInfo& From, const FMinimalViewInfo& To, float Alpha, FMinimalViewInfo& Out)
{
    const auto Aperture = [](const FMinimalViewInfo& View) {
        return View.FocalDistance > 0.0f && View.FStop > 0.0f ? 1.0f / View.FStop : 0.0f;
    };
    const float Blended = FMath::Lerp(Aperture(From), Aperture(To), Alpha);
    if (Blended <= 0.0f)
    {
        Out.FocalDistance = 0.0f;
        Out.FStop = 0.0f;
        return;
    }
    Out.FStop = 1.0f / Blended;
    if (Aperture(From) <= 0.0f)
    {
        Out.FocalDistance = To.FocalDistance;
    }
    else if (Aperture(To) <= 0.0f)
    {
        Out.FocalDistance = From.FocalDistance;
    }
    else
    {
        Out.FocalDistance = FMath::Lerp(From.FocalDistance, To.FocalDistance, Alpha);
    }
}
} // namespace

FMinimalViewInfo BlendViews(const FMinimalViewInfo& From, const FMinimalViewInfo& To, float Alpha)
{
    Alpha = std::isfinite(Alpha) ? std::clamp(Alpha, 0.0f, 1.0f) : 1.0f;
    FMinimalViewInfo Out = To;
    Out.Location = FMath::Lerp(From.Location, To.Location, static_cast<double>(Alpha));
    Out.Rotation = (From.Rotation + (To.Rotation - From.Rotation).GetNormalized() * Alpha).GetNormalized();
    Out.FOV = FMath::Lerp(From.GetClampedFOV(), To.GetClampedFOV(), Alpha);
    BlendExposure(From, To, Alpha, Out);
    BlendDepthOfField(From, To, Alpha, Out);
    return Out;
}
} // namespace VNView
