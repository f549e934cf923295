// AVNPlayerController: the controller of one player in the world map. It holds
// the join ticket from the join options until the game mode hands it to
// admission, and has the player's record brought up to date before its pawn
// goes. Console commands and server calls come with their own work.
#pragma once
#include "Framework/PlayerController.h"

#include <string>

class AVNPlayerController : public APlayerController
{
    VN_CLASS(AVNPlayerController, APlayerController)
public:
    // Set by the game mode's InitNewPlayer (at most 256 UTF-16 units), moved out at PostLogin.
    std::string JoinTicket;

    void PawnLeavingGame() override;
};
