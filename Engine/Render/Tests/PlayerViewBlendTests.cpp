/*
 * Checks how a player's view passes from one view target to another, over a blend time or at once.
 * The fixture builds a fresh game with a possessed pawn and two other actors, each carrying a
 * camera. A test starts a blend on the player controller, steps the game, then compares the view
 * from VNView::CalcPlayerView with a value worked out by hand. Reading the view matters to the
 * sequence too, since a locked blend holds the last view read.
 */
#include "Render/CameraComponent.h"
#include "Render/PlayerView.h"

#include "Framework/Pawn.h"
#include "Framework/PlayerController.h"

#include "World/World.h"

#include "TestGame.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

namespace
{
// A pawn looking through its camera at (0, 0, 100) and two lookouts along +X; steps of 1/8 s.
class FPlayerViewBlendTest : public ::testing::Test
{
protected:
    // An eighth is exact in binary, so half a second is exactly four steps with no rounding error.
    static constexpr float Step = 0.125f;

    void SetUp() override
    {
        Game = FTestGame::Builder("ViewBlendMap").FixedDelta(Step).BeginPlay().Build();
        Player = Game->Spawn<APlayerController>();
        Pawn = Game->Spawn<APawn>();
        PawnCamera = AddCamera(*Pawn, FVector(0, 0, 100), FRotator(0, 0, 0), 90.0f);
        // Possession makes the pawn the first view target, so a test can blend away from it
        // without setting it.
        Player->Possess(Pawn);
        Near = Game->Spawn<AActor>();
        AddCamera(*Near, FVector(1000, 0, 100), FRotator(-30, 90, 0), 50.0f);
        Far = Game->Spawn<AActor>();
        AddCamera(*Far, FVector(2000, 0, 500), FRotator(0, 0, 0), 70.0f);
    }
    void TearDown() override { Game.reset(); }

    // The camera has no offset from the root, so moving or turning the actor later moves the view
    // with it.
    UCameraComponent* AddCamera(AActor& Owner, const FVector& Location, const FRotator& Rotation, float FieldOfView)
    {
        auto* Root = NewObject<USceneComponent>(&Owner, nullptr, "Root");
        Root->RegisterComponent();
        Owner.SetActorLocation(Location);
        Owner.SetActorRotation(Rotation);
        auto* Camera = NewObject<UCameraComponent>(&Owner, nullptr, "Camera");
        Camera->SetupAttachment(Root);
        Camera->SetFieldOfView(FieldOfView);
        Camera->RegisterComponent();
        return Camera;
    }

    // Rounds to whole steps, so Time should be a multiple of Step: 0.25 is two steps, but so is
    // 0.3.
    void Seconds(float Time) { Game->Step(static_cast<int32>(std::lround(Time / Step))); }

    FMinimalViewInfo View() const
    {
        FMinimalViewInfo Out;
        EXPECT_TRUE(VNView::CalcPlayerView(*Player, 0.0f, Out));
        return Out;
    }

    std::unique_ptr<FTestGame> Game;
    APlayerController* Player = nullptr;
    APawn* Pawn = nullptr;
    UCameraComponent* PawnCamera = nullptr;
    AActor* Near = nullptr;
    AActor* Far = nullptr;
};

struct FBlendTimeCase
{
    const char* Name;
    float BlendTime;
    float After;
    double X;    // the pawn's camera is at 0, Near's at 1000
    float FOV;   // 90 and 50
};

// For the two-second blend, 0.5 / 2 is a quarter: X is 1000 / 4 = 250 and FOV is 90 - 40 / 4 = 80.
const FBlendTimeCase BlendTimeCases[] = {
    {"at the start the view is the outgoing one", 1.0f, 0.0f, 0.0, 90.0f},
    {"halfway", 1.0f, 0.5f, 500.0, 70.0f},
    {"a quarter of a two-second blend", 2.0f, 0.5f, 250.0, 80.0f},
    {"at the end", 1.0f, 1.0f, 1000.0, 50.0f},
    {"long after the end", 1.0f, 3.0f, 1000.0, 50.0f},
    {"no blend time switches at once", 0.0f, 0.0f, 1000.0, 50.0f},
    {"a negative blend time switches at once", -2.0f, 0.0f, 1000.0, 50.0f},
};
} // namespace

TEST_F(FPlayerViewBlendTest, TheViewMovesFromTheOutgoingTargetToTheIncomingOneOverTheBlendTime)
{
    for (const FBlendTimeCase& Case : BlendTimeCases)
    {
        // Back to the pawn's view. Without this Near would still be the target from the case
        // before, and asking for the same target again starts no blend.
        Player->SetViewTarget(nullptr);
        Player->SetViewTargetWithBlend(Near, Case.BlendTime);
        EXPECT_EQ(Player->GetViewTarget(), Near) << Case.Name << ": the target changes at once";
        Seconds(Case.After);
        const FMinimalViewInfo Seen = View();
        EXPECT_NEAR(Seen.Location.X, Case.X, 1e-6) << Case.Name;
        EXPECT_NEAR(Seen.Location.Z, 100.0, 1e-6) << Case.Name;
        EXPECT_NEAR(Seen.FOV, Case.FOV, 1e-4) << Case.Name;
    }
}

TEST_F(FPlayerViewBlendTest, RotationTurnsTheShortWayRoundOnEachAxis)
{
    Pawn->SetActorRotation(FRotator(10, 170, 0));
    Near->SetActorRotation(FRotator(-30, -170, 0));
    Player->SetViewTargetWithBlend(Near, 1.0f);
    Seconds(0.5f);
    const FRotator Halfway = View().Rotation;
    // Halfway along the 20 degrees from 170 to -170 is 180, which may also be written -180, hence
    // the absolute value.
    EXPECT_NEAR(std::abs(FRotator::NormalizeAxis(Halfway.Yaw)), 180.0, 1e-6) << "across 180, not back through 0";
    EXPECT_NEAR(Halfway.Pitch, -10.0, 1e-6);
    Seconds(0.25f);
    EXPECT_NEAR(View().Rotation.Yaw, -175.0, 1e-6);
}

