// USphereComponent: a sphere given by its radius; scaled by the smallest axis.
#pragma once
#include "Physics/ShapeComponent.h"

class USphereComponent : public UShapeComponent
{
    VN_CLASS(USphereComponent, UShapeComponent)
public:
    static constexpr double DefaultSphereRadius = 32.0;

    void SetSphereRadius(double InSphereRadius, bool bUpdateOverlaps = true);
    double GetUnscaledSphereRadius() const { return SphereRadius; }
    double GetScaledSphereRadius() const;

    bool GetCollisionGeometry(FCollisionGeometry& Out) const override;

private:
    double SphereRadius = DefaultSphereRadius;
};
