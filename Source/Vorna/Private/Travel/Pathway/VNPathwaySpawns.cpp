// Creatures and the barrier in a corridor: where a creature emerges (the placement is
// VNSpawnPlacement's), where the barrier rises, and the server's removal of creatures
// that fell into a pit or were caught by a collapse wave. Server only.
#include "Vorna/Travel/VNPathway.h"

#include "Vorna/Creatures/VNCreature.h"
#include "Vorna/Settings/VNCreatureSettings.h"
#include "Vorna/Settings/VNPathwaySettings.h"
#include "Vorna/Settings/VornaLog.h"
#include "Vorna/Travel/Hazards/VNSpawnPlacement.h"
#include "Vorna/Travel/Planning/VNPlanQueries.h"
#include "Vorna/Travel/VNBarrier.h"
#include "Vorna/Travel/VNGateway.h"

#include "Movement/Character.h"
#include "Movement/CharacterMovementComponent.h"
#include "Physics/CapsuleComponent.h"
#include "Render/MaterialInstanceDynamic.h"
#include "Render/StaticMeshComponent.h"
#include "Render/TextureRenderTargetCube.h"

#include "World/World.h"

#include "Object/DeveloperSettings.h"

namespace
{
// How near the pit's floor a creature's feet must be to count as standing in the pit.
constexpr double PitFloorReach = 50.0;
} // namespace

// Gathers the kind, the corridor's size and the gates for PlaceCreature, which picks a spot in
// corridor space, then spawns there and lets the creature emerge. Returns null, with nothing added
// to Creatures, when the corridor is unbuilt, the kind is unknown or the spawn fails.
AVNCreature* AVNPathway::SpawnCreature(int32 KindIndex, const FVNDangerScale& Danger, const FVector& Near, ACharacter* Target,
    FRandomStream& Stream, bool bElite)
{
    const UVNCreatureSettings* CreatureSettings = GetDefault<UVNCreatureSettings>();
    if (!(BuiltLength > 0.0f) || KindIndex < 0 || KindIndex >= static_cast<int32>(CreatureSettings->Kinds.size()) || !GetWorld())
    {
        return nullptr;
    }
    const FVNCreatureKind& Kind = CreatureSettings->Kinds[static_cast<size_t>(KindIndex)];
    const UVNPathwaySettings* Pathway = GetDefault<UVNPathwaySettings>();
    FVNCreatureSpawnInputs In;
    // Placement works in corridor space, so the target counts only by its distance along.
    In.TargetX = static_cast<float>(ToLocal(Near).X);
    In.AheadMin = Kind.SpawnAheadMin;
    In.AheadMax = Kind.SpawnAheadMax;
    In.BehindChance = Kind.SpawnBehindChance;
    In.KindHeight = Kind.Height;
    In.KindRadius = Kind.Radius;
    In.bFloorOnly = Kind.bFloorOnly;
    In.Size = bElite ? CreatureSettings->EliteSize : 1.0f;
    In.FloorWeight = Pathway->FloorWeight;
    In.WallWeight = Pathway->WallWeight;
    In.CeilingWeight = Pathway->CeilingWeight;
    In.Length = BuiltLength;
    In.Width = BuiltWidth;
    In.Height = BuiltHeight;
    std::vector<FVNSpawnGate> Gates;
    for (size_t Gate = 0; Gate < GateWalls.size(); ++Gate)
    {
        // Gates keep their index even when a wall is null, because the index is also the gate's
        // bit in OpenGates.
        const float X = GateWalls[Gate] ? static_cast<float>(GateWalls[Gate]->GetRelativeLocation().X) : 0.0f;
        Gates.push_back({X, Vorna::Hazard::IsGateOpen(OpenGates, static_cast<int32>(Gate))});
    }
    const FVNCreatureSpawnPoint Spot = Vorna::Hazard::PlaceCreature(Plan, Gates, In, Stream);
    const FTransform& Frame = GetActorTransform();
    const FVector Where = Frame.TransformPosition(Spot.Location);
    // A direction, so it is turned with the corridor but neither moved nor scaled.
    const FVector Normal = Frame.TransformVectorNoScale(Spot.Normal);
    // Creatures face the point they were spawned for: one ahead is turned 180 degrees, back
    // towards the start, and one behind looks along the corridor.
    const FQuat Facing = Frame.GetRotation() * FRotator(0.0, Spot.bBehind ? 0.0 : 180.0, 0.0).Quaternion();
    FActorSpawnParameters Params;
    Params.SpawnCollisionHandlingOverride = ESpawnActorCollisionHandlingMethod::AlwaysSpawn;
    // Construction is held back so that kind and elite are set before FinishSpawning completes the
    // creature.
    Params.bDeferConstruction = true;
    const FTransform SpawnAt(Facing, Where);
    AVNCreature* Creature = GetWorld()->SpawnActor<AVNCreature>(SpawnAt, Params);
    if (!Creature)
    {
        return nullptr;
    }
    Creature->SetKind(KindIndex);
    Creature->SetElite(bElite);
    GetWorld()->FinishSpawning(Creature, SpawnAt);
    Creature->SetTarget(Target);
    float Health = Pathway->CreatureHealthScale(Danger);
    float Damage = Pathway->CreatureDamageScale(Danger);
    float Speed = Pathway->CreatureSpeedScale(Danger);
    // Elite factors come on top of the danger scale: a health scale of 1.5 with EliteHealth 3
    // gives 4.5.
    if (bElite)
    {
        Health *= CreatureSettings->EliteHealth;
        Damage *= CreatureSettings->EliteDamage;
        Speed *= CreatureSettings->EliteSpeed;
    }
    VN_LOG(LogVornaNet, Verbose, "%s: creature of kind %d emerges at %.0f m from %s (health x%.2f, damage x%.2f, speed x%.2f, normal %s)",
           GetName().c_str(), KindIndex, Spot.Along / 100.0f, Spot.bBehind ? "behind" : "ahead", Health, Damage, Speed,
           Normal.ToString().c_str());
    Creature->EmergeAt(Where, Normal, Health, Damage, Speed);
    // From here on the creature is counted by CountAliveCreatures and watched by
    // RemoveFallenCreatures.
    Creatures.emplace_back(Creature);
    return Creature;
}

