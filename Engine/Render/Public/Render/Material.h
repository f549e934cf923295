// Materials: what a mesh looks like. The renderer reads a material's named
// parameters: the vector "Color" (or "Colour") is the surface colour in
// linear light, the scalar "Glow" makes it shine by itself (0 none, 1 its
// own colour at full light). A material instance looks a parameter up in
// itself first, then in its parent.
// A cloud material may also carry animated volume textures by name (a
// parameter may be declared with no texture yet).
// The engine's basic-shape material ("/Engine/BasicShapes/BasicShapeMaterial")
// is built in: white, no glow.
#pragma once
#include "Object/Object.h"

#include "Core/Color.h"
#include "Core/Name.h"

#include <optional>
#include <string_view>
#include <vector>

class UAnimatedVolumeTexture;

// Named values of one material or instance.
struct FMaterialParameters
{
    std::vector<std::pair<FName, FLinearColor>> Vectors;
    std::vector<std::pair<FName, float>> Scalars;
    // In declaration order; a null value is a parameter without a texture.
    std::vector<std::pair<FName, UAnimatedVolumeTexture*>> VolumeTextures;

    void SetVector(FName Name, const FLinearColor& Value);
    void SetScalar(FName Name, float Value);
    void SetVolumeTexture(FName Name, UAnimatedVolumeTexture* Value);
    std::optional<FLinearColor> FindVector(FName Name) const;
    std::optional<float> FindScalar(FName Name) const;
};

class UMaterialInterface : public UObject
{
    VN_CLASS(UMaterialInterface, UObject)
public:
    // False (Out untouched) when neither this material nor a parent has the parameter.
    virtual bool GetVectorParameterValue(FName Name, FLinearColor& OutValue) const;
    virtual bool GetScalarParameterValue(FName Name, float& OutValue) const;
    // The value of the first volume-texture parameter that has one, else null.
    virtual UAnimatedVolumeTexture* FindVolumeTexture() const;

    // What the renderer draws with: "Color", else "Colour", else white; "Glow", else 0.
    FLinearColor GetBaseColor() const;
    float GetGlow() const;
};

class UMaterial : public UMaterialInterface
{
    VN_CLASS(UMaterial, UMaterialInterface)
public:
    bool GetVectorParameterValue(FName Name, FLinearColor& OutValue) const override;
    bool GetScalarParameterValue(FName Name, float& OutValue) const override;
    UAnimatedVolumeTexture* FindVolumeTexture() const override;

    // The parameters and their defaults.
    FMaterialParameters Defaults;

    static UMaterial* GetBasicShapeMaterial();
    // A built-in or registered material by asset path or bare name; null when there is none.
    static UMaterial* FindMaterial(std::string_view Path);
    // Makes Material findable by Path (case-insensitive) until replaced; null removes it.
    // Content loaders and tests register what the game's settings name.
    static void RegisterMaterial(std::string_view Path, UMaterial* Material);
};
