// FVNTravelHooks: what the travel subsystem asks of the areas above it (the
// player state's party and level, the player id persistence files a player
// under, telemetry, the controller's view turn, a character's station work,
// who may use a gateway from afar).
// Travel may not name those areas, so the game mode binds these when it starts;
// each unbound hook has a plain fallback the subsystem uses instead.
#pragma once
#include "Vorna/Travel/VNObstacleRun.h"

#include "Core/Rotator.h"

#include <functional>
#include <string>
#include <vector>

class ACharacter;
class AController;
class APlayerState;

struct FVNTravelHooks
{
    // Two players travel together exactly when their keys are equal (fallback: one party per player).
    std::function<int64(const APlayerState&)> PartyKeyOf;
    // The player's level (fallback 1).
    std::function<int32(const APlayerState&)> LevelOf;
    // The file-safe id a player's record and runs are kept under (fallback: the player's name).
    std::function<std::string(const AController&)> PlayerIdOf;
    // One trip's finished obstacle runs, handed over when its last member has left (fallback: dropped).
    std::function<void(std::vector<FVNObstacleRun>)> SendRuns;
    // Turns the player's own view (fallback: the controller's control rotation).
    std::function<void(AController&, const FRotator&)> FaceView;
    // Lets go of held inputs and station work before a character is moved into a trip.
    std::function<void(ACharacter&)> ReleaseWork;
    // The player may use any gateway from wherever it stands (an admin; fallback: nobody may).
    std::function<bool(const AController&)> MayUseAnyGateway;
};
