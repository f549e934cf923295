// AVNFirstPersonZone: a placed volume (the smithy room) inside which players
// see through their own eyes. Its Box (a 2 m cube before the actor's scale,
// without collision) is its root; the zone's size follows the actor's scale.
// Zones are kept in the world's actor registry, so a character asking every
// frame whether it stands in one looks only at the zones near it.
#pragma once
#include "World/Actor.h"

class UBoxComponent;
class UWorld;

class AVNFirstPersonZone : public AActor
{
    VN_CLASS(AVNFirstPersonZone, AActor)
public:
    AVNFirstPersonZone();

    // Whether a world point lies inside the box (a point on a face counts). A zone flattened to
    // nothing on some axis contains no point.
    bool Contains(const FVector& WorldPoint) const;
    bool GetRegistryBounds(FBox& OutBounds) const override;

    UBoxComponent* Box = nullptr;
};

// Whether a world point lies inside any first-person zone of the world.
bool IsInFirstPersonZone(const UWorld* World, const FVector& Point);
