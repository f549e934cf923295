// The account service and the player service over real HTTP, on SQLite and
// on PostgreSQL: every request the game's clients send, with the statuses
// and members they read back, from a new account to a server redeeming its
// join ticket and keeping the character's record.
#include "ServiceTestSupport.h"

#include <gtest/gtest.h>

#include <thread>

namespace
{
// The same text is expected for a ticket already redeemed and for one past its time, so a caller
// can't tell the two apart.
const char* const RunOut = "That sign-in has run out: choose your character again";

// Every test runs once per backend, on a database and a service of its own, so names such as "ann"
// can be signed up again in each test and the sign-in limiter starts empty.
class ServiceProtocol : public ::testing::TestWithParam<EBackend>
{
protected:
    // A failed ASSERT here keeps gtest from running the test body. The database is checked first
    // because the service is then opened by its name, which stays empty when the PostgreSQL
    // database could not be created.
    void SetUp() override
    {
        ASSERT_TRUE(Database.Problem().empty()) << Database.Problem();
        Services = std::make_unique<FRunningServices>(Database.Name());
        ASSERT_TRUE(Services->IsRunning()) << Services->Problem();
    }

    FServiceClient Client() const { return Services->Client(); }
    // Asks for a ticket and hands back its text, or an empty string when the request failed. The
    // check is an EXPECT because ASSERT can't be used in a function that returns a value, so the
    // caller goes on after a failure.
    std::string Ticket(const std::string& Token, const std::string& Id) const
    {
        const FAnswer Answer = Client().Post("/me/join-tickets", {{"characterId", Id}}, Token);
        EXPECT_EQ(Answer.Status, 200) << Answer.Body;
        return VNServiceJson::StringMember(Answer.Json, "ticket").value_or("");
    }
    // The characters of that session as the account service lists them.
    FServiceJson Characters(const std::string& Token) const
    {
        const FAnswer Me = Client().Get("/me", Token);
        EXPECT_EQ(Me.Status, 200) << Me.Body;
        // value() throws on JSON that is no object, so the type is asked first. A refused request
        // then gives an empty list and a failed check instead of an exception.
        return Me.Json.is_object() ? Me.Json.value("characters", FServiceJson::array()) : FServiceJson::array();
    }

    // Declared before Services and so destroyed after it: the service has stopped and let go of
    // its store before the database is dropped.
    FTestDatabase Database{GetParam()};
    std::unique_ptr<FRunningServices> Services;
};

// Falls back on the whole body when there is no error member, so a failed comparison prints what
// the service did answer.
std::string ErrorOf(const FAnswer& Answer)
{
    return VNServiceJson::StringMember(Answer.Json, "error").value_or("(no error member) " + Answer.Body);
}
} // namespace

