// AVNBolt: firing, the launch on every machine, the stop and its damage.
#include "Vorna/Characters/VNBolt.h"

#include "Vorna/Characters/Combat/VNHealthComponent.h"
#include "Vorna/Characters/VNBoltLauncher.h"
#include "Vorna/Characters/VNCharacter.h"
#include "Vorna/Settings/VNPlayerSettings.h"
#include "Vorna/Settings/VornaLog.h"
#include "Vorna/Travel/VNTravellerComponent.h"

#include "Movement/ProjectileMovementComponent.h"
#include "Physics/CapsuleComponent.h"
#include "Physics/CollisionProfiles.h"
#include "Physics/SphereComponent.h"
#include "Render/LightComponents.h"
#include "Render/Material.h"
#include "Render/MaterialFiles.h"
#include "Render/MaterialInstanceDynamic.h"
#include "Render/StaticMesh.h"
#include "Render/StaticMeshComponent.h"
#include "World/HitResult.h"
#include "World/World.h"

#include "Core/MathUtil.h"

#include "Object/Reflection.h"

#include <algorithm>

// LaunchVelocity is all a client needs to fly its own copy; its arrival is what starts the launch
// there.
VN_IMPLEMENT_CLASS(AVNBolt, VN_FIELD(Sphere), VN_FIELD(Look), VN_FIELD(Glow), VN_FIELD(Flight), VN_FIELD(LaunchVelocity))
VN_REPLICATION(AVNBolt, VN_REP(LaunchVelocity).Notify(&ThisClass::OnRep_Launched))

namespace
{
constexpr float OneHitKillDamage = 10000000.0f;
const FLinearColor BoltColour(0.5f, 0.9f, 1.0f, 1.0f);

// The core shines by itself at its colour, so a bolt reads against dark and bright ground alike.
constexpr float CoreGlow = 1.0f;
// The trail: a see-through glowing rod behind the core, this many core radii long and wide.
constexpr double TrailLengthInRadii = 8.0;
constexpr double TrailWidthInRadii = 1.2;
constexpr const char* TrailMaterialPath = "/Game/Characters/M_BoltTrail.M_BoltTrail";

// Read from its file once; a file that would not read leaves the trail in the plain look.
UMaterial* TrailMaterial()
{
    // A material loaded below is registered under this path, so later calls end here.
    if (UMaterial* Found = UMaterial::FindMaterial(TrailMaterialPath))
    {
        return Found;
    }
    // Reached again only after a failed load, so a bad file is read and logged once rather than
    // for each bolt.
    static bool bTried = false;
    if (bTried)
    {
        return nullptr;
    }
    bTried = true;
    std::string Error;
    UMaterial* Loaded = VNMaterialFiles::LoadMaterial(TrailMaterialPath, Error);
    if (!Loaded)
    {
        VN_LOG(LogVornaPlayer, Warning, "%s", Error.c_str());
        return nullptr;
    }
    UMaterial::RegisterMaterial(TrailMaterialPath, Loaded);
    return Loaded;
}

// Looked up on the first call and kept for the rest of the run, whatever the lookup gave.
UStaticMesh* RodMesh()
{
    static UStaticMesh* const Mesh = UStaticMesh::FindBasicShape("/Engine/BasicShapes/Cylinder.Cylinder");
    return Mesh;
}

UStaticMesh* BallMesh()
{
    static UStaticMesh* const Mesh = UStaticMesh::FindBasicShape("/Engine/BasicShapes/Sphere.Sphere");
    return Mesh;
}
} // namespace

