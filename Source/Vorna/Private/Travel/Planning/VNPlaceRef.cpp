/*
 * Registers the Zone and Gateway fields of FVNPlaceRef with the reflection system.
 */
#include "Vorna/Travel/Planning/VNPlaceRef.h"

VN_IMPLEMENT_STRUCT(FVNPlaceRef,
    VN_FIELD(Zone),
    VN_FIELD(Gateway))
