// The exposure a scene is drawn at, from its limits and bias, and the filmic curve.
#include "Render/Exposure.h"
#include "Render/RenderScene.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace
{
constexpr float Reference = VNExposure::ReferenceEV100;
constexpr float NaN = std::numeric_limits<float>::quiet_NaN();
} // namespace

// Each expected value follows from three steps: hold the reference between Min and Max, go from
// the reference toward the held value by Weight, then subtract Bias. With limits 6 and 6, weight 1
// and bias 1 that is 6 - 1 = 5, and a lower EV100 draws brighter.
TEST(Exposure, TheLimitsHoldTheUsualExposureByTheirWeightAndTheBiasBrightensOnTop)
{
    // The odd inputs fall back rather than spread: a weight of 4 counts as 1 and so does not
    // overshoot the limit, and a NaN limit or weight leaves the reference.
    const struct
    {
        const char* Name;
        float Min;
        float Max;
        float Weight;
        float Bias;
        float Expected;
    } Cases[] = {
        {"no volume", VNExposure::LeastEV100, VNExposure::MostEV100, 0.0f, 0.0f, Reference},
        {"fixed inside", 6.0f, 6.0f, 1.0f, 0.0f, 6.0f},
        {"fixed below the usual", -1.0f, -1.0f, 1.0f, 0.0f, -1.0f},
        {"half way in at the edge", 6.0f, 6.0f, 0.5f, 0.0f, 0.5f * (6.0f + Reference)},
        {"limits around the usual hold nothing", 0.0f, 8.0f, 1.0f, 0.0f, Reference},
        {"only a floor above it", 5.0f, VNExposure::MostEV100, 1.0f, 0.0f, 5.0f},
        {"a stop brighter on top", 6.0f, 6.0f, 1.0f, 1.0f, 5.0f},
        {"a ceiling under the floor counts as the floor", 7.0f, 3.0f, 1.0f, 0.0f, 7.0f},
        {"weight held to one", 6.0f, 6.0f, 4.0f, 0.0f, 6.0f},
        {"limits that are no number", NaN, NaN, 1.0f, 0.0f, Reference},
        {"a weight that is no number", 6.0f, 6.0f, NaN, 0.0f, Reference},
    };
    for (const auto& Case : Cases)
    {
        FRenderScene Scene;
        Scene.ExposureMinEV100 = Case.Min;
        Scene.ExposureMaxEV100 = Case.Max;
        Scene.ExposureLimitWeight = Case.Weight;
        Scene.ExposureStops = Case.Bias;
        EXPECT_NEAR(VNExposure::FrameEV100(Scene), Case.Expected, 1e-5f) << Case.Name;
    }
}

TEST(Exposure, MidGreyLuminanceDoublesWithEachStepAndTheReferenceShowsLightAsItIs)
{
    for (const float EV100 : {-4.0f, 0.0f, 4.0f, 12.5f})
    {
        // A round trip: each step of EV100 doubles the luminance, and EV100ForLuminance must undo
        // that for negative and fractional steps too.
        EXPECT_NEAR(VNExposure::EV100ForLuminance(VNExposure::MidGreyLuminanceAtZero * std::exp2(EV100)), EV100, 1e-4f);
    }
    EXPECT_NEAR(VNExposure::StopsFor(Reference), 0.0f, 1e-6f);
    EXPECT_NEAR(VNExposure::StopsFor(Reference + 3.0f), -3.0f, 1e-6f) << "three steps up: three stops darker";
    // At the reference a mid-grey card's luminance is drawn as 0.18 of the renderer's light.
    const float Nits = VNExposure::MidGreyLuminanceAtZero * std::exp2(Reference);
    EXPECT_NEAR(Nits * VNExposure::UnitsPerNit, VNExposure::MidGrey, 1e-4f);
}

TEST(Exposure, TheFilmicCurveIsLinearToItsShoulderThenRollsOffBelowWhite)
{
    for (const float Linear : {0.0f, 0.01f, VNExposure::MidGrey, VNExposure::ShoulderStart})
    {
        EXPECT_FLOAT_EQ(VNExposure::Filmic(Linear), Linear);
    }
    // The curve returns its input at the shoulder's start, so the first sample, 0.7, must already
    // come out above that point. Each later one must rise again yet stay under 1.
    float Before = VNExposure::Filmic(VNExposure::ShoulderStart);
    for (const float Linear : {0.7f, 1.0f, 2.0f, 4.0f})
    {
        const float Shown = VNExposure::Filmic(Linear);
        EXPECT_GT(Shown, Before) << Linear;
        EXPECT_LT(Shown, 1.0f) << Linear;
        Before = Shown;
    }
    // No kink where the shoulder starts.
    const float Step = 1e-3f;
    // A slope of 1 just past the start: 0.001 more in gives 0.001 more out, within one percent.
    EXPECT_NEAR(VNExposure::Filmic(VNExposure::ShoulderStart + Step) - VNExposure::Filmic(VNExposure::ShoulderStart), Step, 1e-5f);
    // Negative light is held to black.
    EXPECT_FLOAT_EQ(VNExposure::Filmic(-1.0f), 0.0f);
}
