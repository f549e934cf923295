// FTransform: scale, then rotate, then translate (a component's or actor's
// placement). Inverse operations use a safe reciprocal scale: an axis whose
// |scale| <= 1e-8 maps to 0 instead of dividing by zero.
// A * B means A first, then B (A local to B): exact for uniform scales; with
// non-uniform scales and rotations the shear cannot be kept.
#pragma once
#include "Core/Axis.h"
#include "Core/Quat.h"
#include "Core/Rotator.h"
#include "Core/Vector.h"

#include <string>

struct FTransform
{
    FQuat Rotation = FQuat::Identity;
    FVector Translation = FVector::ZeroVector;
    FVector Scale3D = FVector::OneVector;

    constexpr FTransform() = default;
    explicit FTransform(const FVector& InTranslation) : Translation(InTranslation) {}
    explicit FTransform(const FQuat& InRotation, const FVector& InTranslation = FVector::ZeroVector,
                        const FVector& InScale3D = FVector::OneVector)
        : Rotation(InRotation), Translation(InTranslation), Scale3D(InScale3D)
    {
    }
    explicit FTransform(const FRotator& InRotation, const FVector& InTranslation = FVector::ZeroVector,
                        const FVector& InScale3D = FVector::OneVector)
        : Rotation(InRotation.Quaternion()), Translation(InTranslation), Scale3D(InScale3D)
    {
    }

    static const FTransform Identity;

    FVector TransformPosition(const FVector& V) const;
    FVector TransformVector(const FVector& V) const;
    FVector TransformVectorNoScale(const FVector& V) const;
    FVector InverseTransformPosition(const FVector& V) const;
    FVector InverseTransformVector(const FVector& V) const;
    FVector InverseTransformVectorNoScale(const FVector& V) const;

    // (A * B).TransformPosition(V) == B.TransformPosition(A.TransformPosition(V)).
    FTransform operator*(const FTransform& B) const;
    // Exact for uniform scales (see the header note).
    FTransform Inverse() const;

    const FQuat& GetRotation() const { return Rotation; }
    const FVector& GetLocation() const { return Translation; }
    const FVector& GetTranslation() const { return Translation; }
    const FVector& GetScale3D() const { return Scale3D; }
    FRotator Rotator() const { return Rotation.Rotator(); }
    void SetRotation(const FQuat& InRotation) { Rotation = InRotation; }
    void SetLocation(const FVector& InTranslation) { Translation = InTranslation; }
    void SetTranslation(const FVector& InTranslation) { Translation = InTranslation; }
    void SetScale3D(const FVector& InScale3D) { Scale3D = InScale3D; }

    // The local axis in world space, unit length / times that axis's scale.
    FVector GetUnitAxis(EAxis Axis) const;
    FVector GetScaledAxis(EAxis Axis) const;

    bool Equals(const FTransform& Other, double Tolerance = FMath::KindaSmallNumber) const;
    bool ContainsNaN() const;
    std::string ToString() const;

    // 1/s per axis, 0 where |s| <= Tolerance.
    static FVector GetSafeScaleReciprocal(const FVector& Scale, double Tolerance = FMath::SmallNumber);
};

inline constexpr FTransform FTransform::Identity{};
