/*
 * Checks how scene components work out their place in the world from their chain of parents,
 * through moves, attaching and detaching, scale, absolute rotation and the flags passed to
 * children. The components are made without a world or an actor, so each test destroys its own at
 * the end. Moves are passed down lazily: a component hears of a move only if it was read since the
 * last one it heard of, and a read gives the latest place. In the tests that count moves a read is
 * therefore part of the set-up, and adding or removing one changes the counts expected after it.
 */
#include "WorldTestTypes.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{
// Compares each axis within 1e-9, because turning by sines and cosines leaves rounding errors that
// an exact comparison would reject. A failure is reported at the line in here, not at the
// caller's, so loops over cases add a SCOPED_TRACE to tell which case failed.
void ExpectNear(const FVector& Actual, const FVector& Expected)
{
    EXPECT_NEAR(Actual.X, Expected.X, 1e-9);
    EXPECT_NEAR(Actual.Y, Expected.Y, 1e-9);
    EXPECT_NEAR(Actual.Z, Expected.Z, 1e-9);
}
} // namespace

TEST(SceneComponents, WorldTransformsFollowTheChainOfParents)
{
    USceneComponent* Root = NewObject<USceneComponent>();
    USceneComponent* Arm = NewObject<USceneComponent>();
    USceneComponent* Hand = NewObject<USceneComponent>();
    Arm->SetupAttachment(Root);
    Hand->SetupAttachment(Arm);
    Root->SetRelativeLocation(FVector(100.0, 0.0, 0.0));
    Root->SetRelativeRotation(FRotator(0.0, 90.0, 0.0));
    Arm->SetRelativeLocation(FVector(10.0, 0.0, 0.0));
    Hand->SetRelativeLocation(FVector(0.0, 5.0, 0.0));
    // Yaw 90 turns +X into +Y, so the arm lies along +Y and the hand's +Y goes to -X.
    ExpectNear(Arm->GetComponentLocation(), FVector(100.0, 10.0, 0.0));
    // The hand's 5 along its own +Y takes 5 off the arm's X: 100 - 5 = 95, and Y stays at the
    // arm's 10.
    ExpectNear(Hand->GetComponentLocation(), FVector(95.0, 10.0, 0.0));
    ExpectNear(Root->GetRightVector(), FVector(-1.0, 0.0, 0.0));

    // Moving the root moves the children.
    Root->SetWorldLocation(FVector(0.0, 0.0, 50.0));
    // Only the root's location was replaced; its yaw of 90 still turns the offsets, so the hand
    // stays at -5, 10 from the root and takes its height of 50.
    ExpectNear(Hand->GetComponentLocation(), FVector(-5.0, 10.0, 50.0));

    // A world location is kept through the parent's transform.
    Hand->SetWorldLocation(FVector(0.0, 0.0, 0.0));
    // The arm is at (0, 10, 50) with a yaw of 90, so the location had to be stored as the relative
    // (-10, 0, -50) to land on the world's origin.
    ExpectNear(Hand->GetComponentLocation(), FVector(0.0, 0.0, 0.0));
    Root->DestroyObject();
    Arm->DestroyObject();
    Hand->DestroyObject();
}

TEST(SceneComponents, AttachRulesAndCycles)
{
    USceneComponent* A = NewObject<USceneComponent>();
    USceneComponent* B = NewObject<USceneComponent>();
    A->SetRelativeLocation(FVector(10.0, 0.0, 0.0));
    B->SetRelativeLocation(FVector(0.0, 3.0, 0.0));
    // Keeping the world transform rewrites the relative one: B stays at X 0 under a parent at X
    // 10, so its relative X becomes -10.
    ASSERT_TRUE(B->AttachToComponent(A, FAttachmentTransformRules::KeepWorldTransform));
    ExpectNear(B->GetComponentLocation(), FVector(0.0, 3.0, 0.0));
    ExpectNear(B->GetRelativeLocation(), FVector(-10.0, 3.0, 0.0));
    // B already hangs under A, so this would close a ring in which no world transform could be
    // worked out. Attaching a component to itself is the shortest such ring; both are refused with
    // false.
    EXPECT_FALSE(A->AttachToComponent(B, FAttachmentTransformRules::KeepRelativeTransform));
    EXPECT_FALSE(A->AttachToComponent(A, FAttachmentTransformRules::KeepRelativeTransform));
    // Attaching again to the parent it already has still applies the new rules: the relative
    // offset is dropped and B lands on A. The socket name is kept with the attachment, though it
    // shifts nothing here.
    ASSERT_TRUE(B->AttachToComponent(A, FAttachmentTransformRules::SnapToTargetNotIncludingScale, FName("Hand")));
    ExpectNear(B->GetComponentLocation(), FVector(10.0, 0.0, 0.0));
    EXPECT_EQ(B->GetAttachSocketName(), FName("Hand"));
    // Without rules a detach keeps the world place. B's relative location was zero after the snap,
    // so keeping that instead would have put it at the origin.
    B->DetachFromComponent();
    ExpectNear(B->GetComponentLocation(), FVector(10.0, 0.0, 0.0));
    EXPECT_TRUE(A->GetAttachChildren().empty());
    // Destroying a parent leaves the child unattached, not dangling.
    B->AttachToComponent(A, FAttachmentTransformRules::KeepRelativeTransform);
    // The parent goes first on purpose: the child must have lost its pointer to it before it is
    // destroyed itself.
    A->DestroyObject();
    EXPECT_EQ(B->GetAttachParent(), nullptr);
    B->DestroyObject();
}

