// Obstacle-run telemetry: the runs of a finished trip go as one JSON batch to
// the player service when the server keeps its players there, else (or when
// the service doesn't take them) one condensed JSON line per run is appended
// to the day's file, "<records folder>/telemetry/obstacle_runs-YYYYMMDD.jsonl"
// (UTC). Plain functions: nothing is held between batches, a batch is never
// retried, and the HTTP answer's handler owns its copy of the runs.
#pragma once
#include "Vorna/Travel/VNObstacleRun.h"

#include "Core/Json.h"

#include <string>
#include <vector>

namespace Vorna::Telemetry
{
// Keys in this order: zone, tripId, playerId, obstacle, piece, seed, difficulty, partySize,
// standardSeconds, cleared, clearSeconds (only when cleared), fails, deaths, wallDrops, then
// each measure. Floats are written as the shortest number that reads back as the same float.
FJson RunToJson(const FVNObstacleRun& Run);
std::string JsonText(const FJson& Object);
// {"runs":[...]} without blanks.
std::string RunsToJson(const std::vector<FVNObstacleRun>& Runs);
// Today's file under the folder the player store resolves (Saved/Players without one).
std::string TelemetryFilePath();

// Nothing for an empty list. Posts the batch when the player service keeps the players (its
// store chosen, an address and a token), else appends the runs to the day's file at once.
void SendRuns(const std::vector<FVNObstacleRun>& Runs);
// One append for the whole batch, so lines stay whole; the log says whether it was kept.
// True when the file took it.
bool AppendRunsToFile(const std::vector<FVNObstacleRun>& Runs, const std::string& Reason);
} // namespace Vorna::Telemetry
