/*
 * Moves points and directions through a transform that scales first, then rotates, then
 * translates. The InverseTransform methods undo those steps in the opposite order, and vectors
 * skip the translation. Composition and Inverse build new transforms on the same order, so a
 * change to it must be made in all of them.
 */
#include "Core/Transform.h"

namespace
{
double SafeReciprocal(double Value, double Tolerance)
{
    // A scale near zero gives 0 and not a huge or infinite factor, so a flattened axis comes back
    // as 0 from the inverse methods.
    return FMath::Abs(Value) <= Tolerance ? 0.0 : 1.0 / Value;
}

FVector AxisVector(EAxis Axis)
{
    switch (Axis)
    {
    case EAxis::X:
        return FVector::ForwardVector;
    case EAxis::Y:
        return FVector::RightVector;
    case EAxis::Z:
        return FVector::UpVector;
    }
    return FVector::ForwardVector;
}
} // namespace

FVector FTransform::GetSafeScaleReciprocal(const FVector& Scale, double Tolerance)
{
    return FVector(SafeReciprocal(Scale.X, Tolerance), SafeReciprocal(Scale.Y, Tolerance), SafeReciprocal(Scale.Z, Tolerance));
}

FVector FTransform::TransformPosition(const FVector& V) const
{
    return Rotation.RotateVector(Scale3D * V) + Translation;
}

FVector FTransform::TransformVector(const FVector& V) const
{
    return Rotation.RotateVector(Scale3D * V);
}

FVector FTransform::TransformVectorNoScale(const FVector& V) const
{
    return Rotation.RotateVector(V);
}

FVector FTransform::InverseTransformPosition(const FVector& V) const
{
    // With no rotation, scale (2,1,1) and translation (10,0,0), the point (14,0,0) becomes (4,0,0)
    // and then (2,0,0).
    return Rotation.UnrotateVector(V - Translation) * GetSafeScaleReciprocal(Scale3D);
}

FVector FTransform::InverseTransformVector(const FVector& V) const
{
    return Rotation.UnrotateVector(V) * GetSafeScaleReciprocal(Scale3D);
}

FVector FTransform::InverseTransformVectorNoScale(const FVector& V) const
{
    return Rotation.UnrotateVector(V);
}

FTransform FTransform::operator*(const FTransform& B) const
{
    FTransform Result;
    Result.Rotation = B.Rotation * Rotation;
    Result.Scale3D = Scale3D * B.Scale3D;
    // A * B applies A first, so A's translation is itself a point that B scales, rotates and
    // moves: 1 on X under a B with scale 2 and offset 5 ends at 7.
    Result.Translation = B.TransformPosition(Translation);
    return Result;
}

FTransform FTransform::Inverse() const
{
    FTransform Result;
    Result.Rotation = Rotation.Inverse();
    Result.Scale3D = GetSafeScaleReciprocal(Scale3D);
    // Uses the rotation and scale just set in Result, so it must come last. It makes Result take
    // the old Translation back to the origin.
    Result.Translation = Result.Rotation.RotateVector(Result.Scale3D * -Translation);
    return Result;
}

FVector FTransform::GetUnitAxis(EAxis Axis) const
{
    return Rotation.RotateVector(AxisVector(Axis));
}

FVector FTransform::GetScaledAxis(EAxis Axis) const
{
    // Unlike GetUnitAxis, this keeps the scale, so the length follows that axis's scale and a
    // negative scale flips the direction.
    return TransformVector(AxisVector(Axis));
}

bool FTransform::Equals(const FTransform& Other, double Tolerance) const
{
    return Rotation.Equals(Other.Rotation, Tolerance) && Translation.Equals(Other.Translation, Tolerance) &&
           Scale3D.Equals(Other.Scale3D, Tolerance);
}

bool FTransform::ContainsNaN() const
{
    return Rotation.ContainsNaN() || Translation.ContainsNaN() || Scale3D.ContainsNaN();
}

std::string FTransform::ToString() const
{
    return Translation.ToString() + " | " + Rotator().ToString() + " | " + Scale3D.ToString();
}