AVNBolt::AVNBolt()
{
    bReplicates = true;
    // Positions are not sent: each machine moves its own copy from the replicated LaunchVelocity.
    bReplicateMovement = false;

    Sphere = CreateDefaultSubobject<USphereComponent>("Sphere");
    // Only a starting size; Launch sets the radius from the settings.
    Sphere->SetSphereRadius(12.0);
    Sphere->SetCollisionProfileName(FCollisionProfiles::BlockAllDynamic());
    Sphere->SetCollisionResponseToChannel(ECollisionChannel::Camera, ECollisionResponse::Ignore);
    SetRootComponent(Sphere);

    Look = CreateDefaultSubobject<UStaticMeshComponent>("Look");
    Look->SetupAttachment(Sphere);
    Look->SetCollisionEnabled(ECollisionEnabled::NoCollision);
    Look->bCastShadow = false;
    Look->SetStaticMesh(BallMesh());

    // Only looks: the flight and hits stay the sphere's alone.
    Trail = CreateDefaultSubobject<UStaticMeshComponent>("Trail");
    Trail->SetupAttachment(Sphere);
    Trail->SetCollisionEnabled(ECollisionEnabled::NoCollision);
    Trail->bCastShadow = false;
    Trail->SetStaticMesh(RodMesh());

    Glow = CreateDefaultSubobject<UPointLightComponent>("Glow");
    Glow->SetupAttachment(Sphere);
    Glow->SetIntensity(3000.0f);
    Glow->SetAttenuationRadius(400.0f);
    Glow->SetLightColor(FLinearColor(0.4f, 0.8f, 1.0f, 1.0f));
    Glow->SetCastShadows(false);

    Flight = CreateDefaultSubobject<UProjectileMovementComponent>("Flight");
    Flight->ProjectileGravityScale = 0.0f;
    Flight->bRotationFollowsVelocity = true;
    // The bolt must not move before Launch has given it a velocity and set up whom it passes
    // through.
    Flight->bAutoActivate = false;
}

// Called once after the spawn by the side that decides the shot. It works out the velocity that
// clients will receive and launches this copy at once.
void AVNBolt::Fire(const FVector& Direction, AVNCharacter* Shooter)
{
    const UVNPlayerSettings* Settings = GetDefault<UVNPlayerSettings>();
    if (Shooter)
    {
        Sphere->IgnoreActorWhenMoving(Shooter, true);
    }
    // The owner is used later to ignore the shooter, to credit the damage and to find the
    // one-hit-kill switch.
    SetOwner(Shooter);
    Damage = Settings->BoltDamage;
    SetLifeSpan(Settings->BoltLifetime);
    // A direction too short to normalise becomes a zero vector.
    const FVector Unit = Direction.SizeSquared() < 1e-8 ? FVector(0.0, 0.0, 0.0) : Direction.GetSafeNormal();
    // Only the shooter's speed along the aim adds to the bolt's.
    const double Inherited = Shooter ? FMath::Max(Unit.Dot(Shooter->GetVelocity()), 0.0) * Settings->BoltInheritVelocity : 0.0;
    // BoltSpeed is scaled by 100 into world units. With a speed of 50, a shooter moving at 600
    // along the aim and an inherit factor of 0.5, the bolt flies at 5000 + 300 = 5300. Backing
    // away gives a negative dot product, which counts as 0, so it never slows the bolt.
    LaunchVelocity = Unit * (Settings->BoltSpeed * 100.0 + Inherited);
    Launch();
}

void AVNBolt::Launch()
{
    // On a client both OnRep_Launched and BeginPlay can lead here; a second pass would bind OnStop
    // twice.
    if (bLaunched)
    {
        return;
    }
    bLaunched = true;
    const UVNPlayerSettings* Settings = GetDefault<UVNPlayerSettings>();
    const double Radius = Settings->BoltRadius * 100.0;
    Sphere->SetSphereRadius(Radius, true);
    // The basic sphere is 100 units across, so a radius of 12 needs a scale of 0.24 to be 24 wide.
    Look->SetRelativeScale3D(FVector(Radius * 0.02, Radius * 0.02, Radius * 0.02));
    if (UMaterial* Material = UMaterial::FindMaterial("/Engine/BasicShapes/BasicShapeMaterial.BasicShapeMaterial"))
    {
        UMaterialInstanceDynamic* Tint = UMaterialInstanceDynamic::Create(Material, this);
        Tint->SetVectorParameterValue("Color", BoltColour);
        Tint->SetScalarParameterValue("Glow", CoreGlow);
        Look->SetMaterial(0, Tint);
    }
    ShapeTrail(Radius);
    Flight->OnProjectileStop.AddUObject(this, &AVNBolt::OnStop);
    // Covers the players present at launch. With friendly fire on, only the shooter is let
    // through; DamageHitActor deals with players who arrive later.
    for (AVNCharacter* Character : GetWorld()->GetActorsOfClass<AVNCharacter>())
    {
        if (!Settings->bFriendlyFire || Character == GetOwner())
        {
            IgnoreCharacter(Character);
        }
    }
    // Set before activation so that the movement starts with the right speed.
    Flight->Velocity = LaunchVelocity;
    Flight->Activate();
}

