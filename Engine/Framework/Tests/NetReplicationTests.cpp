// Replication over the loopback: conditions, rep-notifies, calls and their
// order, late joiners, destruction, references, relevancy, movement and
// components, each between one server world and its client worlds.
#include "NetTestActors.h"

#include "Framework/PlayerState.h"

#include "World/World.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

namespace
{
// Has no SetUp: each test calls Start first, with the number of clients and the options it needs.
// The other helpers follow Harness and cannot be used before that.
class FNetReplicationTest : public ::testing::Test
{
protected:
    // The client at Index is named "Player" plus its index, a name that the late joiner test
    // compares.
    void Start(int32 Clients, FNetTestHarnessOptions Options = NetTestOptions())
    {
        Harness = std::make_unique<FNetTestHarness>(Options);
        ASSERT_TRUE(Harness->IsServerRunning()) << Harness->GetError();
        for (int32 Index = 0; Index < Clients; ++Index)
        {
            Harness->AddClient("?Name=Player" + std::to_string(Index));
        }
        ASSERT_TRUE(Harness->StepUntilJoined());
    }

    // The owner goes in with the spawn parameters, so it is already set when the server first
    // replicates the actor.
    ANetTestActor* Spawn(AActor* Owner = nullptr, const FVector& Where = FVector(0.0, 0.0, 0.0))
    {
        FActorSpawnParameters Params;
        Params.Owner = Owner;
        return Harness->ServerWorld()->SpawnActor<ANetTestActor>(FTransform(FRotator(0.0, 0.0, 0.0), Where), Params);
    }

    // Steps until every client has its copy of Actor.
    bool Arrive(const AActor* Actor)
    {
        // All clients must have their copy at the same check. An actor that is not relevant to one
        // of them makes this run out and return false, so such tests step or look at a single
        // client instead.
        return Harness->StepUntil([&] {
            for (int32 Index = 0; Index < Harness->NumClients(); ++Index)
            {
                if (!ClientCopy<ANetTestActor>(*Harness, Index, Actor))
                {
                    return false;
                }
            }
            return true;
        });
    }

    // Null while that client has no copy. An actor that leaves a client and comes back has to be
    // looked up again, since an earlier pointer names the copy that left.
    ANetTestActor* Copy(int32 Client, const AActor* Actor)
    {
        return ClientCopy<ANetTestActor>(*Harness, Client, Actor);
    }

    std::unique_ptr<FNetTestHarness> Harness;
};
} // namespace

// The first values travel with the actor's opening and the second ones as updates, which tells a
// field sent only at the start from one that is kept up to date.
TEST_F(FNetReplicationTest, EachPropertyReachesTheConnectionsItsConditionNames)
{
    Start(2);
    ANetTestActor* Actor = Spawn(Harness->ServerControllerOf(0));
    Actor->Everyone = 1;
    Actor->OwnerSecret = 2;
    Actor->NotForOwner = 3;
    Actor->FirstSeen = 4;
    ASSERT_TRUE(Arrive(Actor));
    Actor->Everyone = 11;
    Actor->OwnerSecret = 12;
    Actor->NotForOwner = 13;
    Actor->FirstSeen = 14;
    Harness->Step(5);

    struct FExpected
    {
        int32 Everyone, OwnerSecret, NotForOwner, FirstSeen;
    };
    // Client 0 owns the actor, so NotForOwner is never sent to it and stays 0. FirstSeen stays 4
    // on both clients: the later 14 is not sent once the actor has been opened.
    const FExpected Owner{11, 12, 0, 4};
    const FExpected Other{11, 0, 13, 4};
    for (int32 Client = 0; Client < 2; ++Client)
    {
        SCOPED_TRACE(Client);
        const FExpected& Expected = Client == 0 ? Owner : Other;
        const ANetTestActor* Seen = Copy(Client, Actor);
        EXPECT_EQ(Seen->Everyone, Expected.Everyone);
        EXPECT_EQ(Seen->OwnerSecret, Expected.OwnerSecret);
        EXPECT_EQ(Seen->NotForOwner, Expected.NotForOwner);
        EXPECT_EQ(Seen->FirstSeen, Expected.FirstSeen);
        // Owning an ordinary actor does not make its copy autonomous; below, only the controller
        // and the pawn have that role on their player's machine.
        EXPECT_EQ(Seen->GetLocalRole(), ENetRole::SimulatedProxy);
    }
    // Each player's controller reaches only its own machine, which steers it.
    EXPECT_EQ(ClientCopy<APlayerController>(*Harness, 1, Harness->ServerControllerOf(0)), nullptr);
    EXPECT_EQ(Harness->ClientController(0)->GetLocalRole(), ENetRole::AutonomousProxy);
    EXPECT_EQ(Copy(0, Actor)->GetOwner(), Harness->ClientController(0));
    // The actor's owner is player 0's controller, which client 1 does not have, so the owner reads
    // as null there.
    EXPECT_EQ(Copy(1, Actor)->GetOwner(), nullptr);
    // A player's pawn is steered by its own machine and simulated on the others.
    const APawn* Pawn = Harness->ServerControllerOf(0)->GetPawn();
    ASSERT_NE(Pawn, nullptr);
    EXPECT_EQ(ClientCopy<APawn>(*Harness, 0, Pawn)->GetLocalRole(), ENetRole::AutonomousProxy);
    EXPECT_EQ(ClientCopy<APawn>(*Harness, 1, Pawn)->GetLocalRole(), ENetRole::SimulatedProxy);
    EXPECT_TRUE(ClientCopy<APawn>(*Harness, 0, Pawn)->IsLocallyControlled());
    EXPECT_FALSE(ClientCopy<APawn>(*Harness, 1, Pawn)->IsLocallyControlled());
    EXPECT_EQ(Pawn->GetLocalRole(), ENetRole::Authority);
}

