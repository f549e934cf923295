// A server and its clients in one process, for tests: one server world and
// any number of client worlds, each in its own engine context, joined over an
// in-process loopback network and stepped together frame by frame with a
// fixed delta (network time moves by the same delta). Clients join through
// the engine's own path (an address with join options), so refusals, kicks
// and the way back to the default map are the real ones. The harness owns
// its contexts and removes them, and the loopback, when it goes; it plugs the
// network into the engine while it lives.
#pragma once
#include "Framework/Engine.h"

#include "Net/LoopbackTransport.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

class AGameModeBase;
class APlayerController;
class UClass;
class UNetDriver;
class UWorld;
struct FWorldContext;

struct FNetTestHarnessOptions
{
    FLoopbackConditions Conditions;
    float FixedDeltaSeconds = 1.0f / 30.0f;
    // The server's map; the project's server default map (engine ini) when empty.
    std::string Map;
    // A dedicated server, or a listen server with its own local player.
    bool bDedicatedServer = true;
    // The server's game mode; the map's when null.
    UClass* GameModeClass = nullptr;
};

class FNetTestHarness
{
public:
    explicit FNetTestHarness(const FNetTestHarnessOptions& InOptions = {});
    ~FNetTestHarness();
    FNetTestHarness(const FNetTestHarness&) = delete;
    FNetTestHarness& operator=(const FNetTestHarness&) = delete;

    // False (with the reason) when the server's map did not open or listen.
    bool IsServerRunning() const { return bServerRunning; }
    const std::string& GetError() const { return Error; }

    FWorldContext& Server() { return *ServerContext; }
    UWorld* ServerWorld() const;
    AGameModeBase* ServerGameMode() const;
    UNetDriver* ServerDriver() const;

    // A client starts joining with these options ("?Name=Ann"); it joins as frames pass.
    int32 AddClient(const std::string& JoinOptions = "?Name=Player");
    int32 NumClients() const { return static_cast<int32>(Clients.size()); }
    FWorldContext& Client(int32 Index) { return *Clients[Index]; }
    UWorld* ClientWorld(int32 Index) const;
    UNetDriver* ClientDriver(int32 Index) const;
    // The client's own player controller once it has arrived.
    APlayerController* ClientController(int32 Index) const;
    // The server's controller of that client (the one it owns); null before the join.
    APlayerController* ServerControllerOf(int32 Index) const;
    // The player quits: its context goes (with a notice to the server).
    void RemoveClient(int32 Index);
    // The server process ends: its context goes (with a notice to every client).
    void StopServer();

    void Step(int32 Frames = 1);
    // Steps until Done answers true; false when MaxFrames passed first.
    bool StepUntil(const std::function<bool()>& Done, int32 MaxFrames = 300);
    // Steps until every client added so far has its controller.
    bool StepUntilJoined(int32 MaxFrames = 300);

    FLoopbackNetwork& Network() { return *Loopback; }
    float GetFixedDelta() const { return Options.FixedDeltaSeconds; }

private:
    FNetTestHarnessOptions Options;
    std::unique_ptr<FLoopbackNetwork> Loopback;
    decltype(UEngine::ConnectToServer) PreviousConnect;
    decltype(UEngine::Listen) PreviousListen;
    FWorldContext* ServerContext = nullptr;
    std::vector<FWorldContext*> Clients;
    bool bServerRunning = false;
    std::string Error;
};
