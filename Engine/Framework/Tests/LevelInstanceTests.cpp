// Level instances: a map loaded into a running world at an offset, spread over
// frames so the frame of the players already there stays short; failures; and
// a server's instance reaching clients that load it themselves, before and
// after they join, with each replicated actor arriving once, from the server.
#include "NetTestActors.h"

#include "Framework/LevelStreamingDynamic.h"
#include "Framework/LevelStreamingSubsystem.h"
#include "Framework/PlayerStart.h"

#include "World/World.h"

#include "Core/Log.h"

#include <gtest/gtest.h>

#include "TestGame.h"

namespace
{
const std::string InstanceMap = "/Game/Maps/TestInstance.TestInstance";
// TestInstance holds nine player starts 100 cm apart along X and one replicated actor.
constexpr size_t MapActors = 10;

// Picks the actors of one class and keeps their order, which lets a test take Starts[1] as the
// map's second start.
template <class T>
std::vector<T*> Of(const std::vector<AActor*>& Actors)
{
    std::vector<T*> Found;
    for (AActor* Actor : Actors)
    {
        if (T* Typed = Cast<T>(Actor))
        {
            Found.push_back(Typed);
        }
    }
    return Found;
}

// The world has already begun play, as it has when an instance is loaded in the middle of a game.
std::unique_ptr<FTestGame> PlayingGame()
{
    return FTestGame::Builder().BeginPlay().Build();
}

// Starts a load and checks that the success flag agrees with the returned pointer. The load is not
// finished on return: callers step frames or call BlockTillLoaded. Name becomes the prefix of the
// actors' names, so two instances in one world are given different ones.
ULevelStreamingDynamic* Load(UWorld* World, const FVector& At, const FRotator& Turn = FRotator(0.0, 0.0, 0.0),
                             const std::string& Name = "Course_0")
{
    bool bSuccess = false;
    ULevelStreamingDynamic* Instance =
        ULevelStreamingDynamic::LoadLevelInstance(World, InstanceMap, At, Turn, bSuccess, Name);
    EXPECT_EQ(bSuccess, Instance != nullptr);
    return Instance;
}
} // namespace

TEST(LevelInstanceTest, LoadsOverFramesWithAFewActorsEachFrame)
{
    auto Game = PlayingGame();
    ULevelStreamingDynamic* Instance = Load(Game->GetWorld(), FVector(5000.0, 0.0, 0.0));
    ASSERT_NE(Instance, nullptr);
    int32 Finished = 0;
    // Counts the calls, since the event must come once and not again on the idle frames after the
    // load.
    Instance->OnFinished.AddLambda([&](ULevelStreamingDynamic*) { ++Finished; });
    EXPECT_TRUE(Instance->GetLoadedActors().empty()) << "nothing spawns inside the call";

    std::vector<size_t> CountAfterEachFrame;
    // Frame one reads the file and spawns nothing, frame two spawns one step's worth, and frame
    // three the rest of the ten actors. So the expected list holds only while SpawnsPerStep is
    // from 5 to 10. The last two frames show that nothing more is added.
    for (int32 Frame = 0; Frame < 5; ++Frame)
    {
        Game->Step();
        CountAfterEachFrame.push_back(Instance->GetLoadedActors().size());
    }
    const size_t Step = ULevelStreamingDynamic::SpawnsPerStep;
    EXPECT_EQ(CountAfterEachFrame, (std::vector<size_t>{0, Step, MapActors, MapActors, MapActors}))
        << "the file is read in one frame, then at most a step's worth of actors spawns per frame";
    EXPECT_TRUE(Instance->IsLevelLoaded());
    EXPECT_EQ(Finished, 1);
    EXPECT_EQ(Game->GetWorld()->GetSubsystem<ULevelStreamingSubsystem>()->NumLoading(), 0);
}

TEST(LevelInstanceTest, PlacesEveryActorByTheInstanceTransformAndNamesItAfterTheInstance)
{
    struct FCase
    {
        const char* Why;
        FVector At;
        FRotator Turn;
        FVector FirstStart; // Start1, at (100, 0, 0) in the map
    };
    // Start1 is 100 along X in the map. Moved only, it lands at 5000 + 100. With a yaw of 90 its
    // offset turns from X to Y first, giving (5000, 100, 0): the turn is about the instance's
    // origin, before the move.
    const FCase Cases[] = {
        {"moved", FVector(5000.0, -200.0, 30.0), FRotator(0.0, 0.0, 0.0), FVector(5100.0, -200.0, 30.0)},
        {"moved and turned", FVector(5000.0, 0.0, 0.0), FRotator(0.0, 90.0, 0.0), FVector(5000.0, 100.0, 0.0)},
    };
    for (const FCase& Case : Cases)
    {
        SCOPED_TRACE(Case.Why);
        auto Game = PlayingGame();
        ULevelStreamingDynamic* Instance = Load(Game->GetWorld(), Case.At, Case.Turn);
        ASSERT_NE(Instance, nullptr);
        // Finishes the load inside the call, without stepping the game.
        Instance->BlockTillLoaded();
        const std::vector<APlayerStart*> Starts = Of<APlayerStart>(Instance->GetLoadedActors());
        ASSERT_EQ(Starts.size(), 9u);
        EXPECT_EQ(Starts[1]->GetName(), "Course_0_Start1");
        // Compared by distance with a small tolerance, because turning by 90 degrees leaves
        // rounding errors in the coordinates.
        EXPECT_NEAR(FVector::Dist(Starts[1]->GetActorLocation(), Case.FirstStart), 0.0, 1e-6);
        EXPECT_TRUE(Instance->Contains(Starts[1]));
        EXPECT_FALSE(Starts[1]->bNetStartup) << "spawned in play: no client has it from its own map";
    }
}

