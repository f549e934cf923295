#include "Vorna/Settings/VNSettingNumberText.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

struct FPrintCase
{
    double Value;
    bool bSinglePrecision;
    const char* Text;
};

TEST(SettingNumberText, PrintsTheShortestDecimalThatGivesTheValueBack)
{
    const FPrintCase Cases[] = {
        {0.1f, true, "0.1"},
        {2.5f, true, "2.5"},
        {13.0f, true, "13"},
        {-0.0f, true, "0"},
        {-0.0, false, "0"},
        {0.0, false, "0"},
        {-3.25f, true, "-3.25"},
        {1.6f, true, "1.6"},
        {0.004f, true, "0.004"},
        {0.00005f, true, "0.00005"},
        {1400.0f, true, "1400"},
        {123456.789f, true, "123456.79"},
        {123456.789f, false, "123456.7890625"},
        {0.1, false, "0.1"},
        {1.0 / 3.0, false, "0.33333333333333331"},    // no 9-place form: %.17g
        {1e-10, false, "1e-10"},   // below the finest step: %.17g
        {1e12, false, "1000000000000"},
        {-2.5e12, false, "-2500000000000"},
        {3.4028234663852886e38, true, "3.4028234663852886e+38"},
    };
    for (const FPrintCase& Case : Cases)
    {
        SCOPED_TRACE(Case.Text);
        EXPECT_EQ(FormatSettingNumber(Case.Value, Case.bSinglePrecision), Case.Text);
    }
}

TEST(SettingNumberText, SinglePrecisionComparesAsFloats)
{
    // 0.1f is 0.100000001490116...: one decimal gives it back as a float, not as a double.
    EXPECT_EQ(FormatSettingNumber(0.1f, true), "0.1");
    EXPECT_EQ(FormatSettingNumber(0.1f, false), "0.10000000149011612");
}

struct FReadCase
{
    const char* Text;
    std::optional<double> Value;
};

TEST(SettingNumberText, ReadsLikeTheCLibraryAndOnlyRealZeros)
{
    const FReadCase Cases[] = {
        {"1.6", 1.6},
        {"-3", -3.0},
        {"+2", 2.0},
        {"12.6", 12.6},
        {"1e3", 1000.0},
        {"1e39", 1e39},
        {"0x10", 16.0},      // the C library reads hexadecimal
        {"5 m", 5.0},        // the rest after the number is ignored
        {"1,5", 1.0},        // the C locale: a comma ends the number
        {"0", 0.0},
        {"-0", -0.0},
        {"0.0", 0.0},
        {".0", 0.0},
        {"+-0", 0.0},
        {"0abc", 0.0},
        {"", std::nullopt},
        {".", std::nullopt},
        {"-", std::nullopt},
        {"abc", std::nullopt},
        {"lots", std::nullopt},
        {"1e-400", std::nullopt}, // reads as zero but does not say zero
        {"1e400", std::nullopt},  // infinite
        {"inf", std::nullopt},
        {"-infinity", std::nullopt},
        {"nan", std::nullopt},
    };
    for (const FReadCase& Case : Cases)
    {
        SCOPED_TRACE(Case.Text);
        const std::optional<double> Read = ReadSettingNumber(Case.Text);
        ASSERT_EQ(Read.has_value(), Case.Value.has_value());
        if (Read)
        {
            EXPECT_EQ(*Read, *Case.Value);
            EXPECT_EQ(std::signbit(*Read), std::signbit(*Case.Value));
        }
    }
}
