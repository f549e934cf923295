// ULevelStreamingDynamic: a map loaded into a running world as an instance, each
// of its actors moved by the instance's transform and named after the instance.
// Loading runs over frames on the game thread: the first step reads the file,
// each later step spawns a few actors, so one player's load never stalls the
// frame of everyone else. The world's ULevelStreamingSubsystem steps every
// instance each frame; BlockTillLoaded finishes one at once where waiting is
// fine. On a client the instance spawns only the map's actors of classes that
// do not replicate; the server spawns the rest and sends them, to clients that
// join later too. The world owns the instance (its outer); the instance holds
// its actors weakly and never removes them.
#pragma once
#include "Framework/MapLoader.h"

#include "Object/MulticastDelegate.h"
#include "Object/Object.h"
#include "Object/WeakObjectPtr.h"

#include "Core/CoreTypes.h"
#include "Core/Rotator.h"
#include "Core/Transform.h"
#include "Core/Vector.h"

#include <string>
#include <vector>

class AActor;
class UWorld;

enum class ELevelInstanceState : uint8
{
    Reading,
    Spawning,
    Loaded,
    Failed,
};

class ULevelStreamingDynamic : public UObject
{
    VN_CLASS(ULevelStreamingDynamic, UObject)
public:
    // Starts loading the map MapText names ("/Game/X/L_Course.L_Course" names "L_Course") as an
    // instance of World placed at Location and Rotation. bOutSuccess is false, and the result
    // null, without a world or a map file of that name. The instance's actors are named
    // "<NameOverride>_<name in the map>" (the map's name and a number without an override).
    static ULevelStreamingDynamic* LoadLevelInstance(UWorld* World, const std::string& MapText, const FVector& Location,
                                                     const FRotator& Rotation, bool& bOutSuccess,
                                                     const std::string& NameOverride = std::string());

    ELevelInstanceState GetState() const { return State; }
    bool IsLevelLoaded() const { return State == ELevelInstanceState::Loaded; }
    bool HasFailed() const { return State == ELevelInstanceState::Failed; }
    bool IsFinished() const { return IsLevelLoaded() || HasFailed(); }
    const std::string& GetMapName() const { return MapName; }
    const std::string& GetInstanceName() const { return InstanceName; }
    const FTransform& GetInstanceTransform() const { return InstanceTransform; }
    // Why the load failed; empty unless it did.
    const std::string& GetError() const { return Error; }

    // The instance's actors still alive, in spawn order.
    std::vector<AActor*> GetLoadedActors() const;
    // Whether Actor was spawned by this instance.
    bool Contains(const AActor* Actor) const;

    // Once, when the load has finished (loaded or failed), with this instance.
    TMulticastDelegate<ULevelStreamingDynamic*> OnFinished;

    // One step of the load: the file is read on the first, then up to MaxSpawns actors spawn.
    void Update(int32 MaxSpawns = SpawnsPerStep);
    // Steps until the load has finished.
    void BlockTillLoaded();

    // Actors spawned per frame: a course map of a few dozen actors takes a few frames.
    static constexpr int32 SpawnsPerStep = 8;
    // A name override longer than this is cut (it leads every actor name).
    static constexpr size_t MaxNameOverride = 64;

private:
    void ReadMap();
    void SpawnSome(int32 MaxSpawns);
    void Finish(ELevelInstanceState Final);

    std::string MapName;
    std::string InstanceName;
    FTransform InstanceTransform;
    ELevelInstanceState State = ELevelInstanceState::Reading;
    std::string Error;
    VNMaps::FMapFile Map;
    std::vector<std::string> Warnings;
    size_t NextEntry = 0;
    std::vector<TWeakObjectPtr<AActor>> Actors;
};