// One long story, each step standing on the ones before: ids and tokens from early answers are
// used to the end. ASSERT guards the answers the later steps can't do without, EXPECT the rest.
TEST_P(ServiceProtocol, AnAccountKeepsItsCharactersFromSignUpToSignOut)
{
    const FAnswer Made = Client().Post("/accounts", {{"username", "Ann"}, {"password", "a good password"}});
    ASSERT_EQ(Made.Status, 201) << Made.Body;
    EXPECT_EQ(VNServiceJson::StringMember(Made.Json, "token").value_or("").size(), 64u);
    EXPECT_EQ(Made.Json["account"]["username"], "Ann");
    EXPECT_EQ(Made.Json["characters"], FServiceJson::array());

    // Usernames are matched without regard to case: "ann" and "ANN" both reach the account made as
    // "Ann", and the answers keep the spelling from the sign-up.
    const FAnswer Wrong = Client().Post("/sessions", {{"username", "ann"}, {"password", "not the password"}});
    EXPECT_EQ(Wrong.Status, 401);
    EXPECT_EQ(ErrorOf(Wrong), "Wrong username or password");
    EXPECT_FALSE(Wrong.Json.contains("token"));
    const FAnswer Session = Client().Post("/sessions", {{"username", "ANN"}, {"password", "a good password"}});
    ASSERT_EQ(Session.Status, 200) << Session.Body;
    const std::string Token = Session.Json.value("token", "");
    // Each sign-in opens a session of its own. The token from the sign-up is left unused until the
    // end, where it shows that signing out closes one session and not the account's others.
    EXPECT_NE(Token, Made.Json.value("token", ""));
    EXPECT_EQ(Session.Json["account"]["username"], "Ann");

    const FAnswer Wren = Client().Post("/me/characters", {{"name", "Wren"}}, Token);
    ASSERT_EQ(Wren.Status, 201) << Wren.Body;
    const FServiceJson Summary = Wren.Json["character"];
    EXPECT_EQ(Summary["name"], "Wren");
    EXPECT_EQ(Summary["level"], 1);
    EXPECT_EQ(Summary["zone"], "");
    EXPECT_EQ(Summary["lastPlayed"], "");
    const std::string Id = Summary.value("id", "");
    ASSERT_FALSE(Id.empty());
    const std::string Oska = Services->NewCharacter(Token, "Oska");
    const FServiceJson Listed = Characters(Token);
    ASSERT_EQ(Listed.size(), 2u);
    EXPECT_EQ(Listed[0]["id"], Oska) << "the newest first, as the game puts a new one";
    // Compares the whole entry, so the answer to creating a character and the list must describe
    // it with the same members and values.
    EXPECT_EQ(Listed[1], Summary);

    // A server redeems the ticket once, and finds the character with a record at level 1.
    const std::string JoinTicket = Ticket(Token, Id);
    // An empty ticket is refused with 400 as malformed, which would hide the single-use rule
    // checked next.
    ASSERT_FALSE(JoinTicket.empty());
    const FAnswer Seat = Services->Redeem(JoinTicket);
    ASSERT_EQ(Seat.Status, 200) << Seat.Body;
    EXPECT_EQ(Seat.Json["characterId"], Id);
    EXPECT_EQ(Seat.Json["name"], "Wren");
    EXPECT_EQ(Seat.Json["username"], "Ann");
    // Nothing has been saved for this character yet. The ticket still brings a record at level 1,
    // but redeeming doesn't store it: the record request further down expects 404.
    EXPECT_EQ(Seat.Json["record"]["level"], 1);
    EXPECT_EQ(Seat.Json["record"]["discovered"], FServiceJson::array());
    const FAnswer Again = Services->Redeem(JoinTicket);
    EXPECT_EQ(Again.Status, 403);
    EXPECT_EQ(ErrorOf(Again), RunOut);

    // The character's record, as the game keeps it through the account, lists its level and zone.
    const std::string Record = GameRecord(Id, 5, {"North"}, "Overworld", "2026-02-03T04:05:06.007Z");
    EXPECT_EQ(Client().Get("/me/characters/" + Id + "/record", Token).Status, 404);
    EXPECT_EQ(Client().Send("PUT", "/me/characters/" + Id + "/record", Record, Token).Status, 200);
    const FAnswer Loaded = Client().Get("/me/characters/" + Id + "/record", Token);
    EXPECT_EQ(Loaded.Status, 200);
    // Compares text, not parsed JSON. The record is written with tabs and CRLF line ends, so a
    // service that parsed it and wrote it out again would fail here.
    EXPECT_EQ(Loaded.Body, Record) << "kept exactly as sent";
    EXPECT_EQ(Client().Send("GET", "/players/" + Id, "", FRunningServices::ServerToken).Body, Record)
        << "the player service keeps the same record";
    const FServiceJson After = Characters(Token);
    ASSERT_EQ(After.size(), 2u);
    // Wren is still second: saving a record with a later time doesn't move a character up the
    // list, which stays in order of creation.
    EXPECT_EQ(After[1]["level"], 5);
    EXPECT_EQ(After[1]["zone"], "Overworld");
    EXPECT_EQ(After[1]["lastPlayed"], "2026-02-03T04:05:06.007Z");
    // The first ticket is spent, so a new one is needed to see the saved record come along.
    EXPECT_EQ(Services->Redeem(Ticket(Token, Id)).Json["record"]["level"], 5);

    EXPECT_EQ(Client().Send("DELETE", "/me/characters/" + Id, "", Token).Status, 200);
    const FServiceJson Left = Characters(Token);
    ASSERT_EQ(Left.size(), 1u);
    EXPECT_EQ(Left[0]["id"], Oska);
    EXPECT_EQ(Client().Send("DELETE", "/me/characters/" + Id, "", Token).Status, 404);
    EXPECT_EQ(Client().Send("GET", "/players/" + Id, "", FRunningServices::ServerToken).Status, 404)
        << "a deleted character's record goes with it";

    EXPECT_EQ(Client().Send("DELETE", "/sessions", "", Token).Status, 200);
    const FAnswer Out = Client().Get("/me", Token);
    EXPECT_EQ(Out.Status, 401);
    EXPECT_EQ(ErrorOf(Out), "Your sign-in has run out: sign in again");
    EXPECT_EQ(Client().Get("/me", Made.Json.value("token", "")).Status, 200) << "the other session stays";
}

