/*
 * Moves animation playback forward in time for one instance. Base clips form a stack whose newest
 * entry fades in over the older ones, and montages form a separate list that pose evaluation lays
 * over that stack. Tick calls NativeUpdateAnimation first, so clips started there already advance
 * in the same frame; base clips follow, then montages. A montage leaves the list and is destroyed
 * once its Advance returns false.
 */
#include "Animation/AnimInstance.h"

#include "Core/MathUtil.h"

#include "Object/Reflection.h"

#include <algorithm>
#include <cmath>

VN_IMPLEMENT_CLASS(UAnimMontage)
VN_IMPLEMENT_CLASS(UAnimInstance)

float UAnimMontage::GetBlendWeight() const
{
    const float In = BlendInTime > 0.0f ? FMath::Min(TimeActive / BlendInTime, 1.0f) : 1.0f;
    const float Out = !bStopping ? 1.0f : BlendOutTime > 0.0f ? FMath::Max(BlendOutLeft / BlendOutTime, 0.0f) : 0.0f;
    // Taking the smaller of the two ramps keeps a montage stopped during its fade-in from jumping
    // up. With BlendInTime 0.4 and TimeActive 0.1, In is 0.25; a Stop at that moment has Out at 1,
    // so the weight stays 0.25 and then falls.
    return FMath::Min(In, Out);
}

void UAnimMontage::Stop(float InBlendOutTime)
{
    // The first Stop wins: a later call neither restarts nor lengthens a fade already under way.
    if (!bStopping)
    {
        bStopping = true;
        BlendOutTime = FMath::Max(InBlendOutTime, 0.0f);
        BlendOutLeft = BlendOutTime;
    }
}

bool UAnimMontage::Advance(float DeltaSeconds)
{
    TimeActive += DeltaSeconds;
    if (bStopping)
    {
        // Position is left alone from here on, so the pose holds still while it fades out.
        BlendOutLeft -= DeltaSeconds;
        return BlendOutLeft > 0.0f;
    }
    const float Length = GetPlayLength();
    Position += DeltaSeconds * PlayRate;
    if (Length <= 0.0f)
    {
        // A clip without length has nothing to play and stops on its first step; with no blend-out
        // time it ends in this same call.
        Stop(BlendOutTime);
        return BlendOutLeft > 0.0f;
    }
    // A step may cross the end more than once, hence a loop. With Length 2 and LoopCount 2,
    // Position 2.2 wraps to 0.2 on the first crossing; the second pins it to 2 and stops. The
    // bStopping test ends the loop there, since Position still equals Length.
    while (Position >= Length && !bStopping)
    {
        if (++LoopsDone < LoopCount)
        {
            Position -= Length;
        }
        else
        {
            Position = Length;
            Stop(BlendOutTime);
        }
    }
    // A negative rate rests at the start. Loops are counted at the far end, so reverse play does
    // not stop by itself.
    Position = FMath::Max(Position, 0.0f);
    return true;
}

float UAnimInstance::FBaseClip::GetBlendWeight() const
{
    return BlendTime > 0.0f ? FMath::Clamp(TimeActive / BlendTime, 0.0f, 1.0f) : 1.0f;
}

void UAnimInstance::PlayClip(const UAnimSequence* Clip, bool bLoop, float Rate, float BlendTime)
{
    FBaseClip Next;
    Next.Clip = Clip;
    Next.bLoop = bLoop;
    Next.Rate = Rate;
    // A fade needs an entry beneath it and a clip on at least one side; otherwise the new entry
    // replaces the whole stack at full weight.
    const bool bFades = BlendTime > 0.0f && !BaseClips.empty() && (BaseClips.back().Clip || Clip);
    Next.BlendTime = bFades ? BlendTime : 0.0f;
    if (!bFades)
    {
        BaseClips.clear();
    }
    BaseClips.push_back(Next);
    if (BaseClips.size() > MaxBaseClips)
    {
        // The oldest entry goes. The next one becomes the bottom, which pose evaluation takes at
        // full strength whatever its own weight.
        BaseClips.erase(BaseClips.begin());
    }
}

void UAnimInstance::SetClipPosition(float Seconds)
{
    if (!BaseClips.empty())
    {
        FBaseClip& Current = BaseClips.back();
        Current.Position = FMath::Clamp(Seconds, 0.0f, Current.Clip ? Current.Clip->GetPlayLength() : 0.0f);
    }
}

