// Colours. FLinearColor holds linear-light floats (what lighting and materials
// use); FColor holds 8-bit channels, usually sRGB-encoded as authored.
// Light colours are authored in sRGB: convert with FLinearColor::FromSRGBColor.
#pragma once
#include "Core/CoreTypes.h"
#include "Core/MathUtil.h"

#include <string>

struct FColor;

struct FLinearColor
{
    float R = 0.0f;
    float G = 0.0f;
    float B = 0.0f;
    float A = 0.0f;

    constexpr FLinearColor() = default;
    constexpr FLinearColor(float InR, float InG, float InB, float InA = 1.0f) : R(InR), G(InG), B(InB), A(InA) {}

    static const FLinearColor White;
    static const FLinearColor Gray;
    static const FLinearColor Black;
    static const FLinearColor Transparent;
    static const FLinearColor Red;
    static const FLinearColor Green;
    static const FLinearColor Blue;
    static const FLinearColor Yellow;

    // sRGB-encoded channels decoded with the standard piecewise curve; alpha is linear (÷255).
    static FLinearColor FromSRGBColor(const FColor& Color);
    // Hue, saturation and value as bytes (hue 0..255 covers the whole circle); the RGB they give
    // is taken as linear, alpha 1.
    static FLinearColor MakeFromHSV8(uint8 Hue, uint8 Saturation, uint8 Value);
    // Hue in degrees [0, 360), saturation and value in R, G, B; alpha kept. Grey has hue 0.
    FLinearColor LinearRGBToHSV() const;
    // The inverse, for a colour whose R is a hue in degrees (any turn), G saturation, B value.
    FLinearColor HSVToLinearRGB() const;
    // From, To mixed by Alpha through HSV: the hue goes the shorter way round the circle,
    // saturation, value and alpha straight.
    static FLinearColor LerpUsingHSV(const FLinearColor& From, const FLinearColor& To, float Alpha);
    // Channels clamped to [0, 1] (NaN counts as 0), sRGB-encoded when bSRGB (alpha never is),
    // then scaled to 255 and rounded with halves up.
    FColor ToFColor(bool bSRGB) const;

    constexpr FLinearColor operator+(const FLinearColor& C) const { return {R + C.R, G + C.G, B + C.B, A + C.A}; }
    constexpr FLinearColor operator-(const FLinearColor& C) const { return {R - C.R, G - C.G, B - C.B, A - C.A}; }
    constexpr FLinearColor operator*(const FLinearColor& C) const { return {R * C.R, G * C.G, B * C.B, A * C.A}; }
    constexpr FLinearColor operator*(float Scale) const { return {R * Scale, G * Scale, B * Scale, A * Scale}; }
    constexpr bool operator==(const FLinearColor& C) const { return R == C.R && G == C.G && B == C.B && A == C.A; }
    bool Equals(const FLinearColor& C, float Tolerance = 1e-4f) const;

    // "(R=%f,G=%f,B=%f,A=%f)".
    std::string ToString() const;
};

struct FColor
{
    uint8 R = 0;
    uint8 G = 0;
    uint8 B = 0;
    uint8 A = 0;

    constexpr FColor() = default;
    constexpr FColor(uint8 InR, uint8 InG, uint8 InB, uint8 InA = 255) : R(InR), G(InG), B(InB), A(InA) {}

    static const FColor White;
    static const FColor Black;
    static const FColor Transparent;
    static const FColor Red;
    static const FColor Green;
    static const FColor Blue;
    static const FColor Yellow;

    constexpr bool operator==(const FColor& C) const { return R == C.R && G == C.G && B == C.B && A == C.A; }

    // Each channel ÷ 255, no curve.
    FLinearColor ReinterpretAsLinear() const;
    // "(R=%u,G=%u,B=%u,A=%u)".
    std::string ToString() const;
};

inline constexpr FLinearColor FLinearColor::White{1.0f, 1.0f, 1.0f, 1.0f};
inline constexpr FLinearColor FLinearColor::Gray{0.5f, 0.5f, 0.5f, 1.0f};
inline constexpr FLinearColor FLinearColor::Black{0.0f, 0.0f, 0.0f, 1.0f};
inline constexpr FLinearColor FLinearColor::Transparent{0.0f, 0.0f, 0.0f, 0.0f};
inline constexpr FLinearColor FLinearColor::Red{1.0f, 0.0f, 0.0f, 1.0f};
inline constexpr FLinearColor FLinearColor::Green{0.0f, 1.0f, 0.0f, 1.0f};
inline constexpr FLinearColor FLinearColor::Blue{0.0f, 0.0f, 1.0f, 1.0f};
inline constexpr FLinearColor FLinearColor::Yellow{1.0f, 1.0f, 0.0f, 1.0f};

inline constexpr FColor FColor::White{255, 255, 255, 255};
inline constexpr FColor FColor::Black{0, 0, 0, 255};
inline constexpr FColor FColor::Transparent{0, 0, 0, 0};
inline constexpr FColor FColor::Red{255, 0, 0, 255};
inline constexpr FColor FColor::Green{0, 255, 0, 255};
inline constexpr FColor FColor::Blue{0, 0, 255, 255};
inline constexpr FColor FColor::Yellow{255, 255, 0, 255};
