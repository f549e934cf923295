// AVNMissile: launches, the look, the flight on every machine, touches, stops
// and the boulder's shock.
#include "Vorna/Creatures/VNMissile.h"

#include "Travel/Pathway/VNCharacterRoster.h"

#include "Vorna/Characters/Combat/VNCombatComponent.h"
#include "Vorna/Characters/Combat/VNHealthComponent.h"
#include "Vorna/Settings/VNCreatureSettings.h"

#include "Movement/Character.h"
#include "Movement/ProjectileArc.h"
#include "Movement/ProjectileMovementComponent.h"
#include "Net/NetReplication.h"
#include "Physics/SphereComponent.h"
#include "Render/LightComponents.h"
#include "Render/Material.h"
#include "Render/MaterialInstanceDynamic.h"
#include "Render/StaticMesh.h"
#include "Render/StaticMeshComponent.h"
#include "World/CollisionScene.h"
#include "World/HitResult.h"
#include "World/World.h"

#include "Core/Box.h"
#include "Core/FrameStats.h"
#include "Core/MathUtil.h"

#include "Object/Reflection.h"

#include <vector>

VN_IMPLEMENT_CLASS(AVNMissile, VN_FIELD(Sphere), VN_FIELD(Look), VN_FIELD(Glow), VN_FIELD(Flight), VN_FIELD(bBoulder),
                   VN_FIELD(LaunchVelocity))
VN_REPLICATION(AVNMissile, VN_REP(bBoulder), VN_REP(LaunchVelocity).Notify(&ThisClass::OnRep_Launched))

namespace
{
// A missile's touches count with the creatures that threw it; its flight is movement.
const FFrameStat MissileStat("Creatures");
constexpr float LifeSeconds = 6.0f;
constexpr double StraightBoulderSpeed = 2000.0;
// A player's capsule reaches about this far around its centre.
constexpr double ShockBodyReach = 90.0;
const FLinearColor BoulderColour(0.32f, 0.28f, 0.25f, 1.0f);
const FLinearColor BoltColour(0.75f, 0.25f, 1.0f, 1.0f);

// The combat component is what marks an actor as a player here; a null actor is not one.
bool IsPlayer(const AActor* Actor)
{
    return Actor && Actor->FindComponentByClass<UVNCombatComponent>() != nullptr;
}

// Points that almost coincide give a zero vector, so a launch onto its own start has no speed.
FVector UnitFrom(const FVector& From, const FVector& To)
{
    const FVector Delta = To - From;
    return Delta.Size() < 0.0001 ? FVector(0.0, 0.0, 0.0) : Delta.GetSafeNormal();
}
} // namespace

AVNMissile::AVNMissile()
{
    bReplicates = true;
    // The flight isn't sent as movement. Each machine runs it for itself from the replicated
    // LaunchVelocity and bBoulder.
    bReplicateMovement = false;
    bCanEverTick = true;
    // Ticking starts in StartLaunch, so the sweep for players never runs before CheckedTo has been
    // set.
    SetActorTickEnabled(false);

    Sphere = CreateDefaultSubobject<USphereComponent>("Sphere");
    Sphere->SetSphereRadius(15.0);
    Sphere->SetCollisionEnabled(ECollisionEnabled::QueryOnly);
    Sphere->SetCollisionObjectType(ECollisionChannel::WorldDynamic);
    // The world stops the missile, but pawns only overlap it. Players are therefore found by the
    // sweep in TouchPlayersAlong, not by the flight stopping at them.
    Sphere->SetCollisionResponseToAllChannels(ECollisionResponse::Ignore);
    Sphere->SetCollisionResponseToChannel(ECollisionChannel::WorldStatic, ECollisionResponse::Block);
    Sphere->SetCollisionResponseToChannel(ECollisionChannel::WorldDynamic, ECollisionResponse::Block);
    Sphere->SetCollisionResponseToChannel(ECollisionChannel::Pawn, ECollisionResponse::Overlap);
    Sphere->bGenerateOverlapEvents = true;
    SetRootComponent(Sphere);

    Look = CreateDefaultSubobject<UStaticMeshComponent>("Look");
    Look->SetupAttachment(Sphere);
    Look->SetCollisionEnabled(ECollisionEnabled::NoCollision);
    Look->SetStaticMesh(UStaticMesh::FindBasicShape("/Engine/BasicShapes/Sphere.Sphere"));

    Glow = CreateDefaultSubobject<UPointLightComponent>("Glow");
    Glow->SetupAttachment(Sphere);
    Glow->SetIntensity(4000.0f);
    Glow->SetAttenuationRadius(500.0f);
    Glow->SetLightColor(FLinearColor::FromSRGBColor(FColor(191, 64, 255, 255)));
    Glow->SetCastShadows(false);

    Flight = CreateDefaultSubobject<UProjectileMovementComponent>("Flight");
    Flight->bRotationFollowsVelocity = true;
    // The flight waits for Launch, which first sets its velocity and gravity.
    Flight->bAutoActivate = false;
}

