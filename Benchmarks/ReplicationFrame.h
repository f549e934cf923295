// One 60 Hz frame of a loopback game for replication benchmarks: the network and
// the server's world advance, the server's net driver ticks (the part timed), then
// every client's world and driver take what was sent. Returns the timed seconds.
#pragma once
#include "Framework/NetTestHarness.h"
#include "Net/NetDriver.h"
#include "World/World.h"

#include <chrono>

inline double TimeServerReplicationFrame(FNetTestHarness& Harness, int32 Clients, float FrameSeconds)
{
    Harness.Network().Advance(FrameSeconds);
    Harness.ServerWorld()->Tick(FrameSeconds);
    const auto Start = std::chrono::steady_clock::now();
    Harness.ServerDriver()->Tick(FrameSeconds);
    const auto End = std::chrono::steady_clock::now();
    for (int32 Index = 0; Index < Clients; ++Index)
    {
        Harness.ClientWorld(Index)->Tick(FrameSeconds);
        Harness.ClientDriver(Index)->Tick(FrameSeconds);
    }
    return std::chrono::duration<double>(End - Start).count();
}
