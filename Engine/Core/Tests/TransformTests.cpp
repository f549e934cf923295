/*
 * Checks the conventions of FTransform and FBox with small cases that can be worked by hand. A
 * transform scales first, then rotates, then translates, and a product applies its left operand
 * first. A box carries a validity flag, so an empty box differs from one that holds just the
 * origin. Results that pass through a rotation are compared with a tolerance, while simple
 * arithmetic is mostly compared exactly.
 */
#include "Core/Box.h"
#include "Core/Transform.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace
{
// The tolerance is absolute and applies to each component on its own. The default leaves room for
// rounding in the trigonometry but not for a wrong axis or sign.
void ExpectVectorNear(const FVector& Actual, const FVector& Expected, double Tolerance = 1e-11)
{
    EXPECT_NEAR(Actual.X, Expected.X, Tolerance) << Actual.ToString() << " vs " << Expected.ToString();
    EXPECT_NEAR(Actual.Y, Expected.Y, Tolerance) << Actual.ToString() << " vs " << Expected.ToString();
    EXPECT_NEAR(Actual.Z, Expected.Z, Tolerance) << Actual.ToString() << " vs " << Expected.ToString();
}
} // namespace

TEST(Transform, ScalesThenRotatesThenTranslates)
{
    const FTransform Transform(FRotator(0.0, 90.0, 0.0), FVector(10.0, 0.0, 0.0), FVector(2.0, 3.0, 4.0));
    // Scale gives (2,0,0), the quarter turn gives (0,2,0), and the translation gives (10,2,0).
    ExpectVectorNear(Transform.TransformPosition(FVector(1.0, 0.0, 0.0)), FVector(10.0, 2.0, 0.0));
    // Scale gives (0,3,4), the turn takes +Y to -X for (-3,0,4), and the translation gives
    // (7,0,4). Another order of steps would give a different point.
    ExpectVectorNear(Transform.TransformPosition(FVector(0.0, 1.0, 1.0)), FVector(7.0, 0.0, 4.0));
    ExpectVectorNear(Transform.TransformVector(FVector(1.0, 0.0, 0.0)), FVector(0.0, 2.0, 0.0));
    ExpectVectorNear(Transform.TransformVectorNoScale(FVector(1.0, 0.0, 0.0)), FVector(0.0, 1.0, 0.0));
    EXPECT_TRUE(Transform.Rotator().Equals(FRotator(0.0, 90.0, 0.0), 1e-9));
}

TEST(Transform, LocalYIsTheRightAxis)
{
    // No rotation, a quarter turn about each of two axes, and a mix of all three angles. The mix
    // exposes a wrong rotation order that the single turns cannot show.
    const FRotator Rotations[] = {FRotator(0.0, 0.0, 0.0), FRotator(0.0, 90.0, 0.0), FRotator(0.0, 0.0, 90.0),
                                  FRotator(35.0, -120.0, 70.0)};
    for (const FRotator& Rotation : Rotations)
    {
        SCOPED_TRACE(Rotation.ToString());
        // Translation and scale must not leak into the unit axes. Only the scaled axis takes on
        // the factor 2.
        const FTransform Transform(Rotation, FVector(5.0, 6.0, 7.0), FVector(2.0));
        ExpectVectorNear(Transform.GetUnitAxis(EAxis::Y), Rotation.GetRightVector());
        ExpectVectorNear(Transform.GetRotation().RotateVector(FVector(0.0, 1.0, 0.0)), Rotation.GetRightVector());
        ExpectVectorNear(Transform.GetScaledAxis(EAxis::Y), Rotation.GetRightVector() * 2.0);
        ExpectVectorNear(Transform.GetUnitAxis(EAxis::X), Rotation.Vector());
        ExpectVectorNear(Transform.GetUnitAxis(EAxis::Z), Rotation.GetUpVector());
    }
}

TEST(Transform, InverseTransformUndoesNonUniformScale)
{
    // The scale differs per axis and mirrors Z. Undoing it means removing the translation, then
    // the rotation, then the scale, the reverse of the forward order.
    const FTransform Transform(FRotator(15.0, 40.0, -25.0), FVector(-3.0, 8.0, 1.0), FVector(0.5, 2.0, -3.0));
    const FVector V(4.0, -2.0, 9.0);
    ExpectVectorNear(Transform.InverseTransformPosition(Transform.TransformPosition(V)), V);
    ExpectVectorNear(Transform.InverseTransformVector(Transform.TransformVector(V)), V);
    ExpectVectorNear(Transform.InverseTransformVectorNoScale(Transform.TransformVectorNoScale(V)), V);
}

TEST(Transform, ZeroScaleAxisInvertsToZeroNotNaN)
{
    // One axis has zero scale and one is tiny but not zero. Both count as flattened, so X gives
    // (5-1)/2 = 2 while Y and Z give 0 instead of a huge or infinite number.
    const FTransform Flat(FRotator::ZeroRotator, FVector(1.0, 2.0, 3.0), FVector(2.0, 0.0, 1e-9));
    const FVector Local = Flat.InverseTransformPosition(FVector(5.0, 7.0, 9.0));
    EXPECT_FALSE(Local.ContainsNaN());
    EXPECT_EQ(Local, FVector(2.0, 0.0, 0.0));
    EXPECT_EQ(Flat.InverseTransformVector(FVector(4.0, 4.0, 4.0)), FVector(2.0, 0.0, 0.0));
    EXPECT_FALSE(Flat.Inverse().ContainsNaN());
    // The limit itself counts as zero and the sign is ignored in that test: -1e-8 gives 0, a value
    // one percent larger in size gives its true reciprocal, and -4 gives -0.25.
    EXPECT_EQ(FTransform::GetSafeScaleReciprocal(FVector(-1e-8, 1e-8 * 1.01, -4.0)), FVector(0.0, 1.0 / (1e-8 * 1.01), -0.25));
}