void AVNBolt::ShapeTrail(double Radius)
{
    // The rod stands along its Z: laid along the flight (the bolt turns with its velocity), behind the core.
    const double Length = Radius * TrailLengthInRadii;
    const double Width = Radius * TrailWidthInRadii;
    // Moved back by half its length, so the front end sits at the core's centre. A radius of 12
    // gives a rod 96 long and 14.4 wide, centred 48 behind, with scales of 0.96 and 0.144 on the
    // 100-unit cylinder.
    Trail->SetRelativeLocationAndRotation(FVector(-Length * 0.5, 0.0, 0.0), FRotator(90.0, 0.0, 0.0));
    Trail->SetRelativeScale3D(FVector(Width / 100.0, Width / 100.0, Length / 100.0));
    if (UMaterial* Material = TrailMaterial())
    {
        Trail->SetMaterial(0, Material);
    }
}

// The ignore is set on both sides, because either the sphere or the character's capsule can be the
// one moving. The list prevents doubles and tells EndPlay what to undo.
void AVNBolt::IgnoreCharacter(AVNCharacter* Character)
{
    if (!Character || std::find(IgnoredCharacters.begin(), IgnoredCharacters.end(), Character) != IgnoredCharacters.end())
    {
        return;
    }
    Sphere->IgnoreActorWhenMoving(Character, true);
    Character->GetCapsuleComponent()->IgnoreActorWhenMoving(this, true);
    IgnoredCharacters.emplace_back(Character);
}

// Fire does not run on clients, so the shooter is ignored here before the shared launch.
void AVNBolt::LaunchClientCopy()
{
    if (AActor* Shooter = GetOwner())
    {
        Sphere->IgnoreActorWhenMoving(Shooter, true);
    }
    Launch();
}

void AVNBolt::OnRep_Launched()
{
    // If the velocity comes before play has begun, BeginPlay does the launch instead; between them
    // both orders are covered.
    if (HasActorBegunPlay())
    {
        LaunchClientCopy();
    }
}

void AVNBolt::BeginPlay()
{
    Super::BeginPlay();
    // The velocity may have arrived before play began.
    if (!HasAuthority() && LaunchVelocity->SizeSquared() > 0.0)
    {
        LaunchClientCopy();
    }
}

void AVNBolt::OnStop(const FHitResult& Hit)
{
    // A client's copy deals no damage and does not destroy itself. It disappears from view and
    // stops colliding until the server's destruction of the bolt removes it.
    if (!HasAuthority())
    {
        SetActorHiddenInGame(true);
        Sphere->SetCollisionEnabled(ECollisionEnabled::NoCollision);
        return;
    }
    DamageHitActor(Hit.GetActor());
    Destroy();
}

// Runs on the server only, through OnStop. Anything without a health component, such as a wall,
// just ends the flight.
void AVNBolt::DamageHitActor(AActor* HitActor)
{
    if (!HitActor || HitActor == GetOwner())
    {
        return;
    }
    UVNHealthComponent* Health = HitActor->FindComponentByClass<UVNHealthComponent>();
    if (!Health)
    {
        return;
    }
    const UVNPlayerSettings* Settings = GetDefault<UVNPlayerSettings>();
    const bool bPlayerHit = HitActor->IsA<AVNCharacter>();
    // A player who came in while the bolt flew has no ignore pair: friendly fire off still spares them.
    if (bPlayerHit && !Settings->bFriendlyFire)
    {
        return;
    }
    AVNCharacter* Shooter = Cast<AVNCharacter>(GetOwner());
    const float Share = bPlayerHit ? Settings->FriendlyFireShare : 1.0f;
    // The normal damage was fixed when the bolt was fired, but the one-hit-kill switch is read at
    // the moment of impact.
    const float Amount = Shooter && Shooter->GetLauncher()->HasOneHitKills() ? OneHitKillDamage : Damage;
    // Against a player, the amount is scaled: 20 damage at a share of 0.5 takes 10.
    const float Taken = Health->ApplyDamage(Amount * Share, GetOwner());
    // A hit that took nothing, for instance on a dodging target, does not put the shooter in
    // combat.
    if (Taken > 0.0f && Shooter)
    {
        Shooter->TravelComp->MarkInCombat();
    }
}

// The capsules outlive the bolt, so their ignore entries are taken back here. The references are
// weak because a character may have left during the flight.
void AVNBolt::EndPlay(EEndPlayReason Reason)
{
    for (const TWeakObjectPtr<AVNCharacter>& Ignored : IgnoredCharacters)
    {
        if (AVNCharacter* Character = Ignored.Get())
        {
            Character->GetCapsuleComponent()->IgnoreActorWhenMoving(this, false);
        }
    }
    IgnoredCharacters.clear();
    Super::EndPlay(Reason);
}
