#include "Render/CameraComponent.h"
#include "Render/ExponentialHeightFogComponent.h"
#include "Render/LightComponents.h"
#include "Render/TextRenderComponent.h"

#include "Framework/Pawn.h"

#include "Object/Reflection.h"

#include <algorithm>
#include <cmath>

VN_IMPLEMENT_CLASS(ULightComponent)
VN_IMPLEMENT_CLASS(UDirectionalLightComponent)
VN_IMPLEMENT_CLASS(UPointLightComponent)
VN_IMPLEMENT_CLASS(USpotLightComponent)
VN_IMPLEMENT_CLASS(UExponentialHeightFogComponent)
VN_IMPLEMENT_CLASS(UTextRenderComponent)
VN_IMPLEMENT_CLASS(UCameraComponent)

UPointLightComponent::UPointLightComponent()
{
    Intensity = 5000.0f;
}

float FMinimalViewInfo::GetClampedFOV() const
{
    if (std::isnan(FOV))
    {
        return 90.0f;
    }
    return FMath::Clamp(FOV, MinFOV, MaxFOV);
}

void UCameraComponent::GetCameraView(float, FMinimalViewInfo& OutView) const
{
    OutView.Location = GetComponentLocation();
    OutView.Rotation = GetComponentRotation();
    OutView.FOV = FieldOfView;
    const bool bExposure = PostProcessSettings.bOverride_AutoExposureBias &&
                           std::isfinite(PostProcessSettings.AutoExposureBias) && std::isfinite(PostProcessBlendWeight);
    OutView.ExposureStops = bExposure ? std::clamp(PostProcessSettings.AutoExposureBias, -10.0f, 10.0f) : 0.0f;
    OutView.ExposureWeight = bExposure ? std::clamp(PostProcessBlendWeight, 0.0f, 1.0f) : 0.0f;
    if (bUsePawnControlRotation)
    {
        if (const APawn* Pawn = GetOwner<APawn>())
        {
            OutView.Rotation = Pawn->GetControlRotation();
        }
    }
}
