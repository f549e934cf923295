// One HTTP exchange as the engine's HTTP layer sees it: what goes out (verb,
// URL, headers, body, a time-out for the whole request, a cap on the answer)
// and what comes back (a status, the body, and why there was no answer).
// Status 0 means no HTTP answer at all: the request could not start, the host
// was unknown or refused the connection, TLS failed, the time ran out, or the
// answer grew past the cap.
#pragma once
#include "Core/CoreTypes.h"

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

enum class EHttpVerb : uint8
{
    Get,
    Post,
    Put,
    Delete,
};

const char* LexToString(EHttpVerb Verb);

struct FHttpHeader
{
    std::string Name;
    std::string Value;
};

struct FHttpRequest
{
    static constexpr float DefaultTimeoutSeconds = 30.0f;
    // The longest time-out a request may ask for; longer (or non-finite) values are cut to it.
    static constexpr float MaxTimeoutSeconds = 3600.0f;
    static constexpr size_t DefaultMaxResponseBytes = 1024u * 1024u;

    EHttpVerb Verb = EHttpVerb::Get;
    // http:// or https:// only. The path is sent as it stands: "." and ".." segments are not resolved.
    std::string Url;
    std::vector<FHttpHeader> Headers;
    // Sent with POST and PUT only; a GET or DELETE with a body is refused.
    std::string Body;
    // The whole request, connection included. Zero or less means the default.
    float TimeoutSeconds = DefaultTimeoutSeconds;
    // An answer body larger than this ends the request with status 0.
    size_t MaxResponseBytes = DefaultMaxResponseBytes;

    // Replaces an earlier header of the same name (names ignore case).
    void SetHeader(std::string_view Name, std::string_view Value);
    const std::string* FindHeader(std::string_view Name) const;
};

struct FHttpResponse
{
    // The HTTP status, or 0 when no answer came.
    int32 Status = 0;
    std::string Body;
    // Why there was no answer, for logs (never holds headers or bodies); empty with an answer.
    std::string Error;

    bool HasAnswer() const { return Status != 0; }
};

// Called exactly once per request, on the game thread, from FHttpManager::Tick (never from
// ProcessRequest itself). A completion that needs its issuer must hold it weakly and check it.
using FHttpCompletion = std::function<void(const FHttpResponse& Response)>;
