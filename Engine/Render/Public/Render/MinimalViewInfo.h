// FMinimalViewInfo: where a view looks from: a place, a rotation and the
// horizontal field of view in degrees.
#pragma once
#include "Core/Rotator.h"
#include "Core/Vector.h"

struct FMinimalViewInfo
{
    FVector Location = FVector::ZeroVector;
    FRotator Rotation = FRotator::ZeroRotator;
    float FOV = 90.0f;

    static constexpr float MinFOV = 5.0f;
    static constexpr float MaxFOV = 170.0f;
    // The field of view kept inside [MinFOV, MaxFOV] (NaN gives 90).
    float GetClampedFOV() const;
};
