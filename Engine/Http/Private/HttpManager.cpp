/*
 * Drives HTTP transfers through one libcurl multi handle. ProcessRequest puts a request into
 * Active, or into Refused when it can't start. Tick lets libcurl work, has CollectFinished take
 * the finished transfers out, and runs the completions from a local list. FlushUntil repeats Tick
 * with short waits in between. The lists have no lock, so all calls belong on one thread.
 */
#include "Http/HttpManager.h"

#include "CurlTransfer.h"
#include "HttpLog.h"

#include "World/Ticker.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <thread>
#include <vector>

VN_DEFINE_LOG_CATEGORY(LogHttp, Log, VeryVerbose);

struct FHttpManager::FImpl
{
    CURLM* Multi = nullptr;
    // Owns the transfers whose easy handles are attached to Multi; a handle must leave Multi
    // before its entry is destroyed.
    std::vector<std::unique_ptr<FCurlTransfer>> Active;
    // Requests that could not start; they complete with status 0 on the next Tick.
    std::vector<std::pair<FHttpCompletion, FHttpResponse>> Refused;
    FTSTickerHandle TickerHandle;

    // Takes the transfers libcurl has finished out of Active, with their answers.
    std::vector<std::pair<FHttpCompletion, FHttpResponse>> CollectFinished();
};

std::vector<std::pair<FHttpCompletion, FHttpResponse>> FHttpManager::FImpl::CollectFinished()
{
    std::vector<std::pair<FHttpCompletion, FHttpResponse>> Finished;
    int Left = 0;
    while (CURLMsg* Message = curl_multi_info_read(Multi, &Left))
    {
        if (Message->msg != CURLMSG_DONE)
        {
            continue;
        }
        // Copied out first: curl_multi_remove_handle below invalidates the memory Message points
        // to.
        CURL* Easy = Message->easy_handle;
        const CURLcode Result = Message->data.result;
        auto It = std::find_if(Active.begin(), Active.end(),
                               [Easy](const std::unique_ptr<FCurlTransfer>& T) { return T->GetHandle() == Easy; });
        if (It == Active.end())
        {
            continue;
        }
        curl_multi_remove_handle(Multi, Easy);
        // The completion and the response are taken before erase destroys the transfer.
        Finished.emplace_back(std::move((*It)->Completion), (*It)->MakeResponse(Result));
        Active.erase(It);
    }
    return Finished;
}

FHttpManager& FHttpManager::Get()
{
    static FHttpManager Manager;
    return Manager;
}

FHttpManager::FHttpManager() : Impl(std::make_unique<FImpl>())
{
    curl_global_init(CURL_GLOBAL_DEFAULT);
    Impl->Multi = curl_multi_init();
    Impl->TickerHandle = FTSTicker::GetCoreTicker().AddTicker(
        [this](float DeltaSeconds)
        {
            Tick(DeltaSeconds);
            return true;
        });
}

FHttpManager::~FHttpManager()
{
    // The ticker's lambda holds this, so it goes before anything it uses.
    FTSTicker::GetCoreTicker().RemoveTicker(Impl->TickerHandle);
    // libcurl wants easy handles detached before they are cleaned up, and the multi handle cleaned
    // up after that.
    for (const std::unique_ptr<FCurlTransfer>& Transfer : Impl->Active)
    {
        curl_multi_remove_handle(Impl->Multi, Transfer->GetHandle());
    }
    Impl->Active.clear();
    curl_multi_cleanup(Impl->Multi);
    curl_global_cleanup();
}

void FHttpManager::ProcessRequest(FHttpRequest Request, FHttpCompletion Completion)
{
    // Kept for the log line below, since Request is moved into the transfer.
    const EHttpVerb Verb = Request.Verb;
    auto Transfer = std::make_unique<FCurlTransfer>(std::move(Request), std::move(Completion));
    std::string Error;
    if (!Impl->Multi)
    {
        Error = "libcurl could not start";
    }
    else if (Transfer->Prepare(Error) && curl_multi_add_handle(Impl->Multi, Transfer->GetHandle()) != CURLM_OK)
    {
        Error = "libcurl could not take the request";
    }
    // A non-empty Error is what marks a refusal, so Prepare has to fill it whenever it returns
    // false.
    if (!Error.empty())
    {
        VN_LOG(LogHttp, Warning, "A %s request was not sent: %s", LexToString(Verb), Error.c_str());
        FHttpResponse Response;
        Response.Error = std::move(Error);
        // The completion went into the transfer above and is taken back before the transfer is
        // destroyed on return.
        Impl->Refused.emplace_back(std::move(Transfer->Completion), std::move(Response));
        return;
    }
    Impl->Active.push_back(std::move(Transfer));
}

void FHttpManager::Tick(float)
{
    std::vector<std::pair<FHttpCompletion, FHttpResponse>> Finished;
    // Swapping empties Refused, so a request refused by a completion below waits for the next Tick
    // and doesn't change the list being walked.
    Finished.swap(Impl->Refused);
    // Also keeps a null Multi away from libcurl, because Active gains entries only when Multi
    // exists.
    if (!Impl->Active.empty())
    {
        int Running = 0;
        curl_multi_perform(Impl->Multi, &Running);
        for (auto& Entry : Impl->CollectFinished())
        {
            Finished.push_back(std::move(Entry));
        }
    }
    // libcurl is out of the picture now: completions may start requests or tick again.
    for (auto& [Completion, Response] : Finished)
    {
        if (Completion)
        {
            Completion(Response);
        }
    }
}

int32 FHttpManager::GetNumPending() const
{
    return static_cast<int32>(Impl->Active.size() + Impl->Refused.size());
}

void FHttpManager::WaitForActivity(double MaxSeconds)
{
    if (Impl->Active.empty() || !Impl->Multi || !std::isfinite(MaxSeconds) || MaxSeconds <= 0.0)
    {
        return;
    }
    // The 60 second limit keeps the product within int. 0.0045 s becomes 4 ms; 0.0004 s becomes 0
    // and is raised to 1, so the poll doesn't return at once.
    const int Milliseconds = static_cast<int>(std::min(MaxSeconds, 60.0) * 1000.0);
    curl_multi_poll(Impl->Multi, nullptr, 0, Milliseconds < 1 ? 1 : Milliseconds, nullptr);
}

bool FHttpManager::Flush(double MaxSeconds)
{
    return FlushUntil(MaxSeconds, [this] { return GetNumPending() == 0; });
}

bool FHttpManager::FlushUntil(double MaxSeconds, const std::function<bool()>& IsDone)
{
    // Real time, whatever clock a test has installed: this waits on the network.
    using FClock = std::chrono::steady_clock;
    const FClock::time_point Start = FClock::now();
    FClock::time_point Previous = Start;
    while (!IsDone())
    {
        const FClock::time_point Now = FClock::now();
        const double Elapsed = std::chrono::duration<double>(Now - Start).count();
        // Written as a negation so that a NaN limit ends the loop. With a limit of 0, the answer
        // is false without a single Tick unless IsDone already holds.
        if (!(Elapsed < MaxSeconds))
        {
            return false;
        }
        Tick(std::chrono::duration<float>(Now - Previous).count());
        Previous = Now;
        if (IsDone())
        {
            return true;
        }
        // Slices of at most 10 ms let IsDone be asked again soon, even when its answer doesn't
        // depend on the network.
        WaitForActivity(std::min(0.01, MaxSeconds - Elapsed));
        if (Impl->Active.empty())
        {
            // Nothing to wait on: keep the loop from spinning while the caller's work is elsewhere.
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    }
    return true;
}
