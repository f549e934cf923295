/*
 * Takes an actor through its life in a world: initialising its components, beginning play, ending
 * play and being destroyed. Flags on the actor guard these steps against running twice or calling
 * themselves, since what they call may destroy the actor or change its components. From
 * DispatchBeginPlay until DispatchEndPlay or BeginDestroy the actor is listed in the world's tick
 * schedule, and changes to its components or tick group are passed on while bTickScheduled says
 * so. Its place in the world is that of the root component, which the location, rotation and scale
 * calls read and write.
 */
#include "World/Actor.h"

#include "TickSchedule.h"
#include "World/ActorRegistry.h"
#include "World/World.h"

#include "Object/Reflection.h"

#include "Core/Check.h"

#include <algorithm>
#include <array>

VN_IMPLEMENT_CLASS(AActor, VN_FIELD(Tags))

namespace
{
// The components as they were, to walk while what runs adds or destroys some: on the stack for
// the usual handful, so spawning and destroying an actor allocate nothing for it.
class FComponentsCopy
{
public:
    // Up to eight pointers go into Few and a longer list into Many, with Walk at whichever was
    // filled. Eight components stay on the stack; a ninth moves all nine to the heap.
    explicit FComponentsCopy(const TInlineList<UActorComponent*, 4>& Components) : Count(Components.size())
    {
        if (Count <= Few.size())
        {
            std::copy(Components.begin(), Components.end(), Few.begin());
            Walk = Few.data();
        }
        else
        {
            Many.assign(Components.begin(), Components.end());
            Walk = Many.data();
        }
    }
    // Walk may point into this object's own Few, so a member-wise copy would walk the array of the
    // object it came from.
    FComponentsCopy(const FComponentsCopy&) = delete;
    FComponentsCopy& operator=(const FComponentsCopy&) = delete;

    UActorComponent* const* begin() const { return Walk; }
    UActorComponent* const* end() const { return Walk + Count; }

private:
    // Not initialised: only the first Count slots are written, and end() stops the walk there.
    std::array<UActorComponent*, 8> Few;
    std::vector<UActorComponent*> Many;
    UActorComponent* const* Walk = nullptr;
    size_t Count = 0;
};
} // namespace

AActor::AActor()
{
    // What replicates with the actor notes its changes here.
    SetFlags(RF_ReplicationRoot);
}

namespace
{
// A pawn is an actor by single inheritance, so its address is its actor's; World cannot see APawn.
const AActor* ActorOfPawn(const APawn* Pawn)
{
    // Going through void skips the address adjustment a direct cast would make, so this holds only
    // while AActor stays at the very start of APawn. Null stays null.
    return static_cast<const AActor*>(static_cast<const void*>(Pawn));
}
} // namespace

UWorld* AActor::GetWorld() const
{
    // Null when no outer is a world. The calls in this class that use the result unchecked run
    // only under bTickScheduled, which is set only after a world was found.
    return GetTypedOuter<UWorld>();
}

void AActor::BeginPlay()
{
}

void AActor::Tick(float)
{
}

void AActor::EndPlay(EEndPlayReason)
{
}

void AActor::InitializeComponentsForPlay()
{
    // Twice would register listeners and initialise components twice: FinishSpawning on a finished actor.
    VN_CHECKF(!bComponentsInitialized, "%s: components initialised twice", GetName().c_str());
    // Set before the loop, so a nested call from a component trips the check too.
    bComponentsInitialized = true;
    for (UActorComponent* Component : FComponentsCopy(OwnedComponents))
    {
        // A component that came through RegisterComponent is registered already and only needs
        // initialising. The flag goes up before OnRegister, so a RegisterComponent call from in
        // there returns at once.
        if (!Component->bRegistered)
        {
            Component->bRegistered = true;
            Component->OnRegister();
        }
        Component->InitializeComponent();
    }
    // After the loop, so an override finds the components it walked registered and initialised.
    PostInitializeComponents();
}

void AActor::DispatchBeginPlay()
{
    if (bHasBegunPlay || bBeingDestroyed)
    {
        return;
    }
    // Set before anything is called: a nested call returns at once, and a Destroy from a
    // component's BeginPlay still runs EndPlay.
    bHasBegunPlay = true;
    if (UWorld* World = GetWorld(); World && !bTickScheduled)
    {
        // From here on AddOwnedComponent puts each new component into the schedule itself.
        bTickScheduled = true;
        World->GetTickSchedule().AddActor(*this);
    }
    // Components first, so the actor's BeginPlay finds them ready.
    for (UActorComponent* Component : FComponentsCopy(OwnedComponents))
    {
        // An earlier component's BeginPlay may have destroyed, unregistered or begun this one
        // since the copy was made.
        if (!Component->IsGarbage() && Component->bRegistered && !Component->HasBegunPlay())
        {
            Component->BeginPlay();
        }
    }
    BeginPlay();
}

