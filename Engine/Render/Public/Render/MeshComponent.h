// UMeshComponent: a primitive drawn with materials, one per element (slot).
// A slot left empty draws with the mesh's own material (the basic-shape one).
// An overlay material, when set, draws the whole mesh once more over itself,
// see-through by the overlay's opacity (a glow laid over a body).
#pragma once
#include "World/PrimitiveComponent.h"

#include "Core/Name.h"
#include "Object/WeakObjectPtr.h"

#include <vector>

class UMaterialInstanceDynamic;
class UMaterialInterface;

class UMeshComponent : public UPrimitiveComponent
{
    VN_CLASS(UMeshComponent, UPrimitiveComponent)
public:
    // Slots up to ElementIndex are made as needed; a negative index or one above 255 is refused.
    void SetMaterial(int32 ElementIndex, UMaterialInterface* Material);
    // The slot's material, else the default one; null only for a bad index.
    UMaterialInterface* GetMaterial(int32 ElementIndex) const;
    int32 GetNumMaterials() const { return static_cast<int32>(Materials.size()); }
    // A dynamic instance of SourceMaterial (the slot's current material when null) put into the
    // slot and returned; null for a bad index. Without SourceMaterial, a slot that already holds a
    // dynamic instance gives that one back. The component owns the instance.
    UMaterialInstanceDynamic* CreateDynamicMaterialInstance(int32 ElementIndex, UMaterialInterface* SourceMaterial = nullptr,
                                                            FName OptionalName = FName());

    // Null clears it; the component does not own it.
    void SetOverlayMaterial(UMaterialInterface* Material);
    // Null when none is set or the one set has gone.
    UMaterialInterface* GetOverlayMaterial() const;

    static constexpr int32 MaxMaterialSlots = 256;

protected:
    virtual UMaterialInterface* GetDefaultMaterial() const;

private:
    std::vector<UMaterialInterface*> Materials;
    TWeakObjectPtr<UMaterialInterface> OverlayMaterial;
};
