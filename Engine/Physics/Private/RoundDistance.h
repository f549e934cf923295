// Exact distance between two round shapes (spheres and capsules, each a core
// segment with a radius), the pair every character meets when it walks into
// another. The nearest points of the two core segments give the answer;
// parallel cores (upright capsules side by side) touch along a stretch, and the
// middle of that stretch is taken, so the answer does not depend on which end
// a core is given from. Cores that meet leave no direction: the caller falls
// back to GJK and EPA then.
#pragma once
#include "Core/Vector.h"

struct FRoundDistance
{
    // False when the cores (nearly) meet.
    bool bValid = false;
    // Surface to surface, negative when overlapping.
    double Distance = 0.0;
    // From B toward A.
    FVector Normal = FVector(0.0, 0.0, 1.0);
    FVector PointOnB = FVector(0.0, 0.0, 0.0);
};

FRoundDistance RoundDistance(const FVector& A0, const FVector& A1, double RadiusA, const FVector& B0, const FVector& B1, double RadiusB);