// Each refused body must bring its exact status and reason. The service checks the username before
// the password, so a body with nothing readable in it is answered with the username's rule.
TEST_P(ServiceProtocol, AccountsItCannotKeepAreRefusedWithTheReason)
{
    // Holds the name for the last case, which asks for it in capitals and must meet 409. It also
    // counts as a sign-in attempt.
    Services->SignUp("taken");
    struct FCase
    {
        std::string Body;
        int Status;
        std::string Error;
    };
    // One character past the longest password allowed.
    const std::string Long(129, 'x');
    // The bounds are tried from just outside: 2 and 25 letters for the name, 7 and 129 characters
    // for the password. "Zoë" is refused as a username although a character may bear that name,
    // and a missing password counts as one that is too short. With the sign-up above, these nine
    // cases use up the ten attempts of a minute, so a tenth case would meet 429 instead of its own
    // answer.
    const FCase Cases[] = {
        {R"({"username":"ab","password":"a good password"})", 400, "A username is 3 to 24 letters or digits"},
        {R"({"username":"ann lee","password":"a good password"})", 400, "A username is 3 to 24 letters or digits"},
        {R"({"username":"Zoë","password":"a good password"})", 400, "A username is 3 to 24 letters or digits"},
        {R"({"username":"abcdefghijklmnopqrstuvwxy","password":"a good password"})", 400,
         "A username is 3 to 24 letters or digits"},
        {R"({"username":"ann","password":"seven77"})", 400, "A password is 8 or more characters"},
        {R"({"username":"ann","password":")" + Long + R"("})", 400, "A password is at most 128 characters"},
        {R"({"username":"ann"})", 400, "A password is 8 or more characters"},
        {R"(not json)", 400, "A username is 3 to 24 letters or digits"},
        {R"({"username":"TAKEN","password":"a good password"})", 409, "That username is taken"},
    };
    for (const FCase& Case : Cases)
    {
        // Sent as raw text, since Post takes JSON and could not carry a body that is none.
        const FAnswer Answer = Client().Send("POST", "/accounts", Case.Body);
        EXPECT_EQ(Answer.Status, Case.Status) << Case.Body;
        EXPECT_EQ(ErrorOf(Answer), Case.Error) << Case.Body;
        EXPECT_FALSE(Answer.Json.contains("token")) << Case.Body;
    }
    // Ten attempts of the minute are spent.
    Services->Advance(61);
    // An unknown username gets the same 401 as a wrong password. Leaving the password out is a
    // malformed request and gets 400, even for an account that exists.
    EXPECT_EQ(Client().Send("POST", "/sessions", R"({"username":"nobody","password":"a good password"})").Status, 401);
    EXPECT_EQ(Client().Send("POST", "/sessions", R"({"username":"taken"})").Status, 400);
}

