#!/usr/bin/env bash
# Builds the libFuzzer targets with clang (address and undefined-behaviour checks on) into
# build-fuzz/ and runs the packet-reader fuzzer for a bounded time.
#   scripts/fuzz.sh [seconds]     (default 60; the corpus grows in build-fuzz/corpus/NetPacket)
# Needs clang and libclang-rt-14-dev (Debian); the normal build does not.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
seconds="${1:-60}"
build="${VORNA_FUZZ_BUILD_DIR:-$root/build-fuzz}"
sanitizers="-fsanitize=address,undefined -fno-sanitize-recover=undefined"
if [[ ! -f "$build/build.ninja" ]]; then
  cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DCMAKE_CXX_COMPILER=clang++ -DVORNA_BUILD_FUZZERS=ON -DVORNA_BUILD_TESTS=OFF -DVORNA_BUILD_BENCHMARKS=OFF \
    -DCMAKE_CXX_FLAGS="-fsanitize=fuzzer-no-link $sanitizers" -DCMAKE_EXE_LINKER_FLAGS="$sanitizers"
fi
cmake --build "$build" --target NetPacketFuzz
# The engine tests' small project unless told otherwise: its maps hold only framework classes.
export VORNA_PROJECT_DIR="${VORNA_PROJECT_DIR:-$root/Engine/TestSupport/TestProject}"
corpus="$build/corpus/NetPacket"
mkdir -p "$corpus"
# Real packets of a short session seed the corpus.
VORNA_FUZZ_SEEDS="$corpus" "$build/fuzz/NetPacketFuzz" -runs=0 "$corpus" > /dev/null 2>&1 || true
"$build/fuzz/NetPacketFuzz" -max_total_time="$seconds" -max_len=4096 -timeout=10 "$corpus"
