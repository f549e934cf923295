/*
 * Turns a member's position in the corridor into one run per obstacle piece, kept in the trip
 * under the player's id. Report is meant for each frame: it clears the runs of pieces now behind
 * the member, then opens or updates the run of the piece underfoot. Finish takes the member's runs
 * out of the trip's map, marks how it left and queues them in FinishedRuns, which SendFinished
 * hands on and empties. SendFinished therefore has to come after the last Finish.
 */
#include "VNTripObstacles.h"

#include "Vorna/Settings/VNGenerationSettings.h"
#include "Vorna/Settings/VNOnlineSettings.h"
#include "Vorna/Travel/Planning/VNObstacleLayouts.h"
#include "Vorna/Travel/Planning/VNPlanQueries.h"
#include "Vorna/Travel/VNPathway.h"

#include "Movement/Character.h"
#include "Physics/CapsuleComponent.h"
#include "World/World.h"

#include <algorithm>

namespace
{
// Pieces of other modules open no run, so a new obstacle module has to be added here as well as in
// AddMeasures to be measured.
bool IsObstacle(EVNModule Module)
{
    switch (Module)
    {
    case EVNModule::Gap: case EVNModule::StepUp: case EVNModule::FloatingStones: case EVNModule::SwingingBlades:
    case EVNModule::PressurePlates: case EVNModule::CrumblingPath: case EVNModule::LowRift: case EVNModule::SpinningBar:
    case EVNModule::ShaftDown: case EVNModule::ShaftUp:
        return true;
    default:
        return false;
    }
}

// A piece of parts: how many, and the least of a time of theirs (1000 without parts).
template <class TLayout, class TRead>
void AddPartsAndLeast(FVNObstacleRun& Run, const char* Parts, const std::vector<TLayout>& Laid, const char* Least, TRead Read)
{
    float Smallest = 1000.0f;
    for (const TLayout& Part : Laid)
    {
        Smallest = std::min(Smallest, Read(Part));
    }
    Run.SetExtra(Parts, static_cast<float>(Laid.size()));
    Run.SetExtra(Least, Smallest);
}

// The measures of the piece as the pathway builds it, so they match what the member met.
void AddMeasures(FVNObstacleRun& Run, const FVNCorridorPiece& Piece, const FVNGenerationParams& Params)
{
    using namespace Vorna::Corridor;
    switch (Piece.Module)
    {
    // Extra is a length in centimetres for this module: 350 is reported as 3.5.
    case EVNModule::Gap: Run.SetExtra("gapMetres", Piece.Extra / 100.0f); break;
    case EVNModule::StepUp: Run.SetExtra("ledgeMetres", Piece.Extra / 100.0f); break;
    case EVNModule::FloatingStones: Run.SetExtra("stones", static_cast<float>(PlanStones(Piece, Params).size())); break;
    case EVNModule::SwingingBlades:
        AddPartsAndLeast(Run, "blades", PlanBlades(Piece, Params), "fastestSwingSeconds",
                         [](const FVNBladeLayout& Blade) { return Blade.Period; });
        break;
    case EVNModule::CrumblingPath:
        AddPartsAndLeast(Run, "tiles", PlanCrumbleTiles(Piece, Params), "quickestFallSeconds",
                         [](const FVNTileLayout& Tile) { return Tile.FallDelay; });
        break;
    case EVNModule::LowRift:
    {
        const auto Bars = PlanRiftBars(Piece, Params);
        Run.SetExtra("bars", static_cast<float>(Bars.size()));
        // Counts the bars with bHigh set, so the rest of "bars" are the low ones.
        Run.SetExtra("underBars", static_cast<float>(std::count_if(Bars.begin(), Bars.end(), [](const FVNRiftBarLayout& Bar) { return Bar.bHigh; })));
        break;
    }
    case EVNModule::SpinningBar:
        AddPartsAndLeast(Run, "bars", PlanSpinBars(Piece, Params), "fastestTurnSeconds",
                         [](const FVNSpinBarLayout& Bar) { return Bar.Period; });
        break;
    case EVNModule::ShaftDown:
    case EVNModule::ShaftUp:
        Run.SetExtra("depthMetres", Piece.Extra / 100.0f);
        Run.SetExtra("ledges", static_cast<float>(PlanShaftLedges(Piece, Params).size()));
        break;
    default: break;
    }
}
} // namespace

