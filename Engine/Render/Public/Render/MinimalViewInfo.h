// FMinimalViewInfo: where a view looks from: a place, a rotation and the
// horizontal field of view in degrees, and the exposure and depth of field its camera asks for.
#pragma once
#include "Core/Rotator.h"
#include "Core/Vector.h"

struct FMinimalViewInfo
{
    FVector Location = FVector::ZeroVector;
    FRotator Rotation = FRotator::ZeroRotator;
    float FOV = 90.0f;
    // The camera's own exposure bias in stops, and how much of it (0..1) replaces what the
    // post-process volumes around the view give.
    float ExposureStops = 0.0f;
    float ExposureWeight = 0.0f;
    // Depth of field its camera asks for: sharp at the focal distance (cm), none while either is 0.
    float FocalDistance = 0.0f;
    float FStop = 0.0f;

    static constexpr float MinFOV = 5.0f;
    static constexpr float MaxFOV = 170.0f;
    // The field of view kept inside [MinFOV, MaxFOV] (NaN gives 90).
    float GetClampedFOV() const;
};
