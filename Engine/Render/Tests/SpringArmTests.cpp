/*
 * Checks where a camera on a spring arm's socket ends up at rest, under a controller's rotation,
 * between updates and with lag. The cases change the pawn, the arm or the control rotation, let
 * the arm update, usually by ticking one fixed frame, and compare the camera's world position with
 * numbers worked out by hand. The fixture sets neither arm length nor lag speed, so the expected
 * values rest on the component's defaults of 300 and 10.
 */
#include "Render/CameraComponent.h"
#include "Render/SpringArmComponent.h"

#include "Framework/Controller.h"
#include "Framework/Pawn.h"

#include "World/CollisionScene.h"
#include "World/World.h"

#include "TestGame.h"

#include <gtest/gtest.h>

#include <memory>

namespace
{
constexpr float FrameTime = 1.0f / 60.0f;

// A pawn at (100, 0, 90) with a root, an arm aimed 50 cm above it, and a camera on the arm's socket.
class FSpringArmTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        Game = FTestGame::Builder("SpringArmMap").FixedDelta(FrameTime).BeginPlay().Build();
        World = Game->GetWorld();
        // A fatal failure in SetUp makes gtest skip the test body, so no case measures an arm that
        // collision could have shortened.
        ASSERT_EQ(UCollisionScene::Get(World), nullptr) << "these cases need a world without collision";
        Pawn = Game->Spawn<APawn>();
        auto* Root = NewObject<USceneComponent>(Pawn, nullptr, "Root");
        Root->RegisterComponent();
        Pawn->SetActorLocation(FVector(100, 0, 90));
        Arm = NewObject<USpringArmComponent>(Pawn, nullptr, "Arm");
        Arm->SetupAttachment(Root);
        // Puts the arm's origin at 90 + 50 = 140, the height from which the expected positions are
        // worked out.
        Arm->TargetOffset = FVector(0, 0, 50);
        Arm->RegisterComponent();
        Camera = NewObject<UCameraComponent>(Pawn, nullptr, "Camera");
        // On the socket rather than on the arm itself, so the camera shows the arm's end while the
        // arm component stays at the root.
        Camera->SetupAttachment(Arm, USpringArmComponent::SocketName);
        Camera->RegisterComponent();
    }
    void TearDown() override { Game.reset(); }

    void ExpectCameraAt(const FVector& Expected, double Tolerance = 1e-6)
    {
        EXPECT_TRUE(Camera->GetComponentLocation().Equals(Expected, Tolerance))
            << Camera->GetComponentLocation().ToString() << " instead of " << Expected.ToString();
    }

    std::unique_ptr<FTestGame> Game;
    UWorld* World = nullptr;
    APawn* Pawn = nullptr;
    USpringArmComponent* Arm = nullptr;
    UCameraComponent* Camera = nullptr;
};
} // namespace

TEST_F(FSpringArmTest, AtRestTheEndLiesTheArmLengthBehindTheOriginPlusTheTurnedSocketOffset)
{
    // Origin (100, 0, 140), arm 300 long; sin 30 = 0.5, 300 cos 30 = 259.8076.
    struct FCase
    {
        const char* Name;
        FRotator ArmRotation;
        FVector SocketOffset;
        FVector ExpectedEnd;
    };
    // In the second row the arm's end is (100, -300, 140) before the offset; at yaw 90 right
    // points along -X, so 20 right and 10 up give (80, -300, 150). In the fourth the arm reaches
    // back along +X to 100 + 259.8076, and right is -Y.
    const FCase Cases[] = {
        {"level along +X", FRotator(0, 0, 0), FVector(0, 0, 0), FVector(-200, 0, 140)},
        {"turned to +Y, offset right and up", FRotator(0, 90, 0), FVector(0, 20, 10), FVector(80, -300, 150)},
        {"looking down", FRotator(-30, 0, 0), FVector(0, 0, 0), FVector(-159.8076, 0, 290)},
        {"looking down toward -X, offset right", FRotator(-30, 180, 0), FVector(0, 50, 0), FVector(359.8076, -50, 290)},
    };
    for (const FCase& Case : Cases)
    {
        SCOPED_TRACE(Case.Name);
        Arm->SetRelativeRotation(Case.ArmRotation);
        Arm->SocketOffset = Case.SocketOffset;
        World->Tick(FrameTime);
        ExpectCameraAt(Case.ExpectedEnd, 1e-3);
        EXPECT_TRUE(Arm->GetUnfixedCameraPosition().Equals(Case.ExpectedEnd, 1e-3));
        EXPECT_FALSE(Arm->IsCollisionFixApplied());
        EXPECT_TRUE(Camera->GetComponentRotation().Equals(Case.ArmRotation)) << Camera->GetComponentRotation().ToString();
        EXPECT_EQ(Arm->GetComponentLocation(), FVector(100, 0, 90)) << "the arm itself stays put";
        EXPECT_TRUE(Arm->DoesSocketExist(USpringArmComponent::SocketName));
        EXPECT_FALSE(Arm->DoesSocketExist(FName("Elsewhere")));
    }
}

