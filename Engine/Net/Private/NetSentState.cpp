// Comparing snapshots and sent states by value.
#include "NetSentState.h"

#include "Net/NetClassInfo.h"

#include <algorithm>
#include <iterator>

// Null matches only null: a null shadow and one without slots compare different, though both stand
// for nothing sent.
bool SameShadow(const FShadowRef& A, const FShadowRef& B)
{
    return A == B || (A && B && *A == *B);
}

bool FSentRest::operator==(const FSentRest& Other) const
{
    // A null list and an empty one count as the same, since neither names a component; null
    // against a list of one fails all four tests.
    const bool bSameComponents = Components == Other.Components ||
                                 (Components && Other.Components && *Components == *Other.Components) ||
                                 (!Components && Other.Components && Other.Components->empty()) ||
                                 (Components && Components->empty() && !Other.Components);
    return OwnerBytes == Other.OwnerBytes && Role == Other.Role && SameShadow(Properties, Other.Properties) &&
           bSameComponents;
}

// bRestOwner is not compared, so Interned checks the group's owner flag itself before sharing a
// state. With NumMoving 2 and MovingEnds {4, 12}, the first 12 moving bytes are compared and the
// leftover room ignored; with NumMoving 0, no end is read.
bool FSentState::operator==(const FSentState& Other) const
{
    // Moving bytes kept by one and not the other: taken as different (only sharing is lost).
    const bool bSameMoving =
        bMovingKept == Other.bMovingKept &&
        (!bMovingKept || (NumMoving == Other.NumMoving &&
                          std::equal(MovingEnds, MovingEnds + NumMoving, Other.MovingEnds) &&
                          std::equal(MovingBytes, MovingBytes + (NumMoving == 0 ? 0 : MovingEnds[NumMoving - 1]),
                                     Other.MovingBytes)));
    // Quantized integers, so exact equality is enough. States sharing one Rest skip the deep
    // comparison.
    return bSameMoving && std::equal(std::begin(Location), std::end(Location), std::begin(Other.Location)) &&
           std::equal(std::begin(Rotation), std::end(Rotation), std::begin(Other.Rotation)) &&
           (Rest == Other.Rest || (Rest && Other.Rest && *Rest == *Other.Rest));
}
