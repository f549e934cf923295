// UAnimMontage: a clip playing on one named slot of an animation instance, with
// its blend times, rate and loop count. Dynamic montages are made by
// UAnimInstance::PlaySlotAnimationAsDynamicMontage, which owns them.
#pragma once
#include "Animation/AnimSequence.h"

#include "Core/Name.h"

class UAnimMontage : public UObject
{
    VN_CLASS(UAnimMontage, UObject)
public:
    const UAnimSequence* Clip = nullptr;
    FName SlotName;
    float BlendInTime = 0.0f;
    float BlendOutTime = 0.0f;
    float PlayRate = 1.0f;
    // Plays this many times through before it ends.
    int32 LoopCount = 1;
    // Seconds into the clip.
    float Position = 0.0f;
    // Seconds since it started, and the blend-out time left once it stops (it then goes).
    float TimeActive = 0.0f;
    float BlendOutLeft = 0.0f;
    bool bStopping = false;

    float GetPlayLength() const { return Clip ? Clip->GetPlayLength() : 0.0f; }
    // 0 to 1: rising over the blend-in, falling over the blend-out.
    float GetBlendWeight() const;
    // Advances by DeltaSeconds at the play rate; false once it has ended and blended out.
    bool Advance(float DeltaSeconds);
    void Stop(float InBlendOutTime);

private:
    int32 LoopsDone = 0;
};
