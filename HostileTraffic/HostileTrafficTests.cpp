// A real dedicated server on a free UDP port of 127.0.0.1, with one player
// (Ann) in, meets three kinds of hostile traffic in turn: 300 empty datagrams
// a second, 20,000 garbage datagrams a second, and 128 connect requests from
// one address that never finish their handshake, refreshed every 4 s. During
// each, real headless clients join one after another, each within a second,
// and Ann is still in at the end. Each phase lasts PhaseSeconds rather than
// 20 s: with the server reading between frames a flood's effect settles
// within a frame, and 12 s hold three refreshes of the half-open requests and
// three lifetimes of the handshakes they open. VORNA_HOSTILE_GARBAGE_RATE
// changes the garbage rate (to find the highest one joins survive).
#include "GameProcess.h"
#include "HostileSender.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <random>

namespace
{
using namespace std::chrono_literals;

constexpr double PhaseSeconds = 12.0;
constexpr int JoinsPerPhase = 3;
constexpr auto JoinLimit = 1s;

struct FPhase
{
    const char* What;
    FHostilePlan Plan;
};

FHostilePlan Datagrams(EHostileTraffic Kind, double PerSecond)
{
    FHostilePlan Plan;
    Plan.Kind = Kind;
    Plan.PerSecond = PerSecond;
    Plan.Seconds = PhaseSeconds;
    return Plan;
}

FHostilePlan HalfOpenConnects(int Requests, double RefreshSeconds)
{
    FHostilePlan Plan;
    Plan.Kind = EHostileTraffic::HalfOpenConnects;
    Plan.Requests = Requests;
    Plan.RefreshSeconds = RefreshSeconds;
    Plan.Seconds = PhaseSeconds;
    return Plan;
}

double GarbageRate()
{
    const char* Override = std::getenv("VORNA_HOSTILE_GARBAGE_RATE");
    const double Rate = Override ? std::atof(Override) : 0.0;
    return Rate > 0.0 && Rate <= 1e6 ? Rate : 20000.0;
}

class FScratchDir
{
public:
    FScratchDir()
    {
        std::string Template = (std::filesystem::temp_directory_path() / "vorna-hostile-XXXXXX").string();
        Path = mkdtemp(Template.data()) ? Template : std::string();
    }
    ~FScratchDir()
    {
        if (!Path.empty())
        {
            std::error_code Ignored;
            std::filesystem::remove_all(Path, Ignored);
        }
    }
    std::string Sub(const std::string& Name) const { return Path + "/" + Name; }
    bool IsValid() const { return !Path.empty(); }

private:
    std::string Path;
};

// A server on a random free port (a taken one is tried again with another); null when none listened.
std::unique_ptr<FGameProcess> StartServer(const std::string& Game, const FScratchDir& Dir, int& OutPort)
{
    std::mt19937 Random(std::random_device{}());
    for (int Attempt = 0; Attempt < 10; ++Attempt)
    {
        OutPort = 20000 + static_cast<int>(Random() % 40000);
        auto Server = std::make_unique<FGameProcess>(
            Game, std::vector<std::string>{"-server", "-NoAccounts", "-port=" + std::to_string(OutPort), "-multihome=127.0.0.1"},
            Dir.Sub("Server"));
        const std::string Listening = "Listening on UDP port " + std::to_string(OutPort);
        if (Server->WaitForLine(Listening, 10s) && Server->WaitForLine("Opened Overworld", 10s))
        {
            return Server;
        }
    }
    return nullptr;
}

std::unique_ptr<FGameProcess> StartClient(const std::string& Game, const FScratchDir& Dir, int Port,
                                          const std::string& Name)
{
    return std::make_unique<FGameProcess>(
        Game, std::vector<std::string>{"127.0.0.1:" + std::to_string(Port) + "?Name=" + Name, "-nullrhi"},
        Dir.Sub(Name));
}

// Seconds from the client's first try to its join; nullopt when it did not join within 5 s.
std::optional<double> JoinSeconds(FGameProcess& Client)
{
    const auto Connecting = Client.WaitForLine("Connecting to", 10s);
    const auto Joined = Connecting ? Client.WaitForLine("Joined the server's", 5s) : std::nullopt;
    if (!Joined)
    {
        return std::nullopt;
    }
    return std::chrono::duration<double>(*Joined - *Connecting).count();
}
} // namespace

TEST(HostileTraffic, PlayersJoinWithinASecondAndStayThroughFloodsOfEmptyGarbageAndHalfOpenTraffic)
{
    const char* Game = std::getenv("VORNA_GAME_EXE");
    ASSERT_TRUE(Game) << "VORNA_GAME_EXE names the game executable";
    FScratchDir Dir;
    ASSERT_TRUE(Dir.IsValid());
    int Port = 0;
    const std::unique_ptr<FGameProcess> Server = StartServer(Game, Dir, Port);
    ASSERT_TRUE(Server) << "no server listened";
    const std::unique_ptr<FGameProcess> Ann = StartClient(Game, Dir, Port, "Ann");
    ASSERT_TRUE(JoinSeconds(*Ann)) << Ann->Log();

    const FPhase Phases[] = {
        {"300 empty datagrams a second", Datagrams(EHostileTraffic::EmptyDatagrams, 300.0)},
        {"garbage", Datagrams(EHostileTraffic::Garbage, GarbageRate())},
        {"128 half-open connects from one address every 4 s", HalfOpenConnects(128, 4.0)},
    };
    int Joiner = 0;
    for (const FPhase& Phase : Phases)
    {
        const auto PhaseStart = FGameProcess::FClock::now();
        const FHostileSender Sender(Port, Phase.Plan);
        std::this_thread::sleep_for(1s);
        for (int Join = 0; Join < JoinsPerPhase; ++Join)
        {
            const std::string Name = "Joiner" + std::to_string(++Joiner);
            const std::unique_ptr<FGameProcess> Client = StartClient(Game, Dir, Port, Name);
            const std::optional<double> Seconds = JoinSeconds(*Client);
            ASSERT_TRUE(Seconds) << Phase.What << ": " << Name << " never joined\n" << Client->Log();
            EXPECT_LE(*Seconds, std::chrono::duration<double>(JoinLimit).count()) << Phase.What << ": " << Name;
            std::printf("%s: %s joined in %.3f s\n", Phase.What, Name.c_str(), *Seconds);
            EXPECT_TRUE(Client->Stop()) << Client->Log();
            std::this_thread::sleep_for(2s);
        }
        std::this_thread::sleep_until(PhaseStart + std::chrono::duration<double>(PhaseSeconds));
        EXPECT_EQ(Sender.GetError(), "") << Phase.What;
        std::printf("%s: %llu sent\n", Phase.What, static_cast<unsigned long long>(Sender.GetSent()));
    }

    EXPECT_TRUE(Ann->IsRunning());
    EXPECT_FALSE(Ann->HasLine("closed")) << Ann->Log();
    EXPECT_TRUE(Ann->Stop());
    EXPECT_TRUE(Server->IsRunning());
    EXPECT_TRUE(Server->Stop()) << Server->Log();
}
