/*
 * Stores named material parameters and resolves them through a chain. A material answers from its
 * defaults; a dynamic instance looks in its own overrides first and then asks its parent, which
 * may be another instance. Lookups return false and leave the output untouched when a name is
 * unknown, so callers preload a fallback value. Base color, glow and opacity are built on that
 * rule. Materials can also be found by path, from a registry of registered entries or from two
 * built-in materials made on first use.
 */
#include "Render/Material.h"
#include "Render/MaterialInstanceDynamic.h"
#include "Render/TextureRenderTargetCube.h"

#include "Object/Reflection.h"

#include "Core/StringUtil.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

VN_IMPLEMENT_CLASS(UMaterialInterface)
VN_IMPLEMENT_CLASS(UMaterial)
VN_IMPLEMENT_CLASS(UMaterialInstanceDynamic)

namespace
{
const FName ColorName("Color");
const FName ColourName("Colour");
const FName GlowName("Glow");
const FName OpacityName("Opacity");

// A linear search that overwrites in place, so each name appears once and keeps its original
// position.
template <class T>
void SetNamed(std::vector<std::pair<FName, T>>& Values, FName Name, const T& Value)
{
    for (auto& [Key, Existing] : Values)
    {
        if (Key == Name)
        {
            Existing = Value;
            return;
        }
    }
    Values.emplace_back(Name, Value);
}

template <class T>
std::optional<T> FindNamed(const std::vector<std::pair<FName, T>>& Values, FName Name)
{
    for (const auto& [Key, Existing] : Values)
    {
        if (Key == Name)
        {
            return Existing;
        }
    }
    return std::nullopt;
}
} // namespace

void FMaterialParameters::SetVector(FName Name, const FLinearColor& Value)
{
    SetNamed(Vectors, Name, Value);
}

void FMaterialParameters::SetScalar(FName Name, float Value)
{
    SetNamed(Scalars, Name, Value);
}

void FMaterialParameters::SetTexture(FName Name, UTexture* Value)
{
    // The weak pointer is spelled out because the template deduces its type from both the list and
    // the value. Storing a texture here does not keep it alive.
    SetNamed(Textures, Name, TWeakObjectPtr<UTexture>(Value));
}

// Two levels of absence: an empty optional means the name was never set, while an optional holding
// null means it was set but has no live texture.
std::optional<UTexture*> FMaterialParameters::FindTexture(FName Name) const
{
    const std::optional<TWeakObjectPtr<UTexture>> Found = FindNamed(Textures, Name);
    return Found ? std::optional<UTexture*>(Found->Get()) : std::nullopt;
}

void FMaterialParameters::SetVolumeTexture(FName Name, UAnimatedVolumeTexture* Value)
{
    SetNamed(VolumeTextures, Name, Value);
}

std::optional<FLinearColor> FMaterialParameters::FindVector(FName Name) const
{
    return FindNamed(Vectors, Name);
}

std::optional<float> FMaterialParameters::FindScalar(FName Name) const
{
    return FindNamed(Scalars, Name);
}

// The base class knows no parameters, so every name is reported as missing.
bool UMaterialInterface::GetVectorParameterValue(FName, FLinearColor&) const
{
    return false;
}

bool UMaterialInterface::GetScalarParameterValue(FName, float&) const
{
    return false;
}

bool UMaterialInterface::GetTextureParameterValue(FName, UTexture*&) const
{
    return false;
}

UAnimatedVolumeTexture* UMaterialInterface::FindVolumeTexture() const
{
    return nullptr;
}

UAnimatedVolumeTexture* UMaterial::FindVolumeTexture() const
{
    // Takes the first non-null entry in the order the names were first set.
    for (const auto& [Name, Texture] : Defaults.VolumeTextures)
    {
        if (Texture)
        {
            return Texture;
        }
    }
    return nullptr;
}

FLinearColor UMaterialInterface::GetBaseColor() const
{
    FLinearColor Color = FLinearColor::White;
    // The "Color" spelling wins, and "Colour" is tried only if it is missing. With neither set,
    // white remains.
    if (!GetVectorParameterValue(ColorName, Color))
    {
        GetVectorParameterValue(ColourName, Color);
    }
    return Color;
}

float UMaterialInterface::GetGlow() const
{
    float Glow = 0.0f;
    GetScalarParameterValue(GlowName, Glow);
    return Glow;
}

float UMaterialInterface::GetOpacity() const
{
    float Opacity = 1.0f;
    // Materials that aren't translucent are fully opaque whatever their parameter says. NaN is
    // caught here because clamping would let it through.
    if (!IsTranslucent() || !GetScalarParameterValue(OpacityName, Opacity) || std::isnan(Opacity))
    {
        return 1.0f;
    }
    return std::clamp(Opacity, 0.0f, 1.0f);
}

bool UMaterial::GetVectorParameterValue(FName Name, FLinearColor& OutValue) const
{
    const std::optional<FLinearColor> Found = Defaults.FindVector(Name);
    if (Found)
    {
        OutValue = *Found;
    }
    return Found.has_value();
}

