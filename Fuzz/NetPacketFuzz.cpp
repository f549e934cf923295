// libFuzzer target for the packet reader: every input is one packet, handed
// to a live server (from its client) or to the client (from its server) of a
// loopback session, which then runs a frame. The first byte picks the side
// (bit 0), the channel (bit 1) and the reliable stream (the rest, modulo the
// stream count; recorded seeds use stream 0). A session whose connection closed is
// replaced by a fresh one. Build and run with scripts/fuzz.sh.
#include "Framework/NetTestHarness.h"
#include "Framework/PlayerController.h"

#include "Net/NetConnection.h"
#include "Net/NetDriver.h"
#include "Net/NetReplication.h"

#include "World/World.h"

#include "Object/Reflection.h"

#include "Core/ConfigCache.h"
#include "Core/Log.h"
#include "Core/Paths.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <memory>

struct FFuzzStatus
{
    VN_STRUCT(FFuzzStatus)
    int32 Level = 0;
    std::string Title;
    TArray<float> Heat;
};

class AFuzzActor : public AActor
{
    VN_CLASS(AFuzzActor, AActor)
public:
    AFuzzActor()
    {
        bReplicates = true;
        bReplicateMovement = true;
        SetRootComponent(CreateDefaultSubobject<USceneComponent>("Root"));
    }
    float Health = 100.0f;
    FFuzzStatus Status;
    AFuzzActor* Friend = nullptr;
    TArray<TWeakObjectPtr<AActor>> Seen;
    int32 Notified = 0;
    void OnRep_Health(float) { ++Notified; }
    virtual void ServerPoke_Implementation(int32, const std::string&, FVector_NetQuantize) {}
    VN_SERVER_CALL(ServerPoke, Reliable)
    virtual void ClientPoke_Implementation(const TArray<FFuzzStatus>&, AFuzzActor*) {}
    VN_CLIENT_CALL(ClientPoke, Unreliable)
};

VN_IMPLEMENT_STRUCT(FFuzzStatus, VN_FIELD(Level), VN_FIELD(Title), VN_FIELD(Heat))
VN_IMPLEMENT_CLASS(AFuzzActor)
VN_REPLICATION(AFuzzActor,
    VN_REP(Health).Notify(&ThisClass::OnRep_Health),
    VN_REP(Status),
    VN_REP(Friend),
    VN_REP(Seen))

namespace
{
struct FSession
{
    std::unique_ptr<FNetTestHarness> Harness;
    TWeakObjectPtr<UNetConnection> FromClient;
    UNetDriver* Client = nullptr;

    bool IsUsable() const { return Harness && FromClient.IsValid() && FromClient->IsOpen() && !Client->IsShutDown(); }

    void Start()
    {
        Harness.reset();
        Harness = std::make_unique<FNetTestHarness>();
        Harness->AddClient("?Name=Fuzz");
        Harness->StepUntilJoined();
        FActorSpawnParameters Params;
        Params.Owner = Harness->ServerControllerOf(0);
        AFuzzActor* Owned = Harness->ServerWorld()->SpawnActor<AFuzzActor>(FTransform::Identity, Params);
        AFuzzActor* Other = Harness->ServerWorld()->SpawnActor<AFuzzActor>(FTransform::Identity);
        Owned->Friend = Other;
        Owned->Seen = {Other, Owned};
        Harness->Step(5);
        UNetDriver* Server = Harness->ServerDriver();
        Server->MalformedPacketLimit = 1.0e9f;
        Client = Harness->ClientDriver(0);
        Client->MalformedPacketLimit = 1.0e9f;
        FromClient = Server->GetClientConnections().front();
    }
};

// With VORNA_FUZZ_SEEDS=<folder>, a session's real packets are written there first, each behind
// the byte that sends it back to the side that received it: a corpus to start from.
void WriteSeeds(const char* Folder)
{
    FSession Recorder;
    int32 Count = 0;
    auto Write = [&](int32 From, int32 To, ENetLane Lane, std::span<const uint8> Data) {
        if (From != 7777 && To != 7777)
        {
            return;
        }
        std::ofstream Out(std::string(Folder) + "/seed-" + std::to_string(Count++), std::ios::binary);
        const char Side = static_cast<char>((To == 7777 ? 1 : 0) | (Lane == ENetLane::Unreliable ? 2 : 0));
        Out.write(&Side, 1);
        Out.write(reinterpret_cast<const char*>(Data.data()), static_cast<std::streamsize>(Data.size()));
    };
    Recorder.Harness = std::make_unique<FNetTestHarness>();
    Recorder.Harness->Network().Tap = Write;
    Recorder.Harness->AddClient("?Name=Fuzz");
    Recorder.Harness->StepUntilJoined();
    FActorSpawnParameters Params;
    Params.Owner = Recorder.Harness->ServerControllerOf(0);
    AFuzzActor* Owned = Recorder.Harness->ServerWorld()->SpawnActor<AFuzzActor>(FTransform::Identity, Params);
    AFuzzActor* Other = Recorder.Harness->ServerWorld()->SpawnActor<AFuzzActor>(FTransform::Identity);
    Owned->Friend = Other;
    Owned->Seen = {Other, Owned};
    Recorder.Harness->Step(5);
    Owned->Health = 3.0f;
    Owned->Status = FFuzzStatus{2, "seed", {1.0f, 2.0f}};
    Owned->SetActorLocation(FVector(10.0, 20.0, 30.0));
    Owned->ClientPoke(TArray<FFuzzStatus>{FFuzzStatus{1, "a", {}}}, Other);
    Recorder.Harness->Step(3);
    Recorder.Harness->ClientController(0)->SetName("Seed");
    Recorder.Harness->Step(3);
    Other->Destroy();
    Recorder.Harness->Step(3);
    Recorder.Harness->Network().Tap = nullptr;
}

// Never destroyed: the engine's own statics may go first at exit.
FSession& Session()
{
    static FSession* Instance = new FSession();
    return *Instance;
}
} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    FLog::SetConsoleOutput(false);
    // The harness opens the project's server map, named in its engine ini (as the tests load it).
    FConfigCache::Reset();
    FConfigCache::EngineIni().LoadFile(FPaths::Combine(FPaths::ProjectConfigDir(), "DefaultEngine.ini"));
    if (const char* Folder = std::getenv("VORNA_FUZZ_SEEDS"))
    {
        WriteSeeds(Folder);
    }
    Session().Start();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size)
{
    if (Size < 1)
    {
        return 0;
    }
    FSession& Live = Session();
    if (!Live.IsUsable())
    {
        Live.Start();
    }
    const bool bToServer = (Data[0] & 1) != 0;
    const ENetLane Lane = (Data[0] & 2) != 0 ? ENetLane::Unreliable : ENetLane::Reliable;
    const uint8 Stream = Lane == ENetLane::Reliable ? static_cast<uint8>((Data[0] >> 2) % NetReliableStreams) : 0;
    const std::span<const uint8> Packet(Data + 1, Size - 1);
    if (bToServer)
    {
        Live.Harness->ServerDriver()->ReceivePacket(*Live.FromClient, Lane, Packet, Stream);
    }
    else
    {
        Live.Client->ReceivePacket(*Live.Client->GetServerConnection(), Lane, Packet, Stream);
    }
    Live.Harness->Step();
    return 0;
}
