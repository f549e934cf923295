// FVNObstacleRun: one member's run through one obstacle piece of a trip.
// The travel subsystem fills it while the trip runs; telemetry writes it when
// the trip's last member has left. A plain value, copied freely.
#pragma once
#include "Core/CoreTypes.h"

#include <string>
#include <utility>
#include <vector>

struct FVNObstacleRun
{
    std::string Zone;
    std::string TripId;
    std::string PlayerId;
    // The piece's module name, such as "FloatingStones".
    std::string Obstacle;
    int32 Piece = 0;
    int32 Seed = 0;
    float Difficulty = 0.0f;
    int32 PartySize = 1;
    float StandardSeconds = 0.0f;
    // Measures of the obstacle by name, kept in the order they were added (telemetry writes them so).
    std::vector<std::pair<std::string, float>> Extra;
    bool bCleared = false;
    float ClearSeconds = 0.0f;
    int32 Fails = 0;
    int32 Deaths = 0;
    int32 WallDrops = 0;

    // The travel subsystem's own bookkeeping; never written.
    float StartSeconds = 0.0f;
    bool bInPit = false;

    // Sets a measure, keeping its first place when it is set again.
    void SetExtra(const std::string& Name, float Value)
    {
        for (auto& Entry : Extra)
            if (Entry.first == Name) { Entry.second = Value; return; }
        Extra.emplace_back(Name, Value);
    }
};
