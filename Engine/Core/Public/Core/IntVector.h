// FIntVector: three whole numbers (a volume's voxel counts, grid cells).
#pragma once
#include "Core/CoreTypes.h"

struct FIntVector
{
    int32 X = 0;
    int32 Y = 0;
    int32 Z = 0;

    constexpr FIntVector() = default;
    constexpr FIntVector(int32 InX, int32 InY, int32 InZ) : X(InX), Y(InY), Z(InZ) {}
    constexpr bool operator==(const FIntVector&) const = default;
};
