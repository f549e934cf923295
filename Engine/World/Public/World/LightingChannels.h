// FLightingChannels: which of three channels a light shines on and a primitive
// takes light from. A point light lights a primitive only when they share a
// channel; the sun and the sky's ambient light every channel. Both default to
// channel 0 alone.
#pragma once
#include "Core/CoreTypes.h"

struct FLightingChannels
{
    bool bChannel0 = true;
    bool bChannel1 = false;
    bool bChannel2 = false;

    // Bit n set for channel n.
    uint8 Mask() const
    {
        return static_cast<uint8>((bChannel0 ? 1 : 0) | (bChannel1 ? 2 : 0) | (bChannel2 ? 4 : 0));
    }
};
