// Filing actors into grid cells and gathering the ones near a view.
#include "NetRelevancyGrid.h"

#include "World/Actor.h"

#include <algorithm>
#include <cmath>

namespace
{
// The engine's default cull distance (150 m): most actors then need only the view's cell and its
// neighbours.
constexpr double CellSize = 15000.0;
// Actors that see farther than this many cells are checked by every connection instead.
constexpr int32_t MaxReach = 4;
// Cell coordinates stay well inside 32 bits; anything beyond is filed everywhere.
constexpr double MaxCoordinate = CellSize * 1.0e8;

bool CellOf(double X, double Y, int32_t& OutX, int32_t& OutY)
{
    if (!std::isfinite(X) || !std::isfinite(Y) || std::abs(X) > MaxCoordinate || std::abs(Y) > MaxCoordinate)
    {
        return false;
    }
    OutX = static_cast<int32_t>(std::floor(X / CellSize));
    OutY = static_cast<int32_t>(std::floor(Y / CellSize));
    return true;
}

int64_t KeyOf(int32_t X, int32_t Y)
{
    return (static_cast<int64_t>(X) << 32) | static_cast<uint32_t>(Y);
}

// Cells round an actor's own that its cull distance can reach; -1 when too many.
int32_t ReachOf(const FNetRelevancyFacts& Actor)
{
    const double Distance = std::sqrt(std::max(Actor.CullDistanceSquared, 0.0));
    if (!std::isfinite(Distance) || Distance > CellSize * MaxReach)
    {
        return -1;
    }
    return static_cast<int32_t>(std::ceil(Distance / CellSize));
}
} // namespace

FNetRelevancyFacts FNetRelevancyFacts::Of(const AActor& Actor)
{
    return FNetRelevancyFacts{&Actor,
                              Actor.GetTopOwner(),
                              Actor.GetActorLocation(),
                              Actor.NetCullDistanceSquared,
                              Actor.bOnlyRelevantToOwner,
                              Actor.bAlwaysRelevant,
                              Actor.bReplicateMovement,
                              Actor.GetRemoteRole(),
                              Actor.NetPriority};
}

void FNetRelevancyGrid::Build(const std::vector<FNetRelevancyFacts>& Actors, std::span<const AActor* const> Owners)
{
    Clear(Owners);
    for (size_t Index = 0; Index < Actors.size(); ++Index)
    {
        Add(Actors[Index], Index);
    }
}

void FNetRelevancyGrid::Clear(std::span<const AActor* const> Owners)
{
    // Emptied lists are kept for the next pass, unless actors wandered off (or owners left) and
    // left too many behind.
    const size_t Kept = 2 * Filed + 64;
    Filed = 0;
    if (Cells.size() > Kept)
    {
        Cells.clear();
    }
    if (OwnedBy.size() > 2 * Owners.size() + 16)
    {
        OwnedBy.clear();
    }
    for (auto& [Key, Indices] : Cells)
    {
        Indices.clear();
    }
    for (auto& [Owner, Indices] : OwnedBy)
    {
        Indices.clear();
    }
    for (const AActor* Owner : Owners)
    {
        OwnedBy[Owner];
    }
    Everywhere.clear();
    Always.clear();
    Reach = 0;
}

void FNetRelevancyGrid::Add(const FNetRelevancyFacts& Actor, size_t Index)
{
    ++Filed;
    if (const auto Owner = OwnedBy.find(Actor.TopOwner); Owner != OwnedBy.end())
    {
        Owner->second.push_back(Index);
    }
    if (Actor.TopOwner != Actor.Actor)
    {
        // A connection's own actor is relevant to it even when something else owns it.
        if (const auto Own = OwnedBy.find(Actor.Actor); Own != OwnedBy.end())
        {
            Own->second.push_back(Index);
        }
    }
    if (Actor.bOnlyRelevantToOwner)
    {
        return;
    }
    const int32_t ActorReach = ReachOf(Actor);
    const FVector& Where = Actor.Location;
    int32_t X = 0;
    int32_t Y = 0;
    if (Actor.bAlwaysRelevant)
    {
        Always.push_back(Index);
        return;
    }
    if (ActorReach < 0 || !CellOf(Where.X, Where.Y, X, Y))
    {
        Everywhere.push_back(Index);
        return;
    }
    Cells[KeyOf(X, Y)].push_back(Index);
    Reach = std::max(Reach, ActorReach);
}

void FNetRelevancyGrid::Gather(const FVector& Where, const AActor* OwningActor, std::vector<size_t>& Out) const
{
    Out.insert(Out.end(), Everywhere.begin(), Everywhere.end());
    if (OwningActor)
    {
        if (const auto Owned = OwnedBy.find(OwningActor); Owned != OwnedBy.end())
        {
            Out.insert(Out.end(), Owned->second.begin(), Owned->second.end());
        }
    }
    int32_t X = 0;
    int32_t Y = 0;
    if (!CellOf(Where.X, Where.Y, X, Y))
    {
        // A view beyond the cells' range may still be near actors at their edge: it gets them all.
        for (const auto& [Key, Indices] : Cells)
        {
            Out.insert(Out.end(), Indices.begin(), Indices.end());
        }
        return;
    }
    for (int64_t CellX = int64_t{X} - Reach; CellX <= int64_t{X} + Reach; ++CellX)
    {
        for (int64_t CellY = int64_t{Y} - Reach; CellY <= int64_t{Y} + Reach; ++CellY)
        {
            const auto Found = Cells.find(KeyOf(static_cast<int32_t>(CellX), static_cast<int32_t>(CellY)));
            if (Found != Cells.end())
            {
                Out.insert(Out.end(), Found->second.begin(), Found->second.end());
            }
        }
    }
}
