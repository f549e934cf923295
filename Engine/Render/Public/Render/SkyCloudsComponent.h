// USkyCloudsComponent: a layer of cloud across the sky, drifting with the world's
// time. Cover is how much of the sky it veils (0 a clear sky, 1 heavy cloud);
// Drift how fast it moves (sky widths an hour, roughly). The first visible one
// of a world is used; a world without one has a clear sky.
#pragma once
#include "World/SceneComponent.h"

class USkyCloudsComponent : public USceneComponent
{
    VN_CLASS(USkyCloudsComponent, USceneComponent)
public:
    float Cover = 0.5f;
    float Drift = 1.0f;
};
