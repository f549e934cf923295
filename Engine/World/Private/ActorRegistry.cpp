/*
 * Keeps the actors that report bounds and finds those of a class that overlap a point, lie near it
 * or are nearest to it. Entries are grouped by exact class and keyed by spawn serial, and each
 * serial is also filed under the grid cells its bounds touch, or under Oversized when cells do not
 * suit it. Add, NoteMoved and Remove keep entries and filing in step. Area searches use the cells
 * only to narrow the candidates, then test each entry's own bounds; lists come back ordered by
 * serial.
 */
#include "World/ActorRegistry.h"

#include "World/Actor.h"
#include "World/World.h"

#include "Object/Reflection.h"

#include <algorithm>
#include <cmath>
#include <limits>

VN_IMPLEMENT_CLASS(UActorRegistry)

namespace
{
// Cells this far from the origin do not fit the grid's 32-bit coordinates.
constexpr double MaxCellCoordinate = 1e9;

// Adds up, per axis, the square of how far the point lies outside the box; inside or on it the
// result is 0. For a box from 0 to 2 on each axis and the point (5, 1, -4) that is 9 + 0 + 16 =
// 25, a distance of 5. Callers compare squares, so no root is taken.
double SquaredDistanceToBox(const FVector& Point, const FBox& Box)
{
    auto Axis = [](double Value, double Min, double Max) {
        const double Outside = Value < Min ? Min - Value : (Value > Max ? Value - Max : 0.0);
        return Outside * Outside;
    };
    return Axis(Point.X, Box.Min.X, Box.Max.X) + Axis(Point.Y, Box.Min.Y, Box.Max.Y) +
           Axis(Point.Z, Box.Min.Z, Box.Max.Z);
}
} // namespace

// Walks only the cells under Area when CellRange can express it, and otherwise the whole entry map
// of each matching class. Either way Test has the final say, so the way taken affects the cost and
// not the result.
template <class FTest>
std::vector<AActor*> UActorRegistry::Collect(const UClass* Class, const FBox& Area, const FTest& Test) const
{
    FFound Found;
    FCell Min;
    FCell Max;
    const bool bByCells = CellRange(Area, Min, Max);
    for (const FKind& Kind : Kinds)
    {
        // Each group holds one exact class, so asking for a base class gathers the groups of its
        // subclasses too.
        if (!Kind.Class->IsChildOf(Class))
        {
            continue;
        }
        auto Consider = [&](uint64 Serial) {
            // at() throws for an unknown serial, so a serial may stay filed only as long as its
            // entry exists.
            const FEntry& Entry = Kind.Entries.at(Serial);
            // Liveness comes first: the plain Actor pointer is used only once the handle has shown
            // the actor is still there.
            if (IsLive(Entry) && Test(Entry))
            {
                Found.emplace_back(Serial, Entry.Actor);
            }
        };
        if (bByCells)
        {
            ForEachFiled(Kind, Min, Max, Consider);
        }
        else
        {
            // The map holds the oversized entries as well, so Oversized needs no walk here.
            for (const auto& Entry : Kind.Entries)
            {
                Consider(Entry.first);
            }
        }
    }
    return InSpawnOrder(Found);
}

// May visit a serial several times, once per cell it is filed under; InSpawnOrder drops the
// repeats. Oversized entries have no cells to narrow them by, so they are visited whatever the
// range.
template <class FVisit>
void UActorRegistry::ForEachFiled(const FKind& Kind, const FCell& Min, const FCell& Max, const FVisit& Visit)
{
    for (int32 X = Min.X; X <= Max.X; ++X)
    {
        for (int32 Y = Min.Y; Y <= Max.Y; ++Y)
        {
            for (int32 Z = Min.Z; Z <= Max.Z; ++Z)
            {
                if (auto Cell = Kind.Cells.find(FCell{X, Y, Z}); Cell != Kind.Cells.end())
                {
                    for (uint64 Serial : Cell->second)
                    {
                        Visit(Serial);
                    }
                }
            }
        }
    }
    for (uint64 Serial : Kind.Oversized)
    {
        Visit(Serial);
    }
}

