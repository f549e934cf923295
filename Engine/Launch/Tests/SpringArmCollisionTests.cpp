// The camera arm against real collision: the physics module's scene is linked here.
#include "Render/CameraComponent.h"
#include "Render/SpringArmComponent.h"

#include "Framework/Pawn.h"

#include "Physics/BoxComponent.h"
#include "Physics/CapsuleComponent.h"
#include "Physics/CollisionProfiles.h"

#include "World/CollisionScene.h"
#include "World/World.h"

#include "TestGamePhysics.h"

#include <gtest/gtest.h>

#include <memory>

namespace
{
// A pawn standing in its own capsule at the origin, its arm reaching 300 cm along -X,
// and a 20 cm wall whose near face is at X = -140.
class FSpringArmCollisionTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        Game = FTestGame::Builder("SpringArmCollision").BeginPlay().Build();
        World = Game->GetWorld();
        ASSERT_NE(UCollisionScene::Get(World), nullptr);

        Pawn = World->SpawnActor<APawn>();
        auto* Capsule = NewObject<UCapsuleComponent>(Pawn, nullptr, "Capsule");
        Capsule->SetCapsuleSize(40.0, 90.0);
        Capsule->SetCollisionProfileName(FCollisionProfiles::Pawn());
        Capsule->RegisterComponent();
        Arm = NewObject<USpringArmComponent>(Pawn, nullptr, "Arm");
        Arm->SetupAttachment(Capsule);
        Arm->RegisterComponent();
        Camera = NewObject<UCameraComponent>(Pawn, nullptr, "Camera");
        Camera->SetupAttachment(Arm, USpringArmComponent::SocketName);
        Camera->RegisterComponent();

        Wall = VNTestGame::AddBlockingBox(World, FVector(-150.0, 0.0, 0.0), FVector(10.0, 500.0, 500.0));
    }
    void TearDown() override { Game.reset(); }

    std::unique_ptr<FTestGame> Game;
    UWorld* World = nullptr;
    APawn* Pawn = nullptr;
    USpringArmComponent* Arm = nullptr;
    UCameraComponent* Camera = nullptr;
    UBoxComponent* Wall = nullptr;
};
} // namespace

TEST_F(FSpringArmCollisionTest, AWallOnTheProbesChannelPullsTheEndInFrontOfIt)
{
    // The 12 cm probe stops with its centre 12 cm short of the face, at X = -128.
    struct FCase
    {
        const char* Name;
        bool bDoCollisionTest;
        ECollisionChannel ProbeChannel;
        ECollisionResponse WallToCamera;
        double ExpectedEndX;
    };
    const FCase Cases[] = {
        {"probe on, the wall blocks cameras", true, ECollisionChannel::Camera, ECollisionResponse::Block, -128.0},
        {"probe off", false, ECollisionChannel::Camera, ECollisionResponse::Block, -300.0},
        {"the wall lets cameras through", true, ECollisionChannel::Camera, ECollisionResponse::Ignore, -300.0},
        {"probing on another channel", true, ECollisionChannel::Visibility, ECollisionResponse::Ignore, -128.0},
    };
    for (const FCase& Case : Cases)
    {
        SCOPED_TRACE(Case.Name);
        Arm->bDoCollisionTest = Case.bDoCollisionTest;
        Arm->ProbeChannel = Case.ProbeChannel;
        Wall->SetCollisionResponseToChannel(ECollisionChannel::Camera, Case.WallToCamera);
        World->Tick(1.0f / 60.0f);

        const FVector End = Camera->GetComponentLocation();
        EXPECT_NEAR(End.X, Case.ExpectedEndX, 1.0);
        EXPECT_NEAR(End.Y, 0.0, 1e-6);
        EXPECT_NEAR(End.Z, 0.0, 1e-6);
        EXPECT_EQ(Arm->IsCollisionFixApplied(), Case.ExpectedEndX > -300.0);
        EXPECT_TRUE(Arm->GetUnfixedCameraPosition().Equals(FVector(-300.0, 0.0, 0.0), 1e-6)) << "the wish is kept";
    }
}
