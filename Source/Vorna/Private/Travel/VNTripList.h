// The running trips of one world in start order, each behind its own pointer
// so that a reference to one stays good while others start, and the lookups of
// the trip and the member record holding a character. Owned by the travel
// subsystem and shared by its stages; game thread only.
#pragma once
#include "Vorna/Travel/VNTrip.h"

#include <memory>
#include <vector>

class FVNTripList
{
public:
    const std::vector<std::unique_ptr<FVNTrip>>& All() const { return Trips; }
    size_t Num() const { return Trips.size(); }
    FVNTrip& At(size_t Index) { return *Trips[Index]; }
    FVNTrip* TripOf(const ACharacter* Character) const;
    FVNTripMember* MemberOf(const ACharacter* Character) const;
    // The smallest lane number no running trip holds.
    int32 FreeLane() const;
    FVNTrip& Add(std::unique_ptr<FVNTrip> Trip);
    // Drops the trips nobody is left in, the rest keeping their order.
    void RemoveEmpty();

private:
    std::vector<std::unique_ptr<FVNTrip>> Trips;
};
