/*
 * Brings build inputs into range before use and fingerprints the generation parameters. The checks
 * edit their argument in place and return false for values that cannot be clamped, so a rejected
 * request or size may already be partly changed.
 */
#include "Vorna/Travel/Planning/VNBuildInputs.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

VN_IMPLEMENT_STRUCT(FVNPathwayBuildStamp, VN_FIELD(BuildCount), VN_FIELD(SegmentLength), VN_FIELD(ParamsHash), VN_FIELD(bOpenStart))

namespace
{
// NaN and infinity are refused before clamping, since std::clamp would let NaN through; Value is
// then left as it was.
bool ClampFinite(float& Value, float Low, float High)
{
    if (!std::isfinite(Value))
    {
        return false;
    }
    Value = std::clamp(Value, Low, High);
    return true;
}

bool ClampFinite(double& Value, double Low, double High)
{
    if (!std::isfinite(Value))
    {
        return false;
    }
    Value = std::clamp(Value, Low, High);
    return true;
}
} // namespace

namespace Vorna::BuildInputs
{
bool CheckRequest(FVNCorridorRequest& Request)
{
    if (Request.RecipeWeights.size() > MaxRecipeWeights)
    {
        return false;
    }
    for (const float Weight : Request.RecipeWeights)
    {
        if (!std::isfinite(Weight))
        {
            return false;
        }
    }
    Request.PartySize = std::clamp(Request.PartySize, 1, 64);
    // Length alone may be negative. The chain stops at the first non-finite field, leaving later
    // ones unclamped.
    return ClampFinite(Request.Length, -MaxLengthCm, MaxLengthCm) &&
           ClampFinite(Request.StartFlat, 0.0f, MaxLengthCm) && ClampFinite(Request.EndFlat, 0.0f, MaxLengthCm) &&
           ClampFinite(Request.TripDistance, 0.0f, MaxLengthCm) &&
           ClampFinite(Request.TargetSeconds, 0.0f, 1.0e6f);
}

bool CheckSize(FVector& Size)
{
    return ClampFinite(Size.X, 0.0, static_cast<double>(MaxLengthCm)) &&
           ClampFinite(Size.Y, 0.0, static_cast<double>(MaxSideCm)) &&
           ClampFinite(Size.Z, 0.0, static_cast<double>(MaxSideCm));
}

std::string ParamsHash(const FVNGenerationParams& Params)
{
    const std::string Text = VNReflection::ExportValue<FVNGenerationParams>(&Params);
    uint64 Hash = 14695981039346656037ull;
    for (const char Byte : Text)
    {
        // FNV-1a over the exported text, wrapping at 64 bits. The uint8 cast keeps a negative char
        // from sign-extending into the upper bits of the hash.
        Hash = (Hash ^ static_cast<uint8>(Byte)) * 1099511628211ull;
    }
    // Sixteen zero-padded hex digits plus the terminator.
    char Digits[17];
    std::snprintf(Digits, sizeof(Digits), "%016llx", static_cast<unsigned long long>(Hash));
    return Digits;
}
} // namespace Vorna::BuildInputs
