// UMaterialInstanceDynamic: a material whose parameters game code changes at
// run time (a box's tint). Parameters not set here come from the parent.
// The outer owns the instance (usually the component or actor that made it).
#pragma once
#include "Render/Material.h"

class UMaterialInstanceDynamic : public UMaterialInterface
{
    VN_CLASS(UMaterialInstanceDynamic, UMaterialInterface)
public:
    // A new instance of Parent (the basic-shape material when null), owned by Outer.
    static UMaterialInstanceDynamic* Create(UMaterialInterface* Parent, UObject* Outer, FName Name = FName());

    void SetVectorParameterValue(FName Name, const FLinearColor& Value) { Overrides.SetVector(Name, Value); }
    void SetScalarParameterValue(FName Name, float Value) { Overrides.SetScalar(Name, Value); }
    void SetTextureParameterValue(FName Name, UTexture* Value) { Overrides.SetTexture(Name, Value); }
    // Only what was set on this instance; the parent's values stay.
    void ClearParameterValues() { Overrides = FMaterialParameters(); }

    bool GetVectorParameterValue(FName Name, FLinearColor& OutValue) const override;
    bool GetScalarParameterValue(FName Name, float& OutValue) const override;
    bool GetTextureParameterValue(FName Name, UTexture*& OutValue) const override;
    bool IsCubeViewRay() const override { return Parent && Parent->IsCubeViewRay(); }
    bool IsTranslucent() const override { return Parent && Parent->IsTranslucent(); }
    EShadingModel GetShadingModel() const override { return Parent ? Parent->GetShadingModel() : EShadingModel::Lit; }
    UAnimatedVolumeTexture* FindVolumeTexture() const override { return Parent ? Parent->FindVolumeTexture() : nullptr; }

    UMaterialInterface* GetParent() const { return Parent; }

private:
    UMaterialInterface* Parent = nullptr;
    FMaterialParameters Overrides;
};
