// UCapsuleComponent: an upright capsule. The half height runs from the centre
// to the top of the upper cap (it includes the cap) and is never below the
// radius. The radius scales with the smaller horizontal axis, the half height
// with the vertical one.
#pragma once
#include "Physics/ShapeComponent.h"

class UCapsuleComponent : public UShapeComponent
{
    VN_CLASS(UCapsuleComponent, UShapeComponent)
public:
    static constexpr double DefaultCapsuleRadius = 22.0;
    static constexpr double DefaultCapsuleHalfHeight = 44.0;

    void SetCapsuleSize(double InRadius, double InHalfHeight, bool bUpdateOverlaps = true);
    void SetCapsuleRadius(double InRadius, bool bUpdateOverlaps = true);
    void SetCapsuleHalfHeight(double InHalfHeight, bool bUpdateOverlaps = true);

    double GetUnscaledCapsuleRadius() const { return CapsuleRadius; }
    double GetUnscaledCapsuleHalfHeight() const { return CapsuleHalfHeight; }
    double GetScaledCapsuleRadius() const;
    double GetScaledCapsuleHalfHeight() const;
    // The scale the half height is measured with (the vertical one).
    double GetShapeScale() const;
    // Asks for everything the place and the scaled size are read from (see PrefetchTransform).
    void PrefetchPlaceAndSize() const
    {
        PrefetchTransform();
        __builtin_prefetch(&CapsuleRadius);
        __builtin_prefetch(&CapsuleHalfHeight);
    }

    bool GetCollisionGeometry(FCollisionGeometry& Out) const override;

private:
    double CapsuleRadius = DefaultCapsuleRadius;
    double CapsuleHalfHeight = DefaultCapsuleHalfHeight;
};
