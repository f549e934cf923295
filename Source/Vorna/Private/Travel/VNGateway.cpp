/*
 * Builds a gateway's arch, keeps its filling in step with the settings, and answers where it lets
 * players out and where it leads. The look is applied once before play, again in BeginPlay when
 * the capture target exists, and after each change of the settings it listens to. The view seen
 * through the portal needs both a render target and a portal material, which can arrive in either
 * order; PortalViewTarget, PortalLook and bCaptureDue carry that state between the methods. Travel
 * reads the rest through the place, the exit point and the resolved destination.
 */
#include "Vorna/Travel/VNGateway.h"

#include "Vorna/Settings/VNGatewaySettings.h"
#include "Vorna/Settings/VNOnlineSettings.h"
#include "Vorna/Settings/VNSettingsRefresh.h"

#include "Framework/PlayerController.h"
#include "Render/CameraComponent.h"
#include "Render/Material.h"
#include "Render/MaterialInstanceDynamic.h"
#include "Render/SceneCaptureComponentCube.h"
#include "Render/StaticMesh.h"
#include "Render/StaticMeshComponent.h"
#include "Render/TextRenderComponent.h"
#include "Render/TextureRenderTargetCube.h"

#include "World/ActorRegistry.h"
#include "World/SceneComponent.h"
#include "World/World.h"

#include "Object/Reflection.h"

#include "Core/Check.h"
#include "Core/StringUtil.h"

#include <algorithm>
#include <cctype>

VN_IMPLEMENT_CLASS(AVNGateway,
    VN_FIELD(GatewayName),
    VN_FIELD(DestinationId),
    VN_FIELD(GatewayId),
    VN_FIELD(RemoteDestination),
    VN_FIELD(Glow))

AVNGateway::AVNGateway()
{
    // Only on machines that draw (see BeginPlay): the filling follows the local view.
    bCanEverTick = true;
    Base = CreateDefaultSubobject<USceneComponent>("Base");
    SetRootComponent(Base);
    // Every machine builds the map's gateways itself; references to one travel by its name.
    bReplicates = false;
    UStaticMesh* Cube = UStaticMesh::GetBasicShape(EBasicShape::Cube);
    // The parts' numbers depend on each other. With a basic cube of 100 units a side, the pillars
    // reach from 0 to 500 and the lintel, centred at 530 and 60 high, rests exactly on top. Moving
    // or scaling one means adjusting the others.
    LeftPillar = AddPart("LeftPillar", Cube, FVector(0.0, -220.0, 250.0), FVector(0.6, 0.6, 5.0));
    RightPillar = AddPart("RightPillar", Cube, FVector(0.0, 220.0, 250.0), FVector(0.6, 0.6, 5.0));
    Lintel = AddPart("Lintel", Cube, FVector(0.0, 0.0, 530.0), FVector(0.8, 5.2, 0.6));
    // The disc and the portal stand upright in the arch, facing the front; neither blocks or shades.
    Disc = AddPart("Disc", UStaticMesh::GetBasicShape(EBasicShape::Cylinder), FVector(0.0, 0.0, 250.0), FVector(3.8, 3.8, 0.1));
    Portal = AddPart("Portal", UStaticMesh::GetBasicShape(EBasicShape::Plane), FVector(0.0, 0.0, 250.0), FVector(1.0, 1.0, 1.0));
    for (UStaticMeshComponent* Filling : {Disc, Portal})
    {
        // The shapes lie flat by default; a pitch of 90 degrees stands them up in the arch.
        Filling->SetRelativeRotation(FRotator(90.0, 0.0, 0.0));
        Filling->SetCollisionEnabled(ECollisionEnabled::NoCollision);
        Filling->bCastShadow = false;
    }
    // Hidden until ApplyLook finds a portal material, so the disc is the filling to begin with.
    Portal->SetVisibility(false, true);
    PortalViewCapture = CreateDefaultSubobject<USceneCaptureComponentCube>("PortalViewCapture");
    PortalViewCapture->SetupAttachment(Base);
    // The middle of the arch, the same point as the disc and the portal, so the view is taken from
    // where the filling stands.
    PortalViewCapture->SetRelativeLocation(FVector(0.0, 0.0, 250.0));
    Label = CreateDefaultSubobject<UTextRenderComponent>("Label");
    Label->SetupAttachment(Base);
    Label->SetRelativeLocation(FVector(60.0, 0.0, 620.0));
    Label->SetHorizontalAlignment(EHTA_Center);
    Label->SetWorldSize(80.0f);
    Label->SetTextRenderColor(FColor(255, 255, 255, 255));
}

UStaticMeshComponent* AVNGateway::AddPart(const char* Name, UStaticMesh* Mesh, const FVector& Location, const FVector& Scale)
{
    UStaticMeshComponent* Part = CreateDefaultSubobject<UStaticMeshComponent>(Name);
    Part->SetupAttachment(Base);
    Part->SetStaticMesh(Mesh);
    Part->SetRelativeLocation(Location);
    Part->SetRelativeScale3D(Scale);
    return Part;
}

