// A joining client: its driver, the world it opens for the server's map, and
// the way back to the default map when the connection ends.
#include "Framework/NetGame.h"

#include "Framework/Engine.h"
#include "Framework/MapLoader.h"

#include "Net/NetDriver.h"
#include "Net/NetTransport.h"

#include "World/GameInstance.h"
#include "World/World.h"

#include "Object/WeakObjectPtr.h"

#include "Core/Format.h"
#include "Core/Log.h"

#include <unordered_map>

VN_DECLARE_LOG_CATEGORY_EXTERN(LogNet);

namespace
{
std::unordered_map<const FWorldContext*, TWeakObjectPtr<UNetDriver>>& ClientDrivers()
{
    static std::unordered_map<const FWorldContext*, TWeakObjectPtr<UNetDriver>> Drivers;
    return Drivers;
}

bool OpenClientWorld(FWorldContext& Context, UNetDriver& Driver, const std::string& Map, std::string& OutError)
{
    const std::string MapName = VNMaps::NormaliseMapName(Map);
    if (MapName.empty() || !VNMaps::MapExists(MapName))
    {
        OutError = VNPrintf("The server plays the map \"%s\", which this game doesn't have.", Map.c_str());
        return false;
    }
    if (Context.World)
    {
        OutError = "This game opened another map while joining.";
        return false;
    }
    UWorld* World = UWorld::CreateWorld(MapName, ENetMode::Client, Context.GameInstance);
    World->URLOptions = Context.LocalPlayerOptions;
    Context.World = World;
    Context.GameInstance->SetWorld(World);
    std::string GameModeName;
    std::string MapError;
    if (!VNMaps::LoadMapIntoWorld(*World, MapName, GameModeName, MapError))
    {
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
    Driver.SetWorld(World);
    World->BeginPlay();
    VN_LOG(LogNet, Log, "Joined the server's %s", MapName.c_str());
    return true;
}

void ReturnToDefaultMap(FWorldContext& Context, const std::string& Reason)
{
    UEngine* Engine = UEngine::Get();
    Context.LastTravelFailure = Reason;
    Context.PendingTravelURL = Engine->GetDefaultMap(Context.RunAs);
    Context.bPendingTravel = true;
    VN_LOG(LogNet, Log, "Back to %s: %s", Context.PendingTravelURL.c_str(), Reason.c_str());
}
} // namespace

namespace VNNetGame
{
bool ConnectToServer(FWorldContext& Context, const VNUrl::FURL& URL, std::string& OutError)
{
    if (UNetDriver* Old = GetClientDriver(Context))
    {
        Old->DestroyObject();
    }
    ClientDrivers().erase(&Context);
    std::string Options;
    for (const std::string& Option : URL.Options)
    {
        Options += "?" + Option;
    }
    Options += Context.LocalPlayerOptions;
    auto* Driver = NewObject<UNetDriver>(Context.GameInstance);
    FWorldContext* Target = &Context;
    FNetClientHooks Hooks;
    Hooks.Welcomed = [Target](UNetDriver& Joined, const std::string& Map, std::string& Error) {
        return OpenClientWorld(*Target, Joined, Map, Error);
    };
    Hooks.Closed = [Target](UNetDriver&, const std::string& Reason) { ReturnToDefaultMap(*Target, Reason); };
    if (!Driver->InitConnect(VNNetTransport::Make(), URL.Host, URL.Port, Options, std::move(Hooks), OutError))
    {
        Driver->DestroyObject();
        return false;
    }
    ClientDrivers()[&Context] = Driver;
    return true;
}

UNetDriver* GetClientDriver(const FWorldContext& Context)
{
    const auto Found = ClientDrivers().find(&Context);
    return Found == ClientDrivers().end() ? nullptr : Found->second.Get();
}
} // namespace VNNetGame
