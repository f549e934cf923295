// vorna-services: the account and player services of the game as one
// program. Reads its options, opens the database (making its tables), listens
// and answers until SIGTERM or SIGINT, then stops taking requests, finishes
// the ones under way and exits 0. Start-up failures exit 1 with one line.
#include "Secrets.h"
#include "ServiceLog.h"
#include "ServiceOptions.h"
#include "ServiceRequest.h"
#include "ServiceServer.h"

#include <atomic>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <pthread.h>
#include <thread>
#include <unistd.h>

namespace
{
// Taken by sigwait on the main thread alone: blocked before any other thread starts.
sigset_t StopSignals()
{
    sigset_t Signals;
    sigemptyset(&Signals);
    sigaddset(&Signals, SIGTERM);
    sigaddset(&Signals, SIGINT);
    // A shell may start us with SIGINT ignored; an ignored signal never reaches sigwait.
    std::signal(SIGINT, SIG_DFL);
    std::signal(SIGTERM, SIG_DFL);
    pthread_sigmask(SIG_BLOCK, &Signals, nullptr);
    return Signals;
}

int Fail(const std::string& Text)
{
    LogError(Text);
    return 1;
}
} // namespace

int main(int Count, char** Values)
{
    FServiceOptions Options;
    std::string Error;
    if (!VNServiceOptions::Parse(std::vector<std::string>(Values + 1, Values + Count), Options, Error))
    {
        std::fprintf(stderr, "%s\n", Error.c_str());
        return 2;
    }
    if (Options.bHelp)
    {
        std::fputs(VNServiceOptions::Usage().c_str(), stdout);
        return 0;
    }
    if (!VNSecrets::Initialize())
    {
        return Fail("libsodium couldn't start (no source of randomness)");
    }
    const sigset_t Signals = StopSignals();
    const std::string DatabaseName = Options.Database.empty() ? VNServiceOptions::DefaultDatabase() : Options.Database;
    std::unique_ptr<IServiceDatabase> Database = OpenServiceDatabase(DatabaseName, Error);
    if (!Database)
    {
        return Fail(Error);
    }
    std::unique_ptr<FServiceStore> Store;
    try
    {
        Store = std::make_unique<FServiceStore>(std::move(Database));
    }
    catch (const FDatabaseFailure& Failure)
    {
        return Fail(std::string("Couldn't make the tables: ") + Failure.what());
    }
    FServiceSettings Settings;
    if (const char* Token = std::getenv("PLAYER_SERVICE_TOKEN"); Token && *Token)
    {
        Settings.ServerToken = Token;
    }
    else
    {
        LogWarning("No PLAYER_SERVICE_TOKEN: the player service turns every game server away (accounts work)");
    }
    FServiceContext Context{*Store, Settings, FSignInLimiter()};
    FServiceServer Server(Context);
    if (!Server.Listen(Options.Host, Options.Port, Error))
    {
        return Fail(Error);
    }
    const std::string Shown = Options.Host.find(':') == std::string::npos ? Options.Host : "[" + Options.Host + "]";
    LogInfo("Listening on http://" + Shown + ":" + std::to_string(Server.GetPort()) +
            " (the account service and the player service), keeping everything in " + Store->Describe());
    std::atomic<bool> bStopping{false};
    std::atomic<bool> bFailed{false};
    std::thread Answering([&] {
        const bool bServed = Server.Run();
        if (!bStopping)
        {
            // The server gave up by itself: wake the main thread as a stop would.
            bFailed = true;
            kill(getpid(), SIGTERM);
        }
        bFailed = bFailed || !bServed;
    });
    int Signal = 0;
    sigwait(&Signals, &Signal);
    bStopping = true;
    if (!bFailed)
    {
        LogInfo(std::string("Stopping (") + (Signal == SIGTERM ? "SIGTERM" : "SIGINT") + ")");
    }
    Server.Stop();
    Answering.join();
    if (bFailed)
    {
        return Fail("The HTTP server stopped answering");
    }
    LogInfo("Stopped");
    return 0;
}
