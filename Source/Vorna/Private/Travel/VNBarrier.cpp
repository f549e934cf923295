/*
 * A replicated wall that rises from the ground, can be shot down and then sinks away. Configure
 * sets health, size and start time; OnRep_Size builds the wall from them and sets RiseClock to
 * match the server's time. Tick then moves the wall by RiseClock, forwards while it stands and
 * backwards once bDown is set. Breaking it ends the blocking at once, while the actor lives on
 * until it has sunk.
 */
#include "Vorna/Travel/VNBarrier.h"

#include "Vorna/Characters/Combat/VNHealthComponent.h"
#include "Vorna/Settings/VNPathwaySettings.h"
#include "Vorna/Settings/VornaLog.h"

#include "Framework/GameStateBase.h"
#include "Physics/CollisionProfiles.h"
#include "Render/LightComponents.h"
#include "Render/Material.h"
#include "Render/MaterialInstanceDynamic.h"
#include "Render/StaticMesh.h"
#include "Render/StaticMeshComponent.h"

#include "Net/NetReplication.h"

#include "World/World.h"

#include "Object/DeveloperSettings.h"
#include "Object/Reflection.h"

#include <algorithm>
#include <cmath>

VN_IMPLEMENT_CLASS(AVNBarrier, VN_FIELD(WallSize), VN_FIELD(RiseStartServerTime), VN_FIELD(bDown))
VN_REPLICATION(AVNBarrier,
    VN_REP(WallSize).Notify(&ThisClass::OnRep_Size),
    VN_REP(RiseStartServerTime),
    VN_REP(bDown).Notify(&ThisClass::OnRep_Down))

AVNBarrier::AVNBarrier()
{
    bCanEverTick = true;
    SetReplicates(true);
    // The square of 40,000 cm, so the barrier stays relevant to clients up to 400 m away.
    NetCullDistanceSquared = 1.6e9;
    Base = CreateDefaultSubobject<USceneComponent>("Base");
    SetRootComponent(Base);
    Wall = CreateDefaultSubobject<UStaticMeshComponent>("Wall");
    Wall->SetupAttachment(Base);
    Wall->SetCollisionProfileName(FCollisionProfiles::BlockAll());
    Wall->SetStaticMesh(UStaticMesh::GetBasicShape(EBasicShape::Cube));
    Glow = CreateDefaultSubobject<UPointLightComponent>("Glow");
    Glow->SetupAttachment(Base);
    Glow->SetIntensity(15000.0f);
    Glow->SetAttenuationRadius(1200.0f);
    Glow->SetLightColor(FLinearColor::FromSRGBColor(FColor(107, 31, 217)));
    Glow->SetCastShadows(false);
    HealthComp = CreateDefaultSubobject<UVNHealthComponent>("Health");
    HealthComp->OnDamaged.AddUObject(this, &AVNBarrier::OnHit);
    HealthComp->OnDied.AddUObject(this, &AVNBarrier::OnBroken);
}

void AVNBarrier::BeginPlay()
{
    Super::BeginPlay();
    CreatedAt = GetWorld() ? GetWorld()->GetTimeSeconds() : 0.0;
}

float AVNBarrier::RiseSeconds()
{
    // The lower bound matters because OnRep_Size and Tick divide by this value.
    return std::max(GetDefault<UVNPathwaySettings>()->BarrierRiseSeconds, 0.01f);
}

double AVNBarrier::ServerNow() const
{
    const UWorld* World = GetWorld();
    if (!World)
    {
        return 0.0;
    }
    const AGameStateBase* GameState = World->GetGameState();
    // Falls back to the local world time while no game state exists yet.
    return GameState ? GameState->GetServerWorldTimeSeconds() : World->GetTimeSeconds();
}

void AVNBarrier::Configure(float Width, float Height, float Health)
{
    HealthComp->SetMax(std::max(Health, 1.0f));
    WallSize = FVector(Width, Height, 0.0);
    // Must be set before OnRep_Size, which works out from it how far the wall has risen.
    RiseStartServerTime = ServerNow();
    // Called directly so that the side that configures the barrier builds its wall too, not just
    // those that receive the size.
    OnRep_Size();
}

