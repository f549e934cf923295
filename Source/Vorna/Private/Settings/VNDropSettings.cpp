#include "Vorna/Settings/VNDropSettings.h"

#include "Object/Reflection.h"

VN_IMPLEMENT_CLASS(UVNDropSettings,
    VN_FIELD(RadiusShare),
    VN_FIELD(MinRadius),
    VN_FIELD(Inconvenience),
    VN_FIELD(InconvenientBack),
    VN_FIELD(InconvenientSide),
    VN_FIELD(InconvenientRough),
    VN_FIELD(InconvenientFarFromGateways),
    VN_FIELD(InconvenienceGrowth),
    VN_FIELD(Candidates),
    VN_FIELD(RoughProbe),
    VN_FIELD(RoughSpan),
    VN_FIELD(FarFromGatewayDistance),
    VN_FIELD(Tries),
    VN_FIELD(MaxSlopeDegrees),
    VN_FIELD(TraceUp),
    VN_FIELD(TraceDown),
    VN_FIELD(ClearRadius),
    VN_FIELD(ClearHeight),
    VN_FIELD(bAvoidWater),
    VN_FIELD(bUseNavMesh),
    VN_FIELD(NavReach))
