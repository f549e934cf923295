// A listen host draws the remote player it moves, over the loopback at 60 Hz
// with 100 ms ± 20 of latency and 2 % loss: the player's moves reach the host
// unevenly and, after a stall, a third of a second of them at once, so the
// capsule jumps; what the host draws of the player never jumps further in a
// frame than the player can run (plus the catch-up share), and comes back onto
// the capsule once the player stops, the capsule itself where the moves put it.
// The host's own player is drawn where it is.
#include "CharacterTestWorld.h"
#include "GameLoopbackSetup.h"

#include "Vorna/Settings/VNPlayerSettings.h"

#include "Framework/NetTestHarness.h"
#include "Framework/PlayerController.h"

#include "Render/SkeletalMeshComponent.h"

#include "Core/NetworkVersion.h"

namespace
{
constexpr float FrameSeconds = 1.0f / 60.0f;
constexpr double Latency = 0.08;
constexpr double Jitter = 0.04;
constexpr float Loss = 0.02f;

class FListenHostSmoothingTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        Scope = StartLoopbackGameSettings();
        FNetTestHarnessOptions Options = WorldGameHarnessOptions();
        Options.bDedicatedServer = false;
        Options.FixedDeltaSeconds = FrameSeconds;
        Options.Conditions.LatencySeconds = Latency;
        Options.Conditions.JitterSeconds = Jitter;
        Options.Conditions.LossChance = Loss;
        Options.Conditions.Seed = 62;
        Harness = std::make_unique<FNetTestHarness>(Options);
        ASSERT_TRUE(Harness->IsServerRunning()) << Harness->GetError();
        Harness->AddClient("?Name=Ann");
        ASSERT_TRUE(Harness->StepUntilJoined(600));
        ASSERT_TRUE(Harness->StepUntil([&] { return Own() && Own()->IsLocallyControlled() && Remote(); }, 600));
        Harness->Step(60);
    }

    void TearDown() override
    {
        Harness.reset();
        FNetworkVersion::ResetForTests();
        Scope.reset();
    }

    // Ann's character on the host, and on her own machine.
    AVNCharacter* Remote() const { return Cast<AVNCharacter>(Harness->ServerControllerOf(0)->GetPawn()); }
    AVNCharacter* Own() const
    {
        const APlayerController* Controller = Harness->ClientController(0);
        return Controller ? Cast<AVNCharacter>(Controller->GetPawn()) : nullptr;
    }
    // The host's own player: it moves itself, so it is drawn where it is.
    AVNCharacter* Host() const { return Cast<AVNCharacter>(Harness->ServerWorld()->GetFirstPlayerController()->GetPawn()); }
    FVector Drawn() const { return Remote()->Mesh->GetComponentLocation(); }

    // One frame of Ann holding Direction, with StallLeft frames left of a stall: what she sends
    // until it ends reaches the host together, just after it.
    void Frame(const FVector& Direction, int32 StallLeft)
    {
        FLoopbackConditions& Conditions = Harness->Network().Conditions();
        Conditions.LatencySeconds = Latency + StallLeft * FrameSeconds;
        Conditions.JitterSeconds = StallLeft > 0 ? 0.0 : Jitter;
        Conditions.LossChance = StallLeft > 0 ? 0.0f : Loss;
        const FVector DrawnBefore = Drawn();
        const FVector CapsuleBefore = Remote()->GetActorLocation();
        if (!Direction.IsNearlyZero())
        {
            Own()->AddMovementInput(Direction);
            Host()->AddMovementInput(Direction);
        }
        Harness->Step(1);
        HostOffCentre = FMath::Max(HostOffCentre, Host()->GetVisualRoot()->GetRelativeLocation().Size());
        LongestDrawnStep = FMath::Max(LongestDrawnStep, (Drawn() - DrawnBefore).Size());
        LongestCapsuleStep = FMath::Max(LongestCapsuleStep, (Remote()->GetActorLocation() - CapsuleBefore).Size());
    }

    void Run(const FVector& Direction, int32 Frames, int32 StallFrames = 0)
    {
        for (int32 Index = 0; Index < Frames; ++Index)
        {
            Frame(Direction, FMath::Max(StallFrames - Index, 0));
        }
    }

    std::unique_ptr<FSettingsDefaultsScope> Scope;
    std::unique_ptr<FNetTestHarness> Harness;
    double LongestDrawnStep = 0.0;
    double LongestCapsuleStep = 0.0;
    double HostOffCentre = 0.0;
};
} // namespace

TEST_F(FListenHostSmoothingTest, ARemotePlayersBurstOfMovesIsDrawnWithoutAJumpAndTheDrawingSettlesOnTheCapsule)
{
    ASSERT_EQ(Harness->ServerWorld()->GetNetMode(), ENetMode::ListenServer);
    ASSERT_FALSE(Remote()->IsLocallyControlled());
    ASSERT_TRUE(Host() && Host()->IsLocallyControlled());
    const double SprintTop = GetDefault<UVNPlayerSettings>()->SprintSpeed * 100.0;
    const double CatchUp = FMath::Max(SprintTop * VNProxySmoothing::CatchUpSpeedShare, VNProxySmoothing::MinCatchUpSpeed);
    const double Bound = (SprintTop + CatchUp) * FrameSeconds + 0.01;

    Own()->GetVNMovement()->SetSprintHeld(true);
    Run(FVector(1.0, 0.0, 0.0), 60);
    Run(FVector(1.0, 0.0, 0.0), 60, 18);
    Run(FVector(0.0, 1.0, 0.0), 60, 18);
    Own()->GetVNMovement()->SetSprintHeld(false);
    Run(FVector(0.0, 0.0, 0.0), 120);

    EXPECT_GT(LongestCapsuleStep, SprintTop * 0.2) << "the host's capsule took the stalled moves at once";
    EXPECT_GT(LongestDrawnStep, SprintTop * FrameSeconds * 0.8) << "the drawing ran";
    EXPECT_LE(LongestDrawnStep, Bound);
    EXPECT_LT(Remote()->GetVisualRoot()->GetRelativeLocation().Size(), 0.01) << "the drawing is back on the capsule";
    EXPECT_LT((Remote()->GetActorLocation() - Own()->GetActorLocation()).Size(), 1.0) << "the capsule is where the moves put it";
    EXPECT_EQ(HostOffCentre, 0.0) << "the host's own player is drawn on its capsule";
}
