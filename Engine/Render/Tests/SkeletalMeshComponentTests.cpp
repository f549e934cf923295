/*
 * Checks how a skeletal mesh component poses its bones, carries what is attached to them and hands
 * its pose to the renderer. A world tick advances the clip but may leave the pose stale; reading a
 * socket, or the location of something attached to one, then works it out on demand. Where the
 * game is drawn, a tick poses at once if something hangs on a bone. The order of reads therefore
 * matters: a socket read placed before an IsPoseStale check would change its answer.
 */
#include "Render/SkeletalMeshComponent.h"

#include "Render/RenderScene.h"
#include "Render/SceneGather.h"
#include "Render/SceneView.h"
#include "Render/StaticMeshComponent.h"

#include "World/World.h"

#include "Object/Class.h"
#include "Object/Reflection.h"

#include "SkinnedTestMesh.h"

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
    // Classes are looked up by name without the leading U.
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
    // Under this default the clip's time moves on with each tick, but the bones aren't necessarily
    // refreshed; the pose tests below build on it.
    EXPECT_EQ(Body->Mesh->VisibilityBasedAnimTickOption, EVisibilityBasedAnimTickOption::AlwaysTickPose);
    EXPECT_EQ(VNEnum::ToString(EVisibilityBasedAnimTickOption::OnlyTickPoseWhenRendered), "OnlyTickPoseWhenRendered");
    FCollisionGeometry Shape;
    EXPECT_FALSE(Body->Mesh->GetCollisionGeometry(Shape)) << "no asset, no shape";
    World->DestroyWorld();
}

namespace
{
class FPosedBodyTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        World = UWorld::CreateWorld("BodyMap", ENetMode::DedicatedServer, nullptr);
        World->BeginPlay();
        Body = World->SpawnActor<ABodyActor>(FTransform(FVector(10, 20, 100)));
        Asset = MakeArmMesh();
        // Owned by the body but attached to nothing yet, so each test chooses whether a bone
        // carries something.
        Held = NewObject<UStaticMeshComponent>(Body);
        Held->RegisterComponent();
    }
    void TearDown() override
    {
        // The world goes first because the body's mesh component may still be using the asset,
        // which is created apart from the world and has to be destroyed separately.
        World->DestroyWorld();
        Asset->DestroyObject();
    }

    UWorld* World = nullptr;
    ABodyActor* Body = nullptr;
    USkeletalMesh* Asset = nullptr;
    UStaticMeshComponent* Held = nullptr;
};
} // namespace

TEST_F(FPosedBodyTest, AClipMovesTheSocketAndWhatHangsOnIt)
{
    Body->Mesh->SetSkeletalMesh(Asset);
    Body->Mesh->SetAnimInstanceClass(UAnimInstance::StaticClass());
    EXPECT_TRUE(Body->Mesh->DoesSocketExist("arm"));
    EXPECT_FALSE(Body->Mesh->DoesSocketExist("hand_r"));
    Held->AttachToComponent(Body->Mesh, FAttachmentTransformRules::SnapToTargetNotIncludingScale, "arm");
    // Snapping puts the component on the socket, so the offset is set afterwards and counts from
    // the arm, not from the body's root.
    Held->SetRelativeLocation(FVector(0, 10, 0));
    // The mesh sits 90 below the body's root at (10, 20, 100): the arm 100 above it.
    EXPECT_EQ(Held->GetComponentLocation(), FVector(10, 30, 110));

    Body->Mesh->GetAnimInstance()->PlayClip(Asset->FindClip("Raise"), false);
    // On a dedicated server too: the clip advances and the bones follow.
    World->Tick(0.5f);
    // The arm starts at 110 (10 for the mesh plus 100 for the bone), so half a second of the clip
    // has raised it by 25.
    EXPECT_NEAR(Body->Mesh->GetSocketTransform("arm").GetLocation().Z, 135.0, 1e-6);
    EXPECT_NEAR(Held->GetComponentLocation().Z, 135.0, 1e-6);
    EXPECT_EQ(Body->Mesh->GetSocketTransform("missing").GetLocation(), Body->Mesh->GetComponentLocation())
        << "an unknown socket is the component itself";

    // Done while Held is still attached to the arm: taking the asset away must drop the sockets
    // and skin matrices even when something uses them.
    Body->Mesh->SetSkeletalMesh(nullptr);
    EXPECT_FALSE(Body->Mesh->DoesSocketExist("arm"));
    EXPECT_TRUE(Body->Mesh->GetSkinMatrices().empty());
}

