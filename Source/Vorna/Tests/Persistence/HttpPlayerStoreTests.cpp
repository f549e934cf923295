#include "Vorna/Persistence/VNHttpPlayerStore.h"
#include "Vorna/Persistence/VNRecordJson.h"

#include "Persistence/FakeServices.h"
#include "Persistence/PersistenceTestSupport.h"

#include "Core/Log.h"

#include <cstdlib>

namespace
{
// Each test runs on a new fixture object, so it has its own service and world: no request, record
// or script carries over from one test to the next.
class HttpPlayerStore : public FStoreTestBase
{
protected:
    void SetUp() override
    {
        FStoreTestBase::SetUp();
        Store = Make<UVNHttpPlayerStore>();
        // The slash at the end matters: the tests expect targets such as /players/Bob%20Smith, so
        // the store has to join base and path without doubling it.
        Store->Url = Service.BaseUrl() + "/";
        // Has to equal the default PlayerServiceToken of the fake world, which is what the service
        // knows this game server by.
        Store->Token = "service-token";
        Store->Timeout = 2.0f;
        Backup = NewObject<UVNJsonPlayerStore>(Store);
        // Copies are named by player id, as in Backup/Bob.json, which lets tests read one or plant
        // a broken one directly.
        Backup->Folder = Temp / "Backup";
        Store->Backup = Backup;
    }

    // Got is captured by reference, so the callback must have run before this returns. It works
    // whether the store answers during the call, as it may for an id it refuses to send, or later
    // from the pump.
    std::pair<EVNLoadResult, FVNPlayerRecord> Load(const std::string& Id)
    {
        std::optional<std::pair<EVNLoadResult, FVNPlayerRecord>> Got;
        Store->Load(Id, [&Got](EVNLoadResult Result, const FVNPlayerRecord& Record) { Got.emplace(Result, Record); });
        EXPECT_TRUE(PumpHttpUntil([&Got] { return Got.has_value(); }));
        // Reached without an answer only after the expectation above has failed, so New here can't
        // make a test pass.
        return Got.value_or(std::make_pair(EVNLoadResult::New, FVNPlayerRecord()));
    }
    bool Save(const FVNPlayerRecord& Record)
    {
        std::optional<bool> Got;
        Store->Save(Record, [&Got](bool bKept) { Got = bKept; });
        EXPECT_TRUE(PumpHttpUntil([&Got] { return Got.has_value(); }));
        // Without an answer this is true, the opposite of what the failure tests expect, so
        // silence can't pass for a refused save.
        return Got.value_or(true);
    }
    std::tuple<bool, FVNSeat, std::string> Admit(const std::string& Ticket)
    {
        std::optional<std::tuple<bool, FVNSeat, std::string>> Got;
        Store->Admit(Ticket,
                     [&Got](bool bOk, const FVNSeat& Seat, const std::string& Text) { Got.emplace(bOk, Seat, Text); });
        EXPECT_TRUE(PumpHttpUntil([&Got] { return Got.has_value(); }));
        // As in Save, no answer counts as admitted, so a test that expects a refusal fails on its
        // own check too.
        return Got.value_or(std::make_tuple(true, FVNSeat(), std::string("no answer")));
    }
    // Level 5 and one discovered place differ from a default record, so a record lost on the way
    // can't compare equal to this one.
    FVNPlayerRecord Sample(const std::string& Id) const
    {
        FVNPlayerRecord Record;
        Record.PlayerId = Id;
        Record.Level = 5;
        Record.Discovered = {{FName("Overworld"), FName("North")}};
        return Record;
    }

    FFakePlayerService Service;
    UVNHttpPlayerStore* Store = nullptr;
    UVNJsonPlayerStore* Backup = nullptr;
};

// The expected text of a record both on the wire and in the backup file: tests compare it whole
// with the PUT body and with Backup/Bob.json, so the two must stay the same, spacing included.
std::string PrettyText(const FVNPlayerRecord& Record)
{
    std::string Text;
    std::string Error;
    Vorna::RecordJson::ToText(Record, Text, Error);
    return Text;
}
} // namespace