std::vector<AActor*> UActorRegistry::InSpawnOrder(FFound& Found)
{
    // An entry over several of the cells was found once per cell.
    std::sort(Found.begin(), Found.end());
    // unique drops only equal neighbours, so it relies on the sort above. Pairs compare by serial
    // first, which also gives the order of the result.
    Found.erase(std::unique(Found.begin(), Found.end()), Found.end());
    std::vector<AActor*> Actors;
    Actors.reserve(Found.size());
    for (const auto& [Serial, Actor] : Found)
    {
        Actors.push_back(Actor);
    }
    return Actors;
}

size_t UActorRegistry::FCellHash::operator()(const FCell& Cell) const
{
    // Going through uint32 keeps a negative coordinate from spreading its sign over the upper 32
    // bits. A different multiplier per axis keeps (1, 2, 0) and (2, 1, 0) apart, and the shift
    // below folds high bits into the low ones.
    const uint64 Mixed = static_cast<uint64>(static_cast<uint32>(Cell.X)) * 0x9E3779B97F4A7C15ull ^
                         static_cast<uint64>(static_cast<uint32>(Cell.Y)) * 0xC2B2AE3D27D4EB4Full ^
                         static_cast<uint64>(static_cast<uint32>(Cell.Z)) * 0x165667B19E3779F9ull;
    return static_cast<size_t>(Mixed ^ (Mixed >> 29));
}

bool UActorRegistry::ShouldCreateSubsystem(UWorld* World) const
{
    return World != nullptr;
}

void UActorRegistry::Deinitialize()
{
    for (FKind& Kind : Kinds)
    {
        for (auto& [Serial, Entry] : Kind.Entries)
        {
            // Asked through the handle, since an actor may be gone already. Those still alive have
            // their flags cleared, so they no longer count themselves as listed.
            if (AActor* Actor = Entry.Handle.Get())
            {
                Actor->bInRegistry = false;
                if (USceneComponent* Root = Actor->GetRootComponent())
                {
                    Root->bReportsMovesToRegistry = false;
                }
            }
        }
    }
    Kinds.clear();
}

bool UActorRegistry::Add(AActor& Actor)
{
    FBox Bounds;
    // Refuses an actor that is already listed, has serial 0, belongs to another world or has no
    // bounds to give.
    if (Actor.bInRegistry || Actor.SpawnSerial == 0 || Actor.GetWorld() != GetWorld() ||
        !Actor.GetRegistryBounds(Bounds))
    {
        return false;
    }
    FKind* Kind = FindKind(Actor.GetClass());
    if (!Kind)
    {
        Kind = &Kinds.emplace_back();
        Kind->Class = Actor.GetClass();
    }
    FEntry& Entry = Kind->Entries[Actor.SpawnSerial];
    Entry.Actor = &Actor;
    Entry.Handle = &Actor;
    Entry.Bounds = Bounds;
    // Bounds must be stored by now: File works out the cells from them.
    File(*Kind, Actor.SpawnSerial, Entry);
    Actor.bInRegistry = true;
    if (USceneComponent* Root = Actor.GetRootComponent())
    {
        // Goes up and down together with bInRegistry; Remove and Deinitialize clear both.
        Root->bReportsMovesToRegistry = true;
    }
    return true;
}

void UActorRegistry::Remove(AActor& Actor)
{
    if (!Actor.bInRegistry)
    {
        return; // most actors never were: their root is not touched on the way out
    }
    FKind* Kind = FindKind(Actor.GetClass());
    Actor.bInRegistry = false;
    if (USceneComponent* Root = Actor.GetRootComponent())
    {
        Root->bReportsMovesToRegistry = false;
    }
    if (!Kind)
    {
        return;
    }
    if (auto Found = Kind->Entries.find(Actor.SpawnSerial); Found != Kind->Entries.end())
    {
        // Before the erase, because Unfile reads the cell range kept in the entry.
        Unfile(*Kind, Found->first, Found->second);
        Kind->Entries.erase(Found);
    }
}

