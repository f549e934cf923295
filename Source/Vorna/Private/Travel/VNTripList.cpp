/*
 * Finds the trip and the member record that hold a character by scanning in start order, so the
 * first match wins and null matches nothing. The list-level lookups go through each trip's own
 * Find, which keeps one rule for what counts as holding. The list owns its trips, and a reference
 * from Add lasts until RemoveEmpty drops that trip.
 */
#include "VNTripList.h"

#include "VNTravelParts.h"

#include <algorithm>
#include <utility>

bool FVNTrip::Holds(const ACharacter* Character) const
{
    return Find(Character) != nullptr;
}

FVNTripMember* FVNTrip::Find(const ACharacter* Character)
{
    return const_cast<FVNTripMember*>(std::as_const(*this).Find(Character));
}

const FVNTripMember* FVNTrip::Find(const ACharacter* Character) const
{
    // Without this, a null query would match a record whose character has vanished.
    if (!Character)
    {
        return nullptr;
    }
    const auto Found = std::find_if(Members.begin(), Members.end(),
                                    [Character](const FVNTripMember& Member) { return Member.Character.Get() == Character; });
    return Found == Members.end() ? nullptr : &*Found;
}

int32 FVNTrip::CountLiving() const
{
    return static_cast<int32>(std::count_if(Members.begin(), Members.end(), [](const FVNTripMember& Member) {
        return !Vorna::TravelParts::IsGone(Member.Character.Get());
    }));
}

FVNTrip* FVNTripList::TripOf(const ACharacter* Character) const
{
    for (const std::unique_ptr<FVNTrip>& Trip : Trips)
    {
        if (Trip->Holds(Character))
        {
            return Trip.get();
        }
    }
    return nullptr;
}

FVNTripMember* FVNTripList::MemberOf(const ACharacter* Character) const
{
    FVNTrip* Trip = TripOf(Character);
    return Trip ? Trip->Find(Character) : nullptr;
}

int32 FVNTripList::FreeLane() const
{
    for (int32 Lane = 0;; ++Lane)
    {
        // With lanes 0, 1 and 3 taken this gives 2; as trips are finite, the search ends.
        if (std::none_of(Trips.begin(), Trips.end(), [Lane](const std::unique_ptr<FVNTrip>& Trip) { return Trip->Lane == Lane; }))
        {
            return Lane;
        }
    }
}

FVNTrip& FVNTripList::Add(std::unique_ptr<FVNTrip> Trip)
{
    Trips.push_back(std::move(Trip));
    return *Trips.back();
}

void FVNTripList::RemoveEmpty()
{
    std::erase_if(Trips, [](const std::unique_ptr<FVNTrip>& Trip) { return Trip->Members.empty(); });
}
