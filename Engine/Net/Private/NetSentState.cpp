// Comparing snapshots and sent states by value.
#include "NetSentState.h"

#include "Net/NetClassInfo.h"

#include <algorithm>
#include <iterator>

bool FActorSnapshot::SameMovement(const FActorSnapshot& Other) const
{
    return std::equal(std::begin(Location), std::end(Location), std::begin(Other.Location)) &&
           std::equal(std::begin(Rotation), std::end(Rotation), std::begin(Other.Rotation)) &&
           bReplicateMovement == Other.bReplicateMovement;
}

FActorPartChange FActorSnapshot::ActorPartChange(const FActorSnapshot& Other, const FNetClassInfo& Info) const
{
    FActorPartChange Change;
    Change.bRest = OwnerBytes != Other.OwnerBytes || TopOwner != Other.TopOwner || RemoteRole != Other.RemoteRole;
    if (Properties == Other.Properties)
    {
        return Change;
    }
    const std::vector<const FRepProperty*>& Listed = Info.GetProperties();
    if (Properties.FirstSlots != Other.Properties.FirstSlots || Properties.NumProperties() != Listed.size())
    {
        Change.bRest = true;
        return Change;
    }
    for (size_t Index = 0; Index < Listed.size(); ++Index)
    {
        bool bDiffers = false;
        for (uint32 Slot = Properties.FirstSlots[Index]; Slot < Properties.FirstSlots[Index + 1] && !bDiffers; ++Slot)
        {
            const std::span<const uint8> Mine = Properties.SlotBytes(Slot);
            const std::span<const uint8> Theirs = Other.Properties.SlotBytes(Slot);
            bDiffers = !std::equal(Mine.begin(), Mine.end(), Theirs.begin(), Theirs.end());
        }
        (Listed[Index]->bMovement ? Change.bMoving : Change.bRest) |= bDiffers;
    }
    return Change;
}

bool FActorSnapshot::SameComponentsPart(const FActorSnapshot& Other) const
{
    return Components == Other.Components && Subobjects == Other.Subobjects;
}

bool SameShadow(const FShadowRef& A, const FShadowRef& B)
{
    return A == B || (A && B && *A == *B);
}

bool FSentRest::operator==(const FSentRest& Other) const
{
    const bool bSameComponents = Components == Other.Components ||
                                 (Components && Other.Components && *Components == *Other.Components) ||
                                 (!Components && Other.Components && Other.Components->empty()) ||
                                 (Components && Components->empty() && !Other.Components);
    return OwnerBytes == Other.OwnerBytes && Role == Other.Role && SameShadow(Properties, Other.Properties) &&
           bSameComponents;
}

bool FSentState::operator==(const FSentState& Other) const
{
    return std::equal(std::begin(Location), std::end(Location), std::begin(Other.Location)) &&
           std::equal(std::begin(Rotation), std::end(Rotation), std::begin(Other.Rotation)) &&
           (Rest == Other.Rest || (Rest && Other.Rest && *Rest == *Other.Rest));
}
