// Actors, a component and a game mode that the loopback tests replicate and
// call: every replication condition and notify policy, a struct, a
// reference, calls of each kind, and a record of what ran on each machine.
#pragma once
#include "Framework/GameModeBase.h"
#include "Framework/NetTestHarness.h"
#include "Framework/Pawn.h"
#include "Framework/PlayerController.h"

#include "Net/NetDriver.h"
#include "Net/NetReplication.h"

#include "Object/Replicated.h"

#include "World/ActorComponent.h"
#include "World/World.h"

#include <string>
#include <vector>

struct FNetTestStatus
{
    VN_STRUCT(FNetTestStatus)
    int32 Level = 0;
    std::string Title;
    float Heat = 0.0f;
};

class UNetTestBattery : public UActorComponent
{
    VN_CLASS(UNetTestBattery, UActorComponent)
public:
    UNetTestBattery() { bReplicates = true; }
    int32 Charge = 0;
    std::vector<int32> Drains;
    virtual void ServerDrain_Implementation(int32 Amount) { Drains.push_back(Amount); }
    VN_SERVER_CALL(ServerDrain, Reliable)
};

class ANetTestActor : public AActor
{
    VN_CLASS(ANetTestActor, AActor)
public:
    ANetTestActor();

    // Replicated, in this order (Health first: its handler reads the others).
    float Health = 100.0f;
    int32 Everyone = 0;
    int32 OwnerSecret = 0;
    int32 NotForOwner = 0;
    int32 FirstSeen = 0;
    int32 Pulse = 0;
    int32 Quiet = 0;
    FNetTestStatus Status;
    ANetTestActor* Friend = nullptr;
    UNetTestBattery* Battery = nullptr;

    // What ran on this machine's copy.
    std::vector<std::string> Seen;
    int32 EveryoneAtBeginPlay = -1;
    void BeginPlay() override
    {
        Super::BeginPlay();
        EveryoneAtBeginPlay = Everyone;
    }
    std::vector<int32> ServerPokes;
    std::vector<int32> ClientPokes;
    std::vector<int32> MulticastPokes;
    std::vector<size_t> TextLengths;
    std::vector<const AActor*> Touched;

    void OnRep_Health(float OldHealth);
    void OnRep_Pulse();
    void OnRep_Quiet();
    void OnRep_Friend();

    virtual void ServerPoke_Implementation(int32 Number) { ServerPokes.push_back(Number); }
    VN_SERVER_CALL(ServerPoke, Reliable)
    virtual void ServerText_Implementation(const std::string& Text) { TextLengths.push_back(Text.size()); }
    VN_SERVER_CALL(ServerText, Reliable)
    virtual void ServerTouch_Implementation(ANetTestActor* Other) { Touched.push_back(Other); }
    VN_SERVER_CALL(ServerTouch, Reliable)
    virtual void ClientPoke_Implementation(int32 Number) { ClientPokes.push_back(Number); }
    VN_CLIENT_CALL(ClientPoke, Reliable)
    virtual void MulticastPoke_Implementation(int32 Number) { MulticastPokes.push_back(Number); }
    VN_MULTICAST_CALL(MulticastPoke, Reliable)
};

// Fields that mark their changes beside a plain one the server reads at every look: a number,
// a text whose length changes, a struct changed in place, and a reference.
class ANetTestMarkedActor : public AActor
{
    VN_CLASS(ANetTestMarkedActor, AActor)
public:
    ANetTestMarkedActor() { bReplicates = true; }
    TReplicated<int32> Score = 0;
    TReplicated<std::string> Label;
    TReplicated<FNetTestStatus> Card;
    TReplicated<AActor*> Partner = nullptr;
    int32 Plain = 0;
};

// A mover whose drift goes with its movement (as a character's velocity does), between marked
// fields of a fixed and of a changing length.
class ANetTestGlider : public AActor
{
    VN_CLASS(ANetTestGlider, AActor)
public:
    ANetTestGlider()
    {
        bReplicates = true;
        bReplicateMovement = true;
    }
    TReplicated<int32> Mood = 0;
    TReplicated<FVector> Drift = FVector(0.0, 0.0, 0.0);
    TReplicated<std::string> Label;
};

// Names an actor and one of its components, to see both let go when the actor goes.
class ANetTestHolder : public AActor
{
    VN_CLASS(ANetTestHolder, AActor)
public:
    ANetTestHolder();
    ANetTestActor* Target = nullptr;
    UNetTestBattery* Cell = nullptr;
};

// A component that names an actor through a field of the base class, added to an actor after
// the server first replicated it.
class UNetTestTether : public UActorComponent
{
    VN_CLASS(UNetTestTether, UActorComponent)
public:
    UNetTestTether() { bReplicates = true; }
    AActor* Anchor = nullptr;
};

// Records the login and leaving steps of the server in NetTestSteps().
class ANetTestGameMode : public AGameModeBase
{
    VN_CLASS(ANetTestGameMode, AGameModeBase)
public:
    ANetTestGameMode();
    std::string InitNewPlayer(APlayerController* Player, const std::string& UniqueId, const std::string& Options,
                              const std::string& Portal) override;
    void PostLogin(APlayerController* Player) override;
    void ChangeName(AController* Controller, const std::string& Name, bool bNameChange) override;
    void Logout(AController* Exiting) override;
};

class ANetTestController : public APlayerController
{
    VN_CLASS(ANetTestController, APlayerController)
public:
    void ClientWasKicked_Implementation(const std::string& Reason) override;
    void PawnLeavingGame() override;
};

std::vector<std::string>& NetTestSteps();

// The copy of a server actor on one client; null when it has not arrived.
template <class T>
T* ClientCopy(FNetTestHarness& Harness, int32 Client, const AActor* ServerActor)
{
    UNetDriver* Server = Harness.ServerDriver();
    UNetDriver* Driver = Harness.ClientDriver(Client);
    if (!Server || !Driver || !ServerActor)
    {
        return nullptr;
    }
    const FNetId Id = Server->GetNetId(ServerActor);
    return Id == 0 ? nullptr : Cast<T>(Driver->FindActor(Id));
}

FNetTestHarnessOptions NetTestOptions();

// Spawns a test actor on the server owned by the given client's controller and steps until the
// client has its copy; the copy, or null when it never arrived.
inline ANetTestActor* SpawnOwnedTestActor(FNetTestHarness& Harness, int32 Client, ANetTestActor*& OutServerActor)
{
    FActorSpawnParameters Params;
    Params.Owner = Harness.ServerControllerOf(Client);
    OutServerActor = Harness.ServerWorld()->SpawnActor<ANetTestActor>(FTransform::Identity, Params);
    Harness.StepUntil([&] { return ClientCopy<ANetTestActor>(Harness, Client, OutServerActor) != nullptr; });
    return ClientCopy<ANetTestActor>(Harness, Client, OutServerActor);
}
