// AVNPlayerState: what every machine knows of one player: the level, the
// party, a pending party invitation, and the player's ability system with its
// attribute set. Changed on the server; clients see it through replication.
// A party key is PartyId when set, else player id + 1; two players share a
// party exactly when their keys are equal.
#pragma once
#include "Framework/PlayerState.h"

#include "Vorna/Persistence/VNPlayerLevel.h"
#include "Vorna/UI/VNHUDPartyMember.h"

#include "Abilities/AbilitySystemInterface.h"

#include "Object/Replicated.h"
#include "Object/WeakObjectPtr.h"

class UAbilitySystemComponent;
class UVNAttributeSet;

class AVNPlayerState : public APlayerState, public IAbilitySystemInterface, public IVNPlayerLevel, public IVNHUDPartyMember
{
    VN_CLASS(AVNPlayerState, APlayerState)
public:
    AVNPlayerState();

    UAbilitySystemComponent* GetAbilitySystemComponent() const override { return AbilitySystem; }
    UVNAttributeSet* GetAttributes() const { return Attributes; }

    int32 PartyKey() const override;
    // Takes the inviter's party key (not for oneself or no one); ends a pending invitation either way.
    void JoinParty(const AVNPlayerState* Inviter);
    // A party of one again: the key becomes the complement of the player id.
    void LeaveParty();
    int32 PartySize() const;
    bool HasPartyMates() const;
    void SetInviteFrom(AVNPlayerState* Inviter) { InviteFrom = Inviter; }
    AVNPlayerState* GetInviteFrom() const { return InviteFrom.Get(); }
    const APlayerState* GetPendingInviter() const override { return GetInviteFrom(); }
    // Clamped to 1..MaxLevel of the player settings (MaxLevel taken as at least 1).
    void SetPlayerLevel(int32 NewLevel) override;
    int32 GetPlayerLevel() const override { return Level; }

    TReplicated<int32> Level = 1;
    TReplicated<int32> PartyId = 0;
    TReplicated<TWeakObjectPtr<AVNPlayerState>> InviteFrom;

private:
    // Counts the other players of this party in the game state's player list, stopping at Limit.
    int32 CountPartyMates(int32 Limit) const;

    UAbilitySystemComponent* AbilitySystem = nullptr;
    UVNAttributeSet* Attributes = nullptr;
};
