/*
 * Registers the record's fields for reflection and compares two records exactly.
 */
#include "Vorna/Persistence/VNPlayerRecord.h"

VN_IMPLEMENT_STRUCT(FVNPlayerRecord,
    VN_FIELD(PlayerId),
    VN_FIELD(Level),
    VN_FIELD(Discovered),
    VN_FIELD(Zone),
    VN_FIELD(Location),
    VN_FIELD(bHasLocation),
    VN_FIELD(SavedAt))

bool FVNPlayerRecord::operator==(const FVNPlayerRecord& Other) const
{
    // The order of Discovered and the time in SavedAt count too, so two records built at different
    // moments differ even if nothing else changed.
    return PlayerId == Other.PlayerId && Level == Other.Level && Discovered == Other.Discovered &&
           Zone == Other.Zone && Location.X == Other.Location.X && Location.Y == Other.Location.Y &&
           Location.Z == Other.Location.Z && bHasLocation == Other.bHasLocation && SavedAt == Other.SavedAt;
}
