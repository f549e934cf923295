#include "World/World.h"

#include "World/GameInstance.h"

#include "Object/WeakObjectPtr.h"

#include "Object/Reflection.h"

#include "Core/Log.h"

#include <algorithm>

VN_IMPLEMENT_CLASS(UWorld)

VN_DEFINE_LOG_CATEGORY(LogWorld, Log, VeryVerbose);

namespace
{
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

UWorld* UWorld::CreateWorld(const std::string& MapName, ENetMode NetMode, UGameInstance* GameInstance, bool bGameWorld)
{
    UWorld* World = NewObject<UWorld>(nullptr, nullptr, MapName.empty() ? std::string() : MapName);
    World->MapName = MapName;
    World->NetMode = NetMode;
    World->GameInstance = GameInstance;
    World->bGameWorld = bGameWorld;
    LiveWorlds().push_back(World);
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
        const auto* Defaults = static_cast<const UWorldSubsystem*>(Class->GetDefaultObject());
        if (!Defaults->ShouldCreateSubsystem(this))
        {
            continue;
        }
        auto* Subsystem = static_cast<UWorldSubsystem*>(StaticConstructObject(Class, this));
        Subsystems.push_back(Subsystem);
        Subsystem->Initialize();
    }
}

void UWorld::DestroyWorld(EEndPlayReason Reason)
{
    EndPlay(Reason);
    FreeDestroyedActors();
    for (auto It = Subsystems.rbegin(); It != Subsystems.rend(); ++It)
    {
        (*It)->Deinitialize();
    }
    Subsystems.clear();
    auto& Worlds = LiveWorlds();
    Worlds.erase(std::remove(Worlds.begin(), Worlds.end(), this), Worlds.end());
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
    if (SpawnPlacement && !SpawnPlacement(*this, Class, Placed, Params.SpawnCollisionHandlingOverride))
    {
        return nullptr;
    }
    const std::string Name = Params.Name.IsNone() ? std::string() : Params.Name.ToString();
    auto* Actor = static_cast<AActor*>(StaticConstructObject(Class, this, Name, Params.ObjectFlags));
    Actor->Owner = Params.Owner;
    Actor->Instigator = Params.Instigator;
    Actors.push_back(Actor);
    if (Actor->RootComponent)
    {
        Actor->RootComponent->SetWorldTransform(Placed);
    }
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
        Actor->RootComponent->SetWorldTransform(Transform);
    }
    Actor->InitializeComponentsForPlay();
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

void UWorld::TickGroup(ETickGroup Group, float DeltaSeconds)
{
    // By index over the actors present at the start: spawns tick from the next frame.
    const size_t Count = Actors.size();
    for (size_t I = 0; I < Count; ++I)
    {
        Actors[I]->TickActorAndComponents(DeltaSeconds, Group);
    }
}

void UWorld::Tick(float DeltaSeconds)
{
    if (!bBegunPlay || bEndedPlay)
    {
        return;
    }
    DeltaTimeSeconds = DeltaSeconds;
    TimeSeconds += DeltaSeconds;
    RealTimeSeconds += DeltaSeconds;
    TickGroup(ETickGroup::Input, DeltaSeconds);
    TickGroup(ETickGroup::Movement, DeltaSeconds);
    TickGroup(ETickGroup::Default, DeltaSeconds);
    for (UWorldSubsystem* Subsystem : std::vector<UWorldSubsystem*>(Subsystems))
    {
        if (auto* Tickable = Cast<UTickableWorldSubsystem>(Subsystem))
        {
            Tickable->Tick(DeltaSeconds);
        }
    }
    TimerManager.Tick(TimeSeconds);
    for (AActor* Actor : std::vector<AActor*>(Actors))
    {
        if (Actor->LifeSpanEnd > 0.0 && Actor->LifeSpanEnd <= TimeSeconds && !Actor->IsActorBeingDestroyed())
        {
            Actor->Destroy();
        }
    }
    FreeDestroyedActors();
}

void UWorld::MarkActorForDestroy(AActor* Actor)
{
    OnActorDestroyed.Broadcast(Actor);
    // Owner and instigator are plain pointers: nobody may follow them once the actor is freed.
    for (AActor* Other : Actors)
    {
        if (Other->Owner == Actor)
        {
            Other->Owner = nullptr;
        }
        // A pawn is an actor by single inheritance: the same address.
        if (static_cast<const void*>(Other->Instigator) == static_cast<const void*>(Actor))
        {
            Other->Instigator = nullptr;
        }
    }
    if (std::find(PendingDestroy.begin(), PendingDestroy.end(), Actor) == PendingDestroy.end())
    {
        PendingDestroy.push_back(Actor);
    }
    // Weak pointers must not find it from now on; its memory stays until the frame ends (or
    // the world goes), so callers holding a raw pointer this frame stay safe.
    Actor->MarkAsGarbage();
}

void UWorld::MarkObjectForDestroy(UObject* Object)
{
    PendingDestroyObjects.push_back(FPendingObject{Object->GetUniqueID(), Object->GetSerialNumber()});
}

void UWorld::FreeDestroyedActors()
{
    std::vector<FPendingObject> Objects;
    Objects.swap(PendingDestroyObjects);
    for (const FPendingObject& Pending : Objects)
    {
        // Already gone when its owner went first.
        if (UObject* Object = VNObjectArray::Resolve(Pending.Index, Pending.Serial))
        {
            Object->DestroyObject();
        }
    }
    std::vector<AActor*> Doomed;
    Doomed.swap(PendingDestroy);
    for (AActor* Actor : Doomed)
    {
        Actors.erase(std::remove(Actors.begin(), Actors.end(), Actor), Actors.end());
        Actor->DestroyObject();
    }
}

void UWorld::EndPlay(EEndPlayReason Reason)
{
    if (bEndedPlay)
    {
        return;
    }
    bEndedPlay = true;
    for (AActor* Actor : std::vector<AActor*>(Actors))
    {
        Actor->DispatchEndPlay(Reason);
    }
    TimerManager.ClearAll();
    for (AActor* Actor : Actors)
    {
        Actor->MarkAsGarbage();
    }
}

APlayerController* UWorld::GetFirstPlayerController() const
{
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
