/*
 * Checks where a player's view comes from: a live explicit view target goes before the possessed
 * pawn, an active camera on the pawn goes before its eyes, and with neither pawn nor target there
 * is no view. The fixture spawns player and pawn but leaves them apart, so a test that needs the
 * pair calls Possess first. The last test leaves the player out and drives the free camera
 * directly, feeding it input states and reading its view back.
 */
#include "Render/CameraComponent.h"
#include "Render/PlayerView.h"

#include "Framework/Pawn.h"
#include "Framework/PlayerController.h"
#include "Framework/PlayerStart.h"

#include "World/World.h"

#include "Input/InputState.h"

#include "TestGame.h"

#include <gtest/gtest.h>

#include <memory>

namespace
{
class FPlayerViewTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        Game = FTestGame::Builder("ViewMap").Build();
        World = Game->GetWorld();
        Player = Game->Spawn<APlayerController>();
        Pawn = Game->Spawn<APawn>();
        // The root must exist before SetActorLocation, and it is what AddCamera attaches to.
        auto* Root = NewObject<USceneComponent>(Pawn, nullptr, "Root");
        Root->RegisterComponent();
        Pawn->SetActorLocation(FVector(100, 0, 90));
    }
    void TearDown() override { Game.reset(); }

    UCameraComponent* AddCamera(const FVector& RelativeLocation)
    {
        auto* Camera = NewObject<UCameraComponent>(Pawn, nullptr, "Camera");
        Camera->SetupAttachment(Pawn->GetRootComponent());
        // Relative to the pawn's root at (100, 0, 90), so an offset of (-300, 0, 60) puts the
        // camera at (-200, 0, 150) in the world.
        Camera->SetRelativeLocation(RelativeLocation);
        Camera->RegisterComponent();
        return Camera;
    }

    std::unique_ptr<FTestGame> Game;
    UWorld* World = nullptr;
    APlayerController* Player = nullptr;
    APawn* Pawn = nullptr;
};
} // namespace

TEST_F(FPlayerViewTest, NothingToLookThroughWithoutAPawnOrTarget)
{
    FMinimalViewInfo View;
    // An unusual value, so a failed call that still wrote a default field of view would show.
    View.FOV = 33.0f;
    EXPECT_FALSE(VNView::CalcPlayerView(*Player, 0.0f, View));
    EXPECT_EQ(View.FOV, 33.0f) << "untouched";
}

TEST_F(FPlayerViewTest, APawnWithoutACameraLooksFromItsEyesAlongTheControlRotation)
{
    Player->Possess(Pawn);
    Player->SetControlRotation(FRotator(-10, 45, 0));
    FMinimalViewInfo View;
    ASSERT_TRUE(VNView::CalcPlayerView(*Player, 0.0f, View));
    EXPECT_EQ(View.Location, FVector(100, 0, 90 + Pawn->BaseEyeHeight));
    EXPECT_EQ(View.Rotation, FRotator(-10, 45, 0));
    EXPECT_EQ(View.FOV, 90.0f);
}

TEST_F(FPlayerViewTest, TheFirstActiveCameraGivesPlaceRotationAndFieldOfView)
{
    Player->Possess(Pawn);
    Player->SetControlRotation(FRotator(-20, 30, 0));
    UCameraComponent* Off = AddCamera(FVector(0, 0, 500));
    // Added first but switched off. Had it been picked, the view would sit at height 590 instead
    // of 150.
    Off->SetActive(false);
    UCameraComponent* Camera = AddCamera(FVector(-300, 0, 60));
    Camera->SetFieldOfView(75.0f);
    FMinimalViewInfo View;
    ASSERT_TRUE(VNView::CalcPlayerView(*Player, 0.0f, View));
    EXPECT_EQ(View.Location, FVector(-200, 0, 150));
    EXPECT_EQ(View.Rotation, FRotator(0, 0, 0)) << "the camera's own rotation";
    EXPECT_EQ(View.FOV, 75.0f);

    Camera->bUsePawnControlRotation = true;
    ASSERT_TRUE(VNView::CalcPlayerView(*Player, 0.0f, View));
    EXPECT_EQ(View.Rotation, FRotator(-20, 30, 0));
}

TEST_F(FPlayerViewTest, AnExplicitViewTargetWinsWhileItLives)
{
    Player->Possess(Pawn);
    AActor* Overview = World->SpawnActor<APlayerStart>(FTransform(FRotator(-45, 180, 0), FVector(0, 0, 1000)));
    Player->SetViewTarget(Overview);
    FMinimalViewInfo View;
    ASSERT_TRUE(VNView::CalcPlayerView(*Player, 0.0f, View));
    EXPECT_EQ(View.Location, FVector(0, 0, 1000));
    EXPECT_TRUE(View.Rotation.Equals(FRotator(-45, 180, 0)));

    // Destroying the target must not leave the player with a dead actor: the view target falls
    // back to the pawn, whose X is 100.
    Overview->Destroy();
    EXPECT_EQ(Player->GetViewTarget(), Pawn);
    ASSERT_TRUE(VNView::CalcPlayerView(*Player, 0.0f, View));
    EXPECT_EQ(View.Location.X, 100.0);
}

TEST_F(FPlayerViewTest, TheFreeCameraStartsAtThePlayerStartAndFlies)
{
    World->SpawnActor<APlayerStart>(FTransform(FRotator(0, 90, 0), FVector(100, 200, 100)));
    FFreeCamera Camera;
    Camera.PlaceInWorld(*World);
    // The view sits 64 above the start: 100 + 64 = 164.
    EXPECT_EQ(Camera.GetView().Location, FVector(100, 200, 164));
    EXPECT_TRUE(Camera.GetView().Rotation.Equals(FRotator(0, 90, 0)));

    FInputState Input;
    Input.Apply(FInputEvent::Press(EKeys::W));
    Camera.Update(Input, 0.5f);
    // The start's yaw of 90 makes forward +Y, so half a second of W adds half of Speed to Y alone.
    EXPECT_TRUE(Camera.GetView().Location.Equals(FVector(100, 200 + FFreeCamera::Speed * 0.5, 164), 1e-3));

    Input.Apply(FInputEvent::Press(EKeys::LeftShift));
    Input.Apply(FInputEvent::Press(EKeys::E));
    // Puts the camera back at the origin facing +X. W is still held in Input, so W, E and shift
    // act together in the next update.
    Camera.Place(FMinimalViewInfo());
    Camera.Update(Input, 0.1f);
    const double Step = FFreeCamera::Speed * FFreeCamera::FastFactor * 0.1;
    EXPECT_TRUE(Camera.GetView().Location.Equals(FVector(Step, 0, Step) / std::sqrt(2.0), 1e-3))
        << "forward and up, at one speed: " << Camera.GetView().Location.ToString();

    // A fresh state holds no keys, and the update takes zero seconds, so mouse turning must not be
    // scaled by time.
    FInputState Look;
    Look.Apply(FInputEvent::Axis(EKeys::MouseX, 100.0f));
    Look.Apply(FInputEvent::Axis(EKeys::MouseY, 10000.0f));
    Camera.Update(Look, 0.0f);
    EXPECT_NEAR(Camera.GetView().Rotation.Yaw, 100.0 * FFreeCamera::DegreesPerCount, 1e-4);
    EXPECT_EQ(Camera.GetView().Rotation.Pitch, 89.0) << "never over the top";
}
