/*
 * Keeps what one player is shown of travel and which gateways it has discovered; both are
 * replicated to the owning player only. Messages, seals and combat are stored as end times on the
 * server's clock rather than as countdowns, so the component needs no tick. WorldSeconds gives the
 * present time, and the queries compare it with those end times or subtract it from them.
 */
#include "Vorna/Travel/VNTravellerComponent.h"

#include "Vorna/Settings/VNGatewaySettings.h"
#include "Vorna/Travel/VNBarrier.h"
#include "Vorna/Travel/VNGateway.h"

#include "Framework/GameStateBase.h"
#include "Net/NetReplication.h"
#include "World/World.h"

#include "Object/Reflection.h"

#include <algorithm>

VN_IMPLEMENT_STRUCT(FVNTravelView,
    VN_FIELD(bTravelling),
    VN_FIELD(Progress),
    VN_FIELD(Difficulty),
    VN_FIELD(Alive),
    VN_FIELD(AbortFraction),
    VN_FIELD(WallTouch),
    VN_FIELD(Section),
    VN_FIELD(Sections),
    VN_FIELD(SectionName),
    VN_FIELD(TripSeconds),
    VN_FIELD(Destination),
    VN_FIELD(Inside),
    VN_FIELD(Level),
    VN_FIELD(Pace),
    VN_FIELD(Rush),
    VN_FIELD(Barrier),
    VN_FIELD(SealedUntil),
    VN_FIELD(bPenalty),
    VN_FIELD(CombatUntil),
    VN_FIELD(GatherUntil),
    VN_FIELD(GatherTo),
    VN_FIELD(GatherAt),
    VN_FIELD(Message),
    VN_FIELD(MessageUntil))

VN_IMPLEMENT_CLASS(UVNTravellerComponent,
    VN_FIELD(Shown),
    VN_FIELD(Discovered))
VN_REPLICATION(UVNTravellerComponent,
    VN_REP(Shown).Condition(ERepCondition::OwnerOnly),
    VN_REP(Discovered).Condition(ERepCondition::OwnerOnly))

namespace
{
float SecondsUntil(double Until, double Now)
{
    const double Left = Until - Now;
    return Left > 0.0 ? static_cast<float>(Left) : 0.0f;
}
} // namespace

UVNTravellerComponent::UVNTravellerComponent()
{
    bCanEverTick = false;
    SetIsReplicated(true);
}

// The game state's clock is the server's, so an end time set there can be compared on the owner's
// machine. Without a game state the world's own clock stands in; without a world the time is 0.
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

// There is one slot: a new message replaces the old one even if that had time left.
void UVNTravellerComponent::ShowMessage(const std::string& Text, float Seconds)
{
    FVNTravelView& View = Shown.Edit();
    View.Message = Text;
    View.MessageUntil = WorldSeconds() + Seconds;
}

bool UVNTravellerComponent::HasMessage() const
{
    return !Shown->Message.empty() && WorldSeconds() < Shown->MessageUntil;
}

// Each call starts the full CombatSeconds again. With the rule off, a CombatUntil already set runs
// out by itself.
void UVNTravellerComponent::MarkInCombat()
{
    const UVNGatewaySettings* Settings = GetDefault<UVNGatewaySettings>();
    if (Settings->bNoTravelInCombat)
    {
        Shown.Edit().CombatUntil = WorldSeconds() + Settings->CombatSeconds;
    }
}

float UVNTravellerComponent::CombatSecondsLeft() const
{
    return SecondsUntil(Shown->CombatUntil, WorldSeconds());
}

float UVNTravellerComponent::SealedSecondsLeft() const
{
    return SecondsUntil(Shown->SealedUntil, WorldSeconds());
}

bool UVNTravellerComponent::Discover(const AVNGateway* Gateway)
{
    if (!Gateway || HasDiscovered(Gateway))
    {
        return false;
    }
    // Keeps the place's name, not the gateway actor, so gateways with the same name count as one
    // discovery.
    Discovered.Edit().push_back(Gateway->GetPlace().Gateway);
    return true;
}

bool UVNTravellerComponent::HasDiscovered(const AVNGateway* Gateway) const
{
    if (!Gateway)
    {
        return false;
    }
    const FName Place = Gateway->GetPlace().Gateway;
    return std::find(Discovered.begin(), Discovered.end(), Place) != Discovered.end();
}
