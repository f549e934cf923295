// UActorComponent: a piece of behaviour owned by one actor. Registered
// components take part in play: BeginPlay after their owner's components are
// initialised, Tick each frame when ticking is on, EndPlay before they go.
#pragma once
#include "World/EngineTypes.h"

#include "Object/Object.h"

#include <vector>

class AActor;
class UWorld;

// When in the frame a tick runs; see UWorld::Tick for the order.
enum class ETickGroup : uint8
{
    // Player controllers: their input is read first.
    Input,
    // Character and projectile movement: after input, before actors.
    Movement,
    // Actors and ordinary components.
    Default,
};
constexpr int32 NumTickGroups = 3;

// Where a tick function sits in its world's tick schedule; only the schedule reads and writes it.
struct FTickSlot
{
    int32 Index = -1;
    // Waiting to join its group's list before the group next runs.
    bool bPending = false;
    ETickGroup Group = ETickGroup::Default;
    bool IsListed() const { return Index >= 0; }
};

class UActorComponent : public UObject
{
    VN_CLASS(UActorComponent, UObject)
private:
    // Read as the owner ends play and frees its components: next to the object header.
    bool bNetAddressable = false;
    bool bDefaultSubobject = false;
    bool bRegistered = false;
    bool bHasBegunPlay = false;

public:
    AActor* GetOwner() const;
    template <class T>
    T* GetOwner() const { return Cast<T>(GetOwner()); }
    UWorld* GetWorld() const override;

    // Joins the owner's play (BeginPlay at once when the owner already began).
    void RegisterComponent();
    void UnregisterComponent();
    bool IsRegistered() const { return bRegistered; }
    bool HasBegunPlay() const { return bHasBegunPlay; }
    // Removes the component from its owner now.
    void DestroyComponent();

    virtual void OnRegister() {}
    virtual void OnUnregister() {}
    virtual void InitializeComponent() {}
    virtual void BeginPlay();
    virtual void EndPlay(EEndPlayReason Reason);
    virtual void TickComponent(float DeltaTime);
    // Loads ahead what this component's next tick reads, in stages from 0 to TickPrefetchStages - 1:
    // the tick schedule calls stage 0 some ticks before this one and each later stage one tick
    // nearer, so a stage may read what the stage before asked for (its own fields, then what
    // they point at). Ticks of a large world find their objects cold; this lets them wait on
    // memory side by side instead of one miss after another.
    static constexpr int32 TickPrefetchStages = 5;
    virtual void PrefetchForTick(int32 Stage) const { (void)Stage; }

    bool ComponentHasTag(FName Tag) const;

    // Ticking is off until a component asks for it. bCanEverTick is read when the component
    // joins a playing actor, or its actor begins play (set it in the constructor).
    bool bCanEverTick = false;
    bool bTickEnabled = true;
    ETickGroup GetTickGroup() const { return TickGroup; }
    void SetTickGroup(ETickGroup Group);
    // Seconds between ticks; 0 ticks every frame.
    float TickInterval = 0.0f;
    float TimeSinceTick = 0.0f;

    bool bReplicates = false;
    std::vector<FName> ComponentTags;
    // Objects of this component whose replicated properties travel with it (an attribute set).
    // Every machine must make them alike, in the same order (in the constructor). A list that
    // changes later calls NoteReplicatedSetChanged, or the server keeps reading the old one.
    virtual void GetReplicatedSubobjects(std::vector<UObject*>& Out) const { (void)Out; }

    // A component made at run time under a name every machine gives it the same way
    // ("Piece7"): the server may refer to it by (actor, name) and each client finds its own.
    void SetNetAddressable() { bNetAddressable = true; }
    // Addressable by name on every machine: made in the constructor, or marked so.
    bool IsNameStableForNetworking() const { return bNetAddressable || bDefaultSubobject; }

    void SetComponentTickEnabled(bool bEnabled) { bTickEnabled = bEnabled; }
    bool IsComponentTickEnabled() const { return bCanEverTick && bTickEnabled; }
    void SetIsReplicated(bool bShould)
    {
        bReplicates = bShould;
        NoteReplicatedSetChanged();
    }

    ENetMode GetNetMode() const;
    bool HasAuthority() const;

protected:
    void BeginDestroy() override;

private:
    friend class AActor;
    friend class FTickSchedule;
    // An actor's walk over its components reads these flags; the components lie apart in
    // memory, so their lines are asked for together before the walk.
    void PrefetchPlayState() const
    {
        PrefetchHeader();
        __builtin_prefetch(&bHasBegunPlay);
    }
    ETickGroup TickGroup = ETickGroup::Default;
    FTickSlot TickSlot;
    // Its place among the owner's components, counted as they were added.
    uint32 OrderInOwner = 0;
};
