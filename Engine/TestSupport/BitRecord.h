// For tests that demand the same result to the bit (a replayed move against
// the move it replays): each value added becomes the hex text of its bytes, so
// -0.0 differs from 0.0, a NaN matches only the same NaN, and a failed
// comparison shows which value differs. Structures are taken apart by a
// binding of every field, so a field added to one does not compile here until
// it is recorded too. Header only.
#pragma once
#include "Movement/MovementTypes.h"

#include "World/HitResult.h"

#include "Core/Rotator.h"
#include "Core/Vector.h"

#include <array>
#include <cstdint>
#include <cstring>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

class FBitRecord
{
public:
    template <class T>
        requires std::is_arithmetic_v<T> || std::is_enum_v<T>
    void Add(T Value)
    {
        unsigned char Bytes[sizeof(T)];
        std::memcpy(Bytes, &Value, sizeof(T));
        static constexpr char Digits[] = "0123456789abcdef";
        std::string Hex(2 * sizeof(T), '0');
        for (size_t Index = 0; Index < sizeof(T); ++Index)
        {
            Hex[2 * Index] = Digits[Bytes[Index] >> 4];
            Hex[2 * Index + 1] = Digits[Bytes[Index] & 0x0f];
        }
        Values.push_back(std::move(Hex));
    }

    void Add(const FVector& V) { AddAll(V.X, V.Y, V.Z); }
    void Add(const FRotator& R) { AddAll(R.Pitch, R.Yaw, R.Roll); }

    template <class T, size_t N>
    void Add(const std::array<T, N>& Items)
    {
        for (const T& Item : Items)
        {
            Add(Item);
        }
    }

    template <class T>
    void Add(const TWeakObjectPtr<T>& Object)
    {
        // An object is told by its identity.
        Values.push_back(std::to_string(reinterpret_cast<uintptr_t>(Object.Get())));
    }

    void Add(const FHitResult& Hit)
    {
        const auto& [bBlockingHit, bStartPenetrating, Time, Distance, Location, ImpactPoint, Normal, ImpactNormal, TraceStart,
                     TraceEnd, PenetrationDepth, HitActor, Component] = Hit;
        AddAll(bBlockingHit, bStartPenetrating, Time, Distance, Location, ImpactPoint, Normal, ImpactNormal, TraceStart, TraceEnd,
               PenetrationDepth, HitActor, Component);
    }

    void Add(const FFindFloorResult& Floor)
    {
        const auto& [bBlockingHit, bWalkableFloor, bLineTrace, FloorDist, LineDist, HitResult] = Floor;
        AddAll(bBlockingHit, bWalkableFloor, bLineTrace, FloorDist, LineDist, HitResult);
    }

    template <class... T>
    void AddAll(const T&... Items)
    {
        (Add(Items), ...);
    }

    const std::vector<std::string>& Get() const { return Values; }

private:
    std::vector<std::string> Values;
};