TEST_P(ServiceProtocol, CharacterNamesAreKeptTidyOrRefused)
{
    const std::string Token = Services->SignUp("namer");
    struct FCase
    {
        std::string Typed;
        std::string Kept; // empty: refused
    };
    // Blanks at the ends go, and each run of blanks or tabs inside becomes one blank. The limit is
    // tried at 24 and 25 letters, and a name of nothing but blanks is empty once tidied. In the
    // last case the escape ends at the "n", which is no hex digit; a letter from a to f there
    // would be read as part of it.
    const FCase Cases[] = {
        {"  Wren   the\tBold ", "Wren the Bold"},
        {"Zoë", "Zoë"},
        {"abcdefghijklmnopqrstuvwx", "abcdefghijklmnopqrstuvwx"},
        {"abcdefghijklmnopqrstuvwxy", ""},
        {"   ", ""},
        {"", ""},
        {"Bad\x01name", ""},
    };
    for (const FCase& Case : Cases)
    {
        const FAnswer Answer = Client().Post("/me/characters", {{"name", Case.Typed}}, Token);
        // An empty Kept can stand for a refusal because no accepted name is ever empty.
        if (Case.Kept.empty())
        {
            EXPECT_EQ(Answer.Status, 400) << Case.Typed;
            EXPECT_EQ(ErrorOf(Answer), "A character's name is 1 to 24 characters");
        }
        else
        {
            EXPECT_EQ(Answer.Status, 201) << Case.Typed;
            EXPECT_EQ(Answer.Json["character"]["name"], Case.Kept);
        }
    }
    EXPECT_EQ(Client().Post("/me/characters", {{"name", "Wren"}}).Status, 401) << "not without a session";
}

TEST_P(ServiceProtocol, AnAccountKeepsAtMostTwentyCharacters)
{
    const std::string Token = Services->SignUp("collector");
    for (int I = 0; I < 20; ++I)
    {
        Services->NewCharacter(Token, "Hero " + std::to_string(I));
    }
    // The twenty-first. The refusal is 409 and not 400, as the name itself is fine and would be
    // accepted after a deletion.
    const FAnswer Full = Client().Post("/me/characters", {{"name", "One more"}}, Token);
    EXPECT_EQ(Full.Status, 409);
    EXPECT_EQ(ErrorOf(Full), "An account keeps at most 20 characters: delete one first");
    EXPECT_EQ(Characters(Token).size(), 20u);
}

