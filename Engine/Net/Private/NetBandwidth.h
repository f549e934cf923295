// A server connection's bandwidth budget and the order in which actors wait
// for it. The budget refills at the connection's rate (its NetSpeed, or the
// driver's MaxClientRate) up to a quarter second's worth and pays for every
// byte the connection sent, so a burst is repaid in the frames after it. An
// actor's priority is its NetPriority times the seconds it has waited, weighted
// up when the viewer owns it or stands near it: one that waits gains until it
// goes, so none starves.
#pragma once
#include "Core/Vector.h"

#include <cstddef>
#include <cstdint>

class AActor;
class UNetConnection;
class UNetDriver;

namespace VNNetBandwidth
{
// Seconds of the rate a connection may save up while it sends less.
constexpr double BurstSeconds = 0.25;
// The shortest wait a priority counts: an actor that has just become due still ranks.
constexpr double MinWaitSeconds = 1.0 / 30.0;

// The bytes a second Connection may be sent, 0 when unlimited.
double RateOf(const UNetDriver& Driver, const UNetConnection& Connection);

// Refills the connection's allowance for the time since the last pass, takes off what it sent
// since, and returns the bytes it may send now (a huge number when unlimited).
double RefillAllowance(const UNetDriver& Driver, UNetConnection& Connection);

// How urgently an actor at Location with NetPriority should go to a connection viewing from View
// that has waited Waited seconds.
double PriorityOf(const FVector& Location, float NetPriority, bool bOwned, const FVector& View, double Waited);

// Every how many passes (of PassSeconds each) a moving actor's updates go to a connection viewing
// from View: its own actors, what does not move and what moves within 4 m (it may touch the player)
// every pass; what moves farther about 30 times a second within 10 m, half as often within 30 m, a
// quarter within 80 m and an eighth beyond (each a multiple of the 10 m one's, never more often
// than every pass). What is far changes least on
// the player's screen, and the client's copies glide between updates.
uint32_t PassesBetweenUpdates(const FVector& Location, bool bReplicateMovement, bool bOwned, const FVector& View,
                              double PassSeconds);
// The 10 m movers' count of passes (every band's is a multiple of it).
uint32_t NearestMoverPasses(double PassSeconds);
} // namespace VNNetBandwidth
