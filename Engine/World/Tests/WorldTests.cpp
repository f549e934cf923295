/*
 * Checks the order in which a UWorld initialises, begins, ticks and ends its actors and
 * components, and how time, timers and pausing behave. Most tests use a fixture that builds a new
 * game; recording actors append to the global WorldLog as the world calls them, and the test
 * compares the whole log with an expected list. Because the comparison is exact, a test clears the
 * log just before the step it measures. The fixture does not begin play, so tests that need a
 * running world call BeginPlay themselves.
 */
#include "WorldTestTypes.h"

#include "Object/WeakObjectPtr.h"

#include "TestGame.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace
{
// Game owns the session and World is a plain pointer into it, so World must not be used once
// TearDown has reset Game.
class FWorldTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The log is static and outlives each test, so lines left by an earlier one would break
        // the exact comparisons.
        WorldLog().clear();
        Game = FTestGame::Builder("TestMap").Build();
        World = Game->GetWorld();
    }
    void TearDown() override { Game.reset(); }
    // The name matters: it starts the actor's log lines, and the tests tell actors apart by it.
    ARecordingActor* Spawn(const char* Name)
    {
        FActorSpawnParameters Params;
        Params.Name = FName(Name);
        return World->SpawnActor<ARecordingActor>(FTransform::Identity, Params);
    }
    std::unique_ptr<FTestGame> Game;
    UWorld* World = nullptr;
};
} // namespace

TEST_F(FWorldTest, SpawnInitialisesComponentsThenBeginsPlayWhenTheWorldDoes)
{
    ARecordingActor* Actor = Spawn("A");
    // Before the world begins play, a spawn stops after initialisation, components first and then
    // the actor. Both begin lines wait for World->BeginPlay.
    EXPECT_EQ(WorldLog(), (std::vector<std::string>{"Body init", "A post-init"}));
    World->BeginPlay();
    EXPECT_EQ(WorldLog(), (std::vector<std::string>{"Body init", "A post-init", "Body begin", "A begin"}));
    EXPECT_TRUE(Actor->HasActorBegunPlay());
    EXPECT_EQ(Actor->GetWorld(), World);

    // Spawned after the world began: plays at once.
    WorldLog().clear();
    Spawn("B");
    EXPECT_EQ(WorldLog(), (std::vector<std::string>{"Body init", "B post-init", "Body begin", "B begin"}));
}

TEST_F(FWorldTest, DeferredSpawnWaitsForFinishSpawning)
{
    World->BeginPlay();
    FActorSpawnParameters Params;
    // Deferring leaves a gap in which fields such as Health can be set before the actor begins
    // play, even though this world is already running.
    Params.bDeferConstruction = true;
    Params.Name = FName("Late");
    ARecordingActor* Actor = World->SpawnActor<ARecordingActor>(FTransform::Identity, Params);
    ASSERT_NE(Actor, nullptr);
    Actor->Health = 70;
    EXPECT_FALSE(Actor->HasActorBegunPlay());
    World->FinishSpawning(Actor, FTransform(FVector(5.0, 0.0, 0.0)));
    EXPECT_TRUE(Actor->HasActorBegunPlay());
    // The transform passed to FinishSpawning counts, not the identity given at spawn.
    EXPECT_EQ(Actor->GetActorLocation().X, 5.0);
}

// Finishing an actor twice would initialise its components (and whatever they bind) twice.
TEST_F(FWorldTest, FinishingAnActorThatIsFinishedStopsTheProcess)
{
    ARecordingActor* Actor = Spawn("Done");
    // EXPECT_DEATH runs the call in a child process and matches the text against its error output,
    // so this process and its world carry on.
    EXPECT_DEATH(World->FinishSpawning(Actor, FTransform::Identity), "Done: components initialised twice");
}

