// The server's hazard sweeps and the one way a hazard hurts: blades, spinning bars
// and rift bars each overlap their box on the Pawn channel, and every actor found
// goes through HitByHazard, which keeps one hit per actor per window, hurts, counts
// and launches.
#include "Vorna/Travel/VNPathway.h"

#include "VNCorridorPawns.h"

#include "Vorna/Characters/Combat/VNCombatComponent.h"
#include "Vorna/Characters/Combat/VNHealthComponent.h"
#include "Vorna/Creatures/VNCreature.h"
#include "Vorna/Settings/VNCreatureSettings.h"
#include "Vorna/Settings/VNGenerationSettings.h"
#include "Vorna/Travel/Hazards/VNHazardRules.h"

#include "Movement/Character.h"
#include "Render/StaticMeshComponent.h"

#include "World/CollisionScene.h"
#include "World/World.h"

#include "Object/DeveloperSettings.h"

#include <algorithm>
#include <cmath>

namespace
{
const FName BladeTag("VNBlade");
const FName SpinTag("VNSpin");
const FName RiftTag("VNRift");
// A rift bar's box is looked in a little bigger than the bar, above and along.
const FVector RiftGrow(8.0, 0.0, 8.0);
// A blade is 120 cm along the corridor: half of it, and a little for its tilt.
constexpr double BladeHalfLength = 80.0;

// The box an overlap query of Part looks in: Part's world transform, half extents scale x 50 + Grow.
struct FPartBox
{
    FVector Centre;
    FQuat Rotation;
    FVector Half;
};

FPartBox BoxOf(const UStaticMeshComponent& Part, const FVector& Grow)
{
    const FVector Half = Part.GetComponentScale() * 50.0 + Grow;
    return {Part.GetComponentLocation(), Part.GetComponentQuat(), FVector(std::fabs(Half.X), std::fabs(Half.Y), std::fabs(Half.Z))};
}

const UCollisionScene* SceneOf(const AVNPathway& Pathway)
{
    return Pathway.GetWorld() ? UCollisionScene::Get(Pathway.GetWorld()) : nullptr;
}

// Whether blades and bars hurt creatures at all: else only players need looking for.
bool CreaturesTakeHazards()
{
    return GetDefault<UVNCreatureSettings>()->BladeDamageToCreatures > 0.0f;
}

// The distinct actors Box overlaps on the Pawn channel, none when no pawn's reach comes near it (no
// player's, with bPlayersOnly: the query is left out when only what the hazard cannot hurt is near).
std::vector<AActor*> ActorsInBox(const UCollisionScene& Scene, const AVNPathway& Pathway, const std::vector<FVNCorridorPawn>& Pawns,
    const FPartBox& Box, FName Tag, bool bPlayersOnly)
{
    std::vector<AActor*> Found;
    if (!Vorna::Hazard::AnyPawnNearBox(Pawns, Box.Centre, Box.Rotation, Box.Half, bPlayersOnly))
    {
        return Found;
    }
    const FCollisionQueryParams Params(Tag, false, &Pathway);
    std::vector<FOverlapResult> Overlaps;
    Scene.OverlapMultiByChannel(Overlaps, Box.Centre, Box.Rotation, ECollisionChannel::Pawn, FCollisionShape::MakeBox(Box.Half), Params);
    for (const FOverlapResult& Overlap : Overlaps)
    {
        AActor* Actor = Overlap.GetActor();
        if (Actor && std::find(Found.begin(), Found.end(), Actor) == Found.end())
        {
            Found.push_back(Actor);
        }
    }
    return Found;
}
} // namespace

void AVNPathway::SweepBlades(double Now, const std::vector<FVNCorridorPawn>& Pawns)
{
    const UCollisionScene* Scene = SceneOf(*this);
    if (!Scene)
    {
        return;
    }
    const UVNGenerationSettings* Settings = GetDefault<UVNGenerationSettings>();
    const bool bPlayersOnly = !CreaturesTakeHazards();
    for (size_t Index = 0; Index < BladeMeshes.size() && Index < BladeLayouts.size(); ++Index)
    {
        // Only characters take hits: with none along the blade there is nothing to look for.
        const UStaticMeshComponent* Blade = BladeMeshes[Index];
        if (!Blade || !Vorna::Hazard::AnyPawnAlong(Pawns, BladeLayouts[Index].Position, BladeHalfLength, bPlayersOnly))
        {
            continue;
        }
        const FVector Across = Blade->GetRightVector();
        // The side is taken across the corridor, so a turned corridor still knocks away from the swing.
        const double BladeY = ToLocal(Blade->GetComponentLocation()).Y;
        for (AActor* Actor : ActorsInBox(*Scene, *this, Pawns, BoxOf(*Blade, FVector(0.0, 0.0, 0.0)), BladeTag, bPlayersOnly))
        {
            const double Side = ToLocal(Actor->GetActorLocation()).Y - BladeY;
            HitByHazard(Actor, Settings->BladeDamage, Settings->BladeKnockback,
                Across * Vorna::Hazard::BladeKnockScale(Side), Now);
        }
    }
}