// Puts a barrier BarrierAhead metres beyond Near. Null means there was no room before the exit, no
// built corridor or no spawn, so callers must expect it.
AVNBarrier* AVNPathway::SpawnBarrier(const FVNDangerScale& Danger, const FVector& Near)
{
    const UVNPathwaySettings* Settings = GetDefault<UVNPathwaySettings>();
    if (!(BuiltLength > 0.0f) || !GetWorld())
    {
        return nullptr;
    }
    // Leaves the exit zone and 4 m before it free: 20000 cm with an ExitReach of 3 gives a limit
    // of 20000 - 700 = 19300.
    const float Limit = BuiltLength - (Settings->ExitReach * 100.0f + 400.0f);
    float Along = Settings->BarrierAhead * 100.0f + static_cast<float>(ToLocal(Near).X);
    if (Along > Limit)
    {
        return nullptr;
    }
    // It rises from the floor where it stands, off any hole, so it blocks the path at every height.
    Along = Vorna::Hazard::FloorSpotFrom(Plan, Along, BuiltLength, Along);
    // Checked again because the move off a hole may have carried it past the limit.
    if (Along > Limit)
    {
        return nullptr;
    }
    float Floor = 0.0f;
    FloorAt(Along, Floor);
    FActorSpawnParameters Params;
    Params.SpawnCollisionHandlingOverride = ESpawnActorCollisionHandlingMethod::AlwaysSpawn;
    const FTransform& Frame = GetActorTransform();
    AVNBarrier* Wall = GetWorld()->SpawnActor<AVNBarrier>(
        FTransform(Frame.GetRotation(), Frame.TransformPosition(FVector(Along, 0.0, Floor))), Params);
    if (!Wall)
    {
        return nullptr;
    }
    // Barrier health grows with danger just as creature health does: a scale of 1.5 on a
    // BarrierHealth of 400 makes 600.
    Wall->Configure(BuiltWidth, BuiltHeight, Settings->CreatureHealthScale(Danger) * Settings->BarrierHealth);
    Barrier = Wall;
    return Wall;
}

// Null both when the barrier is gone and when it still exists but is down.
AVNBarrier* AVNPathway::GetStandingBarrier() const
{
    AVNBarrier* Standing = Barrier.Get();
    return Standing && !Standing->bDown ? Standing : nullptr;
}

