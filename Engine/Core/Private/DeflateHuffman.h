// The pieces of a deflate block (RFC 1951) that FSmallDeflateWriter builds on: the length
// and distance symbols with their extra bits, length-limited Huffman code lengths from
// symbol counts, and the canonical codes for those lengths, bit-reversed because deflate
// writes codes from their first bit into the low end of each byte.
#pragma once
#include "Core/CoreTypes.h"

#include <bit>

namespace VNDeflateHuffman
{
struct FSymbol
{
    // Index into the length symbols (0..28, written as 257 + index) or the distance ones (0..29).
    int32 Index;
    int32 ExtraBits;
    uint32 Extra;
};

inline constexpr int32 LengthBase[29] = {3,  4,  5,  6,  7,  8,  9,  10, 11,  13,  15,  17,  19,  23, 27,
                                         31, 35, 43, 51, 59, 67, 83, 99, 115, 131, 163, 195, 227, 258};
inline constexpr int32 DistanceBase[30] = {1,    2,    3,    4,    5,    7,     9,     13,    17,   25,
                                           33,   49,   65,   97,   129,  193,   257,   385,   513,  769,
                                           1025, 1537, 2049, 3073, 4097, 6145, 8193, 12289, 16385, 24577};

// Length is 3..258: symbols 0..7 are single lengths, then four per doubling, 258 its own.
inline FSymbol LengthSymbol(int32 Length)
{
    const uint32 V = static_cast<uint32>(Length - 3);
    int32 Index = static_cast<int32>(V);
    if (Length == 258)
    {
        Index = 28;
    }
    else if (V >= 8)
    {
        const int32 Top = std::bit_width(V) - 1;
        Index = 4 * (Top - 1) + static_cast<int32>((V >> (Top - 2)) & 3u);
    }
    const int32 ExtraBits = (Index < 8 || Index == 28) ? 0 : Index / 4 - 1;
    return {Index, ExtraBits, static_cast<uint32>(Length - LengthBase[Index])};
}

// Distance is 1..32768: symbols 0..3 are single distances, then two per doubling.
inline FSymbol DistanceSymbol(int32 Distance)
{
    const uint32 V = static_cast<uint32>(Distance - 1);
    int32 Index = static_cast<int32>(V);
    if (V >= 4)
    {
        const int32 Top = std::bit_width(V) - 1;
        Index = 2 * Top + static_cast<int32>((V >> (Top - 1)) & 1u);
    }
    const int32 ExtraBits = Index < 4 ? 0 : Index / 2 - 1;
    return {Index, ExtraBits, static_cast<uint32>(Distance - DistanceBase[Index])};
}

// Optimal lengths for Count symbols (at most 288, counts below 2^23) no longer than MaxBits. Unused symbols
// get 0; when fewer than two are used, two get length 1 so every inflater takes the code.
void BuildLengths(const uint32* Freq, int32 Count, int32 MaxBits, uint8* OutLengths);
// Canonical codes for the lengths, each reversed within its length.
void BuildCodes(const uint8* Lengths, int32 Count, uint16* OutCodes);
} // namespace VNDeflateHuffman
