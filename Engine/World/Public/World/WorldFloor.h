// FWorldFloor: the height under which nothing in a world is played. A character
// that drops below it is caught (ACharacter::FellOutOfWorld) instead of falling
// for ever. The world's own map sets it Margin under the map's lowest colliding
// shape, everywhere. Whatever is placed or built lower later (level instances,
// corridors far below the map) sinks it under itself over its own footprint
// only (grown by Margin), so a fall elsewhere is still caught early. A world
// without a map, or whose map collides with nothing, keeps Default. Owned by
// its UWorld; it refers to the actors that sank it without owning them.
#pragma once
#include "Core/Box.h"
#include "Core/CoreTypes.h"

#include "Object/WeakObjectPtr.h"

#include <optional>
#include <vector>

class AActor;

class FWorldFloor
{
public:
    // cm: 10 km down; and 100 m under (and beside) the lowest colliding shape.
    static constexpr double Default = -1.0e6;
    static constexpr double Margin = 1.0e4;

    // The height under which Point is out of the world.
    double GetZAt(const FVector& Point) const;
    // The map's lowest colliding shape reaches down to Lowest (cm): the floor lies Margin under
    // the lowest such point of the maps loaded. Non-finite values are ignored.
    void KeepUnderMap(double Lowest);
    // The actor's colliding shapes are played: under their footprint the floor lies Margin under
    // them. A second call for the same actor (it was rebuilt) replaces its first.
    void KeepUnder(const AActor& Actor);

    // The box around the actor's registered primitives that collide; false for none.
    static bool CollisionBounds(const AActor& Actor, FBox& OutBounds);

private:
    struct FSunk
    {
        TWeakObjectPtr<const AActor> Actor;
        FBox Footprint;
        double Z = Default;
    };
    std::optional<double> MapZ;
    std::vector<FSunk> Sunk;
};
