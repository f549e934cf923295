// Obstacle-run telemetry: the line and batch texts, the day's file and its
// folder, and where a batch goes for each answer of the player service.
#include "Vorna/Persistence/VNTelemetry.h"

#include "Vorna/Settings/VNOnlineSettings.h"

#include "Persistence/PersistenceTestSupport.h"

#include "Core/Clock.h"
#include "Core/CommandLine.h"
#include "Core/Log.h"

#include "FakeHttpServer.h"
#include "SettingsScope.h"

#include <cstdlib>

namespace
{
// ClearSeconds is set even when the run isn't cleared, so leaving it out of the text has to come
// from bCleared. Party size, deaths and wall drops keep their defaults, which the expected text
// shows as 1, 0 and 0.
FVNObstacleRun StonesRun(bool bCleared)
{
    FVNObstacleRun Run;
    Run.Zone = "Overworld";
    Run.TripId = "7";
    Run.PlayerId = "Bob";
    Run.Obstacle = "FloatingStones";
    Run.Piece = 2;
    Run.Seed = 12345;
    Run.Difficulty = 1.1f;
    Run.StandardSeconds = 6.5f;
    Run.bCleared = bCleared;
    Run.ClearSeconds = 2.5f;
    Run.Fails = 1;
    Run.SetExtra("stones", 5.0f);
    Run.StartSeconds = 40.0f;
    return Run;
}

// Gives each test a temporary records folder, a known service token and a fixed clock, and puts
// the token and command line back afterwards.
class Telemetry : public FStoreTestBase
{
protected:
    void SetUp() override
    {
        FStoreTestBase::SetUp();
        FCommandLine::Set("-PlayerStoreDir=" + (Temp / "records"));
        // The old token is copied because setenv may invalidate the pointer getenv returned. The
        // optional tells a variable that was unset from one that was set but empty, so TearDown
        // can restore either state.
        if (const char* Was = std::getenv("PLAYER_SERVICE_TOKEN"))
        {
            KeptToken = Was;
        }
        setenv("PLAYER_SERVICE_TOKEN", "service-token", 1);
    }
    void TearDown() override
    {
        KeptToken ? setenv("PLAYER_SERVICE_TOKEN", KeptToken->c_str(), 1) : unsetenv("PLAYER_SERVICE_TOKEN");
        FCommandLine::Reset();
        FStoreTestBase::TearDown();
    }
    std::string DayFile() const { return Temp / "records/telemetry/obstacle_runs-20231114.jsonl"; }

