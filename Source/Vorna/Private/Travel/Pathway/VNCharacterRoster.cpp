#include "VNCharacterRoster.h"

#include "VNCorridorPawns.h"

#include "Movement/Character.h"

#include "World/World.h"

#include "Object/Reflection.h"

#include <algorithm>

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
        Characters.insert(Place, {Character, Vorna::Hazard::IsPlayerCharacter(Character)});
    }
}

void UVNCharacterRoster::Leave(AActor* Actor)
{
    std::erase_if(Characters, [Actor](const FVNRosterEntry& Entry) { return Entry.Character == Actor; });
}