void AVNBarrier::OnRep_Size()
{
    const double W = WallSize->X;
    const double H = WallSize->Y;
    // The basic cube measures 100 cm, so 0.01 per centimetre gives the wanted size and 0.6 a
    // thickness of 60 cm.
    Wall->SetRelativeScale3D(FVector(0.6, W * 0.01, H * 0.01));
    Glow->SetRelativeLocation(FVector(-150.0, 0.0, H / 2.0));
    if (UMaterial* Material = UMaterial::FindMaterial("/Engine/BasicShapes/BasicShapeMaterial.BasicShapeMaterial"))
    {
        Tint = UMaterialInstanceDynamic::Create(Material, this);
        Tint->SetVectorParameterValue("Color", Colour);
        Wall->SetMaterial(0, Tint);
    }
    // The rise runs on the server's clock: a copy that arrives late starts where the server is.
    RiseClock = static_cast<float>(std::clamp(ServerNow() - RiseStartServerTime, 0.0, static_cast<double>(RiseSeconds())));
    // Fast at first, then easing out. For H = 400 the centre goes from -200 (fully sunk) through
    // 100 at half time to 200, where the foot rests on the ground.
    const double Sunk = 1.0 - RiseClock / RiseSeconds();
    PlaceWall((0.5 - Sunk * Sunk) * H);
}

void AVNBarrier::Tick(float DeltaSeconds)
{
    Super::Tick(DeltaSeconds);
    const float T = RiseSeconds();
    const double H = WallSize->Y;
    if (bDown)
    {
        // Sinks at twice the rising speed, from wherever the clock stood: a full rise of 2 seconds
        // is undone in 1.
        RiseClock -= 2.0f * DeltaSeconds;
        const float S = std::clamp(RiseClock / T, 0.0f, 1.0f);
        PlaceWall((S - 0.5) * H);
        // Only the server removes the actor; on clients the clamp holds the wall at its sunk
        // position until then.
        if (S <= 0.0f && HasAuthority())
        {
            Destroy();
        }
        return;
    }
    if (RiseClock < T)
    {
        RiseClock = std::min(RiseClock + DeltaSeconds, T);
        const double Sunk = 1.0 - RiseClock / T;
        PlaceWall((0.5 - Sunk * Sunk) * H);
    }
    FlashLeft = std::max(FlashLeft - DeltaSeconds, 0.0f);
    UpdateTint();
}

void AVNBarrier::UpdateTint()
{
    if (!Tint)
    {
        return;
    }
    if (FlashLeft > 0.0f)
    {
        Tint->SetVectorParameterValue("Color", FlashColour);
        return;
    }
    const double Since = GetWorld() ? GetWorld()->GetTimeSeconds() - CreatedAt : 0.0;
    // Brightness swings between 0.7 and 1.0, about once a second.
    const float Pulse = 0.85f + 0.15f * static_cast<float>(std::sin(6.0 * Since));
    Tint->SetVectorParameterValue("Color", FLinearColor(Colour.R * Pulse, Colour.G * Pulse, Colour.B * Pulse, Colour.A * Pulse));
}

void AVNBarrier::PlaceWall(double CentreZ)
{
    Wall->SetRelativeLocation(FVector(0.0, 0.0, CentreZ));
}

void AVNBarrier::OnHit(float /*Damage*/, AActor* /*Instigator*/)
{
    FlashLeft = FlashSeconds;
    UpdateTint();
}

void AVNBarrier::OnBroken(AActor* /*Instigator*/)
{
    // The message is logged only on the first break, though the steps below may run again.
    if (!bDown)
    {
        VN_LOG(LogVornaTravel, Log, "A barrier was shot down");
    }
    bDown = true;
    // Called here for the server; clients reach it through OnRep_Down when bDown arrives.
    StopBlocking();
}

void AVNBarrier::OnRep_Down()
{
    if (bDown)
    {
        StopBlocking();
    }
}

void AVNBarrier::StopBlocking()
{
    // Collision goes at once, so the way is open while the wall is still visibly sinking.
    Wall->SetCollisionEnabled(ECollisionEnabled::NoCollision);
    Glow->SetVisibility(false, true);
}
