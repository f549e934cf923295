// One request to the services and its answer, apart from the HTTP library:
// what the routes read (verb, decoded path, body, the Authorization header,
// the caller's address) and what they answer (a status and a JSON body).
// FServiceContext is what every route shares: the store, the sign-in limiter,
// the clock and the settings. It outlives the server that answers with it.
#pragma once
#include "ServiceJson.h"
#include "ServiceStore.h"
#include "SignInLimiter.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

struct FServiceRequest
{
    std::string Method;
    // Percent-encoding decoded; split at "/" into Segments (the empty first one dropped).
    std::string Path;
    std::vector<std::string> Segments;
    std::string Body;
    std::string Authorization;
    std::string Address;
};

struct FServiceReply
{
    int Status = 200;
    std::string Body;
    // Sent as Retry-After when above 0.
    int64_t RetryAfterSeconds = 0;
};

struct FServiceSettings
{
    int64_t SessionSeconds = 30 * 24 * 3600;
    int64_t TicketSeconds = 120;
    // The bearer token servers must send (PLAYER_SERVICE_TOKEN); empty: every server is turned away.
    std::string ServerToken;
    // Unix seconds.
    std::function<int64_t()> Now;
};

struct FServiceContext
{
    FServiceStore& Store;
    FServiceSettings Settings;
    FSignInLimiter Limiter;

    int64_t Now() const;
};

namespace VNServiceReply
{
FServiceReply Json(int Status, const FServiceJson& Body);
FServiceReply Error(int Status, const std::string& Text);
} // namespace VNServiceReply

// The segments of a decoded path: "/me/characters/x" gives "me", "characters", "x".
std::vector<std::string> SplitPath(const std::string& Path);
