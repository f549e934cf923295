// AVNPlayerState: what everyone may know of one player. For now the engine's id
// and name; level and party come with their own work.
#pragma once
#include "Framework/PlayerState.h"

class AVNPlayerState : public APlayerState
{
    VN_CLASS(AVNPlayerState, APlayerState)
};
