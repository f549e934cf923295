/*
 * Runs a world from creation to destruction: it makes the subsystems, spawns actors, drives each
 * frame and frees what was destroyed. Tick does nothing until BeginPlay has run or once EndPlay
 * has; in between it runs the tick groups, then subsystems, then timers, then destruction.
 * Destroying an actor takes two stages: MarkActorForDestroy queues it and turns it to garbage, and
 * FreeDestroyedActors later releases it. Actors and ActorSerials run in parallel in spawn order,
 * which CompactActors relies on.
 */
#include "World/World.h"

#include "TickSchedule.h"
#include "World/ActorRegistry.h"
#include "World/GameInstance.h"

#include "Object/Reflection.h"
#include "Object/WeakObjectPtr.h"

#include "Core/FrameStats.h"
#include "Core/Log.h"

#include <algorithm>

VN_IMPLEMENT_CLASS(UWorld)

VN_DEFINE_LOG_CATEGORY(LogWorld, Log, VeryVerbose);

namespace
{
// Character and projectile movement: the Movement tick group.
const FFrameStat MovementStat("Movement");

std::vector<UWorld*>& LiveWorlds()
{
    static std::vector<UWorld*> Worlds;
    return Worlds;
}
} // namespace

const std::vector<UWorld*>& GetAllWorlds()
{
    return LiveWorlds();
}

UWorld::UWorld() : Schedule(std::make_unique<FTickSchedule>())
{
}

UWorld::~UWorld() = default;

UWorld* UWorld::CreateWorld(const std::string& MapName, ENetMode NetMode, UGameInstance* GameInstance, bool bGameWorld)
{
    UWorld* World = NewObject<UWorld>(nullptr, nullptr, MapName.empty() ? std::string() : MapName);
    World->MapName = MapName;
    World->NetMode = NetMode;
    World->GameInstance = GameInstance;
    World->bGameWorld = bGameWorld;
    LiveWorlds().push_back(World);
    // Comes last, once the net mode and game instance are set and the world is listed, so
    // subsystems can read all of these while they start up.
    World->CreateSubsystems();
    return World;
}

void UWorld::CreateSubsystems()
{
    for (UClass* Class : UClass::GetAllClasses())
    {
        if (Class == UWorldSubsystem::StaticClass() || Class == UTickableWorldSubsystem::StaticClass() ||
            !Class->IsChildOf(UWorldSubsystem::StaticClass()) || Class->IsAbstract())
        {
            continue;
        }
        // The class's default object answers for it, so no subsystem has to be made just to ask.
        const auto* Defaults = static_cast<const UWorldSubsystem*>(Class->GetDefaultObject());
        if (!Defaults->ShouldCreateSubsystem(this))
        {
            continue;
        }
        auto* Subsystem = static_cast<UWorldSubsystem*>(StaticConstructObject(Class, this));
        Subsystems.push_back(Subsystem);
        Subsystem->Initialize();
    }
    ActorRegistry = GetSubsystem<UActorRegistry>();
}

void UWorld::DestroyWorld(EEndPlayReason Reason)
{
    // Actors end play and the destroyed ones are freed while the subsystems still work. The
    // subsystems then shut down in reverse order of creation, so a later one can still use an
    // earlier one.
    EndPlay(Reason);
    FreeDestroyedActors();
    for (auto It = Subsystems.rbegin(); It != Subsystems.rend(); ++It)
    {
        (*It)->Deinitialize();
    }
    // FinishSpawning and MarkActorForDestroy check this pointer, so from here on they leave the
    // registry alone.
    ActorRegistry = nullptr;
    Subsystems.clear();
    auto& Worlds = LiveWorlds();
    Worlds.erase(std::remove(Worlds.begin(), Worlds.end(), this), Worlds.end());
    // The instance may already have moved on to another world, which must not be unset.
    if (GameInstance && GameInstance->GetWorld() == this)
    {
        GameInstance->SetWorld(nullptr);
    }
    DestroyObject();
}

