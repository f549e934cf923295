// FHttpManager: the process's HTTP requests, all in flight together on
// libcurl's multi interface and driven from the game thread: the core ticker
// calls Tick every frame, and shutdown code may Flush for a bounded time.
// There are no threads of our own; completions run inside Tick, after libcurl
// has returned, so a completion may start new requests or tick again.
// Redirects are never followed, and nothing here logs headers or bodies.
#pragma once
#include "Http/HttpRequest.h"

#include "Core/CoreTypes.h"

#include <functional>
#include <memory>

class FHttpManager
{
public:
    // The process's manager; made on first use, which also hooks it to the core ticker.
    static FHttpManager& Get();

    FHttpManager();
    ~FHttpManager();
    FHttpManager(const FHttpManager&) = delete;
    FHttpManager& operator=(const FHttpManager&) = delete;

    // Starts the request. A request that can't start (a bad verb, URL or header) still
    // completes, with status 0, on the next Tick.
    void ProcessRequest(FHttpRequest Request, FHttpCompletion Completion);

    // Moves every request on and runs the completions of those that finished.
    void Tick(float DeltaSeconds);

    // Requests started and not yet completed.
    int32 GetNumPending() const;

    // Waits at most MaxSeconds for network activity on the pending requests (returns at once
    // when there is none to wait for). Use between Ticks instead of a plain sleep.
    void WaitForActivity(double MaxSeconds);

    // Ticks until nothing is pending or MaxSeconds (real time) have passed; true when nothing is pending.
    bool Flush(double MaxSeconds);
    // The same until IsDone answers true (checked before each tick and after it): for callers
    // that wait for their own requests only. True when IsDone was reached in time.
    bool FlushUntil(double MaxSeconds, const std::function<bool()>& IsDone);

private:
    struct FImpl;
    std::unique_ptr<FImpl> Impl;
};
