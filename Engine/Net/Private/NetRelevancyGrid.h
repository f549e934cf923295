// The server's replicated actors of one replication pass, filed by where they
// stand, so each connection tests only the actors near its view (and those
// whose relevancy does not depend on distance) instead of every actor. The
// replication pass builds it every frame from its own list of actors and owns
// it; the grid holds indices into that list and no pointer outlives the pass.
#pragma once
#include "Core/Vector.h"

#include <cstdint>
#include <unordered_map>
#include <utility>
#include <vector>

class AActor;

class FNetRelevancyGrid
{
public:
    // Actors[i].first is the actor the index i stands for.
    template <class FPair>
    void Build(const std::vector<FPair>& Actors)
    {
        Clear();
        for (size_t Index = 0; Index < Actors.size(); ++Index)
        {
            Add(*Actors[Index].first, Index);
        }
    }

    // Appends the indices of every actor that can be relevant to a connection viewing from Where
    // whose own actor is OwningActor (may be null): a superset of the relevant ones, unordered and
    // possibly with repeats.
    void Gather(const FVector& Where, const AActor* OwningActor, std::vector<size_t>& Out) const;

private:
    void Clear();
    void Add(const AActor& Actor, size_t Index);

    std::unordered_map<int64_t, std::vector<size_t>> Cells;
    // Relevant whatever the distance (always relevant), seeing farther than the grid looks, or
    // standing nowhere a cell can hold. Owner-only actors are filed by owner alone.
    std::vector<size_t> Everywhere;
    // By top owner (an actor without owner is its own), and an owned actor under itself too: the
    // connection whose actor that is always has them.
    std::unordered_map<const AActor*, std::vector<size_t>> OwnedBy;
    // How many cells round the view's own a connection must look, for the farthest-seeing actor filed.
    int32_t Reach = 0;
    size_t Filed = 0;
};
