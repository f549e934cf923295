/*
 * Joins actors that can be placed in a world to the render components that do the work for them. A
 * constructor creates one component and makes it the root, so the actor and its component share a
 * transform. The values set on the actor reach the component in PostInitializeComponents, once the
 * base class has done its part. They are copied at that point, so a later write to one of those
 * actor fields does not reach the component through this code.
 */
#include "Render/RenderActors.h"

#include "Render/ExponentialHeightFogComponent.h"
#include "Render/LightComponents.h"
#include "Render/Material.h"
#include "Render/MaterialInstanceDynamic.h"
#include "Render/RenderLog.h"
#include "Render/SkyCloudsComponent.h"
#include "Render/StaticMesh.h"
#include "Render/StaticMeshComponent.h"

#include "Object/Reflection.h"

VN_IMPLEMENT_CLASS(AStaticMeshActor, VN_FIELD(StaticMesh), VN_FIELD(Material), VN_FIELD(Color))
VN_IMPLEMENT_CLASS(ADirectionalLight, VN_FIELD(Intensity), VN_FIELD(LightColor))
VN_IMPLEMENT_CLASS(APointLight, VN_FIELD(Intensity), VN_FIELD(AttenuationRadius), VN_FIELD(LightColor))
VN_IMPLEMENT_CLASS(ASkyClouds, VN_FIELD(Cover), VN_FIELD(Drift))
VN_IMPLEMENT_CLASS(AExponentialHeightFog, VN_FIELD(FogDensity), VN_FIELD(FogHeightFalloff), VN_FIELD(FogInscatteringColor))


AStaticMeshActor::AStaticMeshActor()
{
    StaticMeshComponent = CreateDefaultSubobject<UStaticMeshComponent>("StaticMeshComponent");
    SetRootComponent(StaticMeshComponent);
}

void AStaticMeshActor::PostInitializeComponents()
{
    Super::PostInitializeComponents();
    if (!StaticMesh.IsNull())
    {
        std::string Why;
        // Why is there for the warning below. When the lookup fails, the null is still passed on
        // to SetStaticMesh after the message is logged.
        UStaticMesh* Mesh = UStaticMesh::FindStaticMesh(StaticMesh.ToString(), &Why);
        if (!Mesh)
        {
            VN_LOG(LogRender, Warning, "%s: no mesh named %s (%s)", GetName().c_str(), StaticMesh.ToString().c_str(), Why.c_str());
        }
        StaticMeshComponent->SetStaticMesh(Mesh);
    }
    if (!Material.IsNull())
    {
        // An unknown material name is passed over without a message here, and slot 0 stays as it
        // was.
        if (UMaterial* Found = UMaterial::FindMaterial(Material.ToString()))
        {
            StaticMeshComponent->SetMaterial(0, Found);
        }
    }
    // Alpha doubles as the switch for tinting: at 0 the material is left alone. This has to follow
    // SetMaterial, because the dynamic instance is made for whatever slot 0 holds by then.
    if (Color.A > 0.0f)
    {
        UMaterialInstanceDynamic* Tint = StaticMeshComponent->CreateDynamicMaterialInstance(0);
        Tint->SetVectorParameterValue("Color", Color);
    }
}

ADirectionalLight::ADirectionalLight()
{
    LightComponent = CreateDefaultSubobject<UDirectionalLightComponent>("LightComponent");
    SetRootComponent(LightComponent);
}

void ADirectionalLight::PostInitializeComponents()
{
    Super::PostInitializeComponents();
    LightComponent->SetIntensity(Intensity);
    // The actor keeps its colour in sRGB while the component takes a linear one, hence the
    // conversion.
    LightComponent->SetLightColor(FLinearColor::FromSRGBColor(LightColor));
}

APointLight::APointLight()
{
    PointLightComponent = CreateDefaultSubobject<UPointLightComponent>("LightComponent");
    SetRootComponent(PointLightComponent);
}

void APointLight::PostInitializeComponents()
{
    Super::PostInitializeComponents();
    PointLightComponent->SetIntensity(Intensity);
    PointLightComponent->SetAttenuationRadius(AttenuationRadius);
    PointLightComponent->SetLightColor(FLinearColor::FromSRGBColor(LightColor));
}

AExponentialHeightFog::AExponentialHeightFog()
{
    Component = CreateDefaultSubobject<UExponentialHeightFogComponent>("HeightFogComponent");
    SetRootComponent(Component);
}

void AExponentialHeightFog::PostInitializeComponents()
{
    Super::PostInitializeComponents();
    // Written straight into the component's fields, which GatherFog reads whenever a scene is
    // gathered.
    Component->FogDensity = FogDensity;
    Component->FogHeightFalloff = FogHeightFalloff;
    Component->FogInscatteringColor = FogInscatteringColor;
}

ASkyClouds::ASkyClouds()
{
    Component = CreateDefaultSubobject<USkyCloudsComponent>("SkyCloudsComponent");
    SetRootComponent(Component);
}

void ASkyClouds::PostInitializeComponents()
{
    Super::PostInitializeComponents();
    Component->Cover = Cover;
    Component->Drift = Drift;
}
