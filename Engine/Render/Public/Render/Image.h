// FImage: 8-bit RGBA pixels, rows from the top. What a renderer reads back
// for a screenshot.
#pragma once
#include "Core/Color.h"
#include "Core/CoreTypes.h"

#include <vector>

struct FImage
{
    int32 Width = 0;
    int32 Height = 0;
    std::vector<uint8> Pixels;

    bool IsEmpty() const { return Width <= 0 || Height <= 0; }
    // Black for a place outside the image.
    FColor GetPixel(int32 X, int32 Y) const;
};
