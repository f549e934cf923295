// Zlib round trips for a forged bar's row (64 columns of little-endian uint16, 128 bytes)
// and for a 16 KiB buffer: one-shot FCompression calls against reused zlib streams.
#include "Core/Compression.h"

#include <benchmark/benchmark.h>

#include <random>
#include <string>
#include <vector>

namespace
{
// Sizes must be even: MakeRaw adds two bytes at a time, so an odd size would come out one byte too
// long.
constexpr size_t RowBytes = 128;
constexpr size_t LargeBytes = 16 * 1024;

// Thicknesses in micrometres: a 6 mm bar tapering along the row, with hammer noise.
std::vector<uint8> MakeRaw(size_t Size)
{
    // The fixed seed gives every benchmark the same bytes for a given size, so their times and
    // ratios can be compared.
    std::mt19937 Random(7);
    std::vector<uint8> Raw;
    Raw.reserve(Size);
    for (uint32 Column = 0; Raw.size() < Size; ++Column)
    {
        // Column 0 gives 6000 to 6015 and column 63 gives 7260 to 7275, well inside uint16. Column
        // 64 starts the taper again, so the 16 KiB buffer holds 128 tapers in a row, each with its
        // own noise.
        const uint16 Value = static_cast<uint16>(6000 + (Column % 64) * 20 + Random() % 16);
        // Low byte first: 6000 is 0x1770 and goes in as 0x70, 0x17.
        Raw.push_back(static_cast<uint8>(Value & 0xFF));
        Raw.push_back(static_cast<uint8>(Value >> 8));
    }
    return Raw;
}

void Report(benchmark::State& State, size_t RawSize, size_t PackedSize)
{
    State.SetItemsProcessed(State.iterations());
    // Throughput counts raw bytes for packing and unpacking alike, so it does not depend on how
    // small the packed data gets.
    State.SetBytesProcessed(State.iterations() * static_cast<int64_t>(RawSize));
    // Packed size as a percentage of raw, so lower is better: 32 bytes from 128 would show 25.
    State.counters["ratio%"] = 100.0 * static_cast<double>(PackedSize) / static_cast<double>(RawSize);
}

void BM_CompressMemory(benchmark::State& State)
{
    const std::vector<uint8> Raw = MakeRaw(static_cast<size_t>(State.range(0)));
    std::vector<uint8> Packed;
    std::string Error;
    for (auto _ : State)
    {
        FCompression::CompressMemory("Zlib", Raw, Packed, Error);
        benchmark::DoNotOptimize(Packed.data());
    }
    Report(State, Raw.size(), Packed.size());
}

void BM_DeflaterReused(benchmark::State& State)
{
    const std::vector<uint8> Raw = MakeRaw(static_cast<size_t>(State.range(0)));
    // Made before the loop, so its setup is not timed; this is what sets the benchmark apart from
    // BM_CompressMemory, which goes through the one-shot call each time.
    FZlibDeflater Deflater;
    std::vector<uint8> Packed;
    for (auto _ : State)
    {
        Deflater.Compress(Raw.data(), Raw.size(), Packed);
        benchmark::DoNotOptimize(Packed.data());
    }
    Report(State, Raw.size(), Packed.size());
}

void BM_RoundTripOneShot(benchmark::State& State)
{
    const std::vector<uint8> Raw = MakeRaw(static_cast<size_t>(State.range(0)));
    std::vector<uint8> Packed;
    std::vector<uint8> Unpacked;
    std::string Error;
    for (auto _ : State)
    {
        FCompression::CompressMemory("Zlib", Raw, Packed, Error);
        // The raw size has to be passed in because a zlib stream does not record its unpacked
        // length.
        FCompression::UncompressMemory("Zlib", Packed, Raw.size(), Unpacked, Error);
        benchmark::DoNotOptimize(Unpacked.data());
    }
    // Compared after the loop so that the check adds nothing to the time. It sees the last
    // iteration's output only.
    if (Unpacked != Raw)
    {
        State.SkipWithError("round trip changed the data");
    }
    Report(State, Raw.size(), Packed.size());
}

void BM_RoundTripReused(benchmark::State& State)
{
    const std::vector<uint8> Raw = MakeRaw(static_cast<size_t>(State.range(0)));
    FZlibDeflater Deflater;
    FZlibInflater Inflater;
    std::vector<uint8> Packed;
    std::vector<uint8> Unpacked;
    for (auto _ : State)
    {
        Deflater.Compress(Raw.data(), Raw.size(), Packed);
        Inflater.Uncompress(Packed.data(), Packed.size(), Raw.size(), Unpacked);
        benchmark::DoNotOptimize(Unpacked.data());
    }
    if (Unpacked != Raw)
    {
        State.SkipWithError("round trip changed the data");
    }
    Report(State, Raw.size(), Packed.size());
}

void BM_UncompressMemory(benchmark::State& State)
{
    const std::vector<uint8> Raw = MakeRaw(static_cast<size_t>(State.range(0)));
    std::vector<uint8> Packed;
    std::vector<uint8> Unpacked;
    std::string Error;
    // Packed once up front, so the loop times unpacking alone.
    FCompression::CompressMemory("Zlib", Raw, Packed, Error);
    for (auto _ : State)
    {
        FCompression::UncompressMemory("Zlib", Packed, Raw.size(), Unpacked, Error);
        benchmark::DoNotOptimize(Unpacked.data());
    }
    Report(State, Raw.size(), Packed.size());
}

void BM_InflaterReused(benchmark::State& State)
{
    const std::vector<uint8> Raw = MakeRaw(static_cast<size_t>(State.range(0)));
    std::vector<uint8> Packed;
    std::vector<uint8> Unpacked;
    std::string Error;
    // The input comes from the same one-shot call as in BM_UncompressMemory, so both benchmarks
    // unpack data made the same way and differ only in the unpacker.
    FCompression::CompressMemory("Zlib", Raw, Packed, Error);
    FZlibInflater Inflater;
    for (auto _ : State)
    {
        Inflater.Uncompress(Packed.data(), Packed.size(), Raw.size(), Unpacked);
        benchmark::DoNotOptimize(Unpacked.data());
    }
    Report(State, Raw.size(), Packed.size());
}
} // namespace

// Each Arg is a separate run and reaches the benchmark as State.range(0), the raw size in bytes.
BENCHMARK(BM_CompressMemory)->Arg(RowBytes)->Arg(LargeBytes);
BENCHMARK(BM_DeflaterReused)->Arg(RowBytes)->Arg(LargeBytes);
BENCHMARK(BM_UncompressMemory)->Arg(RowBytes)->Arg(LargeBytes);
BENCHMARK(BM_InflaterReused)->Arg(RowBytes)->Arg(LargeBytes);
BENCHMARK(BM_RoundTripOneShot)->Arg(RowBytes)->Arg(LargeBytes);
BENCHMARK(BM_RoundTripReused)->Arg(RowBytes)->Arg(LargeBytes);