TEST_F(FWorldTest, FramesTickInputThenMovementThenActorsThenSubsystemsThenTimers)
{
    World->BeginPlay();
    ARecordingActor* Controller = Spawn("Controller");
    Controller->SetTickGroup(ETickGroup::Input);
    // Each actor here keeps only one of its two ticks, actor or body, so every group adds a single
    // line to the log.
    Controller->Body->SetComponentTickEnabled(false);
    ARecordingActor* Mover = Spawn("Mover");
    Mover->SetActorTickEnabled(false);
    Mover->Body->SetTickGroup(ETickGroup::Movement);
    ARecordingActor* Plain = Spawn("Plain");
    Plain->Body->SetComponentTickEnabled(false);
    FTimerHandle Handle;
    // Due after 0.01, well inside the 0.1 frame, so it fires in the same frame, after the
    // subsystems.
    World->GetTimerManager().SetTimer(Handle, nullptr, [] { WorldLog().push_back("timer"); }, 0.01f, false);
    WorldLog().clear();

    World->Tick(0.1f);
    // The recording subsystem lives in every game world.
    EXPECT_EQ(WorldLog(), (std::vector<std::string>{"Controller tick", "Body tick", "Plain tick", "subsystem tick", "timer"}));
    EXPECT_NE(World->GetSubsystem<URecordingTickSubsystem>(), nullptr);
    // World time is a double that was advanced by a float. 0.1f widened to double differs from 0.1
    // by more than this check allows, so the expected value is widened too.
    EXPECT_DOUBLE_EQ(World->GetTimeSeconds(), double(0.1f));
}

TEST_F(FWorldTest, TicksRunInSpawnOrderWhicheverOrderActorsAndComponentsJoinIn)
{
    World->BeginPlay();
    FActorSpawnParameters Deferred;
    Deferred.Name = FName("Early");
    Deferred.bDeferConstruction = true;
    // The place in the tick order is taken here, at the spawn, and not at FinishSpawning, which
    // comes after Later has joined.
    ARecordingActor* Early = World->SpawnActor<ARecordingActor>(FTransform::Identity, Deferred);
    Spawn("Later");
    World->FinishSpawning(Early, FTransform::Identity);
    // Registered last of all, yet it ticks with its owner's components, ahead of Later.
    NewObject<URecordingComponent>(Early, nullptr, "Extra")->RegisterComponent();
    WorldLog().clear();

    World->Tick(0.1f);
    EXPECT_EQ(WorldLog(), (std::vector<std::string>{"Early tick", "Body tick", "Extra tick", "Later tick", "Body tick",
                                                    "subsystem tick"}));
}

TEST_F(FWorldTest, WhatATickDestroysStopsAtOnceAndWhatItSpawnsTicksFromTheNextFrame)
{
    World->BeginPlay();
    ARecordingActor* Killer = Spawn("Killer");
    ARecordingActor* Victim = Spawn("Victim");
    Killer->Body->SetComponentTickEnabled(false);
    // Killer was spawned first, so it ticks while Victim's turn in this frame is still to come.
    // Neither Victim nor its body may tick after this.
    Killer->OnTick = [&] {
        Victim->Destroy();
        Spawn("Newcomer")->Body->SetComponentTickEnabled(false);
        // Limits this to one frame; otherwise the second tick would destroy and spawn again.
        Killer->OnTick = nullptr;
    };
    WorldLog().clear();
    World->Tick(0.1f);
    // Newcomer is initialised and begins play inside Killer's tick, but has no tick line until the
    // second frame.
    EXPECT_EQ(WorldLog(), (std::vector<std::string>{"Killer tick", "Victim end", "Body end", "Body init",
                                                    "Newcomer post-init", "Body begin", "Newcomer begin",
                                                    "subsystem tick"}));
    WorldLog().clear();
    World->Tick(0.1f);
    EXPECT_EQ(WorldLog(), (std::vector<std::string>{"Killer tick", "Newcomer tick", "subsystem tick"}));
}

