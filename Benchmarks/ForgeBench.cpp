// The bar grid's hot paths on the shipped gladius (206 x 27 = 5562 cells): each blow
// type, the server's whole blow with its pack, packing beside plain zlib compress2 on
// the same rows, unpacking, scoring (cached and not) and one grind step. The server runs
// these at every blow and every client at every view.
#include "Core/Compression.h"
#include "Core/ConfigFile.h"
#include "Core/DeflateCompressor.h"
#include "Core/Paths.h"
#include "Vorna/Settings/VNForgingSettings.h"
#include "Vorna/Crafting/BarGrid/VNBarBlowWorkspace.h"
#include "Vorna/Crafting/BarGrid/VNBarBlows.h"
#include "Vorna/Crafting/BarGrid/VNBarGrid.h"
#include "Vorna/Crafting/BarGrid/VNBarGrinding.h"
#include "Vorna/Crafting/BarGrid/VNBarPlanning.h"
#include "Vorna/Crafting/BarGrid/VNBarScoring.h"
#include "Object/DeveloperSettings.h"

#include <benchmark/benchmark.h>
#include <libdeflate.h>
#include <zlib.h>

#include <cstdio>
#include <vector>

namespace
{
struct FForgeBench
{
    UVNForgingSettings* Settings = nullptr;
    const FVNForgePattern* Gladius = nullptr;
    const FVNForgeMaterial* Iron = nullptr;
    const FVNForgeMaterial* Bronze = nullptr;
    FVNBarGrid Stock;
    // The stock after the test smith's anvil work in bronze: metal over the whole outline.
    FVNBarGrid Worked;
    // Halfway through that work, with the next blow the test smith strikes there (one
    // that goes nowhere too thin).
    FVNBarGrid Halfway;
    FVNPlannedBlow NextBlow;
    float NextShare = 0.0f;
    float FullShare = 0.0f;
};

const FVNForgeMaterial* FindMetal(const UVNForgingSettings& S, const char* Id)
{
    for (const FVNForgeMaterial& Metal : S.Materials)
    {
        if (Metal.Id == FName(Id))
        {
            return &Metal;
        }
    }
    return nullptr;
}

const FForgeBench& Bench()
{
    static const FForgeBench Made = [] {
        FForgeBench B;
        FVNBlowWorkspace Workspace;
        FConfigFile Ini;
        if (!Ini.LoadFile(FPaths::Combine(FPaths::ProjectConfigDir(), "DefaultGame.ini")))
        {
            std::fprintf(stderr, "ForgeBench: no game ini under %s\n", FPaths::ProjectConfigDir().c_str());
            std::abort();
        }
        B.Settings = NewObject<UVNForgingSettings>();
        std::vector<std::string> Warnings;
        VNSettingsLoader::LoadConfigInto(*B.Settings, B.Settings->GetSectionName(), Ini, Warnings);
        for (const FVNForgePattern& Pattern : B.Settings->Patterns)
        {
            if (Pattern.Id == FName("Gladius"))
            {
                B.Gladius = &Pattern;
            }
        }
        B.Iron = FindMetal(*B.Settings, "Iron");
        B.Bronze = FindMetal(*B.Settings, "Bronze");
        if (!B.Gladius || !B.Iron || !B.Bronze)
        {
            std::fprintf(stderr, "ForgeBench: the shipped gladius, iron or bronze is missing\n");
            std::abort();
        }
        const UVNForgingSettings& S = *B.Settings;
        B.FullShare = B.Iron->BlowShareAt(B.Iron->IdealHeat, S);
        B.Stock = MakeStockBar(*B.Gladius, S);
        B.Worked = B.Stock;
        std::vector<FVNBarGrid> Stages;
        std::vector<FVNPlannedBlow> Plans;
        for (int32 Blow = 0; Blow < 4000; ++Blow)
        {
            const FVNPlannedBlow Plan = PlanTestSmithBlow(
                B.Worked, *B.Gladius, S, SafeChargeAcceptor(Workspace, B.Worked, *B.Gladius, *B.Bronze, B.Bronze->IdealHeat, S));
            if (!Plan.bValid)
            {
                break;
            }
            Stages.push_back(B.Worked);
            Plans.push_back(Plan);
            ApplyBlow(Workspace, B.Worked, Plan.At, Plan.Type, ChargedShare(*B.Bronze, B.Bronze->IdealHeat, Plan.Charge, S),
                      Plan.Direction, S);
        }
        B.Worked.PackRows();
        if (Stages.empty())
        {
            std::fprintf(stderr, "ForgeBench: the test smith struck nothing\n");
            std::abort();
        }
        B.Halfway = Stages[Stages.size() / 2];
        B.Halfway.PackRows();
        B.NextBlow = Plans[Plans.size() / 2];
        B.NextShare = ChargedShare(*B.Bronze, B.Bronze->IdealHeat, B.NextBlow.Charge, S);
        return B;
    }();
    return Made;
}

struct FBlowCase
{
    EVNBlow Type;
    FVector2D At;
    FVector2D Direction;
};

// Two places a tenth of a millimetre apart, in turn: the blow remembers its last result
// for the same bar and place, which a repeated benchmark blow would otherwise measure.
FVector2D Alternate(const FVector2D& At, int64_t Iteration)
{
    return FVector2D(At.X + ((Iteration & 1) ? 0.0001 : 0.0), At.Y);
}

FBlowCase BlowCase(int64_t Index)
{
    switch (Index)
    {
    case 1:
        return {EVNBlow::Peen, FVector2D(0.05, 0.0), FVector2D(0.0, 1.0)};
    case 2:
        return {EVNBlow::Edge, FVector2D(0.05, -1.0), FVector2D()};
    default:
        return {EVNBlow::Flat, FVector2D(0.05, 0.0), FVector2D()};
    }
}

// One blow on the worked bar, from the same bar every time.
void BM_Blow(benchmark::State& State)
{
    const FForgeBench& B = Bench();
    FVNBlowWorkspace Workspace;
    const FBlowCase Case = BlowCase(State.range(0));
    FVNBarGrid Bar = B.Worked;
    int64_t Iteration = 0;
    for (auto _ : State)
    {
        Bar.Thickness = B.Worked.Thickness;
        benchmark::DoNotOptimize(
            ApplyBlow(Workspace, Bar, Alternate(Case.At, Iteration++), Case.Type, B.FullShare, Case.Direction, *B.Settings));
    }
    State.SetLabel(State.range(0) == 0 ? "flat" : (State.range(0) == 1 ? "peen" : "edge"));
}
BENCHMARK(BM_Blow)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMicrosecond);

