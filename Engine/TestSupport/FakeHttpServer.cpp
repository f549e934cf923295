/*
 * Answers HTTP requests on loopback with whatever the current handler returns, keeping a copy of
 * each request that reaches Answer. The constructor binds a port and starts a listening thread;
 * from then on requests run on the library's threads while the test swaps handlers and reads
 * records. One mutex guards the handler, the records and the stopping flag. Destruction raises
 * that flag and wakes sleeping replies before it stops and joins.
 */
#include "FakeHttpServer.h"

#include <httplib.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <strings.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

// An absent header and an empty one both give an empty string; FindHeader tells them apart.
std::string FFakeRequest::Header(const std::string& Name) const
{
    const std::string* Value = FindHeader(Name);
    return Value ? *Value : std::string();
}

const std::string* FFakeRequest::FindHeader(const std::string& Name) const
{
    for (const auto& [Key, Value] : Headers)
    {
        // Comparing sizes first keeps a prefix from matching: "Content" does not find
        // "Content-Type". With repeated headers the first entry wins.
        if (Key.size() == Name.size() && strncasecmp(Key.c_str(), Name.c_str(), Key.size()) == 0)
        {
            return &Value;
        }
    }
    return nullptr;
}

// The cpp-httplib server, its thread, and the state its handlers share with the test thread.
class FFakeHttpServer::FImpl
{
public:
    FImpl()
    {
        auto Serve = [this](const httplib::Request& In, httplib::Response& Out) { Answer(In, Out); };
        Server.Get(".*", Serve);
        Server.Post(".*", Serve);
        Server.Put(".*", Serve);
        Server.Delete(".*", Serve);
        // One request per connection, so an idle kept-alive client does not occupy a server thread
        // during shutdown.
        Server.set_keep_alive_max_count(1);
    }

    // The bound port, or -1; the server is running when a port was bound.
    int Start()
    {
        const int Port = Server.bind_to_any_port("127.0.0.1");
        if (Port <= 0)
        {
            return -1;
        }
        Thread = std::thread([this] { Server.listen_after_bind(); });
        for (int I = 0; I < 500 && !Server.is_running(); ++I)
        {
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        return Port;
    }

    ~FImpl()
    {
        {
            // Set under the mutex, so a reply that has just tested the flag cannot miss the
            // wake-up and sleep out its full delay, which would hold up the join.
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

    mutable std::mutex Mutex;
    FHandler Handler;
    std::vector<FFakeRequest> Recorded;

private:
    static FFakeRequest Record(const httplib::Request& In)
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
        return Request;
    }

    void Answer(const httplib::Request& In, httplib::Response& Out)
    {
        const FFakeRequest Request = Record(In);
        FHandler Current;
        {
            // Recorded before the reply is made, so a client holding its answer finds the request
            // listed. The handler is copied out and called unlocked: it may call Requests or
            // SetHandler without deadlock.
            std::lock_guard<std::mutex> Lock(Mutex);
            Recorded.push_back(Request);
            Current = Handler;
        }
        const FFakeReply Reply = Current ? Current(Request) : FFakeReply{404, "{\"error\":\"no handler\"}"};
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
        if (Reply.SecondsPerByte > 0.0)
        {
            Trickle(Reply, Out);
            return;
        }
        Out.set_content(Reply.Body, Reply.ContentType.c_str());
    }

    void Trickle(const FFakeReply& Reply, httplib::Response& Out)
    {
        // Copied because the provider runs after Answer has returned and its Reply is gone.
        const std::string Body = Reply.Body;
        const double Gap = Reply.SecondsPerByte;
        // Each call waits one gap, then sends the byte at Offset. "abc" with a gap of 0.1 takes
        // three calls for the bytes and a fourth, at offset 3, to finish: about 0.4 s.
        Out.set_chunked_content_provider(Reply.ContentType, [this, Body, Gap](size_t Offset, httplib::DataSink& Sink) {
            std::unique_lock<std::mutex> Lock(Mutex);
            if (Wake.wait_for(Lock, std::chrono::duration<double>(Gap), [this] { return bStopping; }))
            {
                return false;
            }
            // Released before writing, so a slow client does not block other requests.
            Lock.unlock();
            if (Offset >= Body.size())
            {
                Sink.done();
                return true;
            }
            return Sink.write(Body.data() + Offset, 1);
        });
    }

    httplib::Server Server;
    std::thread Thread;
    std::condition_variable Wake;
    bool bStopping = false;
};

FFakeHttpServer::FFakeHttpServer() : Impl(std::make_unique<FImpl>())
{
    Port = Impl->Start();
}

// Defined here because destroying Impl needs the complete FImpl.
FFakeHttpServer::~FFakeHttpServer() = default;

void FFakeHttpServer::SetHandler(FHandler InHandler)
{
    std::lock_guard<std::mutex> Lock(Impl->Mutex);
    Impl->Handler = std::move(InHandler);
}

std::vector<FFakeRequest> FFakeHttpServer::Requests() const
{
    std::lock_guard<std::mutex> Lock(Impl->Mutex);
    return Impl->Recorded;
}

size_t FFakeHttpServer::NumRequests() const
{
    std::lock_guard<std::mutex> Lock(Impl->Mutex);
    return Impl->Recorded.size();
}

// Binding to port 0 lets the system choose; getsockname reads the choice back. Returns 0 if any
// call fails.
int FFakeHttpServer::FreePort()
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