// Each stage of a component's look-ahead reads what the stage before it asked for: the stages
// come in order, once each, before its tick; one whose actor a tick destroyed gets no more.
TEST_F(FWorldTest, TicksLookAheadInStagesAndNeverAtWhatATickDestroyed)
{
    World->BeginPlay();
    std::vector<ARecordingActor*> Actors;
    for (const char* Name : {"A", "B", "C", "D", "E", "F", "G", "H"})
    {
        Actors.push_back(Spawn(Name));
        // With the actor ticks off, what is left to schedule is one body tick for each actor, in
        // spawn order.
        Actors.back()->SetActorTickEnabled(false);
    }
    ARecordingActor* Victim = Actors[5];
    Actors[2]->SetActorTickEnabled(true);
    Actors[2]->OnTick = [&] {
        Victim->Destroy();
        LookAheadLog().push_back("destroyed");
        Actors[2]->OnTick = nullptr;
    };
    // The fixture clears only WorldLog, so this log still holds lines from earlier tests.
    LookAheadLog().clear();
    World->Tick(0.1f);

    const std::vector<std::string>& Log = LookAheadLog();
    const auto Destroyed = std::find(Log.begin(), Log.end(), "destroyed");
    ASSERT_NE(Destroyed, Log.end());
    // From the moment of destruction on, F may get neither a look-ahead stage nor a tick. Stages
    // logged before that are allowed.
    EXPECT_EQ(std::count_if(Destroyed, Log.end(), [](const std::string& Line) { return Line.starts_with("F "); }), 0);
    for (const ARecordingActor* Actor : Actors)
    {
        if (Actor == Victim)
        {
            continue;
        }
        // The stages it was asked for, up to its tick: a run that ends with the last stage
        // (the first few of a group start late), and every stage for the last ones.
        std::vector<int32> Stages;
        const std::string Name = Actor->GetName();
        bool bTicked = false;
        for (const std::string& Line : Log)
        {
            if (Line == Name + " tick")
            {
                bTicked = true;
                break;
            }
            if (Line.starts_with(Name + " "))
            {
                // The tick line must be caught first, as above: std::stoi would throw on the word
                // "tick".
                Stages.push_back(std::stoi(Line.substr(Name.size() + 1)));
            }
        }
        EXPECT_TRUE(bTicked) << Name;
        for (size_t Index = 0; Index < Stages.size(); ++Index)
        {
            // Counts back from the last stage. With 3 stages and 2 of them logged, the expected
            // values are 3 - 2 = 1 and then 3 - 1 = 2.
            EXPECT_EQ(Stages[Index], UActorComponent::TickPrefetchStages - static_cast<int32>(Stages.size() - Index)) << Name;
        }
        if (Actor == Actors[6] || Actor == Actors[7])
        {
            EXPECT_EQ(Stages.size(), static_cast<size_t>(UActorComponent::TickPrefetchStages)) << Name;
        }
    }
}

TEST_F(FWorldTest, DestroyEndsPlayAtOnceAndFreesAtTheEndOfTheFrame)
{
    World->BeginPlay();
    ARecordingActor* Doomed = Spawn("Doomed");
    AOtherActor* Other = World->SpawnActor<AOtherActor>();
    TWeakObjectPtr<ARecordingActor> Weak(Doomed);
    TWeakObjectPtr<URecordingComponent> WeakBody(Doomed->Body);
    WorldLog().clear();

    EXPECT_TRUE(Doomed->Destroy());
    // A second Destroy reports false and logs nothing more, so play ends only once.
    EXPECT_FALSE(Doomed->Destroy());
    EXPECT_EQ(WorldLog(), (std::vector<std::string>{"Doomed end", "Body end"}));
    EXPECT_EQ(Doomed->LastReason, EEndPlayReason::Destroyed);
    // Weak pointers clear at once; iteration skips it; the memory stays until the frame ends.
    EXPECT_FALSE(Weak.IsValid());
    EXPECT_TRUE(World->GetActorsOfClass<ARecordingActor>().empty());
    // GetActors still counts Doomed beside Other until the frame ends, unlike the lookup by class
    // above.
    EXPECT_EQ(World->GetActors().size(), 2u);

    World->Tick(0.016f);
    EXPECT_EQ(World->GetActors(), (std::vector<AActor*>{Other}));
    EXPECT_FALSE(WeakBody.IsValid());
}

