// FVNTravelPlayers: what the stages of a trip ask of players — the characters
// that can travel, a character's party and level (through the hooks the game
// binds), the id its seal and runs are kept under, and placing it with its
// view turned. Players are read from the world's player controllers, never by
// walking its actors. Owned by the travel subsystem; holds nothing of its own.
#pragma once
#include "Vorna/Travel/VNTravelHooks.h"

#include "Core/Vector.h"

#include <string>
#include <vector>

class ACharacter;
class UObject;

class FVNTravelPlayers
{
public:
    FVNTravelPlayers(const UObject& InOwner, const FVNTravelHooks& InHooks) : Owner(InOwner), Hooks(InHooks) {}

    // The characters of the world's players that carry a traveller, in the order the players came.
    std::vector<ACharacter*> Travellers() const;
    // The character first, then its party mates in the world's order.
    std::vector<ACharacter*> PartyOf(const ACharacter* Character) const;
    float PartyLevel(const std::vector<ACharacter*>& Characters) const;
    std::string PlayerIdOf(const ACharacter* Character) const;
    // Teleports to Point (feet), facing LookAt along the ground, stopped, with the view turned too.
    void Place(ACharacter* Character, const FVector& Point, const FVector& LookAt) const;
    // Lets go of held inputs and station work before the character is moved into a trip.
    void ReleaseWork(ACharacter& Character) const;
    const FVNTravelHooks& GetHooks() const { return Hooks; }

private:
    const UObject& Owner;
    const FVNTravelHooks& Hooks;
};
