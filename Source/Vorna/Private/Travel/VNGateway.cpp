#include "Vorna/Travel/VNGateway.h"

#include "Vorna/Settings/VNGatewaySettings.h"
#include "Vorna/Settings/VNOnlineSettings.h"
#include "Vorna/Settings/VNSettingsRefresh.h"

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
    SetRootComponent(CreateDefaultSubobject<USceneComponent>("Root"));
    bReplicates = true;
}

void AVNGateway::PostInitializeComponents()
{
    Super::PostInitializeComponents();
    // Every world makes its listeners; without them the gateway would never re-read.
    if (UVNSettingsListeners* Listeners = UVNSettingsListeners::Of(GetWorld()); VN_ENSURE(Listeners))
    {
        Listeners->OnChanged("Gateways", "Portal").AddUObject(this, &AVNGateway::ApplyLook);
    }
}

void AVNGateway::BeginPlay()
{
    Super::BeginPlay();
    if (Destination.IsValid() || DestinationId.IsNone())
    {
        return;
    }
    for (AVNGateway* Other : GetWorld()->GetActorsOfClass<AVNGateway>())
    {
        if (Other != this && Other->GatewayId == DestinationId)
        {
            Destination = Other;
            return;
        }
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
    BlankFree.erase(std::remove_if(BlankFree.begin(), BlankFree.end(), [](unsigned char C) { return std::isspace(C) != 0; }),
                    BlankFree.end());
    const bool bNamed = !BlankFree.empty() && !VNString::EqualsIgnoreCase(BlankFree, "Gateway");
    Place.Gateway = FName(bNamed ? BlankFree : GetName());
    return Place;
}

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
    for (AVNGateway* Other : World ? World->GetActorsOfClass<AVNGateway>() : std::vector<AVNGateway*>())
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