// Follows a ticket through each way it can fail: asked for by another account, redeemed without
// the server token, kept too long, and left behind by a deleted character.
TEST_P(ServiceProtocol, JoinTicketsAreSingleUseRunOutAndDieWithTheirCharacter)
{
    const std::string Ann = Services->SignUp("ann");
    const std::string Wren = Services->NewCharacter(Ann, "Wren");
    const std::string Bob = Services->SignUp("bob");

    const FAnswer NotBobs = Client().Post("/me/join-tickets", {{"characterId", Wren}}, Bob);
    EXPECT_EQ(NotBobs.Status, 404) << "a ticket only for a character of one's own";
    EXPECT_EQ(Client().Post("/me/join-tickets", {{"characterId", Wren}}).Status, 401);

    // Servers without the token are refused, and the ticket stays good for the one that has it.
    const std::string Good = Ticket(Ann, Wren);
    // The server token is checked before the ticket is looked at. If a refused server spent the
    // ticket, the third call here would get 403 and the player would lose the seat. An empty token
    // means the request carries no Authorization header.
    EXPECT_EQ(Services->Redeem(Good, "").Status, 401);
    EXPECT_EQ(Services->Redeem(Good, "a guess").Status, 401);
    EXPECT_EQ(Services->Redeem(Good).Status, 200);

    const std::string Late = Ticket(Ann, Wren);
    // Moves the service's own clock, so nothing waits. At 121 seconds the ticket is past its life
    // though it was never used.
    Services->Advance(121);
    const FAnswer Expired = Services->Redeem(Late);
    EXPECT_EQ(Expired.Status, 403);
    EXPECT_EQ(ErrorOf(Expired), RunOut);

    // This ticket is fresh and unspent, so the deletion alone is what makes it worthless.
    const std::string Orphan = Ticket(Ann, Wren);
    ASSERT_EQ(Client().Send("DELETE", "/me/characters/" + Wren, "", Ann).Status, 200);
    EXPECT_EQ(Services->Redeem(Orphan).Status, 403);

    // A body without a usable ticket is 400, apart from the 403 for a ticket that is well formed
    // but not good.
    for (const std::string& Body : {std::string("{}"), std::string(R"({"ticket":""})"), std::string("[1]")})
    {
        EXPECT_EQ(Client().Send("POST", "/join-tickets/redeem", Body, FRunningServices::ServerToken).Status, 400)
            << Body;
    }
    // Keeps the length of a real ticket and changes its first two characters, so it gets past the
    // check of the body and fails on the lookup. Should Good itself begin with "00", it is the
    // ticket spent above and still gives 403.
    EXPECT_EQ(Services->Redeem("00" + Good.substr(2)).Status, 403) << "a ticket nobody was given";
}

// Player ids here need not belong to an account's character: "Ann" was never created, and the
// first PUT makes the record.
TEST_P(ServiceProtocol, ServersKeepRecordsByPlayerId)
{
    const char* Token = FRunningServices::ServerToken;
    EXPECT_EQ(Client().Send("GET", "/players/Ann", "", Token).Status, 404);
    const std::string Record = GameRecord("Ann", 7, {"North", "Dock"});
    EXPECT_EQ(Client().Send("PUT", "/players/Ann", Record, Token).Status, 200);
    EXPECT_EQ(Client().Send("GET", "/players/Ann", "", Token).Body, Record);

    // What is no record never replaces one.
    for (const std::string& Bad : {std::string("not json"), std::string("[1,2]"), std::string(""), std::string("7")})
    {
        EXPECT_EQ(Client().Send("PUT", "/players/Ann", Bad, Token).Status, 400) << Bad;
    }
    EXPECT_EQ(Client().Send("GET", "/players/Ann", "", Token).Body, Record);

    // An id with a blank arrives percent-encoded; ids differing in case are different players.
    EXPECT_EQ(Client().Send("PUT", "/players/Ann%20Lee", GameRecord("Ann Lee", 2), Token).Status, 200);
    // Reading back by the encoded path would also work if the id were kept encoded, so the level
    // tells that it is the record just sent and not Ann's at level 7.
    EXPECT_EQ(Client().Send("GET", "/players/Ann%20Lee", "", Token).Json["level"], 2);
    // Unlike usernames, which match in any case.
    EXPECT_EQ(Client().Send("GET", "/players/ann", "", Token).Status, 404);

    // No token and a wrong one are refused alike. The PUT carries level 1, so had one got through,
    // the last check would read 1 instead of 7.
    for (const std::string& Wrong : {std::string(""), std::string("nope")})
    {
        EXPECT_EQ(Client().Send("GET", "/players/Ann", "", Wrong).Status, 401);
        EXPECT_EQ(Client().Send("PUT", "/players/Ann", GameRecord("Ann", 1), Wrong).Status, 401);
    }
    EXPECT_EQ(Client().Send("GET", "/players/Ann", "", Token).Json["level"], 7);
}

