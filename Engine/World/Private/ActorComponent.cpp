/*
 * Takes a component through registration, play and destruction in step with the actor that owns
 * it. Owner and world are looked up through the outers at each call, not stored. RegisterComponent
 * joins the owner's list and catches up on play the owner has already begun; DestroyComponent ends
 * play, unregisters and leaves the list, in that order, before the object is given up for freeing.
 */
#include "World/ActorComponent.h"

#include "TickSchedule.h"
#include "World/Actor.h"
#include "World/World.h"

#include "Object/Reflection.h"

#include <algorithm>

VN_IMPLEMENT_CLASS(UActorComponent)

AActor* UActorComponent::GetOwner() const
{
    return GetTypedOuter<AActor>();
}

UWorld* UActorComponent::GetWorld() const
{
    AActor* Owner = GetOwner();
    return Owner ? Owner->GetWorld() : nullptr;
}

void UActorComponent::RegisterComponent()
{
    if (bRegistered)
    {
        return;
    }
    AActor* Owner = GetOwner();
    if (Owner)
    {
        // Before OnRegister, which can then find the component in the owner's list, perhaps
        // already as its root.
        Owner->AddOwnedComponent(this);
    }
    bRegistered = true;
    OnRegister();
    // The owner's own passes over its components are over by now, so a latecomer is initialised
    // and begun here.
    if (Owner && Owner->HasActorBegunPlay() && !HasBegunPlay())
    {
        InitializeComponent();
        BeginPlay();
    }
}

void UActorComponent::UnregisterComponent()
{
    if (!bRegistered)
    {
        return;
    }
    // Cleared first, so a nested call from OnUnregister returns at once.
    bRegistered = false;
    OnUnregister();
}

void UActorComponent::DestroyComponent()
{
    // Play ends while the component is still registered and listed with its owner.
    if (HasBegunPlay())
    {
        EndPlay(EEndPlayReason::Destroyed);
    }
    UnregisterComponent();
    AActor* Owner = GetOwner();
    if (Owner)
    {
        Owner->RemoveOwnedComponent(this);
    }
    // Freed at the end of the frame: a tick may still hold a pointer to it.
    MarkAsGarbage();
    if (UWorld* World = Owner ? Owner->GetWorld() : nullptr)
    {
        // Listeners hear of it before the component is handed over for freeing.
        World->OnComponentDestroyed.Broadcast(this);
        World->MarkObjectForDestroy(this);
    }
    else
    {
        // With no world to free it later, it goes now.
        DestroyObject();
    }
}

void UActorComponent::SetTickGroup(ETickGroup Group)
{
    TickGroup = Group;
    // Listing is tested first, which spares an unlisted component the walk to its world.
    if (UWorld* World = TickSlot.IsListed() ? GetWorld() : nullptr)
    {
        World->GetTickSchedule().Regroup(*this);
    }
}

void UActorComponent::BeginDestroy()
{
    // Freed while still listed (with its owner, or by DestroyObject directly).
    if (UWorld* World = TickSlot.IsListed() ? GetWorld() : nullptr)
    {
        World->GetTickSchedule().RemoveComponent(*this);
    }
    Super::BeginDestroy();
}

void UActorComponent::BeginPlay()
{
    SetFlags(RF_BegunPlay);
}

void UActorComponent::EndPlay(EEndPlayReason)
{
    ClearFlags(RF_BegunPlay);
}

void UActorComponent::TickComponent(float)
{
}

bool UActorComponent::ComponentHasTag(FName Tag) const
{
    return std::find(ComponentTags.begin(), ComponentTags.end(), Tag) != ComponentTags.end();
}

ENetMode UActorComponent::GetNetMode() const
{
    const UWorld* World = GetWorld();
    return World ? World->GetNetMode() : ENetMode::Standalone;
}

bool UActorComponent::HasAuthority() const
{
    const AActor* Owner = GetOwner();
    return Owner && Owner->HasAuthority();
}