TEST(SceneComponents, InverseOfAZeroScaleParentGivesZeroNotNaN)
{
    USceneComponent* Parent = NewObject<USceneComponent>();
    USceneComponent* Child = NewObject<USceneComponent>();
    Child->SetupAttachment(Parent);
    Parent->SetRelativeScale3D(FVector(0.0, 1.0, 1.0));
    // Going back through the parent's scale divides by it, and X has a scale of 0. No relative X
    // can reach 4, so 0 is stored; an infinity or NaN here would spread to all that is attached
    // below.
    Child->SetWorldLocation(FVector(4.0, 5.0, 6.0));
    EXPECT_FALSE(Child->GetRelativeLocation().ContainsNaN());
    EXPECT_EQ(Child->GetRelativeLocation().X, 0.0);
    Parent->DestroyObject();
    Child->DestroyObject();
}

TEST(SceneComponents, VisibilityAndHiddenInGamePassToChildrenOnRequest)
{
    USceneComponent* Parent = NewObject<USceneComponent>();
    USceneComponent* Child = NewObject<USceneComponent>();
    Child->SetupAttachment(Parent);
    Parent->SetVisibility(false);
    // IsVisible tells of the component's own flag: a parent hidden without the second argument
    // leaves the child's as it was.
    EXPECT_TRUE(Child->IsVisible());
    // The parent is already invisible, so only the request to pass it on is new. A setter that
    // returned early on an unchanged value would leave the child visible.
    Parent->SetVisibility(false, true);
    EXPECT_FALSE(Child->IsVisible());
    Parent->SetHiddenInGame(true, true);
    EXPECT_TRUE(Child->IsHiddenInGame());
    EXPECT_FALSE(Child->ShouldRender());
    Parent->DestroyObject();
    Child->DestroyObject();
}

TEST(SceneComponents, AbsoluteRotationKeepsTheWorldRotationWhilePlaceAndScaleFollowTheParent)
{
    // The child sits 50 cm along the parent's +X; its own 45° yaw is a world yaw.
    struct FCase
    {
        const char* Name;
        FRotator ParentRotation;
        FVector ParentScale;
        FVector ExpectedLocation;
    };
    // The child's place is the parent's 100 plus its own 50, turned and scaled by the parent. In
    // the last case pitch 90 turns +X into +Z and scale 2 makes it 100, which gives (100, 0, 100).
    const FCase Cases[] = {
        {"parent unturned", FRotator(0, 0, 0), FVector(1, 1, 1), FVector(150, 0, 0)},
        {"parent turned to +Y", FRotator(0, 90, 0), FVector(1, 1, 1), FVector(100, 50, 0)},
        {"parent pitched up and scaled", FRotator(90, 0, 0), FVector(2, 2, 2), FVector(100, 0, 100)},
    };
    USceneComponent* Parent = NewObject<USceneComponent>();
    USceneComponent* Child = NewObject<USceneComponent>();
    USceneComponent* Grandchild = NewObject<USceneComponent>();
    Child->SetupAttachment(Parent);
    Grandchild->SetupAttachment(Child);
    Parent->SetRelativeLocation(FVector(100, 0, 0));
    Child->SetRelativeLocationAndRotation(FVector(50, 0, 0), FRotator(0, 45, 0));
    Grandchild->SetRelativeLocation(FVector(10, 0, 0));
    // Switched on while the parent is still unturned, so the yaw of 45 means the same before and
    // after.
    Child->SetUsingAbsoluteRotation(true);
    EXPECT_TRUE(Child->IsUsingAbsoluteRotation());
    for (const FCase& Case : Cases)
    {
        SCOPED_TRACE(Case.Name);
        Parent->SetRelativeRotation(Case.ParentRotation);
        Parent->SetRelativeScale3D(Case.ParentScale);
        ExpectNear(Child->GetComponentLocation(), Case.ExpectedLocation);
        EXPECT_TRUE(Child->GetComponentRotation().Equals(FRotator(0, 45, 0))) << Child->GetComponentRotation().ToString();
        ExpectNear(Child->GetComponentScale(), Case.ParentScale);
        // Children of the child turn with it, not with the parent.
        const double Reach = 10.0 * Case.ParentScale.X * std::sqrt(0.5);
        // A yaw of 45 splits the grandchild's 10 evenly over X and Y: about 7.07 each at scale 1
        // and 14.14 at scale 2. The parent's scale reaches it through the child, the parent's turn
        // does not.
        ExpectNear(Grandchild->GetComponentLocation(), Case.ExpectedLocation + FVector(Reach, Reach, 0));
    }

    // A world rotation set on it is its relative rotation, whatever the parent's turn.
    Child->SetWorldRotation(FRotator(10, 0, 0));
    EXPECT_TRUE(Child->GetRelativeRotation().Equals(FRotator(10, 0, 0))) << Child->GetRelativeRotation().ToString();
    Child->SetUsingAbsoluteRotation(false);
    // The parent keeps the pitch of 90 from the last case, so the child's 10 adds up to 100; a new
    // last case would change this number. Directions are compared because a pitch over 90 can be
    // written as other angles for the same turn.
    EXPECT_TRUE(Child->GetForwardVector().Equals(FRotator(100, 0, 0).Vector()))
        << "turned by the parent again: " << Child->GetComponentRotation().ToString();
    Parent->DestroyObject();
    Child->DestroyObject();
    Grandchild->DestroyObject();
}

