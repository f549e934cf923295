// TInlineList: a short list of pointers (or other plain values) whose first
// InlineCount entries live inside the owner, so reading them costs no trip to
// a separate buffer: an actor's components are read by every spawn and
// destroy, and the actor is often cold. Past InlineCount the entries move to a
// buffer from the object pools. The list owns that buffer; it is neither
// copied nor moved (its data may point into itself). Game thread only.
#pragma once
#include "Object/ObjectMemory.h"

#include "Core/CoreTypes.h"

#include <algorithm>
#include <cstddef>
#include <type_traits>

template <class T, uint32 InlineCount>
class TInlineList
{
    static_assert(std::is_trivially_copyable_v<T>, "entries are copied as bytes");
    static_assert(InlineCount > 0, "at least one entry inline");

public:
    TInlineList() = default;
    ~TInlineList()
    {
        if (Data != Inline)
        {
            VNObjectMemory::Free(Data, Capacity * sizeof(T));
        }
    }
    TInlineList(const TInlineList&) = delete;
    TInlineList& operator=(const TInlineList&) = delete;

    T* begin() { return Data; }
    T* end() { return Data + Num; }
    const T* begin() const { return Data; }
    const T* end() const { return Data + Num; }
    const T* data() const { return Data; }
    size_t size() const { return Num; }
    bool empty() const { return Num == 0; }
    const T& operator[](size_t Index) const { return Data[Index]; }
    T& operator[](size_t Index) { return Data[Index]; }

    void push_back(const T& Value)
    {
        if (Num == Capacity)
        {
            Grow();
        }
        Data[Num++] = Value;
    }
    // Removes the entry at At, keeping the order of the rest.
    void erase(const T* At)
    {
        T* Into = Data + (At - Data);
        std::copy(Into + 1, end(), Into);
        --Num;
    }

private:
    void Grow()
    {
        const uint32 NewCapacity = Capacity * 2;
        T* Grown = static_cast<T*>(VNObjectMemory::Allocate(NewCapacity * sizeof(T)));
        std::copy(begin(), end(), Grown);
        if (Data != Inline)
        {
            VNObjectMemory::Free(Data, Capacity * sizeof(T));
        }
        Data = Grown;
        Capacity = NewCapacity;
    }

    T* Data = Inline;
    uint32 Num = 0;
    uint32 Capacity = InlineCount;
    T Inline[InlineCount];
};