TEST_F(HttpPlayerStore, SavesThePrettyRecordAndLoadsItBackUnderTheAskedId)
{
    const FVNPlayerRecord Record = Sample("Bob Smith");
    EXPECT_TRUE(Save(Record));
    // Copied out of the list, because Requests() returns a vector by value that is gone at the end
    // of the statement.
    const FFakeRequest Put = Service.Requests().back();
    EXPECT_EQ(Put.Method, "PUT");
    // The space is percent-encoded so the id stays one path segment; a plus sign would only mean a
    // space in a query.
    EXPECT_EQ(Put.Target, "/players/Bob%20Smith");
    EXPECT_EQ(Put.Body, PrettyText(Record));
    EXPECT_EQ(Put.Header("Authorization"), "Bearer service-token");
    EXPECT_EQ(Put.Header("Content-Type"), "application/json");

    // The service's copy names someone else: the asked id wins.
    Service.GetWorld().PlayerRecords["Bob Smith"] = "{\"playerId\":\"Eve\",\"level\":5}";
    const auto [Result, Back] = Load("Bob Smith");
    EXPECT_EQ(Result, EVNLoadResult::Found);
    EXPECT_EQ(Back.PlayerId, "Bob Smith");
    EXPECT_EQ(Back.Level, 5);
    const FFakeRequest Get = Service.Requests().back();
    EXPECT_EQ(Get.Method, "GET");
    EXPECT_EQ(Get.Header("Authorization"), "Bearer service-token");
    // A load has no body, so it must not claim a type for one.
    EXPECT_FALSE(Get.HasHeader("Content-Type"));
    // The save and the load each raised Pending; it must be back at zero once both are answered.
    EXPECT_EQ(Store->Pending, 0);
}

// Found, New and Failed must not be mixed up: a player wrongly taken for new starts from an empty
// record, and their next save would replace the real one.
TEST_F(HttpPlayerStore, OnlyA404IsANewPlayerAndOnlyA200IsASave)
{
    EXPECT_EQ(Load("nobody").first, EVNLoadResult::New);
    EXPECT_EQ(Load("nobody").second, FVNPlayerRecord());
    FLogCapture Logs;
    // Each warning says what was wrong with the answer, where it can be told.
    const struct
    {
        int Status;
        const char* Body;
        const char* Said;
    } BadLoads[] = {
        {500, "{}", "(HTTP 500)"},
        {401, "", "(HTTP 401)"},
        {403, "{\"error\":\"wrong token\"}", "(HTTP 403): wrong token"},
        {200, "not json", "(HTTP 200): JSON is not valid at byte 2"},
        {200, "[1]", "(HTTP 200): the record is not a JSON object"},
        {200, "{\"level\":\"seven\"}", "(HTTP 200): \"level\" is not a whole number in range"},
        {204, "", "(HTTP 204)"},
        // A web server's page is no word from the service that the player is new.
        {404, "<html>Not Found</html>", "(HTTP 404): a page that isn't the player service's answer: is PlayerServiceUrl right?"},
    };
    // One path serves the whole table, so this relies on a new script taking the place of the last
    // one for the same method and path.
    for (const auto& Case : BadLoads)
    {
        Service.GetWorld().Script("GET", "/players/p", FFakeReply(Case.Status, Case.Body));
        EXPECT_EQ(Load("p").first, EVNLoadResult::Failed) << Case.Status << " " << Case.Body;
        // The reason follows the status only if the answer gives one: the 500 with an empty object
        // ends at "(HTTP 500)", while the 403 with an error field ends in ": wrong token".
        EXPECT_TRUE(Logs.Contains("LogVornaPlayers", ELogVerbosity::Warning,
                                  std::string("Loading p from the player service failed ") + Case.Said))
            << Case.Said;
    }
    // An answer over the cap is no answer at all.
    Service.GetWorld().Script("GET", "/players/p",
                              FFakeReply(200, "{\"level\":2,\"pad\":\"" + std::string(1024 * 1024, 'x') + "\"}"));
    // The padding alone is 1024 * 1024 = 1048576 bytes, the whole cap, and the 20 bytes of JSON
    // around it push the body over. The status is 200 and the JSON is well formed, so size is the
    // one thing wrong.
    EXPECT_EQ(Load("p").first, EVNLoadResult::Failed);
    EXPECT_TRUE(Logs.Contains("LogVornaPlayers", ELogVerbosity::Warning,
                              "Loading p from the player service failed (no answer): the answer was larger than 1048576 bytes"));
    // 201 and 204 are successes in HTTP, yet the store takes neither as proof that the record was
    // kept.
    for (int Status : {201, 204, 500})
    {
        Service.GetWorld().Script("PUT", "/players/p", FFakeReply(Status, "{}"));
        EXPECT_FALSE(Save(Sample("p"))) << Status;
        EXPECT_TRUE(Logs.Contains("LogVornaPlayers", ELogVerbosity::Warning,
                                  "Saving p to the player service failed (HTTP " + std::to_string(Status) +
                                      "): kept, will retry"));
    }
}

