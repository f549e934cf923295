/*
 * Checks the ways a request can end without an answer, using a local fake server and the process's
 * manager. Exchange sends one request and pumps until its completion has stored a response. The
 * first test lets requests start and then fail by refusal, time-out or size; the second gives
 * requests that must be turned down before anything is sent.
 */
#include "Http/HttpManager.h"

#include "FakeHttpServer.h"
#include "HttpTestPump.h"

#include "Core/Log.h"

#include <gtest/gtest.h>

#include <optional>

namespace
{
// Turns the callback into a return value; an empty optional means the completion didn't run within
// the limit. Ten seconds leaves room above the 5 second time-outs in the first table.
std::optional<FHttpResponse> Exchange(FHttpRequest Request)
{
    std::optional<FHttpResponse> Got;
    FHttpManager::Get().ProcessRequest(std::move(Request), [&Got](const FHttpResponse& R) { Got = R; });
    PumpHttpUntil([&Got] { return Got.has_value(); }, 10.0);
    return Got;
}
} // namespace

TEST(HttpManagerFailures, EveryMissingAnswerIsStatusZeroWithAReason)
{
    FFakeHttpServer Server;
    Server.SetHandler(
        [](const FFakeRequest& R)
        {
            if (R.Target == "/slow")
            {
                FFakeReply Reply{200, "{}"};
                // Far above the 0.2 s time-out of its case and above the 2.5 s bound checked
                // below, so waiting for this reply would fail the test.
                Reply.DelaySeconds = 3.0;
                return Reply;
            }
            if (R.Target == "/big")
            {
                // One byte over the default cap: 1048576 + 1.
                return FFakeReply{200, std::string(FHttpRequest::DefaultMaxResponseBytes + 1, 'x')};
            }
            // 1001 bytes serve two checks: one over the cap of 1000 in the table, and exactly at
            // the cap in the last request.
            return FFakeReply{200, std::string(1001, 'y')};
        });
    struct FCase
    {
        const char* Name;
        std::string Url;
        float Timeout;
        size_t Cap;
    };
    // The "refused" case relies on nothing listening on the port that FreePort returns.
    const FCase Cases[] = {
        {"refused", "http://127.0.0.1:" + std::to_string(FFakeHttpServer::FreePort()) + "/x", 2.0f,
         FHttpRequest::DefaultMaxResponseBytes},
        {"timed out", Server.BaseUrl() + "/slow", 0.2f, FHttpRequest::DefaultMaxResponseBytes},
        {"over the default cap", Server.BaseUrl() + "/big", 5.0f, FHttpRequest::DefaultMaxResponseBytes},
        {"over a small cap", Server.BaseUrl() + "/small", 5.0f, 1000},
    };
    for (const FCase& Case : Cases)
    {
        FHttpRequest Request;
        Request.Url = Case.Url;
        Request.TimeoutSeconds = Case.Timeout;
        Request.MaxResponseBytes = Case.Cap;
        const auto Start = std::chrono::steady_clock::now();
        const std::optional<FHttpResponse> Got = Exchange(std::move(Request));
        ASSERT_TRUE(Got.has_value()) << Case.Name;
        EXPECT_EQ(Got->Status, 0) << Case.Name;
        EXPECT_FALSE(Got->HasAnswer()) << Case.Name;
        // Bytes received before the cap or the time-out struck must not be passed on as a body.
        EXPECT_TRUE(Got->Body.empty()) << Case.Name;
        EXPECT_FALSE(Got->Error.empty()) << Case.Name;
        // Shows that the time-out, not the server's delay, ended the slow case; the bound also
        // lies above the 2.0 s time-out of the refused one.
        EXPECT_LT(std::chrono::duration<double>(std::chrono::steady_clock::now() - Start).count(), 2.5) << Case.Name;
    }

    // Exactly at the cap is still an answer.
    FHttpRequest AtCap;
    AtCap.Url = Server.BaseUrl() + "/small";
    // With a cap of 1001 the same reply is accepted, which pins the comparison to "larger than"
    // and not "at least".
    AtCap.MaxResponseBytes = 1001;
    const std::optional<FHttpResponse> Got = Exchange(std::move(AtCap));
    ASSERT_TRUE(Got.has_value());
    EXPECT_EQ(Got->Status, 200);
    EXPECT_EQ(Got->Body.size(), 1001u);
}

TEST(HttpManagerFailures, RequestsThatCannotBeSentAsGivenNeverReachTheServer)
{
    FFakeHttpServer Server;
    Server.SetHandler([](const FFakeRequest&) { return FFakeReply{200, "{}"}; });
    struct FCase
    {
        const char* Name;
        EHttpVerb Verb;
        std::string Url;
        std::string Body;
        std::string HeaderName;
        std::string HeaderValue;
    };
    const std::string Base = Server.BaseUrl();
    const FCase Cases[] = {
        {"file scheme", EHttpVerb::Get, "file:///etc/hostname", "", "", ""},
        {"ftp scheme", EHttpVerb::Get, "ftp://127.0.0.1/x", "", "", ""},
        {"blank in the address", EHttpVerb::Get, Base + "/a b", "", "", ""},
        {"GET with a body", EHttpVerb::Get, Base + "/x", "body", "", ""},
        {"DELETE with a body", EHttpVerb::Delete, Base + "/x", "body", "", ""},
        {"line break in a value", EHttpVerb::Get, Base + "/x", "", "Authorization", "Bearer s3cret\r\nX-Evil: 1"},
        {"colon in a name", EHttpVerb::Get, Base + "/x", "", "X:Evil", "1"},
    };
    // Created before the loop so that it captures the warnings logged for the refused requests.
    FLogCapture Logs;
    for (const FCase& Case : Cases)
    {
        FHttpRequest Request;
        Request.Verb = Case.Verb;
        Request.Url = Case.Url;
        Request.Body = Case.Body;
        // An empty name in the table means the case adds no header.
        if (!Case.HeaderName.empty())
        {
            Request.Headers.push_back(FHttpHeader{Case.HeaderName, Case.HeaderValue});
        }
        const std::optional<FHttpResponse> Got = Exchange(std::move(Request));
        ASSERT_TRUE(Got.has_value()) << Case.Name;
        EXPECT_EQ(Got->Status, 0) << Case.Name;
        EXPECT_FALSE(Got->Error.empty()) << Case.Name;
    }
    // Status 0 alone could also come from a failed exchange; the count shows that nothing arrived.
    EXPECT_EQ(Server.NumRequests(), 0u);
    for (const FLogLine& Line : Logs.Lines())
    {
        // The line-break case carries "s3cret" in its header value, so a refusal message that
        // quoted the header would be caught here.
        EXPECT_EQ(Line.Message.find("s3cret"), std::string::npos) << Line.Message;
    }
}
