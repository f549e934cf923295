// IVNPlayerLevel: what persistence reads and sets of a player's level. The
// player state (in the Game area, above this one) carries the level and
// implements this, so records can be built and applied from here.
#pragma once
#include "Core/CoreTypes.h"

class IVNPlayerLevel
{
public:
    virtual ~IVNPlayerLevel() = default;
    virtual int32 GetPlayerLevel() const = 0;
    // The holder clamps the level to its own bounds.
    virtual void SetPlayerLevel(int32 NewLevel) = 0;
};