void UActorRegistry::NoteMoved(AActor& Actor)
{
    FKind* Kind = Actor.bInRegistry ? FindKind(Actor.GetClass()) : nullptr;
    if (!Kind)
    {
        return;
    }
    auto Found = Kind->Entries.find(Actor.SpawnSerial);
    if (Found == Kind->Entries.end())
    {
        return;
    }
    FBox Bounds;
    if (!Actor.GetRegistryBounds(Bounds))
    {
        // An actor that has stopped giving bounds leaves the registry altogether and returns only
        // through Add.
        Remove(Actor);
        return;
    }
    // Unfile needs the old cell range and File overwrites it. The other way round, the serial
    // would stay behind in the cells the actor has left.
    Unfile(*Kind, Found->first, Found->second);
    Found->second.Bounds = Bounds;
    File(*Kind, Found->first, Found->second);
}

std::vector<AActor*> UActorRegistry::FindOverlapping(const UClass* Class, const FVector& Point) const
{
    // The point becomes a box without size, so a single cell is searched, plus the oversized
    // entries. A point on the edge of the bounds counts as inside.
    return Collect(Class, FBox(Point, Point), [&Point](const FEntry& Entry) { return Entry.Bounds.IsInsideOrOn(Point); });
}

std::vector<AActor*> UActorRegistry::FindNear(const UClass* Class, const FVector& Point, double Radius) const
{
    // A negative radius becomes 0 and still finds bounds that contain or touch the point. An
    // infinite or NaN radius becomes the largest double: its square overflows to infinity, so any
    // finite distance passes, and the area is too large for cells, so Collect walks the entries.
    const double Reach = std::isfinite(Radius) ? std::max(Radius, 0.0) : std::numeric_limits<double>::max();
    const double ReachSquared = Reach * Reach;
    return Collect(Class, FBox(Point, Point).ExpandBy(Reach), [&](const FEntry& Entry) {
        return SquaredDistanceToBox(Point, Entry.Bounds) <= ReachSquared;
    });
}

// Measures to the actor's location, not to its bounds, and looks at each live entry of the class,
// as there is no radius to narrow the search. Gives null when there is none.
AActor* UActorRegistry::FindNearest(const UClass* Class, const FVector& Point, bool bAlongTheGround) const
{
    AActor* Nearest = nullptr;
    uint64 NearestSerial = 0;
    double NearestDistance = std::numeric_limits<double>::infinity();
    for (const FKind& Kind : Kinds)
    {
        if (!Kind.Class->IsChildOf(Class))
        {
            continue;
        }
        for (const auto& [Serial, Entry] : Kind.Entries)
        {
            if (!IsLive(Entry))
            {
                continue;
            }
            const FVector Offset = Entry.Actor->GetActorLocation() - Point;
            const double Distance = bAlongTheGround ? Offset.SizeSquared2D() : Offset.SizeSquared();
            // Equal distances go to the lower serial, so the answer does not depend on the order
            // of the map.
            if (Distance < NearestDistance || (Distance == NearestDistance && Serial < NearestSerial))
            {
                Nearest = Entry.Actor;
                NearestSerial = Serial;
                NearestDistance = Distance;
            }
        }
    }
    return Nearest;
}

std::vector<AActor*> UActorRegistry::GetAll(const UClass* Class) const
{
    // With no valid area CellRange fails, so Collect walks the entries and the test lets each live
    // one through.
    return Collect(Class, FBox(), [](const FEntry&) { return true; });
}