TEST_F(FWorldTest, TheActorListKeepsSpawnOrderThroughDestroysInAnyOrder)
{
    std::vector<AActor*> Made;
    for (const char* Name : {"A0", "A1", "A2", "A3", "A4", "A5"})
    {
        Made.push_back(Spawn(Name));
    }
    World->BeginPlay();
    // The order is mixed on purpose. Filling each hole with the last actor would move A5 ahead of
    // A2, while the expected result keeps A0, A2, A5.
    for (int Index : {4, 1, 3})
    {
        Made[static_cast<size_t>(Index)]->Destroy();
    }
    World->Tick(0.016f);
    EXPECT_EQ(World->GetActors(), (std::vector<AActor*>{Made[0], Made[2], Made[5]}));
    Made[5]->Destroy();
    Made[0]->Destroy();
    // Spawned while the two destroyed actors still await removal at the frame's end; it must still
    // land behind A2.
    AActor* Fresh = Spawn("A6");
    World->Tick(0.016f);
    EXPECT_EQ(World->GetActors(), (std::vector<AActor*>{Made[2], Fresh}));
}

TEST_F(FWorldTest, OwnerAndTopOwnerReadNullOnceTheOwnerIsDestroyed)
{
    World->BeginPlay();
    ARecordingActor* Boss = Spawn("Boss");
    FActorSpawnParameters Params;
    Params.Owner = Boss;
    AOtherActor* Minion = World->SpawnActor<AOtherActor>(FTransform::Identity, Params);
    AOtherActor* Pet = World->SpawnActor<AOtherActor>();
    // Makes a chain of two links, Pet to Minion to Boss, so GetTopOwner has to climb past the
    // direct owner.
    Pet->SetOwner(Minion);
    EXPECT_EQ(Pet->GetTopOwner(), Boss);

    Boss->Destroy();
    EXPECT_EQ(Minion->GetOwner(), nullptr);
    // With Boss destroyed the climb stops one link earlier, at Minion, before any frame has run.
    EXPECT_EQ(Pet->GetTopOwner(), Minion);
    // The same answers must hold once the frame's end has removed Boss from the world.
    World->Tick(0.016f);
    EXPECT_EQ(Minion->GetOwner(), nullptr);
    EXPECT_EQ(Pet->GetOwner(), Minion);
}

TEST_F(FWorldTest, IterationByClassKeepsSpawnOrder)
{
    ARecordingActor* First = Spawn("First");
    World->SpawnActor<AOtherActor>();
    ARecordingActor* Second = Spawn("Second");
    EXPECT_EQ(World->GetActorsOfClass<ARecordingActor>(), (std::vector<ARecordingActor*>{First, Second}));
    // A lookup by base class also finds derived actors: the two recording ones and the
    // AOtherActor.
    EXPECT_EQ(World->GetActorsOfClass<AActor>().size(), 3u);
}

TEST_F(FWorldTest, LifeSpanDestroysAfterThatMuchWorldTime)
{
    World->BeginPlay();
    ARecordingActor* Actor = Spawn("Brief");
    TWeakObjectPtr<ARecordingActor> Weak(Actor);
    Actor->SetLifeSpan(0.5f);
    World->Tick(0.3f);
    EXPECT_TRUE(Weak.IsValid());
    // 0.3 of the 0.5 has passed, leaving 0.2. The next tick brings world time to 0.6 and ends the
    // actor.
    EXPECT_NEAR(Actor->GetLifeSpan(), 0.2f, 1e-6);
    World->Tick(0.3f);
    EXPECT_FALSE(Weak.IsValid());
}

