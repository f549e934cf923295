// Actors relevant to every connection: the server looks at their channels only
// when something changed for them, so each case here is one a skipped look
// would lose: a change for every connection, an update that waits for
// bandwidth, the grace before a close once the actor stops being relevant to
// all, and the order in which a client gets what the server opens.
#include "NetTestActors.h"

#include "World/World.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace
{
// Beyond the default cull distance of every view: only being relevant to all brings them.
const FVector FarAway(300000.0, 0.0, 0.0);

class FNetAlwaysRelevantTest : public ::testing::Test
{
protected:
    void Start(int32 Clients)
    {
        Harness = std::make_unique<FNetTestHarness>(NetTestOptions());
        ASSERT_TRUE(Harness->IsServerRunning()) << Harness->GetError();
        for (int32 Index = 0; Index < Clients; ++Index)
        {
            Harness->AddClient("?Name=Player" + std::to_string(Index));
        }
        ASSERT_TRUE(Harness->StepUntilJoined());
    }

    ANetTestActor* SpawnFar(int32 Count = 1)
    {
        ANetTestActor* Last = nullptr;
        for (int32 Index = 0; Index < Count; ++Index)
        {
            Last = Harness->ServerWorld()->SpawnActor<ANetTestActor>(FTransform(FRotator(0.0, 0.0, 0.0), FarAway));
            Last->bAlwaysRelevant = true;
            Spawned.push_back(Last);
        }
        return Last;
    }

    ANetTestActor* Copy(int32 Client, const AActor* Actor) { return ClientCopy<ANetTestActor>(*Harness, Client, Actor); }

    // Every client has a copy of every actor spawned here for which Check holds.
    bool EveryClientSees(const std::function<bool(const ANetTestActor& Server, const ANetTestActor& Copy)>& Check)
    {
        for (int32 Client = 0; Client < Harness->NumClients(); ++Client)
        {
            for (const ANetTestActor* Actor : Spawned)
            {
                const ANetTestActor* Seen = Copy(Client, Actor);
                if (!Seen || !Check(*Actor, *Seen))
                {
                    return false;
                }
            }
        }
        return true;
    }

    std::unique_ptr<FNetTestHarness> Harness;
    std::vector<ANetTestActor*> Spawned;
};

bool SameEveryone(const ANetTestActor& Server, const ANetTestActor& Copy)
{
    return Copy.Everyone == Server.Everyone;
}
bool SameTitle(const ANetTestActor& Server, const ANetTestActor& Copy)
{
    return Copy.Status.Title == Server.Status.Title;
}
} // namespace

TEST_F(FNetAlwaysRelevantTest, EachChangeReachesEveryConnectionAndAnUpdateThatWaitedForBandwidthStillGoes)
{
    Start(3);
    SpawnFar(4);
    ASSERT_TRUE(Harness->StepUntil([&] { return EveryClientSees([](auto&, auto&) { return true; }); }));
    // Settled for a while: the passes since have not looked at these channels.
    Harness->Step(10);
    for (int32 Round = 1; Round <= 3; ++Round)
    {
        Spawned[Round % Spawned.size()]->Everyone = 10 * Round;
        Harness->Step(3);
        EXPECT_TRUE(EveryClientSees(SameEveryone)) << "round " << Round;
    }

    // Too slow for all four updates at once: all but the first wait, and nothing changes after.
    for (UNetConnection* Connection : Harness->ServerDriver()->GetClientConnections())
    {
        Connection->NetSpeed = 3000;
    }
    Harness->Step(30);
    for (ANetTestActor* Actor : Spawned)
    {
        Actor->Status.Title = std::string(600, 't');
    }
    Harness->Step(2);
    EXPECT_FALSE(EveryClientSees(SameTitle)) << "the rate should hold some updates back";
    EXPECT_TRUE(Harness->StepUntil([&] { return EveryClientSees(SameTitle); }, 120))
        << "an update held back for bandwidth goes once the budget allows";
}

