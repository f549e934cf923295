// TPooledAllocator: a standard allocator over the object pools, for the short
// lists objects keep (what an object owns, an actor's components). Their
// buffers are cut next to the objects made at the same time and come back to
// the same pools, so making and freeing an object never goes to the general
// heap and its lists sit close to it in memory. Game thread only, as the pools.
#pragma once
#include "Object/ObjectMemory.h"

#include <cstddef>
#include <vector>

template <class T>
class TPooledAllocator
{
public:
    using value_type = T;
    // The pools hand out blocks aligned to 16 bytes.
    static_assert(alignof(T) <= 16, "pooled blocks are aligned to 16 bytes");

    TPooledAllocator() noexcept = default;
    template <class U>
    TPooledAllocator(const TPooledAllocator<U>&) noexcept
    {
    }

    T* allocate(std::size_t Count) { return static_cast<T*>(VNObjectMemory::Allocate(Count * sizeof(T))); }
    void deallocate(T* Block, std::size_t Count) noexcept { VNObjectMemory::Free(Block, Count * sizeof(T)); }

    template <class U>
    bool operator==(const TPooledAllocator<U>&) const noexcept
    {
        return true;
    }
};

template <class T>
using TPooledVector = std::vector<T, TPooledAllocator<T>>;
