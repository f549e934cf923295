// AVNGameState: the world game mode's game state. For now it is the engine's
// player list and server time; the published overrides come with their own work.
#pragma once
#include "Framework/GameStateBase.h"

class AVNGameState : public AGameStateBase
{
    VN_CLASS(AVNGameState, AGameStateBase)
};
