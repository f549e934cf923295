// What a trip raises in its corridor: creatures near a member and the barrier
// ahead of the front. The pathway keeps both (weakly) and clears them with itself.
#include "Vorna/Travel/VNPathway.h"

#include "Vorna/Characters/Combat/VNHealthComponent.h"
#include "Vorna/Creatures/VNCreature.h"
#include "Vorna/Settings/VNCreatureSettings.h"
#include "Vorna/Settings/VNDangerScale.h"
#include "Vorna/Settings/VNPathwaySettings.h"
#include "Vorna/Travel/VNBarrier.h"
#include "Vorna/Travel/VNGateway.h"

#include "World/World.h"

#include "Core/RandomStream.h"

#include <algorithm>

AVNCreature* AVNPathway::SpawnCreature(int32 KindIndex, const FVNDangerScale& Danger, const FVector& Near, APawn* Target,
                                       FRandomStream& Stream, bool bElite)
{
    const UVNCreatureSettings* Creatures = GetDefault<UVNCreatureSettings>();
    UWorld* World = GetWorld();
    if (!World || !HasAuthority() || KindIndex < 0 || KindIndex >= static_cast<int32>(Creatures->Kinds.size()) || BuiltLength <= 0.0f)
    {
        return nullptr;
    }
    const FVNCreatureKind& Kind = Creatures->Kinds[static_cast<size_t>(KindIndex)];
    // A rift on the floor ahead of (or, by the kind's chance, behind) the target, inside the walls.
    const float Ahead = Stream.FRandRange(Kind.SpawnAheadMin, std::max(Kind.SpawnAheadMin, Kind.SpawnAheadMax)) * 100.0f;
    const float Sign = Stream.GetFraction() < Kind.SpawnBehindChance ? -1.0f : 1.0f;
    const float X = std::clamp(DistanceAlong(Near) + Sign * Ahead, StartOffset(), BuiltLength - 100.0f);
    const float HalfFree = std::max(0.0f, BuiltWidth * 0.5f - 100.0f);
    const float Y = Stream.FRandRange(-HalfFree, HalfFree);
    float Floor = 0.0f;
    if (!FloorAt(X, Floor))
    {
        return nullptr;
    }
    const FVector Local(X, Y, Floor + std::max(Kind.Height * 50.0f, 50.0f));
    const FTransform Where(GetActorTransform().TransformPosition(Local));
    FActorSpawnParameters Params;
    Params.bDeferConstruction = true;
    Params.SpawnCollisionHandlingOverride = ESpawnActorCollisionHandlingMethod::AlwaysSpawn;
    AVNCreature* Creature = World->SpawnActor<AVNCreature>(Where, Params);
    if (!Creature)
    {
        return nullptr;
    }
    Creature->SetKind(KindIndex);
    Creature->SetElite(bElite);
    World->FinishSpawning(Creature, Where);
    Creature->SetTarget(Target);
    if (Creature->HealthComp)
    {
        const float Elite = bElite ? Creatures->EliteHealth : 1.0f;
        Creature->HealthComp->SetMax(std::max(Kind.Health, 1.0f) * GetDefault<UVNPathwaySettings>()->CreatureHealthScale(Danger) * Elite);
    }
    AddCreature(Creature);
    return Creature;
}

AVNBarrier* AVNPathway::SpawnBarrier(const FVNDangerScale& Danger, const FVector& FrontPoint)
{
    const UVNPathwaySettings* Settings = GetDefault<UVNPathwaySettings>();
    UWorld* World = GetWorld();
    const float X = DistanceAlong(FrontPoint) + Settings->BarrierAhead * 100.0f;
    if (!World || !HasAuthority() || BuiltLength <= 0.0f || X > BuiltLength - (Settings->ExitReach * 100.0f + 400.0f))
    {
        return nullptr;
    }
    float Floor = 0.0f;
    FloorAt(X, Floor);
    const FTransform Where(GetActorRotation(), GetActorTransform().TransformPosition(FVector(X, 0.0, Floor)));
    AVNBarrier* Raised = World->SpawnActor<AVNBarrier>(Where);
    if (!Raised)
    {
        return nullptr;
    }
    Raised->Configure(BuiltWidth, BuiltHeight, Settings->BarrierHealth * Settings->CreatureHealthScale(Danger));
    SetBarrier(Raised);
    return Raised;
}

AVNBarrier* AVNPathway::GetStandingBarrier() const
{
    AVNBarrier* Standing = Barrier.Get();
    return Standing && !Standing->bDown && !Standing->IsActorBeingDestroyed() ? Standing : nullptr;
}

void AVNPathway::SetLeadsTo(AVNGateway* Gateway)
{
    LeadsTo = Gateway;
}

AVNGateway* AVNPathway::GetLeadsTo() const
{
    return LeadsTo.Get();
}