TEST(LevelInstanceTest, AMapThatIsNotThereOrCannotBeReadLoadsNothing)
{
    auto Game = PlayingGame();
    // A map that doesn't exist, a name refused for its space, and no name at all.
    for (const char* Map : {"NoSuchMap", "Test Instance", ""})
    {
        SCOPED_TRACE(Map);
        // Starts as true, so a false afterwards proves that the call wrote the flag on its failing
        // path.
        bool bSuccess = true;
        EXPECT_EQ(ULevelStreamingDynamic::LoadLevelInstance(Game->GetWorld(), Map, FVector(), FRotator(), bSuccess),
                  nullptr);
        EXPECT_FALSE(bSuccess);
    }
    bool bSuccess = true;
    EXPECT_EQ(ULevelStreamingDynamic::LoadLevelInstance(nullptr, InstanceMap, FVector(), FRotator(), bSuccess), nullptr);
    EXPECT_FALSE(bSuccess);
}

TEST(LevelInstanceTest, TwoInstancesOfOneMapStandApartWithTheirOwnActors)
{
    auto Game = PlayingGame();
    ULevelStreamingDynamic* First = Load(Game->GetWorld(), FVector(5000.0, 0.0, 0.0), FRotator(), "Course_0");
    ULevelStreamingDynamic* Second = Load(Game->GetWorld(), FVector(9000.0, 0.0, 0.0), FRotator(), "Course_1");
    ASSERT_TRUE(First && Second);
    // Both loads run side by side in the same frames, with ten frames as the limit.
    Game->StepUntil([&] { return First->IsLevelLoaded() && Second->IsLevelLoaded(); }, 10);
    ASSERT_TRUE(First->IsLevelLoaded() && Second->IsLevelLoaded());
    for (AActor* Actor : Second->GetLoadedActors())
    {
        EXPECT_FALSE(First->Contains(Actor)) << Actor->GetName();
        // The first instance's starts end at 5800, so any of its actors in the second's list would
        // fall short of 9000.
        EXPECT_GE(Actor->GetActorLocation().X, 9000.0) << Actor->GetName();
    }
    EXPECT_EQ(First->GetLoadedActors().size(), MapActors);
}

namespace
{
// A running server to which each test adds clients. If the server didn't start, SetUp fails with
// its error and the test body is not run.
class FLevelInstanceNetTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        Harness = std::make_unique<FNetTestHarness>(NetTestOptions());
        ASSERT_TRUE(Harness->IsServerRunning()) << Harness->GetError();
    }
    // Every copy of the instance's replicated actor on a client, whoever spawned it.
    static std::vector<ANetTestActor*> Sentries(UWorld* World)
    {
        std::vector<ANetTestActor*> Found;
        for (ANetTestActor* Actor : World->GetActorsOfClass<ANetTestActor>())
        {
            // The place is the instance's offset (2000, 0, 0) plus the actor's own (0, 300, 50).
            // It ties the helper to the offset used in the test below: change one and the other
            // must follow.
            if (FVector::Dist(Actor->GetActorLocation(), FVector(2000.0, 300.0, 50.0)) < 1.0)
            {
                Found.push_back(Actor);
            }
        }
        return Found;
    }
    std::unique_ptr<FNetTestHarness> Harness;
};
} // namespace

TEST_F(FLevelInstanceNetTest, ClientsBeforeAndAfterTheLoadGetTheReplicatedActorOnceFromTheServer)
{
    const FVector At(2000.0, 0.0, 0.0);
    // Early is connected while the server loads the instance, and Late joins when it already
    // stands, so the actor reaches one as a new spawn and the other as part of the world it joins.
    Harness->AddClient("?Name=Early");
    ASSERT_TRUE(Harness->StepUntilJoined());
    ULevelStreamingDynamic* OnServer = Load(Harness->ServerWorld(), At);
    ASSERT_NE(OnServer, nullptr);
    ASSERT_TRUE(Harness->StepUntil([&] { return OnServer->IsLevelLoaded(); }, 10));
    Harness->AddClient("?Name=Late");
    ASSERT_TRUE(Harness->StepUntilJoined());

    for (int32 Client = 0; Client < 2; ++Client)
    {
        SCOPED_TRACE(Client == 0 ? "joined before the load" : "joined after it");
        // Each client loads the same map at the same offset by itself. That load brings the starts
        // but must leave out the replicated actor.
        ULevelStreamingDynamic* OnClient = Load(Harness->ClientWorld(Client), At);
        ASSERT_NE(OnClient, nullptr);
        OnClient->BlockTillLoaded();
        ASSERT_TRUE(Harness->StepUntil([&] { return !Sentries(Harness->ClientWorld(Client)).empty(); }, 60));
        // Ten more steps after the first copy is seen, to give a second one time to show up before
        // counting.
        Harness->Step(10);
        const std::vector<ANetTestActor*> Seen = Sentries(Harness->ClientWorld(Client));
        ASSERT_EQ(Seen.size(), 1u) << "one copy, not one from the file and one from the server";
        // The simulated role and its absence from the client's own instance both show that this
        // copy came from the server and not from the file.
        EXPECT_EQ(Seen.front()->GetLocalRole(), ENetRole::SimulatedProxy);
        EXPECT_FALSE(OnClient->Contains(Seen.front()));
        EXPECT_EQ(Of<APlayerStart>(OnClient->GetLoadedActors()).size(), 9u) << "what does not replicate comes from the file";
    }
}