// A service that lost a record answers 404; the copy this server kept of the player's last save is
// their progress all the same, so they are never taken for new (their next save would replace it).
TEST_F(HttpPlayerStore, A404ForAPlayerThisServerKeptACopyOfLoadsTheCopy)
{
    FVNPlayerRecord Ann = Sample("Ann");
    Ann.Level = 7;
    Ann.SavedAt = "2026-01-31T18:05:09.042Z";
    ASSERT_TRUE(Save(Ann));
    // The service forgets Ann, but the save above also left Backup/Ann.json on this server's disk.
    Service.GetWorld().PlayerRecords.clear();
    FLogCapture Logs;
    const auto [Result, Back] = Load("Ann");
    EXPECT_EQ(Result, EVNLoadResult::Found);
    EXPECT_EQ(Back.Level, 7);
    EXPECT_EQ(Back.Discovered, Ann.Discovered);
    EXPECT_TRUE(Logs.Contains("LogVornaPlayers", ELogVerbosity::Warning,
                              "The player service has no record of Ann: loading this server's copy (level 7, saved "
                              "2026-01-31T18:05:09.042Z) instead"));

    // A copy that can't be read may be anything: not new, so never saved over.
    std::string Error;
    // Cut off after the colon, as a half-written file would be: the copy exists but gives no
    // level.
    ASSERT_TRUE(FFileHelper::SaveStringToFile("{\"level\": ", Temp / "Backup/Cy.json", Error)) << Error;
    EXPECT_EQ(Load("Cy").first, EVNLoadResult::Failed);
    EXPECT_TRUE(Logs.ContainsFragment("LogVornaPlayers", "has no record of Cy and this server's copy can't be read"));
    // Without a copy the service's word stands.
    EXPECT_EQ(Load("Dee").first, EVNLoadResult::New);
    // Backup/Ann.json is still on disk; without a backup store nobody looks at it, so the 404
    // alone decides.
    Store->Backup = nullptr;
    EXPECT_EQ(Load("Ann").first, EVNLoadResult::New);
}

TEST_F(HttpPlayerStore, WithoutAnAnswerLoadsFailAndSavesAreKeptOnlyInTheBackup)
{
    FLogCapture Logs;
    // Nothing listens on a free port, so the connection is refused at once rather than timing out.
    Store->Url = "http://127.0.0.1:" + std::to_string(FFakeHttpServer::FreePort());
    std::optional<EVNLoadResult> Loaded;
    std::optional<bool> Saved;
    Store->Load("Bob", [&](EVNLoadResult Result, const FVNPlayerRecord&) { Loaded = Result; });
    Store->Save(Sample("Bob"), [&](bool bKept) { Saved = bKept; });
    // Loads and saves share one count, and neither callback may have run yet: even a refused
    // connection is reported later, from the pump.
    EXPECT_EQ(Store->Pending, 2);
    EXPECT_TRUE(PumpHttpUntil([&] { return Loaded && Saved; }, 10.0));
    EXPECT_EQ(Loaded, EVNLoadResult::Failed);
    // An empty optional doesn't equal false, so this also proves that the callback ran.
    EXPECT_EQ(Saved, false);
    EXPECT_TRUE(Logs.Contains("LogVornaPlayers", ELogVerbosity::Warning,
                              "Loading Bob from the player service failed (no answer): the connection was refused or failed"));
    // The backup is written although the save was reported as not kept: that result speaks for the
    // service alone, which is why the caller still has to retry.
    EXPECT_EQ(ReadFile(Temp / "Backup/Bob.json"), PrettyText(Sample("Bob")));

    // A time-out is no answer too.
    Store->Url = Service.BaseUrl();
    // The store gives up after 0.2 s, long before the scripted answer is due at 3 s.
    Store->Timeout = 0.2f;
    FFakeReply Slow(200, "{}");
    Slow.DelaySeconds = 3.0;
    Service.GetWorld().Script("GET", "/players/Bob", Slow);
    EXPECT_EQ(Load("Bob").first, EVNLoadResult::Failed);
}

