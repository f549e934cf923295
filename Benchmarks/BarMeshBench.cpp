// Rebuilding the bar's drawn solid from the grid, as every client does when packed rows
// arrive: the shipped gladius (206 x 27 = 5562 cells) as stock and as hammered by the
// test smith, and a knife at the finest cells.
#include "Core/ConfigFile.h"
#include "Core/Paths.h"
#include "Vorna/Crafting/BarGrid/VNBarBlowWorkspace.h"
#include "Vorna/Crafting/BarGrid/VNBarBlows.h"
#include "Vorna/Crafting/BarGrid/VNBarGrid.h"
#include "Vorna/Crafting/BarGrid/VNBarPlanning.h"
#include "Vorna/Crafting/VNBarMesh.h"
#include "Vorna/Settings/VNForgingSettings.h"
#include "Object/DeveloperSettings.h"

#include "ShippedForging.h"

#include <benchmark/benchmark.h>

#include <vector>

namespace
{
// The gladius after the test smith's first hundred blows: hammer marks everywhere.
FVNBarGrid Hammered()
{
    const UVNForgingSettings& S = ShippedForging();
    const FVNForgePattern& Gladius = ShippedPatternRow(S, "Gladius");
    const FVNForgeMaterial& Bronze = S.Materials.front();
    FVNBarGrid Bar = MakeStockBar(Gladius, S);
    FVNBlowWorkspace Workspace;
    for (int32 Blow = 0; Blow < 100; ++Blow)
    {
        const FVNPlannedBlow Plan =
            PlanTestSmithBlow(Bar, Gladius, S, SafeChargeAcceptor(Workspace, Bar, Gladius, Bronze, Bronze.IdealHeat, S));
        if (!Plan.bValid)
        {
            break;
        }
        ApplyBlow(Workspace, Bar, Plan.At, Plan.Type, ChargedShare(Bronze, Bronze.IdealHeat, Plan.Charge, S), Plan.Direction, S);
    }
    return Bar;
}

void BM_RebuildBarMesh(benchmark::State& State)
{
    UVNForgingSettings& S = ShippedForging();
    const FVNForgePattern& Gladius = ShippedPatternRow(S, "Gladius");
    const FVNBarGrid Bar = State.range(0) == 0 ? MakeStockBar(Gladius, S) : Hammered();
    const FVector2D Origin = Bar.PatternOrigin(Bar.FindMetalSpan(S.MinThickness), Gladius, S);
    const FVNOutlineTint Tint{&Gladius, Origin.X, Origin.Y};
    FVNBarMeshBuilder Builder;
    FVNBarMesh Mesh;
    for (auto _ : State)
    {
        Builder.Build(Bar, S, Tint, Mesh);
        benchmark::DoNotOptimize(Mesh.Vertices.data());
    }
    State.counters["vertices"] = static_cast<double>(Mesh.Vertices.size());
    State.counters["triangles"] = static_cast<double>(Mesh.Triangles.size() / 3);
}
BENCHMARK(BM_RebuildBarMesh)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);
} // namespace
