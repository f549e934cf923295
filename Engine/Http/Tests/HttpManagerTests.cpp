/*
 * Checks the manager end to end against a local fake server: what goes on the wire, when
 * completions run, and how flushing behaves. Most tests send through Exchange, which pumps until
 * the answer is in; the others call ProcessRequest themselves to watch the moments in between. The
 * manager is shared by the whole process, so a request left pending by one test would still be
 * there in the next.
 */
#include "Http/HttpManager.h"

#include "FakeHttpServer.h"
#include "HttpTestPump.h"

#include <gtest/gtest.h>

#include <optional>

namespace
{
// One request through the manager, pumped until it completes.
std::optional<FHttpResponse> Exchange(FHttpRequest Request, double MaxSeconds = 5.0)
{
    std::optional<FHttpResponse> Got;
    // Got is captured by reference, so the completion has to run while this call is still on the
    // stack.
    FHttpManager::Get().ProcessRequest(std::move(Request), [&Got](const FHttpResponse& R) { Got = R; });
    PumpHttpUntil([&Got] { return Got.has_value(); }, MaxSeconds);
    return Got;
}

FHttpRequest MakeRequest(EHttpVerb Verb, const std::string& Url, std::string Body = std::string())
{
    FHttpRequest Request;
    Request.Verb = Verb;
    Request.Url = Url;
    Request.Body = std::move(Body);
    return Request;
}
} // namespace

TEST(HttpManager, SendsEachVerbWithExactlyTheHeadersAndBodyGiven)
{
    FFakeHttpServer Server;
    ASSERT_TRUE(Server.IsListening());
    // A status other than the usual 200 shows that the server's own value is passed through.
    Server.SetHandler([](const FFakeRequest&) { return FFakeReply{201, "made"}; });
    struct FCase
    {
        EHttpVerb Verb;
        const char* Method;
        std::string Body;
        // Decides both whether the request sets a Content-Type and whether the server must see
        // one.
        bool bContentType;
    };
    const FCase Cases[] = {
        {EHttpVerb::Get, "GET", "", false},
        {EHttpVerb::Delete, "DELETE", "", false},
        {EHttpVerb::Post, "POST", "{\"name\":\"Ann\"}", true},
        {EHttpVerb::Put, "PUT", std::string(5000, 'x'), true},
        // A body without a content type goes out without one (no form type is made up).
        {EHttpVerb::Post, "POST", "plain", false},
    };
    for (const FCase& Case : Cases)
    {
        // The server keeps counting across the cases, so each one is measured against the count
        // before it.
        const size_t Before = Server.NumRequests();
        FHttpRequest Request = MakeRequest(Case.Verb, Server.BaseUrl() + "/me/characters/a%20b", Case.Body);
        Request.SetHeader("Authorization", "Bearer t0k");
        if (Case.bContentType)
        {
            Request.SetHeader("Content-Type", "application/json");
        }
        const std::optional<FHttpResponse> Got = Exchange(std::move(Request));
        ASSERT_TRUE(Got.has_value()) << Case.Method;
        EXPECT_EQ(Got->Status, 201);
        EXPECT_EQ(Got->Body, "made");
        EXPECT_TRUE(Got->Error.empty());
        // Must hold before back() is read: otherwise the list could be empty or its last entry
        // could belong to the previous case.
        ASSERT_EQ(Server.NumRequests(), Before + 1);
        const FFakeRequest Seen = Server.Requests().back();
        EXPECT_EQ(Seen.Method, Case.Method);
        // The "%20" has to arrive unchanged, neither decoded to a blank nor encoded again to
        // "%2520".
        EXPECT_EQ(Seen.Target, "/me/characters/a%20b");
        EXPECT_EQ(Seen.Body, Case.Body) << Case.Method;
        EXPECT_EQ(Seen.Header("Authorization"), "Bearer t0k");
        EXPECT_EQ(Seen.HasHeader("Content-Type"), Case.bContentType) << Case.Method;
        // libcurl can add "Expect: 100-continue" by itself for larger bodies; the 5000-byte PUT is
        // there to provoke it.
        EXPECT_FALSE(Seen.HasHeader("Expect")) << Case.Method;
    }
}

TEST(HttpManager, CompletesOnceFromTheCoreTickerNeverInsideProcessRequest)
{
    FFakeHttpServer Server;
    Server.SetHandler([](const FFakeRequest&) { return FFakeReply{200, "{}"}; });
    int Calls = 0;
    // Measured rather than taken as 0, because the manager is shared with other tests.
    const int32 PendingBefore = FHttpManager::Get().GetNumPending();
    FHttpManager::Get().ProcessRequest(MakeRequest(EHttpVerb::Get, Server.BaseUrl() + "/health"),
                                       [&Calls](const FHttpResponse&) { ++Calls; });
    // A request that cannot start completes later too.
    FHttpManager::Get().ProcessRequest(MakeRequest(EHttpVerb::Get, "file:///etc/hostname"),
                                       [&Calls](const FHttpResponse&) { ++Calls; });
    // Nothing has ticked yet, so even the request that was refused on the spot must still be
    // waiting.
    EXPECT_EQ(Calls, 0);
    // One of the two sits in Active and the other in Refused; both count as pending.
    EXPECT_EQ(FHttpManager::Get().GetNumPending(), PendingBefore + 2);
    EXPECT_TRUE(PumpHttpUntil([&Calls] { return Calls == 2; }));
    EXPECT_EQ(FHttpManager::Get().GetNumPending(), PendingBefore);
    // Further ticks would expose a completion that is run a second time.
    for (int I = 0; I < 5; ++I)
    {
        // Reaches FHttpManager::Tick through the hook that the manager's constructor added.
        FTSTicker::GetCoreTicker().Tick(0.01f);
    }
    EXPECT_EQ(Calls, 2);
}