// bBoulder has to be set before StartLaunch, because Launch and ApplyLook read it at once.
// CastBoltSpeed is in metres per second, so 12 gives 1200 units.
void AVNMissile::LaunchBolt(AActor* Launcher, const FVector& From, const FVector& Aim, float InDamage)
{
    bBoulder = false;
    StartLaunch(Launcher, From, UnitFrom(From, Aim) * (GetDefault<UVNCreatureSettings>()->CastBoltSpeed * 100.0), InDamage);
}

void AVNMissile::LaunchBoulder(AActor* Launcher, const FVector& From, const FVector& Aim, float InDamage)
{
    bBoulder = true;
    FVector Velocity;
    // When no arc reaches Aim, the boulder is thrown straight at it at 2000 units per second;
    // gravity still pulls it down on the way.
    if (!FProjectileArc::SuggestVelocityCustomArc(Velocity, From, Aim, 0.0f, GetDefault<UVNCreatureSettings>()->ThrowArc))
    {
        Velocity = UnitFrom(From, Aim) * StraightBoulderSpeed;
    }
    StartLaunch(Launcher, From, Velocity, InDamage);
}

// Runs on the launching machine and sets everything the flight and the hits need before Launch.
// The owner set here is later named as the source of the damage.
void AVNMissile::StartLaunch(AActor* Launcher, const FVector& From, const FVector& Velocity, float InDamage)
{
    SetOwner(Launcher);
    Damage = InDamage;
    if (Launcher)
    {
        // The missile starts close to its launcher and must not be stopped by it.
        Sphere->IgnoreActorWhenMoving(Launcher, true);
    }
    SetLifeSpan(LifeSeconds);
    SetActorLocation(From);
    // The first sweep begins at the start point, so a player right in front of the launcher is met
    // too.
    CheckedTo = From;
    LaunchVelocity = Velocity;
    SetActorTickEnabled(true);
    Launch();
}

void AVNMissile::Launch()
{
    // BeginPlay and OnRep_Launched can both lead here on a client. A second pass would bind OnStop
    // twice and throw the missile's velocity back to its starting value.
    if (bLaunched)
    {
        return;
    }
    bLaunched = true;
    ApplyLook();
    Flight->OnProjectileStop.AddUObject(this, &AVNMissile::OnStop);
    // A boulder falls and keeps its orientation; a bolt ignores gravity and points along its path.
    Flight->ProjectileGravityScale = bBoulder ? 1.0f : 0.0f;
    Flight->bRotationFollowsVelocity = !bBoulder;
    Flight->Velocity = LaunchVelocity;
    Flight->Activate();
}

void AVNMissile::ApplyLook()
{
    const UVNCreatureSettings* Settings = GetDefault<UVNCreatureSettings>();
    const float Size = bBoulder ? Settings->RockSize : Settings->CastBoltSize;
    // Size is a diameter in metres, so 50 times it is the radius in centimetres: 0.8 gives 40.
    Sphere->SetSphereRadius(Size * 50.0, true);
    Glow->SetVisibility(!bBoulder, true);
    Look->bCastShadow = bBoulder;
    UMaterialInstanceDynamic* Tint = nullptr;
    if (UMaterial* Material = UMaterial::FindMaterial("/Engine/BasicShapes/BasicShapeMaterial.BasicShapeMaterial"))
    {
        Tint = UMaterialInstanceDynamic::Create(Material, this);
        Tint->SetVectorParameterValue("Color", bBoulder ? BoulderColour : BoltColour);
    }
    UStaticMesh* Rock = bBoulder && !Settings->RockMesh.IsNull() ? UStaticMesh::FindStaticMesh(Settings->RockMesh.ToString()) : nullptr;
    if (Rock)
    {
        const FBox Bounds = Rock->GetBounds();
        const FVector Extent = Bounds.GetExtent();
        const float Largest = static_cast<float>(FMath::Max(Extent.X, FMath::Max(Extent.Y, Extent.Z)));
        // Extents are half sizes, so the mesh is scaled until its longest side matches Size. A
        // largest extent of 80 is 160 units across, and a Size of 0.8 scales it by 0.5. The floor
        // of 1 covers a mesh with empty bounds.
        const float Scale = Size * 100.0f / FMath::Max(2.0f * Largest, 1.0f);
        Look->SetStaticMesh(Rock);
        Look->SetRelativeScale3D(FVector(Scale, Scale, Scale));
        // A mesh's pivot may lie off its middle; moving it back by the scaled centre puts the rock
        // in the middle of the collision sphere.
        Look->SetRelativeLocation(Bounds.GetCenter() * -static_cast<double>(Scale));
    }
    else
    {
        Look->SetRelativeScale3D(FVector(Size, Size, Size));
    }
    if (Tint)
    {
        Look->SetMaterial(0, Tint);
    }
}

