// UWorld: one running map. It holds the actors in spawn order, the world's
// clock and timers, its subsystems, and what the game framework puts in it
// (game mode on servers, game state, player controllers). Several worlds may
// run side by side in one process (a server and its clients in tests).
//
// One frame (Tick) runs, in order: the world clock advances; Input-group ticks
// (player controllers); Movement-group ticks (movement components); Default
// ticks (each actor, then its components, in spawn order); tickable world
// subsystems; due timers; actors whose life span ran out are destroyed; then
// actors destroyed this frame are freed. A frame costs what ticks and what
// changed, not how many actors stand in the world: ticks come from a schedule
// kept as actors begin and end play, and the freed actors leave the actor list
// in one pass that keeps spawn order.
#pragma once
#include "World/Actor.h"
#include "World/EngineTypes.h"
#include "World/Subsystems.h"
#include "World/TimerManager.h"
#include "World/WorldFloor.h"

#include "Object/MulticastDelegate.h"
#include "Object/Object.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

class AGameModeBase;
class AGameStateBase;
class APawn;
class APlayerController;
class FTickSchedule;
class UActorRegistry;
class UGameInstance;
class UNetDriver;

class UWorld : public UObject
{
    VN_CLASS(UWorld, UObject)
public:
    UWorld();
    ~UWorld() override;

    // A new world for MapName, with its subsystems, ready to spawn actors.
    static UWorld* CreateWorld(const std::string& MapName, ENetMode NetMode, UGameInstance* GameInstance,
                               bool bGameWorld = true);
    // Ends play (if begun) and frees the world with everything in it.
    void DestroyWorld(EEndPlayReason Reason = EEndPlayReason::Quit);

    UWorld* GetWorld() const override { return const_cast<UWorld*>(this); }

    const std::string& GetMapName() const { return MapName; }
    ENetMode GetNetMode() const { return NetMode; }
    void SetNetMode(ENetMode Mode) { NetMode = Mode; }
    bool IsNetMode(ENetMode Mode) const { return NetMode == Mode; }
    bool IsGameWorld() const { return bGameWorld; }
    bool IsServer() const { return NetMode != ENetMode::Client; }
    UGameInstance* GetGameInstance() const { return GameInstance; }
    // The options the world was opened with ("?listen?Name=Ann").
    std::string URLOptions;

    // Clock: world time in seconds since the world began, scaled and paused with the game.
    double GetTimeSeconds() const { return TimeSeconds; }
    double GetRealTimeSeconds() const { return RealTimeSeconds; }
    float GetDeltaSeconds() const { return DeltaTimeSeconds; }
    FTimerManager& GetTimerManager() { return TimerManager; }
    // Timers on real time: they run while the world is paused as well (a script of a player's
    // inputs goes on while the pause menu is open).
    FTimerManager& GetRealTimeTimerManager() { return RealTimeTimerManager; }
    // A paused world's frames advance only the real-time clock: no ticks, timers or world time.
    void SetPaused(bool bPause) { bPaused = bPause; }
    bool IsPaused() const { return bPaused; }

    // Spawning. Returns null when the class is not an actor class or the spawn is refused.
    AActor* SpawnActor(UClass* Class, const FTransform& Transform, const FActorSpawnParameters& Params = {});
    template <class T>
    T* SpawnActor(UClass* Class, const FTransform& Transform, const FActorSpawnParameters& Params = {})
    {
        return Cast<T>(SpawnActor(Class ? Class : T::StaticClass(), Transform, Params));
    }
    template <class T>
    T* SpawnActor(const FTransform& Transform = FTransform::Identity, const FActorSpawnParameters& Params = {})
    {
        return Cast<T>(SpawnActor(T::StaticClass(), Transform, Params));
    }
    // Finishes a spawn made with bDeferConstruction.
    void FinishSpawning(AActor* Actor, const FTransform& Transform);

    // Decides where a spawn may stand (collision handling); null keeps the transform as given.
    using FSpawnPlacement = std::function<bool(UWorld&, UClass*, FTransform&, ESpawnActorCollisionHandlingMethod)>;
    FSpawnPlacement SpawnPlacement;

    // Actors in spawn order, those being destroyed included.
    const std::vector<AActor*>& GetActors() const { return Actors; }
    // Live actors of a class in spawn order, skipping those being destroyed.
    template <class T>
    std::vector<T*> GetActorsOfClass() const
    {
        std::vector<T*> Found;
        for (AActor* Actor : Actors)
        {
            if (!Actor->IsActorBeingDestroyed())
            {
                if (T* Typed = Cast<T>(Actor))
                {
                    Found.push_back(Typed);
                }
            }
        }
        return Found;
    }

    // Play.
    void BeginPlay();
    bool HasBegunPlay() const { return bBegunPlay; }
    void Tick(float DeltaSeconds);
    // Ends play of every actor (EndPlay with Reason) and stops all timers.
    void EndPlay(EEndPlayReason Reason);

