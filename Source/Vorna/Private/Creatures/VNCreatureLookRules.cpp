/*
 * Holds the pure sums behind a creature's look, namely light, tint, clip rate and pulse, and a
 * built-in kind. They keep no state, so the result depends on the arguments alone.
 */
#include "Vorna/Creatures/VNCreatureLookRules.h"

#include "Core/MathUtil.h"

#include <cmath>

namespace Vorna::CreatureLook
{
// The first match wins: a running tell hides the steady glow, and an elite caster glows in the
// elite colour.
FTellLight TellFor(float Share, const FLinearColor& Colour, bool bElite, const FLinearColor& EliteColour, bool bCaster)
{
    if (Share > 0.0f)
    {
        return {Colour, TellFullIntensity * Share};
    }
    if (bElite)
    {
        return {EliteColour, SteadyGlowIntensity};
    }
    if (bCaster)
    {
        return {CasterGlow, SteadyGlowIntensity};
    }
    return {Colour, 0.0f};
}

FLinearColor TintFor(const FLinearColor& Base, float Share, const FLinearColor& Colour)
{
    const float S = FMath::Clamp(Share, 0.0f, 1.0f);
    return FLinearColor(Base.R + S * (Colour.R - Base.R), Base.G + S * (Colour.G - Base.G), Base.B + S * (Colour.B - Base.B),
                        Base.A + S * (Colour.A - Base.A));
}

float RunClipRate(double FlatSpeed, float RunClipSpeed)
{
    // The floor of 0.1 prevents a division by zero. At 450 cm/s a clip made for 4.5 m/s plays at
    // 1.0; at 1350 the ratio of 3 is cut to 2.5.
    const double ClipSpeed = FMath::Max(RunClipSpeed, 0.1f) * 100.0;
    return FMath::Clamp(static_cast<float>(FlatSpeed / ClipSpeed), 0.4f, 2.5f);
}

// Swings between 0 and 1 about 6.4 times a second (40 / 2π), starting from 0.5.
float WindUpPulse(float Seconds)
{
    return (std::sin(40.0f * Seconds) + 1.0f) * 0.5f;
}

FVNCreatureKind BuiltInKind()
{
    FVNCreatureKind Kind;
    Kind.Name = "Grey box";
    Kind.Health = 40.0f;
    Kind.Damage = 10.0f;
    Kind.Speed = 4.5f;
    Kind.AttackReach = 1.2f;
    Kind.WindUp = 0.6f;
    Kind.Recovery = 0.9f;
    Kind.Height = 1.8f;
    Kind.Radius = 0.45f;
    Kind.Colour = FLinearColor(0.55f, 0.05f, 0.08f, 1.0f);
    return Kind;
}
} // namespace Vorna::CreatureLook