TEST_F(FSpringArmTest, ThePawnsControlRotationAimsTheArmOnlyWhenAsked)
{
    AController* Controller = World->SpawnActor<AController>();
    Controller->Possess(Pawn);
    const FRotator Control(-20, 30, 0);
    Controller->SetControlRotation(Control);
    const FVector Origin(100, 0, 140);

    World->Tick(FrameTime);
    // The flag is still off, so possession and a control yaw of 30 must leave the arm pointing
    // along +X.
    ExpectCameraAt(Origin - FVector(300, 0, 0));

    Arm->bUsePawnControlRotation = true;
    World->Tick(FrameTime);
    ExpectCameraAt(Origin - Control.Vector() * 300.0);
    EXPECT_TRUE(Camera->GetComponentRotation().Equals(Control)) << Camera->GetComponentRotation().ToString();
    EXPECT_TRUE(Arm->GetComponentRotation().Equals(FRotator(0, 0, 0))) << "only the socket turns";
}

TEST_F(FSpringArmTest, TheSocketsChildSeesEachUpdateAtOnceAndFollowsTheArmBetweenUpdates)
{
    AController* Controller = World->SpawnActor<AController>();
    Controller->Possess(Pawn);
    Arm->bUsePawnControlRotation = true;
    World->Tick(FrameTime);
    ExpectCameraAt(FVector(-200, 0, 140));

    // Turning the control rotation moves no component, so only the arm can tell the camera.
    Controller->SetControlRotation(FRotator(0, 90, 0));
    World->Tick(FrameTime);
    ExpectCameraAt(FVector(100, -300, 140));

    Arm->SocketOffset = FVector(0, 0, 25);
    // Called directly instead of ticking: the new offset has to reach the camera within this call,
    // from 140 up to 165.
    Arm->UpdateDesiredArmLocation(false, false, 0.0f);
    ExpectCameraAt(FVector(100, -300, 165));

    // No update follows the move, so the camera gets there by attachment alone: -300 + 1000 = 700.
    Pawn->SetActorLocation(FVector(100, 1000, 90));
    ExpectCameraAt(FVector(100, 700, 165));
}

TEST_F(FSpringArmTest, LagTrailsAMoveWithinItsLimitAndCatchesUp)
{
    // One frame at speed 10 closes a sixth of the 600 cm jump, leaving 500 behind.
    struct FCase
    {
        const char* Name;
        float MaxDistance;
        bool bResetAfterMove;
        double ExpectedTrail;
    };
    const FCase Cases[] = {
        {"no limit", 0.0f, false, 500.0},
        {"limited to 50 cm", 50.0f, false, 50.0},
        {"reset after a teleport", 0.0f, true, 0.0},
    };
    for (const FCase& Case : Cases)
    {
        SCOPED_TRACE(Case.Name);
        Pawn->SetActorLocation(FVector(100, 0, 90));
        // A tick without lag settles the arm at the start position, so the previous case's trail
        // cannot carry over into this one.
        Arm->bEnableCameraLag = false;
        World->Tick(FrameTime);
        Arm->bEnableCameraLag = true;
        Arm->CameraLagMaxDistance = Case.MaxDistance;
        World->Tick(FrameTime);
        ExpectCameraAt(FVector(-200, 0, 140), 1e-6);

        Pawn->SetActorLocation(FVector(700, 0, 90));
        if (Case.bResetAfterMove)
        {
            Arm->ResetLag();
        }
        World->Tick(FrameTime);
        // The end belongs at 700 - 300 = 400; a trail of 500 puts the camera at -100, the 50 cm
        // limit at 350.
        ExpectCameraAt(FVector(400 - Case.ExpectedTrail, 0, 140), 1e-3);
        EXPECT_TRUE(Arm->GetUnfixedCameraPosition().Equals(Camera->GetComponentLocation(), 1e-9));

        // Each frame leaves 5/6 of the gap, and 500 * (5/6)^120 is far below the tolerance.
        for (int32 Frame = 0; Frame < 120; ++Frame)
        {
            World->Tick(FrameTime);
        }
        ExpectCameraAt(FVector(400, 0, 140), 1e-3);
    }
}
