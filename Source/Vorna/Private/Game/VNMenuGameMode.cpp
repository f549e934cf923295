/*
 * Sets up the menu level with its own controller and no pawn: the class is null, and the start
 * step for new players is empty.
 */
#include "Vorna/Game/VNMenuGameMode.h"

#include "Vorna/Game/VNMenuController.h"
#include "Vorna/Game/VNPlayerState.h"

#include "Object/Reflection.h"

VN_IMPLEMENT_CLASS(AVNMenuGameMode)

AVNMenuGameMode::AVNMenuGameMode()
{
    DefaultPawnClass = nullptr;
    PlayerControllerClass = AVNMenuController::StaticClass();
    PlayerStateClass = AVNPlayerState::StaticClass();
}

void AVNMenuGameMode::HandleStartingNewPlayer(APlayerController* NewPlayer)
{
    (void)NewPlayer;
}
