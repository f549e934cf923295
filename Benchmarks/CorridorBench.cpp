// Corridor generation on the client's path at trip start: plan, every obstacle layout
// and the box list, for a short, a medium and the longest corridor; and the floor
// query that creature removal asks for every creature every server frame.
#include "Vorna/Travel/Planning/VNCorridorLayout.h"
#include "Vorna/Travel/Planning/VNCorridorPlanner.h"
#include "Vorna/Travel/Planning/VNObstacleLayouts.h"
#include "Vorna/Travel/Planning/VNPlanQueries.h"

#include "Core/RandomStream.h"

#include <benchmark/benchmark.h>

namespace
{
FVNCorridorRecipe Recipe(const char* Name, std::vector<FVNModuleChoice> Entries)
{
    FVNCorridorRecipe Out;
    Out.Name = Name;
    Out.Modules = std::move(Entries);
    return Out;
}

FVNGenerationParams BenchParams()
{
    FVNGenerationParams Params;
    // Only the recipes are replaced; the other parameters keep their defaults. Between them the
    // three recipes name every module that LayOutParts has a case for, so each layout function can
    // come up.
    Params.Recipes = {
        Recipe("ground", {{EVNModule::Flat, 2.0f}, {EVNModule::Gap, 2.0f}, {EVNModule::RampUp, 1.5f},
                             {EVNModule::RampDown, 1.5f}, {EVNModule::StepUp, 1.0f}, {EVNModule::StepDown, 1.0f},
                             {EVNModule::Pillars, 1.0f}}),
        Recipe("hazards", {{EVNModule::Flat, 1.0f}, {EVNModule::SwingingBlades, 2.0f}, {EVNModule::SpinningBar, 1.0f},
                              {EVNModule::LowRift, 1.0f}, {EVNModule::PressurePlates, 1.0f},
                              {EVNModule::CrumblingPath, 1.0f}}),
        Recipe("depths", {{EVNModule::Flat, 1.0f}, {EVNModule::ShaftDown, 2.0f}, {EVNModule::ShaftUp, 1.0f},
                             {EVNModule::FloatingStones, 2.0f}, {EVNModule::Gap, 1.0f}}),
    };
    return Params;
}

FVNCorridorRequest BenchRequest(float LengthM, int32 Seed)
{
    FVNCorridorRequest Request;
    Request.Seed = Seed;
    // Metres times 100: an 80 m corridor asks for 8000. The two flats below are given directly in
    // the scaled unit.
    Request.Length = LengthM * 100.0f;
    Request.StartFlat = 950.0f;
    Request.EndFlat = 600.0f;
    // Not scaled by 100, unlike the length: 80 m gives a trip distance of 320.
    Request.TripDistance = LengthM * 4.0f;
    return Request;
}

// Every layout the pathway builds from a piece.
size_t LayOutParts(const FVNCorridorPlan& Plan)
{
    // The sum gives the caller one value that depends on the layouts, which it passes to
    // DoNotOptimize to keep the work alive.
    size_t Parts = 0;
    for (const FVNCorridorPiece& Piece : Plan.Pieces)
    {
        switch (Piece.Module)
        {
        case EVNModule::SwingingBlades: Parts += Vorna::Corridor::PlanBlades(Piece, Plan.Params).size(); break;
        case EVNModule::SpinningBar: Parts += Vorna::Corridor::PlanSpinBars(Piece, Plan.Params).size(); break;
        case EVNModule::LowRift: Parts += Vorna::Corridor::PlanRiftBars(Piece, Plan.Params).size(); break;
        case EVNModule::FloatingStones: Parts += Vorna::Corridor::PlanStones(Piece, Plan.Params).size(); break;
        case EVNModule::CrumblingPath: Parts += Vorna::Corridor::PlanCrumbleTiles(Piece, Plan.Params).size(); break;
        // The count is a constant here, so the sum does not depend on the call; PlanPlates needs
        // its own DoNotOptimize or the compiler could drop it.
        case EVNModule::PressurePlates: Parts += 3; benchmark::DoNotOptimize(Vorna::Corridor::PlanPlates(Piece)); break;
        case EVNModule::ShaftDown:
        case EVNModule::ShaftUp: Parts += Vorna::Corridor::PlanShaftLedges(Piece, Plan.Params).size(); break;
        // Modules without a layout here, such as Flat, Gap and Pillars, add nothing.
        default: break;
        }
    }
    return Parts;
}

void BM_PlanLayoutsBoxes(benchmark::State& State)
{
    const FVNGenerationParams Params = BenchParams();
    const float LengthM = static_cast<float>(State.range(0));
    size_t Boxes = 0;
    size_t Pieces = 0;
    int32 Seed = 1;
    // Stands in for real box creation: it counts the call and returns null instead of a name list,
    // so no scene work enters the time. It holds Boxes by reference and adds to it across all
    // iterations.
    const FVNBoxEmitter Emit = [&Boxes](const FVector&, const FVector&, const FRotator&, const FLinearColor&,
                                   EVNPieceBox) -> std::vector<FName>*
    {
        ++Boxes;
        return nullptr;
    };
    for (auto _ : State)
    {
        // The plan is built and destroyed inside the loop, so its allocations are part of the
        // measured cost, while Params is made once outside.
        const FVNCorridorPlan Plan = Vorna::Corridor::PlanCorridor(BenchRequest(LengthM, Seed), Params);
        benchmark::DoNotOptimize(LayOutParts(Plan));
        Vorna::Corridor::LayOutCorridor(Plan, 600.0f, 400.0f, Params, FName("VNWall"), true, Emit);
        Pieces += Plan.Pieces.size();
        // Seeds run 1, 2, up to 1000 and then back to 1 (1000 % 1000 + 1), so the time averages
        // over different corridors instead of describing a single one.
        Seed = Seed % 1000 + 1;
    }
    // kAvgIterations divides the running total by the iterations: 300 pieces over 10 iterations
    // show as 30 per corridor.
    State.counters["pieces"] = benchmark::Counter(static_cast<double>(Pieces), benchmark::Counter::kAvgIterations);
    State.counters["boxes"] = benchmark::Counter(static_cast<double>(Boxes), benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_PlanLayoutsBoxes)->Arg(80)->Arg(450)->Arg(3000)->Unit(benchmark::kMicrosecond);

// 50 creatures at 60 Hz on a 3 km corridor: one floor and one pit query each.
void BM_FloorQueries3km(benchmark::State& State)
{
    const FVNCorridorPlan Plan = Vorna::Corridor::PlanCorridor(BenchRequest(3000.0f, 7), BenchParams());
    const bool bCached = State.range(0) != 0;
    // Built in both modes but outside the loop, so its setup is not in the cached figure. Plan is
    // declared first and therefore outlives it.
    const FVNPlanQueries Queries(Plan);
    FRandomStream Stream(5);
    std::vector<float> Xs(50);
    for (auto _ : State)
    {
        for (float& X : Xs)
        {
            // Fresh positions each frame, so queries do not keep repeating the same places. Both
            // modes start from seed 5 and both pay for these 50 draws inside the timed loop.
            X = Stream.GetFraction() * Plan.Length;
        }
        for (const float X : Xs)
        {
            float Floor = 0.0f;
            float Pit = 0.0f;
            if (bCached)
            {
                benchmark::DoNotOptimize(Queries.FloorAt(X, Floor));
                benchmark::DoNotOptimize(Queries.PitFloorAt(X, Pit));
            }
            else
            {
                benchmark::DoNotOptimize(Vorna::Corridor::FloorAt(Plan, X, Floor));
                benchmark::DoNotOptimize(Vorna::Corridor::PitFloorAt(Plan, X, Pit));
            }
        }
    }
}
// Argument 0 runs the free functions on the plan and 1 runs FVNPlanQueries. One iteration is a
// whole frame of 100 queries, so 50 microseconds would mean about half a microsecond per query,
// draws included.
BENCHMARK(BM_FloorQueries3km)->ArgName("cached")->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);
} // namespace
