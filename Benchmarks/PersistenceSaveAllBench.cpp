// SaveAll of 64 players of one world: into JSON files in a temporary folder
// (each written whole through ".part", flushed to disk and renamed), and to
// the player service store on loopback (a fake service answering 200), the
// time until every answer is in.
#include "Vorna/Game/VNGameMode.h"
#include "Vorna/Persistence/VNHttpPlayerStore.h"
#include "Vorna/Persistence/VNJsonPlayerStore.h"
#include "Vorna/Persistence/VNPersistence.h"

#include "Framework/PlayerController.h"

#include "World/GameInstance.h"
#include "World/World.h"

#include "Core/Log.h"

#include "FakeHttpServer.h"
#include "TestGameFramework.h"
#include "TestTempDir.h"

#include <benchmark/benchmark.h>

namespace
{
constexpr int32 Players = 64;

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
    State.SetItemsProcessed(State.iterations() * Players);
}
BENCHMARK(SaveAllToJsonFiles)->Unit(benchmark::kMillisecond);

void SaveAllToThePlayerService(benchmark::State& State)
{
    FLog::SetConsoleOutput(false);
    FTestTempDir Dir;
    FFakeHttpServer Service;
    Service.SetHandler([](const FFakeRequest& Request) {
        return Request.Method == "GET" ? FFakeReply(404, "{}") : FFakeReply(200, "{}");
    });
    FSaveAllScene Scene;
    auto* Http = NewObject<UVNHttpPlayerStore>(Scene.Persistence);
    Http->Url = Service.BaseUrl();
    Http->Token = "bench-token";
    auto* Backup = NewObject<UVNJsonPlayerStore>(Http);
    Backup->Folder = Dir.Get();
    Http->Backup = Backup;
    Scene.Persistence->SetStore(Http);
    if (!Scene.JoinAll())
    {
        State.SkipWithError("players couldn't join");
        return;
    }
    Http->Flush(10.0f); // the loads
    for (auto _ : State)
    {
        Scene.Persistence->SaveAll(Scene.World);
        Http->Flush(10.0f);
    }
    if (!Scene.Persistence->GetPendingSaves().empty())
    {
        State.SkipWithError("the service didn't keep every record");
    }
    State.SetItemsProcessed(State.iterations() * Players);
}
BENCHMARK(SaveAllToThePlayerService)->Unit(benchmark::kMillisecond);
} // namespace
