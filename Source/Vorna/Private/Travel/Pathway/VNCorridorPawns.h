// The characters a corridor's hazards look at in one server frame, gathered once:
// where each stands in the corridor's frame, how far its body reaches, and whether
// it is a player. Travel never names the player character: a player is a character
// carrying the combat bookkeeping that is not a creature.
#pragma once
#include "Core/Box.h"
#include "Core/Quat.h"
#include "Core/Vector.h"

#include <vector>

class AActor;
class ACharacter;
struct FTransform;

struct FVNCorridorPawn
{
    ACharacter* Character = nullptr;
    FVector Where = FVector(0.0, 0.0, 0.0); // world, the capsule's centre
    FVector Local = FVector(0.0, 0.0, 0.0); // corridor frame, the capsule's centre
    double Feet = 0.0;                      // corridor frame z of the capsule's bottom
    double Reach = 0.0;                     // cm from its centre that any part of it may touch
    bool bPlayer = false;
};

namespace Vorna::Hazard
{
bool IsPlayerCharacter(const AActor* Actor);
// Whether any pawn's reach comes within HalfLength of the corridor distance X (cm along): else nothing
// of a hazard part that long, wherever it is across the corridor, can touch one. With bPlayersOnly
// only players count (a hazard that hurts nothing else need not look for creatures).
bool AnyPawnAlong(const std::vector<FVNCorridorPawn>& Pawns, double X, double HalfLength, bool bPlayersOnly = false);
// Whether any pawn's reach comes within the box at Centre turned by Rotation with half extents Half
// (all in the world): else an overlap query of that box can find none of them.
bool AnyPawnNearBox(const std::vector<FVNCorridorPawn>& Pawns, const FVector& Centre, const FQuat& Rotation, const FVector& Half,
    bool bPlayersOnly = false);
// A world box holding every point that Frame takes from the box Local, grown by a centimetre so that
// rounding never keeps out a point the test in the corridor's frame would let in.
FBox WorldBoundsOf(const FTransform& Frame, const FBox& Local);
} // namespace Vorna::Hazard
