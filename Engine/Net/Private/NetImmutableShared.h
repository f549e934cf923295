// A value shared by its holders and never changed once made, counted without
// atomics. The net driver and all it shares stay on the game thread, and every
// connection's channel takes a new sent state at each update of each actor:
// std::shared_ptr would pay two atomic operations for each. The last holder
// frees the value.
#pragma once
#include <cstddef>
#include <utility>

template <class T>
class TImmutableShared
{
public:
    TImmutableShared() = default;
    static TImmutableShared Make(T&& Value)
    {
        TImmutableShared Made;
        Made.Block = new FBlock{std::move(Value), 1};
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
            delete Block;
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
    FBlock* Block = nullptr;
};
