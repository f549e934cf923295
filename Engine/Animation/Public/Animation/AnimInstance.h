// UAnimInstance: what animates one skeletal mesh component, which owns it. It
// plays one clip on loop (the base animation) and one montage per slot on top;
// a new montage on a slot stops the one before. It advances wherever it ticks,
// on servers and headless clients too, so the rules that pause and freeze
// animations by their position hold on every machine.
#pragma once
#include "Animation/AnimMontage.h"

#include <vector>

class UAnimInstance : public UObject
{
    VN_CLASS(UAnimInstance, UObject)
public:
    // The single-clip player: the base animation, looping or not, at a rate.
    void PlayClip(const UAnimSequence* Clip, bool bLoop, float Rate = 1.0f);
    const UAnimSequence* GetClip() const { return BaseClip; }
    float GetClipPosition() const { return BasePosition; }
    void SetClipPosition(float Seconds);
    float GetClipRate() const { return BaseRate; }
    void SetClipRate(float Rate) { BaseRate = Rate; }

    // Plays Clip on Slot; null without a clip. BlendOutTriggerTime -1 starts the blend-out at the
    // end; StartTime is seconds into the clip.
    UAnimMontage* PlaySlotAnimationAsDynamicMontage(const UAnimSequence* Clip, FName SlotName, float BlendInTime,
                                                    float BlendOutTime, float PlayRate = 1.0f, int32 LoopCount = 1,
                                                    float BlendOutTriggerTime = -1.0f, float StartTime = 0.0f);
    // Starts the blend-out of the slot's montage (every slot when SlotName is None).
    void StopSlotAnimation(float BlendOutTime = 0.25f, FName SlotName = FName());
    // The montage playing and not blending out; null when there is none.
    UAnimMontage* GetCurrentActiveMontage() const;
    float Montage_GetPosition(const UAnimMontage* Montage) const;
    void Montage_SetPlayRate(UAnimMontage* Montage, float NewPlayRate);
    bool Montage_IsPlaying(const UAnimMontage* Montage) const;

    void Tick(float DeltaSeconds);

private:
    bool Owns(const UAnimMontage* Montage) const;

    const UAnimSequence* BaseClip = nullptr;
    float BasePosition = 0.0f;
    float BaseRate = 1.0f;
    bool bBaseLoop = true;
    // Playing and blending-out montages, oldest first.
    std::vector<UAnimMontage*> Montages;
};
