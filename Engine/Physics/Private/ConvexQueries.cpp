#include "ConvexQueries.h"

#include <BulletCollision/NarrowPhaseCollision/btGjkEpaPenetrationDepthSolver.h>
#include <BulletCollision/NarrowPhaseCollision/btGjkPairDetector.h>
#include <BulletCollision/NarrowPhaseCollision/btPointCollector.h>
#include <BulletCollision/NarrowPhaseCollision/btVoronoiSimplexSolver.h>

namespace
{
constexpr int32 MaxAdvanceSteps = 32;
}

FConvexDistance ConvexDistance(const btConvexShape& A, const btTransform& TransformA, const btConvexShape& B,
                               const btTransform& TransformB)
{
    btVoronoiSimplexSolver Simplex;
    btGjkEpaPenetrationDepthSolver Penetration;
    btGjkPairDetector Detector(&A, &B, &Simplex, &Penetration);
    // Work near the origin: large coordinates cost GJK its precision.
    btTransform LocalA = TransformA;
    btTransform LocalB = TransformB;
    const btVector3 Origin = TransformA.getOrigin();
    LocalA.setOrigin(btVector3(0, 0, 0));
    LocalB.setOrigin(TransformB.getOrigin() - Origin);
    btGjkPairDetector::ClosestPointInput Input;
    Input.m_transformA = LocalA;
    Input.m_transformB = LocalB;
    btPointCollector Output;
    Detector.getClosestPoints(Input, Output, nullptr);

    FConvexDistance Result;
    if (Output.m_hasResult)
    {
        Result.bValid = true;
        Result.Distance = Output.m_distance;
        Result.Normal = FromBullet(Output.m_normalOnBInWorld).GetSafeNormal(FMath::SmallNumber, FVector(0.0, 0.0, 1.0));
        Result.PointOnB = FromBullet(Output.m_pointInWorld + Origin);
    }
    return Result;
}

FConvexSweep ConvexSweep(const btConvexShape& A, const btTransform& TransformA, const FVector& Delta, const btConvexShape& B,
                         const btTransform& TransformB)
{
    FConvexSweep Sweep;
    FConvexDistance Now = ConvexDistance(A, TransformA, B, TransformB);
    if (!Now.bValid)
    {
        return Sweep;
    }
    if (Now.Distance < -OverlapTolerance)
    {
        Sweep.bHit = true;
        Sweep.bStartPenetrating = true;
        Sweep.Time = 0.0;
        Sweep.PenetrationDepth = -Now.Distance;
        Sweep.Normal = Now.Normal;
        Sweep.PointOnB = Now.PointOnB;
        return Sweep;
    }
    double Time = 0.0;
    btTransform Moved = TransformA;
    for (int32 Step = 0; Step < MaxAdvanceSteps; ++Step)
    {
        // Distance under translation is convex in time: once it stops shrinking, it never hits.
        const double Closing = -Now.Normal.Dot(Delta);
        if (Closing <= FMath::SmallNumber)
        {
            return Sweep;
        }
        if (Now.Distance <= ContactTolerance)
        {
            break;
        }
        Time += (Now.Distance - 0.5 * ContactTolerance) / Closing;
        if (Time > 1.0)
        {
            return Sweep;
        }
        Moved.setOrigin(TransformA.getOrigin() + ToBullet(Delta * Time));
        const FConvexDistance Next = ConvexDistance(A, Moved, B, TransformB);
        if (!Next.bValid)
        {
            return Sweep;
        }
        Now = Next;
    }
    Sweep.bHit = true;
    Sweep.Time = Time;
    Sweep.Normal = Now.Normal;
    Sweep.PointOnB = Now.PointOnB;
    return Sweep;
}
