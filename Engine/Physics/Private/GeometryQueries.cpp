/*
 * Intersects a line segment with a box, sphere, capsule or cylinder centred on the origin, and
 * finds the outward normal at a point of such a shape. LineHitsGeometry asks GeometryContainsPoint
 * first, because the tests for curved shapes look only for the point where a line enters. Capsules
 * and cylinders are split into simpler parts, and the earliest hit among the parts is the hit on
 * the whole. The line tests yield only a time; the normal comes separately from SurfaceNormal,
 * which accepts points slightly off the surface.
 */
#include "GeometryQueries.h"

#include "Core/MathUtil.h"

#include <algorithm>
#include <cmath>

namespace
{
// Points this close to a face count as on it: beyond the 0.04 cm rounding Bullet gives box edges.
double FaceTolerance(double Size)
{
    // The allowance grows slightly with the shape: a size of 100 gives 0.0501.
    return 0.05 + 1e-6 * Size;
}

// Distance from the capsule's centre to each cap centre. Clamping at zero turns a capsule shorter
// than its radius allows into a sphere.
double AxisHalfLength(const FCollisionGeometry& Geometry)
{
    return std::max(Geometry.HalfHeight - Geometry.Radius, 0.0);
}

// Smallest root in [0, 1] of A t² + B t + C = 0 (A > 0), or none.
bool SmallestRoot(double A, double B, double C, double& OutT)
{
    const double Discriminant = B * B - 4.0 * A * C;
    // A is zero for a line without length or, in the tube test, one parallel to the axis;
    // returning here also keeps the division below valid.
    if (Discriminant < 0.0 || A <= 0.0)
    {
        return false;
    }
    const double Root = std::sqrt(Discriminant);
    // With A above zero this is the entry; the other root is the exit and is not tried. A sphere
    // of radius 50 at the origin, Start X -200 and Delta X 400 give 0.375, which is X = -50.
    const double T = (-B - Root) / (2.0 * A);
    if (T < 0.0 || T > 1.0)
    {
        return false;
    }
    OutT = T;
    return true;
}

// Squaring the distance from Centre to Start + t * Delta and setting it equal to Radius squared
// gives the quadratic solved here.
bool LineHitsSphere(const FVector& Centre, double Radius, const FVector& Start, const FVector& Delta, double& OutT)
{
    const FVector Offset = Start - Centre;
    return SmallestRoot(Delta.Dot(Delta), 2.0 * Offset.Dot(Delta), Offset.Dot(Offset) - Radius * Radius, OutT);
}

// The open side of an upright cylinder between Bottom and Top (no caps).
bool LineHitsTube(double Radius, double Bottom, double Top, const FVector& Start, const FVector& Delta, double& OutT)
{
    const double A = Delta.X * Delta.X + Delta.Y * Delta.Y;
    const double B = 2.0 * (Start.X * Delta.X + Start.Y * Delta.Y);
    const double C = Start.X * Start.X + Start.Y * Start.Y - Radius * Radius;
    double T = 0.0;
    if (!SmallestRoot(A, B, C, T))
    {
        return false;
    }
    // The root belongs to an endless tube, so its height is checked afterwards. A line entering
    // that tube above Top or below Bottom can reach the solid only through an end, which the
    // callers test themselves.
    const double Z = Start.Z + Delta.Z * T;
    if (Z < Bottom || Z > Top)
    {
        return false;
    }
    OutT = T;
    return true;
}

// Best holds nothing meaningful until bAny is set, so the first candidate is taken whatever Best
// contains.
void KeepEarliest(double T, bool& bAny, double& Best)
{
    if (!bAny || T < Best)
    {
        bAny = true;
        Best = T;
    }
}

// Cuts the line's time range down to the part between each pair of opposite faces; what is left
// after three axes lies inside the box. With half extents of 50, Start (-200, 0, 0) and Delta
// (400, 0, 0), the X faces leave 0.375 to 0.625, and the hit is at 0.375.
bool LineHitsBox(const FVector& Half, const FVector& Start, const FVector& Delta, double& OutT)
{
    double Enter = 0.0;
    double Exit = 1.0;
    const double S[3] = {Start.X, Start.Y, Start.Z};
    const double D[3] = {Delta.X, Delta.Y, Delta.Z};
    const double H[3] = {Half.X, Half.Y, Half.Z};
    for (int Axis = 0; Axis < 3; ++Axis)
    {
        // A line parallel to these faces is between them for its whole length or not at all, and
        // dividing by its Delta would be meaningless.
        if (FMath::Abs(D[Axis]) < 1e-12)
        {
            if (S[Axis] < -H[Axis] || S[Axis] > H[Axis])
            {
                return false;
            }
            continue;
        }
        double Near = (-H[Axis] - S[Axis]) / D[Axis];
        double Far = (H[Axis] - S[Axis]) / D[Axis];
        // Moving in the negative direction reaches the positive face first.
        if (Near > Far)
        {
            std::swap(Near, Far);
        }
        Enter = std::max(Enter, Near);
        Exit = std::min(Exit, Far);
        // Since the range starts as 0 to 1, this also rejects a box behind the start or beyond the
        // end.
        if (Enter > Exit)
        {
            return false;
        }
    }
    OutT = Enter;
    return true;
}

bool LineHitsCapsule(const FCollisionGeometry& Geometry, const FVector& Start, const FVector& Delta, double& OutT)
{
    const double Axis = AxisHalfLength(Geometry);
    bool bAny = false;
    double T = 0.0;
    if (LineHitsTube(Geometry.Radius, -Axis, Axis, Start, Delta, T))
    {
        KeepEarliest(T, bAny, OutT);
    }
    // Whole spheres are tested although only their outer halves are surface. The inner halves lie
    // within the tube's solid, so they cannot produce a hit ahead of the true entry.
    for (double CapZ : {Axis, -Axis})
    {
        if (LineHitsSphere(FVector(0.0, 0.0, CapZ), Geometry.Radius, Start, Delta, T))
        {
            KeepEarliest(T, bAny, OutT);
        }
    }
    return bAny;
}

bool LineHitsCylinder(const FCollisionGeometry& Geometry, const FVector& Start, const FVector& Delta, double& OutT)
{
    bool bAny = false;
    double T = 0.0;
    if (LineHitsTube(Geometry.Radius, -Geometry.HalfHeight, Geometry.HalfHeight, Start, Delta, T))
    {
        KeepEarliest(T, bAny, OutT);
    }
    // A level line never crosses the cap planes, and dividing by its Delta.Z would fail.
    if (FMath::Abs(Delta.Z) > 1e-12)
    {
        for (double Cap : {Geometry.HalfHeight, -Geometry.HalfHeight})
        {
            const double CapT = (Cap - Start.Z) / Delta.Z;
            const FVector P = Start + Delta * CapT;
            // The plane crossing counts only within the segment and within the cap's disc. A far
            // cap gives a later time, which KeepEarliest drops.
            if (CapT >= 0.0 && CapT <= 1.0 && P.SizeSquared2D() <= Geometry.Radius * Geometry.Radius)
            {
                KeepEarliest(CapT, bAny, OutT);
            }
        }
    }
    return bAny;
}

// Of the candidate face normals, the one most against Direction (or nearest Fallback).
FVector ChooseFace(const FVector* Candidates, int Count, const FVector& Direction, const FVector& Fallback)
{
    // The lowest score wins in both modes, which is why the Fallback score is negated. For
    // Direction (0.6, 0, -0.8) on the edge between the -X and +Z faces, the scores are -0.6 and
    // -0.8, so +Z is chosen. Count must be at least 1.
    const bool bUseDirection = Direction.SizeSquared() > FMath::SmallNumber;
    int Best = 0;
    double BestScore = 0.0;
    for (int I = 0; I < Count; ++I)
    {
        const double Score = bUseDirection ? Candidates[I].Dot(Direction) : -Candidates[I].Dot(Fallback);
        // The small margin makes near ties keep the earlier candidate, so rounding does not flip
        // the choice.
        if (I == 0 || Score < BestScore - 1e-12)
        {
            Best = I;
            BestScore = Score;
        }
    }
    return Candidates[Best];
}

FVector BoxNormal(const FVector& Half, const FVector& Point, const FVector& Direction, const FVector& Fallback)
{
    const double P[3] = {Point.X, Point.Y, Point.Z};
    const double H[3] = {Half.X, Half.Y, Half.Z};
    const FVector Axes[3] = {FVector(1.0, 0.0, 0.0), FVector(0.0, 1.0, 0.0), FVector(0.0, 0.0, 1.0)};
    FVector Candidates[3];
    int Count = 0;
    int Nearest = 0;
    double NearestGap = 0.0;
    for (int Axis = 0; Axis < 3; ++Axis)
    {
        const double Gap = H[Axis] - FMath::Abs(P[Axis]);
        const FVector Face = Axes[Axis] * (P[Axis] >= 0.0 ? 1.0 : -1.0);
        // A point outside the face has a negative gap and counts as on it too. With half extents
        // of 50, the point (49.98, 10, -50.01) has gaps 0.02, 40 and -0.01, so +X and -Z both
        // become candidates.
        if (Gap <= FaceTolerance(H[Axis]))
        {
            Candidates[Count++] = Face;
        }
        if (Axis == 0 || Gap < NearestGap)
        {
            Nearest = Axis;
            NearestGap = Gap;
        }
    }
    // The point is well inside the box, so the face with the smallest gap stands in.
    if (Count == 0)
    {
        return Axes[Nearest] * (P[Nearest] >= 0.0 ? 1.0 : -1.0);
    }
    return ChooseFace(Candidates, Count, Direction, Fallback);
}

FVector CylinderNormal(const FCollisionGeometry& Geometry, const FVector& Point, const FVector& Direction, const FVector& Fallback)
{
    const double Radial = Point.Size2D();
    const FVector Cap(0.0, 0.0, Point.Z >= 0.0 ? 1.0 : -1.0);
    // On the axis there is no sideways direction to normalise, so the cap's normal is used
    // instead.
    const FVector Side = Radial > FMath::SmallNumber ? FVector(Point.X / Radial, Point.Y / Radial, 0.0) : Cap;
    const bool bOnCap = Geometry.HalfHeight - FMath::Abs(Point.Z) <= FaceTolerance(Geometry.HalfHeight);
    const bool bOnSide = Geometry.Radius - Radial <= FaceTolerance(Geometry.Radius);
    // On the rim both normals are valid, and the direction of travel decides.
    if (bOnCap && bOnSide)
    {
        const FVector Candidates[2] = {Cap, Side};
        return ChooseFace(Candidates, 2, Direction, Fallback);
    }
    if (bOnCap || bOnSide)
    {
        return bOnCap ? Cap : Side;
    }
    // Inside: the nearer surface.
    return (Geometry.HalfHeight - FMath::Abs(Point.Z)) < (Geometry.Radius - Radial) ? Cap : Side;
}
} // namespace

