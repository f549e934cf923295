// Connect requests per IP address for a listening ENet host: a short burst,
// then a steady trickle, so that one address cannot keep churning the host's
// handshake slots. An address is forgotten once its allowance is whole again;
// the table is bounded, and an address it has no room for goes unchecked (the
// host's limit of peers per address still holds). Owned by the ENet
// transport's state; game thread only.
#pragma once
#include "Core/CoreTypes.h"

#include <span>
#include <unordered_map>

class FEnetConnectLimiter
{
public:
    static constexpr double Burst = 8.0;
    static constexpr double PerSecond = 2.0;
    static constexpr size_t MaxAddresses = 4096;

    // True when a connect request from Address (any stable key; ENet's IPv4 host) may be handled.
    bool Allow(uint32 Address, double NowSeconds);
    size_t NumTracked() const { return Allowances.size(); }

    // True when Datagram is an ENet connect request: a header for no peer, then a connect command.
    static bool IsConnectRequest(std::span<const uint8> Datagram);

private:
    struct FAllowance
    {
        double Tokens = 0.0;
        double Updated = 0.0;
    };
    static double Refilled(const FAllowance& Allowance, double NowSeconds);
    void ForgetWhole(double NowSeconds);

    std::unordered_map<uint32, FAllowance> Allowances;
};