// Updates are written once for every client left in the same state: clients that came at other
// times, and an owner that changes, must still each end with exactly what their conditions allow.
TEST_F(FNetReplicationTest, OwnersThatChangeAndLateJoinersEachGetExactlyWhatTheirConditionsAllow)
{
    Start(2);
    ANetTestActor* Actor = Spawn(Harness->ServerControllerOf(0));
    // The offsets make a value name its field and its round: 102 is OwnerSecret of round 2, and
    // 203 is NotForOwner of round 3.
    auto Change = [&](int32 Round) {
        Actor->Everyone = Round;
        Actor->OwnerSecret = 100 + Round;
        Actor->NotForOwner = 200 + Round;
        Harness->Step(2);
    };
    ASSERT_TRUE(Arrive(Actor));
    Change(1);
    Harness->AddClient("?Name=Late");
    ASSERT_TRUE(Harness->StepUntilJoined());
    ASSERT_TRUE(Arrive(Actor));
    Change(2);
    // Up to here client 0 has had OwnerSecret 102, and clients 1 and 2 NotForOwner 202. Round 3
    // sends 103 to client 1 and 203 to clients 0 and 2. A value a client no longer gets is not
    // taken back, so client 0 keeps 102 and client 1 keeps 202.
    Actor->SetOwner(Harness->ServerControllerOf(1));
    Change(3);

    struct FCase
    {
        int32 Client;
        const char* Who;
        int32 OwnerSecret, NotForOwner;
    };
    const FCase Cases[] = {
        {0, "owner before, kept what it had been sent", 102, 203},
        {1, "owner now, kept what it had been sent", 103, 202},
        {2, "late joiner, never an owner", 0, 203},
    };
    for (const FCase& Case : Cases)
    {
        SCOPED_TRACE(Case.Who);
        const ANetTestActor* Seen = Copy(Case.Client, Actor);
        ASSERT_NE(Seen, nullptr);
        EXPECT_EQ(Seen->Everyone, 3);
        EXPECT_EQ(Seen->OwnerSecret, Case.OwnerSecret);
        EXPECT_EQ(Seen->NotForOwner, Case.NotForOwner);
    }
}

// Each notify writes a line into Seen with the values it finds, so the list shows both which
// notifies ran and how much of the update was in place by then.
TEST_F(FNetReplicationTest, NotifiesRunAfterTheWholeUpdateWithTheOldValueOnChangeOrAlways)
{
    Start(1);
    ANetTestActor* Actor = Spawn();
    ASSERT_TRUE(Arrive(Actor));
    ANetTestActor* Seen = Copy(0, Actor);
    EXPECT_TRUE(Seen->Seen.empty()) << "defaults arrive without notifies";

    // All three change before one step. The line of Health's notify must already hold Everyone 7
    // and Level 3, so the notify cannot have run between the fields.
    Actor->Health = 80.0f;
    Actor->Everyone = 7;
    Actor->Status.Level = 3;
    Harness->Step(3);
    EXPECT_EQ(Seen->Seen, (std::vector<std::string>{"Health 100->80 Everyone=7 Level=3"}));

    // The client's own values already match what comes: only the always-notify runs.
    Seen->Seen.clear();
    // Written straight into the client's copy, so the values that come in find themselves there
    // already. Health and Quiet then stay silent, while Pulse reports all the same.
    Seen->Health = 50.0f;
    Seen->Pulse = 9;
    Seen->Quiet = 9;
    Actor->Health = 50.0f;
    Actor->Pulse = 9;
    Actor->Quiet = 9;
    Harness->Step(3);
    EXPECT_EQ(Seen->Seen, (std::vector<std::string>{"Pulse 9"}));

    Seen->Seen.clear();
    // The same field reports once its value differs, 9 against 10, so its silence above came from
    // the equal value.
    Actor->Quiet = 10;
    Harness->Step(3);
    EXPECT_EQ(Seen->Seen, (std::vector<std::string>{"Quiet 10"}));
}

// Sends numbered calls both ways over a link that delays, loses, doubles and reorders, and then
// compares the whole lists, so a lost, repeated or swapped call shows.
TEST_F(FNetReplicationTest, ReliableCallsKeepTheirOrderOverALossyLink)
{
    FNetTestHarnessOptions Options = NetTestOptions();
    Options.Conditions.LatencySeconds = 0.06;
    Options.Conditions.JitterSeconds = 0.05;
    Options.Conditions.LossChance = 0.25f;
    Options.Conditions.DuplicateChance = 0.2f;
    Options.Conditions.ReorderChance = 0.2f;
    // A fixed seed for the link's conditions, in place of a run that depends on chance.
    Options.Conditions.Seed = 3;
    Start(1, Options);
    ANetTestActor* Actor = Spawn(Harness->ServerControllerOf(0));
    ASSERT_TRUE(Arrive(Actor));
    ANetTestActor* Seen = Copy(0, Actor);
    std::vector<int32> Expected;
    for (int32 Number = 0; Number < 60; ++Number)
    {
        Seen->ServerPoke(Number);
        Actor->ClientPoke(Number);
        Expected.push_back(Number);
        // Four calls each way share a frame, 15 frames for the 60 numbers, so order is tested
        // within a frame and across frames.
        if (Number % 4 == 3)
        {
            Harness->Step();
        }
    }
    // Waits for at least 60 and not exactly 60, so that a call that ran twice ends the wait and
    // fails the comparison below.
    EXPECT_TRUE(Harness->StepUntil([&] { return Actor->ServerPokes.size() >= 60 && Seen->ClientPokes.size() >= 60; }));
    EXPECT_EQ(Actor->ServerPokes, Expected);
    EXPECT_EQ(Seen->ClientPokes, Expected);
    // A call runs only at its target: the client that made the server call has no entry of its
    // own, and neither has the server for the client calls.
    EXPECT_TRUE(Seen->ServerPokes.empty());
    EXPECT_TRUE(Actor->ClientPokes.empty());
}

// The server finds an actor's owning connection for each client call: a new owner gets the next
// call, the old one no more, and when connections trade their players the call follows the player.
TEST_F(FNetReplicationTest, AClientCallGoesToTheOwnerItHasAtTheTimeOfTheCall)
{
    // The number in each call tells which owner it was meant for: 1 and 3 for client 0, and 2 for
    // client 1.
    Start(2);
    ANetTestActor* Actor = Spawn(Harness->ServerControllerOf(0));
    ASSERT_TRUE(Arrive(Actor));
    Actor->ClientPoke(1);
    Harness->Step(3);
    Actor->SetOwner(Harness->ServerControllerOf(1));
    Harness->Step(3);
    Actor->ClientPoke(2);
    Harness->Step(3);
    Actor->SetOwner(Harness->ServerControllerOf(0));
    // No step lies between the change of owner and this call, so the owner has to be looked up at
    // the call and not at the last replication pass.
    Actor->ClientPoke(3);
    Harness->Step(3);
    EXPECT_EQ(Copy(0, Actor)->ClientPokes, (std::vector<int32>{1, 3}));
    EXPECT_EQ(Copy(1, Actor)->ClientPokes, (std::vector<int32>{2}));

    // The list is copied, and both connections are named by their place in it while their players
    // are swapped.
    const std::vector<UNetConnection*> Connections = Harness->ServerDriver()->GetClientConnections();
    ASSERT_EQ(Connections.size(), 2u);
    AActor* First = Connections[0]->GetOwningActor();
    // The actor still belongs to player 0's controller. After the swap that controller sits on the
    // second connection, so call 4 arrives at client 1, whose list becomes 2, 4.
    Connections[0]->SetOwningActor(Connections[1]->GetOwningActor());
    Connections[1]->SetOwningActor(First);
    Actor->ClientPoke(4);
    Harness->Step(3);
    EXPECT_EQ(Copy(1, Actor)->ClientPokes, (std::vector<int32>{2, 4}));
}

