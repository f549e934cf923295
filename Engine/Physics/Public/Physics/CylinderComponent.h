// UCylinderComponent: an upright cylinder with flat caps, given by its radius
// and half height. Scaled like a capsule.
#pragma once
#include "Physics/ShapeComponent.h"

class UCylinderComponent : public UShapeComponent
{
    VN_CLASS(UCylinderComponent, UShapeComponent)
public:
    static constexpr double DefaultCylinderRadius = 32.0;
    static constexpr double DefaultCylinderHalfHeight = 32.0;

    void SetCylinderSize(double InRadius, double InHalfHeight, bool bUpdateOverlaps = true);
    double GetUnscaledCylinderRadius() const { return CylinderRadius; }
    double GetUnscaledCylinderHalfHeight() const { return CylinderHalfHeight; }

    bool GetCollisionGeometry(FCollisionGeometry& Out) const override;

private:
    double CylinderRadius = DefaultCylinderRadius;
    double CylinderHalfHeight = DefaultCylinderHalfHeight;
};
