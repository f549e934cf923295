/*
 * Grows, tests and transforms axis-aligned boxes held as a Min and a Max corner. bIsValid tells
 * whether the corners mean anything: an invalid box takes over the first point or valid box added
 * to it instead of merging, and the point and overlap tests answer false for it. Building from
 * points and TransformBy both grow a box one point at a time.
 */
#include "Core/Box.h"

#include "Core/Transform.h"

namespace
{
FVector ComponentMin(const FVector& A, const FVector& B)
{
    return FVector(FMath::Min(A.X, B.X), FMath::Min(A.Y, B.Y), FMath::Min(A.Z, B.Z));
}

FVector ComponentMax(const FVector& A, const FVector& B)
{
    return FVector(FMath::Max(A.X, B.X), FMath::Max(A.Y, B.Y), FMath::Max(A.Z, B.Z));
}
} // namespace

FBox::FBox(std::span<const FVector> Points)
{
    for (const FVector& Point : Points)
    {
        *this += Point;
    }
}

FBox& FBox::operator+=(const FVector& Point)
{
    if (!bIsValid)
    {
        Min = Point;
        Max = Point;
        bIsValid = true;
        return *this;
    }
    Min = ComponentMin(Min, Point);
    Max = ComponentMax(Max, Point);
    return *this;
}

FBox& FBox::operator+=(const FBox& Other)
{
    if (!Other.bIsValid)
    {
        return *this;
    }
    if (!bIsValid)
    {
        return *this = Other;
    }
    Min = ComponentMin(Min, Other.Min);
    Max = ComponentMax(Max, Other.Max);
    return *this;
}

FBox FBox::ExpandBy(const FVector& V) const
{
    if (!bIsValid)
    {
        return *this;
    }
    return FBox(Min - V, Max + V);
}

bool FBox::IsInside(const FVector& Point) const
{
    // Strict comparisons put a point on a face outside, so a box that is flat on one axis has no
    // inside.
    return bIsValid && Point.X > Min.X && Point.X < Max.X && Point.Y > Min.Y && Point.Y < Max.Y && Point.Z > Min.Z &&
           Point.Z < Max.Z;
}

bool FBox::IsInsideOrOn(const FVector& Point) const
{
    return bIsValid && Point.X >= Min.X && Point.X <= Max.X && Point.Y >= Min.Y && Point.Y <= Max.Y && Point.Z >= Min.Z &&
           Point.Z <= Max.Z;
}

bool FBox::Intersect(const FBox& Other) const
{
    if (!bIsValid || !Other.bIsValid)
    {
        return false;
    }
    // The ranges must overlap on all three axes, and touching counts: 0..1 and 1..2 meet at 1.
    return Min.X <= Other.Max.X && Other.Min.X <= Max.X && Min.Y <= Other.Max.Y && Other.Min.Y <= Max.Y &&
           Min.Z <= Other.Max.Z && Other.Min.Z <= Max.Z;
}

FBox FBox::TransformBy(const FTransform& Transform) const
{
    if (!bIsValid)
    {
        return FBox();
    }
    FBox Result;
    for (int32 Corner = 0; Corner < 8; ++Corner)
    {
        // Bits 0, 1 and 2 of Corner pick Max over Min for X, Y and Z, so corner 5 is (Max.X,
        // Min.Y, Max.Z). All eight are needed because a rotation can make any of them the
        // outermost.
        const FVector Point((Corner & 1) ? Max.X : Min.X, (Corner & 2) ? Max.Y : Min.Y, (Corner & 4) ? Max.Z : Min.Z);
        Result += Transform.TransformPosition(Point);
    }
    return Result;
}

std::string FBox::ToString() const
{
    return "IsValid=" + std::string(bIsValid ? "true" : "false") + ", Min=(" + Min.ToString() + "), Max=(" + Max.ToString() + ")";
}
