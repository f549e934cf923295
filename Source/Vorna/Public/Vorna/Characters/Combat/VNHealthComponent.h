// UVNHealthComponent: the one health model of the game, carried by every actor
// that can be hurt (the player character, creatures, barriers). All harm goes
// through ApplyDamage on the server, which owns the value; clients receive
// Current and Max by replication and turn every replicated drop into a local
// OnDamaged without an instigator (never an OnDied: death is the server's).
// It knows nothing of the ability system's Health attribute.
//
// Replicated to every connection without conditions: Current (OnRep_Current,
// called only when the received value differs) and Max. The component never
// ticks. Listeners are called synchronously inside the operation that fires.
#pragma once
#include "World/ActorComponent.h"

#include "Object/MulticastDelegate.h"
#include "Object/Replicated.h"

class AActor;

class UVNHealthComponent : public UActorComponent
{
    VN_CLASS(UVNHealthComponent, UActorComponent)
public:
    UVNHealthComponent();

    // Takes damage and returns what was taken: 0, with nothing fired, when already at 0, for an
    // amount not above 0 (or not a number), or while either guard flag is set. At most the
    // remaining health is taken; OnDamaged fires, then OnDied when that brought it to 0.
    float ApplyDamage(float Amount, AActor* Instigator);
    // Full health at the new maximum, never below 1.
    void SetMax(float NewMax);
    // Current limited to 0 .. Max, without events (a value that is not a number is ignored).
    void SetCurrent(float Value);
    // Rep-notify of Current, with the value it had before the update.
    void OnRep_Current(float Old);

    // While set, no damage is taken (god mode; the opening of a dodge roll).
    bool bGodMode = false;
    bool bDodging = false;
    // (instigator, may be null)
    TMulticastDelegate<AActor*> OnDied;
    // (amount taken, instigator or null)
    TMulticastDelegate<float, AActor*> OnDamaged;
    // 0 <= Current <= Max; Current is 0 exactly when the owner counts as dead.
    TReplicated<float> Current = 1.0f;
    TReplicated<float> Max = 1.0f;
};
