// Parties and the level, on the caller's player state.
#include "Vorna/Game/VNPlayerController.h"

#include "Vorna/Game/VNPlayerState.h"
#include "Vorna/Settings/VNGatewaySettings.h"
#include "Vorna/Settings/VornaLog.h"

#include "Object/Object.h"

void AVNPlayerController::ServerInviteToParty_Implementation(AVNPlayerState* Who)
{
    AVNPlayerState* Caller = GetPlayerState<AVNPlayerState>();
    if (!Caller || !Who || Who == Caller)
    {
        return;
    }
    // Inviting a member of one's own party does nothing; a newer invitation replaces an older one.
    if (Caller->PartyKey() != Who->PartyKey())
    {
        Who->SetInviteFrom(Caller);
        VN_LOG(LogVornaPlayer, Log, "%s invited %s to a party", Caller->GetPlayerName().c_str(),
               Who->GetPlayerName().c_str());
    }
}

void AVNPlayerController::ServerAnswerInvite_Implementation(bool bAccept)
{
    AVNPlayerState* Caller = GetPlayerState<AVNPlayerState>();
    AVNPlayerState* Inviter = Caller ? Caller->GetInviteFrom() : nullptr;
    if (!Inviter)
    {
        return;
    }
    if (bAccept && Inviter->PartySize() < GetDefault<UVNGatewaySettings>()->MaxPartySize)
    {
        Caller->JoinParty(Inviter);
        VN_LOG(LogVornaPlayer, Log, "%s joined the party of %s (%d in it now)", Caller->GetPlayerName().c_str(),
               Inviter->GetPlayerName().c_str(), Inviter->PartySize());
        return;
    }
    // Declined, or the party is full: a full party refuses without a message.
    Caller->SetInviteFrom(nullptr);
}

void AVNPlayerController::ServerLeaveParty_Implementation()
{
    if (AVNPlayerState* Caller = GetPlayerState<AVNPlayerState>())
    {
        Caller->LeaveParty();
    }
}

void AVNPlayerController::ServerSetLevel_Implementation(int32 Level)
{
    if (AVNPlayerState* Caller = GetPlayerState<AVNPlayerState>())
    {
        Caller->SetPlayerLevel(Level);
    }
}

void AVNPlayerController::RequestInvite(APlayerState* Who)
{
    if (auto* Mate = Cast<AVNPlayerState>(Who))
    {
        ServerInviteToParty(Mate);
    }
}
