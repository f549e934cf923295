#include "Vorna/Travel/VNTravelSubsystem.h"

#include "Vorna/Characters/Combat/VNCombatComponent.h"
#include "Vorna/Characters/Combat/VNHealthComponent.h"
#include "Vorna/Settings/VNGatewaySettings.h"
#include "Vorna/Travel/VNGateway.h"
#include "Vorna/Travel/VNTravellerComponent.h"
#include "Framework/Controller.h"

#include "Framework/PlayerState.h"
#include "Movement/Character.h"
#include "World/World.h"

#include "Core/Format.h"
#include "Core/StringUtil.h"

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

bool UVNTravelSubsystem::TryStartTrip(ACharacter* Character, AVNGateway* Gateway, std::string& OutMessage,
                                      AVNGateway* Destination)
{
    if (!Character || !Character->HasAuthority())
    {
        OutMessage = "Only the server starts trips.";
        return false;
    }
    if (IsTravelling(Character))
    {
        OutMessage = "Already in the pathway.";
        return false;
    }
    AVNGateway* Toward = Destination ? Destination : (Gateway ? Gateway->Destination.Get() : nullptr);
    if (!Gateway || !Toward || Toward == Gateway)
    {
        OutMessage = "This gateway leads nowhere yet.";
        return false;
    }
    AddTripMembers({Character});
    return true;
}

std::vector<AVNGateway*> UVNTravelSubsystem::ListDestinations(const ACharacter* Character,
                                                              const AVNGateway* Gateway) const
{
    std::vector<AVNGateway*> Found;
    if (!Character || !Gateway || !Gateway->GetWorld())
    {
        return Found;
    }
    for (AVNGateway* Other : Gateway->GetWorld()->GetActorsOfClass<AVNGateway>())
    {
        if (Other != Gateway)
        {
            Found.push_back(Other);
        }
    }
    const FVector From = Gateway->GetActorLocation();
    std::stable_sort(Found.begin(), Found.end(), [&From](const AVNGateway* A, const AVNGateway* B) {
        return FVector::DistSquared(From, A->GetActorLocation()) < FVector::DistSquared(From, B->GetActorLocation());
    });
    return Found;
}

void UVNTravelSubsystem::DropOut(ACharacter* Character, bool /*bAbort*/)
{
    std::erase_if(Members, [Character](const TWeakObjectPtr<ACharacter>& Member) { return Member.Get() == Character; });
}

void UVNTravelSubsystem::SetAbortHeld(ACharacter* Character, bool bHeld)
{
    if (UVNTravellerComponent* Traveller = PartOf<UVNTravellerComponent>(Character))
    {
        Traveller->bAbortHeld = bHeld;
    }
}

bool UVNTravelSubsystem::MoveToGateway(ACharacter* Character, AVNGateway* Gateway, std::string& OutMessage)
{
    if (!Character || !Gateway)
    {
        OutMessage = "Nothing to move, or nowhere to go";
        return false;
    }
    if (IsTravelling(Character))
    {
        OutMessage = "You're in the pathway: finish or abort the trip first (hold Q)";
        return false;
    }
    const FRotator Facing(0.0, Gateway->GetActorRotation().Yaw, 0.0);
    Character->SetActorLocationAndRotation(Gateway->ExitPoint() + FVector(0.0, 0.0, 100.0), Facing);
    if (AController* Controller = Character->GetController())
    {
        Controller->SetControlRotation(Facing);
    }
    return true;
}

AVNGateway* UVNTravelSubsystem::FindGatewayByName(const UWorld* World, std::string_view Name)
{
    const std::string_view Wanted = VNString::TrimView(Name);
    if (!World || Wanted.empty())
    {
        return nullptr;
    }
    const std::string Suffix = " " + std::string(Wanted);
    for (AVNGateway* Gateway : World->GetActorsOfClass<AVNGateway>())
    {
        if (VNString::EqualsIgnoreCase(Gateway->GatewayName, Wanted) ||
            VNString::EndsWithIgnoreCase(Gateway->GatewayName, Suffix) ||
            (!Gateway->GatewayId.IsNone() && VNString::EqualsIgnoreCase(Gateway->GatewayId.ToString(), Wanted)))
        {
            return Gateway;
        }
    }
    return nullptr;
}
