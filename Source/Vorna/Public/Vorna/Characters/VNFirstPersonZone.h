// AVNFirstPersonZone: a placed volume (the smithy room) inside which players
// see through their own eyes. Its Box (a 2 m cube before the actor's scale,
// without collision) is its root; the zone's size follows the actor's scale.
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

    UBoxComponent* Box = nullptr;
};

// Whether a world point lies inside any first-person zone of the world.
bool IsInFirstPersonZone(const UWorld* World, const FVector& Point);
