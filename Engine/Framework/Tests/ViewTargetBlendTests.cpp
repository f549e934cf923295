/*
 * Checks the weight that a view target blend gives the incoming view, and the clock that drives
 * it. The first test runs GetAlpha() over a table of shapes, times and exponents; the second steps
 * one blend past its end and feeds it bad steps.
 */
#include "Framework/ViewTargetBlend.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace
{
struct FAlphaCase
{
    const char* Name;
    EViewTargetBlendFunction Function;
    float BlendTime;
    float Exponent;
    float Elapsed;
    float Alpha;
};

constexpr float NaN = std::numeric_limits<float>::quiet_NaN();
constexpr EViewTargetBlendFunction Linear = EViewTargetBlendFunction::Linear;

const FAlphaCase AlphaCases[] = {
    {"linear at the start", Linear, 2.0f, 2.0f, 0.0f, 0.0f},
    {"linear a quarter in", Linear, 2.0f, 2.0f, 0.5f, 0.25f},
    {"linear at the end", Linear, 2.0f, 2.0f, 2.0f, 1.0f},
    {"linear past the end", Linear, 2.0f, 2.0f, 5.0f, 1.0f},
    {"no blend time", Linear, 0.0f, 2.0f, 0.0f, 1.0f},
    {"a negative blend time", Linear, -1.0f, 2.0f, 0.0f, 1.0f},
    {"a blend time that is not a number", Linear, NaN, 2.0f, 0.0f, 1.0f},
    {"cubic a quarter in", EViewTargetBlendFunction::Cubic, 1.0f, 2.0f, 0.25f, 0.15625f},
    {"cubic halfway", EViewTargetBlendFunction::Cubic, 1.0f, 2.0f, 0.5f, 0.5f},
    {"ease in, cubed", EViewTargetBlendFunction::EaseIn, 1.0f, 3.0f, 0.5f, 0.125f},
    {"ease out, squared", EViewTargetBlendFunction::EaseOut, 1.0f, 2.0f, 0.5f, 0.75f},
    {"ease in and out, early", EViewTargetBlendFunction::EaseInOut, 1.0f, 2.0f, 0.25f, 0.125f},
    {"ease in and out, late", EViewTargetBlendFunction::EaseInOut, 1.0f, 2.0f, 0.75f, 0.875f},
    {"ease in, an exponent of zero is the default", EViewTargetBlendFunction::EaseIn, 1.0f, 0.0f, 0.5f, 0.25f},
    {"ease in, an exponent that is not a number", EViewTargetBlendFunction::EaseIn, 1.0f, NaN, 0.5f, 0.25f},
};
} // namespace

TEST(ViewTargetBlend, TheIncomingViewsWeightFollowsTheBlendsShapeAndTime)
{
    for (const FAlphaCase& Case : AlphaCases)
    {
        const FViewTargetBlendParams Params{Case.BlendTime, Case.Function, Case.Exponent, false};
        EXPECT_FLOAT_EQ(Params.GetAlpha(Case.Elapsed), Case.Alpha) << Case.Name;
    }
}

TEST(ViewTargetBlend, AdvancingStopsAtTheBlendTimeAndIgnoresBadSteps)
{
    FViewTargetBlend Blend;
    Blend.Params.BlendTime = 1.0f;
    // A NaN added to the clock would stay there through every later sum, so both bad steps come
    // first and must leave exactly zero.
    Blend.Advance(NaN);
    Blend.Advance(-3.0f);
    EXPECT_EQ(Blend.Elapsed, 0.0f);
    Blend.Advance(0.75f);
    EXPECT_TRUE(Blend.IsBlending());
    // 0.75 + 0.75 would be 1.5; the clock must stop at 1.0, which also ends the blend.
    Blend.Advance(0.75f);
    EXPECT_EQ(Blend.Elapsed, 1.0f);
    EXPECT_FALSE(Blend.IsBlending());
}
