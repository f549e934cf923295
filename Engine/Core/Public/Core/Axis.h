// Names the three local axes: X forward, Y right, Z up.
#pragma once
#include "Core/CoreTypes.h"

enum class EAxis : uint8
{
    X,
    Y,
    Z,
};
