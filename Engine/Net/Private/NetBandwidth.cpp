/*
 * Works out what a connection may be sent now, how actors rank for it and how often a mover's
 * updates go out. Only RefillAllowance changes state, which it keeps in the connection's internals
 * between passes; the other functions just compute from their arguments.
 */
#include "NetBandwidth.h"

#include "NetDriverInternals.h"

#include "World/Actor.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace VNNetBandwidth
{
double RateOf(const UNetDriver& Driver, const UNetConnection& Connection)
{
    return static_cast<double>(std::max(Connection.NetSpeed > 0 ? Connection.NetSpeed : Driver.MaxClientRate, 0));
}

double RefillAllowance(const UNetDriver& Driver, UNetConnection& Connection)
{
    FConnectionInternals& Internals = Connection.Internals();
    const uint64 Out = Internals.Stats.BytesSent + VNNetDriver::QueuedBytes(Connection);
    // Out includes queued bytes and may shrink; the min makes that zero spent instead of a wrapped
    // number.
    const uint64 Spent = Out - std::min(Out, Internals.CountedOut);
    Internals.CountedOut = Out;
    const double Rate = RateOf(Driver, Connection);
    const double Now = Driver.GetTime();
    if (Rate <= 0.0)
    {
        // Marks the budget as not started, so a limit set later begins with a full one.
        Internals.AllowanceTime = -1.0;
        return std::numeric_limits<double>::max();
    }
    const double Cap = Rate * BurstSeconds;
    if (Internals.AllowanceTime < 0.0)
    {
        // The handshake is not charged: the budget starts full.
        Internals.Allowance = Cap;
    }
    else
    {
        Internals.Allowance = std::min(Internals.Allowance + Rate * std::max(Now - Internals.AllowanceTime, 0.0), Cap);
        // Taken off after the cap, so it may go negative. At rate 10000 the cap is 2500; spending
        // 4000 from there leaves -1500, repaid in 0.15 seconds.
        Internals.Allowance -= static_cast<double>(Spent);
    }
    Internals.AllowanceTime = Now;
    return Internals.Allowance;
}

double PriorityOf(const FVector& Location, float NetPriority, bool bOwned, const FVector& View, double Waited)
{
    double Weight = 4.0;
    if (!bOwned)
    {
        // By metres from the viewer: what is close changes most on the player's screen.
        const double MetresSquared = FVector::DistSquared(Location, View) / 1.0e4;
        Weight = MetresSquared < 20.0 * 20.0 ? 2.0 : MetresSquared < 60.0 * 60.0 ? 1.0 : MetresSquared < 150.0 * 150.0 ? 0.5 : 0.25;
    }
    // The floor of 0.01 lets even a zero priority grow with waiting.
    return static_cast<double>(std::max(NetPriority, 0.01f)) * Weight * std::max(Waited, MinWaitSeconds);
}

uint32_t NearestMoverPasses(double PassSeconds)
{
    return PassSeconds > 0.0 ? static_cast<uint32_t>(std::max(1.0, std::round(1.0 / (30.0 * PassSeconds)))) : 1;
}

uint32_t PassesBetweenUpdates(const FVector& Location, bool bReplicateMovement, bool bOwned, const FVector& View,
                              double PassSeconds)
{
    if (bOwned || !bReplicateMovement)
    {
        return 1;
    }
    const double MetresSquared = FVector::DistSquared(Location, View) / 1.0e4;
    if (MetresSquared < 4.0 * 4.0)
    {
        return 1;
    }
    const uint32_t Band = MetresSquared < 10.0 * 10.0 ? 0 : MetresSquared < 30.0 * 30.0 ? 1 : MetresSquared < 80.0 * 80.0 ? 2 : 3;
    // At 60 passes a second the nearest band gets 2, and the shift makes the others 4, 8 and 16.
    return NearestMoverPasses(PassSeconds) << Band;
}
} // namespace VNNetBandwidth
