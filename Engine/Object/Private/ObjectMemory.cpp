#include "Object/ObjectMemory.h"

#include "Core/Prefetch.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <new>

namespace
{
#if defined(__SANITIZE_ADDRESS__)
constexpr bool bPooled = false;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr bool bPooled = false;
#else
constexpr bool bPooled = true;
#endif
#else
constexpr bool bPooled = true;
#endif

constexpr std::size_t Granule = 16;
constexpr std::size_t LargestPooled = 2048;
constexpr std::size_t SizeClasses = LargestPooled / Granule;
constexpr std::size_t ChunkBytes = 64 * 1024;
constexpr std::size_t CacheLine = 64;
// Of a free block loaded ahead, at most this much: an actor or a scene component.
constexpr std::size_t PrefetchedBytes = 512;

struct FFreeBlock
{
    FFreeBlock* Next;
};

struct FPool
{
    std::array<FFreeBlock*, SizeClasses> FreeLists{};
    // The chunk new blocks are cut from, front to back.
    char* ChunkCursor = nullptr;
    char* ChunkEnd = nullptr;
};

// Never destroyed: objects owned by statics are freed during exit.
FPool& Pool()
{
    static FPool* Instance = new FPool();
    return *Instance;
}

// Blocks this large start on a cache line and fill whole lines: an object then spreads over as
// few lines as its size allows, and no two objects share one (objects are read cold, one by one).
constexpr std::size_t LineAlignedFrom = 128;

std::size_t ClassOf(std::size_t Size)
{
    return (Size + Granule - 1) / Granule - 1;
}

std::size_t BlockBytesOf(std::size_t Class)
{
    const std::size_t Bytes = (Class + 1) * Granule;
    return Bytes >= LineAlignedFrom ? (Bytes + CacheLine - 1) / CacheLine * CacheLine : Bytes;
}

char* AlignUp(char* At, std::size_t Alignment)
{
    const auto Address = reinterpret_cast<std::uintptr_t>(At);
    return At + ((Alignment - Address % Alignment) % Alignment);
}

void* CutBlock(FPool& P, std::size_t Bytes)
{
    const std::size_t Alignment = Bytes >= LineAlignedFrom ? CacheLine : Granule;
    char* Start = P.ChunkCursor ? AlignUp(P.ChunkCursor, Alignment) : nullptr;
    if (!Start || static_cast<std::size_t>(P.ChunkEnd - Start) < Bytes)
    {
        // The rest of the old chunk is too small for this block; it stays unused. Chunks start
        // on a line, so small blocks stay in step with the lines too.
        P.ChunkCursor = static_cast<char*>(::operator new(ChunkBytes, std::align_val_t(CacheLine)));
        P.ChunkEnd = P.ChunkCursor + ChunkBytes;
        Start = P.ChunkCursor;
    }
    P.ChunkCursor = Start + Bytes;
    return Start;
}
} // namespace

namespace VNObjectMemory
{
void* Allocate(std::size_t Size)
{
    if (!bPooled || Size == 0 || Size > LargestPooled)
    {
        return ::operator new(Size);
    }
    FPool& P = Pool();
    FFreeBlock*& Head = P.FreeLists[ClassOf(Size)];
    if (FFreeBlock* Block = Head)
    {
        Head = Block->Next;
        // The next object of this size will be built in the new head: the free list is a chain of
        // scattered blocks, and loading the next one now keeps spawns from waiting on each in turn.
        if (Head)
        {
            VNPrefetch::LinesForWrite(Head, std::min<std::size_t>(BlockBytesOf(ClassOf(Size)), PrefetchedBytes));
        }
        return Block;
    }
    return CutBlock(P, BlockBytesOf(ClassOf(Size)));
}

void Free(void* Block, std::size_t Size)
{
    if (!Block)
    {
        return;
    }
    if (!bPooled || Size == 0 || Size > LargestPooled)
    {
        ::operator delete(Block);
        return;
    }
    FFreeBlock*& Head = Pool().FreeLists[ClassOf(Size)];
    auto* Freed = static_cast<FFreeBlock*>(Block);
    Freed->Next = Head;
    Head = Freed;
}

bool IsPooled()
{
    return bPooled;
}
} // namespace VNObjectMemory
