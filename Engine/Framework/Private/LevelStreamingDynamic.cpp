/*
 * Loads a map as an extra instance inside a running world, spread over several updates. An
 * instance goes from Reading to Spawning and ends as Loaded or Failed: one Update reads the file,
 * the following ones each spawn a limited number of entries. With a streaming subsystem in the
 * world the instance is queued there; without one it loads to the end before LoadLevelInstance
 * returns.
 */
#include "Framework/LevelStreamingDynamic.h"

#include "Framework/LevelStreamingSubsystem.h"

#include "World/Actor.h"
#include "World/World.h"

#include "Object/Reflection.h"

#include "Core/Log.h"

VN_DEFINE_LOG_CATEGORY(LogLevelStreaming, Log, VeryVerbose);

VN_IMPLEMENT_CLASS(ULevelStreamingDynamic)

ULevelStreamingDynamic* ULevelStreamingDynamic::LoadLevelInstance(UWorld* World, const std::string& MapText,
                                                                  const FVector& Location, const FRotator& Rotation,
                                                                  bool& bOutSuccess, const std::string& NameOverride)
{
    bOutSuccess = false;
    const std::string MapName = VNMaps::NormaliseMapName(MapText);
    if (!World || !VNMaps::MapExists(MapName))
    {
        return nullptr;
    }
    const std::string Name = NameOverride.substr(0, MaxNameOverride);
    auto* Instance = NewObject<ULevelStreamingDynamic>(World, nullptr, Name.empty() ? std::string() : Name + "_Instance");
    Instance->MapName = MapName;
    // This becomes the prefix of the spawned actors' names: with the override "Cave" the object is
    // Cave_Instance and an actor "Door" is Cave_Door. Without an override the object's own
    // generated name serves.
    Instance->InstanceName = Name.empty() ? Instance->GetName() : Name;
    Instance->InstanceTransform = FTransform(Rotation, Location);
    if (ULevelStreamingSubsystem* Streaming = World->GetSubsystem<ULevelStreamingSubsystem>())
    {
        Streaming->Add(Instance);
    }
    else
    {
        Instance->BlockTillLoaded();
    }
    // Success means the instance was created and handed on. A map file that exists but can't be
    // read still gives true here and shows up as the Failed state.
    bOutSuccess = true;
    return Instance;
}

std::vector<AActor*> ULevelStreamingDynamic::GetLoadedActors() const
{
    std::vector<AActor*> Alive;
    for (const TWeakObjectPtr<AActor>& Weak : Actors)
    {
        // An actor on its way out may still resolve through its weak pointer, so both tests are
        // needed.
        if (AActor* Actor = Weak.Get(); Actor && !Actor->IsActorBeingDestroyed())
        {
            Alive.push_back(Actor);
        }
    }
    return Alive;
}

bool ULevelStreamingDynamic::Contains(const AActor* Actor) const
{
    if (!Actor)
    {
        return false;
    }
    // Unlike GetLoadedActors, this also says yes to an actor being destroyed, for as long as its
    // weak pointer resolves.
    for (const TWeakObjectPtr<AActor>& Weak : Actors)
    {
        if (Weak.Get() == Actor)
        {
            return true;
        }
    }
    return false;
}

void ULevelStreamingDynamic::Update(int32 MaxSpawns)
{
    if (State == ELevelInstanceState::Reading)
    {
        ReadMap();
    }
    else if (State == ELevelInstanceState::Spawning)
    {
        SpawnSome(MaxSpawns);
    }
}

void ULevelStreamingDynamic::BlockTillLoaded()
{
    while (!IsFinished())
    {
        // INT32_MAX lifts the spawn limit: from Reading, a good map takes two passes, one to read
        // and one to spawn everything.
        Update(INT32_MAX);
    }
}

void ULevelStreamingDynamic::ReadMap()
{
    if (!VNMaps::ReadMapFile(MapName, Map, Warnings, Error))
    {
        VN_LOG(LogLevelStreaming, Warning, "Level instance %s of %s: %s", InstanceName.c_str(), MapName.c_str(),
               Error.c_str());
        Finish(ELevelInstanceState::Failed);
        return;
    }
    State = ELevelInstanceState::Spawning;
}

void ULevelStreamingDynamic::SpawnSome(int32 MaxSpawns)
{
    UWorld* World = GetWorld();
    if (!World)
    {
        Error = "its world has gone";
        Finish(ELevelInstanceState::Failed);
        return;
    }
    VNMaps::FMapSpawnOptions Options;
    Options.Transform = InstanceTransform;
    Options.NamePrefix = InstanceName;
    // Spawned while play runs, so no client has them from its own map: the server sends them.
    Options.bStartup = false;
    Options.bSkipReplicated = World->IsNetMode(ENetMode::Client);
    // NextEntry carries on from the last call. Spawned counts entries tried, not actors made, so a
    // skipped entry uses up the limit too: 25 entries at 10 a call go as 10, 10 and 5.
    for (int32 Spawned = 0; Spawned < MaxSpawns && NextEntry < Map.Actors.size(); ++Spawned, ++NextEntry)
    {
        if (AActor* Actor = VNMaps::SpawnMapEntry(*World, Map.Actors[NextEntry], NextEntry, Options, Warnings))
        {
            // An instance placed lower than the map is played all the same.
            World->GetFloor().KeepUnder(*Actor);
            Actors.emplace_back(Actor);
        }
    }
    // Tested after the loop, so the last batch finishes in its own call and a map without actors
    // finishes on its first pass.
    if (NextEntry >= Map.Actors.size())
    {
        VNMaps::LogMapWarnings(MapName, Warnings);
        Map = VNMaps::FMapFile();
        Warnings.clear();
        Finish(ELevelInstanceState::Loaded);
    }
}

void ULevelStreamingDynamic::Finish(ELevelInstanceState Final)
{
    // Set before the broadcast so that listeners see the final state.
    State = Final;
    OnFinished.Broadcast(this);
}
