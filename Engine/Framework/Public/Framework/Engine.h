// UEngine: the running game's top level. Each world context is one game
// instance with its current world (a process normally has one; tests run a
// server and its clients side by side). Browse opens a map: a new world, the
// map's actors, its game mode, the local player, BeginPlay. OpenLevel and the
// console's "open" ask for travel, done after the frame.
#pragma once
#include "Framework/EngineEvents.h"

#include "World/EngineTypes.h"

#include "Object/Object.h"
#include "Object/WeakObjectPtr.h"

#include "Core/Url.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

class UGameInstance;
class UNetDriver;
class UWorld;

struct FWorldContext
{
    UGameInstance* GameInstance = nullptr;
    UWorld* World = nullptr;
    // Standalone, dedicated server or client: what this context runs as.
    ENetMode RunAs = ENetMode::Standalone;
    std::string PendingTravelURL;
    bool bPendingTravel = false;
    // Why the last travel or connection failed (shown on the title screen).
    std::string LastTravelFailure;
    // Options of the local player's join ("?Name=Ann").
    std::string LocalPlayerOptions;
    // Every option of the join in progress (the address's, then the local player's); the client
    // world keeps them as its URL options.
    std::string JoinOptions;
    // The driver of this context's connection to a server, while it joins or plays (the
    // game instance owns it, so it goes with the context).
    TWeakObjectPtr<UNetDriver> ClientDriver;
};

class UEngine : public UObject
{
    VN_CLASS(UEngine, UObject)
public:
    static UEngine* Get();

    // A new game instance (its subsystems initialised) in its own context; no world yet.
    FWorldContext& CreateContext(ENetMode RunAs, UClass* GameInstanceClass = nullptr);
    // Opens URL (a map with options, or for clients a server address) now. False with a reason:
    // no such map, a map file that can't be read, or a dedicated server that can't listen.
    bool Browse(FWorldContext& Context, const std::string& URL, std::string& OutError);
    // Opens URL after the current frame.
    void SetClientTravel(UWorld* World, const std::string& URL);
    // Ticks every world and the core ticker, then carries out travel.
    void Tick(float DeltaSeconds);
    // Ends play everywhere (Quit) and shuts the game instances down; contexts are removed.
    void ShutdownAll();
    void DestroyContext(FWorldContext& Context);

    FWorldContext* GetWorldContextFromWorld(const UWorld* World);
    const std::vector<std::unique_ptr<FWorldContext>>& GetWorldContexts() const { return Contexts; }

    // The map each kind of context opens first, from the engine ini; empty when it names none.
    std::string GetDefaultMap(ENetMode RunAs) const;
    // Game mode class of a map, from the engine ini's map table; AGameModeBase when not listed.
    UClass* GetGameModeClassForMap(const std::string& MapName) const;

    // Plugged in by the net layer: connect a client context to a server address, or start
    // listening on a server world. Without them, addresses are refused and worlds stay offline.
    std::function<bool(FWorldContext&, const VNUrl::FURL&, std::string& OutError)> ConnectToServer;
    std::function<bool(UWorld&, const VNUrl::FURL&, std::string& OutError)> Listen;

    // Raised by the net layer for dropped connections, and by travel that fails: a join to a
    // server address as a network failure (PendingConnectionFailure), a map as a travel failure.
    FNetworkFailureEvent NetworkFailureEvent;
    FTravelFailureEvent TravelFailureEvent;

private:
    bool OpenMap(FWorldContext& Context, const VNUrl::FURL& URL, std::string& OutError);
    // A server world starts listening; false only for a dedicated server that can't.
    bool StartListening(UWorld& World, const VNUrl::FURL& URL, std::string& OutError);
    void CloseWorld(FWorldContext& Context, EEndPlayReason Reason);

    std::vector<std::unique_ptr<FWorldContext>> Contexts;
};
