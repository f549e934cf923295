// AVNMenuGameMode: the rules of the title map "MainMenu". Its players get no
// pawn: their controller, AVNMenuController, shows the title screen and hands
// it the input. Game thread only.
#pragma once
#include "Framework/GameModeBase.h"

class AVNMenuGameMode : public AGameModeBase
{
    VN_CLASS(AVNMenuGameMode, AGameModeBase)
public:
    AVNMenuGameMode();

    // Nothing: a title-screen player is neither restarted nor given a pawn.
    void HandleStartingNewPlayer(APlayerController* NewPlayer) override;
};
