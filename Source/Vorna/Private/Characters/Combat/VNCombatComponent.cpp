// UVNCombatComponent: attack slots, holders, downing and the slow of a hit.
#include "Vorna/Characters/Combat/VNCombatComponent.h"

#include "Vorna/Settings/VNCreatureSettings.h"
#include "Vorna/Settings/VornaLog.h"

#include "Movement/Character.h"
#include "Movement/CharacterMovementComponent.h"
#include "Net/NetReplication.h"

#include "Core/MathUtil.h"

#include "Object/Reflection.h"

#include <algorithm>

// The slow and the held flag go to the owning player only, while the downed state goes to every
// client. The lists of holders and attack slots are not registered here, so a client has to rely
// on bHeldShown.
VN_IMPLEMENT_CLASS(UVNCombatComponent,
    VN_FIELD(SlowLeft),
    VN_FIELD(bHeldShown),
    VN_FIELD(bDowned),
    VN_FIELD(DownedUntil),
    VN_FIELD(ReviveShare))
VN_REPLICATION(UVNCombatComponent,
    VN_REP(SlowLeft).Condition(ERepCondition::OwnerOnly),
    VN_REP(bHeldShown).Condition(ERepCondition::OwnerOnly),
    VN_REP(bDowned),
    VN_REP(DownedUntil),
    VN_REP(ReviveShare))

namespace
{
using FCreatureList = UVNCombatComponent::FCreatureList;

// Entries whose creature is gone stay in the list but are not counted, so a destroyed creature
// does not block a slot until the next clean-up.
int32 CountLiving(const FCreatureList& List)
{
    return static_cast<int32>(std::count_if(List.begin(), List.end(), [](const auto& Entry) { return Entry.IsValid(); }));
}

// A null Creature would match an entry whose actor is gone, so the callers here rule out null
// first.
bool Contains(const FCreatureList& List, const AActor* Creature)
{
    return std::any_of(List.begin(), List.end(), [Creature](const auto& Entry) { return Entry.Get() == Creature; });
}

void RemoveAll(FCreatureList& List, const AActor* Creature)
{
    std::erase_if(List, [Creature](const auto& Entry) { return Entry.Get() == Creature; });
}

void RemoveGone(FCreatureList& List)
{
    std::erase_if(List, [](const auto& Entry) { return !Entry.IsValid(); });
}

// A slot given as a cast number out of range is refused, not read past the lists.
bool IsSlotKind(EVNAttackSlot Slot)
{
    if (Slot == EVNAttackSlot::Melee || Slot == EVNAttackSlot::Ranged)
    {
        return true;
    }
    VN_LOG(LogVornaCreature, Warning, "Attack slot kind %d is neither melee (0) nor ranged (1)", static_cast<int32>(Slot));
    return false;
}

// Everything except Melee gets the ranged limit, which is why callers check IsSlotKind beforehand.
// The settings are read on each call, and a lowered limit takes no slot away from a creature that
// has one.
int32 SlotLimit(EVNAttackSlot Slot)
{
    const UVNCreatureSettings* Settings = GetDefault<UVNCreatureSettings>();
    return Slot == EVNAttackSlot::Melee ? Settings->MeleeSlots : Settings->RangedSlots;
}
} // namespace

UVNCombatComponent::UVNCombatComponent()
{
    bCanEverTick = false;
    SetIsReplicated(true);
}

// Only asks and reserves nothing. With slots switched off, or without a creature, no limit applies
// and the answer is yes.
bool UVNCombatComponent::HasFreeAttackSlot(const AActor* Creature, EVNAttackSlot Slot) const
{
    if (!GetDefault<UVNCreatureSettings>()->bAttackSlots || !Creature)
    {
        return true;
    }
    if (!IsSlotKind(Slot))
    {
        return false;
    }
    const FCreatureList& List = AttackSlots[static_cast<size_t>(Slot)];
    // A creature that already has a slot still counts as having room. With a limit of 2 and two
    // living holders, both get true and a third gets false.
    return Contains(List, Creature) || CountLiving(List) < SlotLimit(Slot);
}

bool UVNCombatComponent::TryTakeAttackSlot(AActor* Creature, EVNAttackSlot Slot)
{
    if (!GetDefault<UVNCreatureSettings>()->bAttackSlots || !Creature)
    {
        return true;
    }
    if (!IsSlotKind(Slot))
    {
        return false;
    }
    FCreatureList& List = AttackSlots[static_cast<size_t>(Slot)];
    // Asking again succeeds without a second entry, so a creature never uses up two slots of one
    // kind.
    if (Contains(List, Creature))
    {
        RemoveGone(List);
        return true;
    }
    if (CountLiving(List) >= SlotLimit(Slot))
    {
        return false;
    }
    // Gone entries are dropped before the new one is added, which keeps the list from growing with
    // dead entries.
    RemoveGone(List);
    List.emplace_back(Creature);
    return true;
}

// Goes through both kinds, so the caller need not know which slot the creature had.
void UVNCombatComponent::ReleaseAttackSlots(const AActor* Creature)
{
    for (FCreatureList& List : AttackSlots)
    {
        RemoveAll(List, Creature);
    }
}

void UVNCombatComponent::AddHolder(AActor* Creature)
{
    if (Creature && !Contains(Holders, Creature))
    {
        Holders.emplace_back(Creature);
    }
}

void UVNCombatComponent::RemoveHolder(const AActor* Creature)
{
    RemoveAll(Holders, Creature);
}

// The server counts living holders directly; other machines, and a component without an owner, use
// the flag last set or received.
bool UVNCombatComponent::IsHeld() const
{
    const AActor* Owner = GetOwner();
    if (!Owner || !Owner->HasAuthority())
    {
        return bHeldShown;
    }
    return CountLiving(Holders) > 0;
}

// Brings the flag that clients see in line with the list. AddHolder and RemoveHolder leave it
// alone, so a change reaches clients only after a sweep.
void UVNCombatComponent::SweepHolders()
{
    RemoveGone(Holders);
    bHeldShown = !Holders.empty();
}

// A time of zero or less ends the downed state. Revive progress starts over in both directions,
// but holders are let go and movement is stopped only on going down.
void UVNCombatComponent::SetDownedUntil(double Time)
{
    DownedUntil = Time;
    bDowned = Time > 0.0;
    ReviveShare = 0.0f;
    if (!bDowned)
    {
        return;
    }
    Holders.clear();
    if (auto* Character = Cast<ACharacter>(GetOwner()); Character && Character->GetCharacterMovement())
    {
        Character->GetCharacterMovement()->StopMovementImmediately();
    }
}

void UVNCombatComponent::ResetCombatState()
{
    Holders.clear();
    for (FCreatureList& List : AttackSlots)
    {
        List.clear();
    }
    bDowned = false;
    DownedUntil = 0.0;
    ReviveShare = 0.0f;
    bHeldShown = false;
    SlowLeft = 0.0f;
}

void UVNCombatComponent::CountDownSlow(float DeltaSeconds)
{
    // Stops at zero: 0.05 seconds left and a step of 0.1 give 0, not -0.05.
    SlowLeft = FMath::Max(SlowLeft - DeltaSeconds, 0.0f);
}