AActor* UWorld::SpawnActor(UClass* Class, const FTransform& Transform, const FActorSpawnParameters& Params)
{
    if (!Class || !Class->IsChildOf(AActor::StaticClass()) || Class->IsAbstract() || bEndedPlay)
    {
        VN_LOG(LogWorld, Warning, "SpawnActor refused: %s", Class ? Class->GetName().c_str() : "no class");
        return nullptr;
    }
    FTransform Placed = Transform;
    // Asked before the object is made, so a refusal leaves nothing to undo. It works on a copy, so
    // the caller's transform stays as it was.
    if (SpawnPlacement && !SpawnPlacement(*this, Class, Placed, Params.SpawnCollisionHandlingOverride))
    {
        return nullptr;
    }
    const std::string Name = Params.Name.IsNone() ? std::string() : Params.Name.ToString();
    auto* Actor = static_cast<AActor*>(StaticConstructObject(Class, this, Name, Params.ObjectFlags));
    Actor->Owner = Params.Owner;
    Actor->SetInstigator(Params.Instigator);
    // Serials only grow and both lists are appended together, so ActorSerials stays sorted and
    // matches Actors index for index. The binary search in CompactActors needs both.
    Actor->SpawnSerial = NextSpawnSerial++;
    Actors.push_back(Actor);
    ActorSerials.push_back(Actor->SpawnSerial);
    if (Actor->RootComponent)
    {
        Actor->RootComponent->SetWorldTransform(Placed);
    }
    // A deferred actor is already listed and placed, but the caller must call FinishSpawning to
    // set up its components, register it and announce it.
    if (!Params.bDeferConstruction)
    {
        FinishSpawning(Actor, Placed);
    }
    return Actor;
}

void UWorld::FinishSpawning(AActor* Actor, const FTransform& Transform)
{
    if (!Actor || Actor->IsActorBeingDestroyed())
    {
        return;
    }
    if (Actor->RootComponent)
    {
        // Placed again, because a deferred actor may be finished with another transform or may
        // have got its root since it was spawned.
        Actor->RootComponent->SetWorldTransform(Transform);
    }
    Actor->InitializeComponentsForPlay();
    // Setting up components and the broadcast below can both run code that destroys the actor, so
    // this is checked here and again before play begins.
    if (ActorRegistry && !Actor->IsActorBeingDestroyed())
    {
        ActorRegistry->Add(*Actor);
    }
    OnActorSpawned.Broadcast(Actor);
    if (bBegunPlay && !Actor->IsActorBeingDestroyed())
    {
        Actor->DispatchBeginPlay();
    }
}

void UWorld::BeginPlay()
{
    if (bBegunPlay)
    {
        return;
    }
    // Set before the loop, because FinishSpawning reads it to start actors that are spawned from a
    // BeginPlay.
    bBegunPlay = true;
    // By index: BeginPlay may spawn more actors, which begin play as they are spawned.
    const size_t Count = Actors.size();
    for (size_t I = 0; I < Count; ++I)
    {
        Actors[I]->DispatchBeginPlay();
    }
    for (UWorldSubsystem* Subsystem : Subsystems)
    {
        Subsystem->OnWorldBeginPlay();
    }
}

void UWorld::Tick(float DeltaSeconds)
{
    if (!bBegunPlay || bEndedPlay)
    {
        return;
    }
    RealTimeSeconds += DeltaSeconds;
    // Real time and its timers run on through a pause, while world time, the tick groups and the
    // world-time timers wait.
    if (bPaused)
    {
        DeltaTimeSeconds = 0.0f;
        RealTimeTimerManager.Tick(RealTimeSeconds);
        return;
    }
    DeltaTimeSeconds = DeltaSeconds;
    TimeSeconds += DeltaSeconds;
    // What begins play during a group ticks from the next group's run on.
    Schedule->RunGroup(ETickGroup::Input, DeltaSeconds);
    {
        const FScopedFrameStat Scope(MovementStat);
        Schedule->RunGroup(ETickGroup::Movement, DeltaSeconds);
    }
    Schedule->RunGroup(ETickGroup::Default, DeltaSeconds);
    for (UWorldSubsystem* Subsystem : std::vector<UWorldSubsystem*>(Subsystems))
    {
        if (auto* Tickable = Cast<UTickableWorldSubsystem>(Subsystem))
        {
            Tickable->Tick(DeltaSeconds);
        }
    }
    TimerManager.Tick(TimeSeconds);
    RealTimeTimerManager.Tick(RealTimeSeconds);
    // Before the freeing pass, so actors whose life span ends now are freed in this same frame.
    DestroyExpiredActors();
    FreeDestroyedActors();
}

