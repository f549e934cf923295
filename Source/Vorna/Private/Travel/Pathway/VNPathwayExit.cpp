// The pathway's far end as machines that draw see it: the portal standing before
// the exit wall and the box that holds the corridor's exposure fixed. Neither
// takes part in play, so a dedicated server builds neither (names stay aligned
// because both come after the last box).
#include "Vorna/Travel/VNPathway.h"

#include "Vorna/Settings/VNGatewaySettings.h"
#include "Vorna/Settings/VNPathwaySettings.h"

#include "Physics/BoxComponent.h"
#include "Render/Material.h"
#include "Render/MaterialInstanceDynamic.h"
#include "Render/PostProcessComponent.h"
#include "Render/StaticMeshComponent.h"

#include "Object/DeveloperSettings.h"

#include <algorithm>

namespace
{
// cm across: the plain size fits the corridor; inside a cloud hollow the material's
// masked disc (2R of the plane) is made to span the hollow.
float PortalSizeFor(float Width, float Height, float PortalSizeMetres, float CloudHollow, const UMaterialInterface& Look)
{
    if (CloudHollow <= 0.0f)
    {
        return std::min(std::min(Width, Height) - 40.0f, PortalSizeMetres * 100.0f);
    }
    float MaskRadius = 0.0f;
    Look.GetScalarParameterValue("Mask Radius", MaskRadius);
    return CloudHollow / (MaskRadius > 0.05f ? 2.0f * MaskRadius : 1.0f);
}
} // namespace

bool AVNPathway::BuildExitPortal()
{
    const UVNGatewaySettings* Gateways = GetDefault<UVNGatewaySettings>();
    if (!Gateways->bPortals || !PortalPlane || Gateways->PortalMaterial.IsNull())
    {
        return false;
    }
    UMaterial* Material = UMaterial::FindMaterial(Gateways->PortalMaterial.ToString());
    if (!Material)
    {
        return false;
    }
    const float Size = PortalSizeFor(BuiltWidth, BuiltHeight, Gateways->PortalSize, CloudHollow, *Material);
    ExitPortal = NewObject<UStaticMeshComponent>(this, nullptr, "ExitPortal");
    ExitPortal->SetNetAddressable();
    ExitPortal->SetStaticMesh(PortalPlane);
    ExitPortal->SetupAttachment(Origin);
    // Stands across the corridor, 5 cm before the exit wall.
    ExitPortal->SetRelativeLocationAndRotation(FVector(BuiltLength - 5.0f, 0.0, BuiltHeight / 2.0f), FRotator(90.0, 0.0, 0.0));
    ExitPortalScale = FVector(Size / 100.0f, Size / 100.0f, 1.0);
    ExitPortal->SetRelativeScale3D(ExitPortalScale);
    ExitPortal->SetCollisionEnabled(ECollisionEnabled::NoCollision);
    ExitPortal->bCastShadow = false;
    // In our own clouds the portal opens by distance every frame, so it starts hidden.
    ExitPortal->SetVisibility(!bOwnClouds, true);
    ExitPortalLook = UMaterialInstanceDynamic::Create(Material, this);
    ShowDestinationView();
    ExitPortal->SetMaterial(0, ExitPortalLook);
    ExitPortal->RegisterComponent();
    Parts.push_back(ExitPortal);
    return true;
}

void AVNPathway::BuildExposureVolume()
{
    const UVNPathwaySettings* Pathway = GetDefault<UVNPathwaySettings>();
    if (!Pathway->bFixedExposure)
    {
        return;
    }
    const float L = BuiltLength;
    const float Across = std::max(BuiltWidth, BuiltHeight) + 1000.0f;
    // Reaches 10 m beyond the corridor on every side.
    UBoxComponent* Box = NewObject<UBoxComponent>(this, nullptr, "ExposureVolume");
    Box->SetupAttachment(Origin);
    Box->SetBoxExtent(FVector(L / 2.0f + 1000.0f, Across, Across));
    Box->SetRelativeLocation(FVector(L / 2.0f, 0.0, BuiltHeight / 2.0f));
    Box->SetCollisionEnabled(ECollisionEnabled::QueryOnly);
    Box->bGenerateOverlapEvents = false;
    Box->RegisterComponent();
    Parts.push_back(Box);

    UPostProcessComponent* Exposure = NewObject<UPostProcessComponent>(this, nullptr, "Exposure");
    Exposure->SetupAttachment(Box);
    Exposure->bUnbound = false;
    Exposure->BlendRadius = 200.0f;
    Exposure->Priority = 10.0f;
    // The same least and most brightness, so the exposure cannot adapt.
    FPostProcessSettings& Settings = Exposure->Settings;
    Settings.bOverride_AutoExposureMinBrightness = true;
    Settings.bOverride_AutoExposureMaxBrightness = true;
    Settings.bOverride_AutoExposureBias = true;
    Settings.AutoExposureMinBrightness = Pathway->ExposureEV100;
    Settings.AutoExposureMaxBrightness = Pathway->ExposureEV100;
    Settings.AutoExposureBias = Pathway->ExposureCompensation;
    Exposure->RegisterComponent();
    Parts.push_back(Exposure);
}
