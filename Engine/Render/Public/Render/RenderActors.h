// Actors a map file can place to build a scene: a static mesh (a basic shape or a
// content mesh, of a registered "Material" and tinted by "Color"), lights, fog and the
// sky's clouds. Their fields are what the map's
// "properties" set; they are applied to the components when the actor's
// components are initialised.
//   {"class": "StaticMeshActor", "location": [800, 250, 50],
//    "properties": {"StaticMesh": "/Engine/BasicShapes/Cube.Cube", "Color": "(R=0.8,G=0.1,B=0.1,A=1)"}}
#pragma once
#include "World/Actor.h"

#include "Core/Color.h"

class UDirectionalLightComponent;
class UExponentialHeightFogComponent;
class USkyCloudsComponent;
class UPointLightComponent;
class UStaticMeshComponent;

class AStaticMeshActor : public AActor
{
    VN_CLASS(AStaticMeshActor, AActor)
public:
    AStaticMeshActor();
    void PostInitializeComponents() override;

    UStaticMeshComponent* StaticMeshComponent = nullptr;
    // A basic shape's or a content mesh's path; empty leaves the component as it is.
    FSoftObjectPath StaticMesh;
    // A registered material's path (MaterialFiles.h) for its first slot; empty, or one not
    // registered where the game does not draw, keeps the mesh's own.
    FSoftObjectPath Material;
    // The tint, through a dynamic material instance's "Color"; alpha 0 (the default) keeps the
    // material's own colour.
    FLinearColor Color = FLinearColor::Transparent;
};

class ADirectionalLight : public AActor
{
    VN_CLASS(ADirectionalLight, AActor)
public:
    ADirectionalLight();
    void PostInitializeComponents() override;

    UDirectionalLightComponent* LightComponent = nullptr;
    float Intensity = 10.0f;
    // sRGB, as authored.
    FColor LightColor = FColor::White;
};

class APointLight : public AActor
{
    VN_CLASS(APointLight, AActor)
public:
    APointLight();
    void PostInitializeComponents() override;

    UPointLightComponent* PointLightComponent = nullptr;
    float Intensity = 5000.0f;
    float AttenuationRadius = 1000.0f;
    FColor LightColor = FColor::White;
};

class AExponentialHeightFog : public AActor
{
    VN_CLASS(AExponentialHeightFog, AActor)
public:
    AExponentialHeightFog();
    void PostInitializeComponents() override;

    UExponentialHeightFogComponent* Component = nullptr;
    float FogDensity = 0.02f;
    float FogHeightFalloff = 0.2f;
    FLinearColor FogInscatteringColor = FLinearColor(0.447f, 0.638f, 1.0f, 1.0f);
};

class ASkyClouds : public AActor
{
    VN_CLASS(ASkyClouds, AActor)
public:
    ASkyClouds();
    void PostInitializeComponents() override;

    USkyCloudsComponent* Component = nullptr;
    float Cover = 0.5f;
    float Drift = 1.0f;
};
