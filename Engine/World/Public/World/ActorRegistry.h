// UActorRegistry: a world's index of the actors that others look up by place
// every frame (first-person zones, gateways, player starts), so that such a
// query never walks the world. An actor takes part by answering
// AActor::GetRegistryBounds: the world adds it when it finishes spawning and
// removes it when it is destroyed, and a move of its root component reads its
// bounds again at once (an actor whose bounds change otherwise calls
// NoteMoved). Each class has its own entries in spawn order and a grid of
// cells over their bounds; a query names a class and also finds its
// subclasses. Made for every world and owned by it; game thread only.
#pragma once
#include "World/Subsystems.h"

#include "Object/WeakObjectPtr.h"

#include "Core/Box.h"

#include <map>
#include <unordered_map>
#include <vector>

class AActor;

class UActorRegistry : public UWorldSubsystem
{
    VN_CLASS(UActorRegistry, UWorldSubsystem)
public:
    // Side of a grid cell, in cm. Bounds over more than MaxCellsPerActor cells (or without
    // finite corners) are kept apart and tested by every query of their class.
    static constexpr double CellSize = 2000.0;
    static constexpr int64 MaxCellsPerActor = 64;

    bool ShouldCreateSubsystem(UWorld* World) const override;
    void Deinitialize() override;

    // Adds an actor of this world that answers GetRegistryBounds; false for any other.
    bool Add(AActor& Actor);
    void Remove(AActor& Actor);
    // Reads the actor's bounds again (and drops it when it no longer answers).
    void NoteMoved(AActor& Actor);

    // Actors of Class whose bounds hold Point, faces included, in spawn order.
    std::vector<AActor*> FindOverlapping(const UClass* Class, const FVector& Point) const;
    // Actors of Class whose bounds come within Radius of Point, in spawn order.
    std::vector<AActor*> FindNear(const UClass* Class, const FVector& Point, double Radius) const;
    // The actor of Class whose location is nearest Point (along the ground: X and Y only, with
    // bAlongTheGround); the first spawned wins a tie; null when there is none. Visits every
    // actor of that kind, never the rest of the world.
    AActor* FindNearest(const UClass* Class, const FVector& Point, bool bAlongTheGround = false) const;
    // Every actor of Class, in spawn order.
    std::vector<AActor*> GetAll(const UClass* Class) const;

    template <class T>
    std::vector<T*> FindOverlapping(const FVector& Point) const
    {
        return Typed<T>(FindOverlapping(T::StaticClass(), Point));
    }
    template <class T>
    std::vector<T*> FindNear(const FVector& Point, double Radius) const
    {
        return Typed<T>(FindNear(T::StaticClass(), Point, Radius));
    }
    template <class T>
    T* FindNearest(const FVector& Point, bool bAlongTheGround = false) const
    {
        return static_cast<T*>(FindNearest(T::StaticClass(), Point, bAlongTheGround));
    }
    template <class T>
    std::vector<T*> GetAll() const
    {
        return Typed<T>(GetAll(T::StaticClass()));
    }

private:
    struct FCell
    {
        int32 X = 0;
        int32 Y = 0;
        int32 Z = 0;
        bool operator==(const FCell&) const = default;
    };
    struct FCellHash
    {
        size_t operator()(const FCell& Cell) const;
    };
    struct FEntry
    {
        AActor* Actor = nullptr;
        TWeakObjectPtr<AActor> Handle;
        FBox Bounds;
        FCell Min;
        FCell Max;
        // In the grid; otherwise among the oversized.
        bool bInCells = false;
    };
    // One class's actors, by spawn serial.
    struct FKind
    {
        const UClass* Class = nullptr;
        std::map<uint64, FEntry> Entries;
        std::unordered_map<FCell, std::vector<uint64>, FCellHash> Cells;
        std::vector<uint64> Oversized;
    };
    using FFound = std::vector<std::pair<uint64, AActor*>>;

    template <class T>
    static std::vector<T*> Typed(const std::vector<AActor*>& Actors)
    {
        std::vector<T*> Out;
        Out.reserve(Actors.size());
        for (AActor* Actor : Actors)
        {
            Out.push_back(static_cast<T*>(Actor));
        }
        return Out;
    }

    // The cells Box covers; false when they are too many or Box is not finite.
    static bool CellRange(const FBox& Box, FCell& OutMin, FCell& OutMax);
    static bool IsLive(const FEntry& Entry);
    FKind* FindKind(const UClass* Class);
    void File(FKind& Kind, uint64 Serial, FEntry& Entry);
    void Unfile(FKind& Kind, uint64 Serial, const FEntry& Entry);
    // Live entries of kinds under Class that pass Test, from the cells of Area (or from every
    // entry when Area covers too many cells), in spawn order.
    template <class FTest>
    std::vector<AActor*> Collect(const UClass* Class, const FBox& Area, const FTest& Test) const;
    // Visits the serials filed in the cells from Min to Max, then the oversized ones.
    template <class FVisit>
    static void ForEachFiled(const FKind& Kind, const FCell& Min, const FCell& Max, const FVisit& Visit);
    static std::vector<AActor*> InSpawnOrder(FFound& Found);

    std::vector<FKind> Kinds;
};