void AVNGateway::PostInitializeComponents()
{
    Super::PostInitializeComponents();
    // Every world makes its listeners; without them the gateway would never re-read.
    if (UVNSettingsListeners* Listeners = UVNSettingsListeners::Of(GetWorld()); VN_ENSURE(Listeners))
    {
        // Paired with the RemoveAll in EndPlay.
        Listeners->OnChanged("Gateways", "Portal").AddUObject(this, &AVNGateway::ApplyLook);
    }
    // The map's values are in by now: the label and the disc show them before play begins.
    ApplyLook();
}

void AVNGateway::BeginPlay()
{
    Super::BeginPlay();
    // A dedicated server has no local view to follow, so it doesn't tick.
    SetActorTickEnabled(!GetWorld()->IsNetMode(ENetMode::DedicatedServer));
    // Must come before ApplyLook, which hands PortalViewTarget to the material. The look made in
    // PostInitializeComponents had no target yet.
    SetUpPortalView();
    ApplyLook();
    // A destination already set wins over DestinationId, and without an id there is nothing to
    // search for.
    if (Destination.IsValid() || DestinationId.IsNone())
    {
        return;
    }
    for (AVNGateway* Other : GetWorld()->GetActorsOfClass<AVNGateway>())
    {
        // The first other gateway with the id wins when several share it. When none has it,
        // Destination stays unset and ResolveDestination falls back to the nearest.
        if (Other != this && Other->GatewayId == DestinationId)
        {
            Destination = Other;
            return;
        }
    }
}

void AVNGateway::SetUpPortalView()
{
    UWorld* World = GetWorld();
    if (!PortalViewCapture || !World || World->GetNetMode() == ENetMode::DedicatedServer)
    {
        return;
    }
    PortalViewTarget = NewObject<UTextureRenderTargetCube>(this, nullptr, "PortalViewTarget");
    PortalViewTarget->Init(PortalViewSize, ECubeTargetFormat::FloatRGBA);
    PortalViewCapture->TextureTarget = PortalViewTarget;
    // The capture sits in the middle of the filling, which would otherwise block its own view.
    PortalViewCapture->HideComponent(Portal);
    PortalViewCapture->HideComponent(Disc);
    // Held weakly, so a timer that fires after the gateway is gone does nothing.
    TWeakObjectPtr<AVNGateway> Weak(this);
    // Fires once, a second after the setup, not repeatedly: the portal shows a still view.
    World->GetTimerManager().SetTimer(
        PortalCaptureTimer, this,
        [Weak] {
            if (AVNGateway* Still = Weak.Get())
            {
                Still->CapturePortalView();
            }
        },
        1.0f, false);
}

// Works out bCaptureDue afresh on each call, so a capture that goes through also clears it.
void AVNGateway::CapturePortalView()
{
    // Only a portal shows the view: without one the capture waits until a portal material comes into use.
    bCaptureDue = PortalViewCapture && PortalViewTarget && !PortalLook;
    if (PortalViewCapture && PortalViewTarget && PortalLook)
    {
        PortalViewCapture->CaptureScene();
    }
}

// Safe to repeat: each call decides anew between portal and disc, shows one and hides the other.
// Both get a new material instance each time, so parameters set on an earlier instance are lost
// unless they are set again here.
void AVNGateway::ApplyLook()
{
    if (Label)
    {
        Label->SetText(GatewayName);
    }
    if (!Disc)
    {
        return;
    }
    const UVNGatewaySettings* Settings = GetDefault<UVNGatewaySettings>();
    // Stays null when portals are off, no material is set or it can't be found; in each case the
    // disc is shown.
    UMaterial* PortalMaterial = Portal && Settings->bPortals && !Settings->PortalMaterial.IsNull()
                                    ? UMaterial::FindMaterial(Settings->PortalMaterial.ToString())
                                    : nullptr;
    if (PortalMaterial)
    {
        PortalLook = UMaterialInstanceDynamic::Create(PortalMaterial, this);
        if (PortalViewTarget)
        {
            PortalLook->SetTextureParameterValue("CubeMapTexture", PortalViewTarget);
        }
        Portal->SetRelativeScale3D(FVector(Settings->PortalSize, Settings->PortalSize, 1.0));
        Portal->SetMaterial(0, PortalLook);
    }
    else
    {
        PortalLook = nullptr;
    }
    if (Portal)
    {
        Portal->SetVisibility(PortalMaterial != nullptr, true);
    }
    Disc->SetVisibility(PortalMaterial == nullptr, true);
    // Makes up for a capture that came due while no portal material was in use. It has to follow
    // the assignment of PortalLook, which CapturePortalView checks.
    if (PortalMaterial && bCaptureDue)
    {
        CapturePortalView();
    }
    if (!PortalMaterial)
    {
        UMaterialInstanceDynamic* DiscLook = UMaterialInstanceDynamic::Create(UMaterial::GetBasicShapeMaterial(), this);
        DiscLook->SetVectorParameterValue("Color", Glow);
        Disc->SetMaterial(0, DiscLook);
    }
}

