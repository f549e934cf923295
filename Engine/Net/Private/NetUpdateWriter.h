// The bytes of one actor's update for one connection: what differs between
// the state a connection was left in and the actor's latest snapshot (owner
// and role, movement, new components, property blocks of the actor, its
// components and their sub-objects), and the state it leaves the connection
// in. An update is written once for every connection that starts from the
// same state in the same group, and shared by them (FSharedDelta).
#pragma once
#include "Net/NetBuffer.h"

#include "NetSentState.h"

#include <deque>

class AActor;
class UNetConnection;

namespace VNNetUpdate
{
// As whom Connection gets Actor: owner or not, its role, and whether this is the opening.
FDeltaGroup GroupOf(const AActor& Actor, const UNetConnection& Connection, bool bInitial);
FDeltaGroup GroupOf(ENetRole RemoteRole, bool bOwned, bool bInitial);
// The body shared by open and update: header, movement, components and properties that differ
// from From, the state they leave the connection in written to To; false (Out unchanged) when
// nothing differs. Versions are the actor's (FServerActor::RestVersions) when Now is its latest
// snapshot, else zero.
bool WriteBody(FNetWriter& Out, const AActor& Actor, const FActorSnapshot& Now, const FRestVersions& Versions,
               const FSentState& From, const FDeltaGroup& Group, FSentState& To);
// The update that brings a connection from From to the actor's latest snapshot, written once for
// every connection that starts there in the same group. Overflow holds it when the entry's list
// is full.
const FSharedDelta& DeltaFor(FServerActor& Entry, const AActor& Actor, const FSentStateRef& From,
                             const FDeltaGroup& Group, std::deque<FSharedDelta>& Overflow);
// The entry's version moved on: its updates are let go of, their bytes' room kept for the next.
void ForgetDeltas(FServerActor& Entry);
} // namespace VNNetUpdate
