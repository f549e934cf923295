#include "Vorna/Travel/VNTravellerComponent.h"

#include "Vorna/Settings/VNGatewaySettings.h"
#include "Vorna/Travel/VNGateway.h"

#include "Framework/GameStateBase.h"
#include "Net/NetReplication.h"
#include "World/World.h"

#include "Object/Reflection.h"

#include <algorithm>

VN_IMPLEMENT_STRUCT(FVNTravelView,
    VN_FIELD(bTravelling),
    VN_FIELD(CombatUntil),
    VN_FIELD(Message),
    VN_FIELD(MessageUntil))

VN_IMPLEMENT_CLASS(UVNTravellerComponent,
    VN_FIELD(Shown))
VN_REPLICATION(UVNTravellerComponent, VN_REP(Shown).Condition(ERepCondition::OwnerOnly))

UVNTravellerComponent::UVNTravellerComponent()
{
    bCanEverTick = false;
    SetIsReplicated(true);
}

double UVNTravellerComponent::WorldSeconds() const
{
    const UWorld* World = GetWorld();
    if (!World)
    {
        return 0.0;
    }
    if (const AGameStateBase* GameState = World->GetGameState())
    {
        return GameState->GetServerWorldTimeSeconds();
    }
    return World->GetTimeSeconds();
}

void UVNTravellerComponent::ShowMessage(const std::string& Text, float Seconds)
{
    Shown.Message = Text;
    Shown.MessageUntil = WorldSeconds() + Seconds;
}

bool UVNTravellerComponent::HasMessage() const
{
    return !Shown.Message.empty() && WorldSeconds() < Shown.MessageUntil;
}

void UVNTravellerComponent::MarkInCombat()
{
    const UVNGatewaySettings* Settings = GetDefault<UVNGatewaySettings>();
    if (Settings->bNoTravelInCombat)
    {
        Shown.CombatUntil = WorldSeconds() + Settings->CombatSeconds;
    }
}

float UVNTravellerComponent::CombatSecondsLeft() const
{
    const double Left = Shown.CombatUntil - WorldSeconds();
    return Left > 0.0 ? static_cast<float>(Left) : 0.0f;
}

void UVNTravellerComponent::Discover(const AVNGateway* Gateway)
{
    if (Gateway && !HasDiscovered(Gateway))
    {
        Discovered.push_back(Gateway->GatewayId.IsNone() ? FName(Gateway->GetName()) : Gateway->GatewayId);
    }
}

bool UVNTravellerComponent::HasDiscovered(const AVNGateway* Gateway) const
{
    if (!Gateway)
    {
        return false;
    }
    const FName Place = Gateway->GatewayId.IsNone() ? FName(Gateway->GetName()) : Gateway->GatewayId;
    return std::find(Discovered.begin(), Discovered.end(), Place) != Discovered.end();
}
