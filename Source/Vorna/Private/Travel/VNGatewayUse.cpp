// A player's use of a gateway on the server: the refusals that leave the
// player where it stands, the move to the gateway's exit point, then the trip
// tried from there, so that a refused trip still brings the player to the
// gateway (into its gathering ring, within discovery).
#include "Vorna/Travel/VNTravelSubsystem.h"

#include "VNTravelParts.h"
#include "VNTravelStages.h"

#include "Vorna/Settings/VornaLog.h"

using namespace Vorna::TravelParts;

namespace
{
bool IsHeldOrDowned(const ACharacter& Character)
{
    const UVNCombatComponent* Combat = PartOf<UVNCombatComponent>(&Character);
    return Combat && (Combat->bDowned || Combat->IsHeld());
}
} // namespace

void UVNTravelSubsystem::UseGateway(ACharacter* Character, AVNGateway* Gateway, AVNGateway* Destination)
{
    UVNTravellerComponent* Traveller = TravellerOf(Character);
    // The nearest one where the server has the player, not where its machine has run ahead to.
    Gateway = Gateway || !Traveller ? Gateway : Stages->Gateways.NearestTo(Character->GetActorLocation());
    if (!Traveller || !Gateway)
    {
        return;
    }
    const AController* Controller = Character->GetController();
    const bool bFromAnywhere = Controller && Hooks.MayUseAnyGateway && Hooks.MayUseAnyGateway(*Controller);
    const double Metres = FVector::Dist2D(Character->GetActorLocation(), Gateway->GetActorLocation()) * 0.01;
    std::string Refusal;
    // Nobody leaves a trip, a creature's hold or being down by a gateway.
    if (Stages->Trips.TripOf(Character))
    {
        Refusal = "Already in the pathway.";
    }
    else if (IsHeldOrDowned(*Character))
    {
        Refusal = "You can't use a gateway right now.";
    }
    else if (!bFromAnywhere && !Traveller->IsInReach(*Gateway, UVNTravellerComponent::ServerReachMargin))
    {
        Refusal = "Move closer to the gateway.";
    }
    else
    {
        Character->SetActorLocation(Gateway->ExitPoint() + FVector(0.0, 0.0, 100.0));
        TryStartTrip(Character, Gateway, Refusal, Destination);
    }
    VN_LOG(LogVornaTravel, Log, "%s used %s from %.0f m%s%s", PlayerNameOf(Character).c_str(), Gateway->GatewayName.c_str(),
           Metres, Refusal.empty() ? "" : ": ", Refusal.c_str());
    if (!Refusal.empty())
    {
        Traveller->ShowMessage(Refusal, 3.0f);
    }
}
