// SaveAll of 64 players of one world: into JSON files in a temporary folder
// (each written whole through ".part", flushed to disk and renamed), and to
// the player service store on loopback, the time until every answer is in.
// The service here is a minimal responder with a deep accept queue (the
// tests' fake service queues only 5 connects, and a burst of 64 would measure
// its SYN retries): 404 to a GET, 200 to anything else, one request per
// connection.
#include "Vorna/Game/VNGameMode.h"
#include "Vorna/Persistence/VNHttpPlayerStore.h"
#include "Vorna/Persistence/VNJsonPlayerStore.h"
#include "Vorna/Persistence/VNPersistence.h"

#include "Framework/PlayerController.h"

#include "World/GameInstance.h"
#include "World/World.h"

#include "Core/Log.h"

#include "TestGameFramework.h"
#include "TestTempDir.h"

#include <benchmark/benchmark.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <thread>

namespace
{
// Times UVNPersistence::SaveAll for a full set of joined players against two kinds of store.
// FSaveAllScene sets up a game instance, a world and a game mode; each benchmark then sets its
// store, joins the players and only after that enters the timed loop. The file case times SaveAll
// alone, while the service case also waits for its store to flush. Its requests go to
// FLoopbackService, which answers them one after another on a thread of its own.
constexpr int32 Players = 64;

// Port is the sign of success: it stays 0, and no thread starts, unless every socket call in the
// constructor worked.
class FLoopbackService
{
public:
    FLoopbackService()
    {
        Listener = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in Address{};
        Address.sin_family = AF_INET;
        Address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t Size = sizeof(Address);
        // The zeroed address asks for port 0, so the system picks a free one and getsockname reads
        // back which. The backlog of 512 leaves room for all 64 players connecting at once.
        if (Listener < 0 || bind(Listener, reinterpret_cast<sockaddr*>(&Address), Size) != 0 ||
            listen(Listener, 512) != 0 || getsockname(Listener, reinterpret_cast<sockaddr*>(&Address), &Size) != 0)
        {
            return;
        }
        Port = ntohs(Address.sin_port);
        // Started last, because Serve reads Listener as soon as it runs.
        Thread = std::thread([this] { Serve(); });
    }
    ~FLoopbackService()
    {
        // The order matters: the thread is told to stop and joined before the listener closes, or
        // Serve could poll a closed descriptor.
        bStop = true;
        if (Thread.joinable())
        {
            Thread.join();
        }
        if (Listener >= 0)
        {
            close(Listener);
        }
    }
    std::string BaseUrl() const { return "http://127.0.0.1:" + std::to_string(Port); }
    bool IsListening() const { return Port > 0; }

private:
    void Serve()
    {
        while (!bStop)
        {
            pollfd Wait{Listener, POLLIN, 0};
            // The 20 ms limit brings an idle loop back to check bStop, so the destructor's join
            // doesn't have to wait for another connection.
            if (poll(&Wait, 1, 20) <= 0)
            {
                continue;
            }
            const int Connection = accept4(Listener, nullptr, nullptr, SOCK_CLOEXEC);
            if (Connection >= 0)
            {
                Answer(Connection);
                // Answer has several early returns, so the connection is closed here for all of
                // them.
                close(Connection);
            }
        }
    }
    // Reads the head and the body its Content-Length announces, then answers.
    static void Answer(int Connection)
    {
        std::string Text;
        char Buffer[4096];
        // npos means the head isn't complete yet; after that, Needed is the size of the whole
        // request in bytes.
        size_t Needed = std::string::npos;
        while (Needed == std::string::npos || Text.size() < Needed)
        {
            pollfd Wait{Connection, POLLIN, 0};
            // Two seconds of silence ends the connection unanswered, since one stuck client would
            // hold up all the others on this single thread.
            if (poll(&Wait, 1, 2000) <= 0)
            {
                return;
            }
            const ssize_t Got = read(Connection, Buffer, sizeof(Buffer));
            if (Got <= 0)
            {
                return;
            }
            Text.append(Buffer, static_cast<size_t>(Got));
            // Searches all the text so far, as the blank line that ends the head may be split
            // between two reads.
            const size_t HeadEnd = Text.find("\r\n\r\n");
            if (Needed == std::string::npos && HeadEnd != std::string::npos)
            {
                const size_t Length = Text.find("Content-Length: ");
                // A head ending at 120 with a Content-Length of 300 needs 120 + 4 + 300 = 424
                // bytes. Without the header the body counts as empty, and a match beyond HeadEnd
                // is body text and is ignored.
                Needed = HeadEnd + 4 +
                         (Length != std::string::npos && Length < HeadEnd ? std::stoul(Text.substr(Length + 16)) : 0);
            }
        }
        const char* Reply = Text.starts_with("GET ")
                                ? "HTTP/1.1 404 Not Found\r\nContent-Length: 2\r\nConnection: close\r\n\r\n{}"
                                : "HTTP/1.1 200 OK\r\nContent-Length: 2\r\nConnection: close\r\n\r\n{}";
        const std::string_view Out(Reply);
        (void)!write(Connection, Out.data(), Out.size());
    }

