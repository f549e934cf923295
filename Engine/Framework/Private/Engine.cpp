/*
 * Runs the worlds of the process, one per context, and moves each context between maps and
 * servers. A travel request is only stored by SetClientTravel; Tick picks it up after the worlds
 * have ticked and passes it to Browse, which either opens a map here or joins a server through the
 * ConnectToServer hook. Opening a map loads the file, builds the world, picks a game mode, starts
 * listening, logs in the local player and then begins play, in that order. Network support comes
 * through hooks that may be unset.
 */
#include "Framework/Engine.h"

#include "Framework/GameModeBase.h"
#include "Framework/GameplayStatics.h"
#include "Framework/MapLoader.h"

#include "World/GameInstance.h"
#include "World/Ticker.h"
#include "World/World.h"

#include "Object/Reflection.h"

#include "Core/Check.h"
#include "Core/ConfigCache.h"
#include "Core/Log.h"
#include "Core/StringUtil.h"
#include "Core/StructText.h"

#include <algorithm>

VN_IMPLEMENT_CLASS(UEngine)

VN_DEFINE_LOG_CATEGORY(LogEngine, Log, VeryVerbose);

namespace
{
constexpr const char* MapsSection = "/Script/EngineSettings.GameMapsSettings";
} // namespace

UEngine* UEngine::Get()
{
    static UEngine* Engine = NewObject<UEngine>(nullptr, nullptr, "GameEngine");
    return Engine;
}

// Contexts are held by pointer, so the returned reference stays good while others are added, until
// DestroyContext.
FWorldContext& UEngine::CreateContext(ENetMode RunAs, UClass* GameInstanceClass)
{
    auto Context = std::make_unique<FWorldContext>();
    Context->RunAs = RunAs;
    Context->GameInstance = NewObject<UGameInstance>(this, GameInstanceClass);
    // Without an instance of the requested class, the context gets a plain one, since later code
    // uses it unchecked.
    if (!Context->GameInstance)
    {
        Context->GameInstance = NewObject<UGameInstance>(this);
    }
    Context->GameInstance->Init();
    Contexts.push_back(std::move(Context));
    return *Contexts.back();
}

std::string UEngine::GetDefaultMap(ENetMode RunAs) const
{
    // The project names its maps; the engine has none of its own to fall back on.
    std::string Map;
    const char* Key = RunAs == ENetMode::DedicatedServer ? "ServerDefaultMap" : "GameDefaultMap";
    FConfigCache::EngineIni().GetString(MapsSection, Key, Map);
    return VNMaps::NormaliseMapName(Map);
}

// MapName must already be normalised; only the ini side is normalised here. A broken entry, or one
// whose class isn't a game mode, is logged and the search goes on. With no good entry the base
// class is returned, so the result isn't null.
UClass* UEngine::GetGameModeClassForMap(const std::string& MapName) const
{
    for (const std::string& Raw : FConfigCache::EngineIni().GetArray(MapsSection, "MapGameModes"))
    {
        FTextValue Entry;
        std::string Error;
        if (!VNStructText::Parse(Raw, Entry, Error))
        {
            VN_LOG(LogEngine, Warning, "MapGameModes entry '%s': %s", Raw.c_str(), Error.c_str());
            continue;
        }
        const FTextValue* Map = Entry.FindItem("Map");
        const FTextValue* Mode = Entry.FindItem("GameMode");
        if (Map && Mode && VNString::EqualsIgnoreCase(VNMaps::NormaliseMapName(Map->Scalar), MapName))
        {
            UClass* Class = UClass::FindClass(Mode->Scalar);
            if (Class && Class->IsChildOf(AGameModeBase::StaticClass()))
            {
                return Class;
            }
            VN_LOG(LogEngine, Warning, "Map %s names game mode %s, which is no game mode class", MapName.c_str(),
                   Mode->Scalar.c_str());
        }
    }
    return AGameModeBase::StaticClass();
}

// The checks come before the old world is closed, so a bad URL or a refused join leaves the player
// where they were.
bool UEngine::Browse(FWorldContext& Context, const std::string& URLText, std::string& OutError)
{
    const VNUrl::FURL URL = VNUrl::Parse(URLText, 7777);
    if (!URL.bValid)
    {
        OutError = URL.Error;
        return false;
    }
    if (!URL.IsServerAddress())
    {
        return OpenMap(Context, URL, OutError);
    }
    if (Context.RunAs == ENetMode::DedicatedServer)
    {
        OutError = "A dedicated server doesn't join other servers.";
        return false;
    }
    if (!ConnectToServer)
    {
        OutError = "This build can't join servers.";
        return false;
    }
    // From here a failure leaves the context without a world; Tick then falls back to the default
    // map.
    CloseWorld(Context, EEndPlayReason::LevelTransition);
    return ConnectToServer(Context, URL, OutError);
}

