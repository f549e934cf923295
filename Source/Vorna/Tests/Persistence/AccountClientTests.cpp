/*
 * Runs an account client against a scripted HTTP service and checks both ends of an exchange: the
 * request the service saw, and the result, text and state the client was left with. A test usually
 * queues a reply with Script, starts a client call through Call, which returns what the completion
 * callback was given, and then reads Token, Username and Characters. Answers arrive only while
 * HTTP is pumped, so a test that calls the client directly has to pump or Flush before it reads a
 * result. Calls refused before sending are the exception: they complete before they return, and
 * those tests leave out the pumping on purpose.
 */
#include "Vorna/Persistence/VNRecordJson.h"

#include "Persistence/AccountTestSupport.h"

#include "Core/Log.h"

#include <cmath>

namespace
{
using AccountClient = FAccountServiceTest;
} // namespace

TEST_F(AccountClient, RequestsCarryCondensedBodiesInOrderAndOnlyTheirOwnHeaders)
{
    Call([&](FVNOnDone D) { Client->CreateAccount("al\"ice", "p w\xC3\xA9", std::move(D)); });
    Call([&](FVNOnDone D) { Client->SignIn("al\"ice", "p w\xC3\xA9", std::move(D)); });
    Call([&](FVNOnDone D) { Client->RefreshAccount(std::move(D)); });
    Call([&](FVNOnDone D) { Client->CreateCharacter("Zo\xC3\xAB", std::move(D)); });
    // The service makes up the id, so the expected paths below are built from it. If the creation
    // failed, at() throws here instead of letting the rest run with an empty id.
    const std::string Id = Client->Characters.at(0).Id;
    Call([&](FVNOnDone D) { Client->RequestJoinTicket(Id, std::move(D)); });
    FVNPlayerRecord Record;
    Record.PlayerId = Id;
    Record.Level = 5;
    bool bSaved = false;
    Client->PutRecord(Record, [&](bool bOk) { bSaved = bOk; });
    PumpHttpUntil([&] { return bSaved; });
    bool bLoaded = false;
    Client->FetchRecord(Id, [&](EVNLoadResult, const FVNPlayerRecord&) { bLoaded = true; });
    PumpHttpUntil([&] { return bLoaded; });
    Call([&](FVNOnDone D) { Client->CheckHealth(std::move(D)); });
    Call([&](FVNOnDone D) { Client->DeleteCharacter(Id, std::move(D)); });
    // SignOut clears the token at once, yet its DELETE must still carry it, so the copy has to be
    // taken first.
    const std::string Token = Client->Token;
    Client->SignOut();
    // SignOut takes no callback to wait for. Flush pumps until its DELETE is through, for at most
    // 3 seconds; without it the service might have seen nine requests instead of ten.
    Client->Flush(3.0f);

    std::string Pretty;
    std::string Error;
    // The saved record must go out exactly as ToText writes it, so the expected body comes from
    // the same function instead of a literal.
    ASSERT_TRUE(Vorna::RecordJson::ToText(Record, Pretty, Error));
    struct FExpected
    {
        const char* Method;
        std::string Target;
        std::string Body;
        bool bBearer;
    };
    const FExpected Expected[] = {
        {"POST", "/accounts", "{\"username\":\"al\\\"ice\",\"password\":\"p w\xC3\xA9\"}", false},
        {"POST", "/sessions", "{\"username\":\"al\\\"ice\",\"password\":\"p w\xC3\xA9\"}", false},
        {"GET", "/me", "", true},
        {"POST", "/me/characters", "{\"name\":\"Zo\xC3\xAB\"}", true},
        {"POST", "/me/join-tickets", "{\"characterId\":\"" + Id + "\"}", true},
        {"PUT", "/me/characters/" + Id + "/record", Pretty, true},
        {"GET", "/me/characters/" + Id + "/record", "", true},
        {"GET", "/health", "", false},
        {"DELETE", "/me/characters/" + Id, "", true},
        {"DELETE", "/sessions", "", true},
    };
    const std::vector<FFakeRequest> Seen = Service.Requests();
    // This has to stop the test on a mismatch, because the loop uses the number of requests seen
    // to index Expected.
    ASSERT_EQ(Seen.size(), std::size(Expected));
    for (size_t I = 0; I < Seen.size(); ++I)
    {
        EXPECT_EQ(Seen[I].Method, Expected[I].Method) << I;
        EXPECT_EQ(Seen[I].Target, Expected[I].Target) << I;
        EXPECT_EQ(Seen[I].Body, Expected[I].Body) << I;
        EXPECT_EQ(Seen[I].HasHeader("Authorization"), Expected[I].bBearer) << I;
        if (Expected[I].bBearer)
        {
            EXPECT_EQ(Seen[I].Header("Authorization"), "Bearer " + Token) << I;
        }
        // A content type goes with a body and only with a body: the GET and DELETE rows must not
        // have the header at all.
        EXPECT_EQ(Seen[I].HasHeader("Content-Type"), !Expected[I].Body.empty()) << I;
        if (!Expected[I].Body.empty())
        {
            EXPECT_EQ(Seen[I].Header("Content-Type"), "application/json") << I;
        }
    }
    EXPECT_TRUE(Client->Token.empty());
    EXPECT_EQ(Client->Pending, 0);
}