    // Subsystems. The actor registry answers "which actors of this kind are here".
    UActorRegistry* GetActorRegistry() const { return ActorRegistry; }
    // The height under which nothing is played (see FWorldFloor).
    FWorldFloor& GetFloor() { return Floor; }
    const FWorldFloor& GetFloor() const { return Floor; }
    template <class T>
    T* GetSubsystem() const
    {
        for (UWorldSubsystem* Subsystem : Subsystems)
        {
            if (T* Typed = Cast<T>(Subsystem))
            {
                return Typed;
            }
        }
        return nullptr;
    }

    // Framework objects (set by the game framework).
    // The game mode and game state clear these when they end play.
    AGameModeBase* GetAuthGameMode() const { return GameMode; }
    AGameStateBase* GetGameState() const { return GameState; }
    void SetGameMode(AGameModeBase* InGameMode) { GameMode = InGameMode; }
    void SetGameState(AGameStateBase* InGameState) { GameState = InGameState; }
    const std::vector<APlayerController*>& GetPlayerControllers() const { return PlayerControllers; }
    APlayerController* GetFirstPlayerController() const;
    // Controllers add themselves when they begin and remove themselves when they end play.
    void AddPlayerController(APlayerController* Controller);
    void RemovePlayerController(APlayerController* Controller);

    // Networking (set by the net layer).
    UNetDriver* GetNetDriver() const { return NetDriver; }
    void SetNetDriver(UNetDriver* InDriver) { NetDriver = InDriver; }

    // Told when an actor has finished spawning, and when one is marked for destroy (the net
    // layer listens). A listener that goes before the world removes itself by its handle.
    TMulticastDelegate<AActor*> OnActorSpawned;
    TMulticastDelegate<AActor*> OnActorDestroyed;
    // Told when a component is destroyed on its own (not with its actor).
    TMulticastDelegate<UActorComponent*> OnComponentDestroyed;
    // Told when a controller has taken a pawn, once the pawn knows its controller and player state
    // (the game framework broadcasts it).
    TMulticastDelegate<APawn*> OnPawnPossessed;

    // Internal: AActor::Destroy and UActorComponent::DestroyComponent hand their objects over
    // to be freed at the end of the frame.
    void MarkActorForDestroy(AActor* Actor);
    void MarkObjectForDestroy(UObject* Object);
    // Internal: actors and components join and leave the tick schedule through it.
    FTickSchedule& GetTickSchedule() { return *Schedule; }
    // Internal: AActor::SetLifeSpan notes when the actor should go.
    void ScheduleLifeSpanEnd(AActor& Actor);

private:
    void CreateSubsystems();
    void DestroyExpiredActors();
    void FreeDestroyedActors();
    // Drops the doomed actors from the actor list in one pass that keeps the others' order.
    void CompactActors(const std::vector<AActor*>& Doomed);

    std::string MapName;
    ENetMode NetMode = ENetMode::Standalone;
    bool bGameWorld = true;
    UGameInstance* GameInstance = nullptr;
    double TimeSeconds = 0.0;
    double RealTimeSeconds = 0.0;
    float DeltaTimeSeconds = 0.0f;
    bool bBegunPlay = false;
    bool bEndedPlay = false;
    bool bPaused = false;
    FTimerManager TimerManager;
    FTimerManager RealTimeTimerManager;
    FWorldFloor Floor;
    std::vector<AActor*> Actors;
    // Beside Actors, each actor's spawn serial: ascending, so an actor's slot is found by search.
    std::vector<uint64> ActorSerials;
    uint64 NextSpawnSerial = 1;
    std::unique_ptr<FTickSchedule> Schedule;
    // When each actor with a life span should go, soonest first (a heap; entries of actors
    // since destroyed or given another span are skipped when they come up).
    struct FLifeSpanEnd
    {
        double End = 0.0;
        TWeakObjectPtr<AActor> Actor;
    };
    // The heap's order: the soonest end on top.
    static bool EndsLater(const FLifeSpanEnd& A, const FLifeSpanEnd& B) { return A.End > B.End; }
    std::vector<FLifeSpanEnd> LifeSpanEnds;
    std::vector<AActor*> PendingDestroy;
    struct FPendingObject
    {
        int32 Index;
        uint32 Serial;
    };
    std::vector<FPendingObject> PendingDestroyObjects;
    // Buffers FreeDestroyedActors swaps with the pending lists, kept for their capacity.
    std::vector<AActor*> SpareActors;
    std::vector<FPendingObject> SpareObjects;
    std::vector<UWorldSubsystem*> Subsystems;
    UActorRegistry* ActorRegistry = nullptr;
    AGameModeBase* GameMode = nullptr;
    AGameStateBase* GameState = nullptr;
    std::vector<APlayerController*> PlayerControllers;
    UNetDriver* NetDriver = nullptr;
};

// Every world of the process that is alive, in creation order.
const std::vector<UWorld*>& GetAllWorlds();