bool LineHitsGeometry(const FCollisionGeometry& Geometry, const FVector& Start, const FVector& Delta, FLineHit& OutHit)
{
    // For a start inside a sphere, the entry root lies behind the start and would be rejected as a
    // miss. The boundary counts as inside, so a line that starts on the surface hits at time 0
    // even when it leads away.
    if (GeometryContainsPoint(Geometry, Start))
    {
        OutHit.Time = 0.0;
        OutHit.bStartInside = true;
        return true;
    }
    double T = 0.0;
    bool bHit = false;
    switch (Geometry.Kind)
    {
    case ECollisionShapeKind::None: return false;
    case ECollisionShapeKind::Box: bHit = LineHitsBox(Geometry.BoxHalfExtent, Start, Delta, T); break;
    case ECollisionShapeKind::Sphere: bHit = LineHitsSphere(FVector(0.0, 0.0, 0.0), Geometry.Radius, Start, Delta, T); break;
    case ECollisionShapeKind::Capsule: bHit = LineHitsCapsule(Geometry, Start, Delta, T); break;
    case ECollisionShapeKind::Cylinder: bHit = LineHitsCylinder(Geometry, Start, Delta, T); break;
    }
    // OutHit is left untouched on a miss.
    if (bHit)
    {
        OutHit.Time = T;
        OutHit.bStartInside = false;
    }
    return bHit;
}