TEST_F(AccountClient, WithoutAServiceEveryCallCompletesBeforeItReturns)
{
    // An empty address means there is no service to ask. The token is set so that the calls
    // needing a session get past that check and fail for the address alone.
    Client->BaseUrl.clear();
    Client->Token = "held";
    const std::string Unreachable = "Can't reach the account server: check your connection and try again";
    std::vector<FDone> Done;
    // Nothing in this test pumps HTTP, so seven entries in Done prove that each callback ran
    // inside its own call.
    auto Keep = [&Done](bool bOk, const std::string& Text) { Done.push_back(FDone{true, bOk, Text}); };
    Client->SignIn("a", "b", Keep);
    Client->CreateAccount("a", "b", Keep);
    Client->RefreshAccount(Keep);
    Client->CreateCharacter("c", Keep);
    Client->DeleteCharacter("c", Keep);
    Client->RequestJoinTicket("c", Keep);
    Client->CheckHealth(Keep);
    ASSERT_EQ(Done.size(), 7u);
    // The bound leaves out the last entry, CheckHealth, which has its own wording: with seven
    // results the loop covers 0 to 5.
    for (size_t I = 0; I + 1 < Done.size(); ++I)
    {
        EXPECT_FALSE(Done[I].bOk) << I;
        EXPECT_EQ(Done[I].Text, Unreachable) << I;
    }
    EXPECT_EQ(Done.back().Text, "Can't reach the server: check your connection, or it may be down");
    // Starting empty keeps a callback that never ran apart from one that reported Failed.
    std::optional<EVNLoadResult> Loaded;
    Client->FetchRecord("c", [&](EVNLoadResult Result, const FVNPlayerRecord&) { Loaded = Result; });
    EXPECT_EQ(Loaded, EVNLoadResult::Failed);
    EXPECT_EQ(Client->Pending, 0);
    EXPECT_EQ(Client->Token, "held");

    // With both the address and the token gone, the lack of a session is what gets reported: that
    // check comes before the one for the address.
    Client->Token.clear();
    Done.clear();
    Client->RefreshAccount(Keep);
    ASSERT_EQ(Done.size(), 1u);
    EXPECT_EQ(Done[0].Text, "Not signed in");
}