// Writes through the player service and reads through the account service, the other way round
// from the sign-up story, to hold both to one stored record.
TEST_P(ServiceProtocol, ARecordAServerSavedIsTheOneTheAccountListsAndATicketCarries)
{
    const std::string Ann = Services->SignUp("ann");
    const std::string Wren = Services->NewCharacter(Ann, "Wren");
    const std::string Record = GameRecord(Wren, 9, {"North"}, "Coast", "2026-03-01T10:00:00.000Z");
    ASSERT_EQ(Client().Send("PUT", "/players/" + Wren, Record, FRunningServices::ServerToken).Status, 200);
    EXPECT_EQ(Characters(Ann)[0]["level"], 9);
    EXPECT_EQ(Characters(Ann)[0]["zone"], "Coast");
    EXPECT_EQ(Client().Get("/me/characters/" + Wren + "/record", Ann).Body, Record);
    const FAnswer Seat = Services->Redeem(Ticket(Ann, Wren));
    // Compared as parsed JSON because the record is nested in the answer, where its own tabs and
    // line ends are not kept.
    EXPECT_EQ(Seat.Json["record"], VNServiceJson::Parse(Record));
}

// On the record routes another account's character gives 403, while deleting it gives 404 as if it
// weren't there.
TEST_P(ServiceProtocol, ARecordOfAnotherAccountIsNeitherReadNorReplaced)
{
    const std::string Ann = Services->SignUp("ann");
    const std::string Wren = Services->NewCharacter(Ann, "Wren");
    const std::string Record = GameRecord(Wren, 4);
    ASSERT_EQ(Client().Send("PUT", "/me/characters/" + Wren + "/record", Record, Ann).Status, 200);
    const std::string Bob = Services->SignUp("bob");
    EXPECT_EQ(Client().Get("/me/characters/" + Wren + "/record", Bob).Status, 403);
    // Bob's record is a valid one at level 1, so only ownership can refuse it. Ann's own broken
    // body is tried too, and afterwards her record must still be the text at level 4.
    EXPECT_EQ(Client().Send("PUT", "/me/characters/" + Wren + "/record", GameRecord(Wren, 1), Bob).Status, 403);
    EXPECT_EQ(Client().Send("DELETE", "/me/characters/" + Wren, "", Bob).Status, 404);
    EXPECT_EQ(Client().Send("PUT", "/me/characters/" + Wren + "/record", "not json", Ann).Status, 400);
    EXPECT_EQ(Client().Get("/me/characters/" + Wren + "/record", Ann).Body, Record);
    // An id that doesn't exist is answered like somebody else's. The 404 is for a character of
    // one's own that has no record yet.
    EXPECT_EQ(Client().Get("/me/characters/nobody/record", Ann).Status, 403);
}

TEST_P(ServiceProtocol, ObstacleRunsAreKeptOneRowEach)
{
    // The two runs carry different members: Failed has no piece, clearSeconds, fails or stones,
    // and must be kept all the same.
    const FServiceJson Cleared = {{"zone", "Overworld"}, {"tripId", "7"},       {"playerId", "Bob"},
                                  {"obstacle", "FloatingStones"}, {"piece", 2},  {"cleared", true},
                                  {"clearSeconds", 2.5},          {"fails", 1}, {"stones", 5}};
    const FServiceJson Failed = {{"zone", "Overworld"}, {"tripId", "7"}, {"playerId", "Ann"},
                                 {"obstacle", "CrumblingPath"}, {"cleared", false}, {"deaths", 1}};
    const FAnswer Kept =
        Client().Post("/obstacle-runs", {{"runs", {Cleared, Failed}}}, FRunningServices::ServerToken);
    ASSERT_EQ(Kept.Status, 200) << Kept.Body;
    EXPECT_EQ(Kept.Json["kept"], 2);
    // Read straight from the store, newest first. Failed was sent second and so comes back as row
    // 0.
    const std::vector<FRunRow> Rows = Services->Store().RecentRuns(10);
    ASSERT_EQ(Rows.size(), 2u);
    EXPECT_EQ(Rows[0].PlayerId, "Ann");
    EXPECT_EQ(Rows[0].Obstacle, "CrumblingPath");
    EXPECT_EQ(Rows[1].Zone, "Overworld");
    EXPECT_EQ(Rows[1].TripId, "7");
    // The row also keeps the run whole, so members such as clearSeconds and stones can be read
    // back from it.
    EXPECT_EQ(VNServiceJson::Parse(Rows[1].Json), Cleared);

    // In turn: no runs at all, runs that are no array, an item that is no object, and text that is
    // no JSON. An empty array is a valid batch, as the last request shows.
    for (const std::string& Bad : {std::string("{}"), std::string(R"({"runs":{}})"), std::string(R"({"runs":[1]})"),
                                   std::string("not json")})
    {
        EXPECT_EQ(Client().Send("POST", "/obstacle-runs", Bad, FRunningServices::ServerToken).Status, 400) << Bad;
    }
    EXPECT_EQ(Client().Post("/obstacle-runs", {{"runs", {Cleared}}}, "nope").Status, 401);
    EXPECT_EQ(Services->Store().RecentRuns(10).size(), 2u) << "nothing of a refused batch is kept";
    EXPECT_EQ(Client().Post("/obstacle-runs", {{"runs", FServiceJson::array()}}, FRunningServices::ServerToken).Status,
              200);
}

