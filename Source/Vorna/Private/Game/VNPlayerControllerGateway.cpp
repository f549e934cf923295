// The console's use of a gateway by name or the nearest one.
#include "Vorna/Game/VNPlayerController.h"

#include "Vorna/Characters/VNCharacter.h"
#include "Vorna/Game/VNAdminCalls.h"
#include "Vorna/Settings/VornaLog.h"
#include "Vorna/Travel/VNGateway.h"
#include "Vorna/Travel/VNTravelSubsystem.h"
#include "Vorna/Travel/VNTravellerComponent.h"

#include "World/World.h"

#include "Core/Log.h"

// Empty: the nearest gateway, as the server finds it. Sent as the traveller's one use of a
// gateway: the server decides whether this player may use it from where it stands. A name longer than the admin texts is
// refused unread.
void AVNPlayerController::VornaUseGateway(const std::string& Name)
{
    AVNCharacter* Character = GetVNCharacter();
    if (!Character)
    {
        return;
    }
    if (!UVNAdminCalls::IsReadable(Name))
    {
        VN_LOG(LogVornaTravel, Warning, "%s: gateway name over %d characters refused", CallerName().c_str(),
               static_cast<int32>(UVNAdminCalls::MaxTextUnits));
        return;
    }
    AVNGateway* Gateway = Name.empty() ? nullptr : UVNTravelSubsystem::FindGatewayByName(GetWorld(), Name);
    if (Gateway || Name.empty())
    {
        Character->TravelComp->UseGateway(Gateway);
    }
}
