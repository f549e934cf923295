// The use of a gateway by name or the nearest one.
#include "Vorna/Game/VNPlayerController.h"

#include "Vorna/Characters/VNCharacter.h"
#include "Vorna/Game/VNAdminCalls.h"
#include "Vorna/Settings/VornaLog.h"
#include "Vorna/Travel/VNGateway.h"
#include "Vorna/Travel/VNTravelSubsystem.h"
#include "Vorna/Travel/VNTravellerComponent.h"

#include "World/World.h"

#include "Core/Log.h"

namespace
{
// The gateway of the world nearest to the character; the first one met wins a tie.
AVNGateway* NearestGateway(const AVNCharacter& Character)
{
    AVNGateway* Best = nullptr;
    double BestDistance = 0.0;
    for (AVNGateway* Gateway : Character.GetWorld()->GetActorsOfClass<AVNGateway>())
    {
        const double Distance = FVector::DistSquared(Character.GetActorLocation(), Gateway->GetActorLocation());
        if (!Best || Distance < BestDistance)
        {
            Best = Gateway;
            BestDistance = Distance;
        }
    }
    return Best;
}
} // namespace

void AVNPlayerController::ServerUseGateway_Implementation(const std::string& Name)
{
    AVNCharacter* Character = GetVNCharacter();
    UVNTravelSubsystem* Travel = UVNTravelSubsystem::Get(GetWorld());
    if (!Character || !Travel)
    {
        return;
    }
    // Capped like the admin texts; read only when short enough.
    if (!UVNAdminCalls::IsReadable(Name))
    {
        VN_LOG(LogVornaTravel, Warning, "%s: gateway name over %d characters refused", CallerName().c_str(),
               static_cast<int32>(UVNAdminCalls::MaxTextUnits));
        return;
    }
    AVNGateway* Gateway =
        Name.empty() ? NearestGateway(*Character) : UVNTravelSubsystem::FindGatewayByName(GetWorld(), Name);
    if (!Gateway)
    {
        return;
    }
    // A player may use only the gateway it stands at, and never from a trip or while downed or held;
    // an admin may use any gateway, from where it stands.
    std::string Refusal;
    if (Travel->IsTravelling(Character))
    {
        Refusal = "Already in the pathway.";
    }
    else if (Character->IsHeldOrDowned())
    {
        Refusal = "You can't use a gateway right now.";
    }
    else if (!IsAdmin() && !Character->IsGatewayInServerReach(Gateway))
    {
        Refusal = "Move closer to the gateway.";
    }
    // The move follows an accepted request only; a trip already under way has placed the character.
    if (Refusal.empty() && Travel->TryStartTrip(Character, Gateway, Refusal, nullptr))
    {
        if (!Travel->IsTravelling(Character))
        {
            Character->SetActorLocation(Gateway->ExitPoint() + FVector(0.0, 0.0, 100.0));
        }
        return;
    }
    Character->TravelComp->ShowMessage(Refusal, 3.0f);
}