// The client's copy stays for the same grace as any actor out of relevancy, counted from the last
// frame the actor was relevant to all, and stays for good when it is so again in time.
TEST_F(FNetAlwaysRelevantTest, OneThatStopsBeingRelevantToAllClosesAfterTheUsualGrace)
{
    struct FCase
    {
        const char* Name;
        // Frames after the change when it is relevant to all again; 0 for never.
        int32 BackAfter;
        bool bCloses;
    };
    const FCase Cases[] = {
        {"for good", 0, true},
        {"back within the grace", 15, false},
    };
    Start(2);
    for (const FCase& Case : Cases)
    {
        ANetTestActor* Actor = SpawnFar();
        ASSERT_TRUE(Harness->StepUntil([&] { return Copy(0, Actor) && Copy(1, Actor); })) << Case.Name;
        // Far longer than the grace: the channels' own last look is long past.
        Harness->Step(60);
        Actor->bAlwaysRelevant = false;
        const double Delta = Harness->GetFixedDelta();
        int32 Frames = 0;
        while (Frames < 90 && (Copy(0, Actor) || Copy(1, Actor)))
        {
            Harness->Step();
            ++Frames;
            Actor->bAlwaysRelevant = Case.BackAfter != 0 && Frames >= Case.BackAfter;
        }
        if (Case.bCloses)
        {
            EXPECT_GE(Frames * Delta, 0.9) << Case.Name;
            EXPECT_LE(Frames * Delta, 1.3) << Case.Name;
        }
        else
        {
            EXPECT_EQ(Frames, 90) << Case.Name;
        }
        Spawned.clear();
    }
}

// Openings go out in the server's order of actors whether or not each is relevant to all.
TEST_F(FNetAlwaysRelevantTest, CopiesAppearInTheServersOrder)
{
    Start(1);
    for (int32 Index = 0; Index < 8; ++Index)
    {
        ANetTestActor* Actor = Harness->ServerWorld()->SpawnActor<ANetTestActor>();
        Actor->Everyone = Index + 1;
        Actor->bAlwaysRelevant = Index % 2 == 0;
        Spawned.push_back(Actor);
    }
    ASSERT_TRUE(Harness->StepUntil([&] { return EveryClientSees([](auto&, auto&) { return true; }); }));
    std::vector<int32> Order;
    for (const AActor* Actor : Harness->ClientWorld(0)->GetActors())
    {
        if (const ANetTestActor* Seen = Cast<ANetTestActor>(Actor))
        {
            Order.push_back(Seen->Everyone);
        }
    }
    EXPECT_EQ(Order, (std::vector<int32>{1, 2, 3, 4, 5, 6, 7, 8}));
}

// An actor new to every connection is looked at by each connection alone (not with a walk of all
// it holds); a connection whose budget holds its opening back still opens it later, and hears of
// every change after.
TEST_F(FNetAlwaysRelevantTest, OnesNewToAllReachAConnectionWhoseBudgetHoldsTheirOpeningBack)
{
    Start(3);
    ASSERT_TRUE(Harness->StepUntil([&] { return EveryClientSees([](auto&, auto&) { return true; }); }));
    Harness->ServerDriver()->GetClientConnections()[1]->NetSpeed = 2000;
    Harness->Step(30);
    for (int32 Round = 1; Round <= 2; ++Round)
    {
        for (int32 Index = 0; Index < 4; ++Index)
        {
            SpawnFar()->Status.Title = std::string(700, 'a' + Index);
        }
        Harness->Step(2);
        EXPECT_FALSE(EveryClientSees([](auto&, auto&) { return true; })) << "round " << Round << ": the rate should hold some back";
        EXPECT_TRUE(Harness->StepUntil([&] { return EveryClientSees(SameTitle); }, 300)) << "round " << Round;
        for (ANetTestActor* Actor : Spawned)
        {
            Actor->Everyone = 100 * Round;
        }
        EXPECT_TRUE(Harness->StepUntil([&] { return EveryClientSees(SameEveryone); }, 300)) << "round " << Round;
    }
}