TEST_P(ServiceProtocol, SessionsRunOutAfterThirtyDays)
{
    const std::string Token = Services->SignUp("ann");
    // Ten seconds short of thirty days, then ten seconds past them. The request in between is
    // answered and yet doesn't prolong the session: its life is counted from the sign-in.
    Services->Advance(30 * 24 * 3600 - 10);
    EXPECT_EQ(Client().Get("/me", Token).Status, 200);
    Services->Advance(20);
    EXPECT_EQ(Client().Get("/me", Token).Status, 401);
    EXPECT_EQ(Client().Post("/me/characters", {{"name", "Wren"}}, Token).Status, 401);
    EXPECT_EQ(Client().Post("/sessions", {{"username", "ann"}, {"password", "a good password"}}).Status, 200);
}

TEST_P(ServiceProtocol, SignInAttemptsFromOneAddressAreLimited)
{
    Services->SignUp("ann");
    const FServiceJson Wrong = {{"username", "ann"}, {"password", "a wrong guess"}};
    const FServiceJson Right = {{"username", "ann"}, {"password", "a good password"}};
    // The sign-up was the first attempt of the minute.
    for (int I = 0; I < 9; ++I)
    {
        EXPECT_EQ(Client().Post("/sessions", Wrong).Status, 401) << I;
    }
    // The right password is refused too, so the limit is applied before the password is checked
    // and a guesser learns nothing from the eleventh try.
    const FAnswer Limited = Client().Post("/sessions", Right);
    EXPECT_EQ(Limited.Status, 429);
    EXPECT_EQ(ErrorOf(Limited), "Too many sign-in attempts from your address: wait a minute and try again");
    // The clock has not moved since the first attempt, so the full minute is still to wait.
    EXPECT_EQ(Limited.RetryAfter, "60");
    // Sign-ups and sign-ins draw on the same ten attempts.
    EXPECT_EQ(Client().Post("/accounts", {{"username", "other"}, {"password", "a good password"}}).Status, 429);
    Services->Advance(61);
    EXPECT_EQ(Client().Post("/sessions", Right).Status, 200);

    // Behind a proxy on this machine each player's own address counts: the last one it forwards.
    FServiceClient Proxied = Client();
    // Only the last address is used: whatever stands before it was sent along by the client and
    // could be made up.
    Proxied.ForwardedFor = "10.1.1.1, 203.0.113.5";
    for (int I = 0; I < 10; ++I)
    {
        EXPECT_EQ(Proxied.Post("/sessions", Wrong).Status, 401) << I;
    }
    EXPECT_EQ(Proxied.Post("/sessions", Right).Status, 429);
    // The address that is used up now stands first. If the first one counted, this would be 429.
    Proxied.ForwardedFor = "203.0.113.5, 203.0.113.6";
    EXPECT_EQ(Proxied.Post("/sessions", Right).Status, 200) << "another player behind the same proxy";
    // The direct address has a single attempt since the clock moved. If the proxied ones were
    // booked on it as well, it would be far over ten by now.
    EXPECT_EQ(Client().Post("/sessions", Right).Status, 200) << "the proxy's own address is not held up";
}

