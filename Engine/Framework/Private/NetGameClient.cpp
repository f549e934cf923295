// A joining client: its driver, the world it opens for the server's map, and
// the way back to the default map when the connection ends.
#include "Framework/NetGame.h"

#include "Framework/Engine.h"
#include "Framework/MapLoader.h"

#include "Net/NetDriver.h"
#include "Net/NetTransport.h"

#include "World/GameInstance.h"
#include "World/Ticker.h"
#include "World/World.h"

#include "Object/WeakObjectPtr.h"

#include "Core/CommandLine.h"
#include "Core/Format.h"
#include "Core/Log.h"
#include "Core/Parse.h"

VN_DECLARE_LOG_CATEGORY_EXTERN(LogNet);

namespace
{
// The ENet link, sending from the address -NetBindAddress= names when it names one (several clients on
// one machine, each from its own loopback address, look to the server like players on several).
std::unique_ptr<INetTransport> MakeClientTransport(std::string& OutError)
{
    std::unique_ptr<INetTransport> Transport = VNNetTransport::Make();
    std::string Source;
    // An absent or empty option skips the bind. A bind that fails ends the attempt rather than
    // joining from some other address.
    if (FParse::Value(FCommandLine::Get(), "NetBindAddress=", Source) && !Source.empty() &&
        !Transport->BindLocalAddress(Source, OutError))
    {
        return nullptr;
    }
    return Transport;
}

bool OpenClientWorld(FWorldContext& Context, UNetDriver& Driver, const std::string& Map, std::string& OutError)
{
    // Map is the server's text, so it is normalised before it becomes part of a file path. A name
    // that doesn't survive this is reported like a map that isn't installed.
    const std::string MapName = VNMaps::NormaliseMapName(Map);
    if (MapName.empty() || !VNMaps::MapExists(MapName))
    {
        OutError = VNPrintf("The server plays the map \"%s\", which this game doesn't have.", Map.c_str());
        return false;
    }
    // A world already in the context is left alone: the join is refused rather than replacing it.
    if (Context.World)
    {
        OutError = "This game opened another map while joining.";
        return false;
    }
    UWorld* World = UWorld::CreateWorld(MapName, ENetMode::Client, Context.GameInstance);
    // Options, context and game instance are set up before the map loads, so code that runs while
    // its actors spawn finds them in place.
    World->URLOptions = Context.JoinOptions;
    Context.World = World;
    Context.GameInstance->SetWorld(World);
    std::string GameModeName;
    std::string MapError;
    if (!VNMaps::LoadMapIntoWorld(*World, MapName, GameModeName, MapError))
    {
        // Only logged: when the file exists but won't load, the client still joins, in a world
        // without the map's actors.
        VN_LOG(LogNet, Warning, "Map %s: %s", MapName.c_str(), MapError.c_str());
    }
    // The server's copies of placed actors rule; this machine's follow them.
    for (AActor* Actor : World->GetActors())
    {
        if (Actor->GetIsReplicated())
        {
            Actor->SetRole(ENetRole::SimulatedProxy);
            Actor->SetRemoteRole(ENetRole::Authority);
        }
    }
    // Comes after the role changes, so the driver and BeginPlay already see the replicated actors
    // as simulated proxies.
    Driver.SetWorld(World);
    World->BeginPlay();
    VN_LOG(LogNet, Log, "Joined the server's %s", MapName.c_str());
    return true;
}

ENetworkFailure FailureOf(const UNetConnection& Connection)
{
    // Tested first: a link that did not open is a failed join, whatever its close cause says.
    if (!Connection.WasOpen())
    {
        return ENetworkFailure::PendingConnectionFailure;
    }
    switch (Connection.GetCloseCause())
    {
    case ENetCloseCause::Remote:
        return ENetworkFailure::FailureReceived;
    case ENetCloseCause::TimedOut:
        return ENetworkFailure::ConnectionTimeout;
    default:
        return ENetworkFailure::ConnectionLost;
    }
}

bool IsLiveContext(const FWorldContext* Context)
{
    // Compares addresses without following Context, which may already have been destroyed.
    for (const auto& Live : UEngine::Get()->GetWorldContexts())
    {
        if (Live.get() == Context)
        {
            return true;
        }
    }
    return false;
}

// The travel happens after this frame; the failure is told once it has, so that listeners see the
// world the player is left in.
void ReturnToDefaultMap(FWorldContext& Context, UNetDriver& Driver, const std::string& Reason)
{
    UEngine* Engine = UEngine::Get();
    const UNetConnection* Server = Driver.GetServerConnection();
    // Worked out now, since the ticker below holds the driver only weakly and may find it gone.
    // Without a server connection the failure counts as a lost one.
    const ENetworkFailure Failure = Server ? FailureOf(*Server) : ENetworkFailure::ConnectionLost;
    Context.LastTravelFailure = Reason;
    Context.PendingTravelURL = Engine->GetDefaultMap(Context.RunAs);
    Context.bPendingTravel = true;
    VN_LOG(LogNet, Log, "Back to %s: %s", Context.PendingTravelURL.c_str(), Reason.c_str());
    FWorldContext* Target = &Context;
    TWeakObjectPtr<UNetDriver> WeakDriver(&Driver);
    // Returning true asks for another call, false ends the ticker. Target is a raw pointer, so it
    // must be found among the engine's live contexts before it is read.
    FTSTicker::GetCoreTicker().AddTicker([Target, WeakDriver, Failure, Reason](float) {
        if (!IsLiveContext(Target))
        {
            return false;
        }
        if (Target->bPendingTravel)
        {
            return true;
        }
        // The driver may be gone by now, so listeners have to accept a null one.
        UEngine::Get()->NetworkFailureEvent.Broadcast(Target->World, WeakDriver.Get(), Failure, Reason);
        return false;
    });
}
} // namespace

