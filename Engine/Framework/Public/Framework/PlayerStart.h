// APlayerStart: where players spawn. Starts are kept in the world's actor
// registry (as the point where they stand), so finding one never walks the world.
#pragma once
#include "World/Actor.h"

class APlayerStart : public AActor
{
    VN_CLASS(APlayerStart, AActor)
public:
    APlayerStart();
    bool GetRegistryBounds(FBox& OutBounds) const override;
    FName PlayerStartTag;
};