bool UEngine::OpenMap(FWorldContext& Context, const VNUrl::FURL& URL, std::string& OutError)
{
    const std::string MapName = VNMaps::NormaliseMapName(URL.Map);
    if (MapName.empty() || !VNMaps::MapExists(MapName))
    {
        OutError = "There is no map named \"" + URL.Map + "\".";
        return false;
    }
    // Read before the old world closes: a map that can't be read leaves the context as it was.
    VNMaps::FMapFile Map;
    std::vector<std::string> MapWarnings;
    std::string MapError;
    if (!VNMaps::ReadMapFile(MapName, Map, MapWarnings, MapError))
    {
        OutError = "The map " + MapName + " can't be read: " + MapError;
        return false;
    }
    CloseWorld(Context, EEndPlayReason::LevelTransition);

    std::string Options;
    // Rebuilds the option text from its parts: "listen" and "Name=Ann" become "?listen?Name=Ann".
    for (const std::string& Option : URL.Options)
    {
        Options += "?" + Option;
    }
    ENetMode NetMode = ENetMode::Standalone;
    if (Context.RunAs == ENetMode::DedicatedServer)
    {
        NetMode = ENetMode::DedicatedServer;
    }
    else if (VNUrl::HasOption(Options, "listen"))
    {
        NetMode = ENetMode::ListenServer;
    }
    UWorld* World = UWorld::CreateWorld(MapName, NetMode, Context.GameInstance);
    World->URLOptions = Options;
    // Set before anything spawns, so that code run by the new actors can find its context from the
    // world.
    Context.World = World;
    Context.GameInstance->SetWorld(World);

    // Map actors come before the login below, which looks for a player start among them.
    VNMaps::SpawnMapActors(*World, MapName, Map, std::move(MapWarnings));
    const std::string& MapGameMode = Map.GameMode;
    // "?Game=<class>" picks the game mode over the map's own and the ini's.
    const std::string GameOption = UGameplayStatics::ParseOption(Options, "Game");
    // Chosen in this order: the URL option, the map file, the ini.
    UClass* GameModeClass = !GameOption.empty()     ? UClass::FindClass(GameOption)
                            : MapGameMode.empty() ? GetGameModeClassForMap(MapName)
                                                  : UClass::FindClass(MapGameMode);
    // An unknown class, or one that isn't a game mode, falls back to the ini's choice, which is
    // never null.
    if (!GameModeClass || !GameModeClass->IsChildOf(AGameModeBase::StaticClass()))
    {
        GameModeClass = GetGameModeClassForMap(MapName);
    }
    auto* GameMode = World->SpawnActor<AGameModeBase>(GameModeClass, FTransform::Identity);
    // Creates the session and the game state, which must exist before a player logs in.
    GameMode->InitGame(MapName, Options);

    if (!StartListening(*World, URL, OutError))
    {
        // A dedicated server that nobody can reach serves no one: it fails here, before play begins.
        CloseWorld(Context, EEndPlayReason::Quit);
        return false;
    }
    if (NetMode != ENetMode::DedicatedServer)
    {
        std::string LoginError;
        // A refused local player is logged but doesn't fail the map, which still opens.
        if (!GameMode->LoginLocalPlayer(Options + Context.LocalPlayerOptions, LoginError))
        {
            VN_LOG(LogEngine, Warning, "The local player couldn't join: %s", LoginError.c_str());
        }
    }
    // Last, so the game mode, the game state and the local player's actors are in the world when
    // play begins.
    World->BeginPlay();
    VN_LOG(LogEngine, Log, "Opened %s as %s", MapName.c_str(), LexToString(NetMode));
    return true;
}

