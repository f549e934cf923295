/*
 * Runs a game server and its clients side by side in one process, joined by a loopback network, so
 * that a test can step them together at a fixed frame time. The constructor swaps in the loopback
 * transport and the engine's net hooks and opens the server world; the destructor puts the old
 * hooks back. AddClient joins further contexts, and Step moves the network and the engine forward.
 * The remaining methods look up worlds, drivers and controllers on either side.
 */
#include "Framework/NetTestHarness.h"

#include "Framework/Engine.h"
#include "Framework/NetGame.h"
#include "Framework/PlayerController.h"

#include "Net/NetDriver.h"
#include "Net/NetTransport.h"

#include "World/World.h"

#include "Core/Format.h"

FNetTestHarness::FNetTestHarness(const FNetTestHarnessOptions& InOptions)
    : Options(InOptions), Loopback(std::make_unique<FLoopbackNetwork>(InOptions.Conditions))
{
    // The transport factory and the hooks must be in place before Browse, which is where the
    // server world starts to listen.
    VNNetTransport::SetFactory(Loopback->MakeFactory());
    UEngine* Engine = UEngine::Get();
    // Saved before InstallEngineHooks runs, so that the destructor restores what was there before
    // this harness.
    PreviousConnect = Engine->ConnectToServer;
    PreviousListen = Engine->Listen;
    VNNetGame::InstallEngineHooks(*Engine);
    ServerContext = &Engine->CreateContext(Options.bDedicatedServer ? ENetMode::DedicatedServer : ENetMode::Standalone);
    // With no map given, a listen server also opens the dedicated server's default map.
    std::string URL = Options.Map.empty() ? Engine->GetDefaultMap(ENetMode::DedicatedServer) : Options.Map;
    if (!Options.bDedicatedServer)
    {
        URL += "?listen";
    }
    if (Options.GameModeClass)
    {
        URL += "?Game=" + Options.GameModeClass->GetName();
    }
    // Browse reports a failure to listen only for a dedicated server, so the driver is checked as
    // well; a listen server that stayed offline counts as not running.
    bServerRunning = Engine->Browse(*ServerContext, URL, Error) && ServerDriver() != nullptr;
    if (Error.empty() && !bServerRunning)
    {
        Error = "The server world has no net driver.";
    }
}

FNetTestHarness::~FNetTestHarness()
{
    UEngine* Engine = UEngine::Get();
    // The contexts go while the hooks and the loopback network still exist: Loopback is a member,
    // so it outlives this body.
    for (FWorldContext* Context : Clients)
    {
        Engine->DestroyContext(*Context);
    }
    if (ServerContext)
    {
        Engine->DestroyContext(*ServerContext);
    }
    Engine->ConnectToServer = PreviousConnect;
    Engine->Listen = PreviousListen;
    VNNetTransport::ResetFactory();
}

UWorld* FNetTestHarness::ServerWorld() const
{
    return ServerContext ? ServerContext->World : nullptr;
}

AGameModeBase* FNetTestHarness::ServerGameMode() const
{
    UWorld* World = ServerWorld();
    return World ? World->GetAuthGameMode() : nullptr;
}

UNetDriver* FNetTestHarness::ServerDriver() const
{
    UWorld* World = ServerWorld();
    return World ? World->GetNetDriver() : nullptr;
}

void FNetTestHarness::StopServer()
{
    if (ServerContext)
    {
        UEngine::Get()->DestroyContext(*ServerContext);
        // Cleared so that the destructor doesn't destroy the context twice; the server lookups
        // return null from here on, while the clients stay.
        ServerContext = nullptr;
    }
}

// Returns the new client's index even when Browse fails; the reason is then in the context's
// LastTravelFailure. Once the server is stopped, the default port is used.
int32 FNetTestHarness::AddClient(const std::string& JoinOptions)
{
    UEngine* Engine = UEngine::Get();
    FWorldContext& Context = Engine->CreateContext(ENetMode::Standalone);
    Clients.push_back(&Context);
    const int32 Port = ServerDriver() ? ServerDriver()->GetListenPort() : VNNetGame::DefaultPort;
    std::string BrowseError;
    if (!Engine->Browse(Context, VNPrintf("127.0.0.1:%d%s", Port, JoinOptions.c_str()), BrowseError))
    {
        Context.LastTravelFailure = BrowseError;
    }
    return static_cast<int32>(Clients.size()) - 1;
}

// Index must be from 0 to the client count less one; it isn't checked here or in the other
// per-client methods.
UWorld* FNetTestHarness::ClientWorld(int32 Index) const
{
    return Clients[Index]->World;
}

UNetDriver* FNetTestHarness::ClientDriver(int32 Index) const
{
    return VNNetGame::GetClientDriver(*Clients[Index]);
}

APlayerController* FNetTestHarness::ClientController(int32 Index) const
{
    UWorld* World = ClientWorld(Index);
    // Until the join has given this context a client world, there is no controller to report.
    if (!World || World->GetNetMode() != ENetMode::Client)
    {
        return nullptr;
    }
    for (APlayerController* Controller : World->GetActorsOfClass<APlayerController>())
    {
        if (Controller->IsLocalController())
        {
            return Controller;
        }
    }
    return nullptr;
}

// Pairs the two copies of one controller by net id: the client's driver gives the id of its local
// controller, and the server's driver finds the actor under that id. Null while either side isn't
// ready.
APlayerController* FNetTestHarness::ServerControllerOf(int32 Index) const
{
    UNetDriver* Client = ClientDriver(Index);
    UNetDriver* Server = ServerDriver();
    APlayerController* Local = ClientController(Index);
    if (!Client || !Server || !Local)
    {
        return nullptr;
    }
    return Cast<APlayerController>(Server->FindActor(Client->GetNetId(Local)));
}

// Later clients move down by one: after removing 0 of three, the former client 2 is found at index
// 1.
void FNetTestHarness::RemoveClient(int32 Index)
{
    UEngine::Get()->DestroyContext(*Clients[Index]);
    Clients.erase(Clients.begin() + Index);
}

void FNetTestHarness::Step(int32 Frames)
{
    for (int32 Frame = 0; Frame < Frames; ++Frame)
    {
        // Network and engine advance by the same fixed time, the network first, so that the tick
        // sees its state for this frame.
        Loopback->Advance(Options.FixedDeltaSeconds);
        UEngine::Get()->Tick(Options.FixedDeltaSeconds);
    }
}

// Done is tested before each step and once more after the last, so a MaxFrames of 3 gives up to
// four tests and three steps, and 0 gives one test and no step.
bool FNetTestHarness::StepUntil(const std::function<bool()>& Done, int32 MaxFrames)
{
    for (int32 Frame = 0; Frame < MaxFrames; ++Frame)
    {
        if (Done())
        {
            return true;
        }
        Step();
    }
    return Done();
}

bool FNetTestHarness::StepUntilJoined(int32 MaxFrames)
{
    return StepUntil(
        [this] {
            for (int32 Index = 0; Index < NumClients(); ++Index)
            {
                if (!ClientController(Index))
                {
                    return false;
                }
            }
            return true;
        },
        MaxFrames);
}