// The blow on the fresh stock (a narrower bar: fewer cells can change).
void BM_BlowOnStock(benchmark::State& State)
{
    const FForgeBench& B = Bench();
    FVNBlowWorkspace Workspace;
    FVNBarGrid Bar = B.Stock;
    int64_t Iteration = 0;
    for (auto _ : State)
    {
        Bar.Thickness = B.Stock.Thickness;
        benchmark::DoNotOptimize(ApplyBlow(Workspace, Bar, Alternate(FVector2D(0.0, 0.0), Iteration++), EVNBlow::Flat, B.FullShare,
                                           FVector2D(), *B.Settings));
    }
}
BENCHMARK(BM_BlowOnStock)->Unit(benchmark::kMicrosecond);

// What the restoring copy in the blow benchmarks costs on its own.
void BM_RestoreCopy(benchmark::State& State)
{
    const FForgeBench& B = Bench();
    FVNBarGrid Bar = B.Worked;
    for (auto _ : State)
    {
        Bar.Thickness = B.Worked.Thickness;
        benchmark::DoNotOptimize(Bar.Thickness.data());
    }
}
BENCHMARK(BM_RestoreCopy)->Unit(benchmark::kMicrosecond);

// The server after the smith decided to strike: the blow with its strain, the repack, the scrap test.
void BM_ServerBlowWithPack(benchmark::State& State)
{
    const FForgeBench& B = Bench();
    FVNBlowWorkspace Workspace;
    const FVNPlannedBlow& Plan = B.NextBlow;
    FVNBarGrid Bar = B.Halfway;
    std::vector<float> Strain(Bar.Thickness.size(), 0.0f);
    int32 Cracks = 0;
    int64_t Iteration = 0;
    for (auto _ : State)
    {
        Bar.Thickness = B.Halfway.Thickness;
        ApplyBlow(Workspace, Bar, Alternate(Plan.At, Iteration++), Plan.Type, B.NextShare, Plan.Direction, *B.Settings, &Strain, 0.0f,
                  &Cracks);
        Bar.PackRows();
        benchmark::DoNotOptimize(Bar.IsScrap(*B.Gladius));
    }
}
BENCHMARK(BM_ServerBlowWithPack)->Unit(benchmark::kMicrosecond);

