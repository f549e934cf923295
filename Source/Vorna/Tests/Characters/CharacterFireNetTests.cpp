// Firing across the loopback: the server's refusals of a remote ServerFire, a
// bolt that every machine flies and that hurts a creature once, and a listen
// server's own player steered by its keys while a client watches.
#include "CharacterTestWorld.h"
#include "GameLoopbackSetup.h"

#include "Vorna/Characters/VNBoltLauncher.h"
#include "Vorna/Characters/Combat/VNCombatComponent.h"
#include "Vorna/Characters/Combat/VNHealthComponent.h"
#include "Vorna/Characters/VNBolt.h"
#include "Vorna/Creatures/VNCreature.h"
#include "Vorna/Settings/VNPlayerSettings.h"

#include "Framework/NetTestHarness.h"
#include "Framework/PlayerController.h"
#include "Framework/PlayerState.h"
#include "Input/InputState.h"
#include "Input/VirtualInputDevice.h"
#include "World/World.h"

#include "Core/NetworkVersion.h"

#include <limits>

namespace
{
// A server and one joined client run in this process over a delayed link. A test changes one
// world, steps the harness, and then reads the other world or the server's verdict. Start has to
// run first in a test body because the kind of server differs per test, and until then both
// pointers are null.
class FCharacterFireNetTest : public ::testing::Test
{
protected:
    void Start(bool bDedicated)
    {
        // The settings scope is made before the harness and released after it in TearDown, so it
        // outlives both worlds.
        Scope = StartLoopbackGameSettings();
        FNetTestHarnessOptions Options = WorldGameHarnessOptions();
        Options.bDedicatedServer = bDedicated;
        // 100 ms give or take 20.
        Options.Conditions.LatencySeconds = 0.08;
        // Jitter adds to the base delay: 80 ms plus 0 to 40 ms gives 80 to 120 ms.
        Options.Conditions.JitterSeconds = 0.04;
        Harness = std::make_unique<FNetTestHarness>(Options);
        ASSERT_TRUE(Harness->IsServerRunning()) << Harness->GetError();
        Harness->AddClient("?Name=Ann");
        ASSERT_TRUE(Harness->StepUntilJoined());
        // Joining does not yet mean that the client has its pawn, so this waits until OwnCopy
        // stops returning null. The tests use that pointer without checking it.
        ASSERT_TRUE(Harness->StepUntil([&] { return OwnCopy() != nullptr; }));
    }

    void TearDown() override
    {
        Harness.reset();
        FNetworkVersion::ResetForTests();
        Scope.reset();
    }

    AVNCharacter* ServerAnn() const { return Cast<AVNCharacter>(Harness->ServerControllerOf(0)->GetPawn()); }
    // Gives null while the client has no controller or no character pawn, which lets Start poll it
    // from the first step.
    AVNCharacter* OwnCopy() const
    {
        APlayerController* Own = Harness->ClientController(0);
        return Own ? Cast<AVNCharacter>(Own->GetPawn()) : nullptr;
    }
    int32 BoltsIn(UWorld* World) const { return static_cast<int32>(World->GetActorsOfClass<AVNBolt>().size()); }

    std::unique_ptr<FSettingsDefaultsScope> Scope;
    std::unique_ptr<FNetTestHarness> Harness;
};
} // namespace

// The shots leave from the client's own pawn and are judged on the server, so both the bolt count
// and the cooldown are read there.
TEST_F(FCharacterFireNetTest, ARemoteShotThatIsBadIsRefusedWithoutEffect)
{
    Start(true);
    AVNCharacter* Server = ServerAnn();
    AVNCharacter* Own = OwnCopy();
    // Placed 90000 units away on two axes, the creature serves only as a holder and stays out of
    // the line of fire.
    AVNCreature* Grabber = Harness->ServerWorld()->SpawnActor<AVNCreature>(FTransform(FVector(90000.0, 90000.0, 5000.0)));
    const double NaN = std::numeric_limits<double>::quiet_NaN();
    const FVector Good = Server->GetChestLocation() + FVector(2000.0, 0.0, 0.0);
    struct FCase
    {
        const char* Name;
        FVector Target;
        bool bDowned;
        bool bHeld;
    };
    const FCase Cases[] = {
        {"not a number", FVector(NaN, 0.0, 0.0), false, false},
        {"far beyond the aim trace", Good + FVector(0.0, 300000.0, 0.0), false, false},
        {"downed", Good, true, false},
        {"held", Good, false, true},
    };
    for (const FCase& Case : Cases)
    {
        // The state is set on the server's character and the shot is sent before any step, so the
        // client cannot have heard of it yet. The refusal must come from the server.
        Server->CombatComp->bDowned = Case.bDowned;
        if (Case.bHeld)
        {
            Server->CombatComp->AddHolder(Grabber);
        }
        Own->ServerFire(FVector_NetQuantize(Case.Target));
        // The request needs time to cross the link; a count of zero read straight after the call
        // would prove nothing.
        Harness->Step(15);
        EXPECT_EQ(BoltsIn(Harness->ServerWorld()), 0) << Case.Name;
        // A refused shot must not start the cooldown, or the next case could be refused for that
        // reason instead of its own.
        EXPECT_EQ(Server->GetLauncher()->GetCooldownLeft(), 0.0f) << Case.Name;
        Server->CombatComp->bDowned = false;
        Server->CombatComp->RemoveHolder(Grabber);
        Harness->Step(2);
    }
    // Faster than the cooldown: two shots in one frame give one bolt.
    Own->ServerFire(FVector_NetQuantize(Good));
    Own->ServerFire(FVector_NetQuantize(Good));
    ASSERT_TRUE(Harness->StepUntil([&] { return BoltsIn(Harness->ServerWorld()) > 0; }));
    // The extra frames give a second bolt the chance to appear before the count is read.
    Harness->Step(2);
    EXPECT_EQ(BoltsIn(Harness->ServerWorld()), 1);
}