TEST(SceneComponents, AMoveReachesAgainExactlyTheChildrenReadSinceTheLastOne)
{
    USceneComponent* Root = NewObject<USceneComponent>();
    auto* Left = NewObject<UMoveCountingComponent>();
    auto* Right = NewObject<UMoveCountingComponent>();
    Left->SetupAttachment(Root);
    Right->SetupAttachment(Root);
    Left->SetRelativeLocation(FVector(0.0, -1.0, 0.0));
    Right->SetRelativeLocation(FVector(0.0, 1.0, 0.0));
    (void)Left->GetComponentTransform();
    (void)Right->GetComponentTransform();
    // Both were just read, so both will hear the next move. Starting from zero here leaves out
    // what they heard while being attached and placed.
    Left->MovesHeard = 0;
    Right->MovesHeard = 0;

    // Each step moves the root twice; the children read before it hear of it once, the rest not
    // again; everyone reads where the root went last.
    struct FStep
    {
        const char* Name;
        bool bReadLeft;
        bool bReadRight;
        // Totals since the counters were set to zero, not the count of one step, so each row
        // builds on those before it.
        int LeftHeard;
        int RightHeard;
    };
    const FStep Steps[] = {
        {"both read before", true, true, 1, 1},
        {"only the left read", true, false, 2, 1},
        {"only the right read", false, true, 2, 2},
        {"neither read", false, false, 2, 2},
    };
    double X = 0.0;
    for (const FStep& Step : Steps)
    {
        SCOPED_TRACE(Step.Name);
        if (Step.bReadLeft)
        {
            // Reads the place left by the step before. In the third step the right child reads X
            // 20, although it was not read in the second and did not hear that step's moves.
            ExpectNear(Left->GetComponentLocation(), FVector(X, -1.0, 0.0));
        }
        if (Step.bReadRight)
        {
            ExpectNear(Right->GetComponentLocation(), FVector(X, 1.0, 0.0));
        }
        // A stop halfway that nobody reads. It uses up the one notice a child gets, so the second
        // move is not heard, but later reads must give the second place and not this one.
        Root->SetRelativeLocation(FVector(X + 5.0, 0.0, 0.0));
        X += 10.0;
        Root->SetRelativeLocation(FVector(X, 0.0, 0.0));
        EXPECT_EQ(Left->MovesHeard, Step.LeftHeard);
        EXPECT_EQ(Right->MovesHeard, Step.RightHeard);
    }
    // After four steps of 10 the root is at 40. The left child was last read in the second step
    // and the right one in the third, and both must still catch up.
    ExpectNear(Left->GetComponentLocation(), FVector(X, -1.0, 0.0));
    ExpectNear(Right->GetComponentLocation(), FVector(X, 1.0, 0.0));

    // A child moved while its parent is dirty reads both moves.
    Root->SetRelativeLocation(FVector(100.0, 0.0, 0.0));
    Left->SetRelativeLocation(FVector(0.0, -2.0, 0.0));
    ExpectNear(Left->GetComponentLocation(), FVector(100.0, -2.0, 0.0));

    // A child attached after a move, once read, hears of the next one and follows it.
    Root->SetRelativeLocation(FVector(200.0, 0.0, 0.0));
    auto* Late = NewObject<UMoveCountingComponent>();
    Late->SetupAttachment(Root);
    ExpectNear(Late->GetComponentLocation(), FVector(200.0, 0.0, 0.0));
    // Taken after the read, so whatever attaching made it hear is left out and only the next move
    // counts.
    const int LateBefore = Late->MovesHeard;
    Root->SetRelativeLocation(FVector(300.0, 0.0, 0.0));
    EXPECT_EQ(Late->MovesHeard, LateBefore + 1);
    ExpectNear(Late->GetComponentLocation(), FVector(300.0, 0.0, 0.0));
    // Not read since the root was at 40: three moves later it goes straight to the last place.
    ExpectNear(Right->GetComponentLocation(), FVector(300.0, 1.0, 0.0));
    // The element type is spelled out because the pointers are of different classes, from which a
    // plain braced list could not deduce one.
    for (UObject* Object : std::initializer_list<UObject*>{Root, Left, Right, Late})
    {
        Object->DestroyObject();
    }
}

