// Parties and the level, on the caller's player state.
#include "Vorna/Game/VNPartyCalls.h"

#include "Vorna/Game/VNPlayerState.h"
#include "Vorna/Settings/VNGatewaySettings.h"
#include "Vorna/Settings/VornaLog.h"

#include "Framework/Controller.h"
#include "Framework/GameStateBase.h"
#include "World/World.h"

#include "Object/Reflection.h"

#include "Core/Log.h"

VN_IMPLEMENT_CLASS(UVNPartyCalls)

AVNPlayerState* UVNPartyCalls::Caller() const
{
    // The caller is whoever owns this component, never someone named in a call's arguments. Null
    // when the owner is no controller or has no player state yet.
    const auto* Owner = Cast<AController>(GetOwner());
    return Owner ? Owner->GetPlayerState<AVNPlayerState>() : nullptr;
}

// Sends one server call for each other player in the list. Those already in the party are sorted
// out by the server.
void UVNPartyCalls::InviteEveryone()
{
    const AGameStateBase* GameState = GetWorld() ? GetWorld()->GetGameState() : nullptr;
    const AVNPlayerState* Own = Caller();
    if (!GameState)
    {
        return;
    }
    for (APlayerState* Other : GameState->PlayerArray)
    {
        if (AVNPlayerState* Mate = Cast<AVNPlayerState>(Other); Mate && Mate != Own)
        {
            ServerInviteToParty(Mate);
        }
    }
}

void UVNPartyCalls::ServerInviteToParty_Implementation(AVNPlayerState* Who)
{
    AVNPlayerState* From = Caller();
    if (!From || !Who || Who == From)
    {
        return;
    }
    // Equal keys mean the two already share a party, so no invitation is made.
    if (From->PartyKey() != Who->PartyKey())
    {
        Who->SetInviteFrom(From);
        VN_LOG(LogVornaPlayer, Log, "%s invited %s to a party", From->GetPlayerName().c_str(),
               Who->GetPlayerName().c_str());
    }
}

void UVNPartyCalls::ServerAnswerInvite_Implementation(bool bAccept)
{
    AVNPlayerState* Answering = Caller();
    AVNPlayerState* Inviter = Answering ? Answering->GetInviteFrom() : nullptr;
    if (!Inviter)
    {
        return;
    }
    // The size is checked when the answer comes, as the party may have filled up since the
    // invitation. With a maximum of 4, a party of 3 takes one more and a party of 4 takes none.
    if (bAccept && Inviter->PartySize() < GetDefault<UVNGatewaySettings>()->MaxPartySize)
    {
        Answering->JoinParty(Inviter);
        VN_LOG(LogVornaPlayer, Log, "%s joined the party of %s (%d in it now)", Answering->GetPlayerName().c_str(),
               Inviter->GetPlayerName().c_str(), Inviter->PartySize());
        return;
    }
    // Reached by a refusal and by a full party alike: the invitation is gone either way, and a new
    // one is needed to try again.
    Answering->SetInviteFrom(nullptr);
}

void UVNPartyCalls::ServerLeaveParty_Implementation()
{
    if (AVNPlayerState* Leaving = Caller())
    {
        Leaving->LeaveParty();
    }
}

void UVNPartyCalls::ServerSetLevel_Implementation(int32 Level)
{
    if (AVNPlayerState* Player = Caller())
    {
        Player->SetPlayerLevel(Level);
    }
}
