// The game framework on the network: what the engine's ConnectToServer and
// Listen hooks do. A listening server world gets a net driver whose logins go
// through the world's game mode (PreLogin, Login with the client's join
// options, PostLogin; a leaving connection runs RemovePlayer). A joining
// client gets a driver owned by its game instance; when the server welcomes
// it, it opens the server's map as a client world. A refused, kicked or lost
// client goes back to its default map, keeping the reason in the context's
// LastTravelFailure, and the engine's NetworkFailureEvent tells of it once
// the default map is open (a failed join as PendingConnectionFailure). The
// engine loop plugs these hooks in; tests use the loopback harness.
//
// A listening server has room for its game session's seats and ConnectionMargin more connections.
// Command line: -port=N picks the listen port (7777 without it; anything but a whole number from
// 1 to 65535 is an error the engine loop refuses to start with); -multihome=<address> binds to
// one address only. The server's join and leave lines name the player.
#pragma once
#include "Core/Url.h"

#include <string>

class UEngine;
class UNetDriver;
class UWorld;
struct FWorldContext;

namespace VNNetGame
{
constexpr int32 DefaultPort = 7777;
// Player names in the join and leave lines are cut to this many UTF-16 units.
constexpr size_t MaxLoggedNameUnits = 64;
// Connections beyond the seats: a player turned away as "Server full." needs one to hear why, and
// every join still shaking hands holds one.
constexpr int32 ConnectionMargin = 8;

void InstallEngineHooks(UEngine& Engine);
// The command line's -port=, or DefaultPort without one; false with a sentence when it is no port.
bool ReadListenPort(int32& OutPort, std::string& OutError);
// The port a server listens on (DefaultPort when -port= is no port).
int32 GetListenPort();
bool Listen(UWorld& World, const VNUrl::FURL& URL, std::string& OutError);
bool ConnectToServer(FWorldContext& Context, const VNUrl::FURL& URL, std::string& OutError);
// The client driver of a context while it connects or plays; null otherwise.
UNetDriver* GetClientDriver(const FWorldContext& Context);
// The driver whose traffic the process waits on between frames: the first context's client driver,
// else its world's; null offline.
UNetDriver* GetPrimaryNetDriver(const UEngine& Engine);
} // namespace VNNetGame
