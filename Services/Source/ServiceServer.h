// The services on HTTP: one listening address, a bounded pool of threads, a
// cap on request bodies and on the time a slow client may take, and one log
// line per request (verb, path, status, address; never a header or a body).
// Behind a proxy on the same machine, the caller's address is the one the
// proxy forwards (X-Forwarded-For), so that sign-ins are limited per player.
// Owns its HTTP server; the context it answers with belongs to the caller.
#pragma once
#include "ServiceRequest.h"

#include <memory>
#include <string>

class FServiceServer
{
public:
    static constexpr size_t MaxBodyBytes = 1024 * 1024;

    explicit FServiceServer(FServiceContext& InContext, bool bLogRequests = true);
    ~FServiceServer();
    FServiceServer(const FServiceServer&) = delete;
    FServiceServer& operator=(const FServiceServer&) = delete;

    // Binds and listens (port 0: any free one); false with Error set when it can't.
    bool Listen(const std::string& Host, int Port, std::string& Error);
    int GetPort() const { return Port; }
    // Answers until Stop; returns false when the server failed instead.
    bool Run();
    // From any thread: Run returns once the answers under way are sent.
    void Stop();

private:
    class FImpl;
    std::unique_ptr<FImpl> Impl;
    int Port = -1;
};
