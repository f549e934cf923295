// FVNPlaceRef: where a gateway stands across worlds — its zone and its id in
// that zone. Player records keep the places a player discovered as these.
#pragma once
#include "Core/Name.h"
#include "Object/Reflection.h"

struct FVNPlaceRef
{
    VN_STRUCT(FVNPlaceRef)
    FName Zone;
    FName Gateway;

    bool operator==(const FVNPlaceRef& Other) const { return Zone == Other.Zone && Gateway == Other.Gateway; }
};
