// What a workpiece redraws over its bar: the too-thin marks, collected every frame on the
// anvil, over the shipped gladius (206 x 27 cells) as stock and after the test smith's first
// hundred blows; and the outline tube, built when its inputs change (332 samples a side).
#include "Core/ConfigFile.h"
#include "Core/Paths.h"
#include "Vorna/Crafting/BarGrid/VNBarBlowWorkspace.h"
#include "Vorna/Crafting/BarGrid/VNBarBlows.h"
#include "Vorna/Crafting/BarGrid/VNBarGrid.h"
#include "Vorna/Crafting/BarGrid/VNBarPlanning.h"
#include "Vorna/Crafting/VNOutlineTube.h"
#include "Vorna/Crafting/VNThinMarks.h"
#include "Vorna/Settings/VNForgingSettings.h"
#include "Object/DeveloperSettings.h"

#include "ShippedForging.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <vector>

namespace
{
// Measures the two overlays apart, each from the same shipped pattern row and settings. The bar is
// prepared before the timed loop, by planning each blow on the bar as the previous blows left it
// and applying it to that same bar, so only the collecting is timed. A stock bar skips the blows
// altogether.
FVNBarGrid Gladius(bool bHammered)
{
    const UVNForgingSettings& S = ShippedForging();
    const FVNForgePattern& Pattern = ShippedPatternRow(S, "Gladius");
    // Takes whichever material the settings list first, so that list must not be empty.
    const FVNForgeMaterial& Bronze = S.Materials.front();
    FVNBarGrid Bar = MakeStockBar(Pattern, S);
    FVNBlowWorkspace Workspace;
    for (int32 Blow = 0; bHammered && Blow < 100; ++Blow)
    {
        // Heat is passed as the ideal one for every blow, so the bar never cools between them.
        // Planning and striking share one workspace, and an invalid plan ends the hammering before
        // a hundred.
        const FVNPlannedBlow Plan =
            PlanTestSmithBlow(Bar, Pattern, S, SafeChargeAcceptor(Workspace, Bar, Pattern, Bronze, Bronze.IdealHeat, S));
        if (!Plan.bValid)
        {
            break;
        }
        ApplyBlow(Workspace, Bar, Plan.At, Plan.Type, ChargedShare(Bronze, Bronze.IdealHeat, Plan.Charge, S), Plan.Direction, S);
    }
    return Bar;
}

void BM_CollectThinMarks(benchmark::State& State)
{
    const UVNForgingSettings& S = ShippedForging();
    const FVNForgePattern& Pattern = ShippedPatternRow(S, "Gladius");
    const FVNBarGrid Bar = Gladius(State.range(0) != 0);
    std::vector<FBatchedLine> Lines;
    for (auto _ : State)
    {
        // Clearing keeps the vector's capacity, so later passes reuse its memory, and the counter
        // below reports one frame's lines instead of a running total.
        Lines.clear();
        Vorna::ThinMarks::Collect(Bar, Pattern, Bar.FindMetalSpan(S.MinThickness), true, S, FTransform::Identity, Lines);
        benchmark::DoNotOptimize(Lines.data());
    }
    State.counters["lines"] = static_cast<double>(Lines.size());
}
BENCHMARK(BM_CollectThinMarks)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

void BM_BuildOutlineTube(benchmark::State& State)
{
    const UVNForgingSettings& S = ShippedForging();
    const FVNForgePattern& Pattern = ShippedPatternRow(S, "Gladius");
    FVNOutlineTube Tube;
    for (auto _ : State)
    {
        // The same tube is passed to every build, and the counter reads what the last one left in
        // it.
        Vorna::OutlineTube::Build(Pattern, -0.4, 0.0, -1.0f, S, Tube);
        benchmark::DoNotOptimize(Tube.Vertices.data());
    }
    State.counters["vertices"] = static_cast<double>(Tube.Vertices.size());
}
BENCHMARK(BM_BuildOutlineTube)->Unit(benchmark::kMicrosecond);
} // namespace