// Covers who owns the actor and where the call is made. What runs in place is checked before any
// step, what has to travel after three.
TEST_F(FNetReplicationTest, CallsRunInPlaceWhereThereIsAuthorityOrALocalTarget)
{
    FNetTestHarnessOptions Options = NetTestOptions();
    // The server then has a player of its own, whose controller is local in the server world.
    Options.bDedicatedServer = false;
    Start(1, Options);
    APlayerController* Host = Harness->ServerWorld()->GetFirstPlayerController();
    ASSERT_TRUE(Host && Host->IsLocalController());
    ANetTestActor* ServerOwned = Spawn();
    ANetTestActor* HostOwned = Spawn(Host);
    ANetTestActor* RemoteOwned = Spawn(Harness->ServerControllerOf(0));
    ASSERT_TRUE(Arrive(RemoteOwned));

    // The server has authority, so the server call runs here. The client call on the next line has
    // no owner to go to and runs here too, as does the one for the host's own actor. Only the
    // remote player's call has to travel, while the multicast runs here and there.
    ServerOwned->ServerPoke(1);
    ServerOwned->ClientPoke(2);
    HostOwned->ClientPoke(3);
    RemoteOwned->ClientPoke(4);
    RemoteOwned->MulticastPoke(5);
    // Nothing has been stepped: what ran, ran at once.
    EXPECT_EQ(ServerOwned->ServerPokes, (std::vector<int32>{1}));
    EXPECT_EQ(ServerOwned->ClientPokes, (std::vector<int32>{2}));
    EXPECT_EQ(HostOwned->ClientPokes, (std::vector<int32>{3}));
    EXPECT_TRUE(RemoteOwned->ClientPokes.empty());
    EXPECT_EQ(RemoteOwned->MulticastPokes, (std::vector<int32>{5}));

    Harness->Step(3);
    ANetTestActor* Remote = Copy(0, RemoteOwned);
    EXPECT_EQ(Remote->ClientPokes, (std::vector<int32>{4}));
    EXPECT_EQ(Remote->MulticastPokes, (std::vector<int32>{5}));
    // What ran in place on the server was not sent as well.
    EXPECT_TRUE(Copy(0, ServerOwned)->ClientPokes.empty());

    // A client cannot call the server on what it does not own; its own copy of a client call runs there.
    Copy(0, ServerOwned)->ServerPoke(6);
    Copy(0, ServerOwned)->ClientPoke(7);
    Harness->Step(3);
    // Still only the 1 from before: the 6 called on the client's copy, whose owner is not that
    // client's player, did not run on the server.
    EXPECT_EQ(ServerOwned->ServerPokes, (std::vector<int32>{1}));
    EXPECT_EQ(Copy(0, ServerOwned)->ClientPokes, (std::vector<int32>{7}));
}

// Changes, destroys and spawns actors while one client watches, then adds a second, whose only
// source is what the server holds by then.
TEST_F(FNetReplicationTest, ALateJoinerGetsTheCurrentStateAndNotTheHistory)
{
    Start(1);
    ANetTestActor* Kept = Spawn();
    ANetTestActor* Gone = Spawn();
    ASSERT_TRUE(Arrive(Gone));
    Kept->Everyone = 5;
    Kept->Health = 70.0f;
    Kept->Status.Title = "late";
    // The first client already has its opening, so this value is for the late joiner: its own
    // opening is written from the current state and carries 9.
    Kept->FirstSeen = 9;
    Gone->Destroy();
    ANetTestActor* Fresh = Spawn();
    Fresh->Everyone = 6;
    Harness->Step(3);

    Harness->AddClient("?Name=Late");
    ASSERT_TRUE(Harness->StepUntilJoined());
    ASSERT_TRUE(Arrive(Fresh));
    const ANetTestActor* Late = Copy(1, Kept);
    ASSERT_NE(Late, nullptr);
    EXPECT_EQ(Late->Everyone, 5);
    EXPECT_EQ(Late->Health, 70.0f);
    EXPECT_EQ(Late->Status.Title, "late");
    EXPECT_EQ(Late->FirstSeen, 9);
    EXPECT_EQ(Late->EveryoneAtBeginPlay, 5) << "initial values are in place before BeginPlay";
    // One line, although several values differ from their defaults: Health went from 100 to 70 for
    // this client in one go, with Everyone already at 5. Level was never changed and is 0.
    EXPECT_EQ(Late->Seen, (std::vector<std::string>{"Health 100->70 Everyone=5 Level=0"}));
    EXPECT_EQ(Copy(1, Fresh)->Everyone, 6);
    // Kept and Fresh. A third would mean that Gone, destroyed before the join, had still been
    // sent.
    EXPECT_EQ(Harness->ClientWorld(1)->GetActorsOfClass<ANetTestActor>().size(), 2u);
    // Both players are known to the late joiner, by name.
    std::vector<std::string> Names;
    for (APlayerState* State : Harness->ClientWorld(1)->GetActorsOfClass<APlayerState>())
    {
        Names.push_back(State->GetPlayerName());
    }
    EXPECT_EQ(Names, (std::vector<std::string>{"Player0", "Late"}));
}

TEST_F(FNetReplicationTest, DestructionReachesEveryClient)
{
    Start(2);
    ANetTestActor* Actor = Spawn();
    ASSERT_TRUE(Arrive(Actor));
    // Weak pointers, so that asking for the copies after the destruction does not touch freed
    // objects.
    TWeakObjectPtr<ANetTestActor> First(Copy(0, Actor));
    TWeakObjectPtr<ANetTestActor> Second(Copy(1, Actor));
    Actor->Destroy();
    Harness->Step(3);
    EXPECT_FALSE(First.IsValid());
    EXPECT_FALSE(Second.IsValid());
    EXPECT_TRUE(Harness->ClientWorld(0)->GetActorsOfClass<ANetTestActor>().empty());
}

