// AVNGateway: a placed gateway of the world map. Players arrive at and leave
// from its exit point; a death outside a trip puts the character there.
// Gateways are kept in the world's actor registry (as the point where they
// stand), so the nearest one is found without walking the world.
//
// Until gateways are built this is the placed actor with its name, identity,
// destinations and exit point; its look, portal and trips come with the gateway
// work. Destination is a reference, which map text cannot hold: a map names it
// by the other gateway's id (DestinationId), resolved when play begins.
#pragma once
#include "Vorna/Travel/Planning/VNPlaceRef.h"

#include "World/Actor.h"

#include "Object/WeakObjectPtr.h"

#include "Core/Color.h"

#include <string>

class AVNGateway : public AActor
{
    VN_CLASS(AVNGateway, AActor)
public:
    AVNGateway();

    // Listens to the portal group of the gateway settings while it plays.
    void PostInitializeComponents() override;
    void BeginPlay() override;
    void EndPlay(EEndPlayReason Reason) override;

    // ExitDistance metres in front of the gateway along its forward vector, at its root height.
    FVector ExitPoint() const;
    // Its identity across worlds: the id, else the blank-free name, else the object name; this zone.
    FVNPlaceRef GetPlace() const;
    // Destination unless that is itself, else the nearest second gateway of the world.
    AVNGateway* ResolveDestination() const;
    bool GetRegistryBounds(FBox& OutBounds) const override;
    // Re-applies the look from the gateway settings (nothing to apply yet).
    void ApplyLook() {}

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
};
