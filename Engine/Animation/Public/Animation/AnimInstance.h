// UAnimInstance: what animates one skeletal mesh component, which owns it. It
// plays one clip on loop (the base animation) and one montage per slot on top;
// a new montage on a slot stops the one before. It advances wherever it ticks,
// on servers and headless clients too, so the rules that pause and freeze
// animations by their position hold on every machine. Subclasses choose their
// base clip in NativeUpdateAnimation, from the clips of the mesh they animate.
#pragma once
#include "Animation/AnimMontage.h"

#include <vector>

class USkeletalMesh;

class UAnimInstance : public UObject
{
    VN_CLASS(UAnimInstance, UObject)
public:
    // The mesh being animated (its clips are there to choose from); set by the owning component.
    void SetSkeletalMesh(const USkeletalMesh* Mesh) { SkeletalMesh = Mesh; }
    const USkeletalMesh* GetSkeletalMesh() const { return SkeletalMesh; }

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

    // Playing and blending-out montages, oldest first.
    const std::vector<UAnimMontage*>& GetMontages() const { return Montages; }

    // NativeUpdateAnimation, then the clips advance.
    void Tick(float DeltaSeconds);

protected:
    // Called first in every tick: the place to steer the base clip.
    virtual void NativeUpdateAnimation(float) {}

private:
    bool Owns(const UAnimMontage* Montage) const;

    const UAnimSequence* BaseClip = nullptr;
    float BasePosition = 0.0f;
    float BaseRate = 1.0f;
    bool bBaseLoop = true;
    const USkeletalMesh* SkeletalMesh = nullptr;
    std::vector<UAnimMontage*> Montages;
};
