/*
 * Converts colours between 8-bit channels, linear floats and hue, saturation and value. The 8-bit
 * paths go through doubles in the helpers below, which apply or undo the sRGB curve on red, green
 * and blue, while alpha is just scaled by 255. HSV results travel in an ordinary FLinearColor: hue
 * in degrees in R, saturation in G, value in B and alpha in A. A colour in that form must go
 * through HSVToLinearRGB before it is used as RGB again, as LerpUsingHSV does.
 */
#include "Core/Color.h"

#include "Core/Format.h"

#include <algorithm>
#include <cmath>

namespace
{
double DecodeSRGB(uint8 Channel)
{
    // The sRGB curve is a straight line near black and a power curve above it; EncodeSRGB is the
    // inverse, with its threshold given on the linear side.
    const double C = Channel / 255.0;
    return C <= 0.04045 ? C / 12.92 : std::pow((C + 0.055) / 1.055, 2.4);
}

double EncodeSRGB(double Linear)
{
    return Linear <= 0.0031308 ? Linear * 12.92 : 1.055 * std::pow(Linear, 1.0 / 2.4) - 0.055;
}

double ClampUnit(float Channel)
{
    // NaN is tested first because it compares false with both bounds, so a clamp alone can't be
    // relied on to remove it.
    return std::isnan(Channel) ? 0.0 : FMath::Clamp(static_cast<double>(Channel), 0.0, 1.0);
}

uint8 QuantizeUnit(double Unit)
{
    // The clamp comes before the cast, since a number outside 0 to 255 would wrap when narrowed to
    // uint8.
    return static_cast<uint8>(FMath::Clamp(FMath::FloorHalfUpToInt(Unit * 255.0), 0, 255));
}
} // namespace

FLinearColor FLinearColor::FromSRGBColor(const FColor& Color)
{
    return FLinearColor(static_cast<float>(DecodeSRGB(Color.R)), static_cast<float>(DecodeSRGB(Color.G)),
                        static_cast<float>(DecodeSRGB(Color.B)), Color.A / 255.0f);
}

FLinearColor FLinearColor::MakeFromHSV8(uint8 Hue, uint8 Saturation, uint8 Value)
{
    const double Degrees = Hue * 360.0 / 255.0;
    const double S = Saturation / 255.0;
    const double V = Value / 255.0;
    const double Sector = Degrees / 60.0;
    // Hue 255 is 360 degrees, which gives sector 6; the remainder brings it back to 0 with a
    // fraction of 0, the same red as hue 0. Hue 85 is 120 degrees, sector 2, which is pure green
    // at full saturation and value.
    const int SectorIndex = static_cast<int>(Sector) % 6;
    const double Fraction = Sector - static_cast<int>(Sector);
    const auto F = [](double Channel) { return static_cast<float>(Channel); };
    const double P = V * (1.0 - S);
    const double Q = V * (1.0 - S * Fraction);
    const double T = V * (1.0 - S * (1.0 - Fraction));
    switch (SectorIndex)
    {
    case 0:
        return FLinearColor(F(V), F(T), F(P));
    case 1:
        return FLinearColor(F(Q), F(V), F(P));
    case 2:
        return FLinearColor(F(P), F(V), F(T));
    case 3:
        return FLinearColor(F(P), F(Q), F(V));
    case 4:
        return FLinearColor(F(T), F(P), F(V));
    default:
        return FLinearColor(F(V), F(P), F(Q));
    }
}

FColor FLinearColor::ToFColor(bool bSRGB) const
{
    // Clamping precedes encoding, so a channel above 1 ends at full brightness. Alpha skips the
    // curve whatever bSRGB says.
    const auto Channel = [bSRGB](float Value) {
        const double Unit = ClampUnit(Value);
        return QuantizeUnit(bSRGB ? EncodeSRGB(Unit) : Unit);
    };
    return FColor(Channel(R), Channel(G), Channel(B), QuantizeUnit(ClampUnit(A)));
}

