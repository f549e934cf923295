// AVNGateway: a placed gateway of the world map. Players arrive at and leave
// from its exit point; a death outside a trip puts the character there.
// Gateways are kept in the world's actor registry (as the point where they
// stand), so the nearest one is found without walking the world.
//
// Its look is its own parts (pillars, lintel, the name above the arch, and a
// portal or a plain glowing disc filling the arch), all under Base. On a
// machine that draws, one cube capture of its surroundings, a second after it
// begins play (or once a portal comes into use, when none showed it then),
// fills PortalViewTarget: its own portal and the far end of a corridor leading
// here show it. Seen from behind the arch, the filling is hidden on that
// machine: its picture was taken without the player, who would vanish behind
// it when the camera swings through the arch. The gateway owns the target and its
// materials. Destination is a reference, which map text cannot hold: a map
// names it by the other gateway's id (DestinationId), resolved when play begins.
#pragma once
#include "Vorna/Travel/Planning/VNPlaceRef.h"

#include "World/Actor.h"

#include "World/TimerManager.h"

#include "Object/WeakObjectPtr.h"

#include "Core/Color.h"

#include <string>

class UMaterialInstanceDynamic;
class USceneCaptureComponentCube;
class USceneComponent;
class UStaticMesh;
class UStaticMeshComponent;
class UTextRenderComponent;
class UTextureRenderTargetCube;

class AVNGateway : public AActor
{
    VN_CLASS(AVNGateway, AActor)
public:
    AVNGateway();

    // Listens to the portal group of the gateway settings while it plays.
    void PostInitializeComponents() override;
    void BeginPlay() override;
    void EndPlay(EEndPlayReason Reason) override;
    // Where this machine's player views from decides whether the arch's filling shows.
    void Tick(float DeltaSeconds) override;

    // ExitDistance metres in front of the gateway along its forward vector, at its root height.
    FVector ExitPoint() const;
    // Its identity across worlds: the id, else the blank-free name, else the object name; this zone.
    FVNPlaceRef GetPlace() const;
    // Destination unless that is itself, else the nearest second gateway of the world.
    AVNGateway* ResolveDestination() const;
    bool GetRegistryBounds(FBox& OutBounds) const override;
    // The label's text, and the portal (with the captured view when there is one) or the disc in Glow,
    // from the gateway settings; again after an admin's change of a portal setting.
    void ApplyLook();
    // One capture of the surroundings into PortalViewTarget, when both it and the capture exist and a portal
    // shows it; without a portal it is made once one comes into use.
    void CapturePortalView();

    USceneComponent* Base = nullptr;
    UStaticMeshComponent* LeftPillar = nullptr;
    UStaticMeshComponent* RightPillar = nullptr;
    UStaticMeshComponent* Lintel = nullptr;
    UStaticMeshComponent* Disc = nullptr;
    UTextRenderComponent* Label = nullptr;
    UStaticMeshComponent* Portal = nullptr;
    USceneCaptureComponentCube* PortalViewCapture = nullptr;
    // None on a dedicated server (nothing draws there).
    UTextureRenderTargetCube* PortalViewTarget = nullptr;
    UMaterialInstanceDynamic* PortalLook = nullptr;

    // The display name.
    std::string GatewayName = "Gateway";
    // Where it leads when the traveller names nothing; none leaves the choice to the nearest.
    TWeakObjectPtr<AVNGateway> Destination;
    FName DestinationId;
    // Stable within its zone.
    FName GatewayId;
    // A place of another zone this gateway leads to (empty: none).
    FVNPlaceRef RemoteDestination;
    FLinearColor Glow = FLinearColor(0.2f, 0.8f, 1.0f, 1.0f);

    // Face edge of the captured view, pixels.
    static constexpr int32 PortalViewSize = 256;

private:
    UStaticMeshComponent* AddPart(const char* Name, UStaticMesh* Mesh, const FVector& Location, const FVector& Scale);
    void SetUpPortalView();
    // Hides the portal and the disc while the local player's view is behind the arch's plane.
    void HideFillingFromAViewBehind();

    FTimerHandle PortalCaptureTimer;
    // The capture's time came while no portal showed it.
    bool bCaptureDue = false;
};
