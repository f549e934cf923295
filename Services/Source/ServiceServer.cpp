#include "ServiceServer.h"

#include "ServiceLog.h"
#include "ServiceRoutes.h"

#include <httplib.h>

#include <sys/socket.h>

namespace
{
// A connection holds its thread while it is kept alive: enough threads for many players' games,
// each idle connection let go soon.
constexpr size_t Threads = 16;
constexpr time_t KeepAliveSeconds = 2;

// SO_REUSEADDR only: httplib's default SO_REUSEPORT would let a second service share the port unseen.
void ExclusiveAddress(socket_t Socket)
{
    int Yes = 1;
    setsockopt(Socket, SOL_SOCKET, SO_REUSEADDR, &Yes, sizeof(Yes));
}

bool IsLoopback(const std::string& Address)
{
    return Address.starts_with("127.") || Address == "::1" || Address.starts_with("::ffff:127.");
}

// The caller's address: the peer's, or behind a proxy on this machine the one that proxy saw (the
// last X-Forwarded-For entry is the proxy's own; a remote caller can only put entries before it).
std::string CallerAddress(const httplib::Request& In)
{
    const std::string Forwarded = In.get_header_value("X-Forwarded-For");
    if (Forwarded.empty() || !IsLoopback(In.remote_addr))
    {
        return In.remote_addr;
    }
    std::string Last = Forwarded.substr(Forwarded.rfind(',') == std::string::npos ? 0 : Forwarded.rfind(',') + 1);
    Last.erase(0, Last.find_first_not_of(' '));
    Last.erase(Last.find_last_not_of(' ') + 1);
    return Last.empty() || Last.size() > 64 ? In.remote_addr : Last;
}

FServiceRequest FromHttp(const httplib::Request& In)
{
    FServiceRequest Request;
    Request.Method = In.method;
    Request.Path = In.path;
    Request.Segments = SplitPath(In.path);
    Request.Body = In.body;
    Request.Authorization = In.get_header_value("Authorization");
    Request.Address = CallerAddress(In);
    return Request;
}

void ToHttp(const FServiceReply& Reply, httplib::Response& Out)
{
    Out.status = Reply.Status;
    Out.set_header("Cache-Control", "no-store");
    if (Reply.RetryAfterSeconds > 0)
    {
        Out.set_header("Retry-After", std::to_string(Reply.RetryAfterSeconds));
    }
    Out.set_content(Reply.Body, "application/json");
}
} // namespace

class FServiceServer::FImpl
{
public:
    FImpl(FServiceContext& InContext, bool bInLogRequests) : Context(InContext), bLogRequests(bInLogRequests)
    {
        Server.new_task_queue = [] { return new httplib::ThreadPool(Threads); };
        Server.set_socket_options(&ExclusiveAddress);
        Server.set_payload_max_length(MaxBodyBytes);
        Server.set_read_timeout(5, 0);
        Server.set_write_timeout(10, 0);
        Server.set_keep_alive_timeout(KeepAliveSeconds);
        auto Serve = [this](const httplib::Request& In, httplib::Response& Out) { Answer(In, Out); };
        Server.Get(".*", Serve);
        Server.Post(".*", Serve);
        Server.Put(".*", Serve);
        Server.Delete(".*", Serve);
        // What httplib refuses itself (a body over the cap, an unknown verb) still answers JSON.
        Server.set_error_handler([](const httplib::Request&, httplib::Response& Out) {
            if (Out.body.empty())
            {
                const std::string Text = Out.status == 413 ? "That request is too large" : "Bad request";
                ToHttp(VNServiceReply::Error(Out.status, Text), Out);
            }
        });
        Server.set_exception_handler([](const httplib::Request&, httplib::Response& Out, std::exception_ptr) {
            ToHttp(VNServiceReply::Error(500, "The account server failed on that request"), Out);
        });
        Server.set_logger([this](const httplib::Request& In, const httplib::Response& Out) {
            if (bLogRequests)
            {
                LogInfo(In.method + " " + In.path + " " + std::to_string(Out.status) + " (" + CallerAddress(In) + ")");
            }
        });
    }

    void Answer(const httplib::Request& In, httplib::Response& Out)
    {
        ToHttp(AnswerServiceRequest(Context, FromHttp(In)), Out);
    }

    FServiceContext& Context;
    const bool bLogRequests;
    httplib::Server Server;
};

FServiceServer::FServiceServer(FServiceContext& InContext, bool bLogRequests)
    : Impl(std::make_unique<FImpl>(InContext, bLogRequests))
{
}

FServiceServer::~FServiceServer() = default;

bool FServiceServer::Listen(const std::string& Host, int InPort, std::string& Error)
{
    Port = InPort == 0 ? Impl->Server.bind_to_any_port(Host) : (Impl->Server.bind_to_port(Host, InPort) ? InPort : -1);
    if (Port <= 0)
    {
        Error = "Couldn't listen on " + Host + ":" + std::to_string(InPort) +
                " (in use, or not an address of this machine)";
        Port = -1;
        return false;
    }
    return true;
}

bool FServiceServer::Run()
{
    return Impl->Server.listen_after_bind();
}

void FServiceServer::Stop()
{
    Impl->Server.stop();
}