// Moves the named actor in and out of the client's reach while the holder stays, so that the
// reference changes on the client with no write to it on the server.
TEST_F(FNetReplicationTest, ReferencesResolveWhenTheirActorArrivesAndClearWhenItLeaves)
{
    Start(1);
    ANetTestActor* Holder = Spawn();
    // Keeps the holder on the client wherever the view is, so that only Far comes and goes.
    Holder->bAlwaysRelevant = true;
    ANetTestActor* Far = Spawn(nullptr, FVector(100000.0, 0.0, 0.0));
    // The distance is compared squared: 1000 units of reach, against a place 100000 units away and
    // later one 500 units away.
    Far->NetCullDistanceSquared = 1000.0 * 1000.0;
    Far->Everyone = 42;
    Holder->Friend = Far;
    ASSERT_TRUE(Arrive(Holder));
    Harness->Step(3);
    ANetTestActor* Seen = Copy(0, Holder);
    EXPECT_EQ(Copy(0, Far), nullptr);
    // The server's value names Far, but the client has no copy of it, so the reference reads as
    // null instead of naming something unfinished.
    EXPECT_EQ(Seen->Friend, nullptr);

    Far->SetActorLocation(FVector(500.0, 0.0, 0.0));
    ASSERT_TRUE(Arrive(Far));
    EXPECT_EQ(Seen->Friend, Copy(0, Far));
    // The notify ran once, when the reference could be resolved, and not when it first came in. It
    // read 42 from Far, so the values of the arriving actor were in place before it.
    EXPECT_EQ(Seen->Seen, (std::vector<std::string>{"Friend 42"}));

    // A reference in a call names the server's own actor.
    Harness->ServerControllerOf(0)->Possess(nullptr);
    // A client may call the server only on what it owns, so the holder is given to the player and
    // the change is stepped through before the call.
    Holder->SetOwner(Harness->ServerControllerOf(0));
    Harness->Step(3);
    Seen->ServerTouch(Copy(0, Far));
    Harness->Step(3);
    EXPECT_EQ(Holder->Touched, (std::vector<const AActor*>{Far}));

    // Out of range for a second, the actor leaves the client and the reference with it; back, both return.
    Far->SetActorLocation(FVector(100000.0, 0.0, 0.0));
    EXPECT_TRUE(Harness->StepUntil([&] { return Copy(0, Far) == nullptr; }, 60));
    EXPECT_EQ(Seen->Friend, nullptr);
    Far->SetActorLocation(FVector(0.0, 0.0, 0.0));
    ASSERT_TRUE(Arrive(Far));
    // Both sides are compared with the copy looked up now: the reference must name the one that
    // came back.
    EXPECT_EQ(Seen->Friend, Copy(0, Far));
}

// Destroys an actor named by a reference, by a reference to its component, by ownership, and by
// fields written in the same frame. It checks the server at once and the clients after a few
// steps.
TEST_F(FNetReplicationTest, ADestroyedActorIsLetGoOfByEveryValueNamingItOnServerAndClients)
{
    Start(2);
    ANetTestActor* Target = Spawn();
    ANetTestActor* Other = Spawn();
    ANetTestActor* Ward = Spawn(Target);
    ANetTestActor* Pointer = Spawn();
    // Names both the actor and a component of it, because destroying the actor has to clear the
    // two fields alike.
    auto Hold = [&](ANetTestActor* Actor) {
        ANetTestHolder* Holder = Harness->ServerWorld()->SpawnActor<ANetTestHolder>();
        Holder->Target = Actor;
        Holder->Cell = Actor->Battery;
        return Holder;
    };
    ANetTestHolder* Holder = Hold(Target);
    ANetTestHolder* Bystander = Hold(Other);
    ASSERT_TRUE(Arrive(Ward));
    ASSERT_TRUE(Arrive(Pointer));
    Harness->Step(3);
    for (int32 Client = 0; Client < 2; ++Client)
    {
        const auto* Seen = ClientCopy<ANetTestHolder>(*Harness, Client, Holder);
        ASSERT_NE(Seen, nullptr);
        ASSERT_EQ(Seen->Target, Copy(Client, Target));
        ASSERT_EQ(Seen->Cell, Copy(Client, Target)->Battery);
        ASSERT_EQ(Copy(Client, Ward)->GetOwner(), Copy(Client, Target));
    }

    // Named this frame, after the last replication pass, and by an actor spawned this frame.
    Pointer->Friend = Target;
    // Neither this actor nor its reference has been through a replication pass when Target goes,
    // so a destroy that searched only what had been sent before would miss them.
    ANetTestActor* Late = Spawn();
    Late->Friend = Target;
    Target->Destroy();
    // Checked before any step: the server's fields are cleared within Destroy, so game code does
    // not see the old pointer in the same frame.
    EXPECT_EQ(Holder->Target, nullptr);
    EXPECT_EQ(Holder->Cell, nullptr);
    EXPECT_EQ(Pointer->Friend, nullptr);
    EXPECT_EQ(Late->Friend, nullptr);
    EXPECT_EQ(Ward->GetOwner(), nullptr);
    // Holds an actor that lives on; clearing must go by the actor named and not by the type of the
    // holder.
    EXPECT_EQ(Bystander->Target, Other);

    Harness->Step(3);
    for (int32 Client = 0; Client < 2; ++Client)
    {
        const auto* Seen = ClientCopy<ANetTestHolder>(*Harness, Client, Holder);
        EXPECT_EQ(Seen->Target, nullptr);
        EXPECT_EQ(Seen->Cell, nullptr);
        EXPECT_EQ(Copy(Client, Ward)->GetOwner(), nullptr);
        const auto* Watching = ClientCopy<ANetTestHolder>(*Harness, Client, Bystander);
        EXPECT_EQ(Watching->Target, Copy(Client, Other));
        EXPECT_EQ(Watching->Cell, Copy(Client, Other)->Battery);
    }
}

