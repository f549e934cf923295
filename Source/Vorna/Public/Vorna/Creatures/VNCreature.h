// AVNCreature: a creature of the pathway, a character that hunts the players.
// Players keep weak references to the creatures that hold them or hold one of
// their attack slots; the pathway keeps those it spawned.
//
// Until creatures are built this stands in with the state, kind, target and
// health the other parts read, and the operations that hand back what a
// creature holds on its target; the hunt itself comes with the creature work.
#pragma once
#include "Vorna/Settings/VNCreatureKind.h"

#include "Movement/Character.h"

#include "Object/WeakObjectPtr.h"

class APawn;
class UVNCombatComponent;
class UVNHealthComponent;

VN_ENUM(EVNCreatureState, uint8, Emerging, Chasing, WindUp, Lunging, Holding, Recovering, Dead)

class AVNCreature : public ACharacter
{
    VN_CLASS(AVNCreature, ACharacter)
public:
    AVNCreature();

    // Keeps its own copy of that kind; an index out of range does nothing.
    void SetKind(int32 InKindIndex);
    void SetElite(bool bInElite) { bElite = bInElite; }
    // A new target gets the creature's attack slot on the previous one back first.
    void SetTarget(APawn* NewTarget);
    APawn* GetTarget() const { return Target.Get(); }
    // Lets go of a held player, dies and leaves at once.
    void Vanish();

    // Replicated.
    EVNCreatureState State = EVNCreatureState::Emerging;
    int32 KindIndex = 0;
    bool bElite = false;
    UVNHealthComponent* HealthComp = nullptr;
    FVNCreatureKind Kind;

private:
    void LetGoOfTarget();
    // The target's combat bookkeeping: a player character's, none for anything else.
    UVNCombatComponent* TargetCombat() const;

    TWeakObjectPtr<APawn> Target;
};
