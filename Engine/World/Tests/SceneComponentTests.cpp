#include "WorldTestTypes.h"

#include <gtest/gtest.h>

namespace
{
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
    ExpectNear(Hand->GetComponentLocation(), FVector(95.0, 10.0, 0.0));
    ExpectNear(Root->GetRightVector(), FVector(-1.0, 0.0, 0.0));

    // Moving the root moves the children.
    Root->SetWorldLocation(FVector(0.0, 0.0, 50.0));
    ExpectNear(Hand->GetComponentLocation(), FVector(-5.0, 10.0, 50.0));

    // A world location is kept through the parent's transform.
    Hand->SetWorldLocation(FVector(0.0, 0.0, 0.0));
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
    ASSERT_TRUE(B->AttachToComponent(A, FAttachmentTransformRules::KeepWorldTransform));
    ExpectNear(B->GetComponentLocation(), FVector(0.0, 3.0, 0.0));
    ExpectNear(B->GetRelativeLocation(), FVector(-10.0, 3.0, 0.0));
    EXPECT_FALSE(A->AttachToComponent(B, FAttachmentTransformRules::KeepRelativeTransform));
    EXPECT_FALSE(A->AttachToComponent(A, FAttachmentTransformRules::KeepRelativeTransform));
    ASSERT_TRUE(B->AttachToComponent(A, FAttachmentTransformRules::SnapToTargetNotIncludingScale, FName("Hand")));
    ExpectNear(B->GetComponentLocation(), FVector(10.0, 0.0, 0.0));
    EXPECT_EQ(B->GetAttachSocketName(), FName("Hand"));
    B->DetachFromComponent();
    ExpectNear(B->GetComponentLocation(), FVector(10.0, 0.0, 0.0));
    EXPECT_TRUE(A->GetAttachChildren().empty());
    // Destroying a parent leaves the child unattached, not dangling.
    B->AttachToComponent(A, FAttachmentTransformRules::KeepRelativeTransform);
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
    EXPECT_TRUE(Child->IsVisible());
    Parent->SetVisibility(false, true);
    EXPECT_FALSE(Child->IsVisible());
    Parent->SetHiddenInGame(true, true);
    EXPECT_TRUE(Child->IsHiddenInGame());
    EXPECT_FALSE(Child->ShouldRender());
    Parent->DestroyObject();
    Child->DestroyObject();
}
