// UExponentialHeightFogComponent: fog that thins out with height above the
// component. At the fog's height, Density 0.02 fogs 18% of what lies 100 m
// away; every HeightFalloff / 1000 per cm of height divides the density by e.
// The first visible fog of a world is used.
#pragma once
#include "World/SceneComponent.h"

#include "Core/Color.h"

class UExponentialHeightFogComponent : public USceneComponent
{
    VN_CLASS(UExponentialHeightFogComponent, USceneComponent)
public:
    float FogDensity = 0.02f;
    float FogHeightFalloff = 0.2f;
    FLinearColor FogInscatteringColor = FLinearColor(0.447f, 0.638f, 1.0f, 1.0f);
    // Never more fog than this (0 to 1).
    float FogMaxOpacity = 1.0f;
    // No fog closer than this (cm).
    float StartDistance = 0.0f;
};
