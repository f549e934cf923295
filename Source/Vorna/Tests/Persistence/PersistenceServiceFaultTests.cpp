// The player service store under faults: while players are saved (500s,
// answers slower than the time-out and refused connections), and while a
// returning player is loaded (every kind of bad answer). Each player's
// newest record is held meanwhile; once the service is back every held record
// arrives, and what the service accepted of each player only ever grows newer.
#include "Game/GameModeTestSupport.h"

#include "Vorna/Game/VNPlayerState.h"
#include "Vorna/Persistence/VNHttpPlayerStore.h"
#include "Vorna/Persistence/VNRecordJson.h"
#include "Vorna/Settings/VNOnlineSettings.h"
#include "Vorna/Settings/VNPlayerSettings.h"

#include "Core/CommandLine.h"
#include "Core/Json.h"

#include "FakeHttpServer.h"
#include "Persistence/FakeServices.h"
#include "HttpTestPump.h"
#include "TestTempDir.h"

#include <algorithm>
#include <atomic>
#include <map>
#include <mutex>

namespace
{
enum class EFault
{
    None,
    ServerError,
    TooSlow,
};

// A player service that keeps the level of every PUT it accepted, per player, in arrival order.
class FFaultyService
{
public:
    FFaultyService()
    {
        Server.SetHandler([this](const FFakeRequest& Request) { return Answer(Request); });
    }
    FFakeReply Answer(const FFakeRequest& Request)
    {
        if (Request.Method == "GET")
        {
            return FFakeReply(404, "{}");
        }
        if (Fault == EFault::ServerError)
        {
            return FFakeReply(500, "{}");
        }
        FFakeReply Reply(200, "{}");
        if (Fault == EFault::TooSlow)
        {
            Reply.DelaySeconds = 2.0; // past the store's time-out: never seen as kept
            return Reply;
        }
        FJson Body;
        std::string Error;
        double Level = 0.0;
        if (VNJson::Parse(Request.Body, Body, Error) && VNJson::TryGetNumberField(Body, "level", Level))
        {
            std::lock_guard Lock(Mutex);
            Accepted[Request.Path].push_back(static_cast<int>(Level));
        }
        return Reply;
    }
    std::map<std::string, std::vector<int>> AcceptedLevels()
    {
        std::lock_guard Lock(Mutex);
        return Accepted;
    }

    std::atomic<EFault> Fault{EFault::None};
    FFakeHttpServer Server;

private:
    std::mutex Mutex;
    std::map<std::string, std::vector<int>> Accepted;
};
} // namespace

// The backup folder outlives the world: the players' records are written to it once more when
// play ends in the tear-down, which would otherwise leave a fresh folder behind.
class FServiceFaultTest : public FGameModeTest
{
protected:
    FTestTempDir Backups;
};

TEST_F(FServiceFaultTest, HeldRecordsAllReachThePlayerServiceInOrderOnceItRecovers)
{
    GetMutableDefault<UVNOnlineSettings>()->RetrySeconds = 1.0f;
    GetMutableDefault<UVNPlayerSettings>()->MaxLevel = 50;
    FFaultyService Service;
    OpenWorld(ENetMode::Standalone);
    auto* Http = NewObject<UVNHttpPlayerStore>(Persistence());
    Http->Url = Service.Server.BaseUrl();
    Http->Token = "service-token";
    Http->Timeout = 0.5f;
    auto* Backup = NewObject<UVNJsonPlayerStore>(Http);
    Backup->Folder = Backups.Get();
    Http->Backup = Backup;
    Persistence()->SetStore(Http);
    const std::vector<std::string> Names = {"Ann", "Bob", "Cy"};
    std::vector<AVNPlayerController*> Players;
    for (const std::string& Name : Names)
    {
        Players.push_back(Join("?Name=" + Name));
    }
    World->BeginPlay();
    ASSERT_TRUE(PumpHttpUntil([&] {
        return std::all_of(Players.begin(), Players.end(), [&](auto* P) { return Persistence()->IsLoaded(P); });
    }));
    const auto SaveEveryoneAt = [&](int32 Level) {
        for (AVNPlayerController* Player : Players)
        {
            Cast<AVNPlayerState>(Player->PlayerState)->SetPlayerLevel(Level);
        }
        Persistence()->SaveAll(World);
        return PumpHttpUntil([&] { return Http->Pending == 0; }, 10.0);
    };
    Service.Fault = EFault::ServerError;
    ASSERT_TRUE(SaveEveryoneAt(2));
    ASSERT_TRUE(SaveEveryoneAt(3));
    Service.Fault = EFault::TooSlow;
    ASSERT_TRUE(SaveEveryoneAt(4));
    Service.Fault = EFault::None;
    Http->Url = "http://127.0.0.1:" + std::to_string(FFakeHttpServer::FreePort());
    ASSERT_TRUE(SaveEveryoneAt(5));
    EXPECT_EQ(Persistence()->GetPendingSaves().size(), Names.size()) << "one held record per player";

    Http->Url = Service.Server.BaseUrl();
    EXPECT_TRUE(PumpHttpUntil([&] { return Persistence()->GetPendingSaves().empty() && Http->Pending == 0; }, 10.0));
    const auto Accepted = Service.AcceptedLevels();
    for (const std::string& Name : Names)
    {
        const auto Found = Accepted.find("/players/" + Name);
        ASSERT_NE(Found, Accepted.end()) << Name;
        EXPECT_TRUE(std::is_sorted(Found->second.begin(), Found->second.end())) << Name;
        EXPECT_EQ(Found->second.back(), 5) << Name << ": the newest record arrived last";
    }
}