TEST_F(FWorldTest, LifeSpansEndInSpawnOrderAndMayBeLengthenedOrCancelled)
{
    World->BeginPlay();
    ARecordingActor* First = Spawn("First");
    ARecordingActor* Second = Spawn("Second");
    ARecordingActor* Third = Spawn("Third");
    ARecordingActor* Fourth = Spawn("Fourth");
    // Set on Third before First, so an order that followed the calls would differ from the spawn
    // order expected below.
    Third->SetLifeSpan(0.2f);
    First->SetLifeSpan(0.2f);
    Second->SetLifeSpan(0.2f);
    // A second call replaces the first span, so Second outlives the 0.3 tick and goes at 0.6.
    Second->SetLifeSpan(0.5f);
    Fourth->SetLifeSpan(0.2f);
    // Zero cancels the span, which is why Fourth is the one actor left at the end.
    Fourth->SetLifeSpan(0.0f);
    WorldLog().clear();

    World->Tick(0.3f);
    // Collects the actors' end lines, leaving out those of their bodies, and empties the log so
    // that each call reports only what ended since the last one.
    auto Ends = [] {
        std::vector<std::string> Ended;
        for (const std::string& Line : WorldLog())
        {
            if (Line.ends_with(" end") && !Line.starts_with("Body"))
            {
                Ended.push_back(Line);
            }
        }
        WorldLog().clear();
        return Ended;
    };
    EXPECT_EQ(Ends(), (std::vector<std::string>{"First end", "Third end"}));
    World->Tick(0.3f);
    EXPECT_EQ(Ends(), (std::vector<std::string>{"Second end"}));
    EXPECT_EQ(World->GetActors(), (std::vector<AActor*>{Fourth}));
}

TEST_F(FWorldTest, DestroyedComponentsStopTickingAndAreFreedAtTheFrameEnd)
{
    World->BeginPlay();
    ARecordingActor* Actor = Spawn("Holder");
    TWeakObjectPtr<URecordingComponent> Weak(Actor->Body);
    Actor->Body->DestroyComponent();
    // The destroyed component was the root, so the actor lives on with no root and no components,
    // and still ticks.
    EXPECT_EQ(Actor->GetRootComponent(), nullptr);
    EXPECT_TRUE(Actor->GetComponents().empty());
    EXPECT_FALSE(Weak.IsValid());
    WorldLog().clear();
    World->Tick(0.1f);
    EXPECT_EQ(WorldLog(), (std::vector<std::string>{"Holder tick", "subsystem tick"}));
}

TEST_F(FWorldTest, EndingTheWorldEndsEveryActorsPlayWithTheReason)
{
    World->BeginPlay();
    ARecordingActor* Actor = Spawn("Stayer");
    World->EndPlay(EEndPlayReason::LevelTransition);
    EXPECT_EQ(Actor->LastReason, EEndPlayReason::LevelTransition);
    // Once its play has ended, the world refuses new actors and returns null.
    EXPECT_EQ(World->SpawnActor<AOtherActor>(), nullptr);
}

TEST(GameInstance, MakesItsSubsystemsAtInitAndDeinitialisesThemAtShutdown)
{
    WorldLog().clear();
    // No fixture here: the instance is made by hand and must be destroyed by hand, as Shutdown
    // ends its subsystems but not the instance.
    UGameInstance* Instance = NewObject<UGameInstance>();
    Instance->Init();
    URecordingInstanceSubsystem* Subsystem = Instance->GetSubsystem<URecordingInstanceSubsystem>();
    ASSERT_NE(Subsystem, nullptr);
    EXPECT_EQ(Subsystem->GetGameInstance(), Instance);
    // Asking for the base class finds the derived subsystem as well.
    EXPECT_EQ(Instance->GetSubsystem<UGameInstanceSubsystem>(), Subsystem);
    Instance->Shutdown();
    EXPECT_EQ(Instance->GetSubsystem<URecordingInstanceSubsystem>(), nullptr);
    EXPECT_EQ(WorldLog(), (std::vector<std::string>{"instance subsystem init", "instance subsystem deinit"}));
    Instance->DestroyObject();
}