TEST_F(AccountClient, ASessionAnswerWithoutATokenIsAFailureThatChangesNothing)
{
    FFakeServiceWorld& World = Service.GetWorld();
    // The status is right and the answer names an account and a character, but there is no token.
    // The client must check for the token before it takes over any of the rest, or it would show a
    // username and a list without being signed in.
    World.Script("POST", "/sessions",
                 FFakeReply(200, "{\"account\":{\"username\":\"mallory\"},\"characters\":[{\"id\":\"x\"}]}"));
    FDone Done = Call([&](FVNOnDone D) { Client->SignIn("ann", "pw", std::move(D)); });
    EXPECT_FALSE(Done.bOk);
    EXPECT_EQ(Done.Text, "The account server couldn't do that (HTTP 200)");
    EXPECT_TRUE(Client->Token.empty());
    EXPECT_TRUE(Client->Username.empty());
    EXPECT_TRUE(Client->Characters.empty());
    // An empty token counts as no token.
    World.Script("POST", "/sessions", FFakeReply(200, "{\"token\":\"\"}"));
    EXPECT_FALSE(Call([&](FVNOnDone D) { Client->SignIn("ann", "pw", std::move(D)); }).bOk);
    // The right answer code for the wrong request is still wrong.
    World.Script("POST", "/sessions", FFakeReply(201, "{\"token\":\"t\"}"));
    EXPECT_FALSE(Call([&](FVNOnDone D) { Client->SignIn("ann", "pw", std::move(D)); }).bOk);
    // The padding makes the body 1,048,598 bytes, 22 more than 1 MiB. An answer that large is
    // treated as if none had come, hence the text about the connection in spite of status 200 and
    // a usable token.
    World.Script("POST", "/sessions",
                 FFakeReply(200, "{\"token\":\"t\",\"pad\":\"" + std::string(1024 * 1024, 'x') + "\"}"));
    EXPECT_EQ(Call([&](FVNOnDone D) { Client->SignIn("ann", "pw", std::move(D)); }).Text,
              "Can't reach the account server: check your connection and try again");
    // The closing brace is left out, so the body is not JSON. Unlike the oversized answer this one
    // did arrive, so the text gives its status.
    World.Script("POST", "/sessions", FFakeReply(200, "{\"token\":\"t\""));
    EXPECT_EQ(Call([&](FVNOnDone D) { Client->SignIn("ann", "pw", std::move(D)); }).Text,
              "The account server couldn't do that (HTTP 200)");
    EXPECT_TRUE(Client->Token.empty());
    // With the scripts gone the service answers from its own accounts, so the password set below
    // decides the outcome.
    World.ClearScripts();

    World.Accounts["ann"].Password = "pw";
    Done = Call([&](FVNOnDone D) { Client->SignIn("ann", "wrong", std::move(D)); });
    EXPECT_EQ(Done.Text, "Wrong username or password");
    EXPECT_TRUE(Client->Token.empty());
    FLogCapture Logs;
    EXPECT_TRUE(Call([&](FVNOnDone D) { Client->SignIn("ann", "pw", std::move(D)); }).bOk);
    EXPECT_FALSE(Client->Token.empty());
    EXPECT_EQ(Client->Username, "ann");
    EXPECT_TRUE(Logs.Contains("LogVornaAccounts", ELogVerbosity::Log, "Signed in as ann (0 characters)"));
}

