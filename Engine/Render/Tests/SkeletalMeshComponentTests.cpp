#include "Render/SkeletalMeshComponent.h"

#include "World/World.h"

#include "Object/Class.h"
#include "Object/Reflection.h"

#include <gtest/gtest.h>

namespace
{
// An actor that carries a body mesh under its root, as a character does.
class ABodyActor : public AActor
{
    VN_CLASS(ABodyActor, AActor)
public:
    ABodyActor()
    {
        Root = CreateDefaultSubobject<USceneComponent>("Root");
        SetRootComponent(Root);
        Mesh = CreateDefaultSubobject<USkeletalMeshComponent>("Mesh");
        Mesh->SetupAttachment(Root);
        Mesh->SetRelativeLocation(FVector(0, 0, -90));
    }
    USceneComponent* Root = nullptr;
    USkeletalMeshComponent* Mesh = nullptr;
};
} // namespace

VN_IMPLEMENT_CLASS(ABodyActor)

TEST(SkeletalMeshComponent, IsAClassOfItsOwnMadeAsADefaultSubobjectAndAttached)
{
    UClass* Class = UClass::FindClass("SkeletalMeshComponent");
    ASSERT_EQ(Class, USkeletalMeshComponent::StaticClass());
    EXPECT_TRUE(Class->IsChildOf(UMeshComponent::StaticClass()));

    UWorld* World = UWorld::CreateWorld("BodyMap", ENetMode::Standalone, nullptr);
    World->BeginPlay();
    auto* Body = World->SpawnActor<ABodyActor>(FTransform(FVector(10, 20, 100)));
    ASSERT_NE(Body, nullptr);
    EXPECT_EQ(Body->FindComponentByClass<USkeletalMeshComponent>(), Body->Mesh);
    EXPECT_TRUE(Body->Mesh->IsRegistered());
    EXPECT_EQ(Body->Mesh->GetAttachParent(), Body->Root);
    EXPECT_EQ(Body->Mesh->GetComponentLocation(), FVector(10, 20, 10));
    EXPECT_EQ(Body->Mesh->VisibilityBasedAnimTickOption, EVisibilityBasedAnimTickOption::AlwaysTickPose);
    EXPECT_EQ(VNEnum::ToString(EVisibilityBasedAnimTickOption::OnlyTickPoseWhenRendered), "OnlyTickPoseWhenRendered");
    FCollisionGeometry Shape;
    EXPECT_FALSE(Body->Mesh->GetCollisionGeometry(Shape)) << "no asset, no shape";
    World->DestroyWorld();
}
