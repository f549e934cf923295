// One 60 Hz frame of a loopback game for replication benchmarks: the network and
// the server's world advance, the server's net driver ticks (the part timed), then
// every client's world and driver take what was sent. Returns the timed seconds,
// as the thread's CPU time: the net tick runs on one thread, and a busy machine
// must not count the time the tick spent waiting for a core.
#pragma once
#include "Framework/NetTestHarness.h"
#include "Net/NetDriver.h"
#include "World/World.h"

#include "ThreadClock.h"

inline double TimeServerReplicationFrame(FNetTestHarness& Harness, int32 Clients, float FrameSeconds)
{
    Harness.Network().Advance(FrameSeconds);
    Harness.ServerWorld()->Tick(FrameSeconds);
    const double Start = ThreadSeconds();
    Harness.ServerDriver()->Tick(FrameSeconds);
    const double End = ThreadSeconds();
    for (int32 Index = 0; Index < Clients; ++Index)
    {
        Harness.ClientWorld(Index)->Tick(FrameSeconds);
        Harness.ClientDriver(Index)->Tick(FrameSeconds);
    }
    return End - Start;
}