void AVNMissile::BeginPlay()
{
    Super::BeginPlay();
    // The velocity may have arrived before play began.
    if (!HasAuthority() && LaunchVelocity->SizeSquared() > 0.0)
    {
        Launch();
    }
}

// Before play has begun this does nothing, and BeginPlay makes the launch instead.
void AVNMissile::OnRep_Launched()
{
    if (HasActorBegunPlay())
    {
        Launch();
    }
}

void AVNMissile::Tick(float DeltaSeconds)
{
    const FScopedFrameStat Scope(MissileStat);
    Super::Tick(DeltaSeconds);
    // Only the server decides hits. Checking the whole stretch since the last tick matters at
    // speed: at 2000 units per second and 30 frames a second the missile moves about 67 units per
    // frame and could jump past a player.
    if (HasAuthority() && !bSpent)
    {
        TouchPlayersAlong(CheckedTo, GetActorLocation());
    }
}

void AVNMissile::TouchPlayersAlong(const FVector& From, const FVector& To)
{
    // Moved on before anything can return, so successive stretches join up without a gap or a
    // repeat.
    CheckedTo = To;
    const UCollisionScene* Scene = GetWorld() ? UCollisionScene::Get(GetWorld()) : nullptr;
    if (!Scene)
    {
        return;
    }
    FCollisionQueryParams Params;
    FCollisionResponseParams Responses;
    Sphere->InitQueryParams(Params, Responses);
    std::vector<FHitResult> Hits;
    Scene->SweepMultiByChannel(Hits, From, To, FQuat::Identity, ECollisionChannel::WorldDynamic,
                               FCollisionShape::MakeSphere(Sphere->GetScaledSphereRadius()), Params, Responses);
    for (const FHitResult& Hit : Hits)
    {
        // bSpent is tested again for each hit because OnTouchPlayer sets it: one missile hurts
        // only the first player it meets. Blocking hits are the world and are left to OnStop.
        if (!bSpent && !Hit.bBlockingHit && IsPlayer(Hit.GetActor()))
        {
            OnTouchPlayer(Hit.GetActor());
        }
    }
}

void AVNMissile::OnTouchPlayer(AActor* Player)
{
    if (bSpent || !IsPlayer(Player) || !HasAuthority())
    {
        return;
    }
    // Marked before the damage, so anything the damage sets off can't make the missile hit again.
    // A boulder that touches a player directly ends here without a shock.
    bSpent = true;
    DamagePlayer(Player);
    Destroy();
}

void AVNMissile::OnStop(const FHitResult& Hit)
{
    // The flight may stop between two ticks, so the stretch since CheckedTo hasn't been swept yet.
    // If that finds a player, bSpent is set and the stop has no further effect.
    if (HasAuthority() && !bSpent)
    {
        // A player on the last stretch before the stop is met first.
        TouchPlayersAlong(CheckedTo, Hit.bBlockingHit ? Hit.Location : GetActorLocation());
    }
    if (bSpent)
    {
        return;
    }
    bSpent = true;
    // A client only hides its copy; the server's Destroy is what removes the missile.
    if (!HasAuthority())
    {
        SetActorHiddenInGame(true);
        return;
    }
    if (bBoulder)
    {
        ShockNearbyCharacters();
    }
    Destroy();
}

void AVNMissile::ShockNearbyCharacters()
{
    // A SplashRadius of 0 or less turns the shock off.
    const double Reach = GetDefault<UVNCreatureSettings>()->SplashRadius * 100.0;
    if (Reach <= 0.0)
    {
        return;
    }
    // The roster offers the characters near the impact, not every actor of the world; the distance
    // first: asking a character whether it is a player walks its components.
    const UVNCharacterRoster* Roster = UVNCharacterRoster::Of(GetWorld());
    if (!Roster)
    {
        return;
    }
    const FVector At = GetActorLocation();
    // Distances run to a character's centre, so 90 units are added to let the shock count when it
    // reaches the body's edge: a SplashRadius of 2 gives 290.
    const double Around = Reach + ShockBodyReach;
    std::vector<FVNRosterEntry> Near;
    Roster->FindAround(FBox(At - FVector(Around, Around, Around), At + FVector(Around, Around, Around)), Near);
    for (const FVNRosterEntry& Entry : Near)
    {
        // The box reaches further at its corners than the radius does, so the distance is checked
        // again. Each player within it takes the full Damage, with no falloff.
        if (FVector::Dist(At, Entry.Character->GetActorLocation()) <= Around && IsPlayer(Entry.Character))
        {
            DamagePlayer(Entry.Character);
        }
    }
}

void AVNMissile::DamagePlayer(AActor* Player) const
{
    // A player without a health component is passed over.
    if (UVNHealthComponent* Health = Player->FindComponentByClass<UVNHealthComponent>())
    {
        Health->ApplyDamage(Damage, GetOwner());
    }
}