TEST(Transform, ProductAppliesTheLeftOperandFirst)
{
    // Both scales are uniform. A product of rotated transforms with uneven scales can shear, which
    // a single scale, rotation and translation cannot express.
    const FTransform Child(FRotator(10.0, 30.0, 5.0), FVector(1.0, 2.0, 3.0), FVector(2.0));
    const FTransform Parent(FRotator(-20.0, 100.0, 45.0), FVector(-50.0, 10.0, 7.0), FVector(0.5));
    const FTransform World = Child * Parent;
    const FVector V(3.0, -4.0, 6.0);
    ExpectVectorNear(World.TransformPosition(V), Parent.TransformPosition(Child.TransformPosition(V)));
    ExpectVectorNear(World.GetUnitAxis(EAxis::Y), Parent.TransformVectorNoScale(Child.GetUnitAxis(EAxis::Y)));
    // The scales multiply: 2 * 0.5 = 1.
    ExpectVectorNear(World.GetScale3D(), FVector(1.0));
}

TEST(Transform, InverseComposesToIdentity)
{
    // Uniform scale again, because the inverse of an uneven scale followed by a rotation does not
    // in general fit the scale-then-rotate form.
    const FTransform Transform(FRotator(33.0, -71.0, 12.0), FVector(100.0, -20.0, 5.0), FVector(4.0));
    const FVector V(7.0, 8.0, -9.0);
    ExpectVectorNear(Transform.Inverse().TransformPosition(Transform.TransformPosition(V)), V);
    EXPECT_TRUE((Transform * Transform.Inverse()).Equals(FTransform::Identity, 1e-9));
    EXPECT_EQ(FTransform().TransformPosition(V), V);
}

TEST(Box, GrowsFromPointsAndStartsInvalid)
{
    FBox Box;
    EXPECT_FALSE(Box.bIsValid);
    EXPECT_FALSE(Box.IsInsideOrOn(FVector::ZeroVector));
    Box += FVector(1.0, 5.0, -2.0);
    EXPECT_TRUE(Box.bIsValid);
    // The first point replaces the bounds instead of stretching them from the origin, which would
    // have given a Min of (0,0,-2).
    EXPECT_EQ(Box.Min, FVector(1.0, 5.0, -2.0));
    Box += FVector(-1.0, 6.0, 0.0);
    EXPECT_EQ(Box, FBox(FVector(-1.0, 5.0, -2.0), FVector(1.0, 6.0, 0.0)));

    const std::vector<FVector> Points = {FVector(0, 0, 0), FVector(4, -2, 1), FVector(2, 2, 8)};
    const FBox FromPoints(Points);
    EXPECT_EQ(FromPoints, FBox(FVector(0, -2, 0), FVector(4, 2, 8)));
    // The centre is the midpoint of Min and Max. The extent is half the size, measured from the
    // centre to a face.
    EXPECT_EQ(FromPoints.GetCenter(), FVector(2, 0, 4));
    EXPECT_EQ(FromPoints.GetExtent(), FVector(2, 2, 4));
    EXPECT_EQ(FromPoints.GetSize(), FVector(4, 4, 8));
    EXPECT_EQ(FromPoints.ExpandBy(1.0), FBox(FVector(-1, -3, -1), FVector(5, 3, 9)));
    EXPECT_FALSE(FBox(std::vector<FVector>{}).bIsValid);
}

TEST(Box, InsideIsStrictAndIntersectCountsTouching)
{
    const FBox Box(FVector(0.0), FVector(10.0));
    EXPECT_TRUE(Box.IsInside(FVector(5.0)));
    EXPECT_FALSE(Box.IsInside(FVector(10.0, 5.0, 5.0)));
    EXPECT_TRUE(Box.IsInsideOrOn(FVector(10.0, 5.0, 5.0)));
    // The boxes share just the plane X = 10, and that is enough. Starting at 10.1 leaves a gap.
    EXPECT_TRUE(Box.Intersect(FBox(FVector(10.0, 0.0, 0.0), FVector(20.0))));
    EXPECT_FALSE(Box.Intersect(FBox(FVector(10.1, 0.0, 0.0), FVector(20.0))));
    EXPECT_FALSE(Box.Intersect(FBox()));
}

TEST(Box, TransformByBoundsTheTransformedCorners)
{
    const FBox Unit(FVector(-1.0), FVector(1.0));
    const FTransform Turned(FRotator(0.0, 45.0, 0.0), FVector(10.0, 0.0, 0.0), FVector(1.0, 1.0, 3.0));
    const FBox Moved = Unit.TransformBy(Turned);
    ExpectVectorNear(Moved.GetCenter(), FVector(10.0, 0.0, 0.0));
    // Turning a corner at (1,1) by 45 degrees puts it on an axis at distance sqrt(2), so the
    // axis-aligned bounds grow in X and Y. Z grows by its scale of 3 alone.
    ExpectVectorNear(Moved.GetExtent(), FVector(std::sqrt(2.0), std::sqrt(2.0), 3.0));
    // An invalid box has no corners to move and stays invalid.
    EXPECT_FALSE(FBox().TransformBy(Turned).bIsValid);
}