bool FLinearColor::Equals(const FLinearColor& C, float Tolerance) const
{
    return FMath::Abs(R - C.R) <= Tolerance && FMath::Abs(G - C.G) <= Tolerance && FMath::Abs(B - C.B) <= Tolerance &&
           FMath::Abs(A - C.A) <= Tolerance;
}

std::string FLinearColor::ToString() const
{
    return VNPrintf("(R=%f,G=%f,B=%f,A=%f)", R, G, B, A);
}

FLinearColor FColor::ReinterpretAsLinear() const
{
    // No curve is undone here, unlike in FromSRGBColor: 128 becomes about 0.502, not about 0.216.
    return FLinearColor(R / 255.0f, G / 255.0f, B / 255.0f, A / 255.0f);
}

std::string FColor::ToString() const
{
    return VNPrintf("(R=%u,G=%u,B=%u,A=%u)", unsigned(R), unsigned(G), unsigned(B), unsigned(A));
}

FLinearColor FLinearColor::LinearRGBToHSV() const
{
    const float Max = std::max({R, G, B});
    const float Min = std::min({R, G, B});
    const float Range = Max - Min;
    float Hue = 0.0f;
    // A grey has no range to divide by and keeps hue 0.
    if (Range > 0.0f)
    {
        if (Max == R)
        {
            Hue = 60.0f * (G - B) / Range;
        }
        else if (Max == G)
        {
            Hue = 60.0f * (B - R) / Range + 120.0f;
        }
        else
        {
            Hue = 60.0f * (R - G) / Range + 240.0f;
        }
        // Red as the largest channel with blue above green gives a negative angle: (1, 0, 0.5)
        // gives -30, stored as 330.
        Hue = Hue < 0.0f ? Hue + 360.0f : Hue;
    }
    const float Saturation = Max > 0.0f ? Range / Max : 0.0f;
    return FLinearColor(Hue, Saturation, Max, A);
}

FLinearColor FLinearColor::HSVToLinearRGB() const
{
    // The inner fmod leaves a negative hue negative, so 360 is added and the outer fmod folds the
    // sum back below 360: -30 becomes 330, and 370 becomes 10.
    const float Hue = std::fmod(std::fmod(R, 360.0f) + 360.0f, 360.0f);
    const float Saturation = G;
    const float Value = B;
    const float Sector = Hue / 60.0f;
    // The cap keeps the index inside the six-entry table. Hue 330 at full saturation and value is
    // sector 5.5, so entry 5 gives (1, 0, 0.5).
    const int32 Index = std::min(static_cast<int32>(Sector), 5);
    const float Within = Sector - static_cast<float>(Index);
    const float Low = Value * (1.0f - Saturation);
    const float Falling = Value * (1.0f - Saturation * Within);
    const float Rising = Value * (1.0f - Saturation * (1.0f - Within));
    const FLinearColor Sectors[6] = {{Value, Rising, Low, A}, {Falling, Value, Low, A}, {Low, Value, Rising, A},
                                     {Low, Falling, Value, A}, {Rising, Low, Value, A}, {Value, Low, Falling, A}};
    return Sectors[Index];
}

FLinearColor FLinearColor::LerpUsingHSV(const FLinearColor& From, const FLinearColor& To, float Alpha)
{
    const FLinearColor A = From.LinearRGBToHSV();
    const FLinearColor B = To.LinearRGBToHSV();
    float Turn = B.R - A.R;
    // Takes the shorter way round the colour wheel: from 350 to 10 the difference of -340 becomes
    // +20. The mixed hue may leave 0 to 360, which HSVToLinearRGB wraps.
    Turn = Turn > 180.0f ? Turn - 360.0f : (Turn < -180.0f ? Turn + 360.0f : Turn);
    const FLinearColor Mixed(A.R + Turn * Alpha, A.G + (B.G - A.G) * Alpha, A.B + (B.B - A.B) * Alpha,
                             A.A + (B.A - A.A) * Alpha);
    return Mixed.HSVToLinearRGB();
}