TEST(SceneComponents, AMoveReachesTheSubtreeOnceUntilReadAndStandingStillReachesNothing)
{
    USceneComponent* Root = NewObject<USceneComponent>();
    auto* Child = NewObject<UMoveCountingComponent>();
    auto* Grandchild = NewObject<UMoveCountingComponent>();
    Child->SetupAttachment(Root);
    Grandchild->SetupAttachment(Child);
    Child->SetRelativeLocation(FVector(10.0, 0.0, 0.0));
    Grandchild->SetRelativeLocation(FVector(0.0, 1.0, 0.0));
    (void)Grandchild->GetComponentTransform();
    // Reading the grandchild works out the child's transform on the way, so one read makes both
    // ready to hear the next move.
    Child->MovesHeard = 0;
    Grandchild->MovesHeard = 0;

    // Three moves with nobody looking: each below hears of it once, and reads the last place.
    for (double X : {1.0, 2.0, 3.0})
    {
        Root->SetRelativeLocation(FVector(X, 0.0, 0.0));
    }
    EXPECT_EQ(Child->MovesHeard, 1);
    EXPECT_EQ(Grandchild->MovesHeard, 1);
    // The root's last X of 3 plus the child's 10 gives 13; the grandchild adds 1 in Y.
    ExpectNear(Grandchild->GetComponentLocation(), FVector(13.0, 1.0, 0.0));

    // Only the child read: the next move reaches the child again and the grandchild still follows.
    Root->SetWorldLocation(FVector(100.0, 0.0, 0.0));
    ExpectNear(Child->GetComponentLocation(), FVector(110.0, 0.0, 0.0));
    Root->SetWorldLocation(FVector(200.0, 0.0, 0.0));
    // One from the three moves above, one from the move to 100 and, since the child was read in
    // between, one from the move to 200.
    EXPECT_EQ(Child->MovesHeard, 3);
    ExpectNear(Child->GetComponentLocation(), FVector(210.0, 0.0, 0.0));
    // Not read between the two moves, so it was already out of date when the second came; it must
    // still follow the child to 210.
    ExpectNear(Grandchild->GetComponentLocation(), FVector(210.0, 1.0, 0.0));

    // Set where it already is, the root tells nobody.
    const int ChildBefore = Child->MovesHeard;
    // Both were read just above and would hear a real move, so an unchanged count shows that none
    // was sent. Location, rotation and the whole transform are each set to what they already are.
    Root->SetWorldLocation(FVector(200.0, 0.0, 0.0));
    Root->SetRelativeRotation(Root->GetRelativeRotation());
    Root->SetWorldTransform(Root->GetComponentTransform());
    EXPECT_EQ(Child->MovesHeard, ChildBefore);

    // A new parent at the same place still refreshes what the child caches.
    USceneComponent* Other = NewObject<USceneComponent>();
    Other->SetRelativeLocation(FVector(0.0, 50.0, 0.0));
    Child->AttachToComponent(Other, FAttachmentTransformRules::KeepRelativeTransform);
    // The child keeps its relative (10, 0, 0) under the new parent at Y 50, and the grandchild
    // adds 1: (10, 51, 0). Its last read gave X 210, so a cache kept across the change of parent
    // would show here.
    ExpectNear(Grandchild->GetComponentLocation(), FVector(10.0, 51.0, 0.0));
    // With no parent left, the kept relative location becomes the world location: the child is at
    // X 10 and the grandchild at (10, 1, 0).
    Child->DetachFromComponent(FAttachmentTransformRules::KeepRelativeTransform);
    ExpectNear(Grandchild->GetComponentLocation(), FVector(10.0, 1.0, 0.0));
    for (UObject* Object : std::initializer_list<UObject*>{Root, Child, Grandchild, Other})
    {
        Object->DestroyObject();
    }
}