TEST_F(FPlayerViewBlendTest, NotLockedTheOutgoingViewKeepsMovingAndLockedItHoldsTheLastViewSeen)
{
    for (const bool bLock : {false, true})
    {
        Player->SetViewTarget(nullptr);
        Pawn->SetActorLocation(FVector(0, 0, 100));
        // The result is dropped, but the locked blend starts from this view at Y 0. Otherwise the
        // last view read would be the one that ended the first pass, at Y 200.
        View(); // the frame before the blend
        Player->SetViewTargetWithBlend(Near, 1.0f, EViewTargetBlendFunction::Linear, 2.0f, bLock);
        Pawn->SetActorLocation(FVector(0, 400, 100));
        Seconds(0.5f);
        const double Expected = bLock ? 0.0 : 200.0;
        EXPECT_NEAR(View().Location.Y, Expected, 1e-6) << (bLock ? "locked" : "not locked");
    }
}

TEST_F(FPlayerViewBlendTest, ABlendBegunMidBlendStartsFromTheViewAsItIsThen)
{
    Player->SetViewTargetWithBlend(Near, 1.0f);
    Seconds(0.5f);
    const FMinimalViewInfo Then = View();
    ASSERT_NEAR(Then.Location.X, 500.0, 1e-6);
    Player->SetViewTargetWithBlend(Far, 1.0f);
    // Were the first blend still followed, X would now be halfway from -3000 to 1000, at -1000.
    Pawn->SetActorLocation(FVector(-3000, 0, 100)); // the first blend's outgoing target no longer counts
    EXPECT_TRUE(View().Location.Equals(Then.Location, 1e-6)) << "no jump";
    EXPECT_NEAR(View().FOV, Then.FOV, 1e-4);
    Seconds(0.5f);
    // Halfway from the held (500, 0, 100) to Far's (2000, 0, 500).
    EXPECT_TRUE(View().Location.Equals(FVector(1250, 0, 300), 1e-6));
    Seconds(0.5f);
    EXPECT_TRUE(View().Location.Equals(FVector(2000, 0, 500), 1e-6));
    EXPECT_EQ(View().FOV, 70.0f);
}

TEST_F(FPlayerViewBlendTest, ExposureOverridesBlendByTheirWeights)
{
    PawnCamera->PostProcessSettings.bOverride_AutoExposureBias = true;
    PawnCamera->PostProcessSettings.AutoExposureBias = 2.0f;
    PawnCamera->PostProcessBlendWeight = 1.0f;
    Player->SetViewTargetWithBlend(Near, 1.0f);
    Seconds(0.5f);
    // Near's camera overrides nothing: half of the pawn camera's override remains, at its own bias.
    EXPECT_FLOAT_EQ(View().ExposureWeight, 0.5f);
    // Only the weight fades; fading the bias as well would count the blend twice.
    EXPECT_FLOAT_EQ(View().ExposureStops, 2.0f);
    Seconds(0.5f);
    EXPECT_FLOAT_EQ(View().ExposureWeight, 0.0f);
}

// The blur fades in by aperture over the blend instead of switching at its start.
TEST_F(FPlayerViewBlendTest, DepthOfFieldFadesInByApertureOverTheBlend)
{
    UCameraComponent* NearCamera = Near->FindComponentByClass<UCameraComponent>();
    ASSERT_NE(NearCamera, nullptr);
    NearCamera->PostProcessSettings.bOverride_DepthOfFieldFocalDistance = true;
    NearCamera->PostProcessSettings.bOverride_DepthOfFieldFstop = true;
    NearCamera->PostProcessSettings.DepthOfFieldFocalDistance = 40.0f;
    NearCamera->PostProcessSettings.DepthOfFieldFstop = 4.0f;
    NearCamera->PostProcessBlendWeight = 1.0f;
    Player->SetViewTargetWithBlend(Near, 1.0f);
    Seconds(0.5f);
    EXPECT_FLOAT_EQ(View().FocalDistance, 40.0f);
    // Aperture goes as one over the f-stop: half of 1/4 is 1/8, so f/8.
    EXPECT_NEAR(View().FStop, 8.0f, 1e-3) << "half the aperture halfway";
    Seconds(0.5f);
    EXPECT_NEAR(View().FStop, 4.0f, 1e-3);
}

TEST_F(FPlayerViewBlendTest, AnOutgoingTargetDestroyedMidBlendLeavesTheIncomingView)
{
    Player->SetViewTargetWithBlend(Near, 1.0f);
    Seconds(0.25f);
    Pawn->Destroy();
    // With no outgoing view left to mix in, X goes straight to 1000 instead of the 250 of a
    // quarter blend.
    EXPECT_TRUE(View().Location.Equals(FVector(1000, 0, 100), 1e-6));
}

TEST_F(FPlayerViewBlendTest, TheSameTargetAgainLeavesTheBlendRunningAndAPlainSwitchCutsIt)
{
    Player->SetViewTargetWithBlend(Near, 1.0f);
    Seconds(0.25f);
    Player->SetViewTargetWithBlend(Near, 4.0f);
    Seconds(0.25f);
    // A restart over four seconds from X 250 would have reached only about 297.
    EXPECT_NEAR(View().Location.X, 500.0, 1e-6) << "still the first blend, halfway";
    Player->SetViewTarget(Far);
    EXPECT_TRUE(View().Location.Equals(FVector(2000, 0, 500), 1e-6));
}
