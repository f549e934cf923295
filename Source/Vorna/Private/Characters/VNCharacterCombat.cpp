// AVNCharacter: what creatures and trips keep on the character — attack slots,
// holders, downing and revival state, god mode — and death.
#include "Vorna/Characters/VNCharacter.h"

#include "Vorna/Characters/Combat/VNHealthComponent.h"
#include "Vorna/Characters/VNMovementComponent.h"
#include "Vorna/Settings/VNCreatureSettings.h"
#include "Vorna/Settings/VNPathwaySettings.h"
#include "Vorna/Settings/VNPlayerSettings.h"
#include "Vorna/Settings/VornaLog.h"
#include "Vorna/Creatures/VNCreature.h"
#include "Vorna/Travel/VNGateway.h"
#include "Vorna/Travel/VNTravelSubsystem.h"

#include "Framework/PlayerStart.h"
#include "Physics/CapsuleComponent.h"
#include "World/World.h"

#include "Core/MathUtil.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace
{
using FCreatureList = std::vector<TWeakObjectPtr<AVNCreature>>;

// The fall-out line of the world map.
constexpr double WorldFallOutHeight = -1000000.0;
// How far below the pathway's lanes the line stays at the least, so no traveller crosses it
// (the shipped depth keeps the world's line).
constexpr double FallOutBelowPathway = 500000.0;

int32 CountLiving(const FCreatureList& List)
{
    return static_cast<int32>(std::count_if(List.begin(), List.end(), [](const auto& Entry) { return Entry.IsValid(); }));
}

bool Contains(const FCreatureList& List, const AVNCreature* Creature)
{
    return std::any_of(List.begin(), List.end(), [Creature](const auto& Entry) { return Entry.Get() == Creature; });
}

void RemoveAll(FCreatureList& List, const AVNCreature* Creature)
{
    std::erase_if(List, [Creature](const auto& Entry) { return Entry.Get() == Creature; });
}

void RemoveGone(FCreatureList& List)
{
    std::erase_if(List, [](const auto& Entry) { return !Entry.IsValid(); });
}

bool IsSlotKind(int32 Kind)
{
    if (Kind == 0 || Kind == 1)
    {
        return true;
    }
    VN_LOG(LogVornaCreature, Warning, "Attack slot kind %d is neither melee (0) nor ranged (1)", Kind);
    return false;
}

int32 SlotLimit(int32 Kind)
{
    const UVNCreatureSettings* Settings = GetDefault<UVNCreatureSettings>();
    return Kind == 0 ? Settings->MeleeSlots : Settings->RangedSlots;
}
} // namespace

bool AVNCharacter::HasFreeAttackSlot(const AVNCreature* Creature, int32 Kind) const
{
    if (!GetDefault<UVNCreatureSettings>()->bAttackSlots || !Creature)
    {
        return true;
    }
    if (!IsSlotKind(Kind))
    {
        return false;
    }
    const FCreatureList& List = AttackSlots[static_cast<size_t>(Kind)];
    return Contains(List, Creature) || CountLiving(List) < SlotLimit(Kind);
}

bool AVNCharacter::TryTakeAttackSlot(AVNCreature* Creature, int32 Kind)
{
    if (!GetDefault<UVNCreatureSettings>()->bAttackSlots || !Creature)
    {
        return true;
    }
    if (!IsSlotKind(Kind))
    {
        return false;
    }
    FCreatureList& List = AttackSlots[static_cast<size_t>(Kind)];
    if (Contains(List, Creature))
    {
        RemoveGone(List);
        return true;
    }
    if (CountLiving(List) >= SlotLimit(Kind))
    {
        return false;
    }
    RemoveGone(List);
    List.emplace_back(Creature);
    return true;
}

void AVNCharacter::ReleaseAttackSlots(const AVNCreature* Creature)
{
    for (FCreatureList& List : AttackSlots)
    {
        RemoveAll(List, Creature);
    }
}

void AVNCharacter::AddHolder(AVNCreature* Creature)
{
    if (Creature && !Contains(Holders, Creature))
    {
        Holders.emplace_back(Creature);
    }
}

void AVNCharacter::RemoveHolder(const AVNCreature* Creature)
{
    RemoveAll(Holders, Creature);
}

bool AVNCharacter::IsHeld() const
{
    if (!HasAuthority())
    {
        return bHeldShown;
    }
    return CountLiving(Holders) > 0;
}

void AVNCharacter::TickHolders()
{
    RemoveGone(Holders);
    bHeldShown = !Holders.empty();
}

void AVNCharacter::SetDownedUntil(double Time)
{
    DownedUntil = Time;
    bDowned = Time > 0.0;
    ReviveShare = 0.0f;
    if (bDowned)
    {
        Holders.clear();
        GetVNMovement()->StopMovementImmediately();
    }
}

void AVNCharacter::ResetCombatState()
{
    Holders.clear();
    for (FCreatureList& List : AttackSlots)
    {
        List.clear();
    }
    bDowned = false;
    DownedUntil = 0.0;
    ReviveShare = 0.0f;
    bHeldShown = false;
    SlowLeft = 0.0f;
}

void AVNCharacter::SetGodMode(bool bOn)
{
    bGodMode = bOn;
    HealthComp->bGodMode = bOn;
}

double AVNCharacter::GetFallOutHeight()
{
    const double PathwayDepth = static_cast<double>(GetDefault<UVNPathwaySettings>()->DepthBelowWorld) * 100.0;
    return FMath::Min(WorldFallOutHeight, -PathwayDepth - FallOutBelowPathway);
}

bool AVNCharacter::HasFallenOutOfTheWorld() const
{
    const double Z = GetActorLocation().Z;
    return std::isnan(Z) || Z < GetFallOutHeight();
}

void AVNCharacter::HandleDied(AActor*)
{
    UVNTravelSubsystem* Travel = UVNTravelSubsystem::Get(GetWorld());
    if (Travel && Travel->IsTravelling(this))
    {
        Travel->OnMemberDowned(this);
        return;
    }
    HealthComp->SetMax(GetDefault<UVNPlayerSettings>()->MaxHealth);
    PlaceAtNearestGateway();
}

void AVNCharacter::PlaceAtNearestGateway()
{
    const FVector Here = GetActorLocation();
    const AVNGateway* Nearest = nullptr;
    double NearestDistance = std::numeric_limits<double>::infinity();
    for (const AVNGateway* Gateway : GetWorld()->GetActorsOfClass<AVNGateway>())
    {
        const double Distance = FVector::Dist2D(Here, Gateway->GetActorLocation());
        if (Distance < NearestDistance)
        {
            Nearest = Gateway;
            NearestDistance = Distance;
        }
    }
    FVector Destination;
    if (Nearest)
    {
        Destination = Nearest->ExitPoint() + FVector(0.0, 0.0, GetCapsuleComponent()->GetScaledCapsuleHalfHeight() + 50.0);
    }
    else
    {
        // Without a gateway a death leaves the character where it is, but one fallen out of the
        // world would fall (and die) for ever: it starts again at the map's first player start.
        const std::vector<APlayerStart*> Starts = GetWorld()->GetActorsOfClass<APlayerStart>();
        if (!HasFallenOutOfTheWorld() || Starts.empty())
        {
            return;
        }
        Destination = Starts.front()->GetActorLocation();
    }
    TeleportTo(Destination, GetActorRotation());
    GetVNMovement()->StopMovementImmediately();
}
