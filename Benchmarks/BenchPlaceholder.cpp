/*
 * Times an empty loop: the harness's own cost per iteration.
 */
#include <benchmark/benchmark.h>
static void BM_Nothing(benchmark::State& State) { for (auto _ : State) {} }
BENCHMARK(BM_Nothing);
