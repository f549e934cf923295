// The numbers of a creature's looks as plain functions: the tell light for a
// share of a colour, the body's tint between its own colour and the tell's,
// the run clip's rate for a speed, and the built-in kind used when the
// settings list none. The creature applies them to its light, tint and clips.
#pragma once
#include "Vorna/Settings/VNCreatureKind.h"

#include "Core/Color.h"

namespace Vorna::CreatureLook
{
inline const FLinearColor WindUpColour(1.0f, 0.85f, 0.2f, 1.0f);
inline const FLinearColor FlashColour(1.0f, 1.0f, 1.0f, 1.0f);
inline const FLinearColor CasterGlow(0.7f, 0.25f, 1.0f, 1.0f);
inline const FLinearColor DeadTint(0.1f, 0.1f, 0.1f, 1.0f);
inline const FLinearColor RiftColour(0.6f, 0.1f, 1.0f, 1.0f);
inline constexpr float TellFullIntensity = 12000.0f;
inline constexpr float SteadyGlowIntensity = 2500.0f;
inline constexpr float FlashShare = 0.6f;
inline constexpr float FlashSeconds = 0.1f;

struct FTellLight
{
    FLinearColor Colour;
    float Intensity = 0.0f;
};

// A share above 0 lights Colour at that share; else an elite glows EliteColour, a caster its
// purple, and anything else is dark.
FTellLight TellFor(float Share, const FLinearColor& Colour, bool bElite, const FLinearColor& EliteColour, bool bCaster);
// The body colour Share (clamped to 0..1) of the way from Base to Colour.
FLinearColor TintFor(const FLinearColor& Base, float Share, const FLinearColor& Colour);
// The run clip's rate at FlatSpeed cm/s for a clip made at RunClipSpeed m/s: 0.4 .. 2.5.
float RunClipRate(double FlatSpeed, float RunClipSpeed);
// The wind-up tell's pulse, 0..1, at Seconds into the wind-up.
float WindUpPulse(float Seconds);
// "Grey box": the kind a creature takes when the settings list none.
FVNCreatureKind BuiltInKind();
} // namespace Vorna::CreatureLook
