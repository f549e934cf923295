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
// Then, each against a server of its own: handshakes that finish and say
// nothing, from six addresses; six players behind one address (and, with a
// lower limit, the one past it told why); and an off-path attacker forging
// datagrams from a player's address and port with a raw socket.
#include "GameProcess.h"
#include "DatagramForger.h"
#include "HostileSender.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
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
std::unique_ptr<FGameProcess> StartServer(const std::string& Game, const FScratchDir& Dir, int& OutPort,
                                          const std::vector<std::string>& More = {})
{
    std::mt19937 Random(std::random_device{}());
    for (int Attempt = 0; Attempt < 10; ++Attempt)
    {
        OutPort = 20000 + static_cast<int>(Random() % 40000);
        std::vector<std::string> Arguments{"-server", "-NoAccounts", "-port=" + std::to_string(OutPort),
                                           "-multihome=127.0.0.1"};
        Arguments.insert(Arguments.end(), More.begin(), More.end());
        auto Server = std::make_unique<FGameProcess>(Game, Arguments, Dir.Sub("Server"));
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

// Seconds from the client's first try to its join; nullopt when it did not join within Wait.
std::optional<double> JoinSeconds(FGameProcess& Client, std::chrono::milliseconds Wait = 5s)
{
    const auto Connecting = Client.WaitForLine("Connecting to", 10s);
    const auto Joined = Connecting ? Client.WaitForLine("Joined the server's", Wait) : std::nullopt;
    if (!Joined)
    {
        return std::nullopt;
    }
    return std::chrono::duration<double>(*Joined - *Connecting).count();
}
// VORNA_HOSTILE_PLAIN_ENET=1 measures a game from before ENet's datagram check (VORNA_GAME_EXE of
// such a build): the attackers then speak plain ENet, and a join may take up to a minute.
bool MeasuresAPlainEnetGame()
{
    const char* Plain = std::getenv("VORNA_HOSTILE_PLAIN_ENET");
    return Plain && std::string(Plain) == "1";
}

// The port of the player's own end of the link, from the server's join line ("Ann (127.0.0.1:40123) joined").
int ClientPortOf(FGameProcess& Server, const std::string& Name)
{
    const std::string Log = Server.Log();
    const std::string Mark = Name + " (127.0.0.1:";
    const size_t At = Log.find(Mark);
    return At == std::string::npos ? 0 : std::atoi(Log.c_str() + At + Mark.size());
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

// Six addresses renew four peers each every 2.5 s, each finishing ENet's handshake and then saying
// nothing (about 19 datagrams a second): every real client still joins within 2 s.
TEST(HostileTraffic, SilentHandshakesFromSixAddressesKeepNoOneOut)
{
    const char* Game = std::getenv("VORNA_GAME_EXE");
    ASSERT_TRUE(Game) << "VORNA_GAME_EXE names the game executable";
    FScratchDir Dir;
    int Port = 0;
    const std::unique_ptr<FGameProcess> Server = StartServer(Game, Dir, Port);
    ASSERT_TRUE(Server) << "no server listened";
    FHostilePlan Plan;
    Plan.Kind = EHostileTraffic::SilentHandshakes;
    Plan.Addresses = 6;
    Plan.Requests = 4;
    Plan.RefreshSeconds = 2.5;
    Plan.Seconds = 14.0;
    Plan.bPlainEnet = MeasuresAPlainEnetGame();
    const FHostileSender Sender(Port, Plan);
    std::this_thread::sleep_for(1s);
    for (int Join = 1; Join <= JoinsPerPhase; ++Join)
    {
        const std::string Name = "Quiet" + std::to_string(Join);
        const std::unique_ptr<FGameProcess> Client = StartClient(Game, Dir, Port, Name);
        const std::optional<double> Seconds = JoinSeconds(*Client, MeasuresAPlainEnetGame() ? 60s : 5s);
        ASSERT_TRUE(Seconds) << Name << " never joined\n" << Client->Log();
        std::printf("silent handshakes from 6 addresses: %s joined in %.3f s\n", Name.c_str(), *Seconds);
        EXPECT_LT(*Seconds, 2.0) << Name;
        EXPECT_TRUE(Client->Stop()) << Client->Log();
        std::this_thread::sleep_for(1s);
    }
    EXPECT_EQ(Sender.GetError(), "");
    EXPECT_TRUE(Server->Stop()) << Server->Log();
}

// A household, a LAN party, a carrier's NAT: six players behind one address all join. With the
// limit set lower, the one past it is told why and the server says so.
TEST(HostileTraffic, PlayersBehindOneAddressJoinUpToItsLimitAndThoseBeyondAreToldWhy)
{
    const char* Game = std::getenv("VORNA_GAME_EXE");
    ASSERT_TRUE(Game) << "VORNA_GAME_EXE names the game executable";
    {
        FScratchDir Dir;
        int Port = 0;
        const std::unique_ptr<FGameProcess> Server = StartServer(Game, Dir, Port);
        ASSERT_TRUE(Server) << "no server listened";
        std::vector<std::unique_ptr<FGameProcess>> Household;
        for (int Player = 1; Player <= 6; ++Player)
        {
            Household.push_back(StartClient(Game, Dir, Port, "Home" + std::to_string(Player)));
        }
        for (const auto& Client : Household)
        {
            EXPECT_TRUE(JoinSeconds(*Client, 10s)) << Client->Log();
        }
        for (const auto& Client : Household)
        {
            EXPECT_TRUE(Client->Stop());
        }
        EXPECT_TRUE(Server->Stop()) << Server->Log();
    }
    FScratchDir Dir;
    const std::string Project = Dir.Sub("Project");
    const std::filesystem::path Shipped = std::getenv("VORNA_PROJECT_DIR") ? std::getenv("VORNA_PROJECT_DIR") : ".";
    std::filesystem::create_directories(Project + "/Config");
    std::filesystem::create_directory_symlink(std::filesystem::absolute(Shipped / "Content"), Project + "/Content");
    std::filesystem::copy_file(Shipped / "Config" / "DefaultGame.ini", Project + "/Config/DefaultGame.ini");
    {
        std::ifstream In(Shipped / "Config" / "DefaultEngine.ini");
        std::ofstream Out(Project + "/Config/DefaultEngine.ini");
        Out << In.rdbuf() << "\n[/Script/Engine.GameSession]\nMaxPlayersPerAddress=2\n";
    }
    int Port = 0;
    const std::unique_ptr<FGameProcess> Server = StartServer(Game, Dir, Port, {"-ProjectDir=" + Project});
    ASSERT_TRUE(Server) << "no server listened";
    std::vector<std::unique_ptr<FGameProcess>> Pair;
    for (int Player = 1; Player <= 2; ++Player)
    {
        Pair.push_back(StartClient(Game, Dir, Port, "Pair" + std::to_string(Player)));
        ASSERT_TRUE(JoinSeconds(*Pair.back(), 10s)) << Pair.back()->Log();
    }
    const std::unique_ptr<FGameProcess> Third = StartClient(Game, Dir, Port, "Third");
    EXPECT_TRUE(Third->WaitForLine("This server is full from your address.", 10s)) << Third->Log();
    EXPECT_TRUE(Server->WaitForLine("2 players from that address are here already", 2s)) << Server->Log();
    EXPECT_FALSE(Third->HasLine("Joined the server's"));
    for (const auto& Client : Pair)
    {
        EXPECT_TRUE(Client->Stop());
    }
    EXPECT_TRUE(Server->Stop()) << Server->Log();
}

// An attacker who can send from a player's address and port but sees none of their traffic: blind
// disconnects behind every peer id and session, and random commands behind those headers, both
// ways. The player stays, and the server still hears them.
TEST(HostileTraffic, ForgedDatagramsFromAPlayersAddressLeaveThePlayerIn)
{
    const char* Game = std::getenv("VORNA_GAME_EXE");
    ASSERT_TRUE(Game) << "VORNA_GAME_EXE names the game executable";
    std::string Error;
    const std::unique_ptr<FDatagramForger> Forger = FDatagramForger::Open(Error);
    if (!Forger)
    {
        GTEST_SKIP() << "forging needs raw sockets (root or CAP_NET_RAW): " << Error;
    }
    FScratchDir Dir;
    int Port = 0;
    const std::unique_ptr<FGameProcess> Server = StartServer(Game, Dir, Port);
    ASSERT_TRUE(Server) << "no server listened";
    const std::unique_ptr<FGameProcess> Ann = StartClient(Game, Dir, Port, "Ann");
    ASSERT_TRUE(JoinSeconds(*Ann)) << Ann->Log();
    ASSERT_TRUE(Server->WaitForLine("Ann (127.0.0.1:", 2s));
    const int AnnPort = ClientPortOf(*Server, "Ann");
    ASSERT_GT(AnnPort, 0) << Server->Log();
    uint64_t Forged = 0;
    Forged += Forger->ForgeDisconnects(AnnPort, Port);
    Forged += Forger->ForgeCommands(AnnPort, Port, 1);
    Forged += Forger->ForgeDisconnects(Port, AnnPort);
    Forged += Forger->ForgeCommands(Port, AnnPort, 2);
    std::printf("forged %llu datagrams from Ann's address and the server's\n", static_cast<unsigned long long>(Forged));
    EXPECT_GT(Forged, 0u);
    std::this_thread::sleep_for(2s);
    EXPECT_TRUE(Ann->IsRunning());
    EXPECT_FALSE(Ann->HasLine("Back to")) << Ann->Log();
    EXPECT_FALSE(Server->HasLine("Ann (127.0.0.1:" + std::to_string(AnnPort) + ") left")) << Server->Log();
    // Still linked: her leave is her own game's goodbye, over the same link.
    EXPECT_TRUE(Ann->Stop());
    EXPECT_TRUE(Server->WaitForLine("Ann (127.0.0.1:" + std::to_string(AnnPort) + ") left: The player left.", 5s))
        << Server->Log();
    EXPECT_TRUE(Server->Stop()) << Server->Log();
}
