// A connection whose bandwidth cannot take every update: the server keeps to
// its rate, every actor still reaches the client within a bound, one with a
// higher net priority goes more often, and an actor that appears meanwhile
// is still opened.
#include "NetTestActors.h"

#include "World/World.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace
{
constexpr int32 SlowClientRate = 1500;
constexpr int32 ActorCount = 30;
constexpr int32 Frames = 90;

class FNetBandwidthTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        Harness = std::make_unique<FNetTestHarness>(NetTestOptions());
        ASSERT_TRUE(Harness->IsServerRunning()) << Harness->GetError();
        Harness->AddClient("?Name=Slow");
        ASSERT_TRUE(Harness->StepUntilJoined());
        Connection = Harness->ServerDriver()->GetClientConnections()[0];
        Connection->NetSpeed = SlowClientRate;
        for (int32 Index = 0; Index < ActorCount; ++Index)
        {
            Actors.push_back(Harness->ServerWorld()->SpawnActor<ANetTestActor>());
        }
        ASSERT_TRUE(Harness->StepUntil([&] { return std::all_of(Actors.begin(), Actors.end(), [&](AActor* Actor) {
            return Copy(Actor) != nullptr;
        }); })) << "every opening reaches the slow client in the end";
    }

    ANetTestActor* Copy(const AActor* Actor) { return ClientCopy<ANetTestActor>(*Harness, 0, Actor); }

    // Every actor changes every frame; per actor, the longest run of frames in which its client
    // copy showed no change, and how far behind the copy was on average.
    struct FLag
    {
        int32 LongestStill = 0;
        double MeanBehind = 0.0;
    };
    std::vector<FLag> RunChangingEveryFrame(const std::function<void(int32 Frame)>& EachFrame = {})
    {
        std::vector<FLag> Lags(Actors.size());
        std::vector<int32> Still(Actors.size(), 0);
        std::vector<int32> Last(Actors.size(), -1);
        for (int32 Frame = 1; Frame <= Frames; ++Frame)
        {
            for (ANetTestActor* Actor : Actors)
            {
                Actor->Pulse = Frame;
            }
            if (EachFrame)
            {
                EachFrame(Frame);
            }
            Harness->Step();
            for (size_t Index = 0; Index < Actors.size(); ++Index)
            {
                const int32 Seen = Copy(Actors[Index])->Pulse;
                Still[Index] = Seen == Last[Index] ? Still[Index] + 1 : 0;
                Last[Index] = Seen;
                Lags[Index].LongestStill = std::max(Lags[Index].LongestStill, Still[Index]);
                Lags[Index].MeanBehind += static_cast<double>(Frame - Seen) / Frames;
            }
        }
        return Lags;
    }

    double Seconds(int32 FrameCount) const { return FrameCount * static_cast<double>(Harness->GetFixedDelta()); }

    std::unique_ptr<FNetTestHarness> Harness;
    UNetConnection* Connection = nullptr;
    std::vector<ANetTestActor*> Actors;
};
} // namespace

TEST_F(FNetBandwidthTest, ASaturatedConnectionKeepsItsRateAndStillUpdatesEveryActorWithinABound)
{
    const uint64 SentBefore = Connection->GetStats().BytesSent;
    ANetTestActor* Latecomer = nullptr;
    int32 LatecomerArrived = -1;
    const std::vector<FLag> Lags = RunChangingEveryFrame([&](int32 Frame) {
        if (Frame == 30)
        {
            Latecomer = Harness->ServerWorld()->SpawnActor<ANetTestActor>();
        }
        if (Latecomer && LatecomerArrived < 0 && Copy(Latecomer))
        {
            LatecomerArrived = Frame;
        }
    });
    const double Sent = static_cast<double>(Connection->GetStats().BytesSent - SentBefore);
    // What the rate allows over the run, the quarter second it may have saved and one packet over.
    EXPECT_LE(Sent, SlowClientRate * (Seconds(Frames) + 0.25) + 1200.0);

    const double MeanBehind = [&] {
        double Sum = 0.0;
        for (const FLag& Lag : Lags)
        {
            Sum += Lag.MeanBehind;
        }
        return Sum / static_cast<double>(Lags.size());
    }();
    EXPECT_GT(MeanBehind, 1.0) << "the rate is too low for every update: the copies fall behind";
    for (size_t Index = 0; Index < Lags.size(); ++Index)
    {
        EXPECT_LE(Lags[Index].LongestStill, 12) << "actor " << Index << " waited too long for an update";
    }
    EXPECT_GE(LatecomerArrived, 30) << "an actor spawned while the connection is saturated is still opened";
    EXPECT_LE(LatecomerArrived, 60);
}

TEST_F(FNetBandwidthTest, AHigherNetPriorityGoesFirstAndTheOthersStillMove)
{
    Actors[ActorCount / 2]->NetPriority = 8.0f;
    const std::vector<FLag> Lags = RunChangingEveryFrame();
    const FLag& Urgent = Lags[ActorCount / 2];
    for (size_t Index = 0; Index < Lags.size(); ++Index)
    {
        if (static_cast<int32>(Index) != ActorCount / 2)
        {
            EXPECT_LT(Urgent.MeanBehind * 2.0, Lags[Index].MeanBehind) << "actor " << Index;
            EXPECT_LE(Lags[Index].LongestStill, 12) << "actor " << Index;
        }
    }
    EXPECT_LE(Urgent.LongestStill, 3);
}
