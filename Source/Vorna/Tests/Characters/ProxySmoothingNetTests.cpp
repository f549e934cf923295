// Another player as a watching machine sees it, over the loopback at 60 Hz
// with 100 ms ± 20 of latency and 2 % loss: the server's updates arrive
// unevenly, yet the copy moves on without jumping further in a frame than the
// player can run, and comes to rest where the server has the player; a
// teleport is taken at once rather than glided through. Each runs under a few
// seeds of the lossy link: which updates are lost or bunched decides whether
// the copy's last update comes with the stop or before it.
#include "CharacterTestWorld.h"
#include "GameLoopbackSetup.h"

#include "Vorna/Settings/VNPlayerSettings.h"

#include "Framework/NetTestHarness.h"
#include "Framework/PlayerController.h"
#include "Framework/PlayerState.h"

#include "Core/NetworkVersion.h"

namespace
{
constexpr float FrameSeconds = 1.0f / 60.0f;

class FProxySmoothingNetTest : public ::testing::TestWithParam<int32>
{
protected:
    void SetUp() override
    {
        Scope = StartLoopbackGameSettings();
        FNetTestHarnessOptions Options = WorldGameHarnessOptions();
        Options.FixedDeltaSeconds = FrameSeconds;
        Options.Conditions.LatencySeconds = 0.08;
        Options.Conditions.JitterSeconds = 0.04;
        Options.Conditions.LossChance = 0.02f;
        Options.Conditions.Seed = GetParam();
        Harness = std::make_unique<FNetTestHarness>(Options);
        ASSERT_TRUE(Harness->IsServerRunning()) << Harness->GetError();
        Harness->AddClient("?Name=Ann");
        Harness->AddClient("?Name=Bob");
        ASSERT_TRUE(Harness->StepUntilJoined(600));
        ASSERT_TRUE(Harness->StepUntil([&] { return Own() && Own()->IsLocallyControlled() && Seen(); }, 600));
        Harness->Step(60);
    }

    void TearDown() override
    {
        Harness.reset();
        FNetworkVersion::ResetForTests();
        Scope.reset();
    }

    AVNCharacter* Server() const { return Cast<AVNCharacter>(Harness->ServerControllerOf(0)->GetPawn()); }
    AVNCharacter* Own() const
    {
        const APlayerController* Controller = Harness->ClientController(0);
        return Controller ? Cast<AVNCharacter>(Controller->GetPawn()) : nullptr;
    }
    // Ann's character as Bob's machine draws it.
    AVNCharacter* Seen() const
    {
        const APlayerState* Original = Harness->ServerControllerOf(0)->PlayerState;
        for (AVNCharacter* Copy : Harness->ClientWorld(1)->GetActorsOfClass<AVNCharacter>())
        {
            const APlayerState* State = Copy->GetPlayerState();
            if (Original && State && State->GetPlayerName() == Original->GetPlayerName())
            {
                return Copy;
            }
        }
        return nullptr;
    }

    // Frames of Ann holding Direction; returns the longest step her copy made in one frame.
    double Run(const FVector& Direction, int32 Frames)
    {
        double Longest = 0.0;
        for (int32 Frame = 0; Frame < Frames; ++Frame)
        {
            const FVector Before = Seen()->GetActorLocation();
            if (!Direction.IsNearlyZero())
            {
                Own()->AddMovementInput(Direction);
            }
            Harness->Step(1);
            Longest = FMath::Max(Longest, (Seen()->GetActorLocation() - Before).Size());
        }
        return Longest;
    }

    std::unique_ptr<FSettingsDefaultsScope> Scope;
    std::unique_ptr<FNetTestHarness> Harness;
};
} // namespace

TEST_P(FProxySmoothingNetTest, ACopyOfARunningPlayerNeverJumpsAndComesToRestWhereTheServerHasIt)
{
    ASSERT_EQ(Seen()->GetLocalRole(), ENetRole::SimulatedProxy);
    const double SprintTop = GetDefault<UVNPlayerSettings>()->SprintSpeed * 100.0;
    // A frame's run at the top speed, and the share more the copy may catch up by.
    const double Bound = SprintTop * FrameSeconds * (1.0 + VNProxySmoothing::CatchUpSpeedShare) + 0.01;
    Own()->GetVNMovement()->SetSprintHeld(true);
    double Longest = Run(FVector(1.0, 0.0, 0.0), 90);
    Longest = FMath::Max(Longest, Run(FVector(0.0, 1.0, 0.0), 60));
    Longest = FMath::Max(Longest, Run(FVector(-1.0, -1.0, 0.0), 60));
    Own()->GetVNMovement()->SetSprintHeld(false);
    Longest = FMath::Max(Longest, Run(FVector(0.0, 0.0, 0.0), 120));

    EXPECT_GT(Longest, SprintTop * FrameSeconds * 0.8) << "the copy ran";
    EXPECT_LE(Longest, Bound);
    EXPECT_LT((Seen()->GetActorLocation() - Server()->GetActorLocation()).Size(), 1.0);
}

TEST_P(FProxySmoothingNetTest, ATeleportedPlayerIsSeenAtTheNewPlaceInOneStep)
{
    const FVector From = Seen()->GetActorLocation();
    const FVector To = Server()->GetActorLocation() + FVector(600.0, 0.0, 0.0);
    ASSERT_TRUE(Server()->TeleportTo(To, Server()->GetActorRotation()));
    const FVector Arrived = Server()->GetActorLocation();
    for (int32 Frame = 0; Frame < 30; ++Frame)
    {
        Harness->Step(1);
        const FVector Now = Seen()->GetActorLocation();
        // Either still where it was or already there: never on the way.
        EXPECT_TRUE((Now - From).Size() < 1.0 || (Now - Arrived).Size() < 1.0) << "frame " << Frame;
    }
    EXPECT_LT((Seen()->GetActorLocation() - Arrived).Size(), 1.0);
}

INSTANTIATE_TEST_SUITE_P(LossyLinks, FProxySmoothingNetTest, ::testing::Values(4, 5, 11, 61));