bool UActorRegistry::CellRange(const FBox& Box, FCell& OutMin, FCell& OutMax)
{
    if (!Box.bIsValid)
    {
        return false;
    }
    const double Low[3] = {Box.Min.X, Box.Min.Y, Box.Min.Z};
    const double High[3] = {Box.Max.X, Box.Max.Y, Box.Max.Z};
    int32 Min[3] = {};
    int32 Max[3] = {};
    int64 Count = 1;
    for (int Axis = 0; Axis < 3; ++Axis)
    {
        // floor, not a cast: half a cell below zero gives -1, where truncation would give 0 and
        // merge the cells on both sides of the origin.
        const double From = std::floor(Low[Axis] / CellSize);
        const double To = std::floor(High[Axis] / CellSize);
        // Written as a negated <= so that NaN fails as well. The limit also leaves room below the
        // int32 maximum for the last ++ of the loops over cells.
        if (!(std::fabs(From) <= MaxCellCoordinate) || !(std::fabs(To) <= MaxCellCoordinate) || To < From)
        {
            return false;
        }
        Min[Axis] = static_cast<int32>(From);
        Max[Axis] = static_cast<int32>(To);
        // Both ends count: 2 to 4 is 3 cells, and with 2 and 1 on the other axes the box takes 6.
        // Testing after each axis keeps the product far from overflowing.
        Count *= static_cast<int64>(Max[Axis]) - Min[Axis] + 1;
        if (Count > MaxCellsPerActor)
        {
            return false;
        }
    }
    // Written only on success; after a false return the outputs are as the caller left them.
    OutMin = FCell{Min[0], Min[1], Min[2]};
    OutMax = FCell{Max[0], Max[1], Max[2]};
    return true;
}

bool UActorRegistry::IsLive(const FEntry& Entry)
{
    const AActor* Actor = Entry.Handle.Get();
    return Actor && !Actor->IsActorBeingDestroyed();
}

UActorRegistry::FKind* UActorRegistry::FindKind(const UClass* Class)
{
    // Matches the exact class; subclasses have groups of their own.
    auto Found = std::find_if(Kinds.begin(), Kinds.end(), [Class](const FKind& Kind) { return Kind.Class == Class; });
    return Found == Kinds.end() ? nullptr : &*Found;
}

void UActorRegistry::File(FKind& Kind, uint64 Serial, FEntry& Entry)
{
    // The range stays in the entry, so Unfile can later find the same cells however far the actor
    // has moved since.
    Entry.bInCells = CellRange(Entry.Bounds, Entry.Min, Entry.Max);
    if (!Entry.bInCells)
    {
        Kind.Oversized.push_back(Serial);
        return;
    }
    for (int32 X = Entry.Min.X; X <= Entry.Max.X; ++X)
    {
        for (int32 Y = Entry.Min.Y; Y <= Entry.Max.Y; ++Y)
        {
            for (int32 Z = Entry.Min.Z; Z <= Entry.Max.Z; ++Z)
            {
                Kind.Cells[FCell{X, Y, Z}].push_back(Serial);
            }
        }
    }
}

void UActorRegistry::Unfile(FKind& Kind, uint64 Serial, const FEntry& Entry)
{
    auto Drop = [Serial](std::vector<uint64>& Serials) {
        Serials.erase(std::remove(Serials.begin(), Serials.end(), Serial), Serials.end());
    };
    if (!Entry.bInCells)
    {
        Drop(Kind.Oversized);
        return;
    }
    for (int32 X = Entry.Min.X; X <= Entry.Max.X; ++X)
    {
        for (int32 Y = Entry.Min.Y; Y <= Entry.Max.Y; ++Y)
        {
            for (int32 Z = Entry.Min.Z; Z <= Entry.Max.Z; ++Z)
            {
                // find, because operator[] would create the very cell that is to be cleared.
                auto Cell = Kind.Cells.find(FCell{X, Y, Z});
                if (Cell == Kind.Cells.end())
                {
                    continue;
                }
                Drop(Cell->second);
                if (Cell->second.empty())
                {
                    // Emptied cells are dropped, or the map would keep one for each place an actor
                    // has passed through.
                    Kind.Cells.erase(Cell);
                }
            }
        }
    }
}
