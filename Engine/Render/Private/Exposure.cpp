/*
 * Works out a frame's exposure from the scene's limits and bias, and holds the curves that bring
 * linear light into display range.
 */
#include "Render/Exposure.h"

#include "Render/RenderScene.h"

#include <algorithm>
#include <cmath>

namespace VNExposure
{
float StopsFor(float EV100)
{
    return ReferenceEV100 - EV100;
}

float EV100ForLuminance(float Nits)
{
    return std::log2(std::max(Nits, 1e-9f) / MidGreyLuminanceAtZero);
}

float FrameEV100(const FRenderScene& Scene)
{
    const float Least = std::isfinite(Scene.ExposureMinEV100) ? Scene.ExposureMinEV100 : LeastEV100;
    // A finite maximum below the minimum is raised to it, since std::clamp needs its bounds in
    // order.
    const float Most = std::isfinite(Scene.ExposureMaxEV100) ? std::max(Scene.ExposureMaxEV100, Least) : MostEV100;
    const float Weight = std::isfinite(Scene.ExposureLimitWeight) ? std::clamp(Scene.ExposureLimitWeight, 0.0f, 1.0f) : 0.0f;
    const float Held = std::clamp(ReferenceEV100, Least, Most);
    const float Bias = std::isfinite(Scene.ExposureStops) ? Scene.ExposureStops : 0.0f;
    // A minimum 2 above the reference at weight 0.5 adds 1, and a bias of 1 stop takes it off
    // again.
    return ReferenceEV100 + (Held - ReferenceEV100) * Weight - Bias;
}

float Filmic(float Linear)
{
    if (!(Linear > ShoulderStart))
    {
        return std::max(Linear, 0.0f);
    }
    const float Room = 1.0f - ShoulderStart;
    // Leaves the straight part at slope 1, so no kink shows, and levels off towards 1.
    return ShoulderStart + Room * (1.0f - std::exp(-(Linear - ShoulderStart) / Room));
}

float EncodeSRGB(float Linear)
{
    const float C = std::clamp(Linear, 0.0f, 1.0f);
    return C <= 0.0031308f ? C * 12.92f : 1.055f * std::pow(C, 1.0f / 2.4f) - 0.055f;
}
} // namespace VNExposure
