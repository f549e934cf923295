// Calls whose arguments name an actor the client does not have yet: held until
// it arrives (the calls after them on the same target wait their turn), or
// briefly, then run with null when it never comes.
#include "NetTestActors.h"

#include "Object/Reflection.h"

#include <gtest/gtest.h>

// Records the calls it receives, in order.
class ANetTestCaller : public AActor
{
    VN_CLASS(ANetTestCaller, AActor)
public:
    ANetTestCaller()
    {
        bReplicates = true;
        bAlwaysRelevant = true;
        SetRootComponent(CreateDefaultSubobject<USceneComponent>("Root"));
    }
    std::vector<std::string> Calls;
    std::vector<const AActor*> Met;
    virtual void MulticastMeet_Implementation(AActor* Other)
    {
        Calls.push_back("meet");
        Met.push_back(Other);
    }
    VN_MULTICAST_CALL(MulticastMeet, Reliable)
    virtual void MulticastCount_Implementation(int32 Number) { Calls.push_back("count " + std::to_string(Number)); }
    VN_MULTICAST_CALL(MulticastCount, Reliable)
};

VN_IMPLEMENT_CLASS(ANetTestCaller)

namespace
{
class FNetHeldCallTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        Harness = std::make_unique<FNetTestHarness>(NetTestOptions());
        ASSERT_TRUE(Harness->IsServerRunning()) << Harness->GetError();
        Harness->AddClient("?Name=Ann");
        Harness->AddClient("?Name=Bob");
        ASSERT_TRUE(Harness->StepUntilJoined());
        Caller = Harness->ServerWorld()->SpawnActor<ANetTestCaller>();
        ASSERT_TRUE(Harness->StepUntil([&] { return Seen(); }));
    }

    ANetTestCaller* Seen() { return ClientCopy<ANetTestCaller>(*Harness, 0, Caller); }

    std::unique_ptr<FNetTestHarness> Harness;
    ANetTestCaller* Caller = nullptr;
};
} // namespace

TEST_F(FNetHeldCallTest, ACallNamingAnActorSpawnedWithItRunsOnceTheActorArrivesAndKeepsItsPlace)
{
    // The call goes out before the new actor's opening does.
    ANetTestActor* Newcomer = Harness->ServerWorld()->SpawnActor<ANetTestActor>();
    Caller->MulticastMeet(Newcomer);
    Caller->MulticastCount(5);
    ASSERT_TRUE(Harness->StepUntil([&] { return Seen()->Calls.size() == 2; }));
    EXPECT_EQ(Seen()->Calls, (std::vector<std::string>{"meet", "count 5"}));
    ASSERT_EQ(Seen()->Met.size(), 1u);
    EXPECT_NE(Seen()->Met[0], nullptr);
    EXPECT_EQ(Seen()->Met[0], ClientCopy<ANetTestActor>(*Harness, 0, Newcomer));
}

TEST_F(FNetHeldCallTest, ACallNamingAnActorThatNeverArrivesRunsWithNullAfterAShortWait)
{
    // Relevant to Bob alone: Ann never gets it.
    FActorSpawnParameters Params;
    Params.Owner = Harness->ServerControllerOf(1);
    auto* Private = Harness->ServerWorld()->SpawnActor<ANetTestActor>(FTransform::Identity, Params);
    Private->bOnlyRelevantToOwner = true;
    ASSERT_TRUE(Harness->StepUntil([&] { return ClientCopy<ANetTestActor>(*Harness, 1, Private) != nullptr; }));

    Caller->MulticastMeet(Private);
    Harness->Step(3);
    EXPECT_TRUE(Seen()->Calls.empty());
    ASSERT_TRUE(Harness->StepUntil([&] { return !Seen()->Calls.empty(); }));
    EXPECT_EQ(Seen()->Met, (std::vector<const AActor*>{nullptr}));
}
