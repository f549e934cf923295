// UAnimInstance: what animates one skeletal mesh component, which owns it. It
// plays one clip on loop (the base animation) and one montage per slot on top;
// a new montage on a slot stops the one before. A new base clip cross-fades in
// over its blend time while the clips it replaces play on beneath it, so a
// change of clip never snaps the pose. It advances wherever it ticks,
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

    // One clip of the single-clip player: the one playing, or one still fading out beneath it.
    struct FBaseClip
    {
        const UAnimSequence* Clip = nullptr;
        float Position = 0.0f;
        float Rate = 1.0f;
        bool bLoop = true;
        // Seconds to fade in over what played before, and how long it has been in.
        float BlendTime = 0.0f;
        float TimeActive = 0.0f;

        // 0 to 1 over the blend time.
        float GetBlendWeight() const;
    };

    static constexpr float DefaultClipBlendTime = 0.15f;

    // The single-clip player: the base animation, looping or not, at a rate, cross-fading from the
    // clip before over BlendTime (at once when nothing played before or BlendTime is 0 or less).
    // Without a clip the mesh fades back to its reference pose.
    void PlayClip(const UAnimSequence* Clip, bool bLoop, float Rate = 1.0f, float BlendTime = DefaultClipBlendTime);
    const UAnimSequence* GetClip() const { return BaseClips.empty() ? nullptr : BaseClips.back().Clip; }
    float GetClipPosition() const { return BaseClips.empty() ? 0.0f : BaseClips.back().Position; }
    void SetClipPosition(float Seconds);
    float GetClipRate() const { return BaseClips.empty() ? 1.0f : BaseClips.back().Rate; }
    void SetClipRate(float Rate);
    // The base clips, oldest first: the last is the one playing, those before it are fading out.
    const std::vector<FBaseClip>& GetBaseClips() const { return BaseClips; }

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
    void AdvanceBaseClips(float DeltaSeconds);

    // Clips fading out beyond this many are dropped, oldest first (each hides less than the one above).
    static constexpr size_t MaxBaseClips = 4;
    std::vector<FBaseClip> BaseClips;
    const USkeletalMesh* SkeletalMesh = nullptr;
    std::vector<UAnimMontage*> Montages;
};
