// FVNTravelHooks: what the travel subsystem asks of the areas above it (the
// player state's party and level, the player id persistence files a player
// under, telemetry, the controller's view turn, a character's station work,
// who may use a gateway from afar, the admin's spawn markers and drop drawings).
// Travel may not name those areas, so the game mode binds these when it starts;
// each unbound hook has a plain fallback the subsystem uses instead.
#pragma once
#include "Vorna/Travel/VNObstacleRun.h"

#include "Core/Rotator.h"
#include "Core/Vector.h"

#include <functional>
#include <string>
#include <vector>

class ACharacter;
class AController;
class APlayerState;

// A drop-point search as the leaver's client draws it: the point on the route's line, the
// search radius (cm), the flat direction back along the route, the spots tried and the one chosen.
struct FVNDropDrawing
{
    FVector OnRoute;
    float Radius = 0.0f;
    FVector Back;
    std::vector<FVector> Compared;
    FVector Landed;
};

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
    // A creature came out in the member's trip; shown to a member whose player asked for spawn markers.
    std::function<void(const ACharacter& Member, const FVector& At, const std::string& What, bool bElite)> ShowSpawn;
    // The leaver's drop-point search; drawn for a player who asked for drop drawings.
    std::function<void(const ACharacter& Leaver, const FVNDropDrawing& Drawing)> ShowDrop;
};