TEST_F(AccountClient, OnlyTheAccountCallsDropTheSessionOnA401)
{
    // One request and whether a 401 to it ends the session. Start wraps the client call because
    // the callbacks differ in type: most take a bool and a text, a load takes a result and a
    // record, a save takes just a bool. Each wrapper drops the values, since the test only needs
    // to know that the answer came.
    struct FCase
    {
        const char* Method;
        const char* Path;
        std::function<void(UVNAccountClient*, std::function<void()>)> Start;
        bool bDrops;
    };
    // Refresh, the two character calls and the join ticket drop the session. Loading and saving a
    // record do not, so a 401 there is just a failed load or save. For a sign-in a 401 is about
    // the username and password sent, not about the token already held.
    const FCase Cases[] = {
        {"GET", "/me",
         [](UVNAccountClient* C, std::function<void()> Done)
         { C->RefreshAccount([Done](bool, const std::string&) { Done(); }); },
         true},
        {"POST", "/me/characters",
         [](UVNAccountClient* C, std::function<void()> Done)
         { C->CreateCharacter("n", [Done](bool, const std::string&) { Done(); }); },
         true},
        {"DELETE", "/me/characters/ch",
         [](UVNAccountClient* C, std::function<void()> Done)
         { C->DeleteCharacter("ch", [Done](bool, const std::string&) { Done(); }); },
         true},
        {"POST", "/me/join-tickets",
         [](UVNAccountClient* C, std::function<void()> Done)
         { C->RequestJoinTicket("ch", [Done](bool, const std::string&) { Done(); }); },
         true},
        {"GET", "/me/characters/ch/record",
         [](UVNAccountClient* C, std::function<void()> Done)
         { C->FetchRecord("ch", [Done](EVNLoadResult, const FVNPlayerRecord&) { Done(); }); },
         false},
        {"PUT", "/me/characters/ch/record",
         [](UVNAccountClient* C, std::function<void()> Done)
         {
             FVNPlayerRecord R;
             R.PlayerId = "ch";
             C->PutRecord(R, [Done](bool) { Done(); });
         },
         false},
        {"POST", "/sessions",
         [](UVNAccountClient* C, std::function<void()> Done)
         { C->SignIn("a", "b", [Done](bool, const std::string&) { Done(); }); },
         false},
    };
    for (const FCase& Case : Cases)
    {
        Service.GetWorld().ClearScripts();
        Service.GetWorld().Script(Case.Method, Case.Path, FFakeReply(401, "{}"));
        // A case that drops the session leaves no token or characters behind, so both are set up
        // anew each round. The list is filled by hand to make its clearing visible.
        Client->AdoptSession("held", "ann");
        Client->Characters = {FVNCharacterSummary{"ch", "Ann", 1, "", ""}};
        bool bDone = false;
        Case.Start(Client, [&bDone] { bDone = true; });
        ASSERT_TRUE(PumpHttpUntil([&] { return bDone; })) << Case.Path;
        EXPECT_EQ(Client->Token.empty(), Case.bDrops) << Case.Method << " " << Case.Path;
        EXPECT_EQ(Client->Characters.empty(), Case.bDrops) << Case.Path;
        // The username outlives the session in either case.
        EXPECT_EQ(Client->Username, "ann") << Case.Path;
    }
}

// ErrorText picks the message for a failed call. A non-empty text under "error", in any letter
// case, wins over whatever the status says; otherwise the status decides, with 0 standing for no
// answer. The answer pointer may be null.
TEST(AccountErrorText, TheServicesWordsComeFirstThenTheStatus)
{
    const FJson WithError = FJson::parse("{\"Error\":\"Name taken\"}");
    const FJson EmptyError = FJson::parse("{\"error\":\"\"}");
    const FJson NumberError = FJson::parse("{\"error\":5}");
    // Text from the service is tidied before it is shown: the line break becomes a space, and the
    // control character and closing space leave nothing, which gives "line one".
    const FJson Hostile = FJson::parse("{\"error\":\"line\\none\\u0007 \"}");
    struct FCase
    {
        int32 Status;
        const FJson* Answer;
        const char* Expected;
    };
    // The second row shows the service's words winning even with status 0. An empty text and a
    // number are both passed over, so those rows fall back to the wording for 401 and 500. The
    // rows point at the parsed values above, which must outlive them.
    const FCase Cases[] = {
        {409, &WithError, "Name taken"},
        {0, &WithError, "Name taken"},
        {401, &EmptyError, "Your sign-in has run out: sign in again"},
        {0, nullptr, "Can't reach the account server: check your connection and try again"},
        {500, nullptr, "The account server couldn't do that (HTTP 500)"},
        {500, &NumberError, "The account server couldn't do that (HTTP 500)"},
        {400, &Hostile, "line one"},
    };
    for (const FCase& Case : Cases)
    {
        EXPECT_EQ(UVNAccountClient::ErrorText(Case.Status, Case.Answer), Case.Expected) << Case.Status;
    }
}

