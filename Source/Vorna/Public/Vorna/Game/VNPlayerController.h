// AVNPlayerController: the controller of one player in the world map. It holds
// the join ticket from the join options until the game mode hands it to
// admission, has the player's record brought up to date before its pawn goes,
// and leaves a kicked player the server's reason for the title screen.
// Console commands and server calls come with their own work.
#pragma once
#include "Framework/PlayerController.h"

#include "Core/CoreTypes.h"

#include <string>

class AVNPlayerController : public APlayerController
{
    VN_CLASS(AVNPlayerController, APlayerController)
public:
    // Set by the game mode's InitNewPlayer (at most 256 UTF-16 units), moved out at PostLogin.
    std::string JoinTicket;

    void PawnLeavingGame() override;
    // The engine's handling, then the notice "The server turned you away: <reason>".
    void ClientWasKicked_Implementation(const std::string& KickReason) override;

    // Console: the forge watch on this player's own smith (planned blows, one every Every seconds).
    void VornaForgeWatch(int32 Blows, float Every);
};
