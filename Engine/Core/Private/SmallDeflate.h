// FSmallDeflateWriter: one small whole buffer (at most MaxInput bytes, such as a row of a
// forged bar) as one RFC 1950 stream with the default-level header and a 15-bit window.
// libdeflate sets up some 200 KB of match tables on every call, which costs more than
// compressing a few hundred bytes; this writer's tables are sized to the input and live
// in the writer, so nothing is allocated or cleared beyond what the input touches.
// One-step-lazy matching over short hash chains, then whichever of one dynamic, one fixed
// or one stored block is smallest. FDeflateCompressor owns one and keeps it between calls.
#pragma once
#include "Core/CoreTypes.h"

#include <cstddef>
#include <vector>

class FSmallDeflateWriter
{
public:
    static constexpr size_t MaxInput = 4096;

    // Out holds exactly the stream; Size must be at most MaxInput (Data may be null when 0).
    void Compress(const uint8* Data, size_t Size, std::vector<uint8>& Out);

private:
    static constexpr int32 MaxHashBits = 13;

    struct FMatch
    {
        int32 Length = 0;
        int32 Distance = 0;
    };

    void StartTables(size_t Size);
    FMatch FindMatch(const uint8* Data, int32 Size, int32 At) const;
    FMatch SearchMatch(const uint8* Data, int32 Size, int32 At, uint32 Near, uint16 Link) const;
    void Insert(const uint8* Data, int32 Size, int32 At);
    void AddLiteral(uint8 Byte);
    void AddMatch(const FMatch& Match);
    void FindTokens(const uint8* Data, int32 Size);

    int32 HashBits = 0;
    uint16 Head[size_t{1} << MaxHashBits] = {};
    uint16 Prev[MaxInput] = {};
    // A literal byte (below 256) or a match as Length << 16 | Distance; one per input byte at most.
    uint32 Tokens[MaxInput] = {};
    int32 TokenCount = 0;
    uint32 LiteralFreq[286] = {};
    uint32 DistanceFreq[30] = {};
};
