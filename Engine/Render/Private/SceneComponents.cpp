#include "Render/CameraComponent.h"
#include "Render/ExponentialHeightFogComponent.h"
#include "Render/LightComponents.h"
#include "Render/TextRenderComponent.h"

#include "Framework/Pawn.h"

#include "Object/Reflection.h"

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
    if (bUsePawnControlRotation)
    {
        if (const APawn* Pawn = GetOwner<APawn>())
        {
            OutView.Rotation = Pawn->GetControlRotation();
        }
    }
}