TEST_F(AccountClient, TheCharacterListFollowsTheAnswersAndNewCharactersComeFirst)
{
    FFakeServiceWorld& World = Service.GetWorld();
    // Of the five entries three are kept: the one without an id and the bare 5 are skipped without
    // failing the sign-in. "A" and "a" both stay in the list although they match as ids. Keys are
    // read in any letter case, as "ID" and "Level" show.
    World.Script("POST", "/sessions",
                 FFakeReply(200, "{\"token\":\"t1\",\"characters\":[{\"id\":\"A\",\"name\":\"Ann\",\"level\":\"7\"},"
                                 "{\"name\":\"no id\"},5,{\"ID\":\"b\",\"Level\":3.9,\"lastPlayed\":\"yesterday\"},"
                                 "{\"id\":\"a\",\"level\":1e12}]}"));
    ASSERT_TRUE(Call([&](FVNOnDone D) { Client->SignIn("ann", "pw", std::move(D)); }).bOk);
    ASSERT_EQ(Client->Characters.size(), 3u);
    EXPECT_EQ(Client->Characters[0].Level, 1); // a text is no level
    EXPECT_EQ(Client->Characters[1].Id, "b");
    // A fraction is cut, not rounded, so 3.9 gives 3. The 1e12 of the last entry doesn't fit an
    // int32 and falls back to level 1 instead of being clamped.
    EXPECT_EQ(Client->Characters[1].Level, 3);
    EXPECT_EQ(Client->Characters[1].LastPlayed, "yesterday");
    EXPECT_EQ(Client->Characters[2].Level, 1);
    ASSERT_NE(Client->FindCharacter("a"), nullptr);
    EXPECT_EQ(Client->FindCharacter("a")->Name, "Ann"); // the first of the two
    // Ids match in any letter case. The result points into Characters itself, so it is good only
    // until the list changes.
    EXPECT_EQ(Client->FindCharacter("B"), &Client->Characters[1]);
    EXPECT_EQ(Client->FindCharacter("c"), nullptr);

    // Without "characters" the list stays.
    World.Script("POST", "/sessions", FFakeReply(200, "{\"token\":\"t2\"}"));
    ASSERT_TRUE(Call([&](FVNOnDone D) { Client->SignIn("ann", "pw", std::move(D)); }).bOk);
    EXPECT_EQ(Client->Characters.size(), 3u);
    EXPECT_EQ(Client->Token, "t2");

    // The answer gives no level, so the new character starts at 1. It goes to the front, which
    // makes the list n, A, b, a.
    World.Script("POST", "/me/characters", FFakeReply(201, "{\"character\":{\"id\":\"n\",\"name\":\"New\"}}"));
    ASSERT_TRUE(Call([&](FVNOnDone D) { Client->CreateCharacter("New", std::move(D)); }).bOk);
    EXPECT_EQ(Client->Characters.front().Id, "n");
    EXPECT_EQ(Client->Characters.front().Level, 1);
    // A creation counts only with status 201 and a character that has an id. Each row breaks one
    // of these, and the list must stay at the four entries it had.
    const std::pair<FFakeReply, std::string> BadCreations[] = {
        {FFakeReply(201, "{}"), "The account server couldn't do that (HTTP 201)"},
        {FFakeReply(201, "{\"character\":{\"name\":\"No id\"}}"), "The account server couldn't do that (HTTP 201)"},
        {FFakeReply(200, "{\"character\":{\"id\":\"x\"}}"), "The account server couldn't do that (HTTP 200)"},
        {FFakeReply(400, "{\"error\":\"Too long\"}"), "Too long"},
    };
    for (const auto& [Reply, Text] : BadCreations)
    {
        World.Script("POST", "/me/characters", Reply);
        const FDone Done = Call([&](FVNOnDone D) { Client->CreateCharacter("x", std::move(D)); });
        EXPECT_FALSE(Done.bOk);
        EXPECT_EQ(Done.Text, Text);
        EXPECT_EQ(Client->Characters.size(), 4u);
    }

    // Removal matches ids in any letter case too, so deleting "A" also takes out "a": four entries
    // become two.
    World.Script("DELETE", "/me/characters/A", FFakeReply(200, "{}"));
    ASSERT_TRUE(Call([&](FVNOnDone D) { Client->DeleteCharacter("A", std::move(D)); }).bOk);
    ASSERT_EQ(Client->Characters.size(), 2u);
    EXPECT_EQ(Client->Characters[0].Id, "n");
    EXPECT_EQ(Client->Characters[1].Id, "b");
    // The entry goes only once the service has confirmed the deletion, so after a 500 "b" is still
    // listed.
    World.Script("DELETE", "/me/characters/b", FFakeReply(500, ""));
    EXPECT_EQ(Call([&](FVNOnDone D) { Client->DeleteCharacter("b", std::move(D)); }).Text,
              "The account server couldn't do that (HTTP 500)");
    EXPECT_EQ(Client->Characters.size(), 2u);
}

