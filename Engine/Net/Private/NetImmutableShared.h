// A value shared by its holders and never changed once made, counted without
// atomics. The net driver and all it shares stay on the game thread, and every
// connection's channel takes a new sent state at each update of each actor:
// std::shared_ptr would pay two atomic operations for each. A value lives in a
// pool of its type's and is held by its index there; the holder counts and
// stamps sit in flat arrays apart from the values, so taking or letting go of a
// value that stays alive never touches the value itself. When the last holder
// lets go the value is emptied, not destroyed (a type with Recycle() or clear()
// lets go of what it holds and keeps its room), and a value made in place
// (MakeWith) reuses the room the last one grew: the states made every frame take
// no allocation. A TStamp names one value without holding it: every value made
// gets a stamp never given before, so a stamp never matches a later value that
// happens to take the same place. The pool keeps its room for as many values as
// were ever alive at once.
#pragma once
#include <cstddef>
#include <cstdint>
#include <memory>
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
            return Held.Index != 0 && Held.Index == Index && ThePool().Stamps[Index] == Stamp;
        }

    private:
        friend class TImmutableShared;
        uint32_t Index = 0;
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
        FPool& Pool = ThePool();
        TImmutableShared Made;
        Made.Index = Pool.Take();
        Fill(Pool.Value(Made.Index));
        Pool.Holders[Made.Index] = 1;
        Pool.Stamps[Made.Index] = ++Pool.LastStamp;
        return Made;
    }
    TImmutableShared(const TImmutableShared& Other) : Index(Other.Index)
    {
        if (Index != 0)
        {
            ++ThePool().Holders[Index];
        }
    }
    TImmutableShared(TImmutableShared&& Other) noexcept : Index(std::exchange(Other.Index, 0)) {}
    TImmutableShared& operator=(const TImmutableShared& Other)
    {
        TImmutableShared Copy(Other);
        std::swap(Index, Copy.Index);
        return *this;
    }
    TImmutableShared& operator=(TImmutableShared&& Other) noexcept
    {
        TImmutableShared Taken(std::move(Other));
        std::swap(Index, Taken.Index);
        return *this;
    }
    ~TImmutableShared()
    {
        if (Index != 0 && --ThePool().Holders[Index] == 0)
        {
            ThePool().Release(Index);
        }
    }

    const T& operator*() const { return ThePool().Value(Index); }
    const T* operator->() const { return &ThePool().Value(Index); }
    explicit operator bool() const { return Index != 0; }
    // The same value, not an equal one.
    bool operator==(const TImmutableShared& Other) const { return Index == Other.Index; }
    TStamp Stamp() const
    {
        TStamp Taken;
        if (Index != 0)
        {
            Taken.Index = Index;
            Taken.Stamp = ThePool().Stamps[Index];
        }
        return Taken;
    }

private:
    // Values in chunks that never move; index 0 is no value.
    struct FPool
    {
        static constexpr uint32_t ChunkBits = 10;
        static constexpr uint32_t ChunkSize = 1u << ChunkBits;
        std::vector<std::unique_ptr<T[]>> Chunks;
        std::vector<uint32_t> Holders;
        std::vector<uint64_t> Stamps;
        std::vector<uint32_t> Free;
        uint64_t LastStamp = 0;

        T& Value(uint32_t At) { return Chunks[At >> ChunkBits][At & (ChunkSize - 1)]; }
        uint32_t Take()
        {
            if (Free.empty())
            {
                const uint32_t First = static_cast<uint32_t>(Chunks.size()) * ChunkSize;
                Chunks.push_back(std::make_unique<T[]>(ChunkSize));
                Holders.resize(First + ChunkSize, 0);
                Stamps.resize(First + ChunkSize, 0);
                // Handed out lowest first; 0 never.
                for (uint32_t At = First + ChunkSize - 1; At >= First && At != 0; --At)
                {
                    Free.push_back(At);
                }
            }
            const uint32_t At = Free.back();
            Free.pop_back();
            return At;
        }
        void Release(uint32_t At)
        {
            T& Emptied = Value(At);
            if constexpr (requires { Emptied.Recycle(); })
            {
                Emptied.Recycle();
            }
            else if constexpr (requires { Emptied.clear(); })
            {
                Emptied.clear();
            }
            else
            {
                Emptied = T();
            }
            // A value let go of by emptying this one may have given its own place back meanwhile.
            Free.push_back(At);
        }
    };
    // Never destroyed: values held by other statics may go during exit.
    static FPool& ThePool()
    {
        static FPool* Pool = new FPool();
        return *Pool;
    }

    uint32_t Index = 0;
};
