// How a player's view passes from one view target to the next. The player
// controller owns one FViewTargetBlend: the blend's shape and length, the
// outgoing target and the time gone. The view layer (Render's player view)
// mixes the outgoing view with the incoming target's by GetAlpha.
#pragma once
#include "Object/WeakObjectPtr.h"

#include <cstdint>

class AActor;

enum class EViewTargetBlendFunction : uint8_t
{
    Linear,
    Cubic,     // smooth at both ends
    EaseIn,    // alpha = t^exponent
    EaseOut,   // alpha = 1 - (1 - t)^exponent
    EaseInOut, // ease in to halfway, ease out after
};

struct FViewTargetBlendParams
{
    static constexpr float DefaultExponent = 2.0f;

    float BlendTime = 0.0f;
    EViewTargetBlendFunction BlendFunction = EViewTargetBlendFunction::Linear;
    // For the ease functions; non-positive or non-finite gives DefaultExponent.
    float BlendExp = DefaultExponent;
    // Blend from the view as it was when the blend began instead of the outgoing target's moving one.
    bool bLockOutgoing = false;

    // The incoming view's weight once Elapsed seconds of the blend have gone: 0 at the start, 1 from BlendTime.
    float GetAlpha(float Elapsed) const;
};

struct FViewTargetBlend
{
    FViewTargetBlendParams Params;
    TWeakObjectPtr<AActor> Outgoing;
    float Elapsed = 0.0f;
    // The blend starts from the view last seen (locked, or a blend cut short), not from Outgoing's own view.
    bool bFromHeldView = false;
    // Counts blends begun, so the view layer takes the held view once for each.
    uint32_t Serial = 0;

    bool IsBlending() const { return Elapsed < Params.BlendTime; }
    float GetAlpha() const { return Params.GetAlpha(Elapsed); }
    void Advance(float DeltaSeconds);
};