// Only a dedicated server whose Listen call fails gets false. Standalone worlds have nothing to
// open, and a missing hook or a listen server's failure leaves the world running without remote
// players.
bool UEngine::StartListening(UWorld& World, const VNUrl::FURL& URL, std::string& OutError)
{
    const ENetMode NetMode = World.GetNetMode();
    if (NetMode != ENetMode::ListenServer && NetMode != ENetMode::DedicatedServer)
    {
        return true;
    }
    std::string ListenError;
    if (!Listen)
    {
        VN_LOG(LogEngine, Warning, "No network layer: %s runs without accepting players", World.GetMapName().c_str());
        return true;
    }
    if (Listen(World, URL, ListenError))
    {
        return true;
    }
    if (NetMode == ENetMode::DedicatedServer)
    {
        OutError = "Couldn't listen for players: " + ListenError;
        return false;
    }
    // A listen server's own player still plays.
    VN_LOG(LogEngine, Warning, "Couldn't listen for players: %s", ListenError.c_str());
    return true;
}

void UEngine::CloseWorld(FWorldContext& Context, EEndPlayReason Reason)
{
    if (!Context.World)
    {
        return;
    }
    UWorld* Closing = Context.World;
    // Cleared first, so that code run during the teardown can't reach the dying world through its
    // context.
    Context.World = nullptr;
    Closing->DestroyWorld(Reason);
}

void UEngine::SetClientTravel(UWorld* World, const std::string& URL)
{
    // A world without a context drops the request. A second request before the next Tick replaces
    // the first.
    if (FWorldContext* Context = GetWorldContextFromWorld(World))
    {
        Context->PendingTravelURL = URL;
        Context->bPendingTravel = true;
    }
}

void UEngine::Tick(float DeltaSeconds)
{
    for (const auto& Context : Contexts)
    {
        if (Context->World)
        {
            Context->World->Tick(DeltaSeconds);
        }
    }
    FTSTicker::GetCoreTicker().Tick(DeltaSeconds);
    // Travel waits until the worlds and the ticker are done, because Browse destroys a world that
    // could otherwise still be ticking.
    for (const auto& Context : Contexts)
    {
        if (!Context->bPendingTravel)
        {
            continue;
        }
        // Cleared before Browse, so a travel asked for while the new map opens is kept for a later
        // Tick.
        Context->bPendingTravel = false;
        std::string Error;
        if (!Browse(*Context, Context->PendingTravelURL, Error))
        {
            Context->LastTravelFailure = Error;
            VN_LOG(LogEngine, Warning, "Travel to %s failed: %s", VNUrl::ForLog(Context->PendingTravelURL).c_str(),
                   Error.c_str());
            // Nowhere to stay: back to the default map, keeping the reason for the title screen.
            std::string DefaultError;
            // The world is still there if Browse failed before closing it; then the player just
            // stays.
            if (!Context->World && !Browse(*Context, GetDefaultMap(Context->RunAs), DefaultError))
            {
                VN_LOG(LogEngine, Warning, "The default map couldn't open: %s", DefaultError.c_str());
            }
            // Told after the fall-back, so listeners see the world they are left in.
            if (VNUrl::Parse(Context->PendingTravelURL, 7777).IsServerAddress())
            {
                NetworkFailureEvent.Broadcast(Context->World, nullptr, ENetworkFailure::PendingConnectionFailure,
                                              Error);
            }
            else
            {
                TravelFailureEvent.Broadcast(Context->World, ETravelFailure::ClientTravelFailure, Error);
            }
        }
    }
}

void UEngine::DestroyContext(FWorldContext& Context)
{
    // A context destroyed twice (or never made here) is freed memory: stop before touching it.
    VN_CHECK(std::any_of(Contexts.begin(), Contexts.end(),
                         [&](const std::unique_ptr<FWorldContext>& Entry) { return Entry.get() == &Context; }));
    // The world goes before the game instance it was created with.
    CloseWorld(Context, EEndPlayReason::Quit);
    if (Context.GameInstance)
    {
        Context.GameInstance->Shutdown();
        Context.GameInstance->DestroyObject();
        Context.GameInstance = nullptr;
    }
    // Frees the context, so the caller's reference is dead after this.
    std::erase_if(Contexts, [&](const std::unique_ptr<FWorldContext>& Entry) { return Entry.get() == &Context; });
}

void UEngine::ShutdownAll()
{
    // Each DestroyContext removes its entry, which is what ends the loop.
    while (!Contexts.empty())
    {
        DestroyContext(*Contexts.back());
    }
}

FWorldContext* UEngine::GetWorldContextFromWorld(const UWorld* World)
{
    for (const auto& Context : Contexts)
    {
        if (Context->World == World)
        {
            return Context.get();
        }
    }
    return nullptr;
}
