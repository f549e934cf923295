// The vorna-services program as an operator runs it: its usage, its refusals
// at start, a clean stop on either signal, a log without secrets, and kill -9
// in the middle of a stream of writes losing none that it acknowledged.
#include "ServiceProcess.h"
#include "ServiceTestSupport.h"

#include <gtest/gtest.h>

#include <csignal>
#include <fstream>
#include <map>
#include <mutex>
#include <sstream>

namespace
{
const std::string Program = VORNA_SERVICES_PROGRAM;
// Given to the service through its environment and sent by the clients as their credential. It is
// distinctive enough that finding it in a log or a database file means it leaked.
const std::string Token = "a-token-only-servers-know-4d1f";

// Reads as binary and keeps zero bytes, which a database file is full of. A file that can't be
// opened gives an empty string.
std::string ReadAll(const std::string& Path)
{
    std::ifstream In(Path, std::ios::binary);
    std::stringstream Text;
    Text << In.rdbuf();
    return Text.str();
}
} // namespace

TEST(ServiceProgram, SaysHowToUseItAndRefusesWhatItCannotUse)
{
    std::string Output;
    EXPECT_EQ(FServiceProcess::Run(Program, {"--help"}, Output), 0);
    EXPECT_TRUE(Output.starts_with("Usage: vorna-services")) << Output;
    EXPECT_NE(Output.find("--database=postgresql://"), std::string::npos) << Output;
    EXPECT_NE(Output.find("PLAYER_SERVICE_TOKEN"), std::string::npos) << Output;

    FTestTempDir Folder;
    // A plain file where one of the cases below needs a folder, so that making the folder fails.
    std::ofstream(Folder / "a-file") << "x";
    // Keeps a port busy for the whole test, so the case that asks for the same one must fail to
    // bind. Port 0 lets the system choose a free port, which avoids clashes with other programs.
    FServiceProcess Holder(Program, {"--listen=127.0.0.1:0", "--database=" + (Folder / "held.db")});
    const int Taken = Holder.WaitForPort();
    ASSERT_GT(Taken, 0) << Holder.Output();
    struct FCase
    {
        std::vector<std::string> Arguments;
        int Status;
        std::string Says;
    };
    // Status 2 goes with arguments that can't be understood, and 1 with well-formed ones that fail
    // when used. Port 70000 is past the highest possible, 65535. Folder.Get() names a folder where
    // a database file is expected, and the PostgreSQL case points at a socket folder that doesn't
    // exist, so it needs no server.
    const FCase Cases[] = {
        {{"--bogus"}, 2, "Unknown option \"--bogus\""},
        {{"--listen=7780"}, 2, "--listen= takes an address and a port"},
        {{"--listen=127.0.0.1:70000"}, 2, "--listen= takes an address and a port"},
        {{"--database="}, 2, "--database= takes a file"},
        {{"--listen=127.0.0.1:" + std::to_string(Taken), "--database=" + (Folder / "other.db")}, 1,
         "Couldn't listen on 127.0.0.1:" + std::to_string(Taken)},
        {{"--listen=127.0.0.1:0", "--database=" + (Folder / "a-file/inside.db")}, 1, "Couldn't make the folder"},
        {{"--listen=127.0.0.1:0", "--database=" + Folder.Get()}, 1, "Couldn't"},
        {{"--listen=127.0.0.1:0", "--database=postgresql://nobody@/none?host=/nonexistent"}, 1,
         "Couldn't reach the PostgreSQL database"},
    };
    for (const FCase& Case : Cases)
    {
        EXPECT_EQ(FServiceProcess::Run(Program, Case.Arguments, Output), Case.Status) << Case.Arguments[0] << Output;
        EXPECT_NE(Output.find(Case.Says), std::string::npos) << Output;
        // A refused start must not announce a port even briefly, since WaitForPort would take that
        // line as success.
        EXPECT_EQ(Output.find("Listening on"), std::string::npos) << Output;
    }
}

TEST(ServiceProgram, StopsCleanlyOnEitherSignal)
{
    // Each signal gets a new process and a new folder, so the second round can't lean on what the
    // first one left.
    for (const int Signal : {SIGTERM, SIGINT})
    {
        FTestTempDir Folder;
        FServiceProcess Services(Program, {"--listen=127.0.0.1:0", "--database=" + (Folder / "s.db")});
        const int Port = Services.WaitForPort();
        ASSERT_GT(Port, 0) << Services.Output();
        // An answered request shows that the service is really serving before it is told to stop.
        EXPECT_EQ(FServiceClient("127.0.0.1", Port).Get("/health").Status, 200);
        Services.Signal(Signal);
        // A process ended by the signal itself would give 143 for SIGTERM or 130 for SIGINT. A
        // status of 0 means that it caught the signal and finished by itself.
        EXPECT_EQ(Services.WaitForExit(10.0), 0) << Services.Output();
        EXPECT_NE(Services.Output().find("Stopped"), std::string::npos) << Services.Output();
    }
}