TEST_P(ServiceProtocol, UnknownRequestsAndOversizedBodiesAreRefusedInJson)
{
    EXPECT_EQ(Client().Get("/").Status, 404);
    EXPECT_EQ(Client().Get("/players").Status, 404);
    // A known path with the wrong method is 404 as well, not 405.
    EXPECT_EQ(Client().Send("PUT", "/health").Status, 404);
    // One byte over the limit, with a good token. Blanks are no record and would get 400 if they
    // were parsed, so 413 shows that the size is judged first.
    const FAnswer Huge = Client().Send("PUT", "/players/Ann", std::string(FServiceServer::MaxBodyBytes + 1, ' '),
                                       FRunningServices::ServerToken);
    EXPECT_EQ(Huge.Status, 413);
    EXPECT_EQ(ErrorOf(Huge), "That request is too large");
    const FAnswer Health = Client().Get("/health");
    EXPECT_EQ(Health.Status, 200);
    EXPECT_EQ(Health.Json["db"], true);
}

TEST_P(ServiceProtocol, TwoServiceProcessesShareOneStore)
{
    // A second service on the same database, listening on a port of its own while the first one
    // runs.
    FRunningServices Other(Database.Name());
    ASSERT_TRUE(Other.IsRunning()) << Other.Problem();
    const std::string Ann = Services->SignUp("ann");
    const std::string Wren = Services->NewCharacter(Ann, "Wren");
    const FAnswer There = Other.Client().Post("/sessions", {{"username", "ann"}, {"password", "a good password"}});
    ASSERT_EQ(There.Status, 200) << There.Body;
    EXPECT_EQ(There.Json["characters"][0]["id"], Wren);

    // One ticket presented to both at once seats the player once.
    for (int Round = 0; Round < 5; ++Round)
    {
        // Each round needs a fresh ticket, as the one before is spent. The rounds are repeated
        // because a race may not show in a single try.
        const std::string Shared = Ticket(Ann, Wren);
        FAnswer Here, Elsewhere;
        std::thread First([&] { Here = Services->Redeem(Shared); });
        std::thread Second([&] { Elsewhere = Other.Redeem(Shared); });
        // Both threads write their answers through references to locals of this round, so both
        // must be joined before the answers are read and the locals go.
        First.join();
        Second.join();
        // Adds the two comparisons as 0 or 1: a sum of 2 would mean that both seated the player, 0
        // that the ticket was lost between them.
        EXPECT_EQ((Here.Status == 200) + (Elsewhere.Status == 200), 1) << Here.Body << " / " << Elsewhere.Body;
    }
    ASSERT_EQ(Other.Client().Send("PUT", "/players/" + Wren, GameRecord(Wren, 6), FRunningServices::ServerToken).Status,
              200);
    // Saved through the second service and listed by the first, so neither may answer from a copy
    // of its own.
    EXPECT_EQ(Characters(Ann)[0]["level"], 6);
}

// The function names each run after its backend, as in
// AnAccountKeepsItsCharactersFromSignUpToSignOut/Postgres, where gtest would otherwise put an
// index. Such names have to be unique and free of blanks.
INSTANTIATE_TEST_SUITE_P(Backends, ServiceProtocol, ::testing::Values(EBackend::Sqlite, EBackend::Postgres),
                         [](const ::testing::TestParamInfo<EBackend>& Info) { return BackendName(Info.param); });