// The whole checked blow: the too-thin stop, the warning's counts before and after, the blow, pack and scrap test.
void BM_ServerCheckedBlow(benchmark::State& State)
{
    const FForgeBench& B = Bench();
    FVNBlowWorkspace Workspace;
    const UVNForgingSettings& S = *B.Settings;
    const FVNPlannedBlow& Plan = B.NextBlow;
    FVNBarGrid Bar = B.Halfway;
    std::vector<float> Strain(Bar.Thickness.size(), 0.0f);
    int32 Cracks = 0;
    int64_t Iteration = 0;
    int64_t Refused = 0;
    for (auto _ : State)
    {
        const FVector2D At = Alternate(Plan.At, Iteration++);
        Bar.Thickness = B.Halfway.Thickness;
        if (BlowWouldThin(Workspace, Bar, *B.Gladius, S, At, Plan.Type, B.NextShare, Plan.Direction, 1.0f))
        {
            ++Refused;
        }
        else
        {
            const int32 Before = CountThinCells(Bar, *B.Gladius, S);
            ApplyBlow(Workspace, Bar, At, Plan.Type, B.NextShare, Plan.Direction, S, &Strain, 0.0f, &Cracks);
            benchmark::DoNotOptimize(CountThinCells(Bar, *B.Gladius, S) - Before);
        }
        Bar.PackRows();
        benchmark::DoNotOptimize(Bar.IsScrap(*B.Gladius));
    }
    State.counters["refused"] = static_cast<double>(Refused);
}
BENCHMARK(BM_ServerCheckedBlow)->Unit(benchmark::kMicrosecond);

void BM_BlowWouldThin(benchmark::State& State)
{
    const FForgeBench& B = Bench();
    FVNBlowWorkspace Workspace;
    const FVNPlannedBlow& Plan = B.NextBlow;
    int64_t Iteration = 0;
    for (auto _ : State)
    {
        benchmark::DoNotOptimize(BlowWouldThin(Workspace, B.Halfway, *B.Gladius, *B.Settings, Alternate(Plan.At, Iteration++), Plan.Type,
                                               B.NextShare, Plan.Direction, 1.0f));
    }
}
BENCHMARK(BM_BlowWouldThin)->Unit(benchmark::kMicrosecond);

int64_t RawBytesOf(const FVNBarGrid& Grid)
{
    return int64_t(Grid.Across) * 2 * Grid.Along;
}

// Packing every row anew (each compressed and compared, as after a face blow, which moves them all).
void BM_PackRows(benchmark::State& State)
{
    const FForgeBench& B = Bench();
    FVNBarGrid Bar = B.Worked;
    for (auto _ : State)
    {
        Bar.Cache.Reset();
        benchmark::DoNotOptimize(Bar.PackRows());
    }
    State.SetBytesProcessed(int64_t(State.iterations()) * RawBytesOf(Bar));
}
BENCHMARK(BM_PackRows)->Unit(benchmark::kMicrosecond);

// Packing a bar whose rows have not changed since the last pack (a client's view, a refused blow).
void BM_PackRowsUnchanged(benchmark::State& State)
{
    const FForgeBench& B = Bench();
    FVNBarGrid Bar = B.Worked;
    Bar.PackRows();
    for (auto _ : State)
    {
        benchmark::DoNotOptimize(Bar.PackRows());
    }
}
BENCHMARK(BM_PackRowsUnchanged)->Unit(benchmark::kMicrosecond);