void AActor::DispatchEndPlay(EEndPlayReason Reason)
{
    if (bEndPlayDispatched)
    {
        return;
    }
    // Set before the calls below and never cleared here, so a Destroy from inside EndPlay does not
    // end play a second time.
    bEndPlayDispatched = true;
    if (bHasBegunPlay)
    {
        // The actor ends first, while its components are still in play: the reverse of the order
        // in DispatchBeginPlay.
        EndPlay(Reason);
        // A component's EndPlay may add or destroy components.
        const FComponentsCopy Components(OwnedComponents);
        // A prefetch gains time only when issued ahead of the read, so it has a pass of its own
        // before the loop that tests each component.
        for (const UActorComponent* Component : Components)
        {
            Component->PrefetchPlayState();
        }
        for (UActorComponent* Component : Components)
        {
            if (!Component->IsGarbage() && Component->HasBegunPlay())
            {
                Component->EndPlay(Reason);
            }
        }
    }
    // Cleared only after the EndPlay calls. An actor that never began play comes straight here and
    // still loses its timers and its place in the schedule.
    bHasBegunPlay = false;
    if (UWorld* World = GetWorld())
    {
        World->GetTimerManager().ClearAllTimersForObject(this);
        LeaveTickSchedule(*World);
    }
}

void AActor::LeaveTickSchedule(UWorld& World)
{
    // The flag lets DispatchEndPlay and BeginDestroy both call this: whichever comes second does
    // nothing.
    if (bTickScheduled)
    {
        bTickScheduled = false;
        World.GetTickSchedule().RemoveActor(*this);
    }
}

void AActor::BeginDestroy()
{
    // Freed without ending play or without Destroy (its world going, or DestroyObject called directly).
    if (UWorld* World = GetWorld())
    {
        LeaveTickSchedule(*World);
        // The registry keeps a plain pointer to the actor, so its entry has to go before the
        // memory does.
        if (UActorRegistry* Registry = bInRegistry ? World->GetActorRegistry() : nullptr)
        {
            Registry->Remove(*this);
        }
    }
    Super::BeginDestroy();
}

bool AActor::Destroy()
{
    if (bBeingDestroyed)
    {
        return false;
    }
    // Set before play ends, so a Destroy called from EndPlay returns false instead of starting
    // over.
    bBeingDestroyed = true;
    DispatchEndPlay(EEndPlayReason::Destroyed);
    // Without a world the actor is flagged and its play ended, but nothing here frees it.
    if (UWorld* World = GetWorld())
    {
        World->MarkActorForDestroy(this);
    }
    return true;
}

void AActor::SetLifeSpan(float Seconds)
{
    UWorld* World = GetWorld();
    // Kept as a world time, with zero for no limit. At time 10, a span of 5 gives 15; a span of 0
    // or less writes 0 and schedules nothing.
    LifeSpanEnd = (Seconds > 0.0f && World) ? World->GetTimeSeconds() + Seconds : 0.0;
    if (LifeSpanEnd > 0.0)
    {
        World->ScheduleLifeSpanEnd(*this);
    }
}

float AActor::GetLifeSpan() const
{
    const UWorld* World = GetWorld();
    if (LifeSpanEnd <= 0.0 || !World)
    {
        return 0.0f;
    }
    // With the end at 15, time 12 gives 3 and time 16 gives 0, not -1.
    return static_cast<float>(std::max(LifeSpanEnd - World->GetTimeSeconds(), 0.0));
}

void AActor::AddOwnedComponent(UActorComponent* Component)
{
    // RegisterComponent calls this each time, also for a component that is already listed, so
    // duplicates are passed over.
    if (Component && std::find(OwnedComponents.begin(), OwnedComponents.end(), Component) == OwnedComponents.end())
    {
        OwnedComponents.push_back(Component);
        // Numbers start at 1 and are not reused after a removal: add two, remove the first, and
        // the next one still gets 3.
        Component->OrderInOwner = ++ComponentsAdded;
        if (bTickScheduled)
        {
            GetWorld()->GetTickSchedule().AddComponent(*Component);
        }
        if (!RootComponent)
        {
            if (USceneComponent* Scene = Cast<USceneComponent>(Component))
            {
                // The first scene component to arrive while there is no root becomes the root.
                RootComponent = Scene;
            }
        }
    }
}

void AActor::RemoveOwnedComponent(UActorComponent* Component)
{
    if (Component && bTickScheduled)
    {
        GetWorld()->GetTickSchedule().RemoveComponent(*Component);
    }
    // Each component is owned once (AddOwnedComponent); from the back, so removing the newest first stays linear.
    for (size_t Index = OwnedComponents.size(); Index-- > 0;)
    {
        // The test in the loop runs before the decrement, so Index goes from size - 1 down to 0
        // and an empty list is skipped without wrapping round.
        if (OwnedComponents[Index] == Component)
        {
            OwnedComponents.erase(OwnedComponents.begin() + Index);
            break;
        }
    }
    if (RootComponent == Component)
    {
        // No other scene component takes over here. Until a new root is set or added, the actor
        // reads as standing at the origin.
        RootComponent = nullptr;
    }
}

