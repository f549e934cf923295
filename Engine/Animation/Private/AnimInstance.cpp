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
    return FMath::Min(In, Out);
}

void UAnimMontage::Stop(float InBlendOutTime)
{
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
        BlendOutLeft -= DeltaSeconds;
        return BlendOutLeft > 0.0f;
    }
    const float Length = GetPlayLength();
    Position += DeltaSeconds * PlayRate;
    if (Length <= 0.0f)
    {
        Stop(BlendOutTime);
        return BlendOutLeft > 0.0f;
    }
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
    Position = FMath::Max(Position, 0.0f);
    return true;
}

void UAnimInstance::PlayClip(const UAnimSequence* Clip, bool bLoop, float Rate)
{
    BaseClip = Clip;
    bBaseLoop = bLoop;
    BaseRate = Rate;
    BasePosition = 0.0f;
}

void UAnimInstance::SetClipPosition(float Seconds)
{
    const float Length = BaseClip ? BaseClip->GetPlayLength() : 0.0f;
    BasePosition = FMath::Clamp(Seconds, 0.0f, Length);
}

UAnimMontage* UAnimInstance::PlaySlotAnimationAsDynamicMontage(const UAnimSequence* Clip, FName SlotName, float BlendInTime,
                                                               float BlendOutTime, float PlayRate, int32 LoopCount, float,
                                                               float StartTime)
{
    if (!Clip)
    {
        return nullptr;
    }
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
    if (BaseClip && BaseClip->GetPlayLength() > 0.0f)
    {
        const float Length = BaseClip->GetPlayLength();
        BasePosition += DeltaSeconds * BaseRate;
        BasePosition = bBaseLoop ? std::fmod(std::fmod(BasePosition, Length) + Length, Length) : FMath::Clamp(BasePosition, 0.0f, Length);
    }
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
