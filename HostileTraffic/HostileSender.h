// One kind of hostile traffic at a server's UDP port, sent from a thread of
// its own that stops by itself after its time (or when told to): empty
// datagrams, garbage, connect requests that never finish ENet's handshake,
// or handshakes that finish and then say nothing, both refreshed every few
// seconds. It sends to 127.0.0.1 only, at most its rate times its time. The
// handshakes leave from other loopback addresses (127.0.0.2 and on), so that
// the server can tell their addresses from the real players' (the server's
// few answers to them stay on the loopback too). They speak ENet as the game
// does, every datagram checked, unless told to speak it plain (as games
// before the check did, to measure those).
#pragma once
#include <atomic>
#include <cstdint>
#include <string>
#include <thread>

enum class EHostileTraffic
{
    EmptyDatagrams,
    Garbage,
    HalfOpenConnects,
    // ENet's handshake finished, then silence: Requests peers from each of Addresses addresses.
    SilentHandshakes,
};

struct FHostilePlan
{
    EHostileTraffic Kind = EHostileTraffic::EmptyDatagrams;
    // Datagrams a second; for half-open connects, Requests every RefreshSeconds instead.
    double PerSecond = 0.0;
    int Requests = 128;
    double RefreshSeconds = 4.0;
    double Seconds = 0.0;
    // Silent handshakes: from 127.0.0.2 up.
    int Addresses = 1;
    // ENet without the datagram check.
    bool bPlainEnet = false;
};

class FHostileSender
{
public:
    FHostileSender(int Port, const FHostilePlan& Plan);
    // Stops the thread and waits for it.
    ~FHostileSender();
    FHostileSender(const FHostileSender&) = delete;
    FHostileSender& operator=(const FHostileSender&) = delete;

    uint64_t GetSent() const { return Sent; }
    // Empty unless the traffic could not be sent (no socket, say).
    std::string GetError() const;

private:
    void SendDatagrams();
    void SendHalfOpenConnects();
    void HoldSilentHandshakes();
    bool TimeIsUp(double Elapsed) const { return bStop || Elapsed >= Plan.Seconds; }

    int Port;
    FHostilePlan Plan;
    std::atomic<bool> bStop{false};
    std::atomic<uint64_t> Sent{0};
    std::atomic<bool> bFailed{false};
    std::string Error;
    std::thread Thread;
};
