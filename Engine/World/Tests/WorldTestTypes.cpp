/*
 * Registers the recording test types with reflection and appends a line to a shared log when the
 * world calls their hooks. WorldLog lines carry the object's own name, so the bodies of two actors
 * look alike there, while LookAheadLog names the owner to tell them apart.
 */
#include "WorldTestTypes.h"

#include "Object/Reflection.h"

VN_IMPLEMENT_CLASS(URecordingComponent)
VN_IMPLEMENT_CLASS(UMoveCountingComponent)
VN_IMPLEMENT_CLASS(ARecordingActor, VN_FIELD(Health))
VN_IMPLEMENT_CLASS(AOtherActor)
VN_IMPLEMENT_CLASS(AMarkerActor)
VN_IMPLEMENT_CLASS(ABeaconActor)
VN_IMPLEMENT_CLASS(URecordingTickSubsystem)
VN_IMPLEMENT_CLASS(URecordingInstanceSubsystem)

void URecordingComponent::BeginPlay()
{
    Super::BeginPlay();
    WorldLog().push_back(GetName() + " begin");
}

void URecordingComponent::TickComponent(float)
{
    WorldLog().push_back(GetName() + " tick");
    LookAheadLog().push_back(GetOwner()->GetName() + " tick");
}

void URecordingComponent::PrefetchForTick(int32 Stage) const
{
    LookAheadLog().push_back(GetOwner()->GetName() + " " + std::to_string(Stage));
}

void URecordingComponent::EndPlay(EEndPlayReason Reason)
{
    WorldLog().push_back(GetName() + " end");
    Super::EndPlay(Reason);
}

ARecordingActor::ARecordingActor()
{
    bCanEverTick = true;
    Body = CreateDefaultSubobject<URecordingComponent>("Body");
    SetRootComponent(Body);
}

void ARecordingActor::EndPlay(EEndPlayReason Reason)
{
    LastReason = Reason;
    WorldLog().push_back(GetName() + " end");
}

AMarkerActor::AMarkerActor()
{
    SetRootComponent(CreateDefaultSubobject<USceneComponent>("Root"));
}

bool AMarkerActor::GetRegistryBounds(FBox& OutBounds) const
{
    // The box is filled in even when the actor is unlisted, so only the return value says whether
    // it belongs in the registry.
    OutBounds = FBox::BuildAABB(GetActorLocation(), HalfSize);
    return bListed;
}