TEST_F(HttpPlayerStore, RedeemsTicketsIntoSeatsAndRefusesWithTheBestReason)
{
    FFakeServiceWorld& World = Service.GetWorld();
    // Scripted instead of using a real ticket, so each field of the answer is under the test's
    // control, including a record that names another player.
    World.Script("POST", "/join-tickets/redeem",
                 FFakeReply(200, "{\"characterId\":\"ch-7\",\"name\":\"Ann\",\"username\":\"ann\","
                                 "\"record\":{\"playerId\":\"other\",\"level\":6}}"));
    auto [bOk, Seat, Text] = Admit("jt-1");
    EXPECT_TRUE(bOk);
    EXPECT_EQ(Text, "");
    EXPECT_EQ(Seat.CharacterId, "ch-7");
    EXPECT_EQ(Seat.Name, "Ann");
    EXPECT_EQ(Seat.Username, "ann");
    EXPECT_TRUE(Seat.bHasRecord);
    // The seat's character id replaces the "other" in the record, as the asked id does in a load;
    // otherwise this player's saves would go to someone else's record.
    EXPECT_EQ(Seat.Record.PlayerId, "ch-7");
    EXPECT_EQ(Seat.Record.Level, 6);
    const FFakeRequest Redeem = Service.Requests().back();
    EXPECT_EQ(Redeem.Target, "/join-tickets/redeem");
    EXPECT_EQ(Redeem.Body, "{\"ticket\":\"jt-1\"}");
    EXPECT_EQ(Redeem.Header("Content-Type"), "application/json");

    // One scripted answer and what must come of it; Reason is the text handed back for the player
    // to see.
    struct FCase
    {
        FFakeReply Reply;
        bool bAdmitted;
        bool bHasRecord;
        std::string Reason;
    };
    // A missing or unreadable record doesn't cost the player the seat: they are admitted with
    // bHasRecord false. A refusal gives the service's own words with line breaks turned into
    // spaces, so "Banned\nfor a week" becomes "Banned for a week"; an empty error falls back to
    // the general text with the status.
    const FCase Cases[] = {
        {FFakeReply(200, "{\"characterId\":\"ch-7\",\"name\":\"Ann\"}"), true, false, ""},
        {FFakeReply(200, "{\"characterId\":\"ch-7\",\"record\":{\"level\":\"bad\"}}"), true, false, ""},
        {FFakeReply(200, "{\"characterId\":\"\",\"name\":\"Ann\"}"), false, false,
         "The server couldn't check your sign-in (HTTP 200)"},
        // A character id that could never name a record is no seat.
        {FFakeReply(200, "{\"characterId\":\"../admin\"}"), false, false,
         "The server couldn't check your sign-in (HTTP 200)"},
        {FFakeReply(403, "{\"error\":\"Banned\\nfor a week\"}"), false, false, "Banned for a week"},
        {FFakeReply(500, "oops"), false, false, "The server couldn't check your sign-in (HTTP 500)"},
        {FFakeReply(404, "{\"error\":\"\"}"), false, false, "The server couldn't check your sign-in (HTTP 404)"},
    };
    for (const FCase& Case : Cases)
    {
        World.Script("POST", "/join-tickets/redeem", Case.Reply);
        // Assigns all three again, so a seat left from the last case can't satisfy this one.
        std::tie(bOk, Seat, Text) = Admit("jt-1");
        EXPECT_EQ(bOk, Case.bAdmitted) << Case.Reply.Body;
        EXPECT_EQ(Seat.bHasRecord, Case.bHasRecord) << Case.Reply.Body;
        EXPECT_EQ(Text, Case.Reason) << Case.Reply.Body;
    }
    FLogCapture Logs;
    Store->Url = "http://127.0.0.1:" + std::to_string(FFakeHttpServer::FreePort());
    std::tie(bOk, Seat, Text) = Admit("jt-1");
    EXPECT_FALSE(bOk);
    // There is no status to name, so the player is told to try again instead.
    EXPECT_EQ(Text, "The server couldn't check your sign-in: try again in a moment");
    EXPECT_TRUE(Logs.Contains(
        "LogVornaPlayers", ELogVerbosity::Warning,
        "A join ticket wasn't redeemed (no answer): The server couldn't check your sign-in: try again in a moment"));
}

