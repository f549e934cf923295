// UVNPartyCalls: a player controller's calls on its own player state, as a
// component the controller owns ("Party"): invite to a party, answer, leave,
// and set the level. It keeps no state: the parties live on the player states.
// The server acts on the caller's player state only; calls for a controller
// without one do nothing. Game thread only.
#pragma once
#include "Net/NetReplication.h"
#include "World/ActorComponent.h"

#include "Core/CoreTypes.h"

class AVNPlayerState;

class UVNPartyCalls : public UActorComponent
{
    VN_CLASS(UVNPartyCalls, UActorComponent)
public:
    // Every other player of the game is invited (the console's invite-all).
    void InviteEveryone();

    // Inviting oneself or a member of one's own party does nothing; a newer invitation replaces an older one.
    virtual void ServerInviteToParty_Implementation(AVNPlayerState* Who);
    VN_SERVER_CALL(ServerInviteToParty, Reliable)
    // A full party refuses without a message; either way the invitation is gone.
    virtual void ServerAnswerInvite_Implementation(bool bAccept);
    VN_SERVER_CALL(ServerAnswerInvite, Reliable)
    virtual void ServerLeaveParty_Implementation();
    VN_SERVER_CALL(ServerLeaveParty, Reliable)
    // Clamped by the player state.
    virtual void ServerSetLevel_Implementation(int32 Level);
    VN_SERVER_CALL(ServerSetLevel, Reliable)

private:
    AVNPlayerState* Caller() const;
};
