/*
 * Checks conversions between 8-bit colours, linear float colours and hue-saturation-value form.
 * Bytes go to floats either through the sRGB curve or by plain division by 255, and ToFColor's
 * flag picks the matching way back, so the round trips must pair the two correctly. HSV values
 * travel in the same FLinearColor type, with hue in degrees in R, saturation in G, value in B and
 * alpha passed through.
 */
#include "Core/Color.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

TEST(Color, SRGBDecodeUsesThePiecewiseCurve)
{
    // 10/255 is about 0.039, the last byte on the linear part of the curve, while 128 lies on the
    // power part; together they cover both branches.
    const FLinearColor Decoded = FLinearColor::FromSRGBColor(FColor(0, 10, 128, 128));
    EXPECT_EQ(Decoded.R, 0.0f);
    EXPECT_FLOAT_EQ(Decoded.G, static_cast<float>(10.0 / 255.0 / 12.92)); // linear toe
    EXPECT_FLOAT_EQ(Decoded.B, static_cast<float>(std::pow((128.0 / 255.0 + 0.055) / 1.055, 2.4)));
    EXPECT_FLOAT_EQ(Decoded.A, 128.0f / 255.0f); // alpha has no curve
    EXPECT_EQ(FLinearColor::FromSRGBColor(FColor::White), FLinearColor::White);
}

TEST(Color, EverySRGBByteSurvivesARoundTrip)
{
    // An int32 counter, because a uint8 is always below 256 and the loop would never end.
    for (int32 Value = 0; Value < 256; ++Value)
    {
        const uint8 Byte = static_cast<uint8>(Value);
        const FColor Original(Byte, Byte, Byte, Byte);
        ASSERT_EQ(FLinearColor::FromSRGBColor(Original).ToFColor(true), Original) << Value;
        ASSERT_EQ(Original.ReinterpretAsLinear().ToFColor(false), Original) << Value;
    }
}

TEST(Color, QuantisingClampsAndRoundsHalvesUp)
{
    const float NaN = std::numeric_limits<float>::quiet_NaN();
    // 0.5 * 255 is 127.5 and rounds up to 128; 2.0 and -1.0 clamp to 255 and 0, and NaN becomes 0.
    EXPECT_EQ(FLinearColor(0.5f, 2.0f, -1.0f, NaN).ToFColor(false), FColor(128, 255, 0, 0));
    EXPECT_EQ(FLinearColor(0.5f / 255.0f, 0.49f / 255.0f, 1.0f, 1.0f).ToFColor(false), FColor(1, 0, 255, 255));
    // sRGB encoding brightens mid-grey; alpha stays linear.
    EXPECT_EQ(FLinearColor(0.5f, 0.5f, 0.5f, 0.5f).ToFColor(true), FColor(188, 188, 188, 128));
}

TEST(Color, ReinterpretAndText)
{
    EXPECT_TRUE(FColor(255, 0, 51, 102).ReinterpretAsLinear().Equals(FLinearColor(1.0f, 0.0f, 0.2f, 0.4f), 1e-7f));
    EXPECT_EQ(FLinearColor(1.0f, 0.5f, 0.0f, 1.0f).ToString(), "(R=1.000000,G=0.500000,B=0.000000,A=1.000000)");
    EXPECT_EQ(FColor(1, 2, 3, 4).ToString(), "(R=1,G=2,B=3,A=4)");
}

TEST(Color, HueSaturationAndValueBytesGiveTheSixSectorsOfTheCircle)
{
    struct FCase
    {
        uint8 Hue, Saturation, Value;
        FLinearColor Expected;
    };
    // The hue byte spreads 0..255 over 0..360 degrees, so 85 is 120 (green), 170 is 240 (blue) and
    // 255 is a full turn back to red. Hue 21 is about 29.6 degrees, roughly halfway through the
    // first sector, so green has risen to about 0.494. With saturation 0 the hue has no effect and
    // the value alone sets the grey.
    const FCase Cases[] = {
        {0, 255, 255, FLinearColor(1.0f, 0.0f, 0.0f)},
        {85, 255, 255, FLinearColor(0.0f, 1.0f, 0.0f)},
        {170, 255, 255, FLinearColor(0.0f, 0.0f, 1.0f)},
        {0, 0, 128, FLinearColor(128.0f / 255.0f, 128.0f / 255.0f, 128.0f / 255.0f)},
        {255, 255, 255, FLinearColor(1.0f, 0.0f, 0.0f)},
        {21, 255, 255, FLinearColor(1.0f, 21.0f * 360.0f / 255.0f / 60.0f, 0.0f)},
    };
    for (const FCase& Case : Cases)
    {
        EXPECT_TRUE(FLinearColor::MakeFromHSV8(Case.Hue, Case.Saturation, Case.Value).Equals(Case.Expected, 1e-4f))
            << int(Case.Hue) << " " << FLinearColor::MakeFromHSV8(Case.Hue, Case.Saturation, Case.Value).ToString();
    }
}

TEST(Color, HSVRoundTripsAndLerpTakesTheShorterWayRound)
{
    struct FCase
    {
        FLinearColor Rgb;
        FLinearColor Hsv;
    };
    // For (1, 0, 0.5) the raw hue is -30 and wraps to 330. Grey has no hue, and 0 stands in for
    // it.
    for (const FCase& Case : {FCase{{1.0f, 0.0f, 0.0f, 1.0f}, {0.0f, 1.0f, 1.0f, 1.0f}},
                              FCase{{0.0f, 0.5f, 0.0f, 0.3f}, {120.0f, 1.0f, 0.5f, 0.3f}},
                              FCase{{0.25f, 0.25f, 1.0f, 1.0f}, {240.0f, 0.75f, 1.0f, 1.0f}},
                              FCase{{1.0f, 0.0f, 0.5f, 1.0f}, {330.0f, 1.0f, 1.0f, 1.0f}},
                              FCase{{0.4f, 0.4f, 0.4f, 1.0f}, {0.0f, 0.0f, 0.4f, 1.0f}}})
    {
        SCOPED_TRACE(Case.Rgb.ToString());
        EXPECT_TRUE(Case.Rgb.LinearRGBToHSV().Equals(Case.Hsv)) << Case.Rgb.LinearRGBToHSV().ToString();
        EXPECT_TRUE(Case.Hsv.HSVToLinearRGB().Equals(Case.Rgb));
    }
    // Magenta-red (330) to orange-red (30) passes through red (0), not through green.
    const FLinearColor Middle =
        FLinearColor::LerpUsingHSV(FLinearColor(1.0f, 0.0f, 0.5f), FLinearColor(1.0f, 0.5f, 0.0f), 0.5f);
    // A plain mean of 330 and 30 would be 180, which is cyan; going the short way, 330 to 390, the
    // middle is 360, the same as 0.
    EXPECT_TRUE(Middle.Equals(FLinearColor(1.0f, 0.0f, 0.0f))) << Middle.ToString();
    const FLinearColor Yellow(1.0f, 0.9f, 0.3f, 1.0f);
    const FLinearColor Red(1.0f, 0.15f, 0.1f, 1.0f);
    // At the ends the trip through HSV must give back the inputs within tolerance.
    EXPECT_TRUE(FLinearColor::LerpUsingHSV(Yellow, Red, 0.0f).Equals(Yellow));
    EXPECT_TRUE(FLinearColor::LerpUsingHSV(Yellow, Red, 1.0f).Equals(Red));
}