TEST(ServiceProgram, ItsLogAndItsDatabaseHoldNoSecret)
{
    FTestTempDir Folder;
    const std::string File = Folder / "Services/vorna-services.db";
    // Declared outside the block because the database files are searched for them after the
    // service has gone.
    std::string Session, Ticket;
    const std::string Password = "correct horse battery";
    {
        FServiceProcess Services(Program, {"--listen=127.0.0.1:0", "--database=" + File},
                                 {"PLAYER_SERVICE_TOKEN=" + Token});
        const int Port = Services.WaitForPort();
        ASSERT_GT(Port, 0) << Services.Output();
        const FServiceClient Client("127.0.0.1", Port);
        // Follows a player's path: the new account's answer carries a session token, the session
        // makes a character, and the character's id gets a join ticket.
        const FAnswer Made = Client.Post("/accounts", {{"username", "ann"}, {"password", Password}});
        Session = Made.Json.value("token", "");
        const FAnswer Wren = Client.Post("/me/characters", {{"name", "Wren"}}, Session);
        const std::string Id = Wren.Json["character"].value("id", "");
        Ticket = Client.Post("/me/join-tickets", {{"characterId", Id}}, Session).Json.value("ticket", "");
        // Stops here when either is missing, because the searches below would then prove nothing.
        ASSERT_FALSE(Session.empty() || Ticket.empty());
        // A second ticket that is never redeemed, so the log is also checked for one that was
        // issued but not used.
        const FAnswer Another = Client.Post("/me/join-tickets", {{"characterId", Id}}, Session);
        EXPECT_EQ(Client.Post("/join-tickets/redeem", {{"ticket", Ticket}}, Token).Status, 200);
        // The wrong credential contains the real token, and the wrong password below contains the
        // real one. A log that repeated what it had rejected would therefore be caught by the same
        // search.
        EXPECT_EQ(Client.Post("/join-tickets/redeem", {{"ticket", Ticket}}, "wrong " + Token).Status, 401);
        EXPECT_EQ(Client.Post("/sessions", {{"username", "ann"}, {"password", "not " + Password}}).Status, 401);
        Services.Signal(SIGTERM);
        // The log is read only after the process has ended, so lines written while it stops are
        // searched too.
        ASSERT_EQ(Services.WaitForExit(10.0), 0);
        const std::string Log = Services.Output();
        // Shows that requests are logged at all; without this, an empty log would pass the search
        // for secrets.
        EXPECT_NE(Log.find("POST /join-tickets/redeem 200"), std::string::npos) << Log;
        for (const std::string& Secret : {Token, Password, Session, Ticket, Another.Json.value("ticket", "")})
        {
            EXPECT_EQ(Log.find(Secret), std::string::npos) << "the log holds a secret: " << Log;
        }
    }
    // Committed rows can still be in the write-ahead log and not in the main file, so both are
    // searched. If the log file is gone after the clean stop, it adds nothing.
    const std::string Stored = ReadAll(File) + ReadAll(File + "-wal");
    // Finding the hash proves that the files read do hold the account, so a secret that isn't
    // found is a real result.
    ASSERT_NE(Stored.find("$argon2id$"), std::string::npos) << "the password is kept as an argon2id hash";
    for (const std::string& Secret : {Token, Password, Session, Ticket})
    {
        EXPECT_EQ(Stored.find(Secret), std::string::npos) << "the database holds a secret in clear";
    }
}

// Adds nothing of its own: it exists so that the test below can run once per backend, with
// GetParam() telling which.
class ServiceDurability : public ::testing::TestWithParam<EBackend>
{
};

