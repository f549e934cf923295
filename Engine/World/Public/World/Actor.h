// AActor: something placed in a world. An actor owns its components (made in
// its constructor with CreateDefaultSubobject, or later with NewObject plus
// RegisterComponent); its root component gives its place. The world spawns
// actors, ticks them, and destroys them at the end of the frame in which
// Destroy was called (EndPlay runs at once, weak pointers clear then). Owner
// and instigator are held weakly: they read null once that actor is destroyed.
#pragma once
#include "World/ActorComponent.h"
#include "World/EngineTypes.h"
#include "World/SceneComponent.h"

#include "Object/InlineList.h"
#include "Object/WeakObjectPtr.h"

#include "Core/Box.h"
#include "Core/Rotator.h"
#include "Core/Transform.h"
#include "Core/Vector.h"

#include <vector>

class APawn;
class UWorld;

class AActor : public UObject
{
    VN_CLASS(AActor, UObject)
private:
    // What ending play and freeing read, kept together next to the object header: a destroyed
    // actor is usually cold, and each line it spreads over is another wait. The first components
    // are held in the actor itself, so a destroy reaches them without another buffer's line.
    TInlineList<UActorComponent*, 4> OwnedComponents;
    uint64 SpawnSerial = 0;
    // The actor's tick functions are in the world's schedule (from BeginPlay to EndPlay).
    bool bTickScheduled = false;
    bool bFreeAtFrameEnd = false;
    bool bInRegistry = false;
    bool bComponentsInitialized = false;
    bool bHasBegunPlay = false;
    bool bEndPlayDispatched = false;
    bool bBeingDestroyed = false;
    bool bHidden = false;
    // One of its components may be in the tick schedule: most never tick, and leaving the
    // schedule then reads none of them.
    bool bComponentTicksListed = false;
    // Where the actor's own tick sits in the world's schedule; leaving it is part of every destroy.
    FTickSlot TickSlot;
    ETickGroup TickGroup = ETickGroup::Default;

public:
    AActor();

    UWorld* GetWorld() const override;

    // Lifecycle, in the order the world calls them.
    virtual void PostInitializeComponents() {}
    virtual void BeginPlay();
    virtual void Tick(float DeltaSeconds);
    virtual void EndPlay(EEndPlayReason Reason);
    // True once this actor began play and has not ended it.
    bool HasActorBegunPlay() const { return bHasBegunPlay; }

    // Ends play now and frees the actor at the end of the frame. False when already going.
    bool Destroy();
    bool IsActorBeingDestroyed() const { return bBeingDestroyed; }
    // Destroys the actor after this many seconds of world time; 0 cancels.
    void SetLifeSpan(float Seconds);
    float GetLifeSpan() const;

    // Components.
    template <class T>
    T* CreateDefaultSubobject(const std::string& Name)
    {
        T* Component = NewObject<T>(this, T::StaticClass(), Name);
        Component->bDefaultSubobject = true;
        AddOwnedComponent(Component);
        return Component;
    }
    void AddOwnedComponent(UActorComponent* Component);
    void RemoveOwnedComponent(UActorComponent* Component);
    const TInlineList<UActorComponent*, 4>& GetComponents() const { return OwnedComponents; }
    // Components ever added: with the count, tells whether the list changed since it was last read.
    uint32 GetComponentsAdded() const { return ComponentsAdded; }
    template <class T>
    T* FindComponentByClass() const
    {
        for (UActorComponent* Component : OwnedComponents)
        {
            if (T* Typed = Cast<T>(Component))
            {
                return Typed;
            }
        }
        return nullptr;
    }
    template <class T>
    std::vector<T*> GetComponentsByClass() const
    {
        std::vector<T*> Found;
        for (UActorComponent* Component : OwnedComponents)
        {
            if (T* Typed = Cast<T>(Component))
            {
                Found.push_back(Typed);
            }
        }
        return Found;
    }
    UActorComponent* FindComponentByName(FName Name) const;
    USceneComponent* GetRootComponent() const { return RootComponent; }
    void SetRootComponent(USceneComponent* NewRoot);

    // Place.
    FTransform GetActorTransform() const;
    FVector GetActorLocation() const;
    FRotator GetActorRotation() const;
    FQuat GetActorQuat() const;
    FVector GetActorScale3D() const;
    FVector GetActorForwardVector() const;
    FVector GetActorRightVector() const;
    FVector GetActorUpVector() const;
    bool SetActorLocation(const FVector& Location);
    bool SetActorRotation(const FRotator& Rotation);
    bool SetActorLocationAndRotation(const FVector& Location, const FRotator& Rotation);
    bool SetActorTransform(const FTransform& Transform);
    void SetActorScale3D(const FVector& Scale);
    // Moves the actor without a sweep; true when it was moved.
    virtual bool TeleportTo(const FVector& Location, const FRotator& Rotation);

