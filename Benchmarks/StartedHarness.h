#pragma once
// A loopback server and its clients for the network benchmarks. The server loads its map from the
// project's Content/ and Config/, found from where the benchmark runs (build/bench); run elsewhere it
// does not start, and the benchmark stops with that reason instead of crashing on the missing world.

#include "Framework/NetTestHarness.h"

#include <cstdio>
#include <cstdlib>
#include <memory>

inline std::unique_ptr<FNetTestHarness> StartHarness(const FNetTestHarnessOptions& Options)
{
    auto Harness = std::make_unique<FNetTestHarness>(Options);
    if (!Harness->ServerWorld())
    {
        std::fprintf(stderr, "The benchmark's server did not start on map \"%s\": run it from build/bench, where the "
                             "project's Content/ and Config/ are found.\n",
            Options.Map.c_str());
        std::exit(2);
    }
    return Harness;
}