// Writers stream records and accounts; the service dies by SIGKILL under them; the next start has
// every write that was answered 200 or 201, exactly as written.
TEST_P(ServiceDurability, AServiceKilledDuringWritesLosesNoneItAcknowledged)
{
    FTestDatabase Database(GetParam());
    // A backend that can't be set up fails the test at this point, with its reason, before any
    // process is started.
    ASSERT_TRUE(Database.Problem().empty()) << Database.Problem();
    // Both starts use these same arguments, so the second process opens the database that the
    // first was killed on.
    const std::vector<std::string> Arguments = {"--listen=127.0.0.1:0", "--database=" + Database.Name()};
    // Guards Records and Accounts while the writer threads run.
    std::mutex Mutex;
    std::map<std::string, std::string> Records;
    std::vector<std::string> Accounts;
    {
        FServiceProcess Services(Program, Arguments, {"PLAYER_SERVICE_TOKEN=" + Token});
        const int Port = Services.WaitForPort();
        ASSERT_GT(Port, 0) << Services.Output();
        std::atomic<bool> bDead{false};
        std::vector<std::thread> Writers;
        for (int Writer = 0; Writer < 4; ++Writer)
        {
            // Writer is captured by value because the loop changes it while the threads run. The
            // rest is captured by reference, which holds because the threads are joined before
            // this block ends.
            Writers.emplace_back([&, Writer] {
                const FServiceClient Client("127.0.0.1", Port);
                for (int I = 1; !bDead; ++I)
                {
                    // One id per write: whatever the kill interrupts can't stand in for an acknowledged one.
                    const std::string Id = "w" + std::to_string(Writer) + "-" + std::to_string(I);
                    const std::string Body = GameRecord(Id, I);
                    // Noted only after the 200 has arrived. A write cut off by the kill may or may
                    // not be in the database, and since it isn't noted, nothing is claimed about
                    // it.
                    if (Client.Send("PUT", "/players/" + Id, Body, Token).Status == 200)
                    {
                        std::lock_guard<std::mutex> Lock(Mutex);
                        Records[Id] = Body;
                    }
                }
            });
        }
        Writers.emplace_back([&] {
            const FServiceClient Client("127.0.0.1", Port);
            for (int I = 0; !bDead; ++I)
            {
                const std::string Name = "player" + std::to_string(I);
                // Accounts follow the same rule with 201, so the test covers inserts of new rows
                // in a second table alongside the records.
                if (Client.Post("/accounts", {{"username", Name}, {"password", "a good password"}}).Status == 201)
                {
                    std::lock_guard<std::mutex> Lock(Mutex);
                    Accounts.push_back(Name);
                }
            }
        });
        // Killed once a good stream is flowing, never at a quiet moment.
        for (int Wait = 0; Wait < 500; ++Wait)
        {
            {
                std::lock_guard<std::mutex> Lock(Mutex);
                // Checked up to 500 times with 20 ms between, so for about 10 seconds. If the
                // counts aren't reached by then the kill goes ahead, and the size checks after the
                // block fail the test.
                if (Records.size() >= 150 && Accounts.size() >= 3)
                {
                    break;
                }
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        // The kill comes before bDead is set, so the writers are still sending when it lands. In
        // the other order they could finish their requests first, and nothing would be
        // interrupted.
        Services.Signal(SIGKILL);
        bDead = true;
        for (std::thread& Writer : Writers)
        {
            // After the joins no thread touches the two containers, so they are read without the
            // lock from here on.
            Writer.join();
        }
        // 128 + 9 = 137 confirms that the kill ended the service, not an earlier exit or crash of
        // its own.
        EXPECT_EQ(Services.WaitForExit(10.0), 128 + SIGKILL);
    }
    ASSERT_GE(Records.size(), 150u);
    ASSERT_GE(Accounts.size(), 3u);

    FServiceProcess Again(Program, Arguments, {"PLAYER_SERVICE_TOKEN=" + Token});
    const int Port = Again.WaitForPort();
    ASSERT_GT(Port, 0) << Again.Output();
    const FServiceClient Client("127.0.0.1", Port);
    for (const auto& [Id, Body] : Records)
    {
        // Compares the whole body, so a record that came back cut short or changed fails just as a
        // lost one does.
        EXPECT_EQ(Client.Send("GET", "/players/" + Id, "", Token).Body, Body) << Id;
    }
    // Sign-ins are limited per address: ten of them show the accounts were kept.
    for (size_t I = 0; I < Accounts.size() && I < 10; ++I)
    {
        // Counts back from the newest: with 12 accounts it tries indexes 11 down to 2. The latest
        // ones were written closest to the kill and are the likeliest to be lost.
        const std::string& Name = Accounts[Accounts.size() - 1 - I];
        EXPECT_EQ(Client.Post("/sessions", {{"username", Name}, {"password", "a good password"}}).Status, 200) << Name;
    }
}

// Runs the test once for SQLite and once for PostgreSQL, with the backend's name in the test name
// so that a failure shows which one it was.
INSTANTIATE_TEST_SUITE_P(Backends, ServiceDurability, ::testing::Values(EBackend::Sqlite, EBackend::Postgres),
                         [](const ::testing::TestParamInfo<EBackend>& Info) { return BackendName(Info.param); });
