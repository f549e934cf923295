// A value shared by its holders and never changed once made, counted without
// atomics. The net driver and all it shares stay on the game thread, and every
// connection's channel takes a new sent state at each update of each actor:
// std::shared_ptr would pay two atomic operations for each. When the last
// holder lets go the value is emptied, not destroyed (a type with Recycle()
// or clear() lets go of what it holds and keeps its room), and its block goes back to a
// pool of the type's (a few thousand kept): a value made in place (MakeWith)
// in a block from the pool reuses the room the last one grew, so the states
// made every frame take no allocation. A TStamp names one value without
// holding it: every value made gets a stamp never given before, so a stamp
// never matches a later value that happens to take the same block.
#pragma once
#include <cstddef>
#include <cstdint>
#include <new>
#include <utility>
#include <vector>

template <class T>
class TImmutableShared
{
public:
    // One value as made, compared without keeping it alive.
    class TStamp
    {
    public:
        TStamp() = default;
        // Whether Held is the very value this stamp was taken of.
        bool Names(const TImmutableShared& Held) const
        {
            return Held.Block && Held.Block == Block && Held.Block->Stamp == Stamp;
        }

    private:
        friend class TImmutableShared;
        const void* Block = nullptr;
        uint64_t Stamp = 0;
    };

    TImmutableShared() = default;
    static TImmutableShared Make(T&& Value)
    {
        return MakeWith([&Value](T& Room) { Room = std::move(Value); });
    }
    // Fill gets an empty value (as Recycle leaves it, or a new one) and makes it what it holds.
    template <class FFill>
    static TImmutableShared MakeWith(FFill&& Fill)
    {
        TImmutableShared Made;
        std::vector<FBlock*>& Free = FreeBlocks();
        if (Free.empty())
        {
            Made.Block = new FBlock();
        }
        else
        {
            Made.Block = Free.back();
            Free.pop_back();
        }
        Fill(Made.Block->Value);
        Made.Block->Holders = 1;
        Made.Block->Stamp = ++LastStamp();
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
            Release(Block);
        }
    }

    const T& operator*() const { return Block->Value; }
    const T* operator->() const { return &Block->Value; }
    explicit operator bool() const { return Block != nullptr; }
    // The same value, not an equal one.
    bool operator==(const TImmutableShared& Other) const { return Block == Other.Block; }
    TStamp Stamp() const
    {
        TStamp Taken;
        if (Block)
        {
            Taken.Block = Block;
            Taken.Stamp = Block->Stamp;
        }
        return Taken;
    }

private:
    struct FBlock
    {
        T Value;
        size_t Holders = 0;
        uint64_t Stamp = 0;
    };
    static constexpr size_t MaxPooled = 4096;
    // Never destroyed: values held by other statics may go during exit.
    static std::vector<FBlock*>& FreeBlocks()
    {
        static std::vector<FBlock*>* Free = new std::vector<FBlock*>();
        return *Free;
    }
    static uint64_t& LastStamp()
    {
        static uint64_t Last = 0;
        return Last;
    }
    static void Release(FBlock* Emptied)
    {
        std::vector<FBlock*>& Free = FreeBlocks();
        if (Free.size() >= MaxPooled)
        {
            delete Emptied;
            return;
        }
        if constexpr (requires(T& Value) { Value.Recycle(); })
        {
            Emptied->Value.Recycle();
        }
        else if constexpr (requires(T& Value) { Value.clear(); })
        {
            Emptied->Value.clear();
        }
        else
        {
            Emptied->Value = T();
        }
        // A value let go of by emptying Emptied may have given its own block back meanwhile.
        Free.push_back(Emptied);
    }

    FBlock* Block = nullptr;
};
