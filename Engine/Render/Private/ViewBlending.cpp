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
} // namespace

FMinimalViewInfo BlendViews(const FMinimalViewInfo& From, const FMinimalViewInfo& To, float Alpha)
{
    Alpha = std::isfinite(Alpha) ? std::clamp(Alpha, 0.0f, 1.0f) : 1.0f;
    FMinimalViewInfo Out = To;
    Out.Location = FMath::Lerp(From.Location, To.Location, static_cast<double>(Alpha));
    Out.Rotation = (From.Rotation + (To.Rotation - From.Rotation).GetNormalized() * Alpha).GetNormalized();
    Out.FOV = FMath::Lerp(From.GetClampedFOV(), To.GetClampedFOV(), Alpha);
    BlendExposure(From, To, Alpha, Out);
    return Out;
}
} // namespace VNView
