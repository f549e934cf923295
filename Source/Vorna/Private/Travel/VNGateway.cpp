#include "Vorna/Travel/VNGateway.h"

#include "Vorna/Settings/VNGatewaySettings.h"

#include "World/SceneComponent.h"

#include "Object/Reflection.h"

VN_IMPLEMENT_CLASS(AVNGateway,
    VN_FIELD(GatewayName))

AVNGateway::AVNGateway()
{
    SetRootComponent(CreateDefaultSubobject<USceneComponent>("Root"));
    bReplicates = true;
}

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
    OutBounds = FBox(Where, Where);
    return true;
}