// A seat whose record came unreadable never seats the player with a default record: the record
// is loaded, and while it can't be the player isn't saved (a save would overwrite the real one).
TEST_F(FServiceFaultTest, ASeatWithAnUnreadableRecordLoadsTheRecordInstead)
{
    GetMutableDefault<UVNPlayerSettings>()->MaxLevel = 50;
    const struct
    {
        int GetStatus;
        bool bLoaded;
        int32 Level;
    } Cases[] = {{200, true, 6}, {500, false, 1}};
    for (const auto& Case : Cases)
    {
        FFakeHttpServer Service;
        Service.SetHandler([&Case](const FFakeRequest& Request) {
            if (Request.Path == "/join-tickets/redeem")
            {
                return FFakeReply(200, R"({"characterId":"c-9","name":"Ivy","record":{"level":"high"}})");
            }
            if (Request.Method == "GET")
            {
                return FFakeReply(Case.GetStatus, R"({"playerId":"c-9","level":6})");
            }
            return FFakeReply(200, "{}");
        });
        OpenWorld(ENetMode::DedicatedServer);
        auto* Http = NewObject<UVNHttpPlayerStore>(Persistence());
        Http->Url = Service.BaseUrl();
        Http->Token = "service-token";
        auto* Backup = NewObject<UVNJsonPlayerStore>(Http);
        Backup->Folder = Backups.Get();
        Http->Backup = Backup;
        Persistence()->SetStore(Http);
        World->BeginPlay();
        AVNPlayerController* Player = Join("?Ticket=t-1");
        ASSERT_TRUE(PumpHttpUntil([&] { return Http->Pending == 0 && Service.NumRequests() >= 2; }));
        EXPECT_EQ(NameOf(Player), "Ivy");
        EXPECT_TRUE(Persistence()->IsAccountPlayer(Player));
        EXPECT_EQ(Persistence()->IsLoaded(Player), Case.bLoaded) << Case.GetStatus;
        EXPECT_EQ(Cast<AVNPlayerState>(Player->PlayerState)->Level, Case.Level) << Case.GetStatus;
        Persistence()->SaveAll(World);
        ASSERT_TRUE(PumpHttpUntil([&] { return Http->Pending == 0; }));
        size_t Puts = 0;
        for (const FFakeRequest& Request : Service.Requests())
        {
            Puts += Request.Method == "PUT";
        }
        EXPECT_EQ(Puts, Case.bLoaded ? 1u : 0u) << Case.GetStatus;
        Game.reset();
    }
}

