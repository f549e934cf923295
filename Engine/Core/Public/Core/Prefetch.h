// Asking for a span of memory ahead of its use, a cache line at a time: for
// walks over cold objects where the next item's address is known before the
// current one is done. A hint only; nothing is read or written.
#pragma once
#include <cstddef>

namespace VNPrefetch
{
inline constexpr size_t CacheLine = 64;

// For reading.
inline void Lines(const void* Start, size_t Bytes)
{
    const char* Byte = static_cast<const char*>(Start);
    for (size_t Offset = 0; Offset < Bytes; Offset += CacheLine)
    {
        __builtin_prefetch(Byte + Offset);
    }
}

// For writing (the lines are about to change).
inline void LinesForWrite(const void* Start, size_t Bytes)
{
    const char* Byte = static_cast<const char*>(Start);
    for (size_t Offset = 0; Offset < Bytes; Offset += CacheLine)
    {
        __builtin_prefetch(Byte + Offset, 1);
    }
}
} // namespace VNPrefetch
