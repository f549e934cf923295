/*
 * Turns a material's named parameters into the values of an FSurfaceShading. FromMaterial starts
 * from the struct's defaults and replaces only what the material supplies as finite numbers.
 * Parameters that belong to one shading model are read only under that model.
 */
#include "Render/SurfaceShading.h"

#include "Render/Material.h"

#include <algorithm>
#include <cmath>

namespace
{
// The material's scalar held to Low..High; Value untouched when it has none or it is no number.
bool ReadScalar(const UMaterialInterface& Material, const char* Name, float Low, float High, float& Value)
{
    float Read = 0.0f;
    // The finite test comes before the clamp because std::clamp lets NaN through.
    if (!Material.GetScalarParameterValue(FName(Name), Read) || !std::isfinite(Read))
    {
        return false;
    }
    Value = std::clamp(Read, Low, High);
    return true;
}

bool IsFinite(const FLinearColor& C)
{
    return std::isfinite(C.R) && std::isfinite(C.G) && std::isfinite(C.B) && std::isfinite(C.A);
}
} // namespace

FSurfaceShading FSurfaceShading::FromMaterial(const UMaterialInterface& Material)
{
    FSurfaceShading Out;
    Out.Model = Material.GetShadingModel();
    FLinearColor Glow;
    if (Material.GetVectorParameterValue(FName("Glow"), Glow) && IsFinite(Glow))
    {
        // Negative channels are raised to 0, but there is no upper limit, so a glow may exceed 1.
        Out.Emission = FLinearColor(std::max(Glow.R, 0.0f), std::max(Glow.G, 0.0f), std::max(Glow.B, 0.0f), 1.0f);
    }
    // Both reads are done before they are combined; calling them inside the || would skip
    // Roughness whenever Metallic was found.
    const bool bMetallic = ReadScalar(Material, "Metallic", 0.0f, 1.0f, Out.Metallic);
    const bool bRoughness = ReadScalar(Material, "Roughness", 0.05f, 1.0f, Out.Roughness);
    Out.bHighlights = bMetallic || bRoughness;
    if (Out.Model == EShadingModel::Lit)
    {
        ReadScalar(Material, "Mottle", 0.0f, 1.0f, Out.Mottle);
        ReadScalar(Material, "MottleSize", 1.0f, 100000.0f, Out.MottleSize);
    }
    if (Out.Model == EShadingModel::HotMetal)
    {
        ReadScalar(Material, "ThinGlow", 0.0f, 100.0f, Out.ThinGlow);
        ReadScalar(Material, "SlopeDarken", 0.0f, 100.0f, Out.SlopeDarken);
        // Goes into the same field as the Lit model's "Mottle"; the model checks exclude each
        // other, so neither overwrites the other.
        ReadScalar(Material, "Scale", 0.0f, 1.0f, Out.Mottle);
        ReadScalar(Material, "OutsideTint", 0.0f, 1.0f, Out.OutsideTint);
        FLinearColor Outside;
        if (Material.GetVectorParameterValue(FName("OutsideColor"), Outside) && IsFinite(Outside))
        {
            Out.OutsideColor = Outside;
        }
    }
    if (Out.Model == EShadingModel::Portal)
    {
        ReadScalar(Material, "Mask Radius", 0.0f, 0.5f, Out.MaskRadius);
        ReadScalar(Material, "Swirl Speed", -10.0f, 10.0f, Out.SwirlSpeed);
    }
    return Out;
}
