// Bullet's own GJK and EPA on two placed convex shapes: the reference the
// exact distance routines are held against.
#pragma once
#include "BulletTypes.h"

#include <BulletCollision/NarrowPhaseCollision/btGjkEpaPenetrationDepthSolver.h>
#include <BulletCollision/NarrowPhaseCollision/btGjkPairDetector.h>
#include <BulletCollision/NarrowPhaseCollision/btPointCollector.h>
#include <BulletCollision/NarrowPhaseCollision/btVoronoiSimplexSolver.h>

struct FGjk
{
    double Distance;
    // From B toward A.
    FVector Normal;
};

inline FGjk GjkDistance(const btConvexShape& A, const btTransform& TA, const btConvexShape& B, const btTransform& TB)
{
    btVoronoiSimplexSolver Simplex;
    btGjkEpaPenetrationDepthSolver Penetration;
    btGjkPairDetector Detector(&A, &B, &Simplex, &Penetration);
    btGjkPairDetector::ClosestPointInput Input;
    Input.m_transformA = TA;
    Input.m_transformB = TB;
    btPointCollector Output;
    Detector.getClosestPoints(Input, Output, nullptr);
    return {Output.m_distance, FromBullet(Output.m_normalOnBInWorld)};
}
