/*
 * Carries the account client's requests to the server and turns each reply into a status and, when
 * the body is a JSON object, a parsed answer. The account and record calls go through Send, which
 * adds the token and counts requests in flight; Flush waits on that count. Answers arrive in
 * callbacks that hold the client weakly, so one that comes after the client is gone is dropped and
 * its caller hears nothing.
 */
#include "Vorna/Persistence/VNAccountClient.h"

#include "VNServiceText.h"

#include "Vorna/Settings/VornaLog.h"

#include "Http/HttpManager.h"
#include "Http/HttpUrl.h"

#include "Object/Reflection.h"
#include "Object/WeakObjectPtr.h"

#include "Core/StringUtil.h"

VN_IMPLEMENT_CLASS(UVNAccountClient)

namespace
{
// Account answers are small; a record is the largest.
constexpr size_t MaxAnswerBytes = 1024u * 1024u;
} // namespace

void UVNAccountClient::WarnOnceIfUnencrypted()
{
    if (!bWarnedUnencrypted && VNHttp::IsUnencryptedRemote(BaseUrl))
    {
        bWarnedUnencrypted = true;
        VN_LOG(LogVornaAccounts, Warning,
               "The account server %s is reached over plain http: sign-ins travel unencrypted",
               VNHttp::RedactUserInfo(BaseUrl).c_str());
    }
}

// Path is appended to BaseUrl as it stands, so callers must encode ids first. Without a BaseUrl
// the callback runs at once, before Send returns, with status 0, the same status that ErrorText
// words as an unreachable server.
void UVNAccountClient::Send(EHttpVerb Verb, const std::string& Path, const std::string& Body, bool bBearer,
                            FVNOnAnswer OnAnswer)
{
    // From here on OnAnswer can be called without testing whether the caller passed one.
    OnAnswer = OrNothing(std::move(OnAnswer));
    if (BaseUrl.empty())
    {
        OnAnswer(0, nullptr);
        return;
    }
    WarnOnceIfUnencrypted();
    FHttpRequest Request;
    Request.Verb = Verb;
    Request.Url = BaseUrl + Path;
    Request.TimeoutSeconds = Timeout;
    Request.MaxResponseBytes = MaxAnswerBytes;
    if (bBearer)
    {
        Request.SetHeader("Authorization", "Bearer " + Token);
    }
    if (!Body.empty())
    {
        Request.SetHeader("Content-Type", "application/json");
        Request.Body = Body;
    }
    ++Pending;
    TWeakObjectPtr<UVNAccountClient> Self(this);
    FHttpManager::Get().ProcessRequest(std::move(Request),
                                       [Self, OnAnswer = std::move(OnAnswer)](const FHttpResponse& Response)
                                       {
                                           UVNAccountClient* Client = Self.Get();
                                           if (!Client)
                                           {
                                               return;
                                           }
                                           // The count falls before the callback runs, so a
                                           // callback that sends a follow-up request raises it
                                           // again and Flush goes on waiting for that one too.
                                           --Client->Pending;
                                           FJson Answer;
                                           std::string Error;
                                           // A missing, oversized, malformed or non-object body
                                           // becomes a null answer while the status is passed on
                                           // unchanged. Callers therefore check both.
                                           const bool bObject =
                                               Response.HasAnswer() &&
                                               VNJson::Parse(Response.Body, Answer, Error, MaxAnswerBytes) &&
                                               Answer.is_object();
                                           OnAnswer(Response.Status, bObject ? &Answer : nullptr);
                                       });
}

// The pointer leads into Characters, so it holds only until that list next changes.
const FVNCharacterSummary* UVNAccountClient::FindCharacter(std::string_view Id) const
{
    for (const FVNCharacterSummary& Summary : Characters)
    {
        if (VNString::EqualsIgnoreCase(Summary.Id, Id))
        {
            return &Summary;
        }
    }
    return nullptr;
}

std::string UVNAccountClient::ErrorText(int32 Status, const FJson* Answer)
{
    std::string Error;
    if (Answer && VNJson::TryGetStringField(*Answer, "error", Error))
    {
        // The server's own words come first, but only as ForPlayer returns them. If nothing is
        // left, the status picks the text: 503 gives "(HTTP 503)" at the end.
        Error = Vorna::ServiceText::ForPlayer(Error);
        if (!Error.empty())
        {
            return Error;
        }
    }
    if (Status == 0)
    {
        return "Can't reach the account server: check your connection and try again";
    }
    if (Status == 401)
    {
        return "Your sign-in has run out: sign in again";
    }
    return VNPrintf("The account server couldn't do that (HTTP %d)", Status);
}

void UVNAccountClient::Flush(float Seconds)
{
    if (Pending < 1)
    {
        return;
    }
    TWeakObjectPtr<UVNAccountClient> Self(this);
    FHttpManager::Get().FlushUntil(Seconds,
                                   [Self]
                                   {
                                       const UVNAccountClient* Client = Self.Get();
                                       // The wait also ends when the client is destroyed
                                       // meanwhile, since its count can no longer be read.
                                       return !Client || Client->Pending < 1;
                                   });
}