UActorComponent* AActor::FindComponentByName(FName Name) const
{
    for (UActorComponent* Component : OwnedComponents)
    {
        if (Component->GetFName() == Name)
        {
            return Component;
        }
    }
    return nullptr;
}

void AActor::SetRootComponent(USceneComponent* NewRoot)
{
    // Only the pointer changes; a component joins OwnedComponents through AddOwnedComponent.
    RootComponent = NewRoot;
}

FTransform AActor::GetActorTransform() const
{
    // Without a root the getters give neutral values (origin, no rotation, scale 1), while the
    // bool setters return false and change nothing.
    return RootComponent ? RootComponent->GetComponentTransform() : FTransform::Identity;
}

FVector AActor::GetActorLocation() const
{
    return RootComponent ? RootComponent->GetComponentLocation() : FVector(0.0, 0.0, 0.0);
}

FRotator AActor::GetActorRotation() const
{
    return RootComponent ? RootComponent->GetComponentRotation() : FRotator(0.0, 0.0, 0.0);
}

FQuat AActor::GetActorQuat() const
{
    return RootComponent ? RootComponent->GetComponentQuat() : FQuat::Identity;
}

FVector AActor::GetActorScale3D() const
{
    return RootComponent ? RootComponent->GetComponentScale() : FVector(1.0, 1.0, 1.0);
}

FVector AActor::GetActorForwardVector() const
{
    return GetActorTransform().GetUnitAxis(EAxis::X);
}

FVector AActor::GetActorRightVector() const
{
    return GetActorTransform().GetUnitAxis(EAxis::Y);
}

FVector AActor::GetActorUpVector() const
{
    return GetActorTransform().GetUnitAxis(EAxis::Z);
}

bool AActor::SetActorLocation(const FVector& Location)
{
    if (!RootComponent)
    {
        return false;
    }
    RootComponent->SetWorldLocation(Location);
    return true;
}

bool AActor::SetActorRotation(const FRotator& Rotation)
{
    if (!RootComponent)
    {
        return false;
    }
    RootComponent->SetWorldRotation(Rotation);
    return true;
}

void AActor::PostNetReceiveLocationAndRotation(const FVector& Location, const FRotator& Rotation)
{
    SetActorLocationAndRotation(Location, Rotation);
}

bool AActor::SetActorLocationAndRotation(const FVector& Location, const FRotator& Rotation)
{
    if (!RootComponent)
    {
        return false;
    }
    RootComponent->SetWorldLocationAndRotation(Location, Rotation);
    return true;
}

bool AActor::SetActorTransform(const FTransform& Transform)
{
    if (!RootComponent)
    {
        return false;
    }
    RootComponent->SetWorldTransform(Transform);
    return true;
}

void AActor::SetActorScale3D(const FVector& Scale)
{
    if (RootComponent)
    {
        RootComponent->SetWorldScale3D(Scale);
    }
}

bool AActor::TeleportTo(const FVector& Location, const FRotator& Rotation)
{
    // A plain move: nothing here tests whether the actor fits at the target.
    return SetActorLocationAndRotation(Location, Rotation);
}

const AActor* AActor::GetTopOwner() const
{
    // An actor without an owner is its own top. In a cycle, or a chain of more than 64 owners, the
    // result is the actor reached at the 64th step.
    const AActor* Top = this;
    // Bounded: an owner cycle must not hang the caller.
    for (int Step = 0; Step < 64; ++Step)
    {
        const AActor* Next = Top->Owner.Get();
        if (!Next)
        {
            break;
        }
        Top = Next;
    }
    return Top;
}

bool AActor::ActorHasTag(FName Tag) const
{
    return std::find(Tags.begin(), Tags.end(), Tag) != Tags.end();
}

ENetMode AActor::GetNetMode() const
{
    const UWorld* World = GetWorld();
    return World ? World->GetNetMode() : ENetMode::Standalone;
}

bool AActor::IsLocallyControlledForCalls() const
{
    // True for any actor unless this is a client, where only the autonomous proxy qualifies. An
    // actor without a world counts as standalone, so it gets true.
    return GetNetMode() != ENetMode::Client || Role == ENetRole::AutonomousProxy;
}

void AActor::SetInstigator(APawn* NewInstigator)
{
    Instigator = NewInstigator;
    // Both members name the same pawn and have to change together, so set the instigator through
    // here.
    InstigatorHandle = ActorOfPawn(NewInstigator);
}

void AActor::SetTickGroup(ETickGroup Group)
{
    // Stored before Regroup, so the schedule can find the new group on the actor. An unlisted
    // actor needs only the value.
    TickGroup = Group;
    if (bTickScheduled)
    {
        GetWorld()->GetTickSchedule().Regroup(*this);
    }
}

bool AActor::GetRegistryBounds(FBox&) const
{
    // False keeps an actor out of the registry: UActorRegistry::Add refuses it and NoteMoved
    // removes it.
    return false;
}