// A destroy finds a reference in a field typed by a base class and in a component added after its
// actor was first replicated, and leaves the change marks of the holders that did not name it alone
// (they would all be read again at the next pass).
TEST_F(FNetReplicationTest, ADestroyFindsEveryFieldThatCanNameItAndMarksOnlyThoseItCleared)
{
    // Marked names the target, Bystander names another actor and Tethered gets its component
    // later. Unnamed is there to be destroyed without anything naming it.
    Start(1);
    ANetTestActor* Target = Spawn();
    ANetTestActor* Other = Spawn();
    UWorld* World = Harness->ServerWorld();
    ANetTestHolder* Bystander = World->SpawnActor<ANetTestHolder>();
    Bystander->Target = Other;
    ANetTestMarkedActor* Marked = World->SpawnActor<ANetTestMarkedActor>(FTransform());
    Marked->Partner = Target;
    ANetTestHolder* Tethered = World->SpawnActor<ANetTestHolder>();
    ANetTestHolder* Unnamed = World->SpawnActor<ANetTestHolder>();
    ASSERT_TRUE(Arrive(Target));
    ASSERT_TRUE(Harness->StepUntil([&] { return ClientCopy<ANetTestMarkedActor>(*Harness, 0, Marked) != nullptr; }));
    ASSERT_EQ(ClientCopy<ANetTestMarkedActor>(*Harness, 0, Marked)->Partner, Copy(0, Target));

    // Added only after the copies have arrived. It is made net addressable before it is added and
    // registered, and its name is what the client's copy is found by below.
    auto* Tether = NewObject<UNetTestTether>(Tethered, UNetTestTether::StaticClass(), "Tether");
    Tether->SetNetAddressable();
    Tethered->AddOwnedComponent(Tether);
    Tether->RegisterComponent();
    Tether->Anchor = Target;
    Harness->Step(3);
    // Looked up anew at each use. It gives null both when the client lacks the actor and when the
    // copy has no such component.
    const auto ClientTether = [&] {
        const auto* Copied = ClientCopy<ANetTestHolder>(*Harness, 0, Tethered);
        return Copied ? Cast<UNetTestTether>(Copied->FindComponentByName(FName("Tether"))) : nullptr;
    };
    ASSERT_NE(ClientTether(), nullptr);
    ASSERT_EQ(ClientTether()->Anchor, Copy(0, Target));
    // The steps above have used up the marks of the setup. From this zero on, any mark comes from
    // a destroy. Peeking leaves the marks as they are, so they can be read several times.
    ASSERT_EQ(Bystander->PeekReplicatedChanges(), 0u);
    ASSERT_EQ(Marked->PeekReplicatedChanges(), 0u);

    // Nothing names this one: no holder counts as changed.
    Unnamed->Destroy();
    EXPECT_EQ(Bystander->PeekReplicatedChanges(), 0u);
    EXPECT_EQ(Marked->PeekReplicatedChanges(), 0u);
    EXPECT_EQ(Marked->Partner, Target);

    Target->Destroy();
    EXPECT_EQ(Marked->Partner, nullptr);
    EXPECT_EQ(Tether->Anchor, nullptr);
    // The cleared field has to be marked, or the next pass would not read it and the client would
    // keep naming the target.
    EXPECT_NE(Marked->PeekReplicatedChanges(), 0u);
    EXPECT_EQ(Bystander->Target, Other);
    EXPECT_EQ(Bystander->PeekReplicatedChanges(), 0u);

    Harness->Step(3);
    EXPECT_EQ(ClientCopy<ANetTestMarkedActor>(*Harness, 0, Marked)->Partner, nullptr);
    ASSERT_NE(ClientTether(), nullptr);
    EXPECT_EQ(ClientTether()->Anchor, nullptr);
    EXPECT_EQ(ClientCopy<ANetTestHolder>(*Harness, 0, Bystander)->Target, Copy(0, Other));
}

// Guards the record of who names whom: when a reference moves from First to Second, the holder
// must no longer be cleared on First's account, yet must be on Second's.
TEST_F(FNetReplicationTest, AReferenceThatMovedOnStaysWhenTheActorItNamedBeforeGoes)
{
    Start(1);
    ANetTestActor* First = Spawn();
    ANetTestActor* Second = Spawn();
    ANetTestActor* Holder = Spawn();
    Holder->Friend = First;
    ASSERT_TRUE(Arrive(Holder));
    // The client must have resolved First before the reference moves on; otherwise it would never
    // have held the old name that this test is about.
    ASSERT_TRUE(Harness->StepUntil([&] { return Copy(0, Holder)->Friend == Copy(0, First); }));
    Holder->Friend = Second;
    ASSERT_TRUE(Harness->StepUntil([&] { return Copy(0, Holder)->Friend == Copy(0, Second); }));

    First->Destroy();
    Harness->Step(3);
    EXPECT_EQ(Copy(0, Holder)->Friend, Copy(0, Second));
    // The same holder again, now for the actor it does name: moving on must not have left it out
    // of the search.
    Second->Destroy();
    Harness->Step(3);
    EXPECT_EQ(Copy(0, Holder)->Friend, nullptr);
}

// The owner is set because the component's server call at the end is made from the client, which
// may call only on what it owns.
TEST_F(FNetReplicationTest, SimulatedCopiesFollowMovementAndComponentsReplicateByName)
{
    Start(1);
    ANetTestActor* Actor = Spawn(Harness->ServerControllerOf(0));
    ASSERT_TRUE(Arrive(Actor));
    ANetTestActor* Seen = Copy(0, Actor);
    for (int32 Frame = 0; Frame < 10; ++Frame)
    {
        Actor->SetActorLocationAndRotation(FVector(12.345 * Frame, -7.5, 300.0), FRotator(0.0, 9.0 * Frame, 0.0));
        Harness->Step();
    }
    Harness->Step(2);
    // Positions travel in whole centimetres.
    EXPECT_NEAR(Seen->GetActorLocation().X, 12.345 * 9, 0.501);
    // A Y of -7.5 lies halfway between two whole centimetres and may be off by a full 0.5, hence
    // the limit of 0.501. The X of 12.345 * 9 = 111.105 comes as 111.
    EXPECT_NEAR(Seen->GetActorLocation().Y, -7.5, 0.501);
    // Nine degrees a frame, and the last frame is number 9: 81.
    EXPECT_NEAR(Seen->GetActorRotation().Yaw, 81.0, 0.01);

    Actor->Battery->Charge = 33;
    Harness->Step(3);
    EXPECT_EQ(Seen->Battery->Charge, 33);
    Seen->Battery->ServerDrain(4);
    Harness->Step(3);
    EXPECT_EQ(Actor->Battery->Drains, (std::vector<int32>{4}));
}

// Every update that brings a new Pulse adds one line to the copy's Seen, so the length of that
// list counts the updates that arrived.
TEST_F(FNetReplicationTest, TheUpdateFrequencyBoundsHowOftenAnActorIsSent)
{
    Start(1);
    ANetTestActor* Slow = Spawn();
    Slow->NetUpdateFrequency = 2.0f;
    ANetTestActor* Fast = Spawn();
    ASSERT_TRUE(Arrive(Slow));
    ASSERT_TRUE(Arrive(Fast));
    for (int32 Frame = 1; Frame <= 30; ++Frame)
    {
        Slow->Pulse = Frame;
        Fast->Pulse = Frame;
        Harness->Step();
    }
    // No more changes, only time for the slow actor's next turn, which has to bring the last
    // value, 30, even though many between were skipped.
    Harness->Step(15);
    EXPECT_LE(Copy(0, Slow)->Seen.size(), 4u);
    EXPECT_GE(Copy(0, Slow)->Seen.size(), 2u);
    EXPECT_EQ(Copy(0, Slow)->Pulse, 30);
    // Of the 30 changes at most one may be missing, so the limit on Slow did not hold back its
    // neighbour.
    EXPECT_GE(Copy(0, Fast)->Seen.size(), 29u);
}