TEST(HttpManager, SendsDotSegmentsAsTheyStandAndFollowsNoRedirect)
{
    FFakeHttpServer Server;
    Server.SetHandler(
        [](const FFakeRequest&)
        {
            FFakeReply Reply{302, "moved"};
            // Names a target on the same server, so a followed redirect would show up as a second
            // request in the count below.
            Reply.Headers.emplace_back("Location", "/elsewhere");
            return Reply;
        });
    for (const char* Path : {"/me/characters/../record", "/players/./x", "/players/.."})
    {
        const size_t Before = Server.NumRequests();
        const std::optional<FHttpResponse> Got = Exchange(MakeRequest(EHttpVerb::Get, Server.BaseUrl() + Path));
        ASSERT_TRUE(Got.has_value());
        EXPECT_EQ(Got->Status, 302);
        ASSERT_EQ(Server.NumRequests(), Before + 1) << "the redirect was followed for " << Path;
        // By default libcurl squashes dot segments, turning "/players/./x" into "/players/x"; the
        // target must match the path as written.
        EXPECT_EQ(Server.Requests().back().Target, Path);
    }
}

TEST(HttpManager, ACompletionMayStartAnotherRequestAndFlushForIt)
{
    FFakeHttpServer Server;
    // Echoing the target as the body lets the test tell which request an answer belongs to.
    Server.SetHandler([](const FFakeRequest& R) { return FFakeReply{200, R.Target}; });
    std::string Inner;
    bool bOuterDone = false;
    FHttpManager::Get().ProcessRequest(
        MakeRequest(EHttpVerb::Get, Server.BaseUrl() + "/first"),
        [&](const FHttpResponse&)
        {
            FHttpManager::Get().ProcessRequest(MakeRequest(EHttpVerb::Get, Server.BaseUrl() + "/second"),
                                               [&Inner](const FHttpResponse& R) { Inner = R.Body; });
            // Ticks again while the outer Tick is still walking its completions; this works
            // because that list is local to the outer call.
            FHttpManager::Get().FlushUntil(5.0, [&Inner] { return !Inner.empty(); });
            // Set last, so the pump below can't end until the inner flush has returned.
            bOuterDone = true;
        });
    EXPECT_TRUE(PumpHttpUntil([&] { return bOuterDone; }));
    EXPECT_EQ(Inner, "/second");
}

TEST(HttpManager, FlushWaitsNoLongerThanItsLimitAndRunsCompletionsThatArrive)
{
    // Held by pointer so that the server can be stopped before the end of the test.
    auto Server = std::make_unique<FFakeHttpServer>();
    Server->SetHandler(
        [](const FFakeRequest& R)
        {
            FFakeReply Reply{200, "late"};
            Reply.DelaySeconds = R.Target == "/slow" ? 3.0 : 0.0;
            return Reply;
        });
    bool bSlowDone = false;
    FHttpRequest Slow = MakeRequest(EHttpVerb::Get, Server->BaseUrl() + "/slow");
    // Longer than the 3 s delay, so the request's own time-out can't end it during the checks.
    Slow.TimeoutSeconds = 10.0f;
    FHttpManager::Get().ProcessRequest(std::move(Slow), [&](const FHttpResponse&) { bSlowDone = true; });
    const auto Start = std::chrono::steady_clock::now();
    // The slow reply takes 3 s, so 0.2 s must run out with the request still pending.
    EXPECT_FALSE(FHttpManager::Get().Flush(0.2));
    // Below the 3 s delay, with slack for a busy machine.
    EXPECT_LT(std::chrono::duration<double>(std::chrono::steady_clock::now() - Start).count(), 2.0);
    EXPECT_FALSE(bSlowDone);

    bool bFastDone = false;
    FHttpManager::Get().ProcessRequest(MakeRequest(EHttpVerb::Get, Server->BaseUrl() + "/fast"),
                                       [&](const FHttpResponse&) { bFastDone = true; });
    // Returns while the slow request is still pending; Flush would have gone on waiting for it.
    EXPECT_TRUE(FHttpManager::Get().FlushUntil(5.0, [&] { return bFastDone; }));
    EXPECT_FALSE(bSlowDone);
    // A stopping server answers at once: the slow request must not outlive this test's locals.
    Server.reset();
    EXPECT_TRUE(PumpHttpUntil([&] { return bSlowDone; }));
}

TEST(HttpManager, ThisMachineIsReachedDirectlyWhateverProxyIsSet)
{
    FFakeHttpServer Server;
    Server.SetHandler([](const FFakeRequest&) { return FFakeReply{200, "direct"}; });
    const char* Saved = std::getenv("http_proxy");
    // Copied because setenv may replace the storage that Saved points to; Saved itself serves
    // afterwards only as a "was set" test.
    const std::string Previous = Saved ? Saved : "";
    // Points the proxy at a port where nothing should be listening, so a request sent through it
    // would fail.
    setenv("http_proxy", ("http://127.0.0.1:" + std::to_string(FFakeHttpServer::FreePort())).c_str(), 1);
    const std::optional<FHttpResponse> Got = Exchange(MakeRequest(EHttpVerb::Get, Server.BaseUrl() + "/x"));
    // Restored before the assertions: a failing ASSERT_TRUE leaves the test at once and would keep
    // the changed variable for later tests.
    Saved ? setenv("http_proxy", Previous.c_str(), 1) : unsetenv("http_proxy");
    ASSERT_TRUE(Got.has_value());
    EXPECT_EQ(Got->Status, 200);
    EXPECT_EQ(Got->Body, "direct");
}
