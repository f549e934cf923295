// UVNDropSettings: the tuning of the drop-point search — where a player who
// dies in a pathway, aborts a trip or is dropped out by a wall lands back in the
// world, how inconvenient that spot is, and what counts as valid ground. The
// search reads the default object when it runs. Units: metres, degrees, shares of 1.
#pragma once
#include "Object/DeveloperSettings.h"

#include "Core/CoreTypes.h"

class UVNDropSettings : public UDeveloperSettings
{
    VN_CLASS(UVNDropSettings, UDeveloperSettings)
public:
    // Half circle
    float RadiusShare = 0.0f;
    float MinRadius = 0.0f;

    // Inconvenience
    float Inconvenience = 0.0f;
    float InconvenientBack = 0.0f;
    float InconvenientSide = 0.0f;
    float InconvenientRough = 0.0f;
    float InconvenientFarFromGateways = 0.0f;
    float InconvenienceGrowth = 0.0f;
    int32 Candidates = 0;
    float RoughProbe = 0.0f;
    float RoughSpan = 0.0f;
    float FarFromGatewayDistance = 0.0f;

    // Valid ground
    int32 Tries = 0;
    float MaxSlopeDegrees = 0.0f;
    float TraceUp = 0.0f;
    float TraceDown = 0.0f;
    float ClearRadius = 0.0f;
    float ClearHeight = 0.0f;
    bool bAvoidWater = true;
    bool bUseNavMesh = true;
    float NavReach = 0.0f;
};