// All the actors move every frame, so a difference in the moves seen comes from how often each is
// sent. For 60 frames, about 30 is every second frame, 7 or 8 about every eighth, and 3 or 4 about
// every sixteenth.
TEST_F(FNetReplicationTest, MoversFartherFromTheViewAreSentLessOftenAndTheirOwnerHearsEveryFrame)
{
    FNetTestHarnessOptions Options = NetTestOptions();
    Options.FixedDeltaSeconds = 1.0f / 60.0f;
    Start(1, Options);
    struct FCase
    {
        const char* Name;
        double Metres;
        bool bOwned;
        int32 MinMoves;
        int32 MaxMoves;
    };
    // Moves seen in one second of 60 frames while the actor moves every frame.
    const FCase Cases[] = {
        {"near", 5.0, false, 29, 31},
        {"middle", 50.0, false, 7, 8},
        {"far", 300.0, false, 3, 4},
        {"far but its own", 300.0, true, 58, 60},
    };
    std::vector<ANetTestActor*> Movers;
    for (const FCase& Case : Cases)
    {
        // Places are in centimetres: 50 metres is an X of 5000.
        ANetTestActor* Mover = Spawn(Case.bOwned ? Harness->ServerControllerOf(0) : nullptr, FVector(Case.Metres * 100.0, 0.0, 0.0));
        // Without this the distant ones would be culled and not merely sent less often.
        Mover->bAlwaysRelevant = true;
        Movers.push_back(Mover);
    }
    for (const ANetTestActor* Mover : Movers)
    {
        ASSERT_TRUE(Arrive(Mover));
    }
    std::vector<int32> Moves(Movers.size(), 0);
    std::vector<double> Last(Movers.size(), 0.0);
    for (int32 Frame = 1; Frame <= 60; ++Frame)
    {
        for (size_t Index = 0; Index < Movers.size(); ++Index)
        {
            Movers[Index]->SetActorLocation(FVector(Cases[Index].Metres * 100.0, 10.0 * Frame, 0.0));
        }
        Harness->Step();
        for (size_t Index = 0; Index < Movers.size(); ++Index)
        {
            const double Y = Copy(0, Movers[Index])->GetActorLocation().Y;
            // Counts the frames in which the copy's place changed. The server's Y rises by 10 each
            // frame, so a copy that stands still got nothing.
            Moves[Index] += Y != Last[Index] ? 1 : 0;
            Last[Index] = Y;
        }
    }
    // The actors have stopped at Y = 10 * 60 = 600. These frames give the rarely sent ones a turn
    // to bring that place, and their moves are no longer counted.
    Harness->Step(15);
    for (size_t Index = 0; Index < Movers.size(); ++Index)
    {
        EXPECT_GE(Moves[Index], Cases[Index].MinMoves) << Cases[Index].Name;
        EXPECT_LE(Moves[Index], Cases[Index].MaxMoves) << Cases[Index].Name;
        // Whatever the rate, the last place arrives.
        EXPECT_NEAR(Copy(0, Movers[Index])->GetActorLocation().Y, 600.0, 0.5) << Cases[Index].Name;
    }
}

// Most updates only move an actor and change what goes with its movement; now and then another
// field changes with it. Connections that look from the same place share their updates, farther
// ones get fewer; whatever each got and lost on the way, every copy ends exactly as the server's.
TEST_F(FNetReplicationTest, UpdatesThatOnlyMoveLeaveEveryCopyExactAtEveryRateOverALossyLink)
{
    // Loss and different rates together mean that each connection misses other updates, so what
    // one of them has says nothing about the next.
    FNetTestHarnessOptions Options = NetTestOptions();
    Options.FixedDeltaSeconds = 1.0f / 60.0f;
    Options.Conditions.LossChance = 0.2f;
    Start(4, Options);
    // The first two look from the same place and can share updates; the others are 50 and 300
    // metres off and fall to lower rates.
    const double ViewMetres[] = {0.0, 0.0, 50.0, 300.0};
    const std::vector<UNetConnection*> Connections = Harness->ServerDriver()->GetClientConnections();
    ASSERT_EQ(Connections.size(), std::size(ViewMetres));
    for (size_t Index = 0; Index < Connections.size(); ++Index)
    {
        // X is captured by value, because the function is called long after this turn of the loop
        // is over.
        Connections[Index]->ViewLocation = [X = ViewMetres[Index] * 100.0] { return FVector(X, 0.0, 0.0); };
    }
    std::vector<ANetTestGlider*> Gliders;
    for (int32 Index = 0; Index < 3; ++Index)
    {
        Gliders.push_back(Harness->ServerWorld()->SpawnActor<ANetTestGlider>(FTransform(FVector(0.0, 100.0 * Index, 0.0))));
        Gliders.back()->bAlwaysRelevant = true;
    }
    // True only if every client has a copy of every glider and Test accepts each pair, so a copy
    // that has not arrived counts as a failure.
    const auto Each = [&](auto&& Test) {
        for (int32 Client = 0; Client < Harness->NumClients(); ++Client)
        {
            for (const ANetTestGlider* Glider : Gliders)
            {
                const ANetTestGlider* Copy = ClientCopy<ANetTestGlider>(*Harness, Client, Glider);
                if (!Copy || !Test(*Glider, *Copy))
                {
                    return false;
                }
            }
        }
        return true;
    };
    // This test accepts any pair, so the wait is only for the copies to exist.
    ASSERT_TRUE(Harness->StepUntil([&] { return Each([](auto&, auto&) { return true; }); }));
    for (int32 Frame = 1; Frame <= 120; ++Frame)
    {
        for (size_t Index = 0; Index < Gliders.size(); ++Index)
        {
            ANetTestGlider& Glider = *Gliders[Index];
            Glider.SetActorLocation(FVector(0.0, 100.0 * Index + 7.0 * Frame, 0.0));
            // Back to values sent before: a copy that missed one must not be taken to have it. At
            // each other change it goes back to the value of the last one.
            Glider.Drift = FVector(10.0 * (Frame % 3), -1.0 * ((Frame + static_cast<int32>(Index)) % 5), 0.0);
            // Frames 40, 80 and 120 change fields that do not belong to the movement, in the same
            // update as a move. The last frame is one of them, so every copy has to end with Drift
            // 5, 5, Mood 120 and the label "xxx".
            if (Frame % 40 == 0)
            {
                Glider.Drift = FVector(5.0, 5.0, 0.0);
                Glider.Mood = Frame;
                Glider.Label = std::string(static_cast<size_t>(Frame / 40), 'x');
            }
        }
        Harness->Step();
    }
    const auto Same = [](const ANetTestGlider& Server, const ANetTestGlider& Copy) {
        // Places and Drift may differ by less than half a unit, as moving values are rounded on
        // the way; Mood and Label must be equal.
        return FVector::Dist(Server.GetActorLocation(), Copy.GetActorLocation()) < 0.5 &&
               FVector::Dist(Server.Drift.Get(), Copy.Drift.Get()) < 0.5 && Server.Mood.Get() == Copy.Mood.Get() &&
               Server.Label.Get() == Copy.Label.Get();
    };
    // Nothing changes any more, so only resends and the slower rates remain to catch up. All
    // copies must match at the same check.
    EXPECT_TRUE(Harness->StepUntil([&] { return Each(Same); }, 600));
}