// Plain zlib on the same raw rows: compress2 at the default level into a bound-sized buffer, per row.
void BM_Compress2Rows(benchmark::State& State)
{
    const FForgeBench& B = Bench();
    const FVNBarGrid& Bar = B.Worked;
    std::vector<std::vector<uint8>> Raw;
    for (const FVNBarRow& Row : Bar.Rows)
    {
        std::vector<uint8> Bytes(static_cast<size_t>(Row.RawBytes));
        uLongf Size = static_cast<uLongf>(Bytes.size());
        uncompress(Bytes.data(), &Size, Row.Packed.data(), static_cast<uLong>(Row.Packed.size()));
        Raw.push_back(std::move(Bytes));
    }
    std::vector<uint8> Out(compressBound(static_cast<uLong>(2 * Bar.Along)));
    for (auto _ : State)
    {
        for (const std::vector<uint8>& Row : Raw)
        {
            uLongf Size = static_cast<uLongf>(Out.size());
            compress2(Out.data(), &Size, Row.data(), static_cast<uLong>(Row.size()), Z_DEFAULT_COMPRESSION);
            benchmark::DoNotOptimize(Size);
        }
    }
    State.SetBytesProcessed(int64_t(State.iterations()) * RawBytesOf(Bar));
}
BENCHMARK(BM_Compress2Rows)->Unit(benchmark::kMicrosecond);

// The same raw rows side by side: one zlib stream reset per row (how rows were packed
// first), the engine's compressor (our small-buffer writer, how rows are packed now) and
// libdeflate at the default level (how they were packed before that writer).
void BM_CompressRowsWith(benchmark::State& State)
{
    const FForgeBench& B = Bench();
    const FVNBarGrid& Bar = B.Worked;
    std::vector<std::vector<uint8>> Raw;
    for (const FVNBarRow& Row : Bar.Rows)
    {
        std::vector<uint8> Bytes(static_cast<size_t>(Row.RawBytes));
        uLongf Size = static_cast<uLongf>(Bytes.size());
        uncompress(Bytes.data(), &Size, Row.Packed.data(), static_cast<uLong>(Row.Packed.size()));
        Raw.push_back(std::move(Bytes));
    }
    z_stream Zlib{};
    deflateInit(&Zlib, Z_DEFAULT_COMPRESSION);
    FDeflateCompressor Deflate;
    libdeflate_compressor* Libdeflate = libdeflate_alloc_compressor(6);
    std::vector<uint8> Out;
    std::string Error;
    size_t Packed = 0;
    for (auto _ : State)
    {
        Packed = 0;
        for (const std::vector<uint8>& Row : Raw)
        {
            if (State.range(0) == 0)
            {
                deflateReset(&Zlib);
                Out.resize(deflateBound(&Zlib, Row.size()));
                Zlib.next_in = const_cast<Bytef*>(Row.data());
                Zlib.avail_in = static_cast<uInt>(Row.size());
                Zlib.next_out = Out.data();
                Zlib.avail_out = static_cast<uInt>(Out.size());
                deflate(&Zlib, Z_FINISH);
                Packed += Zlib.total_out;
            }
            else if (State.range(0) == 1)
            {
                benchmark::DoNotOptimize(Deflate.Compress(Row.data(), Row.size(), Out, Error));
                Packed += Out.size();
            }
            else
            {
                Out.resize(libdeflate_zlib_compress_bound(Libdeflate, Row.size()));
                Packed += libdeflate_zlib_compress(Libdeflate, Row.data(), Row.size(), Out.data(), Out.size());
            }
        }
    }
    deflateEnd(&Zlib);
    libdeflate_free_compressor(Libdeflate);
    const char* Labels[] = {"zlib", "engine", "libdeflate"};
    State.SetLabel(Labels[State.range(0)]);
    State.counters["packed_bytes"] = static_cast<double>(Packed);
    State.SetBytesProcessed(int64_t(State.iterations()) * RawBytesOf(Bar));
}
BENCHMARK(BM_CompressRowsWith)->DenseRange(0, 2)->Unit(benchmark::kMicrosecond);

void BM_UnpackRows(benchmark::State& State)
{
    const FForgeBench& B = Bench();
    FVNBarGrid Client;
    Client.Along = B.Worked.Along;
    Client.Across = B.Worked.Across;
    Client.Cell = B.Worked.Cell;
    Client.Rows = B.Worked.Rows;
    for (auto _ : State)
    {
        benchmark::DoNotOptimize(Client.UnpackRows());
    }
    State.SetBytesProcessed(int64_t(State.iterations()) * RawBytesOf(Client));
}
BENCHMARK(BM_UnpackRows)->Unit(benchmark::kMicrosecond);