// The bolt is spawned on the server, and the client's copy must arrive by replication and fly by
// itself. Comparing launch velocities shows the flight, and the creature's health on the server
// shows the number of hits.
TEST_F(FCharacterFireNetTest, EveryMachineFliesTheBoltAndOnlyTheServersHitHurtsTheCreature)
{
    Start(true);
    AVNCharacter* Server = ServerAnn();
    const float Damage = GetDefault<UVNPlayerSettings>()->BoltDamage;
    // Far enough that the bolt still flies when its copy reaches the client: the creature comes on.
    const FVector Ahead = Server->GetActorLocation() + FVector(2400.0, 0.0, 0.0);
    AVNCreature* Creature = Harness->ServerWorld()->SpawnActor<AVNCreature>(FTransform(Ahead));
    // A target that stands still: it does not hunt Ann.
    Creature->SetActorTickEnabled(false);
    Creature->HealthComp->SetMax(100.0f);
    Creature->HealthComp->SetCurrent(100.0f);
    Harness->Step(10);
    const float Before = Creature->HealthComp->Current;
    Server->SpawnBolt(Creature->GetActorLocation());
    ASSERT_EQ(BoltsIn(Harness->ServerWorld()), 1);
    // Copied now, because the server's bolt is gone by the time the client's flight has been
    // judged.
    const FVector Launch = Harness->ServerWorld()->GetActorsOfClass<AVNBolt>()[0]->LaunchVelocity;
    bool bClientFlew = false;
    // The condition also records what it sees at each check, since no copy is left to inspect once
    // the wait ends. It cannot end at once, because the server still has its bolt.
    ASSERT_TRUE(Harness->StepUntil([&] {
        for (AVNBolt* Copy : Harness->ClientWorld(0)->GetActorsOfClass<AVNBolt>())
        {
            // HasLaunched is tested first, so LaunchVelocity is read only on a copy that has one.
            // The tolerance of 1.0 allows for small differences between the machines.
            bClientFlew = bClientFlew || (Copy->HasLaunched() && Copy->LaunchVelocity->Equals(Launch, 1.0));
        }
        return BoltsIn(Harness->ServerWorld()) == 0 && BoltsIn(Harness->ClientWorld(0)) == 0;
    }));
    EXPECT_TRUE(bClientFlew) << "the client launched its own copy";
    // If the client's copy also did damage, the creature would be at Before minus twice Damage.
    EXPECT_FLOAT_EQ(Creature->HealthComp->Current, Before - Damage) << "one hit, on the server";
}

TEST_F(FCharacterFireNetTest, AListenServersOwnPlayerWalksAndTurnsWithItsKeysAndTheClientSeesIt)
{
    Start(false);
    APlayerController* Host = Harness->ServerWorld()->GetFirstPlayerController();
    ASSERT_NE(Host, nullptr);
    ASSERT_TRUE(Host->IsLocalController());
    auto* HostBody = Cast<AVNCharacter>(Host->GetPawn());
    ASSERT_NE(HostBody, nullptr);
    FVirtualInputDevice Device;
    FInputState State;
    // One frame in the order the input needs: collect the device's events, open a new input frame,
    // apply the events, let the controller act on them, then step both worlds. Device and State
    // live outside the lambda, so a pressed key stays down across frames.
    const auto Frame = [&] {
        std::vector<FInputEvent> Events;
        Device.CollectEvents(Events);
        State.BeginFrame();
        for (const FInputEvent& Event : Events)
        {
            State.Apply(Event);
        }
        Host->ProcessPlayerInput(State);
        Harness->Step(1);
    };
    Frame();
    const FVector Start = HostBody->GetActorLocation();
    Device.MoveMouse(200.0f, 0.0f);
    Frame();
    const double Yaw = Host->GetControlRotation().Yaw;
    // The view must turn clearly away from +X. With a yaw near zero, walking along the world axis
    // would also pass the 2 degree check below.
    EXPECT_GT(Yaw, 5.0);
    Device.PressKey(EKeys::W);
    for (int32 Step = 0; Step < 30; ++Step)
    {
        Frame();
    }
    const FVector Moved = HostBody->GetActorLocation() - Start;
    EXPECT_GT(Moved.Size2D(), 150.0);
    EXPECT_NEAR(Moved.Rotation().Yaw, Yaw, 2.0) << "along the view's yaw";
    AVNCharacter* Seen = nullptr;
    for (AVNCharacter* Copy : Harness->ClientWorld(0)->GetActorsOfClass<AVNCharacter>())
    {
        // The client's world holds its own character and the host's, so the one that is not its
        // own is the host's.
        if (Copy != OwnCopy())
        {
            Seen = Copy;
        }
    }
    ASSERT_NE(Seen, nullptr);
    // The client sees the walk late, so this waits for its copy to pass the same 150 units,
    // measured from the server's starting point.
    ASSERT_TRUE(Harness->StepUntil([&] { return (Seen->GetActorLocation() - Start).Size2D() > 150.0; }));
}
