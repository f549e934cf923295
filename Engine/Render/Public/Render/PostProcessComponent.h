// UPostProcessComponent: view settings that apply while the camera is inside the
// box of its parent (a UBoxComponent) or everywhere when unbound. Only the
// exposure and depth-of-field overrides are kept, and only a camera's depth of
// field is drawn (see CameraComponent.h). Of the volumes the camera is in (each
// blended in over BlendRadius outside its box), the one of highest priority
// with a bias gives the exposure bias (stops), and the one of highest priority
// with a brightness limit keeps the camera's usual exposure inside its limits
// (EV100, see Exposure.h); equal limits hold the exposure fixed.
#pragma once
#include "World/SceneComponent.h"

struct FPostProcessSettings
{
    bool bOverride_AutoExposureMinBrightness = false;
    bool bOverride_AutoExposureMaxBrightness = false;
    bool bOverride_AutoExposureBias = false;
    float AutoExposureMinBrightness = -10.0f;
    float AutoExposureMaxBrightness = 20.0f;
    float AutoExposureBias = 0.0f;
    // Depth of field: sharp at the focal distance (cm), blurred away from it the more the
    // smaller the f-number; drawn only with both overrides on.
    bool bOverride_DepthOfFieldFocalDistance = false;
    bool bOverride_DepthOfFieldFstop = false;
    float DepthOfFieldFocalDistance = 0.0f;
    float DepthOfFieldFstop = 4.0f;
};

class UPostProcessComponent : public USceneComponent
{
    VN_CLASS(UPostProcessComponent, USceneComponent)
public:
    FPostProcessSettings Settings;
    // Bounded by the parent's shape unless unbound; blends in over BlendRadius cm.
    bool bUnbound = true;
    float BlendRadius = 100.0f;
    float Priority = 0.0f;
};
