// UVNCombatComponent: what creatures and trips keep on a player character —
// the attack slots creatures take and give back, the creatures holding it, its
// downed state and the slow of a hit. Creatures and the travel subsystem reach
// it through the character's components, so they need not know the character.
//
// Creatures are held weakly. The server writes every replicated value: SlowLeft
// and bHeldShown reach the owner only, bDowned, DownedUntil and ReviveShare
// everyone. The component does not tick: its owner sweeps holders and counts
// the slow down in its own frame, in the order its frame keeps.
#pragma once
#include "World/ActorComponent.h"

#include "Object/Enum.h"
#include "Object/Replicated.h"
#include "Object/WeakObjectPtr.h"

#include <array>
#include <vector>

class AActor;

// Melee slots serve melee, lunge and grab; ranged slots throw and cast.
VN_ENUM(EVNAttackSlot, uint8, Melee, Ranged)

class UVNCombatComponent : public UActorComponent
{
    VN_CLASS(UVNCombatComponent, UActorComponent)
public:
    using FCreatureList = std::vector<TWeakObjectPtr<AActor>>;

    UVNCombatComponent();

    // Attack slots. Free when slots are off or no creature is given, when the creature is
    // already listed, or while fewer living creatures than the limit hold that kind.
    bool HasFreeAttackSlot(const AActor* Creature, EVNAttackSlot Slot) const;
    bool TryTakeAttackSlot(AActor* Creature, EVNAttackSlot Slot);
    void ReleaseAttackSlots(const AActor* Creature);
    const FCreatureList& GetAttackSlots(EVNAttackSlot Slot) const { return AttackSlots[static_cast<size_t>(Slot)]; }

    // Holders, once each in the order they grabbed.
    void AddHolder(AActor* Creature);
    void RemoveHolder(const AActor* Creature);
    // On the server whether a holder still exists; elsewhere the replicated bHeldShown.
    bool IsHeld() const;
    // Server, every frame: forgets holders that are gone and shows the rest to the owner.
    void SweepHolders();
    const FCreatureList& GetHolders() const { return Holders; }

    // Down until that world time (0 revives). Going down lets go of every holder and stops the owner.
    void SetDownedUntil(double Time);
    // Clears holders, slots, downing, the held display and the slow.
    void ResetCombatState();

    // The slow of a hit, counted down by the owner's frame.
    void StartSlow(float Seconds) { SlowLeft = Seconds; }
    void CountDownSlow(float DeltaSeconds);
    bool IsSlowed() const { return SlowLeft > 0.0f; }

    // Replicated (see the class comment for who receives what).
    TReplicated<float> SlowLeft = 0.0f;
    TReplicated<bool> bHeldShown = false;
    TReplicated<bool> bDowned = false;
    TReplicated<double> DownedUntil = 0.0;
    TReplicated<float> ReviveShare = 0.0f;

private:
    FCreatureList Holders;
    std::array<FCreatureList, 2> AttackSlots;
};
