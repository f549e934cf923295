// Parts of a test game that stand on the game framework (the test program
// links the Framework module): a player start, a game mode with its game
// started, and players joining through the game mode's login path. Header only.
#pragma once
#include "TestGame.h"

#include "Framework/GameModeBase.h"
#include "Framework/PlayerController.h"
#include "Framework/PlayerStart.h"

#include <string>
#include <utility>

namespace VNTestGame
{
inline FTestGamePart PlayerStart(const FTransform& Transform = FTransform::Identity)
{
    return [Transform](FTestGame& Game) { Game.Spawn<APlayerStart>(Transform); };
}

// A game mode of class T for the world, its game started (InitGame) with Options.
template <class T>
FTestGamePart GameMode(std::string Options = std::string())
{
    return [Options = std::move(Options)](FTestGame& Game) {
        T* Mode = Game.Spawn<T>();
        Mode->InitGame(Game.GetWorld()->GetMapName(), Options);
    };
}

// The world's game mode, or null when it has none or one of another class.
template <class T = AGameModeBase>
T* GameModeOf(const FTestGame& Game)
{
    return Cast<T>(Game.GetWorld()->GetAuthGameMode());
}

// A player joining without a connection: Login with Options, then PostLogin. Null (with the
// reason) when the game mode refuses it at login.
inline APlayerController* Join(AGameModeBase& Mode, const std::string& Options, std::string& OutError)
{
    APlayerController* Player = Mode.Login(nullptr, Options, OutError);
    if (Player)
    {
        Mode.PostLogin(Player);
    }
    return Player;
}
} // namespace VNTestGame