void AVNGateway::Tick(float DeltaSeconds)
{
    Super::Tick(DeltaSeconds);
    HideFillingFromAViewBehind();
}

void AVNGateway::HideFillingFromAViewBehind()
{
    const APlayerController* Viewer = GetWorld()->GetFirstPlayerController();
    const AActor* Target = Viewer ? Viewer->GetViewTarget() : nullptr;
    if (!Target || !Disc || !Portal)
    {
        return;
    }
    const UCameraComponent* Camera = Target->FindComponentByClass<UCameraComponent>();
    // The camera when the target has one, since it can stand on the other side of the arch from
    // the character it follows.
    const FVector Eye = Camera ? Camera->GetComponentLocation() : Target->GetActorLocation();
    // Negative behind the front face: for a gateway at the origin facing +X, an eye at X = -300
    // gives -300 and hides the filling.
    const bool bBehind = FVector::DotProduct(Eye - Disc->GetComponentLocation(), GetActorForwardVector()) < 0.0;
    // The portal's flag stands for both parts, as they are always switched together, and nothing
    // is set unless the side changed. Hidden-in-game is separate from the visibility ApplyLook
    // sets, so its choice of filling survives.
    if (bBehind != Portal->IsHiddenInGame())
    {
        Portal->SetHiddenInGame(bBehind, true);
        Disc->SetHiddenInGame(bBehind, true);
    }
}

void AVNGateway::EndPlay(EEndPlayReason Reason)
{
    if (UVNSettingsListeners* Listeners = UVNSettingsListeners::Of(GetWorld()))
    {
        Listeners->RemoveAll(this);
    }
    Super::EndPlay(Reason);
}

// ExitDistance metres in front of the gateway: 3 gives 300 units along its forward direction. The
// height is reset to the gateway's own, so a tilted one doesn't put the exit in the air or
// underground.
FVector AVNGateway::ExitPoint() const
{
    const double Distance = static_cast<double>(GetDefault<UVNGatewaySettings>()->ExitDistance) * 100.0;
    const FVector Origin = GetActorLocation();
    FVector Point = Origin + GetActorForwardVector() * Distance;
    Point.Z = Origin.Z;
    return Point;
}

bool AVNGateway::GetRegistryBounds(FBox& OutBounds) const
{
    const FVector Where = GetActorLocation();
    // A box without extent, so the size of the arch plays no part in the bounds given to the
    // registry.
    OutBounds = FBox(Where, Where);
    return true;
}

// Tries the id first, then the name without blanks, then the object's own name. "North Gate"
// becomes "NorthGate", while an empty name or a plain "gateway" falls through to GetName, as it
// wouldn't tell one gateway from another. Changing these rules changes which gateway a place
// already written down refers to.
FVNPlaceRef AVNGateway::GetPlace() const
{
    FVNPlaceRef Place;
    Place.Zone = UVNOnlineSettings::GetZone(this);
    if (!GatewayId.IsNone())
    {
        Place.Gateway = GatewayId;
        return Place;
    }
    std::string BlankFree = GatewayName;
    // Taken as unsigned char because std::isspace is undefined for negative values, which bytes
    // outside ASCII can be.
    BlankFree.erase(std::remove_if(BlankFree.begin(), BlankFree.end(), [](unsigned char C) { return std::isspace(C) != 0; }),
                    BlankFree.end());
    const bool bNamed = !BlankFree.empty() && !VNString::EqualsIgnoreCase(BlankFree, "Gateway");
    Place.Gateway = FName(bNamed ? BlankFree : GetName());
    return Place;
}

// The set destination unless it is gone or this gateway itself, else the nearest other one, height
// included. The first of equally near ones is kept, and a gateway alone in its world gives null.
AVNGateway* AVNGateway::ResolveDestination() const
{
    AVNGateway* Chosen = Destination.Get();
    if (Chosen && Chosen != this)
    {
        return Chosen;
    }
    Chosen = nullptr;
    double Best = 0.0;
    const UWorld* World = GetWorld();
    for (AVNGateway* Other : World ? World->GetActorRegistry()->GetAll<AVNGateway>() : std::vector<AVNGateway*>())
    {
        const double Distance = FVector::DistSquared(Other->GetActorLocation(), GetActorLocation());
        if (Other != this && (!Chosen || Distance < Best))
        {
            Chosen = Other;
            Best = Distance;
        }
    }
    return Chosen;
}
