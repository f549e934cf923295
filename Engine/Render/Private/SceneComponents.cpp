/*
 * Turns a camera component's settings into the view info that scene gathering reads, and registers
 * the light, fog, cloud, text and camera classes. GetCameraView fills in place, angle and
 * exposure, then leaves focus to GetDepthOfField. Settings that are not overridden or not finite
 * come out as zeros, which the gathering code takes as switched off.
 */
#include "Render/CameraComponent.h"
#include "Render/ExponentialHeightFogComponent.h"
#include "Render/SkyCloudsComponent.h"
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
VN_IMPLEMENT_CLASS(USkyCloudsComponent)
VN_IMPLEMENT_CLASS(UTextRenderComponent)
VN_IMPLEMENT_CLASS(UCameraComponent)

UPointLightComponent::UPointLightComponent()
{
    Intensity = 5000.0f;
}

float FMinimalViewInfo::GetClampedFOV() const
{
    // Comparisons with NaN are false, so a clamp could let it through.
    if (std::isnan(FOV))
    {
        return 90.0f;
    }
    return FMath::Clamp(FOV, MinFOV, MaxFOV);
}

void UCameraComponent::GetDepthOfField(FMinimalViewInfo& OutView) const
{
    const FPostProcessSettings& Post = PostProcessSettings;
    // A weight of zero or less is not raised here; it fails the bFocus test and turns the focus
    // off.
    const float Weight = std::isfinite(PostProcessBlendWeight) ? std::min(PostProcessBlendWeight, 1.0f) : 0.0f;
    const bool bFocus = Post.bOverride_DepthOfFieldFocalDistance && Post.bOverride_DepthOfFieldFstop && Weight > 0.0f &&
                        Post.DepthOfFieldFocalDistance > 0.0f && Post.DepthOfFieldFstop > 0.0f &&
                        std::isfinite(Post.DepthOfFieldFocalDistance) && std::isfinite(Post.DepthOfFieldFstop);
    OutView.FocalDistance = bFocus ? std::clamp(Post.DepthOfFieldFocalDistance, MinFocalDistance, MaxFocalDistance) : 0.0f;
    // A partial weight means a weaker blur, reached through a higher f-stop: 2.8 at weight 0.5
    // becomes 5.6 before the clamp.
    OutView.FStop = bFocus ? std::clamp(Post.DepthOfFieldFstop / Weight, MinFStop, MaxFStop) : 0.0f;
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
    GetDepthOfField(OutView);
    // Replaces the component's rotation set above, which stays when the owner is no pawn.
    if (bUsePawnControlRotation)
    {
        if (const APawn* Pawn = GetOwner<APawn>())
        {
            OutView.Rotation = Pawn->GetControlRotation();
        }
    }
}
