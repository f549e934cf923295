// APlayerStart: where players spawn.
#pragma once
#include "World/Actor.h"

class APlayerStart : public AActor
{
    VN_CLASS(APlayerStart, AActor)
public:
    APlayerStart();
    FName PlayerStartTag;
};
