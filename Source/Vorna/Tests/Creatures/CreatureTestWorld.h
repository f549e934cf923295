// A corridor world for creature tests: the character test game (60 Hz, the
// shipped settings, a wide floor at z = 0) with two side walls 12 m apart
// along X, a player standing in it and creatures of the shipped kinds spawned
// the way the pathway spawns them, aimed at that player. The kinds show their
// grey boxes (the state machine and the box look are what most tests watch);
// a fixture that sets bShippedBodies keeps the kinds' shipped models.
#pragma once
#include "Characters/CharacterTestWorld.h"

#include "Vorna/Creatures/VNCreature.h"

class UVNCreatureSettings;

class FCreatureTest : public FCharacterTest
{
protected:
    void SetUp() override;
    // The walls, the player and two frames, in the game StartGame made.
    void BuildCorridor();

    UVNCreatureSettings& Creatures() const;
    // The index of the shipped kind of that name (a failed assertion when there is none).
    int32 KindNamed(const char* Name) const;
    // A creature of the kind whose feet stand at Feet, chasing Target (none: the first player's
    // pawn), set up in the pathway's order; without EmergeAt it starts chasing at once.
    AVNCreature* SpawnCreature(int32 Kind, const FVector& Feet, APawn* Target, bool bElite = false);
    // The creature placed so that its gap to the player is Gap cm, along -X from the player.
    AVNCreature* SpawnAtGap(int32 Kind, double Gap, bool bElite = false);
    // Steps until Done or Seconds have passed; whether Done came true.
    bool StepUntil(double Seconds, const std::function<bool()>& Done);

    AVNCharacter* Player = nullptr;
    bool bShippedBodies = false;
};

// The same corridor with the kinds' shipped models and clips.
class FShippedCreatureTest : public FCreatureTest
{
protected:
    FShippedCreatureTest() { bShippedBodies = true; }
};