// Judges each living creature by its feet in corridor space. Over a hole it must stand on the
// ground down in the pit; over floor it must be far below it or stand on a pit's bottom. A
// collapse wave takes it in either case.
void AVNPathway::RemoveFallenCreatures()
{
    const float VanishDepth = GetDefault<UVNCreatureSettings>()->PitVanishDepth * 100.0f;
    for (const TWeakObjectPtr<AVNCreature>& Weak : Creatures)
    {
        AVNCreature* Creature = Weak.Get();
        // One still emerging is left alone, since it may not stand on any floor yet, and a dead
        // one needs no removal.
        if (!Creature || Creature->State == EVNCreatureState::Emerging || Creature->State == EVNCreatureState::Dead)
        {
            continue;
        }
        const FVector Local = ToLocal(Creature->GetActorLocation());
        const UCapsuleComponent* Capsule = Creature->GetCapsuleComponent();
        // The actor's location is the capsule's middle, so half its height is taken off to reach
        // the feet.
        const double Feet = Local.Z - (Capsule ? Capsule->GetScaledCapsuleHalfHeight() : 0.0);
        const float X = static_cast<float>(Local.X);
        float Floor = 0.0f;
        bool bGoes = false;
        if (!Plan.Pieces.empty() && !Vorna::Corridor::FloorAt(Plan, X, Floor))
        {
            // Over a hole it must be down on the pit's floor: one on a lip, still held up, stays.
            float PitFloor = 0.0f;
            // With a pit floor at -400 the feet must be below -350. Where the plan gives no pit
            // floor, standing on the ground over the hole is enough.
            const bool bInPit = !Vorna::Corridor::PitFloorAt(Plan, X, PitFloor) || Feet < PitFloor + PitFloorReach;
            const UCharacterMovementComponent* Movement = Creature->GetCharacterMovement();
            // The ground test spares a creature that is jumping or still falling across the hole.
            // The wave needs no such test.
            bGoes = (Movement && Movement->IsMovingOnGround() && bInPit) || IsCaughtByWave(Creature);
        }
        else
        {
            // With a floor at 0 and a vanishing depth of 3 m, feet below -300 go even in mid-fall.
            bGoes = Feet < Floor - VanishDepth || StandsOnPitBottom(*Creature, X, Feet) || IsCaughtByWave(Creature);
        }
        if (bGoes)
        {
            VN_LOG(LogVornaNet, Log, "A creature fell into a pit at %.0f m: gone", Local.X / 100.0);
            Creature->Vanish();
        }
    }
}

// Used where the plan reports floor. All three must hold: a pit under X, feet within PitFloorReach
// of its bottom, and ground under the creature, so one merely falling past is not taken here.
bool AVNPathway::StandsOnPitBottom(const AVNCreature& Creature, float X, double Feet) const
{
    // Tiles count as floor, yet their pit may be no deeper than the vanishing depth: a creature
    // that dropped through a fallen tile goes as from an open pit, not left hopping at its wall.
    float PitFloor = 0.0f;
    const UCharacterMovementComponent* Movement = Creature.GetCharacterMovement();
    return Vorna::Corridor::PitFloorAt(Plan, X, PitFloor) && Feet < PitFloor + PitFloorReach && Movement &&
           Movement->IsMovingOnGround();
}

// Sets the view at once on the calling machine; where LeadsTo arrives by replication,
// OnRep_LeadsTo does the same.
void AVNPathway::SetLeadsTo(AVNGateway* Gateway)
{
    LeadsTo = Gateway;
    ShowDestinationView();
}

// Does nothing until the portal's material, the gateway and its view target all exist, so it can
// be called at any time and again later.
void AVNPathway::ShowDestinationView()
{
    const AVNGateway* Destination = LeadsTo.Get();
    if (ExitPortalLook && Destination && Destination->PortalViewTarget)
    {
        ExitPortalLook->SetTextureParameterValue("CubeMapTexture", Destination->PortalViewTarget);
    }
}

void AVNPathway::OnRep_LeadsTo()
{
    ShowDestinationView();
}

AVNGateway* AVNPathway::GetLeadsTo() const
{
    return LeadsTo.Get();
}