TEST_F(HttpPlayerStore, IdsThatWouldLeaveTheirPathSegmentAreNeverSent)
{
    // Percent-encoding can't help here, since dots are left as they are: "/players/.." would be
    // resolved to the parent path, and an empty id would address the collection itself. The
    // callbacks must still run, or the helpers would report no answer.
    for (const char* Id : {"", ".", ".."})
    {
        EXPECT_EQ(Load(Id).first, EVNLoadResult::Failed) << Id;
        EXPECT_FALSE(Save(Sample(Id))) << Id;
    }
    EXPECT_EQ(Service.NumRequests(), 0u);
    EXPECT_EQ(Store->Pending, 0);
}

TEST_F(HttpPlayerStore, TheTokenDecidesSignInsAndIsNeverShownOrLogged)
{
    FLogCapture Logs;
    EXPECT_TRUE(Store->ChecksSignIns());
    EXPECT_EQ(Store->Describe(), "the player service at " + Service.BaseUrl() + "/");
    // The results don't matter here: the two calls are made for whatever they log, which is
    // searched below.
    Save(Sample("Bob"));
    Admit("jt-1");
    for (const FLogLine& Line : Logs.Lines())
    {
        EXPECT_EQ(Line.Message.find("service-token"), std::string::npos) << Line.Message;
    }

    Store->Token.clear();
    EXPECT_FALSE(Store->ChecksSignIns());
    EXPECT_EQ(Store->Describe(),
              "the player service at " + Service.BaseUrl() + "/ (no PLAYER_SERVICE_TOKEN: it will refuse)");
    // Still sent, with an empty bearer: the service refuses it.
    EXPECT_EQ(Load("Bob").first, EVNLoadResult::Failed);
    // Blanks at the end are not part of an HTTP header's value, so "Bearer " with nothing after it
    // reads as "Bearer".
    EXPECT_EQ(Service.Requests().back().Header("Authorization"), "Bearer");
    // The token is set again so that the empty address is the one thing missing: signing in needs
    // both.
    Store->Token = "t";
    Store->Url.clear();
    EXPECT_FALSE(Store->ChecksSignIns());
    Store->Url = "https://user:pw@players.example";
    // The user and password are cut out of the address, since this text is meant to be shown.
    EXPECT_EQ(Store->Describe(), "the player service at https://players.example");

    const char* Saved = std::getenv("PLAYER_SERVICE_TOKEN");
    // Copied now, because the calls to setenv and unsetenv below may invalidate the pointer getenv
    // returned.
    const std::string Previous = Saved ? Saved : "";
    setenv("PLAYER_SERVICE_TOKEN", "  abc.def  ", 1);
    EXPECT_EQ(UVNHttpPlayerStore::TokenFromEnvironment(), "abc.def");
    // A line break inside the token would begin another header in each request, so the whole value
    // is dropped, not just the part after the break.
    setenv("PLAYER_SERVICE_TOKEN", "abc\r\nX-Evil: 1", 1);
    EXPECT_EQ(UVNHttpPlayerStore::TokenFromEnvironment(), "");
    unsetenv("PLAYER_SERVICE_TOKEN");
    EXPECT_EQ(UVNHttpPlayerStore::TokenFromEnvironment(), "");
    // The environment belongs to the whole process, so later tests need it back. Only whether
    // Saved was null is used here; the text comes from the copy.
    if (Saved)
    {
        setenv("PLAYER_SERVICE_TOKEN", Previous.c_str(), 1);
    }
}

TEST_F(HttpPlayerStore, FlushIsBoundedAndAnswersStillReachCallersOfAStoreThatIsGone)
{
    FFakeReply Slow(200, "{\"level\":3}");
    // Longer than the 0.05 s flush below, so the flush must give up first, yet well within the
    // store's 2 s time-out, so the load can still succeed.
    Slow.DelaySeconds = 0.4;
    Service.GetWorld().Script("GET", "/players/slow", Slow);
    Store->Flush(5.0f); // nothing pending: at once
    std::optional<EVNLoadResult> Loaded;
    Store->Load("slow", [&](EVNLoadResult Result, const FVNPlayerRecord&) { Loaded = Result; });
    Store->Flush(0.05f);
    EXPECT_FALSE(Loaded.has_value());
    EXPECT_EQ(Store->Pending, 1);

    Forget(Store);
    // The request is still out at this point. Its answer has to reach the caller without touching
    // the store, and no later line may use Store.
    Store->DestroyObject();
    EXPECT_TRUE(PumpHttpUntil([&] { return Loaded.has_value(); }));
    // Found shows that the late answer was still read as a record, not merely reported as a
    // failure.
    EXPECT_EQ(Loaded, EVNLoadResult::Found);
}
