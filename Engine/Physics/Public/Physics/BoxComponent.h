// UBoxComponent: a box given by its half extents.
#pragma once
#include "Physics/ShapeComponent.h"

// Keeps one size, the half extents before scale, 32 cm on each axis until SetBoxExtent changes it;
// PlaceSpawn applies the scale itself to what GetCollisionGeometry hands out.
class UBoxComponent : public UShapeComponent
{
    VN_CLASS(UBoxComponent, UShapeComponent)
public:
    static constexpr double DefaultBoxExtent = 32.0;

    void SetBoxExtent(const FVector& InBoxExtent, bool bUpdateOverlaps = true);
    const FVector& GetUnscaledBoxExtent() const { return BoxExtent; }
    FVector GetScaledBoxExtent() const;

    bool GetCollisionGeometry(FCollisionGeometry& Out) const override;

private:
    FVector BoxExtent = FVector(DefaultBoxExtent);
};