TEST_F(AccountClient, IdsInPathsAreOneEncodedSegmentOrNotSentAtAll)
{
    Client->AdoptSession("t", "ann");
    // The script names the path decoded, while Target below shows it as sent. The slash in the id
    // must become %2F, or it would start another path segment and address something else.
    Service.GetWorld().Script("DELETE", "/me/characters/a b/c", FFakeReply(200, "{}"));
    EXPECT_TRUE(Call([&](FVNOnDone D) { Client->DeleteCharacter("a b/c", std::move(D)); }).bOk);
    EXPECT_EQ(Service.Requests().back().Target, "/me/characters/a%20b%2Fc");
    const size_t Before = Service.NumRequests();
    // Encoding can't help with these. Dots stay as they are, and ".." is a step up in a URL, so
    // /me/characters/.. would mean /me/; an empty id would address the whole collection. They are
    // refused instead, and the load and the save answer without any pumping.
    for (const char* Id : {"", ".", ".."})
    {
        EXPECT_FALSE(Call([&](FVNOnDone D) { Client->DeleteCharacter(Id, std::move(D)); }).bOk);
        std::optional<EVNLoadResult> Loaded;
        Client->FetchRecord(Id, [&](EVNLoadResult Result, const FVNPlayerRecord&) { Loaded = Result; });
        EXPECT_EQ(Loaded, EVNLoadResult::Failed);
        FVNPlayerRecord Record;
        Record.PlayerId = Id;
        std::optional<bool> Saved;
        Client->PutRecord(Record, [&](bool bOk) { Saved = bOk; });
        EXPECT_EQ(Saved, false);
    }
    EXPECT_EQ(Service.NumRequests(), Before);
}

TEST_F(AccountClient, JoinTicketsMustBeThereAndFitInATravelUrl)
{
    Client->AdoptSession("t", "ann");
    FFakeServiceWorld& World = Service.GetWorld();
    // Each pair is the answer's body and the expected failure, where an empty failure means the
    // ticket is accepted. A ticket that is absent, empty or not a text counts as a bad answer. One
    // that is there but holds a question mark or a space, or runs to 257 characters, gets the
    // other message, since in a URL it would be cut short or read as options.
    const std::pair<std::string, std::string> Cases[] = {
        {"{\"ticket\":\"jt-9.x_~A\"}", ""},
        {"{}", "The account server couldn't do that (HTTP 200)"},
        {"{\"ticket\":\"\"}", "The account server couldn't do that (HTTP 200)"},
        {"{\"ticket\":7}", "The account server couldn't do that (HTTP 200)"},
        {"{\"ticket\":\"a?Name=admin\"}", "The account server sent a join ticket this game can't use"},
        {"{\"ticket\":\"a b\"}", "The account server sent a join ticket this game can't use"},
        {"{\"ticket\":\"" + std::string(257, 'x') + "\"}", "The account server sent a join ticket this game can't use"},
    };
    for (const auto& [Body, Failure] : Cases)
    {
        World.Script("POST", "/me/join-tickets", FFakeReply(200, Body));
        const FDone Done = Call([&](FVNOnDone D) { Client->RequestJoinTicket("ch", std::move(D)); });
        EXPECT_EQ(Done.bOk, Failure.empty()) << Body;
        EXPECT_EQ(Done.Text, Failure.empty() ? "jt-9.x_~A" : Failure) << Body;
        // A refused ticket is no reason to drop the session.
        EXPECT_EQ(Client->Token, "t");
    }
}

