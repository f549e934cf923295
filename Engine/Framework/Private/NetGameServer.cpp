// A listening world: joining players go through its game mode.
#include "Framework/NetGame.h"

#include "Framework/Engine.h"
#include "Framework/GameModeBase.h"
#include "Framework/GameSession.h"
#include "Framework/Pawn.h"
#include "Framework/PlayerController.h"

#include "Net/NetDriver.h"
#include "Net/NetTransport.h"

#include "World/World.h"

#include "Object/WeakObjectPtr.h"

#include "Core/CommandLine.h"
#include "Core/Log.h"
#include "Core/Parse.h"

VN_DECLARE_LOG_CATEGORY_EXTERN(LogNet);

namespace
{
AGameModeBase* GameModeOf(const TWeakObjectPtr<UWorld>& World)
{
    UWorld* Live = World.Get();
    return Live ? Live->GetAuthGameMode() : nullptr;
}

std::string PreLogin(const TWeakObjectPtr<UWorld>& World, UNetConnection& Connection)
{
    AGameModeBase* GameMode = GameModeOf(World);
    if (!GameMode)
    {
        return "This server isn't running a game.";
    }
    return GameMode->PreLogin(Connection.GetRequestOptions(), Connection.GetRemoteAddress(false));
}

std::string Join(const TWeakObjectPtr<UWorld>& World, UNetConnection& Connection)
{
    AGameModeBase* GameMode = GameModeOf(World);
    if (!GameMode)
    {
        return "This server isn't running a game.";
    }
    std::string Error;
    APlayerController* Player = GameMode->Login(&Connection, Connection.GetRequestOptions(), Error);
    if (!Player)
    {
        return Error.empty() ? std::string("The server couldn't log you in.") : Error;
    }
    Connection.SetOwningActor(Player);
    Player->SetRemoteRole(ENetRole::AutonomousProxy);
    Connection.ViewLocation = [Weak = TWeakObjectPtr<APlayerController>(Player)] {
        const APlayerController* Live = Weak.Get();
        if (!Live)
        {
            return FVector(0.0, 0.0, 0.0);
        }
        const APawn* Pawn = Live->GetPawn();
        return Pawn ? Pawn->GetActorLocation() : Live->GetActorLocation();
    };
    GameMode->PostLogin(Player);
    return std::string();
}

// Seats plus the margin; 0 (the transport's own number) for a game without a seat limit.
int32 MaxConnections(UWorld& World)
{
    const AGameModeBase* GameMode = World.GetAuthGameMode();
    const AGameSession* Session = GameMode ? GameMode->GameSession : nullptr;
    return Session && Session->MaxPlayers > 0 ? Session->MaxPlayers + VNNetGame::ConnectionMargin : 0;
}

void ConnectionClosed(const TWeakObjectPtr<UWorld>& World, UNetConnection& Connection)
{
    auto* Player = Cast<APlayerController>(Connection.GetOwningActor());
    if (!Player || Player->IsActorBeingDestroyed())
    {
        return;
    }
    if (AGameModeBase* GameMode = GameModeOf(World))
    {
        GameMode->RemovePlayer(Player);
    }
    else
    {
        Player->Destroy();
    }
}
} // namespace

namespace VNNetGame
{
void InstallEngineHooks(UEngine& Engine)
{
    Engine.ConnectToServer = &ConnectToServer;
    Engine.Listen = &Listen;
}

int32 GetListenPort()
{
    int32 Port = 0;
    if (FParse::Value(FCommandLine::Get(), "port=", Port) && Port > 0 && Port <= 65535)
    {
        return Port;
    }
    return DefaultPort;
}

bool Listen(UWorld& World, const VNUrl::FURL&, std::string& OutError)
{
    FNetListenSettings Settings;
    FParse::Value(FCommandLine::Get(), "multihome=", Settings.BindAddress);
    Settings.Port = GetListenPort();
    Settings.MaxConnections = MaxConnections(World);
    auto* Driver = NewObject<UNetDriver>(&World);
    const TWeakObjectPtr<UWorld> WeakWorld(&World);
    FNetServerHooks Hooks;
    Hooks.PreLogin = [WeakWorld](UNetConnection& Connection) { return PreLogin(WeakWorld, Connection); };
    Hooks.Join = [WeakWorld](UNetConnection& Connection) { return Join(WeakWorld, Connection); };
    Hooks.ConnectionClosed = [WeakWorld](UNetConnection& Connection) { ConnectionClosed(WeakWorld, Connection); };
    if (!Driver->InitListen(World, VNNetTransport::Make(), Settings, std::move(Hooks), OutError))
    {
        Driver->DestroyObject();
        return false;
    }
    return true;
}
} // namespace VNNetGame