// A score after every change: the neighbourhood field and the score built again.
void BM_ScoreShapeUncached(benchmark::State& State)
{
    const FForgeBench& B = Bench();
    const bool bFinished = State.range(0) != 0;
    for (auto _ : State)
    {
        B.Worked.Cache.Reset();
        benchmark::DoNotOptimize(ScoreShape(B.Worked, *B.Gladius, *B.Settings, bFinished).Score);
    }
    State.SetLabel(bFinished ? "finished" : "shaping");
}
BENCHMARK(BM_ScoreShapeUncached)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

// A client's overlay scoring an unchanged bar every frame.
void BM_ScoreShapeCached(benchmark::State& State)
{
    const FForgeBench& B = Bench();
    for (auto _ : State)
    {
        benchmark::DoNotOptimize(ScoreShape(B.Worked, *B.Gladius, *B.Settings, true).Score);
    }
}
BENCHMARK(BM_ScoreShapeCached)->Unit(benchmark::kMicrosecond);

void BM_MeasureCoverage(benchmark::State& State)
{
    const FForgeBench& B = Bench();
    for (auto _ : State)
    {
        B.Worked.Cache.Reset();
        benchmark::DoNotOptimize(MeasureCoverage(B.Worked, *B.Gladius, *B.Settings).Inside);
    }
}
BENCHMARK(BM_MeasureCoverage)->Unit(benchmark::kMicrosecond);

// One grinding step as the smith grants it (0.3 s at the wheel, or one pad step), with the repack after it.
void BM_GrindTick(benchmark::State& State)
{
    const FForgeBench& B = Bench();
    UVNForgingSettings& S = *B.Settings;
    const FVNWheelTier* Wheel = S.GetWheelTier(1);
    const int64_t Mode = State.range(0);
    FVNBarGrid Bar = B.Worked;
    const FVector2D Origin = Bar.PatternOrigin(Bar.FindMetalSpan(S.MinThickness), *B.Gladius, S);
    const float Pad = S.BrushStart * S.GrindPadRadius;
    const char* Labels[] = {"wheel faces", "wheel profile", "wheel bevel", "pad faces", "pad faces to thinnest",
                            "pad profile"};
    for (auto _ : State)
    {
        Bar.Thickness = B.Worked.Thickness;
        switch (Mode)
        {
        case 0:
            GrindFaces(Bar, *B.Gladius, 0.5f, 0.3f, Wheel, S);
            break;
        case 1:
            GrindProfile(Bar, 0.5f, 0.03f, 0.3f, Wheel, S);
            break;
        case 2:
            GrindBevel(Bar, *B.Gladius, 0.5f, 1.0f, 20.0f, 0.3f, Wheel, S);
            break;
        case 5:
            PadGrindProfile(Bar, *B.Gladius, Origin.X, Origin.Y, FVector2D(0.0, 0.03), Pad, 0.3f * S.GrindSpeed,
                            Wheel->GrindRate, S);
            break;
        default:
            S.bEvenToThinnest = Mode == 4;
            PadGrindFaces(Bar, *B.Gladius, Origin.X, Origin.Y, FVector2D(0.0, 0.0), Pad, 0.3f * S.GrindSpeed,
                          Wheel->FaceRate, S);
            S.bEvenToThinnest = false;
            break;
        }
        Bar.PackRows();
    }
    State.SetLabel(Labels[Mode]);
}
BENCHMARK(BM_GrindTick)->DenseRange(0, 5)->Unit(benchmark::kMicrosecond);

void BM_PlanTestSmithBlow(benchmark::State& State)
{
    const FForgeBench& B = Bench();
    FVNBlowWorkspace Workspace;
    const UVNForgingSettings& S = *B.Settings;
    for (auto _ : State)
    {
        benchmark::DoNotOptimize(
            PlanTestSmithBlow(B.Stock, *B.Gladius, S, SafeChargeAcceptor(Workspace, B.Stock, *B.Gladius, *B.Bronze, B.Bronze->IdealHeat, S))
                .bValid);
    }
}
BENCHMARK(BM_PlanTestSmithBlow)->Unit(benchmark::kMicrosecond);
} // namespace