TEST_F(AccountClient, RecordsLoadAndSaveWithoutEverDroppingTheSession)
{
    // This makes an account on the service, so the first loads and saves run against records it
    // keeps and not against scripts.
    const FVNCharacterSummary Ann = SignUpWithCharacter(Client);
    FVNPlayerRecord Record;
    Record.PlayerId = Ann.Id;
    Record.Level = 4;
    std::optional<std::pair<EVNLoadResult, FVNPlayerRecord>> Loaded;
    auto Load = [&](const std::string& Id)
    {
        // Clearing the last result first makes the pump wait for this load's answer instead of
        // stopping at the earlier one.
        Loaded.reset();
        Client->FetchRecord(Id, [&](EVNLoadResult Result, const FVNPlayerRecord& R) { Loaded.emplace(Result, R); });
        PumpHttpUntil([&] { return Loaded.has_value(); });
        return Loaded.value_or(std::make_pair(EVNLoadResult::Found, FVNPlayerRecord())).first;
    };
    auto Save = [&](const FVNPlayerRecord& R)
    {
        std::optional<bool> Saved;
        Client->PutRecord(R, [&](bool bOk) { Saved = bOk; });
        PumpHttpUntil([&] { return Saved.has_value(); });
        // A save that never answered counts as true, so the expected failure below can't be met by
        // silence.
        return Saved.value_or(true);
    };
    // A character without a record yet gives New, which callers can tell apart from a load that
    // failed.
    EXPECT_EQ(Load(Ann.Id), EVNLoadResult::New);
    EXPECT_TRUE(Save(Record));
    EXPECT_EQ(Load(Ann.Id), EVNLoadResult::Found);
    EXPECT_EQ(Loaded->second, Record);

    FLogCapture Logs;
    FFakeServiceWorld& World = Service.GetWorld();
    // The status is 200 but the level is a text, so the record can't be read. That must give
    // Failed and not New, or a damaged record would look like a character that has none.
    World.Script("GET", "/me/characters/" + Ann.Id + "/record", FFakeReply(200, "{\"level\":\"x\"}"));
    EXPECT_EQ(Load(Ann.Id), EVNLoadResult::Failed);
    EXPECT_TRUE(Logs.Contains("LogVornaAccounts", ELogVerbosity::Warning,
                              "Loading the character " + Ann.Id + " from the account failed (HTTP 200)"));
    World.Script("PUT", "/me/characters/" + Ann.Id + "/record", FFakeReply(500, "{}"));
    EXPECT_FALSE(Save(Record));
    EXPECT_TRUE(
        Logs.Contains("LogVornaAccounts", ELogVerbosity::Warning,
                      "Saving the character " + Ann.Id + " to the account failed (HTTP 500): kept, will retry"));
    EXPECT_FALSE(Client->Token.empty());

    // Refused before sending: no id, a location that can't be written, no session.
    const size_t Before = Service.NumRequests();
    FVNPlayerRecord NoId = Record;
    NoId.PlayerId.clear();
    FVNPlayerRecord NotFinite = Record;
    // JSON has no way to write NaN, so this record can't be turned into a body.
    NotFinite.Location.X = std::nan("");
    std::vector<bool> Answers;
    Client->PutRecord(NoId, [&](bool bOk) { Answers.push_back(bOk); });
    Client->PutRecord(NotFinite, [&](bool bOk) { Answers.push_back(bOk); });
    // The token goes last, so the two saves before it are refused for their own reasons and not
    // for want of a session.
    Client->Token.clear();
    Client->PutRecord(Record, [&](bool bOk) { Answers.push_back(bOk); });
    EXPECT_EQ(Answers, (std::vector<bool>{false, false, false}));
    EXPECT_EQ(Service.NumRequests(), Before);
}