bool UMaterial::GetScalarParameterValue(FName Name, float& OutValue) const
{
    const std::optional<float> Found = Defaults.FindScalar(Name);
    if (Found)
    {
        OutValue = *Found;
    }
    return Found.has_value();
}

bool UMaterial::GetTextureParameterValue(FName Name, UTexture*& OutValue) const
{
    const std::optional<UTexture*> Found = Defaults.FindTexture(Name);
    // A name set to null still counts as found, and the output becomes null.
    if (Found)
    {
        OutValue = *Found;
    }
    return Found.has_value();
}

UMaterial* UMaterial::GetCubeViewRayMaterial()
{
    // Built once on the first call and then shared, so a change to its defaults shows for every
    // user.
    static UMaterial* Material = [] {
        UMaterial* Made = NewObject<UMaterial>(GetTransientPackage(), nullptr, "CubeViewRay");
        Made->bCubeViewRay = true;
        // Setting null still creates the entry, so a lookup of this name succeeds even before a
        // texture is supplied.
        Made->Defaults.SetTexture("CubeMapTexture", nullptr);
        return Made;
    }();
    return Material;
}

UMaterial* UMaterial::GetBasicShapeMaterial()
{
    static UMaterial* Material = [] {
        UMaterial* Made = NewObject<UMaterial>(GetTransientPackage(), nullptr, "BasicShapeMaterial");
        Made->Defaults.SetVector(ColorName, FLinearColor::White);
        return Made;
    }();
    return Material;
}

namespace
{
// A function-local static exists from the first call on, so registration works even during static
// initialization elsewhere.
std::vector<std::pair<std::string, UMaterial*>>& RegisteredMaterials()
{
    static std::vector<std::pair<std::string, UMaterial*>> Registered;
    return Registered;
}
} // namespace

// Paths are compared trimmed and without regard to case. Registering a path again replaces its
// entry, and passing a null material just removes it.
void UMaterial::RegisterMaterial(std::string_view Path, UMaterial* Material)
{
    const std::string_view Name = VNString::TrimView(Path);
    auto& Registered = RegisteredMaterials();
    std::erase_if(Registered, [Name](const auto& Entry) { return VNString::EqualsIgnoreCase(Entry.first, Name); });
    if (Material && !Name.empty())
    {
        Registered.emplace_back(std::string(Name), Material);
    }
}

UMaterial* UMaterial::FindMaterial(std::string_view Path)
{
    const std::string_view Name = VNString::TrimView(Path);
    // Registered entries are searched before the built-in names, so a registration under a
    // built-in path takes precedence.
    for (const auto& [Known, Material] : RegisteredMaterials())
    {
        if (VNString::EqualsIgnoreCase(Name, Known))
        {
            return Material;
        }
    }
    for (std::string_view Known : {"/Engine/BasicShapes/BasicShapeMaterial.BasicShapeMaterial",
                                   "/Engine/BasicShapes/BasicShapeMaterial", "BasicShapeMaterial"})
    {
        if (VNString::EqualsIgnoreCase(Name, Known))
        {
            return GetBasicShapeMaterial();
        }
    }
    for (std::string_view Known : {"/Engine/EngineMaterials/CubeViewRay.CubeViewRay", "/Engine/EngineMaterials/CubeViewRay"})
    {
        if (VNString::EqualsIgnoreCase(Name, Known))
        {
            return GetCubeViewRayMaterial();
        }
    }
    // An unknown path gives null, not a default material.
    return nullptr;
}

// Without a parent the instance falls back to the shared basic material, so its color lookup still
// finds white.
UMaterialInstanceDynamic* UMaterialInstanceDynamic::Create(UMaterialInterface* Parent, UObject* Outer, FName Name)
{
    auto* Instance = NewObject<UMaterialInstanceDynamic>(Outer, nullptr, Name.IsNone() ? std::string() : Name.ToString());
    if (Instance)
    {
        Instance->Parent = Parent ? Parent : UMaterial::GetBasicShapeMaterial();
    }
    return Instance;
}

// For example, with "Color" overridden here and "Glow" set only on the parent, the first is
// answered at once and the second passes up the chain.
bool UMaterialInstanceDynamic::GetVectorParameterValue(FName Name, FLinearColor& OutValue) const
{
    if (const std::optional<FLinearColor> Found = Overrides.FindVector(Name))
    {
        OutValue = *Found;
        return true;
    }
    return Parent && Parent->GetVectorParameterValue(Name, OutValue);
}

bool UMaterialInstanceDynamic::GetTextureParameterValue(FName Name, UTexture*& OutValue) const
{
    // Tests whether the name is set, not whether the texture is non-null, so an override of null
    // hides the parent's texture.
    if (const std::optional<UTexture*> Found = Overrides.FindTexture(Name))
    {
        OutValue = *Found;
        return true;
    }
    return Parent && Parent->GetTextureParameterValue(Name, OutValue);
}

bool UMaterialInstanceDynamic::GetScalarParameterValue(FName Name, float& OutValue) const
{
    if (const std::optional<float> Found = Overrides.FindScalar(Name))
    {
        OutValue = *Found;
        return true;
    }
    return Parent && Parent->GetScalarParameterValue(Name, OutValue);
}
