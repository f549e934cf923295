// The player's acts on travel as its traveller sends them: each is one server
// call that hands the act to the world's travel subsystem; and the one reach
// rule for gateways that both the player's machine and the server apply.
#include "Vorna/Travel/VNTravellerComponent.h"

#include "Vorna/Settings/VNGatewaySettings.h"
#include "Vorna/Travel/VNGateway.h"
#include "Vorna/Travel/VNTravelSubsystem.h"

#include "Movement/Character.h"
#include "World/ActorRegistry.h"
#include "World/World.h"

#include <cmath>

// The character that acts is the component's owner, not an argument of the call, so an act is done
// for the traveller that sent it. In a world without a travel subsystem nothing happens.
void UVNTravellerComponent::ServerUseGateway_Implementation(AVNGateway* Gateway, AVNGateway* Destination)
{
    if (UVNTravelSubsystem* Travel = UVNTravelSubsystem::Get(GetWorld()))
    {
        Travel->UseGateway(Cast<ACharacter>(GetOwner()), Gateway, Destination);
    }
}

void UVNTravellerComponent::ServerHoldAbort_Implementation(bool bHeld)
{
    if (UVNTravelSubsystem* Travel = UVNTravelSubsystem::Get(GetWorld()))
    {
        Travel->SetAbortHeld(Cast<ACharacter>(GetOwner()), bHeld);
    }
}

void UVNTravellerComponent::ServerHoldRevive_Implementation(bool bHeld)
{
    if (UVNTravelSubsystem* Travel = UVNTravelSubsystem::Get(GetWorld()))
    {
        Travel->SetReviveHeld(Cast<ACharacter>(GetOwner()), bHeld);
    }
}

// Reach is an upright cylinder: flat distance up to Range, height difference strictly below
// ReachHeightLimit. Margin is in world units and not scaled, so an InteractRange of 3 and a Margin
// of 50 give 350.
bool UVNTravellerComponent::IsInReach(const AVNGateway& Gateway, double Margin) const
{
    const AActor* Owner = GetOwner();
    if (!Owner)
    {
        return false;
    }
    const double Range = GetDefault<UVNGatewaySettings>()->InteractRange * 100.0 + Margin;
    const FVector Here = Owner->GetActorLocation();
    const FVector There = Gateway.GetActorLocation();
    return FVector::Dist2D(Here, There) <= Range && std::abs(There.Z - Here.Z) < ReachHeightLimit;
}

AVNGateway* UVNTravellerComponent::FindGatewayInReach(double Margin) const
{
    const AActor* Owner = GetOwner();
    const UWorld* World = GetWorld();
    if (!Owner || !World)
    {
        return nullptr;
    }
    const FVector Here = Owner->GetActorLocation();
    const double Range = GetDefault<UVNGatewaySettings>()->InteractRange * 100.0 + Margin;
    AVNGateway* Best = nullptr;
    double BestDistance = Range;
    // The search radius must cover the cylinder's far corner, which is the hypotenuse: 300 flat
    // and 400 up need 500. IsInReach then cuts away what lies outside the cylinder.
    for (AVNGateway* Gateway : World->GetActorRegistry()->FindNear<AVNGateway>(Here, std::hypot(Range, ReachHeightLimit)))
    {
        const double Flat = FVector::Dist2D(Here, Gateway->GetActorLocation());
        // Starting from Range and comparing with <= lets a gateway right at the edge count.
        if (IsInReach(*Gateway, Margin) && Flat <= BestDistance)
        {
            BestDistance = Flat;
            Best = Gateway;
        }
    }
    return Best;
}