TEST(Worlds, SeveralWorldsRunSideBySide)
{
    UWorld* Server = UWorld::CreateWorld("Server", ENetMode::ListenServer, nullptr);
    UWorld* Client = UWorld::CreateWorld("Client", ENetMode::Client, nullptr);
    Server->BeginPlay();
    Client->BeginPlay();
    // Only Server is ticked, so Client's clock staying at 0 shows that the worlds share no time.
    Server->Tick(1.0f);
    EXPECT_EQ(Server->GetTimeSeconds(), 1.0);
    EXPECT_EQ(Client->GetTimeSeconds(), 0.0);
    EXPECT_TRUE(Server->IsServer());
    EXPECT_FALSE(Client->IsServer());
    // The list covers the whole process, so this count holds only if earlier tests have destroyed
    // their worlds.
    EXPECT_EQ(GetAllWorlds().size(), 2u);
    Client->DestroyWorld();
    Server->DestroyWorld();
    EXPECT_TRUE(GetAllWorlds().empty());
}

TEST_F(FWorldTest, APausedWorldStandsStillButKeepsRealTime)
{
    World->BeginPlay();
    ARecordingActor* Actor = Spawn("Paused");
    Actor->SetActorTickEnabled(true);
    int32 TimerRuns = 0;
    FTimerHandle Timer;
    World->GetTimerManager().SetTimer(Timer, nullptr, [&] { ++TimerRuns; }, 0.1f, true);
    World->SetPaused(true);
    WorldLog().clear();
    World->Tick(0.5f);
    EXPECT_TRUE(WorldLog().empty());
    EXPECT_EQ(TimerRuns, 0);
    EXPECT_EQ(World->GetTimeSeconds(), 0.0);
    // A paused frame has a delta of zero for the game, while the 0.5 goes to real time alone.
    EXPECT_EQ(World->GetDeltaSeconds(), 0.0f);
    EXPECT_NEAR(World->GetRealTimeSeconds(), 0.5, 1e-9);
    World->SetPaused(false);
    World->Tick(0.25f);
    // Game time starts from 0 again after the pause, so 0.25 covers the due times 0.1 and 0.2. Had
    // the paused 0.5 counted, there would be more runs.
    EXPECT_EQ(TimerRuns, 2);
    EXPECT_NEAR(World->GetTimeSeconds(), 0.25, 1e-9);
}

TEST_F(FWorldTest, RealTimeTimersRunWhileTheWorldIsPaused)
{
    World->BeginPlay();
    int32 GameRuns = 0;
    int32 RealRuns = 0;
    FTimerHandle GameTimer;
    FTimerHandle RealTimer;
    World->GetTimerManager().SetTimer(GameTimer, nullptr, [&] { ++GameRuns; }, 0.1f, false);
    World->GetRealTimeTimerManager().SetTimer(RealTimer, nullptr, [&] { ++RealRuns; }, 0.4f, false);
    World->SetPaused(true);
    World->Tick(0.25f);
    EXPECT_EQ(RealRuns, 0) << "not due yet";
    // Real time is now 0.5, past the 0.4 delay, while game time is still 0.
    World->Tick(0.25f);
    EXPECT_EQ(RealRuns, 1) << "due on real time, paused or not";
    EXPECT_EQ(GameRuns, 0);
    World->SetPaused(false);
    // The step equals the timer's delay, so a timer due exactly at the new time fires. The
    // real-time timer does not loop and stays at one run.
    World->Tick(0.1f);
    EXPECT_EQ(GameRuns, 1);
    EXPECT_EQ(RealRuns, 1);
}
