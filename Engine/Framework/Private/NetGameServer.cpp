// A listening world: joining players go through its game mode.
#include "Framework/NetGame.h"

#include "Framework/Engine.h"
#include "Framework/GameModeBase.h"
#include "Framework/GameSession.h"
#include "Framework/Pawn.h"
#include "Framework/PlayerController.h"
#include "Framework/PlayerState.h"

#include "Net/NetDriver.h"
#include "Net/NetTransport.h"

#include "World/World.h"

#include "Object/WeakObjectPtr.h"

#include "Core/CString.h"
#include "Core/CommandLine.h"
#include "Core/Format.h"
#include "Core/Log.h"
#include "Core/Parse.h"
#include "Core/Utf16.h"

#include <algorithm>

VN_DECLARE_LOG_CATEGORY_EXTERN(LogNet);

namespace
{
// The hooks can be called after the world has gone, hence the weak pointer. Null covers both a
// dead world and one without a game mode, and callers treat the two alike.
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

// An empty result means the player is in; other text is the reason for refusing.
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
        // Login may fail without a reason, but an empty string would read as success, so a general
        // message stands in.
        return Error.empty() ? std::string("The server couldn't log you in.") : Error;
    }
    // Owner and role are set before PostLogin, so code run there finds the player tied to its
    // connection. ConnectionClosed later finds the player through this owner.
    Connection.SetOwningActor(Player);
    Player->SetRemoteRole(ENetRole::AutonomousProxy);
    // Evaluated at each call, so it follows the player from pawn to pawn. Without a pawn the
    // controller's own location is used, and once the controller has gone, the origin.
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

// A name is the player's own text: valid UTF-8, no control characters, and short, so it cannot forge log lines.
std::string PlayerNameForLog(const UNetConnection& Connection)
{
    const auto* Player = Cast<APlayerController>(Connection.GetOwningActor());
    if (!Player || !Player->PlayerState)
    {
        return std::string();
    }
    // Repaired first and cut second, so the cut works on well-formed text. The limit counts UTF-16
    // units, not bytes.
    std::string Name = VNUtf16::TruncateToUtf16Units(VNUtf16::SanitizeUtf8(Player->PlayerState->GetPlayerName()),
                                                     VNNetGame::MaxLoggedNameUnits);
    for (char& C : Name)
    {
        // Without the unsigned cast, bytes of 0x80 and up could be negative and fall below 0x20,
        // which would replace accented letters. A newline, 0x0A, becomes '?'; the two bytes 0xC3
        // 0xA9 of an e with an acute accent stay.
        const unsigned char Byte = static_cast<unsigned char>(C);
        if (Byte < 0x20 || Byte == 0x7F)
        {
            C = '?';
        }
    }
    return Name;
}

// Seats plus the margin; 0 (the transport's own number) for a game without a seat limit.
int32 MaxConnections(UWorld& World)
{
    const AGameModeBase* GameMode = World.GetAuthGameMode();
    const AGameSession* Session = GameMode ? GameMode->GameSession : nullptr;
    // A missing game mode, a missing session and a MaxPlayers of zero or less all come out as 0.
    // With 16 seats the result is 16 plus ConnectionMargin.
    return Session && Session->MaxPlayers > 0 ? Session->MaxPlayers + VNNetGame::ConnectionMargin : 0;
}

int32 MaxConnectionsPerAddress(UWorld& World)
{
    const AGameModeBase* GameMode = World.GetAuthGameMode();
    const AGameSession* Session = GameMode ? GameMode->GameSession : nullptr;
    // A negative setting is raised to 0, the same answer as having no session.
    return Session ? std::max(Session->MaxPlayersPerAddress, 0) : 0;
}