namespace VNNetGame
{
// True means the attempt has started, not that the player is in: the world opens later, when the
// Welcomed hook runs OpenClientWorld.
bool ConnectToServer(FWorldContext& Context, const VNUrl::FURL& URL, std::string& OutError)
{
    // A context has one client driver at a time. The old one goes before anything can fail, so a
    // failed attempt leaves the context with none.
    if (UNetDriver* Old = GetClientDriver(Context))
    {
        Old->DestroyObject();
    }
    Context.ClientDriver.Reset();
    std::string Options;
    for (const std::string& Option : URL.Options)
    {
        // Options "a=1" and "b" become "?a=1?b", followed by the local player's own. The same
        // string goes to the server and, through JoinOptions, to the world opened on joining.
        Options += "?" + Option;
    }
    Options += Context.LocalPlayerOptions;
    Context.JoinOptions = Options;
    std::unique_ptr<INetTransport> Transport = MakeClientTransport(OutError);
    if (!Transport)
    {
        return false;
    }
    auto* Driver = NewObject<UNetDriver>(Context.GameInstance);
    // The hooks keep the context's address, so the context must outlive the driver's use of them.
    FWorldContext* Target = &Context;
    FNetClientHooks Hooks;
    Hooks.Welcomed = [Target](UNetDriver& Joined, const std::string& Map, std::string& Error) {
        return OpenClientWorld(*Target, Joined, Map, Error);
    };
    Hooks.Closed = [Target](UNetDriver& Closed, const std::string& Reason) {
        ReturnToDefaultMap(*Target, Closed, Reason);
    };
    if (!Driver->InitConnect(std::move(Transport), URL.Host, URL.Port, Options, std::move(Hooks), OutError))
    {
        Driver->DestroyObject();
        return false;
    }
    // Stored only on success; a driver that failed to start has been destroyed above and is not
    // seen by the context.
    Context.ClientDriver = Driver;
    return true;
}

UNetDriver* GetClientDriver(const FWorldContext& Context)
{
    return Context.ClientDriver.Get();
}

// Looks at the first context only. Its link to a server comes before the driver of its own world,
// and null means it has neither.
UNetDriver* GetPrimaryNetDriver(const UEngine& Engine)
{
    const auto& Contexts = Engine.GetWorldContexts();
    if (Contexts.empty())
    {
        return nullptr;
    }
    const FWorldContext& First = *Contexts.front();
    if (UNetDriver* Client = GetClientDriver(First))
    {
        return Client;
    }
    return First.World ? First.World->GetNetDriver() : nullptr;
}
} // namespace VNNetGame