void AVNPathway::SweepSpinBars(double Now, const std::vector<FVNCorridorPawn>& Pawns)
{
    const UCollisionScene* Scene = SceneOf(*this);
    if (!Scene)
    {
        return;
    }
    const UVNGenerationSettings* Settings = GetDefault<UVNGenerationSettings>();
    const bool bPlayersOnly = !CreaturesTakeHazards();
    for (size_t Index = 0; Index < SpinMeshes.size() && Index < SpinLayouts.size(); ++Index)
    {
        const UStaticMeshComponent* Bar = SpinMeshes[Index];
        if (!Bar || !Vorna::Hazard::AnyPawnAlong(Pawns, SpinLayouts[Index].Position, BuiltWidth / 2.0, bPlayersOnly))
        {
            continue;
        }
        for (AActor* Actor : ActorsInBox(*Scene, *this, Pawns, BoxOf(*Bar, FVector(0.0, 0.0, 0.0)), SpinTag, bPlayersOnly))
        {
            const FVector Knock = Vorna::Hazard::SpinKnockDirection(Bar->GetComponentLocation(), Actor->GetActorLocation(),
                SpinLayouts[Index].Direction);
            HitByHazard(Actor, Settings->SpinDamage, Settings->SpinKnockback, Knock, Now);
        }
    }
}

AVNPathway::FRiftBarSpan AVNPathway::SpanOf(const UStaticMeshComponent& Bar)
{
    return {Bar.GetRelativeLocation().X, (Bar.GetRelativeScale3D() * 50.0 + RiftGrow).Size()};
}

void AVNPathway::SweepRiftBars(double Now, const std::vector<FVNCorridorPawn>& Pawns)
{
    const UVNGenerationSettings* Settings = GetDefault<UVNGenerationSettings>();
    const UCollisionScene* Scene = SceneOf(*this);
    if (!(Settings->RiftDamage > 0.0f) || !Scene)
    {
        return;
    }
    const FVector Forward = GetActorForwardVector();
    const bool bSpansKept = RiftBarSpans.size() == RiftBars.size();
    for (size_t Index = 0; Index < RiftBars.size(); ++Index)
    {
        const UStaticMeshComponent* Bar = RiftBars[Index];
        if (!Bar)
        {
            continue;
        }
        // Rift bars hurt players only: creatures near one need no query.
        const FRiftBarSpan Span = bSpansKept ? RiftBarSpans[Index] : SpanOf(*Bar);
        if (!Vorna::Hazard::AnyPawnAlong(Pawns, Span.Along, Span.Reach, true))
        {
            continue;
        }
        for (AActor* Actor : ActorsInBox(*Scene, *this, Pawns, BoxOf(*Bar, RiftGrow), RiftTag, true))
        {
            if (Vorna::Hazard::IsPlayerCharacter(Actor))
            {
                const FVector Knock = Vorna::Hazard::RiftKnockDirection(Forward, Bar->GetComponentLocation(), Actor->GetActorLocation());
                HitByHazard(Actor, Settings->RiftDamage, Vorna::Hazard::RiftKnock, Knock, Now);
            }
        }
    }
}

void AVNPathway::HitByHazard(AActor* Actor, float Damage, float Knock, const FVector& Direction, double Now)
{
    if (!Actor)
    {
        return;
    }
    std::erase_if(LastHazardHit, [](const FLastHit& Entry) { return !Entry.Actor.IsValid(); });
    auto Last = std::find_if(LastHazardHit.begin(), LastHazardHit.end(), [Actor](const FLastHit& Entry) { return Entry.Actor == Actor; });
    if (Last == LastHazardHit.end())
    {
        Last = LastHazardHit.insert(LastHazardHit.end(), FLastHit{Actor, -1000.0});
    }
    if (Now - Last->At < Vorna::Hazard::HitWindowSeconds)
    {
        return;
    }
    const FVector Launch = Vorna::Hazard::LaunchVelocity(Direction, Knock);
    if (AVNCreature* Creature = Cast<AVNCreature>(Actor))
    {
        const float Share = GetDefault<UVNCreatureSettings>()->BladeDamageToCreatures;
        if (!(Share > 0.0f) || Creature->State == EVNCreatureState::Dead)
        {
            return;
        }
        Last->At = Now;
        if (Creature->HealthComp)
        {
            Creature->HealthComp->ApplyDamage(Damage * Share, this);
        }
        Creature->LaunchCharacter(Launch, true, true);
        return;
    }
    ACharacter* Character = Vorna::Hazard::IsPlayerCharacter(Actor) ? Cast<ACharacter>(Actor) : nullptr;
    const UVNCombatComponent* Combat = Character ? Character->FindComponentByClass<UVNCombatComponent>() : nullptr;
    if (!Character || (Combat && Combat->bDowned))
    {
        return;
    }
    Last->At = Now;
    UVNHealthComponent* Health = Character->FindComponentByClass<UVNHealthComponent>();
    const float Taken = Health ? Health->ApplyDamage(Damage, this) : 0.0f;
    if (Taken <= 0.0f && Health && Health->bDodging)
    {
        // A dodged hit is no hit for the obstacle telemetry either: nothing landed.
        return;
    }
    auto Count = std::find_if(HazardHits.begin(), HazardHits.end(), [Character](const FHitCount& Entry) { return Entry.Character == Character; });
    if (Count == HazardHits.end())
    {
        std::erase_if(HazardHits, [](const FHitCount& Entry) { return !Entry.Character.IsValid(); });
        Count = HazardHits.insert(HazardHits.end(), FHitCount{Character, 0});
    }
    Count->Count += 1;
    Character->LaunchCharacter(Launch, true, true);
}

int32 AVNPathway::TakeHitCount(const ACharacter* Character)
{
    auto Count = std::find_if(HazardHits.begin(), HazardHits.end(), [Character](const FHitCount& Entry) { return Entry.Character == Character; });
    if (!Character || Count == HazardHits.end())
    {
        return 0;
    }
    const int32 Hits = Count->Count;
    HazardHits.erase(Count);
    return Hits;
}
