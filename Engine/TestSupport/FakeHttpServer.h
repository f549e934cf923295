// A small HTTP server for tests: listens on 127.0.0.1 at a free port, records
// every request exactly as it arrived (method, raw target, headers, body) and
// answers through a handler the test sets. The server runs on its own threads
// (cpp-httplib's, kept inside FakeHttpServer.cpp so that tests compile without
// it); the recorded requests and the handler are guarded, so the test thread
// may read them at any time. The handler runs on a server thread. Test
// programs that include this link VornaTestHttp.
#pragma once
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

struct FFakeRequest
{
    std::string Method;
    // The request target as sent, percent-encoding and dot segments untouched.
    std::string Target;
    // Target's path with percent-encoding decoded (as the server routes it).
    std::string Path;
    std::string Body;
    std::vector<std::pair<std::string, std::string>> Headers;

    bool HasHeader(const std::string& Name) const { return FindHeader(Name) != nullptr; }
    std::string Header(const std::string& Name) const;
    // Header names match whatever their case.
    const std::string* FindHeader(const std::string& Name) const;
};

struct FFakeReply
{
    FFakeReply() = default;
    FFakeReply(int InStatus, std::string InBody) : Status(InStatus), Body(std::move(InBody)) {}

    int Status = 200;
    std::string Body;
    std::string ContentType = "application/json";
    // Waits this long before answering (cut short when the server stops).
    double DelaySeconds = 0.0;
    // Above 0: the body goes out a byte at a time, this long apart (a service that trickles).
    double SecondsPerByte = 0.0;
    std::vector<std::pair<std::string, std::string>> Headers;
};

class FFakeHttpServer
{
public:
    using FHandler = std::function<FFakeReply(const FFakeRequest&)>;

    // Listening once this returns, unless no port could be bound (IsListening says).
    FFakeHttpServer();
    // Stops listening, cuts delayed answers short and joins the server thread.
    ~FFakeHttpServer();
    FFakeHttpServer(const FFakeHttpServer&) = delete;
    FFakeHttpServer& operator=(const FFakeHttpServer&) = delete;

    bool IsListening() const { return Port > 0; }
    int GetPort() const { return Port; }
    std::string BaseUrl() const { return "http://127.0.0.1:" + std::to_string(Port); }

    // Without a handler every request is answered 404.
    void SetHandler(FHandler InHandler);
    std::vector<FFakeRequest> Requests() const;
    size_t NumRequests() const;

    // A port on 127.0.0.1 where nothing listens (it was free a moment ago).
    static int FreePort();

private:
    class FImpl;
    std::unique_ptr<FImpl> Impl;
    int Port = -1;
};