    // Ownership and instigation.
    AActor* GetOwner() const { return Owner.Get(); }
    virtual void SetOwner(AActor* NewOwner) { Owner = NewOwner; }
    APawn* GetInstigator() const { return InstigatorHandle.IsValid() ? Instigator : nullptr; }
    void SetInstigator(APawn* NewInstigator);
    // The top of the owner chain.
    const AActor* GetTopOwner() const;

    // Tags.
    std::vector<FName> Tags;
    bool ActorHasTag(FName Tag) const;

    // Visibility of the whole actor in the game view.
    void SetActorHiddenInGame(bool bNewHidden) { bHidden = bNewHidden; }
    bool IsHidden() const { return bHidden; }

    // Ticking: on by default for actors that ask for it. bCanEverTick is read when the actor
    // begins play (set it in the constructor).
    bool bCanEverTick = false;
    bool bTickEnabled = true;
    float TickInterval = 0.0f;
    ETickGroup GetTickGroup() const { return TickGroup; }
    void SetTickGroup(ETickGroup Group);
    void SetActorTickEnabled(bool bEnabled) { bTickEnabled = bEnabled; }
    bool IsActorTickEnabled() const { return bCanEverTick && bTickEnabled; }

    // Actors that others look up by place every frame (zones, gateways, player starts) answer
    // true with their world bounds; the world then keeps them in its UActorRegistry from
    // FinishSpawning until they are destroyed. Most actors answer false.
    virtual bool GetRegistryBounds(FBox& OutBounds) const;

    // Network (the net layer reads and sets these).
    bool bReplicates = false;
    // Location and rotation go to simulated copies on clients.
    bool bReplicateMovement = false;
    // A simulated copy's new location and rotation from the server; the copy is put there at once
    // unless a subclass follows it more gently.
    virtual void PostNetReceiveLocationAndRotation(const FVector& Location, const FRotator& Rotation);
    // Placed by the map file: every machine has its own copy, found by name.
    bool bNetStartup = false;
    bool bAlwaysRelevant = false;
    bool bOnlyRelevantToOwner = false;
    float NetUpdateFrequency = 100.0f;
    // How far ahead of others the actor goes when a connection's bandwidth cannot take every
    // update (it is weighed with the time it has waited and its distance from the viewer).
    float NetPriority = 1.0f;
    double NetCullDistanceSquared = 225000000.0;
    void SetReplicates(bool bInReplicates) { bReplicates = bInReplicates; }
    bool GetIsReplicated() const { return bReplicates; }
    ENetRole GetLocalRole() const { return Role; }
    ENetRole GetRemoteRole() const { return RemoteRole; }
    void SetRole(ENetRole InRole) { Role = InRole; }
    void SetRemoteRole(ENetRole InRole) { RemoteRole = InRole; }
    bool HasAuthority() const { return Role == ENetRole::Authority; }
    ENetMode GetNetMode() const;
    // Local player controllers and pawns they possess answer true; used to run client calls in place.
    virtual bool IsLocallyControlledForCalls() const;

    // World internals.
    void DispatchBeginPlay();
    void DispatchEndPlay(EEndPlayReason Reason);
    void InitializeComponentsForPlay();
    // Counts up per world from 1 as actors are spawned: spawn order as a number.
    uint64 GetSpawnSerial() const { return SpawnSerial; }

    float TimeSinceTick = 0.0f;

protected:
    void BeginDestroy() override;

    USceneComponent* RootComponent = nullptr;

private:
    friend class UWorld;
    friend class FTickSchedule;
    friend class UActorRegistry;
    void LeaveTickSchedule(UWorld& World);

    TWeakObjectPtr<AActor> Owner;
    // The typed pointer is only handed out while the handle still finds the pawn.
    APawn* Instigator = nullptr;
    TWeakObjectPtr<AActor> InstigatorHandle;
    // Components ever added, for their order in the tick schedule.
    uint32 ComponentsAdded = 0;
    ENetRole Role = ENetRole::Authority;
    ENetRole RemoteRole = ENetRole::None;
    double LifeSpanEnd = 0.0;
};