bool GeometryContainsPoint(const FCollisionGeometry& Geometry, const FVector& Point)
{
    switch (Geometry.Kind)
    {
    case ECollisionShapeKind::None: return false;
    case ECollisionShapeKind::Box:
        return FMath::Abs(Point.X) <= Geometry.BoxHalfExtent.X && FMath::Abs(Point.Y) <= Geometry.BoxHalfExtent.Y &&
               FMath::Abs(Point.Z) <= Geometry.BoxHalfExtent.Z;
    case ECollisionShapeKind::Sphere: return Point.SizeSquared() <= Geometry.Radius * Geometry.Radius;
    case ECollisionShapeKind::Capsule:
    {
        const double Axis = AxisHalfLength(Geometry);
        // The nearest point of the core segment. For radius 30 and half height 90 the core ends at
        // 60, so a point at Z 80 on the axis is 20 from it and inside.
        const FVector OnAxis(0.0, 0.0, FMath::Clamp(Point.Z, -Axis, Axis));
        return (Point - OnAxis).SizeSquared() <= Geometry.Radius * Geometry.Radius;
    }
    case ECollisionShapeKind::Cylinder:
        return FMath::Abs(Point.Z) <= Geometry.HalfHeight && Point.SizeSquared2D() <= Geometry.Radius * Geometry.Radius;
    }
    return false;
}

FVector SurfaceNormal(const FCollisionGeometry& Geometry, const FVector& Point, const FVector& Direction, const FVector& Fallback)
{
    const FVector Away = -Direction.GetSafeNormal(FMath::SmallNumber, Fallback);
    switch (Geometry.Kind)
    {
    case ECollisionShapeKind::None: return Fallback;
    case ECollisionShapeKind::Box: return BoxNormal(Geometry.BoxHalfExtent, Point, Direction, Fallback);
    case ECollisionShapeKind::Sphere: return Point.GetSafeNormal(FMath::SmallNumber, Away);
    case ECollisionShapeKind::Capsule:
    {
        const double Axis = AxisHalfLength(Geometry);
        // Beside the core the heights cancel and the normal is horizontal; beyond its ends the
        // normal points away from the cap's centre.
        const FVector OnAxis(0.0, 0.0, FMath::Clamp(Point.Z, -Axis, Axis));
        return (Point - OnAxis).GetSafeNormal(FMath::SmallNumber, Away);
    }
    case ECollisionShapeKind::Cylinder: return CylinderNormal(Geometry, Point, Direction, Fallback);
    }
    return Fallback;
}
