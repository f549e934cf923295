/*
 * Keeps a token bucket per address and spends a token when a tracked address gets a request
 * through. FilterDatagram asks IsConnectRequest first and calls Allow only on a match, so other
 * datagrams cost nothing. Balances are worked out on demand from the time since the last update,
 * so no timer runs.
 */
#include "EnetConnectLimiter.h"

#include <enet/protocol.h>

#include <algorithm>

bool FEnetConnectLimiter::Allow(uint32 Address, double NowSeconds)
{
    auto Found = Allowances.find(Address);
    if (Found == Allowances.end())
    {
        if (Allowances.size() >= MaxAddresses)
        {
            // A full bucket acts like an unknown address, so erasing it loses nothing. If none is
            // full, the check below lets the newcomer pass untracked.
            ForgetWhole(NowSeconds);
        }
        if (Allowances.size() >= MaxAddresses)
        {
            return true;
        }
        Allowances[Address] = FAllowance{Burst - 1.0, NowSeconds};
        return true;
    }
    FAllowance& Allowance = Found->second;
    Allowance.Tokens = Refilled(Allowance, NowSeconds);
    // Must not move back: an earlier NowSeconds would otherwise let the same span refill twice.
    Allowance.Updated = std::max(Allowance.Updated, NowSeconds);
    // A refusal keeps the refill: an empty bucket asked after 0.25 s holds 0.5, and passes 0.25 s
    // later.
    if (Allowance.Tokens < 1.0)
    {
        return false;
    }
    Allowance.Tokens -= 1.0;
    return true;
}

double FEnetConnectLimiter::Refilled(const FAllowance& Allowance, double NowSeconds)
{
    const double Elapsed = std::max(0.0, NowSeconds - Allowance.Updated);
    return std::min(Burst, Allowance.Tokens + Elapsed * PerSecond);
}

void FEnetConnectLimiter::ForgetWhole(double NowSeconds)
{
    std::erase_if(Allowances, [NowSeconds](const auto& Entry) { return Refilled(Entry.second, NowSeconds) >= Burst; });
}

bool FEnetConnectLimiter::IsConnectRequest(std::span<const uint8> Datagram)
{
    constexpr size_t PeerFieldBytes = 2;
    if (Datagram.size() < PeerFieldBytes)
    {
        return false;
    }
    const uint16 PeerField = static_cast<uint16>((Datagram[0] << 8) | Datagram[1]);
    const uint16 PeerId = PeerField & ~(ENET_PROTOCOL_HEADER_FLAG_MASK | ENET_PROTOCOL_HEADER_SESSION_MASK);
    // A compressed body is no command ENet could read without a compressor: it drops those itself.
    if (PeerId != ENET_PROTOCOL_MAXIMUM_PEER_ID || (PeerField & ENET_PROTOCOL_HEADER_FLAG_COMPRESSED))
    {
        return false;
    }
    // Our hosts check every datagram: the check's four bytes follow the header.
    constexpr size_t CheckBytes = sizeof(enet_uint32);
    // With a sent time the command starts at byte 8 (4 + 4), without one at byte 6 (2 + 4).
    const size_t CommandAt =
        ((PeerField & ENET_PROTOCOL_HEADER_FLAG_SENT_TIME) ? sizeof(ENetProtocolHeader) : PeerFieldBytes) + CheckBytes;
    return Datagram.size() > CommandAt &&
           (Datagram[CommandAt] & ENET_PROTOCOL_COMMAND_MASK) == ENET_PROTOCOL_COMMAND_CONNECT;
}
