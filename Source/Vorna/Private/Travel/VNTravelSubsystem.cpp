#include "Vorna/Travel/VNTravelSubsystem.h"

#include "Vorna/Characters/VNCharacter.h"
#include "Vorna/Characters/Combat/VNHealthComponent.h"
#include "Vorna/Settings/VNGatewaySettings.h"
#include "Vorna/Travel/VNTravellerComponent.h"

#include "Framework/PlayerState.h"
#include "World/World.h"

#include "Core/Format.h"

#include "Object/Reflection.h"

#include <algorithm>

VN_IMPLEMENT_CLASS(UVNTravelSubsystem)

UVNTravelSubsystem* UVNTravelSubsystem::Get(const UWorld* World)
{
    return World ? World->GetSubsystem<UVNTravelSubsystem>() : nullptr;
}

bool UVNTravelSubsystem::IsTravelling(const AVNCharacter* Character) const
{
    return Character && std::any_of(Members.begin(), Members.end(),
                                    [Character](const TWeakObjectPtr<AVNCharacter>& Member) { return Member.Get() == Character; });
}

void UVNTravelSubsystem::AddTripMembers(const std::vector<AVNCharacter*>& Characters)
{
    for (AVNCharacter* Character : Characters)
    {
        if (Character && !IsTravelling(Character))
        {
            Members.emplace_back(Character);
        }
    }
}

bool UVNTravelSubsystem::HasReviverFor(const AVNCharacter* Downed) const
{
    for (const TWeakObjectPtr<AVNCharacter>& Member : Members)
    {
        const AVNCharacter* Other = Member.Get();
        if (Other && Other != Downed && !Other->bDowned && Other->HealthComp && Other->HealthComp->Current > 0.0f)
        {
            return true;
        }
    }
    return false;
}

void UVNTravelSubsystem::OnMemberDowned(AVNCharacter* Character)
{
    if (!IsTravelling(Character))
    {
        return;
    }
    const UVNGatewaySettings* Settings = GetDefault<UVNGatewaySettings>();
    UVNTravellerComponent* Traveller = Character->TravelComp;
    if (!Settings->bDowned || Character->bDowned || !HasReviverFor(Character))
    {
        if (Traveller)
        {
            Traveller->bDied = true;
        }
        return;
    }
    const double Now = Traveller ? Traveller->WorldSeconds() : 0.0;
    Character->SetDownedUntil(Now + Settings->DownedSeconds);
    const APlayerState* PlayerState = Character->GetPlayerState();
    const std::string Who = PlayerState ? PlayerState->GetPlayerName() : std::string("A party member");
    const std::string Line = VNPrintf("%s is down: hold E beside them to revive them.", Who.c_str());
    for (const TWeakObjectPtr<AVNCharacter>& Member : Members)
    {
        if (AVNCharacter* Other = Member.Get(); Other && Other->TravelComp)
        {
            Other->TravelComp->ShowMessage(Line, 4.0f);
        }
    }
}
