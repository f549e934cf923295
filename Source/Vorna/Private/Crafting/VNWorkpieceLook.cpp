// How the bar looks: its material instance, and the heat's colour and glow set on it
// every frame with the look settings (the forge bar material reads them all; the
// basic material only its colour).
#include "Vorna/Crafting/VNWorkpiece.h"

#include "VNForgeLooks.h"

#include "Vorna/Crafting/BarGrid/VNBarHeat.h"
#include "Vorna/Crafting/VNSmithy.h"
#include "Vorna/Settings/VNForgingSettings.h"

#include "Render/Material.h"
#include "Render/MaterialInstanceDynamic.h"
#include "Render/ProceduralMeshComponent.h"

#include <algorithm>

namespace
{
const char* const ForgeBarMaterialPath = "/Game/Forging/M_ForgeBar.M_ForgeBar";
const char* const BasicMaterialPath = "/Engine/BasicShapes/BasicShapeMaterial.BasicShapeMaterial";
} // namespace

void AVNWorkpiece::MakeTint()
{
    UMaterial* Base = Vorna::ForgeLooks::Find(ForgeBarMaterialPath);
    bForgeBarMaterial = Base != nullptr;
    if (!Base)
    {
        Base = UMaterial::FindMaterial(BasicMaterialPath);
    }
    if (Base)
    {
        Tint = UMaterialInstanceDynamic::Create(Base, this);
        Mesh->SetMaterial(0, Tint);
        FloatMesh->SetMaterial(0, Tint);
    }
}

void AVNWorkpiece::ApplyHeatLook(const FVNForgeMaterial& Metal)
{
    if (!Tint)
    {
        return;
    }
    const FLinearColor H = HeatColour(Heat, Metal);
    if (!bForgeBarMaterial)
    {
        Tint->SetVectorParameterValue("Color", H);
        return;
    }
    const UVNForgingSettings& Settings = *GetDefault<UVNForgingSettings>();
    // 0 at 500 C, 1 from 900 C: the metal's colour gives way to a quarter of the heat's, which glows.
    const float E = std::clamp((Heat - 500.0f) * 0.0025f, 0.0f, 1.0f);
    const FLinearColor& C = Metal.Colour;
    Tint->SetVectorParameterValue("Color", FLinearColor(C.R + (0.25f * H.R - C.R) * E, C.G + (0.25f * H.G - C.G) * E,
                                                        C.B + (0.25f * H.B - C.B) * E, C.A + (0.25f * H.A - C.A) * E));
    Tint->SetVectorParameterValue("Glow", H * (E * Settings.BarGlow));
    Tint->SetScalarParameterValue("Metallic", Settings.BarMetallic);
    Tint->SetScalarParameterValue("Roughness", Settings.BarRoughness);
    Tint->SetScalarParameterValue("ThinGlow", Settings.BarThinGlow);
    Tint->SetScalarParameterValue("SlopeDarken", Settings.BarSlopeDarken);
    Tint->SetScalarParameterValue("Scale", Settings.BarScale);
    const bool bOutside = Spot == EVNWorkSpot::Grinder && !bQuenched && bGrindLayout;
    Tint->SetScalarParameterValue("OutsideTint", bOutside ? 1.0f : 0.0f);
}
