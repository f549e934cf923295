// Lights. Colours are linear light (use FLinearColor::FromSRGBColor for
// authored sRGB colours). Units as the renderer reads them (Render/Exposure.h):
//   directional: Intensity in lux; the default 10 lights a surface that faces
//     it at 0.8 of full light at the reference exposure (the sky adds its own
//     soft light on top, in step with the sun);
//   point: Intensity in candelas, falling off with the square of the distance
//     (100 cd at 1 m give a facing surface 100 lux, ten times the default sun);
//     nothing beyond AttenuationRadius (cm), fading smoothly toward it;
//   spot: a point light that shines only into a cone about its forward vector.
// A directional light shines along its forward vector.
#pragma once
#include "World/LightingChannels.h"
#include "World/SceneComponent.h"

#include "Core/Color.h"

class ULightComponent : public USceneComponent
{
    VN_CLASS(ULightComponent, USceneComponent)
public:
    void SetIntensity(float NewIntensity) { Intensity = NewIntensity; }
    void SetLightColor(const FLinearColor& NewColor) { LightColor = NewColor; }
    void SetAffectsWorld(bool bNewAffectsWorld) { bAffectsWorld = bNewAffectsWorld; }
    void SetCastShadows(bool bNewCastShadows) { bCastShadows = bNewCastShadows; }

    void SetLightingChannels(bool bChannel0, bool bChannel1, bool bChannel2)
    {
        LightingChannels = FLightingChannels{bChannel0, bChannel1, bChannel2};
    }

    float Intensity = 10.0f;
    FLinearColor LightColor = FLinearColor::White;
    bool bAffectsWorld = true;
    // What shares the light's channel casts shadows in it: the sun's always, the nearest few
    // point and spot lights' (see the renderer).
    bool bCastShadows = true;
    // A light lights only the primitives that share a channel with it (the sky's light reaches all).
    FLightingChannels LightingChannels;
};

class UDirectionalLightComponent : public ULightComponent
{
    VN_CLASS(UDirectionalLightComponent, ULightComponent)
};

class UPointLightComponent : public ULightComponent
{
    VN_CLASS(UPointLightComponent, ULightComponent)
public:
    UPointLightComponent();
    void SetAttenuationRadius(float NewRadius) { AttenuationRadius = NewRadius; }
    float AttenuationRadius = 1000.0f;
};

// Full light within InnerConeAngle of its forward vector, fading to none at
// OuterConeAngle (degrees from the axis, 0..90; the outer is never inside the inner).
class USpotLightComponent : public UPointLightComponent
{
    VN_CLASS(USpotLightComponent, UPointLightComponent)
public:
    void SetInnerConeAngle(float Degrees) { InnerConeAngle = Degrees; }
    void SetOuterConeAngle(float Degrees) { OuterConeAngle = Degrees; }
    float InnerConeAngle = 0.0f;
    float OuterConeAngle = 44.0f;
};