TEST_F(AccountClient, HealthIsReadyOnlyWithATrueDatabase)
{
    // Ready needs status 200 and a real JSON true under "db", in any letter case: the text "true"
    // is not enough, nor is true with a 503. The error text in that last row is not shown either;
    // the fixed wording is used.
    const std::pair<FFakeReply, bool> Cases[] = {
        {FFakeReply(200, "{\"db\":true}"), true},   {FFakeReply(200, "{\"DB\":true}"), true},
        {FFakeReply(200, "{\"db\":false}"), false}, {FFakeReply(200, "{}"), false},
        {FFakeReply(200, "{\"db\":\"true\"}"), false}, {FFakeReply(503, "{\"db\":true,\"error\":\"x\"}"), false},
    };
    for (const auto& [Reply, bReady] : Cases)
    {
        Service.GetWorld().Script("GET", "/health", Reply);
        const FDone Done = Call([&](FVNOnDone D) { Client->CheckHealth(std::move(D)); });
        EXPECT_EQ(Done.bOk, bReady) << Reply.Body;
        EXPECT_EQ(Done.Text, bReady ? "" : "The server is there but not ready: try again in a minute") << Reply.Body;
    }
    // With nothing answering at the address the wording changes from "not ready" to "can't reach".
    Client->BaseUrl = "http://127.0.0.1:" + std::to_string(FFakeHttpServer::FreePort());
    EXPECT_EQ(Call([&](FVNOnDone D) { Client->CheckHealth(std::move(D)); }).Text,
              "Can't reach the server: check your connection, or it may be down");
}

TEST_F(AccountClient, TimeOutsAreNoAnswerAndFlushIsBounded)
{
    // The reply would be a good sign-in, but it comes after 3 seconds and the client waits only
    // 0.2, so the call ends as if no answer had come.
    FFakeReply Slow(200, "{\"token\":\"t\"}");
    Slow.DelaySeconds = 3.0;
    Service.GetWorld().Script("POST", "/sessions", Slow);
    Client->Timeout = 0.2f;
    EXPECT_EQ(Call([&](FVNOnDone D) { Client->SignIn("a", "b", std::move(D)); }).Text,
              "Can't reach the account server: check your connection and try again");

    Client->Flush(10.0f); // nothing pending: at once
    // The delay sits between the two limits: 0.3 seconds outlasts the 0.1 given to Flush but is
    // well within the 5 second timeout, so the request is still open when Flush gives up.
    Slow.DelaySeconds = 0.3;
    Service.GetWorld().Script("POST", "/sessions", Slow);
    Client->Timeout = 5.0f;
    bool bCalled = false;
    Client->SignIn("a", "b", [&](bool, const std::string&) { bCalled = true; });
    EXPECT_EQ(Client->Pending, 1);
    const auto Start = std::chrono::steady_clock::now();
    Client->Flush(0.1f);
    // The bound is far above 0.1 seconds to allow for a slow machine. Giving up neither cancels
    // the request nor calls back, as the two checks after it show.
    EXPECT_LT(std::chrono::duration<double>(std::chrono::steady_clock::now() - Start).count(), 1.5);
    EXPECT_EQ(Client->Pending, 1);
    EXPECT_FALSE(bCalled);

    // Gone before its answer: the answer is dropped.
    Forget(Client);
    Client->DestroyObject();
    // Counting from the current number leaves other open requests out of it: one fewer means the
    // sign-in has finished. Without that wait, bCalled could be false merely because the answer
    // had not come yet.
    const int32 Baseline = FHttpManager::Get().GetNumPending() - 1;
    PumpHttpUntil([&] { return FHttpManager::Get().GetNumPending() == Baseline; }, 10.0);
    EXPECT_FALSE(bCalled);
}