namespace
{
// One bad answer to a returning player's load (made when the case runs: one of them is 50 MB).
struct FBadLoad
{
    const char* Name;
    FFakeReply (*Make)();
};

FFakeReply Slow(FFakeReply Reply, double DelaySeconds, double SecondsPerByte)
{
    Reply.DelaySeconds = DelaySeconds;
    Reply.SecondsPerByte = SecondsPerByte;
    return Reply;
}

const FBadLoad BadLoads[] = {
    // The service lost the record; this server kept a copy of the last save.
    {"NotFound", [] { return FFakeReply(404, R"({"error":"No record"})"); }},
    {"ServerError", [] { return FFakeReply(500, R"({"error":"database is down"})"); }},
    {"Unauthorised", [] { return FFakeReply(401, R"({"error":"wrong token"})"); }},
    {"NotJson", [] { return FFakeReply(200, R"({"playerId": "Ann", "level": 7,)"); }},
    {"FiftyMegabytes", [] { return FFakeReply(200, R"({"level":1,"pad":")" + std::string(50u << 20, 'x') + R"("})"); }},
    {"Hangs", [] { return Slow(FFakeReply(200, "{}"), 30.0, 0.0); }},
    {"Trickles", [] { return Slow(FFakeReply(200, R"({"playerId":"Ann","level":1})"), 0.0, 0.1); }},
};

class FBadLoadTest : public FServiceFaultTest, public ::testing::WithParamInterface<FBadLoad>
{
};

int32 LevelOf(const std::string& RecordText)
{
    FVNPlayerRecord Record;
    std::string Error;
    return Vorna::RecordJson::FromText(RecordText, Record, Error) ? Record.Level : -1;
}
} // namespace

// Ann (level 7) comes back while the player service answers her load badly. Whatever the answer,
// nothing is saved over her record until it is loaded; once the service answers again she is
// loaded at level 7 and saved as she is.
TEST_P(FBadLoadTest, AReturningPlayersRecordIsNeverOverwrittenAfterABadAnswer)
{
    GetMutableDefault<UVNOnlineSettings>()->RetrySeconds = 1.0f;
    GetMutableDefault<UVNPlayerSettings>()->MaxLevel = 50;
    FCommandLine::Set("-NoAccounts");
    auto Services = std::make_shared<FFakeServiceWorld>();
    FFakePlayerService Service(Services);
    FVNPlayerRecord Ann;
    Ann.PlayerId = "Ann";
    Ann.Level = 7;
    Ann.Discovered = {{FName("Overworld"), FName("gw_harbour")}};
    Ann.SavedAt = "2026-01-31T18:05:09.042Z";
    std::string AnnText;
    std::string Error;
    ASSERT_TRUE(Vorna::RecordJson::ToText(Ann, AnnText, Error)) << Error;
    Services->PlayerRecords["Ann"] = AnnText;

    OpenWorld(ENetMode::DedicatedServer);
    auto* Http = NewObject<UVNHttpPlayerStore>(Persistence());
    Http->Url = Service.BaseUrl();
    Http->Token = Services->PlayerServiceToken;
    Http->Timeout = 1.0f;
    auto* Backup = NewObject<UVNJsonPlayerStore>(Http);
    Backup->Folder = Backups.Get();
    ASSERT_TRUE(Backup->WriteRecordFile(Ann)) << "the copy of her last save here";
    Http->Backup = Backup;
    Persistence()->SetStore(Http);
    Services->Script("GET", "/players/Ann", GetParam().Make());
    World->BeginPlay();

    AVNPlayerController* Player = Join("?Name=Ann");
    const auto Puts = [&] {
        std::vector<int32> Levels;
        for (const FFakeRequest& Request : Service.Requests())
        {
            if (Request.Method == "PUT")
            {
                Levels.push_back(LevelOf(Request.Body));
            }
        }
        return Levels;
    };
    ASSERT_TRUE(PumpHttpUntil([&] { return Http->Pending == 0 && Service.NumRequests() >= 1; }, 10.0));
    Persistence()->SaveAll(World);
    ASSERT_TRUE(PumpHttpUntil([&] { return Http->Pending == 0; }, 10.0));
    for (int32 Level : Puts())
    {
        EXPECT_EQ(Level, 7) << "only her own record goes back";
    }

    Services->ClearScripts();
    ASSERT_TRUE(PumpHttpUntil([&] { return Persistence()->IsLoaded(Player); }, 10.0));
    EXPECT_EQ(Cast<AVNPlayerState>(Player->PlayerState)->Level, 7);
    Persistence()->SaveAll(World);
    ASSERT_TRUE(PumpHttpUntil([&] { return Http->Pending == 0 && Persistence()->GetPendingSaves().empty(); }, 10.0));
    const std::vector<int32> Levels = Puts();
    ASSERT_FALSE(Levels.empty());
    EXPECT_EQ(Levels, std::vector<int32>(Levels.size(), 7));
    std::lock_guard Lock(Services->Mutex);
    EXPECT_EQ(LevelOf(Services->PlayerRecords["Ann"]), 7);
}

INSTANTIATE_TEST_SUITE_P(EachBadAnswer, FBadLoadTest, ::testing::ValuesIn(BadLoads),
                         [](const ::testing::TestParamInfo<FBadLoad>& Info) { return std::string(Info.param.Name); });
