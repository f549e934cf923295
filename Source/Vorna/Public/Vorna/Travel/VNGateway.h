// AVNGateway: a placed gateway of the world map. Players arrive at and leave
// from its exit point; a death outside a trip puts the character there.
//
// Until gateways are built this is the placed actor with its name and exit
// point; its look, portal and trips come with the gateway work.
#pragma once
#include "World/Actor.h"

#include <string>

class AVNGateway : public AActor
{
    VN_CLASS(AVNGateway, AActor)
public:
    AVNGateway();

    // Listens to the portal group of the gateway settings while it plays.
    void PostInitializeComponents() override;
    void EndPlay(EEndPlayReason Reason) override;

    // ExitDistance metres in front of the gateway along its forward vector, at its root height.
    FVector ExitPoint() const;
    // Re-applies the look from the gateway settings (nothing to apply yet).
    void ApplyLook() {}

    // The display name.
    std::string GatewayName;
};
