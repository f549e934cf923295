// FBox: an axis-aligned box. A default box is invalid (empty); adding the first
// point makes it valid. Operations on an invalid box give an invalid box.
#pragma once
#include "Core/Vector.h"

#include <span>
#include <string>

struct FTransform;

struct FBox
{
    FVector Min = FVector::ZeroVector;
    FVector Max = FVector::ZeroVector;
    bool bIsValid = false;

    constexpr FBox() = default;
    constexpr FBox(const FVector& InMin, const FVector& InMax) : Min(InMin), Max(InMax), bIsValid(true) {}
    explicit FBox(std::span<const FVector> Points);

    static FBox BuildAABB(const FVector& Origin, const FVector& Extent) { return FBox(Origin - Extent, Origin + Extent); }

    FBox& operator+=(const FVector& Point);
    FBox& operator+=(const FBox& Other);
    FBox operator+(const FVector& Point) const { return FBox(*this) += Point; }
    bool operator==(const FBox& Other) const { return bIsValid == Other.bIsValid && Min == Other.Min && Max == Other.Max; }

    // Grown by W on every side (a negative W shrinks).
    FBox ExpandBy(double W) const { return ExpandBy(FVector(W)); }
    FBox ExpandBy(const FVector& V) const;

    // Strictly inside / inside or on a face.
    bool IsInside(const FVector& Point) const;
    bool IsInsideOrOn(const FVector& Point) const;
    // True when the boxes overlap or touch.
    bool Intersect(const FBox& Other) const;

    FVector GetCenter() const { return (Min + Max) * 0.5; }
    // Half the size.
    FVector GetExtent() const { return (Max - Min) * 0.5; }
    FVector GetSize() const { return Max - Min; }

    // The axis-aligned box around the eight transformed corners.
    FBox TransformBy(const FTransform& Transform) const;

    std::string ToString() const;
};
