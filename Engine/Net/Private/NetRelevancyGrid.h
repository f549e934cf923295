// The server's replicated actors of one replication pass, filed by where they
// stand, so each connection tests only the actors near its view (and those
// whose relevancy does not depend on distance) instead of every actor. The
// replication pass builds it every frame from its own list of actors and owns
// it; the grid holds indices into that list and no pointer outlives the pass.
#pragma once
#include "Core/Vector.h"

#include "World/EngineTypes.h"

#include <cstdint>
#include <span>
#include <unordered_map>
#include <utility>
#include <vector>

class AActor;

// What relevancy (and the bandwidth's ranking) reads of one actor, read once a pass rather than
// once per connection.
struct FNetRelevancyFacts
{
    const AActor* Actor = nullptr;
    // The end of its owner chain (itself when it has no owner).
    const AActor* TopOwner = nullptr;
    FVector Location;
    double CullDistanceSquared = 0.0;
    bool bOnlyRelevantToOwner = false;
    bool bAlwaysRelevant = false;
    bool bReplicateMovement = false;
    ENetRole RemoteRole = ENetRole::None;
    float NetPriority = 1.0f;

    static FNetRelevancyFacts Of(const AActor& Actor);
};

class FNetRelevancyGrid
{
public:
    // Actors[i] stands for index i; Owners are the connections' own actors, the only ones Gather is
    // asked about.
    void Build(const std::vector<FNetRelevancyFacts>& Actors, std::span<const AActor* const> Owners);

    // Appends the indices of every actor that can be relevant to a connection viewing from Where
    // whose own actor is OwningActor (may be null), the always relevant ones left out: a superset of
    // the relevant ones, unordered and possibly with repeats.
    void Gather(const FVector& Where, const AActor* OwningActor, std::vector<size_t>& Out) const;
    // Relevant to every connection (always relevant, not only to an owner), in index order.
    const std::vector<size_t>& AlwaysRelevant() const { return Always; }

private:
    void Clear(std::span<const AActor* const> Owners);
    void Add(const FNetRelevancyFacts& Actor, size_t Index);

    std::unordered_map<int64_t, std::vector<size_t>> Cells;
    // Seeing farther than the grid looks, or standing nowhere a cell can hold: every connection
    // tests them. Owner-only actors are filed by owner alone.
    std::vector<size_t> Everywhere;
    std::vector<size_t> Always;
    // By top owner (an actor without owner is its own), and an owned actor under itself too: the
    // connection whose actor that is always has them. Only the connections' own actors are filed:
    // every other actor costs one look in a table that small.
    std::unordered_map<const AActor*, std::vector<size_t>> OwnedBy;
    // How many cells round the view's own a connection must look, for the farthest-seeing actor filed.
    int32_t Reach = 0;
    size_t Filed = 0;
};