// What a player's link carried, for an operator weighing the server's bandwidth per player.
void LogTraffic(const UNetConnection& Connection)
{
    const FNetConnectionStats& Stats = Connection.GetStats();
    const std::string Name = PlayerNameForLog(Connection);
    const std::string Address = Connection.GetRemoteAddress();
    // A link without a player or player state, and so without a name, is listed by address alone.
    const std::string Who = Name.empty() ? Address : Name + " (" + Address + ")";
    // The casts make the arguments match %llu whatever integer type the counters have.
    VN_LOG(LogNet, Log, "%s was sent %llu bytes in %llu packets and sent %llu bytes in %llu packets", Who.c_str(),
           static_cast<unsigned long long>(Stats.BytesSent), static_cast<unsigned long long>(Stats.PacketsSent),
           static_cast<unsigned long long>(Stats.BytesReceived),
           static_cast<unsigned long long>(Stats.PacketsReceived));
}

void ConnectionClosed(const TWeakObjectPtr<UWorld>& World, UNetConnection& Connection)
{
    // Logged before the player is removed below, because the name is read from the player's state.
    if (Connection.WasOpen())
    {
        LogTraffic(Connection);
    }
    auto* Player = Cast<APlayerController>(Connection.GetOwningActor());
    // A refused link has no player to remove, and one already being destroyed must not be taken
    // down twice.
    if (!Player || Player->IsActorBeingDestroyed())
    {
        return;
    }
    // The game mode removes its own player. With the world or game mode gone, the controller is
    // destroyed directly so that it doesn't linger without a connection.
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
// The engine reaches both functions through these pointers, so this has to run before it connects
// or listens.
void InstallEngineHooks(UEngine& Engine)
{
    Engine.ConnectToServer = &ConnectToServer;
    Engine.Listen = &Listen;
}

// Without the option the result is DefaultPort and true. A bad value returns false and leaves
// OutPort as it was: 7000 and 65535 pass, 0 and 65536 don't.
bool ReadListenPort(int32& OutPort, std::string& OutError)
{
    std::string Text;
    if (!FParse::Value(FCommandLine::Get(), "port=", Text))
    {
        OutPort = DefaultPort;
        return true;
    }
    int32 Port = 0;
    if (!LexTryParseInt32(Text, Port) || Port < 1 || Port > 65535)
    {
        // The rejected text is repaired and cut to 32 UTF-16 units before it is quoted back.
        OutError = VNPrintf("-port=%s is no port: give a whole number from 1 to 65535", VNUtf16::TruncateToUtf16Units(VNUtf16::SanitizeUtf8(Text), 32).c_str());
        return false;
    }
    OutPort = Port;
    return true;
}

int32 GetListenPort()
{
    int32 Port = DefaultPort;
    std::string Ignored;
    // Falls back to the default and drops the message; a caller that must report a bad port uses
    // ReadListenPort.
    return ReadListenPort(Port, Ignored) ? Port : DefaultPort;
}

bool Listen(UWorld& World, const VNUrl::FURL&, std::string& OutError)
{
    FNetListenSettings Settings;
    FParse::Value(FCommandLine::Get(), "multihome=", Settings.BindAddress);
    Settings.Port = GetListenPort();
    // Both limits are read once, here. The game mode and its session must exist by now, or the
    // limits come out as 0, and a later change to the session doesn't alter these settings.
    Settings.MaxConnections = MaxConnections(World);
    Settings.MaxConnectionsPerAddress = MaxConnectionsPerAddress(World);
    auto* Driver = NewObject<UNetDriver>(&World);
    const TWeakObjectPtr<UWorld> WeakWorld(&World);
    FNetServerHooks Hooks;
    Hooks.PreLogin = [WeakWorld](UNetConnection& Connection) { return PreLogin(WeakWorld, Connection); };
    Hooks.Join = [WeakWorld](UNetConnection& Connection) { return Join(WeakWorld, Connection); };
    Hooks.ConnectionClosed = [WeakWorld](UNetConnection& Connection) { ConnectionClosed(WeakWorld, Connection); };
    Hooks.PlayerName = &PlayerNameForLog;
    if (!Driver->InitListen(World, VNNetTransport::Make(), Settings, std::move(Hooks), OutError))
    {
        // A driver that couldn't listen is destroyed at once; InitListen was given OutError for
        // the reason.
        Driver->DestroyObject();
        return false;
    }
    return true;
}
} // namespace VNNetGame
