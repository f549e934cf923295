#include "VNCharacterRoster.h"

#include "VNCorridorPawns.h"

#include "Movement/Character.h"
#include "Physics/CapsuleComponent.h"

#include "World/World.h"

#include "Object/Reflection.h"

#include <algorithm>
#include <cmath>
#include <limits>

VN_IMPLEMENT_CLASS(UVNCharacterRoster)

namespace
{
bool SpawnedEarlier(const FVNRosterEntry& Entry, uint64 Serial)
{
    return Entry.Character->GetSpawnSerial() < Serial;
}
} // namespace

const UVNCharacterRoster* UVNCharacterRoster::Of(const UWorld* World)
{
    return World ? World->GetSubsystem<UVNCharacterRoster>() : nullptr;
}

void UVNCharacterRoster::Initialize()
{
    UWorld* World = GetWorld();
    if (!World)
    {
        return;
    }
    for (AActor* Actor : World->GetActors())
    {
        Join(Actor);
    }
    SpawnedListener = World->OnActorSpawned.AddUObject(this, &UVNCharacterRoster::Join);
    DestroyedListener = World->OnActorDestroyed.AddUObject(this, &UVNCharacterRoster::Leave);
}

void UVNCharacterRoster::Deinitialize()
{
    if (UWorld* World = GetWorld())
    {
        World->OnActorSpawned.Remove(SpawnedListener);
        World->OnActorDestroyed.Remove(DestroyedListener);
    }
    Characters.clear();
    Placed.clear();
    bPlacedStale = true;
    bMembersChanged = true;
}

void UVNCharacterRoster::Tick(float /*DeltaSeconds*/)
{
    bPlacedStale = true;
}

void UVNCharacterRoster::Join(AActor* Actor)
{
    ACharacter* Character = Cast<ACharacter>(Actor);
    // The world tells of a spawn even when its construction destroyed the actor.
    if (!Character || Character->IsActorBeingDestroyed())
    {
        return;
    }
    // A deferred spawn finishes after later ones may have: its place is by spawn serial.
    const auto Place = std::lower_bound(Characters.begin(), Characters.end(), Character->GetSpawnSerial(), SpawnedEarlier);
    if (Place == Characters.end() || Place->Character != Character)
    {
        const UCapsuleComponent* Capsule = Character->GetCapsuleComponent();
        const bool bRooted = Capsule && Character->GetRootComponent() == Capsule;
        Characters.insert(Place, {Character, bRooted ? Capsule : nullptr, Vorna::Hazard::IsPlayerCharacter(Character)});
        bPlacedStale = true;
        bMembersChanged = true;
    }
}

void UVNCharacterRoster::Leave(AActor* Actor)
{
    std::erase_if(Characters, [Actor](const FVNRosterEntry& Entry) { return Entry.Character == Actor; });
    // Erasing keeps the others' order: a creature falling out of a corridor costs no new read of everyone.
    std::erase_if(Placed, [Actor](const FPlaced& Each) { return Each.Entry.Character == Actor; });
}

void UVNCharacterRoster::PlaceEveryone() const
{
    const auto PlaceOf = [](const FVNRosterEntry& Entry, FPlaced& Each) {
        const FVector Where = Entry.Capsule ? Entry.Capsule->GetComponentLocation() : Entry.Character->GetActorLocation();
        // A place off the numbers is inside no box: sorted past every lane, it cannot upset the order either.
        Each.bFinite = std::isfinite(Where.X) && std::isfinite(Where.Y) && std::isfinite(Where.Z);
        Each.Where = Where;
        Each.Y = Each.bFinite ? Where.Y : std::numeric_limits<double>::infinity();
    };
    const auto ByY = [](const FPlaced& A, const FPlaced& B) { return A.Y < B.Y; };
    if (bMembersChanged)
    {
        Placed.clear();
        for (const FVNRosterEntry& Entry : Characters)
        {
            FPlaced& Each = Placed.emplace_back();
            Each.Serial = Entry.Character->GetSpawnSerial();
            Each.Entry = Entry;
            PlaceOf(Entry, Each);
        }
        std::sort(Placed.begin(), Placed.end(), ByY);
        bMembersChanged = false;
        bPlacedStale = false;
        return;
    }
    // The characters lie apart in memory: the places a few ahead are asked for while this one is read.
    constexpr size_t Ahead = 8;
    for (size_t Index = 0; Index < Placed.size(); ++Index)
    {
        if (Index + Ahead < Placed.size() && Placed[Index + Ahead].Entry.Capsule)
        {
            Placed[Index + Ahead].Entry.Capsule->PrefetchTransform();
        }
        PlaceOf(Placed[Index].Entry, Placed[Index]);
    }
    // Characters move little in a frame: last frame's order is nearly this one's, and an insertion
    // sort puts it right in one pass. Many long moves (everyone placed anew) take the full sort.
    size_t Shifts = 0;
    for (size_t Index = 1; Index < Placed.size() && Shifts <= 4 * Placed.size(); ++Index)
    {
        for (size_t At = Index; At > 0 && ByY(Placed[At], Placed[At - 1]); --At, ++Shifts)
        {
            std::swap(Placed[At], Placed[At - 1]);
        }
    }
    if (Shifts > 4 * Placed.size())
    {
        std::sort(Placed.begin(), Placed.end(), ByY);
    }
    bPlacedStale = false;
}

void UVNCharacterRoster::FindAround(const FBox& Area, std::vector<FVNRosterEntry>& Out) const
{
    if (bPlacedStale)
    {
        PlaceEveryone();
    }
    const FBox Wide = Area.ExpandBy(MoveSlack);
    Found.clear();
    const auto First = std::lower_bound(Placed.begin(), Placed.end(), Wide.Min.Y,
        [](const FPlaced& Each, double Y) { return Each.Y < Y; });
    for (auto Each = First; Each != Placed.end() && Each->Y <= Wide.Max.Y; ++Each)
    {
        if (Each->bFinite && Wide.IsInsideOrOn(Each->Where))
        {
            Found.push_back(&*Each);
        }
    }
    std::sort(Found.begin(), Found.end(), [](const FPlaced* A, const FPlaced* B) { return A->Serial < B->Serial; });
    for (const FPlaced* Each : Found)
    {
        Out.push_back(Each->Entry);
    }
}
