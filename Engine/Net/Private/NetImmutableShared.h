// A value shared by its holders and never changed once made, counted without
// atomics. The net driver and all it shares stay on the game thread, and every
// connection's channel takes a new sent state at each update of each actor:
// std::shared_ptr would pay two atomic operations for each. The last holder
// destroys the value; its room goes back to a pool of the type's (a few
// thousand kept), so the states made every frame take no allocation.
#pragma once
#include <cstddef>
#include <new>
#include <utility>
#include <vector>

template <class T>
class TImmutableShared
{
public:
    TImmutableShared() = default;
    static TImmutableShared Make(T&& Value)
    {
        TImmutableShared Made;
        std::vector<void*>& Free = FreeRoom();
        void* Room = Free.empty() ? ::operator new(sizeof(FBlock)) : Free.back();
        if (!Free.empty())
        {
            Free.pop_back();
        }
        Made.Block = new (Room) FBlock{std::move(Value), 1};
        return Made;
    }
    TImmutableShared(const TImmutableShared& Other) : Block(Other.Block)
    {
        if (Block)
        {
            ++Block->Holders;
        }
    }
    TImmutableShared(TImmutableShared&& Other) noexcept : Block(std::exchange(Other.Block, nullptr)) {}
    TImmutableShared& operator=(const TImmutableShared& Other)
    {
        TImmutableShared Copy(Other);
        std::swap(Block, Copy.Block);
        return *this;
    }
    TImmutableShared& operator=(TImmutableShared&& Other) noexcept
    {
        TImmutableShared Taken(std::move(Other));
        std::swap(Block, Taken.Block);
        return *this;
    }
    ~TImmutableShared()
    {
        if (Block && --Block->Holders == 0)
        {
            Block->~FBlock();
            std::vector<void*>& Free = FreeRoom();
            if (Free.size() < MaxPooled)
            {
                Free.push_back(Block);
            }
            else
            {
                ::operator delete(Block);
            }
        }
    }

    const T& operator*() const { return Block->Value; }
    const T* operator->() const { return &Block->Value; }
    explicit operator bool() const { return Block != nullptr; }
    // The same value, not an equal one.
    bool operator==(const TImmutableShared& Other) const { return Block == Other.Block; }

private:
    struct FBlock
    {
        T Value;
        size_t Holders = 0;
    };
    static constexpr size_t MaxPooled = 4096;
    // Never destroyed: values held by other statics may go during exit.
    static std::vector<void*>& FreeRoom()
    {
        static std::vector<void*>* Free = new std::vector<void*>();
        return *Free;
    }

    FBlock* Block = nullptr;
};