// From 179 to -179 is a turn of 2 degrees, though the numbers lie 358 apart. The list crosses that
// wrap and then goes on through 0 up to 179.9.
TEST_F(FNetReplicationTest, AYawTurningPastTheWrapTakesTheShortWayRound)
{
    Start(1);
    ANetTestActor* Actor = Spawn(Harness->ServerControllerOf(0));
    ASSERT_TRUE(Arrive(Actor));
    for (double Yaw : {170.0, 179.0, -179.0, -170.0, -90.0, 0.0, 90.0, 179.9})
    {
        Actor->SetActorRotation(FRotator(10.0, Yaw, -5.0));
        Harness->Step(2);
        const FRotator Seen = Copy(0, Actor)->GetActorRotation();
        // The difference is folded back into one turn before it is judged: a copy at -180.1 for a
        // wanted 179.9 is off by 360, which counts as 0.
        EXPECT_NEAR(FRotator::NormalizeAxis(Seen.Yaw - Yaw), 0.0, 0.01) << Yaw;
        EXPECT_NEAR(Seen.Pitch, 10.0, 0.01) << Yaw;
        EXPECT_NEAR(Seen.Roll, -5.0, 0.01) << Yaw;
    }
}

// Measures bytes and not only values: a title sent again with the changed level would arrive just
// as well, but cost 2000 bytes more.
TEST_F(FNetReplicationTest, AStructTravelsFieldByField)
{
    Start(1);
    ANetTestActor* Actor = Spawn();
    Actor->Status.Title = std::string(2000, 'x');
    ASSERT_TRUE(Arrive(Actor));
    Harness->Step(3);
    // Taken after a few quiet steps, so that the opening with the long title is not in the
    // difference.
    const uint64 Before = Harness->Network().GetBytesSent(ENetLane::Reliable);
    Actor->Status.Level = 2;
    Harness->Step(3);
    const uint64 Sent = Harness->Network().GetBytesSent(ENetLane::Reliable) - Before;
    // Everything sent reliably in those frames counts, and still less than 100 bytes must do for
    // the one changed number.
    EXPECT_LT(Sent, 100u);
    EXPECT_EQ(Copy(0, Actor)->Status.Level, 2);
    EXPECT_EQ(Copy(0, Actor)->Status.Title.size(), 2000u);
}

// Relevancy looks only near each view: an actor is still opened wherever its own rules reach,
// across cells, far beyond them, for its owner, or always.
TEST_F(FNetReplicationTest, RelevancyReachesEveryActorItsRulesName)
{
    struct FCase
    {
        const char* Name;
        FVector Offset;
        double CullDistance;
        bool bOwned;
        bool bAlwaysRelevant;
        bool bOnlyRelevantToOwner;
        bool bExpected;
    };
    // The offsets are from the view. 10000 along both axes is about 14142 away, inside 15000.
    // 29000 along both is about 41012, which a reach of 45000 covers and one of 30000 does not.
    // The last two cases show that an owner-only actor ignores distance in both directions: far it
    // still reaches its owner, near it stays hidden from others.
    const FCase Cases[] = {
        {"far, default cull", FVector(100000.0, 0.0, 0.0), 15000.0, false, false, false, false},
        {"near, across a diagonal", FVector(10000.0, -10000.0, 0.0), 15000.0, false, false, false, true},
        {"two cells off, seeing that far", FVector(-29000.0, 29000.0, 0.0), 45000.0, false, false, false, true},
        {"two cells off, seeing less", FVector(-29000.0, 29000.0, 0.0), 30000.0, false, false, false, false},
        {"far, seeing farther than the grid looks", FVector(0.0, 400000.0, 0.0), 500000.0, false, false, false, true},
        {"far, owned by the player", FVector(300000.0, 0.0, 0.0), 15000.0, true, false, false, true},
        {"far, always relevant", FVector(-300000.0, 0.0, 0.0), 15000.0, false, true, false, true},
        {"far, only for its owner, the player", FVector(0.0, -300000.0, 0.0), 15000.0, true, false, true, true},
        {"near, only for an owner it lacks", FVector(100.0, 0.0, 0.0), 15000.0, false, false, true, false},
    };
    Start(1);
    APlayerController* Player = Harness->ServerControllerOf(0);
    const APawn* Pawn = Player->GetPawn();
    // Distances are measured from the pawn if the player has one and from the controller
    // otherwise, so the offsets hold wherever the player was put.
    const FVector View = Pawn ? Pawn->GetActorLocation() : Player->GetActorLocation();
    std::vector<ANetTestActor*> Actors;
    for (const FCase& Case : Cases)
    {
        ANetTestActor* Actor = Spawn(Case.bOwned ? Player : nullptr, View + Case.Offset);
        Actor->NetCullDistanceSquared = Case.CullDistance * Case.CullDistance;
        Actor->bAlwaysRelevant = Case.bAlwaysRelevant;
        Actor->bOnlyRelevantToOwner = Case.bOnlyRelevantToOwner;
        Actors.push_back(Actor);
    }
    // A fixed number of steps and not a wait, because half of the question is which actors do not
    // arrive; those need the same time in which to appear wrongly.
    Harness->Step(10);
    for (size_t Index = 0; Index < Actors.size(); ++Index)
    {
        EXPECT_EQ(Copy(0, Actors[Index]) != nullptr, Cases[Index].bExpected) << Cases[Index].Name;
    }
}

