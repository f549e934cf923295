/*
 * Tells players from other characters and gives the corridor's hazards cheap tests on the gathered
 * pawns, which rule out a hazard part before any costlier query is made.
 */
#include "VNCorridorPawns.h"

#include "Vorna/Characters/Combat/VNCombatComponent.h"
#include "Vorna/Creatures/VNCreature.h"

#include "Movement/Character.h"

#include "Core/Transform.h"

#include <algorithm>
#include <cmath>

namespace Vorna::Hazard
{
bool IsPlayerCharacter(const AActor* Actor)
{
    return Actor && !Cast<AVNCreature>(Actor) && Cast<ACharacter>(Actor) && Actor->FindComponentByClass<UVNCombatComponent>();
}

bool AnyPawnAlong(const std::vector<FVNCorridorPawn>& Pawns, double X, double HalfLength, bool bPlayersOnly)
{
    // An empty list gives false. With X 1000, HalfLength 50 and Reach 40, a pawn at 1085 counts
    // (85 <= 90) and one at 1095 doesn't.
    return std::any_of(Pawns.begin(), Pawns.end(), [&](const FVNCorridorPawn& Pawn) {
        return (Pawn.bPlayer || !bPlayersOnly) && std::fabs(Pawn.Local.X - X) <= HalfLength + Pawn.Reach;
    });
}

bool AnyPawnNearBox(const std::vector<FVNCorridorPawn>& Pawns, const FVector& Centre, const FQuat& Rotation, const FVector& Half,
    bool bPlayersOnly)
{
    // How far an offset lies past the box's face on one axis, zero between the faces.
    const auto Outside = [](double Offset, double Extent) { return std::max(std::fabs(Offset) - Extent, 0.0); };
    return std::any_of(Pawns.begin(), Pawns.end(), [&](const FVNCorridorPawn& Pawn) {
        if (bPlayersOnly && !Pawn.bPlayer)
        {
            return false;
        }
        // Turned into the box's own axes, where the gaps per axis make up the distance to its
        // nearest point; squares spare the root.
        const FVector Offset = Rotation.UnrotateVector(Pawn.Where - Centre);
        const FVector Gap(Outside(Offset.X, Half.X), Outside(Offset.Y, Half.Y), Outside(Offset.Z, Half.Z));
        return Gap.SizeSquared() <= Pawn.Reach * Pawn.Reach;
    });
}

FBox WorldBoundsOf(const FTransform& Frame, const FBox& Local)
{
    return Local.TransformBy(Frame).ExpandBy(1.0);
}
} // namespace Vorna::Hazard
