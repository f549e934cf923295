#include "Object/ObjectMemory.h"

#include <array>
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

std::size_t ClassOf(std::size_t Size)
{
    return (Size + Granule - 1) / Granule - 1;
}

void* CutBlock(FPool& P, std::size_t Bytes)
{
    if (static_cast<std::size_t>(P.ChunkEnd - P.ChunkCursor) < Bytes)
    {
        // The rest of the old chunk is too small for this block; it stays unused.
        P.ChunkCursor = static_cast<char*>(::operator new(ChunkBytes));
        P.ChunkEnd = P.ChunkCursor + ChunkBytes;
    }
    void* Block = P.ChunkCursor;
    P.ChunkCursor += Bytes;
    return Block;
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
            const char* Next = reinterpret_cast<const char*>(Head);
            const std::size_t Bytes = (ClassOf(Size) + 1) * Granule;
            for (std::size_t Offset = 0; Offset < Bytes && Offset < PrefetchedBytes; Offset += CacheLine)
            {
                __builtin_prefetch(Next + Offset, 1);
            }
        }
        return Block;
    }
    return CutBlock(P, (ClassOf(Size) + 1) * Granule);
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
} // namespace VNObjectMemory
