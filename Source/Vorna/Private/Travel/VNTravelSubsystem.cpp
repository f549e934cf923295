#include "Vorna/Travel/VNTravelSubsystem.h"

#include "Vorna/Characters/Combat/VNCombatComponent.h"
#include "Vorna/Characters/Combat/VNHealthComponent.h"
#include "Vorna/Settings/VNGatewaySettings.h"
#include "Vorna/Travel/VNTravellerComponent.h"

#include "Framework/PlayerState.h"
#include "Movement/Character.h"
#include "World/World.h"

#include "Core/Format.h"

#include "Object/Reflection.h"

#include <algorithm>

VN_IMPLEMENT_CLASS(UVNTravelSubsystem)

namespace
{
template <class TComponent>
TComponent* PartOf(const AActor* Actor)
{
    return Actor ? Actor->FindComponentByClass<TComponent>() : nullptr;
}

bool IsStanding(const ACharacter* Character)
{
    const UVNCombatComponent* Combat = PartOf<UVNCombatComponent>(Character);
    const UVNHealthComponent* Health = PartOf<UVNHealthComponent>(Character);
    return Combat && !Combat->bDowned && Health && Health->Current > 0.0f;
}
} // namespace

UVNTravelSubsystem* UVNTravelSubsystem::Get(const UWorld* World)
{
    return World ? World->GetSubsystem<UVNTravelSubsystem>() : nullptr;
}

bool UVNTravelSubsystem::IsTravelling(const ACharacter* Character) const
{
    return Character && std::any_of(Members.begin(), Members.end(),
                                    [Character](const TWeakObjectPtr<ACharacter>& Member) { return Member.Get() == Character; });
}

void UVNTravelSubsystem::AddTripMembers(const std::vector<ACharacter*>& Characters)
{
    for (ACharacter* Character : Characters)
    {
        if (Character && !IsTravelling(Character))
        {
            Members.emplace_back(Character);
        }
    }
}

bool UVNTravelSubsystem::HasReviverFor(const ACharacter* Downed) const
{
    for (const TWeakObjectPtr<ACharacter>& Member : Members)
    {
        const ACharacter* Other = Member.Get();
        if (Other && Other != Downed && IsStanding(Other))
        {
            return true;
        }
    }
    return false;
}

void UVNTravelSubsystem::OnMemberDowned(ACharacter* Character)
{
    if (!IsTravelling(Character))
    {
        return;
    }
    const UVNGatewaySettings* Settings = GetDefault<UVNGatewaySettings>();
    UVNTravellerComponent* Traveller = PartOf<UVNTravellerComponent>(Character);
    UVNCombatComponent* Combat = PartOf<UVNCombatComponent>(Character);
    if (!Settings->bDowned || !Combat || Combat->bDowned || !HasReviverFor(Character))
    {
        if (Traveller)
        {
            Traveller->bDied = true;
        }
        return;
    }
    const double Now = Traveller ? Traveller->WorldSeconds() : 0.0;
    Combat->SetDownedUntil(Now + Settings->DownedSeconds);
    const APlayerState* PlayerState = Character->GetPlayerState();
    const std::string Who = PlayerState ? PlayerState->GetPlayerName() : std::string("A party member");
    const std::string Line = VNPrintf("%s is down: hold E beside them to revive them.", Who.c_str());
    for (const TWeakObjectPtr<ACharacter>& Member : Members)
    {
        if (UVNTravellerComponent* OtherTraveller = PartOf<UVNTravellerComponent>(Member.Get()))
        {
            OtherTraveller->ShowMessage(Line, 4.0f);
        }
    }
}