    FSettingsScope Settings;
    // 1,700,000,000 seconds after the Unix epoch is 14 November 2023, 22:13:20 UTC, hence 20231114
    // in DayFile.
    FClockOverride Clock{0.0, FDateTime::UnixEpochTicks + 1'700'000'000LL * FDateTime::TicksPerSecond};
    std::optional<std::string> KeptToken;
    FLogCapture Log;
};
} // namespace

TEST_F(Telemetry, ARunIsOneCondensedObjectInFieldOrderWithClearSecondsOnlyWhenCleared)
{
    // The numbers are short decimals: 1.1f prints as 1.1, not as the 1.10000002 it widens to, and
    // the extra value keeps its fraction as 5.0. Extras follow the fixed fields.
    EXPECT_EQ(Vorna::Telemetry::RunsToJson({StonesRun(true)}),
              "{\"runs\":[{\"zone\":\"Overworld\",\"tripId\":\"7\",\"playerId\":\"Bob\",\"obstacle\":\"FloatingStones\","
              "\"piece\":2,\"seed\":12345,\"difficulty\":1.1,\"partySize\":1,\"standardSeconds\":6.5,\"cleared\":true,"
              "\"clearSeconds\":2.5,\"fails\":1,\"deaths\":0,\"wallDrops\":0,\"stones\":5.0}]}");
    const std::string Uncleared = Vorna::Telemetry::JsonText(Vorna::Telemetry::RunToJson(StonesRun(false)));
    // Looking for the two neighbours together shows that nothing is written between them when the
    // run wasn't cleared.
    EXPECT_NE(Uncleared.find("\"cleared\":false,\"fails\":1"), std::string::npos) << Uncleared;
    EXPECT_EQ(Uncleared.find("clearSeconds"), std::string::npos);
}

TEST_F(Telemetry, TheDaysFileLiesUnderTheRecordsFolderAndANewDayStartsANewFile)
{
    EXPECT_EQ(Vorna::Telemetry::TelemetryFilePath(), DayFile());
    // One day in seconds: advancing the clock moves the date in the file name from the 14th to the
    // 15th.
    Clock.Advance(86'400.0);
    EXPECT_EQ(Vorna::Telemetry::TelemetryFilePath(), Temp / "records/telemetry/obstacle_runs-20231115.jsonl");
    // With neither the command line nor the settings naming a folder, the path falls back to
    // Players under the project's saved folder.
    FCommandLine::Set("");
    GetMutableDefault<UVNOnlineSettings>()->PlayerStoreFolder = "";
    EXPECT_EQ(Vorna::Telemetry::TelemetryFilePath(),
              FPaths::ProjectSavedDir() + "Players/telemetry/obstacle_runs-20231115.jsonl");
}

TEST_F(Telemetry, WithoutThePlayerServiceRunsAreAppendedAsLinesAfterThoseThere)
{
    Vorna::Telemetry::SendRuns({});
    EXPECT_FALSE(FFileHelper::FileExists(DayFile())) << "an empty list writes nothing";
    Vorna::Telemetry::SendRuns({StonesRun(true)});
    Vorna::Telemetry::SendRuns({StonesRun(false), StonesRun(true)});
    const std::string One = Vorna::Telemetry::JsonText(Vorna::Telemetry::RunToJson(StonesRun(true)));
    const std::string Two = Vorna::Telemetry::JsonText(Vorna::Telemetry::RunToJson(StonesRun(false)));
    // Each run ends with its own line break, so a later batch starts on a fresh line. The file is
    // read straight after SendRuns because this path writes before it returns.
    EXPECT_EQ(ReadFile(DayFile()), One + "\n" + Two + "\n" + One + "\n");
    EXPECT_TRUE(Log.Contains("LogVornaTelemetry", ELogVerbosity::Log,
                             "2 obstacle runs kept in " + DayFile() + " (players aren't kept by the player service)"));
}

TEST_F(Telemetry, AnAppendThatFailsIsLoggedAsAFailureNeverAsKept)
{
    // A folder can't be opened for appending, so this makes the write fail whatever rights the
    // test runs with.
    ASSERT_TRUE(FFileHelper::MakeDirectoryTree(DayFile())); // a folder where the file belongs
    EXPECT_FALSE(Vorna::Telemetry::AppendRunsToFile({StonesRun(true)}, "testing"));
    EXPECT_TRUE(Log.ContainsFragment("LogVornaTelemetry", "Couldn't keep 1 obstacle runs (testing)"));
    EXPECT_FALSE(Log.ContainsFragment("LogVornaTelemetry", "kept in"));
}

// Sends the same run against four outcomes of the service. Even a 201 counts as not kept, so that
// batch goes to the day's file with the answer as the reason.
TEST_F(Telemetry, OnlyA200FromThePlayerServiceKeepsTheRunsOutOfTheFile)
{
    FFakeHttpServer Service;
    const struct
    {
        int Status; // 0: nothing listens
        const char* Reason;
    } Cases[] = {
        {200, nullptr},
        {201, "the player service answered HTTP 201"},
        {500, "the player service answered HTTP 500"},
        {0, "the player service didn't answer"},
    };
    for (const auto& Case : Cases)
    {
        Service.SetHandler([&Case](const FFakeRequest&) { return FFakeReply(Case.Status, "{}"); });
        // For status 0 the address points at a free port where nothing listens, so the request
        // fails without any HTTP answer.
        const std::string Url = Case.Status ? Service.BaseUrl() : "http://127.0.0.1:" + std::to_string(FFakeHttpServer::FreePort());
        // Set replaces the whole command line, so the temporary folder from SetUp has to be named
        // again or the file would land elsewhere.
        FCommandLine::Set("-PlayerStore=Http -PlayerServiceUrl=" + Url + " -PlayerStoreDir=" + (Temp / "records"));
        // The file and log of the previous case must go, or they could satisfy this case's checks
        // before its own answer arrives.
        FFileHelper::DeleteFile(DayFile());
        Log.Clear();
        const size_t Before = Service.NumRequests();
        Vorna::Telemetry::SendRuns({StonesRun(true)});
        // The answer comes after SendRuns has returned. Both outcomes log a line with these words,
        // so the wait ends for a 200 as well as for a failure.
        EXPECT_TRUE(PumpHttpUntil([&] {
            return Log.ContainsFragment("LogVornaTelemetry", "obstacle runs");
        })) << Case.Status;
        EXPECT_EQ(FFileHelper::FileExists(DayFile()), Case.Reason != nullptr) << Case.Status;
        if (Case.Reason)
        {
            EXPECT_TRUE(Log.Contains("LogVornaTelemetry", ELogVerbosity::Log,
                                     "1 obstacle runs kept in " + DayFile() + " (" + Case.Reason + ")"));
        }
        if (Case.Status)
        {
            // Exactly one request per batch: a 500 leads to the file, not to a second try. The
            // assert also guards the back() below against an empty list.
            ASSERT_EQ(Service.NumRequests(), Before + 1);
            const FFakeRequest Sent = Service.Requests().back();
            EXPECT_EQ(Sent.Method, "POST");
            EXPECT_EQ(Sent.Path, "/obstacle-runs");
            EXPECT_EQ(Sent.Header("Authorization"), "Bearer service-token");
            EXPECT_EQ(Sent.Body, Vorna::Telemetry::RunsToJson({StonesRun(true)}));
        }
    }
}
