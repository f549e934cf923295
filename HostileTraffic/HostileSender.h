// One kind of hostile traffic at a server's UDP port, sent from a thread of
// its own that stops by itself after its time (or when told to): empty
// datagrams, garbage, or connect requests that never finish ENet's handshake,
// refreshed every few seconds. It sends to 127.0.0.1 only, at most its rate
// times its time. The half-open requests leave from 127.0.0.2, another
// loopback address, so that the server can tell their address from the real
// players' (the server's few answers to them stay on the loopback too).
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
};

struct FHostilePlan
{
    EHostileTraffic Kind = EHostileTraffic::EmptyDatagrams;
    // Datagrams a second; for half-open connects, Requests every RefreshSeconds instead.
    double PerSecond = 0.0;
    int Requests = 128;
    double RefreshSeconds = 4.0;
    double Seconds = 0.0;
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
    bool TimeIsUp(double Elapsed) const { return bStop || Elapsed >= Plan.Seconds; }

    int Port;
    FHostilePlan Plan;
    std::atomic<bool> bStop{false};
    std::atomic<uint64_t> Sent{0};
    std::atomic<bool> bFailed{false};
    std::string Error;
    std::thread Thread;
};
