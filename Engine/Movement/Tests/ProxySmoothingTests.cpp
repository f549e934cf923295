// A simulated copy without a network: the updates a client would receive are
// handed to the character as the replication would, and the copy's drawn place
// is followed frame by frame.
#include "MovementTestWorld.h"

#include "Movement/ProxySmoothing.h"

namespace
{
class FProxyCopyTest : public FMovementTest
{
protected:
    void SetUp() override
    {
        FMovementTest::SetUp();
        World->SetNetMode(ENetMode::Client);
        Copy = SpawnCharacter(FVector(0.0, 0.0, 0.0));
        Copy->SetRole(ENetRole::SimulatedProxy);
        Start = Copy->GetActorLocation();
        Copy->PostNetReceiveLocationAndRotation(Start, FRotator(0.0, 0.0, 0.0));
    }

    void SendVelocity(const FVector& Velocity)
    {
        Copy->ReplicatedVelocity = Velocity;
        Copy->OnRep_ReplicatedVelocity();
    }

    // Steps Frames frames; returns the longest step the copy made in one of them.
    double StepCopy(int32 Frames)
    {
        double Longest = 0.0;
        for (int32 Frame = 0; Frame < Frames; ++Frame)
        {
            const FVector Before = Copy->GetActorLocation();
            Step(Copy, 1);
            Longest = FMath::Max(Longest, (Copy->GetActorLocation() - Before).Size());
        }
        return Longest;
    }

    ATestCharacter* Copy = nullptr;
    FVector Start;
};
} // namespace

// The server's player ran on from its last location update by less than the centimetre locations
// travel in, then stopped: only the velocity changes reach the copy. The copy had carried on at the
// old velocity meanwhile and must settle back where the update put it, smoothly, rather than stay
// ahead for good.
TEST_F(FProxyCopyTest, ACopyThatRanOnPastAStopSettlesBackWhereTheServerStopped)
{
    struct FCase
    {
        const char* Name;
        int32 FramesRunning;
    };
    const FCase Cases[] = {
        {"stopped while still carrying on", 6},
        {"stopped after carrying on ran out", 30},
    };
    const FVector Running(300.0, 0.0, 0.0);
    for (const FCase& Case : Cases)
    {
        SCOPED_TRACE(Case.Name);
        Copy->PostNetReceiveLocationAndRotation(Start, FRotator(0.0, 0.0, 0.0));
        SendVelocity(Running);
        StepCopy(Case.FramesRunning);
        const double Ahead = Copy->GetActorLocation().X - Start.X;
        EXPECT_GT(Ahead, 20.0) << "the copy carried on at the velocity";

        SendVelocity(FVector(0.0, 0.0, 0.0));
        const double Longest = StepCopy(90);
        EXPECT_LT(FVector::Dist(Copy->GetActorLocation(), Start), VNProxySmoothing::RestDistance + 1e-6);
        EXPECT_LE(Longest, VNProxySmoothing::MinCatchUpSpeed * FrameTime + 0.01) << "settled back without a jump";
    }
}

// A velocity that comes with its location changes nothing the location did not already say.
TEST_F(FProxyCopyTest, AVelocityArrivingWithItsLocationLeavesTheCopyWhereTheLocationPutIt)
{
    const FVector Running(300.0, 0.0, 0.0);
    SendVelocity(Running);
    StepCopy(10);
    const FVector Update = Start + FVector(40.0, 0.0, 0.0);
    Copy->PostNetReceiveLocationAndRotation(Update, FRotator(0.0, 0.0, 0.0));
    const FNetworkSmoothingState Before = Copy->GetCharacterMovement()->GetSmoothingState();
    SendVelocity(Running + FVector(0.0, 50.0, 0.0));
    const FNetworkSmoothingState& After = Copy->GetCharacterMovement()->GetSmoothingState();
    EXPECT_EQ(After.ServerLocation, Before.ServerLocation);
    EXPECT_EQ(After.Offset, Before.Offset);
}