void UAnimInstance::SetClipRate(float Rate)
{
    if (!BaseClips.empty())
    {
        BaseClips.back().Rate = Rate;
    }
}

void UAnimInstance::AdvanceBaseClips(float DeltaSeconds)
{
    for (FBaseClip& Base : BaseClips)
    {
        Base.TimeActive += DeltaSeconds;
        const float Length = Base.Clip ? Base.Clip->GetPlayLength() : 0.0f;
        if (Length > 0.0f)
        {
            Base.Position += DeltaSeconds * Base.Rate;
            // The second fmod brings negative positions back into range: with Length 2, -0.5
            // becomes 1.5, so looping works for reverse rates too.
            Base.Position = Base.bLoop ? std::fmod(std::fmod(Base.Position, Length) + Length, Length)
                                       : FMath::Clamp(Base.Position, 0.0f, Length);
        }
    }
    // A clip fully faded in hides everything beneath it.
    for (size_t Index = BaseClips.size(); Index-- > 1;)
    {
        // The search runs from the top down to index 1, because entry 0 has nothing beneath it to
        // drop.
        if (BaseClips[Index].GetBlendWeight() >= 1.0f)
        {
            BaseClips.erase(BaseClips.begin(), BaseClips.begin() + static_cast<std::ptrdiff_t>(Index));
            break;
        }
    }
}

UAnimMontage* UAnimInstance::PlaySlotAnimationAsDynamicMontage(const UAnimSequence* Clip, FName SlotName, float BlendInTime,
                                                               float BlendOutTime, float PlayRate, int32 LoopCount, float,
                                                               float StartTime)
{
    if (!Clip)
    {
        return nullptr;
    }
    // This must come before the new montage joins the list, or it would be stopped as well. The
    // old one fades out over the new one's BlendInTime, and a None slot stops montages in every
    // slot.
    StopSlotAnimation(BlendInTime, SlotName);
    UAnimMontage* Montage = NewObject<UAnimMontage>(this);
    Montage->Clip = Clip;
    Montage->SlotName = SlotName;
    Montage->BlendInTime = FMath::Max(BlendInTime, 0.0f);
    Montage->BlendOutTime = FMath::Max(BlendOutTime, 0.0f);
    Montage->PlayRate = PlayRate;
    Montage->LoopCount = FMath::Max(LoopCount, 1);
    Montage->Position = FMath::Clamp(StartTime, 0.0f, Clip->GetPlayLength());
    Montages.push_back(Montage);
    return Montage;
}

void UAnimInstance::StopSlotAnimation(float BlendOutTime, FName SlotName)
{
    for (UAnimMontage* Montage : Montages)
    {
        if (SlotName.IsNone() || Montage->SlotName == SlotName)
        {
            Montage->Stop(BlendOutTime);
        }
    }
}

UAnimMontage* UAnimInstance::GetCurrentActiveMontage() const
{
    for (auto It = Montages.rbegin(); It != Montages.rend(); ++It)
    {
        if (!(*It)->bStopping)
        {
            return *It;
        }
    }
    return nullptr;
}

// Compares addresses before callers read through the pointer, so a montage that has ended and left
// the list is answered with a default.
bool UAnimInstance::Owns(const UAnimMontage* Montage) const
{
    return Montage && std::find(Montages.begin(), Montages.end(), Montage) != Montages.end();
}

float UAnimInstance::Montage_GetPosition(const UAnimMontage* Montage) const
{
    return Owns(Montage) ? Montage->Position : 0.0f;
}

void UAnimInstance::Montage_SetPlayRate(UAnimMontage* Montage, float NewPlayRate)
{
    if (Owns(Montage))
    {
        Montage->PlayRate = NewPlayRate;
    }
}

bool UAnimInstance::Montage_IsPlaying(const UAnimMontage* Montage) const
{
    return Owns(Montage) && !Montage->bStopping;
}

void UAnimInstance::Tick(float DeltaSeconds)
{
    NativeUpdateAnimation(DeltaSeconds);
    AdvanceBaseClips(DeltaSeconds);
    // Ended montages are collected first because erasing inside the loop would invalidate its
    // iterators. Each is then taken off the list before it is destroyed.
    std::vector<UAnimMontage*> Ended;
    for (UAnimMontage* Montage : Montages)
    {
        if (!Montage->Advance(DeltaSeconds))
        {
            Ended.push_back(Montage);
        }
    }
    for (UAnimMontage* Montage : Ended)
    {
        std::erase(Montages, Montage);
        Montage->DestroyObject();
    }
}
