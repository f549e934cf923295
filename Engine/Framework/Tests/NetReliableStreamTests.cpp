// Reliable traffic travels on ordered streams by actor: a packet lost for one
// actor holds up only the actors that share its stream, the lost one still
// arrives in its order, and a close still follows everything sent before it.
#include "NetTestActors.h"

#include "Framework/GameSession.h"
#include "Framework/NetGame.h"

#include "Net/NetConnection.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace
{
class FNetReliableStreamTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        Harness = std::make_unique<FNetTestHarness>(NetTestOptions());
        ASSERT_TRUE(Harness->IsServerRunning()) << Harness->GetError();
        Harness->AddClient("?Name=Ann");
        ASSERT_TRUE(Harness->StepUntilJoined());
        Lost = Arrived();
        // Ids are handed out in turn: a few spawns find one on another stream.
        for (int32 Try = 0; Try < 16 && (!Other || StreamOf(Other) == StreamOf(Lost)); ++Try)
        {
            Other = Arrived();
        }
        ASSERT_TRUE(Lost && Other && StreamOf(Other) != StreamOf(Lost));
    }

    void TearDown() override
    {
        if (Harness)
        {
            Harness->Network().Lose = nullptr;
        }
    }

    // A new test actor once the client has its copy (and it has its net id).
    ANetTestActor* Arrived()
    {
        ANetTestActor* Actor = Harness->ServerWorld()->SpawnActor<ANetTestActor>();
        return Harness->StepUntil([&] { return Copy(Actor) != nullptr; }) ? Actor : nullptr;
    }
    ANetTestActor* Copy(const AActor* ServerActor) { return ClientCopy<ANetTestActor>(*Harness, 0, ServerActor); }
    uint8 StreamOf(const AActor* Actor) const
    {
        return UNetDriver::GetReliableStream(Harness->ServerDriver()->GetNetId(Actor));
    }

    // The next reliable packet the server sends on Actor's stream is lost (and resent later).
    void LoseNextPacketOf(const AActor* Actor)
    {
        const uint8 Stream = StreamOf(Actor);
        Harness->Network().Lose = [Stream, bDone = false](int32 FromPort, int32, ENetLane Channel, uint8 On,
                                                          std::span<const uint8>) mutable {
            const bool bPick = !bDone && FromPort == VNNetGame::DefaultPort && Channel == ENetLane::Reliable &&
                               On == Stream;
            bDone = bDone || bPick;
            return bPick;
        };
    }

    std::unique_ptr<FNetTestHarness> Harness;
    ANetTestActor* Lost = nullptr;
    ANetTestActor* Other = nullptr;
};

// What the client's copy has heard of an actor's two reliable changes, in order.
struct FReliableChange
{
    const char* Name;
    void (*Make)(ANetTestActor& Actor, int32 Number);
    std::vector<std::string> (*Heard)(const ANetTestActor& Copy);
};

std::vector<std::string> PulsesSeen(const ANetTestActor& Copy)
{
    return Copy.Seen;
}

std::vector<std::string> PokesRun(const ANetTestActor& Copy)
{
    std::vector<std::string> Out;
    for (int32 Number : Copy.MulticastPokes)
    {
        Out.push_back("Poke " + std::to_string(Number));
    }
    return Out;
}

const FReliableChange ReliableChanges[] = {
    {"a property update", [](ANetTestActor& Actor, int32 Number) { Actor.Pulse = Number; }, &PulsesSeen},
    {"a reliable call", [](ANetTestActor& Actor, int32 Number) { Actor.MulticastPoke(Number); }, &PokesRun},
};
} // namespace

TEST_F(FNetReliableStreamTest, ALostPacketHoldsUpOnlyItsOwnActorAndArrivesInOrderAfterItsResend)
{
    const std::vector<std::string> Pulses = {"Pulse 1", "Pulse 2"};
    const std::vector<std::string> Pokes = {"Poke 1", "Poke 2"};
    for (const FReliableChange& Change : ReliableChanges)
    {
        SCOPED_TRACE(Change.Name);
        Copy(Lost)->Seen.clear();
        Copy(Lost)->MulticastPokes.clear();
        Lost->Pulse = Other->Pulse = 0;
        Harness->Step(2);
        const std::vector<std::string> Before = Change.Heard(*Copy(Lost));

        LoseNextPacketOf(Lost);
        Change.Make(*Lost, 1);
        Harness->Step();
        // The next send: the other actor's change, and the lost actor's next one behind its loss.
        Change.Make(*Other, 7);
        Change.Make(*Lost, 2);
        Harness->Step();
        ANetTestActor* OtherCopy = Copy(Other);
        const std::vector<std::string> OtherHeard = Change.Heard(*OtherCopy);
        ASSERT_FALSE(OtherHeard.empty()) << "the other actor's change waited for the lost packet";
        EXPECT_EQ(OtherHeard.back(), Change.Heard == &PulsesSeen ? "Pulse 7" : "Poke 7");
        EXPECT_EQ(Change.Heard(*Copy(Lost)), Before) << "the lost actor's later change overtook its lost one";

        ASSERT_TRUE(Harness->StepUntil([&] { return Change.Heard(*Copy(Lost)).size() == Before.size() + 2; }, 30));
        const std::vector<std::string> Heard = Change.Heard(*Copy(Lost));
        EXPECT_EQ(std::vector<std::string>(Heard.end() - 2, Heard.end()), Change.Heard == &PulsesSeen ? Pulses : Pokes);
        Harness->Network().Lose = nullptr;
    }
}

