// Materials: what a mesh looks like. The renderer reads a material's named
// parameters: the vector "Color" (or "Colour") is the surface colour in
// linear light, the scalar "Glow" makes it shine by itself (0 none, 1 its
// own colour at full light). A material instance looks a parameter up in
// itself first, then in its parent.
// A cloud material may also carry animated volume textures by name (a
// parameter may be declared with no texture yet).
// The engine's basic-shape material ("/Engine/BasicShapes/BasicShapeMaterial")
// is built in: white, no glow. So is the view-ray cube material
// ("/Engine/EngineMaterials/CubeViewRay"): unlit, it shows its texture
// "CubeMapTexture" as seen along each view ray (a portal onto a captured view).
// A translucent material is drawn see-through, after everything opaque, by its
// scalar "Opacity" (0 clear, 1 solid; 1 when it has none).
#pragma once
#include "Render/SurfaceShading.h"

#include "Object/Object.h"
#include "Object/WeakObjectPtr.h"

#include "Core/Color.h"
#include "Core/Name.h"

#include <optional>
#include <string_view>
#include <vector>

class UAnimatedVolumeTexture;
class UTexture;

// Named values of one material or instance. Textures are held weakly: the material never keeps one alive.
struct FMaterialParameters
{
    std::vector<std::pair<FName, FLinearColor>> Vectors;
    std::vector<std::pair<FName, float>> Scalars;
    std::vector<std::pair<FName, TWeakObjectPtr<UTexture>>> Textures;
    // In declaration order; a null value is a parameter without a texture.
    std::vector<std::pair<FName, UAnimatedVolumeTexture*>> VolumeTextures;

    void SetVector(FName Name, const FLinearColor& Value);
    void SetScalar(FName Name, float Value);
    void SetTexture(FName Name, UTexture* Value);
    void SetVolumeTexture(FName Name, UAnimatedVolumeTexture* Value);
    std::optional<FLinearColor> FindVector(FName Name) const;
    std::optional<float> FindScalar(FName Name) const;
    std::optional<UTexture*> FindTexture(FName Name) const;
};

class UMaterialInterface : public UObject
{
    VN_CLASS(UMaterialInterface, UObject)
public:
    // False (Out untouched) when neither this material nor a parent has the parameter.
    virtual bool GetVectorParameterValue(FName Name, FLinearColor& OutValue) const;
    virtual bool GetScalarParameterValue(FName Name, float& OutValue) const;
    // A texture set to null (or gone) is found, as null.
    virtual bool GetTextureParameterValue(FName Name, UTexture*& OutValue) const;
    // Drawn as the view-ray cube material rather than lit colour.
    virtual bool IsCubeViewRay() const { return false; }
    virtual bool IsTranslucent() const { return false; }
    // How the renderer shades it beyond colour and glow (SurfaceShading.h).
    virtual EShadingModel GetShadingModel() const { return EShadingModel::Lit; }
    // The value of the first volume-texture parameter that has one, else null.
    virtual UAnimatedVolumeTexture* FindVolumeTexture() const;

    // What the renderer draws with: "Color", else "Colour", else white; "Glow", else 0.
    FLinearColor GetBaseColor() const;
    float GetGlow() const;
    // "Opacity" held to 0..1 for a translucent material (1 without it or when it is no number); 1 when opaque.
    float GetOpacity() const;
};

class UMaterial : public UMaterialInterface
{
    VN_CLASS(UMaterial, UMaterialInterface)
public:
    bool GetVectorParameterValue(FName Name, FLinearColor& OutValue) const override;
    bool GetScalarParameterValue(FName Name, float& OutValue) const override;
    bool GetTextureParameterValue(FName Name, UTexture*& OutValue) const override;
    bool IsCubeViewRay() const override { return bCubeViewRay; }
    bool IsTranslucent() const override { return bTranslucent; }
    EShadingModel GetShadingModel() const override { return Shading; }
    UAnimatedVolumeTexture* FindVolumeTexture() const override;

    // The parameters and their defaults.
    FMaterialParameters Defaults;
    bool bCubeViewRay = false;
    bool bTranslucent = false;
    EShadingModel Shading = EShadingModel::Lit;

    static UMaterial* GetBasicShapeMaterial();
    static UMaterial* GetCubeViewRayMaterial();
    // A built-in or registered material by asset path or bare name; null when there is none.
    static UMaterial* FindMaterial(std::string_view Path);
    // Makes Material findable by Path (case-insensitive) until replaced; null removes it.
    // Content loaders and tests register what the game's settings name.
    static void RegisterMaterial(std::string_view Path, UMaterial* Material);
};
