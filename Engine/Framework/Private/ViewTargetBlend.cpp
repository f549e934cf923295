/*
 * Times the blend between two view targets: Advance adds up the elapsed time and GetAlpha turns it
 * into a weight from 0 to 1.
 */
#include "Framework/ViewTargetBlend.h"

#include <algorithm>
#include <cmath>

namespace
{
float EaseIn(float T, float Exponent) { return std::pow(T, Exponent); }
float EaseOut(float T, float Exponent) { return 1.0f - std::pow(1.0f - T, Exponent); }
} // namespace

float FViewTargetBlendParams::GetAlpha(float Elapsed) const
{
    // Written as negated comparisons so that NaN also ends up here and counts as a finished blend.
    if (!(BlendTime > 0.0f) || !std::isfinite(BlendTime) || !(Elapsed < BlendTime))
    {
        return 1.0f;
    }
    const float T = std::clamp(Elapsed / BlendTime, 0.0f, 1.0f);
    const float Exponent = BlendExp > 0.0f && std::isfinite(BlendExp) ? BlendExp : DefaultExponent;
    switch (BlendFunction)
    {
    case EViewTargetBlendFunction::Cubic: return T * T * (3.0f - 2.0f * T);
    case EViewTargetBlendFunction::EaseIn: return EaseIn(T, Exponent);
    case EViewTargetBlendFunction::EaseOut: return EaseOut(T, Exponent);
    case EViewTargetBlendFunction::EaseInOut:
        // Each half is a scaled curve: with exponent 2, T = 0.25 gives 0.125 and T = 0.75 gives
        // 0.875.
        return T < 0.5f ? 0.5f * EaseIn(2.0f * T, Exponent) : 0.5f + 0.5f * EaseOut(2.0f * T - 1.0f, Exponent);
    case EViewTargetBlendFunction::Linear: break;
    }
    return T;
}

void FViewTargetBlend::Advance(float DeltaSeconds)
{
    if (IsBlending() && DeltaSeconds > 0.0f && std::isfinite(DeltaSeconds))
    {
        // Stops exactly at BlendTime, where GetAlpha returns 1.
        Elapsed = std::min(Elapsed + DeltaSeconds, Params.BlendTime);
    }
}