TEST_F(FNetReliableStreamTest, AKickedPlayerHearsWhyEvenWhenThePacketWithTheNoticeIsLost)
{
    NetTestSteps().clear();
    LoseNextPacketOf(Harness->ServerControllerOf(0));
    const std::string Reason = "The server turned you away.";
    EXPECT_TRUE(Harness->ServerGameMode()->GameSession->KickPlayer(Harness->ServerControllerOf(0), Reason));
    ASSERT_TRUE(Harness->StepUntil([&] { return !Harness->Client(0).LastTravelFailure.empty(); }, 60));
    EXPECT_EQ(Harness->Client(0).LastTravelFailure, Reason);
    const std::vector<std::string>& Steps = NetTestSteps();
    EXPECT_TRUE(std::find(Steps.begin(), Steps.end(), "client kicked: " + Reason) != Steps.end())
        << "the close overtook the kick notice on the controller's stream";
}

TEST_F(FNetReliableStreamTest, ACloseThatNamesStreamsThatNeverEndTakesEffectWithinSeconds)
{
    UNetConnection* FromClient = Harness->ServerDriver()->GetClientConnections().front();
    const TWeakObjectPtr<UNetConnection> Connection(FromClient);
    // A close (sequence step 1, message 4) with the reason "bye", awaiting the end of stream 1
    // (mask 2), which never comes.
    const std::vector<uint8> Close = {1, 4, 5, 3, 'b', 'y', 'e', 2};
    Harness->ServerDriver()->ReceivePacket(*FromClient, ENetLane::Reliable, Close);
    Harness->Step(static_cast<int32>(1.0f / Harness->GetFixedDelta()));
    ASSERT_TRUE(Connection.IsValid());
    EXPECT_TRUE(Connection->IsOpen()) << "the close did not wait for the stream it named";
    // The closed connection goes with its player.
    EXPECT_TRUE(Harness->StepUntil([&] { return !Connection.IsValid() || Connection->IsClosed(); },
                                   static_cast<int32>(1.5f / Harness->GetFixedDelta())));
}

// A call on an actor the server has not replicated yet opens it first and goes on its stream: when
// the opening is lost, the call waits behind its resend instead of arriving for an actor the client
// does not have (and being dropped).
TEST_F(FNetReliableStreamTest, ACallOnAnActorSpawnedThisFrameWaitsBehindItsLostOpening)
{
    struct FCallCase
    {
        const char* Name;
        void (*Call)(ANetTestActor& Actor, int32 Number);
        const std::vector<int32>& (*Heard)(const ANetTestActor& Copy);
    };
    const FCallCase Cases[] = {
        {"a call to its owner", [](ANetTestActor& Actor, int32 Number) { Actor.ClientPoke(Number); },
         [](const ANetTestActor& Copy) -> const std::vector<int32>& { return Copy.ClientPokes; }},
        {"a call to everyone", [](ANetTestActor& Actor, int32 Number) { Actor.MulticastPoke(Number); },
         [](const ANetTestActor& Copy) -> const std::vector<int32>& { return Copy.MulticastPokes; }},
    };
    for (const FCallCase& Case : Cases)
    {
        SCOPED_TRACE(Case.Name);
        Harness->Step(2);
        // The next reliable packet the server sends on an actor's stream: the new actor's opening.
        Harness->Network().Lose = [bDone = false](int32 FromPort, int32, ENetLane Channel, uint8 On,
                                                  std::span<const uint8>) mutable {
            const bool bPick = !bDone && FromPort == VNNetGame::DefaultPort && Channel == ENetLane::Reliable && On != 0;
            bDone = bDone || bPick;
            return bPick;
        };
        ANetTestActor* Actor = Harness->ServerWorld()->SpawnActor<ANetTestActor>();
        Actor->SetOwner(Harness->ServerControllerOf(0));
        Case.Call(*Actor, 5);
        ASSERT_TRUE(Harness->StepUntil([&] { return Copy(Actor) != nullptr; }, 60));
        Harness->Network().Lose = nullptr;
        Harness->Step(2);
        EXPECT_EQ(Case.Heard(*Copy(Actor)), std::vector<int32>{5}) << "the call did not wait for its actor's opening";
    }
}
