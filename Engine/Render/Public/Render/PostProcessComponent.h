// UPostProcessComponent: view settings that apply while the camera is inside the
// box of its parent (a UBoxComponent) or everywhere when unbound. Only the
// exposure and depth-of-field overrides are kept, and only a camera's depth of
// field is drawn (see CameraComponent.h). The renderer draws the exposure bias (stops) of
// the volume of highest priority the camera is in, blended in over BlendRadius
// outside its box; the brightness limits are recorded only, since this renderer
// never adapts its exposure and its light has no physical scale to hold one to.
#pragma once
#include "World/SceneComponent.h"

struct FPostProcessSettings
{
    bool bOverride_AutoExposureMinBrightness = false;
    bool bOverride_AutoExposureMaxBrightness = false;
    bool bOverride_AutoExposureBias = false;
    float AutoExposureMinBrightness = 0.03f;
    float AutoExposureMaxBrightness = 8.0f;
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
