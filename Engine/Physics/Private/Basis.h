// FBasis: a rotation as the three axes it turns X, Y and Z into, for turning
// vectors into and out of a primitive's frame with nine multiplications. Made
// once per placement; the identity is recognised and skipped.
#pragma once
#include "Core/Quat.h"
#include "Core/Vector.h"

struct FBasis
{
    FVector X = FVector(1.0, 0.0, 0.0);
    FVector Y = FVector(0.0, 1.0, 0.0);
    FVector Z = FVector(0.0, 0.0, 1.0);
    bool bIdentity = true;

    FBasis() = default;
    explicit FBasis(const FQuat& Rotation)
    {
        bIdentity = Rotation.Equals(FQuat::Identity, 1e-12) || Rotation.Equals(FQuat(0.0, 0.0, 0.0, -1.0), 1e-12);
        if (!bIdentity)
        {
            X = Rotation.RotateVector(FVector(1.0, 0.0, 0.0));
            Y = Rotation.RotateVector(FVector(0.0, 1.0, 0.0));
            Z = Rotation.RotateVector(FVector(0.0, 0.0, 1.0));
        }
    }

    // Local to world.
    FVector Rotate(const FVector& V) const { return bIdentity ? V : X * V.X + Y * V.Y + Z * V.Z; }
    // World to local.
    FVector Unrotate(const FVector& V) const { return bIdentity ? V : FVector(X.Dot(V), Y.Dot(V), Z.Dot(V)); }
};