// An earlier entry for the same actor stays in the heap; DestroyExpiredActors sorts out which one
// counts.
void UWorld::ScheduleLifeSpanEnd(AActor& Actor)
{
    LifeSpanEnds.push_back(FLifeSpanEnd{Actor.LifeSpanEnd, &Actor});
    std::push_heap(LifeSpanEnds.begin(), LifeSpanEnds.end(), EndsLater);
}

void UWorld::DestroyExpiredActors()
{
    // Collected first and destroyed afterwards, so a life span set during a Destroy cannot disturb
    // the heap while it is being emptied.
    std::vector<AActor*> Expired;
    while (!LifeSpanEnds.empty() && LifeSpanEnds.front().End <= TimeSeconds)
    {
        std::pop_heap(LifeSpanEnds.begin(), LifeSpanEnds.end(), EndsLater);
        AActor* Actor = LifeSpanEnds.back().Actor.Get();
        // An actor first due to end at 12 and then moved to 20 has two entries. The one for 12 no
        // longer matches LifeSpanEnd and is dropped.
        if (Actor && Actor->LifeSpanEnd == LifeSpanEnds.back().End)
        {
            Expired.push_back(Actor);
        }
        LifeSpanEnds.pop_back();
    }
    // In spawn order, as the actors stand in the world.
    auto BySpawn = [](const AActor* A, const AActor* B) { return A->SpawnSerial < B->SpawnSerial; };
    // The heap gives them up by end time. Sorting by serial also puts an actor listed twice side
    // by side, as std::unique needs.
    std::sort(Expired.begin(), Expired.end(), BySpawn);
    Expired.erase(std::unique(Expired.begin(), Expired.end()), Expired.end());
    for (AActor* Actor : Expired)
    {
        // One destroyed before it in this loop may have taken it along.
        if (Actor->LifeSpanEnd > 0.0 && Actor->LifeSpanEnd <= TimeSeconds && !Actor->IsActorBeingDestroyed())
        {
            Actor->Destroy();
        }
    }
}

void UWorld::MarkActorForDestroy(AActor* Actor)
{
    // Announced first, while weak pointers to the actor still find it.
    OnActorDestroyed.Broadcast(Actor);
    // The flag keeps an actor from being queued, and so freed, twice.
    if (!Actor->bFreeAtFrameEnd)
    {
        Actor->bFreeAtFrameEnd = true;
        PendingDestroy.push_back(Actor);
    }
    if (ActorRegistry)
    {
        ActorRegistry->Remove(*Actor);
    }
    // Weak pointers (owners and instigators among them) must not find it from now on; its
    // memory stays until the frame ends (or the world goes), so callers holding a raw pointer
    // this frame stay safe.
    Actor->MarkAsGarbage();
}

void UWorld::MarkObjectForDestroy(UObject* Object)
{
    // Held by index and serial number, not by pointer, because the object may be freed before the
    // pass reaches it.
    PendingDestroyObjects.push_back(FPendingObject{Object->GetUniqueID(), Object->GetSerialNumber()});
}

