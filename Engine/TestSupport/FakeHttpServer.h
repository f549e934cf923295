// A small HTTP server for tests: listens on 127.0.0.1 at a free port, records
// every request exactly as it arrived (method, raw target, headers, body) and
// answers through a handler the test sets. The server runs on its own threads,
// as cpp-httplib does; the recorded requests and the handler's state are
// guarded here so the test thread may read them at any time. Only test
// programs that link cpp-httplib include this.
#pragma once
#include <httplib.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <strings.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <condition_variable>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <thread>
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
    std::string Header(const std::string& Name) const
    {
        const std::string* Value = FindHeader(Name);
        return Value ? *Value : std::string();
    }
    const std::string* FindHeader(const std::string& Name) const
    {
        for (const auto& [Key, Value] : Headers)
        {
            if (Key.size() == Name.size() && strncasecmp(Key.c_str(), Name.c_str(), Key.size()) == 0)
            {
                return &Value;
            }
        }
        return nullptr;
    }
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
    std::vector<std::pair<std::string, std::string>> Headers;
};

class FFakeHttpServer
{
public:
    using FHandler = std::function<FFakeReply(const FFakeRequest&)>;

    FFakeHttpServer()
    {
        for (const char* Method : {"GET", "POST", "PUT", "DELETE"})
        {
            Route(Method);
        }
        Server.set_keep_alive_max_count(1);
        Port = Server.bind_to_any_port("127.0.0.1");
        if (Port > 0)
        {
            Thread = std::thread([this] { Server.listen_after_bind(); });
            for (int I = 0; I < 500 && !Server.is_running(); ++I)
            {
                std::this_thread::sleep_for(std::chrono::milliseconds(2));
            }
        }
    }
    ~FFakeHttpServer()
    {
        {
            std::lock_guard<std::mutex> Lock(Mutex);
            bStopping = true;
        }
        Wake.notify_all();
        Server.stop();
        if (Thread.joinable())
        {
            Thread.join();
        }
    }
    FFakeHttpServer(const FFakeHttpServer&) = delete;
    FFakeHttpServer& operator=(const FFakeHttpServer&) = delete;

    bool IsListening() const { return Port > 0; }
    int GetPort() const { return Port; }
    std::string BaseUrl() const { return "http://127.0.0.1:" + std::to_string(Port); }

    void SetHandler(FHandler InHandler)
    {
        std::lock_guard<std::mutex> Lock(Mutex);
        Handler = std::move(InHandler);
    }
    std::vector<FFakeRequest> Requests() const
    {
        std::lock_guard<std::mutex> Lock(Mutex);
        return Recorded;
    }
    size_t NumRequests() const
    {
        std::lock_guard<std::mutex> Lock(Mutex);
        return Recorded.size();
    }

    // A port on 127.0.0.1 where nothing listens (it was free a moment ago).
    static int FreePort()
    {
        const int Socket = socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in Address{};
        Address.sin_family = AF_INET;
        Address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t Length = sizeof(Address);
        int Port = 0;
        if (Socket >= 0 && bind(Socket, reinterpret_cast<sockaddr*>(&Address), sizeof(Address)) == 0 &&
            getsockname(Socket, reinterpret_cast<sockaddr*>(&Address), &Length) == 0)
        {
            Port = ntohs(Address.sin_port);
        }
        if (Socket >= 0)
        {
            close(Socket);
        }
        return Port;
    }

private:
    void Route(const char* Method)
    {
        auto Serve = [this](const httplib::Request& In, httplib::Response& Out) { Answer(In, Out); };
        const std::string Name(Method);
        if (Name == "GET")
        {
            Server.Get(".*", Serve);
        }
        else if (Name == "POST")
        {
            Server.Post(".*", Serve);
        }
        else if (Name == "PUT")
        {
            Server.Put(".*", Serve);
        }
        else
        {
            Server.Delete(".*", Serve);
        }
    }

    void Answer(const httplib::Request& In, httplib::Response& Out)
    {
        FFakeRequest Request;
        Request.Method = In.method;
        Request.Target = In.target;
        Request.Path = In.path;
        Request.Body = In.body;
        for (const auto& [Key, Value] : In.headers)
        {
            Request.Headers.emplace_back(Key, Value);
        }
        FHandler Current;
        {
            std::lock_guard<std::mutex> Lock(Mutex);
            Recorded.push_back(Request);
            Current = Handler;
        }
        FFakeReply Reply = Current ? Current(Request) : FFakeReply{404, "{\"error\":\"no handler\"}"};
        if (Reply.DelaySeconds > 0.0)
        {
            std::unique_lock<std::mutex> Lock(Mutex);
            Wake.wait_for(Lock, std::chrono::duration<double>(Reply.DelaySeconds), [this] { return bStopping; });
        }
        Out.status = Reply.Status;
        for (const auto& [Key, Value] : Reply.Headers)
        {
            Out.set_header(Key.c_str(), Value);
        }
        Out.set_content(Reply.Body, Reply.ContentType.c_str());
    }

    httplib::Server Server;
    std::thread Thread;
    int Port = -1;
    mutable std::mutex Mutex;
    std::condition_variable Wake;
    bool bStopping = false;
    FHandler Handler;
    std::vector<FFakeRequest> Recorded;
};