    int Listener = -1;
    int Port = 0;
    // Atomic because the destructor sets it on one thread while Serve reads it on another.
    std::atomic<bool> bStop{false};
    std::thread Thread;
};

class FSaveAllScene
{
public:
    FSaveAllScene()
    {
        GameInstance = NewObject<UGameInstance>();
        GameInstance->Init();
        World = UWorld::CreateWorld("Overworld", ENetMode::Standalone, GameInstance);
        GameMode = World->SpawnActor<AVNGameMode>();
        GameMode->InitGame("Overworld", "");
        Persistence = GameInstance->GetSubsystem<UVNPersistence>();
    }
    ~FSaveAllScene()
    {
        // The world was created with the game instance, so it goes first, while the instance is
        // still running.
        World->DestroyWorld();
        GameInstance->Shutdown();
        GameInstance->DestroyObject();
    }
    // Every player joins once the store is set, so each is loaded (a new player) and saved.
    bool JoinAll()
    {
        for (int32 Index = 0; Index < Players; ++Index)
        {
            std::string Error;
            // The names P0 to P63 are all different, so no two joins share a name. The first
            // refusal ends the setup.
            if (!VNTestGame::Join(*GameMode, "?Name=P" + std::to_string(Index), Error))
            {
                return false;
            }
        }
        return true;
    }

    UGameInstance* GameInstance = nullptr;
    UWorld* World = nullptr;
    AVNGameMode* GameMode = nullptr;
    UVNPersistence* Persistence = nullptr;
};

void SaveAllToJsonFiles(benchmark::State& State)
{
    FLog::SetConsoleOutput(false);
    // Declared before the scene and so destroyed after it: the store's folder lasts through the
    // scene's shutdown.
    FTestTempDir Dir;
    FSaveAllScene Scene;
    auto* Files = NewObject<UVNJsonPlayerStore>(Scene.Persistence);
    Files->Folder = Dir.Get();
    Scene.Persistence->SetStore(Files);
    if (!Scene.JoinAll())
    {
        State.SkipWithError("players couldn't join");
        return;
    }
    for (auto _ : State)
    {
        Scene.Persistence->SaveAll(Scene.World);
    }
    // Each iteration counts as 64 items, so the item rate reads as players saved per second.
    State.SetItemsProcessed(State.iterations() * Players);
}
BENCHMARK(SaveAllToJsonFiles)->Unit(benchmark::kMillisecond);

void SaveAllToThePlayerService(benchmark::State& State)
{
    FLog::SetConsoleOutput(false);
    FTestTempDir Dir;
    // Also declared before the scene, so the service is still answering while the scene shuts
    // down.
    FLoopbackService Service;
    if (!Service.IsListening())
    {
        State.SkipWithError("no loopback port");
        return;
    }
    FSaveAllScene Scene;
    auto* Http = NewObject<UVNHttpPlayerStore>(Scene.Persistence);
    Http->Url = Service.BaseUrl();
    Http->Token = "bench-token";
    // The backup is a file store in the temporary folder, so whatever it writes stays out of real
    // save data.
    auto* Backup = NewObject<UVNJsonPlayerStore>(Http);
    Backup->Folder = Dir.Get();
    Http->Backup = Backup;
    Scene.Persistence->SetStore(Http);
    if (!Scene.JoinAll())
    {
        State.SkipWithError("players couldn't join");
        return;
    }
    // Waiting here keeps these requests from being counted in the first timed pass.
    Http->Flush(10.0f); // the loads
    for (auto _ : State)
    {
        Scene.Persistence->SaveAll(Scene.World);
        // Part of the timed work: without it the figure would leave out the wait for the answers.
        Http->Flush(10.0f);
    }
    // A time for saves that didn't all get through would mislead, so records still pending turn
    // the result into an error.
    if (!Scene.Persistence->GetPendingSaves().empty())
    {
        State.SkipWithError(("the service didn't keep every record: " + std::to_string(Scene.Persistence->GetPendingSaves().size()) + " held").c_str());
    }
    State.SetItemsProcessed(State.iterations() * Players);
}
BENCHMARK(SaveAllToThePlayerService)->Unit(benchmark::kMillisecond);
} // namespace