void UWorld::FreeDestroyedActors()
{
    // Taken from the spare buffers, so a frame that frees things allocates nothing; a free that
    // queues more queues them for the next pass.
    std::vector<FPendingObject> Objects = std::move(SpareObjects);
    Objects.clear();
    Objects.swap(PendingDestroyObjects);
    for (const FPendingObject& Pending : Objects)
    {
        // Already gone when its owner went first.
        if (UObject* Object = VNObjectArray::Resolve(Pending.Index, Pending.Serial))
        {
            Object->DestroyObject();
        }
    }
    SpareObjects = std::move(Objects);
    std::vector<AActor*> Doomed = std::move(SpareActors);
    Doomed.clear();
    Doomed.swap(PendingDestroy);
    if (!Doomed.empty())
    {
        // Must come before the free, since it reads the serials out of the doomed actors.
        CompactActors(Doomed);
        UObject::DestroyObjects(Doomed.data(), Doomed.size());
    }
    SpareActors = std::move(Doomed);
}

void UWorld::CompactActors(const std::vector<AActor*>& Doomed)
{
    // The doomed by spawn serial, then one walk from the first of them that slides the rest
    // down: the actors that stay are never touched, only their pointers moved, and the lists
    // are read front to back instead of searched once per doomed actor.
    std::vector<FDoomedSlot>& Gone = DoomedSlots;
    Gone.clear();
    for (AActor* Actor : Doomed)
    {
        // The serial is copied beside the pointer, so the sort and the walk need not read the
        // actors again.
        Gone.push_back(FDoomedSlot{Actor->SpawnSerial, Actor});
    }
    std::sort(Gone.begin(), Gone.end(),
              [](const FDoomedSlot& A, const FDoomedSlot& B) { return A.Serial < B.Serial; });
    if (Gone.empty())
    {
        return;
    }
    // With serials 1 to 5 and actors 2 and 4 doomed, the walk starts at index 1: 2 is skipped, 3
    // moves to index 1, 4 is skipped, 5 moves to index 2, and both lists are cut to three.
    const size_t Count = Actors.size();
    size_t Kept = static_cast<size_t>(
        std::lower_bound(ActorSerials.begin(), ActorSerials.end(), Gone.front().Serial) - ActorSerials.begin());
    size_t Next = 0;
    for (size_t Read = Kept; Read < Count; ++Read)
    {
        const uint64 Serial = ActorSerials[Read];
        while (Next < Gone.size() && Gone[Next].Serial < Serial)
        {
            ++Next;
        }
        if (Next < Gone.size() && Gone[Next].Serial == Serial && Gone[Next].Actor == Actors[Read])
        {
            continue;
        }
        Actors[Kept] = Actors[Read];
        ActorSerials[Kept] = Serial;
        ++Kept;
    }
    Actors.resize(Kept);
    ActorSerials.resize(Kept);
}

void UWorld::EndPlay(EEndPlayReason Reason)
{
    if (bEndedPlay)
    {
        return;
    }
    // Set first, so SpawnActor refuses anything an EndPlay tries to spawn and a nested call
    // returns at once.
    bEndedPlay = true;
    for (AActor* Actor : std::vector<AActor*>(Actors))
    {
        Actor->DispatchEndPlay(Reason);
    }
    // After the actors, so timers set during their EndPlay are dropped too.
    TimerManager.ClearAll();
    RealTimeTimerManager.ClearAll();
    // A second pass, so the actors can still find one another through weak pointers while they end
    // play.
    for (AActor* Actor : Actors)
    {
        Actor->MarkAsGarbage();
    }
}

APlayerController* UWorld::GetFirstPlayerController() const
{
    // The longest-listed controller; when it is removed, the next one added takes its place.
    return PlayerControllers.empty() ? nullptr : PlayerControllers.front();
}

void UWorld::AddPlayerController(APlayerController* Controller)
{
    if (std::find(PlayerControllers.begin(), PlayerControllers.end(), Controller) == PlayerControllers.end())
    {
        PlayerControllers.push_back(Controller);
    }
}

void UWorld::RemovePlayerController(APlayerController* Controller)
{
    PlayerControllers.erase(std::remove(PlayerControllers.begin(), PlayerControllers.end(), Controller),
                            PlayerControllers.end());
}
