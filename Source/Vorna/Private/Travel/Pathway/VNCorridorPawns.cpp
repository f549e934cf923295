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

bool AnyPawnAlong(const std::vector<FVNCorridorPawn>& Pawns, double X, double HalfLength)
{
    return std::any_of(Pawns.begin(), Pawns.end(),
        [&](const FVNCorridorPawn& Pawn) { return std::fabs(Pawn.Local.X - X) <= HalfLength + Pawn.Reach; });
}

FBox WorldBoundsOf(const FTransform& Frame, const FBox& Local)
{
    return Local.TransformBy(Frame).ExpandBy(1.0);
}
} // namespace Vorna::Hazard