void FVNTripObstacles::Report(FVNTrip& Trip, ACharacter& Member, const std::string& PlayerId) const
{
    AVNPathway* Pathway = Trip.Pathway.Get();
    const UVNGenerationSettings* Generation = GetDefault<UVNGenerationSettings>();
    if (!Pathway || !Generation->bObstacleTelemetry || Pathway->GetPlan().Pieces.empty())
    {
        return;
    }
    const FVNCorridorPlan& Plan = Pathway->GetPlan();
    const FVector Local = Pathway->GetActorTransform().InverseTransformPosition(Member.GetActorLocation());
    const double HalfHeight = Member.GetCapsuleComponent() ? Member.GetCapsuleComponent()->GetScaledCapsuleHalfHeight() : 0.0;
    const float X = static_cast<float>(Local.X);
    // The actor's location is the middle of its capsule, so half the height comes off to reach the
    // feet. X and Feet are in the pathway's own space, where the plan's pieces are laid out.
    const float Feet = static_cast<float>(Local.Z - HalfHeight);
    // Creates an empty list for a player seen for the first time, even outside any obstacle;
    // Finish copes with such an empty list.
    std::vector<FVNObstacleRun>& Open = Trip.Runs[PlayerId];
    for (FVNObstacleRun& Run : Open)
    {
        // A piece covers its start but not its end: for one from 1000 to 1800, X 1800 clears it
        // and already belongs to the next. Clearing comes before the search below, so a member who
        // passes straight into another obstacle closes the old run and opens the new one in the
        // same frame.
        if (!Run.bCleared && Plan.Pieces[static_cast<size_t>(Run.Piece)].End <= X)
        {
            Run.bCleared = true;
            Run.ClearSeconds = Trip.Seconds - Run.StartSeconds;
        }
    }
    const auto Current = std::find_if(Plan.Pieces.begin(), Plan.Pieces.end(),
                                      [X](const FVNCorridorPiece& Piece) { return Piece.Start <= X && Piece.End > X; });
    if (Current == Plan.Pieces.end() || !IsObstacle(Current->Module))
    {
        return;
    }
    const int32 Index = static_cast<int32>(Current - Plan.Pieces.begin());
    // Matched by piece and not by whether it is cleared, so a member who turns back adds its fails
    // to the first run instead of opening a second one for the same piece.
    auto Run = std::find_if(Open.begin(), Open.end(), [Index](const FVNObstacleRun& Entry) { return Entry.Piece == Index; });
    if (Run == Open.end())
    {
        FVNObstacleRun Fresh;
        Fresh.Obstacle = VNEnum::ToString(Current->Module);
        Fresh.Piece = Index;
        Fresh.Seed = Plan.Seed;
        Fresh.Difficulty = Current->Difficulty;
        Fresh.StandardSeconds = Current->StandardSeconds;
        Fresh.StartSeconds = Trip.Seconds;
        AddMeasures(Fresh, *Current, Generation->MakeGenerationParams());
        Open.push_back(Fresh);
        // push_back may move the list's storage, which would leave the earlier iterator dangling,
        // so it is taken anew.
        Run = Open.end() - 1;
    }
    float PitFloor = 0.0f;
    // The feet count as in the pit when less than 100 above its floor: with the floor at -320,
    // feet at -250 are in, as the limit is -220.
    const bool bInPit = Vorna::Corridor::PitFloorAt(Plan, X, PitFloor) && Feet < PitFloor + 100.0f;
    // Counts the moment of falling in, not the frames spent there: out, in, in, out, in makes two
    // fails.
    Run->Fails += bInPit && !Run->bInPit ? 1 : 0;
    Run->bInPit = bInPit;
    Run->Fails += Pathway->TakeHitCount(&Member);
}

void FVNTripObstacles::Finish(FVNTrip& Trip, const std::string& PlayerId, EVNTripEnd End) const
{
    const auto Found = Trip.Runs.find(PlayerId);
    if (Found == Trip.Runs.end())
    {
        return;
    }
    // The runs leave the map before the telemetry check, so a second Finish for the same player
    // finds nothing and no run is queued twice.
    std::vector<FVNObstacleRun> Runs = std::move(Found->second);
    Trip.Runs.erase(Found);
    if (Runs.empty() || !GetDefault<UVNGenerationSettings>()->bObstacleTelemetry)
    {
        return;
    }
    // Searches from the newest run back, so the end is charged to the obstacle opened last and not
    // yet cleared. With the first run cleared and the second and third open, the third takes the
    // death or wall drop. An arrival or an abort adds nothing.
    const auto LastOpen = std::find_if(Runs.rbegin(), Runs.rend(), [](const FVNObstacleRun& Run) { return !Run.bCleared; });
    if (LastOpen != Runs.rend())
    {
        LastOpen->Deaths += End == EVNTripEnd::Died ? 1 : 0;
        LastOpen->WallDrops += End == EVNTripEnd::WallDrop ? 1 : 0;
    }
    const std::string Zone = UVNOnlineSettings::GetZone(Owner.GetWorld()).ToString();
    for (FVNObstacleRun& Run : Runs)
    {
        Run.PlayerId = PlayerId;
        Run.Zone = Zone;
        Run.TripId = Trip.TripId;
        Run.PartySize = Trip.PartySize;
        Trip.FinishedRuns.push_back(std::move(Run));
    }
}

void FVNTripObstacles::SendFinished(FVNTrip& Trip) const
{
    if (!Trip.FinishedRuns.empty() && Hooks.SendRuns)
    {
        Hooks.SendRuns(std::move(Trip.FinishedRuns));
    }
    // Leaves the list empty in both cases: a moved-from vector has no promised content, and
    // without a hook the runs are dropped here.
    Trip.FinishedRuns.clear();
}
