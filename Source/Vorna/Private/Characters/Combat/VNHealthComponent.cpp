/*
 * Keeps a replicated current and maximum health, takes damage off it and broadcasts hits and
 * death, while clients derive their hit event from the drop in the replicated value.
 */
#include "Vorna/Characters/Combat/VNHealthComponent.h"

#include "Core/MathUtil.h"

#include "Net/NetReplication.h"

#include "Object/Reflection.h"

#include <cmath>

VN_IMPLEMENT_CLASS(UVNHealthComponent,
    VN_FIELD(Current),
    VN_FIELD(Max))
VN_REPLICATION(UVNHealthComponent,
    VN_REP(Current).Notify(&ThisClass::OnRep_Current),
    VN_REP(Max))

UVNHealthComponent::UVNHealthComponent()
{
    bCanEverTick = false;
    SetIsReplicated(true);
}

float UVNHealthComponent::ApplyDamage(float Amount, AActor* Instigator)
{
    // Written as negated comparisons so that a NaN amount is refused as well. A dead target is
    // refused too, so OnDied is not broadcast again for further hits.
    if (!(Current > 0.0f) || !(Amount > 0.0f) || bGodMode || bDodging)
    {
        return 0.0f;
    }
    // Listeners and the caller get the real loss: a hit of 50 on 20 health reports 20.
    const float Taken = FMath::Min(Current.Get(), Amount);
    Current -= Taken;
    OnDamaged.Broadcast(Taken, Instigator);
    if (Current <= 0.0f)
    {
        Current = 0.0f;
        OnDied.Broadcast(Instigator);
    }
    return Taken;
}

// Also refills: Current is set to the new maximum, which is at least 1.
void UVNHealthComponent::SetMax(float NewMax)
{
    const float Value = FMath::Max(NewMax, 1.0f);
    Max = Value;
    Current = Value;
}

void UVNHealthComponent::SetCurrent(float Value)
{
    if (std::isnan(Value))
    {
        return;
    }
    Current = FMath::Max(0.0f, FMath::Min(Max.Get(), Value));
}

void UVNHealthComponent::OnRep_Current(float Old)
{
    if (Current < Old)
    {
        // Only the number is replicated, so the client cannot name who did it. A rise in health
        // broadcasts nothing.
        OnDamaged.Broadcast(Old - Current, nullptr);
    }
}