// The server reads again only the fields marked since its last look (and the plain ones at every
// look): each way a value changes reaches the client, alone or together,
// whatever the change does to the length of the bytes.
TEST_F(FNetReplicationTest, EveryMarkedChangeAndEveryPlainChangeReachesTheClient)
{
    Start(1);
    ANetTestMarkedActor* Actor = Harness->ServerWorld()->SpawnActor<ANetTestMarkedActor>(FTransform());
    Actor->Score = 4; // before the server's first look: taken whole
    ASSERT_TRUE(Harness->StepUntil([&] { return ClientCopy<ANetTestMarkedActor>(*Harness, 0, Actor) != nullptr; }));
    // Looks the copy up at each use and follows it unchecked later on, so it is meant for after
    // the arrival above.
    const auto Seen = [&] { return ClientCopy<ANetTestMarkedActor>(*Harness, 0, Actor); };
    EXPECT_EQ(Seen()->Score, 4);
    ANetTestActor* Other = Spawn();
    ASSERT_TRUE(Arrive(Other));

    // The steps run in order on one actor and build on each other: Score is set to 9, raised to 10
    // beside the shrinking text, and ends at 21.
    struct FStep
    {
        const char* Name;
        std::function<void()> Change;
        std::function<bool(const ANetTestMarkedActor&)> Arrived;
    };
    const FStep Steps[] = {
        {"a number set", [&] { Actor->Score = 9; }, [](const ANetTestMarkedActor& C) { return C.Score == 9; }},
        {"a text growing", [&] { Actor->Label = std::string(300, 'a'); },
         [](const ANetTestMarkedActor& C) { return C.Label->size() == 300; }},
        {"a text shrinking beside a number", [&] { Actor->Label = "b"; Actor->Score += 1; },
         [](const ANetTestMarkedActor& C) { return C.Label == std::string("b") && C.Score == 10; }},
        {"a struct's member in place", [&] { Actor->Card.Edit().Level = 3; },
         [](const ANetTestMarkedActor& C) { return C.Card->Level == 3; }},
        {"a plain field", [&] { Actor->Plain = 5; }, [](const ANetTestMarkedActor& C) { return C.Plain == 5; }},
        {"a reference", [&] { Actor->Partner = Other; },
         [&](const ANetTestMarkedActor& C) { return C.Partner == static_cast<AActor*>(Copy(0, Other)); }},
        {"a write through the field table",
         [&] {
             // The value is written through a plain pointer, so the assignment of the field itself
             // does not run. Score must reach the client nevertheless.
             const FProperty* Score = ANetTestMarkedActor::StaticClass()->FindProperty("Score");
             ASSERT_NE(Score, nullptr);
             *static_cast<int32*>(Score->ContainerPtrToValuePtr(static_cast<UObject*>(Actor))) = 21;
         },
         [](const ANetTestMarkedActor& C) { return C.Score == 21; }},
    };
    for (const FStep& Step : Steps)
    {
        Step.Change();
        // Each change must arrive before the next is made, so a failure names the kind of write
        // that was not noticed.
        EXPECT_TRUE(Harness->StepUntil([&] { return Step.Arrived(*Seen()); })) << Step.Name;
    }
    // Fields written in earlier steps must still hold their last values after the later updates,
    // which carried other fields.
    EXPECT_EQ(Seen()->Label, std::string("b")) << "nothing earlier was lost on the way";
    EXPECT_EQ(Seen()->Card->Level, 3);
    EXPECT_EQ(Seen()->Plain, 5);
}

// A marked reference and the owner are read again only when what they name may have changed how it
// is named, not at every look: each such change still reaches the client with no write to the field.
// Read at every pass, and read passes apart (a slow update rate): what the holder names moves
// without a write to the holder either way.
TEST_F(FNetReplicationTest, AMarkedReferenceAndTheOwnerFollowWhatTheyNameWithoutAWriteToThem)
{
    Start(1);
    ANetTestActor* Named = Spawn();
    // Named starts without replication, so the client has no copy of it and both holders name
    // something that cannot be sent yet.
    Named->SetReplicates(false);
    std::vector<ANetTestMarkedActor*> Holders;
    // The high rate has its holder read at every pass. At 2 a second many passes go by between two
    // looks, and a change of Named in between must not be missed.
    for (const float Rate : {100.0f, 2.0f})
    {
        ANetTestMarkedActor* Actor = Harness->ServerWorld()->SpawnActor<ANetTestMarkedActor>(FTransform());
        Actor->NetUpdateFrequency = Rate;
        Actor->Partner = Named;
        Actor->SetOwner(Named);
        Holders.push_back(Actor);
    }
    const auto Seen = [&](const ANetTestMarkedActor* Actor) { return ClientCopy<ANetTestMarkedActor>(*Harness, 0, Actor); };
    ASSERT_TRUE(Harness->StepUntil([&] { return Seen(Holders[0]) && Seen(Holders[1]); }));
    Harness->Step(5);
    for (const ANetTestMarkedActor* Actor : Holders)
    {
        ASSERT_EQ(Seen(Actor)->Partner, nullptr) << "an actor that does not replicate is named as none";
    }

    struct FStep
    {
        const char* Name;
        std::function<void()> Change;
        // Whether the client's copy then names the client's copy of Named.
        bool bNamed;
    };
    // Every step changes Named alone and starts from the state the one before left; no holder is
    // written to after the setup.
    const FStep Steps[] = {
        {"it starts replicating", [&] { Named->SetReplicates(true); }, true},
        {"it stops replicating", [&] { Named->SetReplicates(false); }, false},
        {"it replicates again", [&] { Named->SetReplicates(true); }, true},
        {"it is destroyed", [&] { Named->Destroy(); }, false},
    };
    for (const FStep& Step : Steps)
    {
        Step.Change();
        for (const ANetTestMarkedActor* Actor : Holders)
        {
            const bool bArrived = Harness->StepUntil([&] {
                // Named may be followed only where it still exists. The last step destroys it, and
                // with bNamed false the lookup is not made.
                const AActor* Expected = Step.bNamed ? Copy(0, Named) : nullptr;
                // Where a name is wanted, the client's copy must exist first; otherwise null would
                // equal null and the check would pass before anything had arrived. Partner and the
                // owner have to agree at the same check.
                return (!Step.bNamed || Expected) && Seen(Actor)->Partner == Expected && Seen(Actor)->GetOwner() == Expected;
            });
            EXPECT_TRUE(bArrived) << Step.Name << " at " << Actor->NetUpdateFrequency << " updates a second";
        }
    }
}