TEST_F(FPosedBodyTest, WithNothingOnItsBonesThePoseIsWorkedOutOnlyWhenRead)
{
    Body->Mesh->SetSkeletalMesh(Asset);
    Body->Mesh->SetAnimInstanceClass(UAnimInstance::StaticClass());
    Body->Mesh->GetAnimInstance()->PlayClip(Asset->FindClip("Raise"), false);
    World->Tick(0.5f);
    EXPECT_TRUE(Body->Mesh->IsPoseStale()) << "a server nobody draws on poses nothing it isn't asked about";
    EXPECT_NEAR(Body->Mesh->GetSocketTransform("arm").GetLocation().Z, 135.0, 1e-6) << "a read sees the latest clip time";
    EXPECT_FALSE(Body->Mesh->IsPoseStale());

    // Something on a bone: this server still poses only when asked, and the thing follows the bone.
    Held->AttachToComponent(Body->Mesh, FAttachmentTransformRules::SnapToTargetNotIncludingScale, "arm");
    World->Tick(0.1f);
    EXPECT_TRUE(Body->Mesh->IsPoseStale()) << "nothing hanging on a bone is drawn on a dedicated server";
    // Held's location is read before the arm's socket on purpose. The socket read poses the mesh
    // too, so doing it first would hide whether asking Held alone is enough.
    const double HeldZ = Held->GetComponentLocation().Z;
    EXPECT_FALSE(Body->Mesh->IsPoseStale()) << "asking where it is poses the mesh";
    EXPECT_NEAR(HeldZ, Body->Mesh->GetSocketTransform("arm").GetLocation().Z, 1e-9);
    EXPECT_GT(HeldZ, 135.0) << "at the clip's latest time";

    // An empty socket name attaches Held to the component itself, not to a bone. With no bone
    // carrying anything, only the tick option can explain the fresh pose below.
    Held->AttachToComponent(Body->Mesh, FAttachmentTransformRules::SnapToTargetNotIncludingScale, FName());
    Body->Mesh->VisibilityBasedAnimTickOption = EVisibilityBasedAnimTickOption::AlwaysTickPoseAndRefreshBones;
    World->Tick(0.1f);
    EXPECT_FALSE(Body->Mesh->IsPoseStale()) << "refreshing bones every tick is asked for";
}

// Where the game is drawn (a client, a listen server, a game on its own), something hanging on a
// bone makes every tick pose at once, so it never lags the bone.
TEST(SkeletalMeshComponent, WhereTheGameIsDrawnABoneWithSomethingOnItPosesEveryTick)
{
    for (const ENetMode Mode : {ENetMode::Standalone, ENetMode::ListenServer, ENetMode::Client})
    {
        UWorld* World = UWorld::CreateWorld("BodyMap", Mode, nullptr);
        World->BeginPlay();
        auto* Body = World->SpawnActor<ABodyActor>(FTransform(FVector(10, 20, 100)));
        USkeletalMesh* Asset = MakeArmMesh();
        auto* Held = NewObject<UStaticMeshComponent>(Body);
        Held->RegisterComponent();
        Body->Mesh->SetSkeletalMesh(Asset);
        Body->Mesh->SetAnimInstanceClass(UAnimInstance::StaticClass());
        Body->Mesh->GetAnimInstance()->PlayClip(Asset->FindClip("Raise"), false);
        World->Tick(0.5f);
        EXPECT_TRUE(Body->Mesh->IsPoseStale()) << "mode " << static_cast<int>(Mode) << ": nothing on a bone yet";
        Held->AttachToComponent(Body->Mesh, FAttachmentTransformRules::SnapToTargetNotIncludingScale, "arm");
        World->Tick(0.1f);
        // Nothing has asked for a location since the tick, so the tick itself must have worked out
        // the pose. Reading Held or the socket before this check would make it pass regardless.
        EXPECT_FALSE(Body->Mesh->IsPoseStale()) << "mode " << static_cast<int>(Mode);
        EXPECT_NEAR(Held->GetComponentLocation().Z, Body->Mesh->GetSocketTransform("arm").GetLocation().Z, 1e-9);
        World->DestroyWorld();
        Asset->DestroyObject();
    }
}

TEST_F(FPosedBodyTest, TheSceneGathersTheMeshWithItsPoseOnlyWhenItHasOne)
{
    FSceneView View;
    FRenderScene Scene;
    VNScene::GatherScene(*World, View, Scene);
    EXPECT_TRUE(Scene.SkeletalMeshes.empty()) << "no asset, nothing drawn";

    // No anim instance is set in this test: an asset alone is enough to be drawn, in its reference
    // pose.
    Body->Mesh->SetSkeletalMesh(Asset);
    VNScene::GatherScene(*World, View, Scene);
    ASSERT_EQ(Scene.SkeletalMeshes.size(), 1u);
    // Refers into the scene's own list, so it is good only until the next gather.
    const FSkeletalDrawItem& Item = Scene.SkeletalMeshes[0];
    EXPECT_EQ(Item.Mesh, Asset);
    EXPECT_EQ(Item.Transform.GetLocation(), FVector(10, 20, 10));
    ASSERT_EQ(Item.Skin.size(), 2u);
    // Skin matrices work in the mesh's own space: the point stays at (0, 0, 120) although the
    // component is at (10, 20, 10), which the item's Transform carries separately.
    EXPECT_EQ(Item.Skin[1].TransformPosition(FVector(0, 0, 120)), FVector(0, 0, 120)) << "the reference pose moves nothing";

    Body->Mesh->SetVisibility(false);
    // The same scene held one mesh after the last gather, so an empty list also shows that
    // gathering replaces old items and doesn't add to them.
    VNScene::GatherScene(*World, View, Scene);
    EXPECT_TRUE(Scene.SkeletalMeshes.empty());
}
