#include "Vorna/Persistence/VNHttpPlayerStore.h"

#include "Vorna/Persistence/VNPlayerIds.h"
#include "Vorna/Persistence/VNRecordJson.h"
#include "VNServiceText.h"

#include "Vorna/Settings/VornaLog.h"

#include "Http/HttpManager.h"
#include "Http/HttpUrl.h"

#include "Object/Reflection.h"

#include "Core/StringUtil.h"

#include <cstdlib>

VN_IMPLEMENT_CLASS(UVNHttpPlayerStore,
    VN_FIELD(Url),
    VN_FIELD(Timeout),
    VN_FIELD(Pending))

namespace
{
// "players/<id>", or empty when the id would not stay one path segment.
std::string PlayerPath(const std::string& Id)
{
    std::string Segment;
    return VNHttp::EncodePathSegment(Id, Segment) ? "players/" + Segment : std::string();
}

// The seat of a 200 answer; false when the answer names no character this server can keep.
bool ReadSeat(const FJson& Answer, FVNSeat& Seat)
{
    std::string CharacterId;
    if (!VNJson::TryGetStringField(Answer, "characterId", CharacterId) || !Vorna::PlayerIds::IsUsableAsFileName(CharacterId))
    {
        return false;
    }
    Seat.CharacterId = CharacterId;
    VNJson::TryGetStringField(Answer, "name", Seat.Name);
    VNJson::TryGetStringField(Answer, "username", Seat.Username);
    const FJson* RecordObject = nullptr;
    std::string Error;
    if (VNJson::TryGetObjectField(Answer, "record", RecordObject) &&
        Vorna::RecordJson::FromJson(*RecordObject, Seat.Record, Error))
    {
        Seat.bHasRecord = true;
        Seat.Record.PlayerId = CharacterId;
    }
    return true;
}
} // namespace

std::string UVNHttpPlayerStore::TokenFromEnvironment()
{
    const char* Raw = std::getenv("PLAYER_SERVICE_TOKEN");
    const std::string Value = VNString::Trim(Raw ? Raw : "");
    for (char C : Value)
    {
        if (static_cast<unsigned char>(C) < 0x20 || C == 0x7F)
        {
            VN_LOG(LogVornaPlayers, Warning, "PLAYER_SERVICE_TOKEN holds a control character: it is ignored");
            return std::string();
        }
    }
    return Value;
}

bool UVNHttpPlayerStore::ChecksSignIns() const
{
    return !Url.empty() && !Token.empty();
}

void UVNHttpPlayerStore::WarnOnceIfUnencrypted()
{
    if (!bWarnedUnencrypted && !Token.empty() && VNHttp::IsUnencryptedRemote(Url))
    {
        bWarnedUnencrypted = true;
        VN_LOG(LogVornaPlayers, Warning,
               "The player service at %s is reached over plain http: its token travels unencrypted",
               VNHttp::RedactUserInfo(Url).c_str());
    }
}

void UVNHttpPlayerStore::Send(EHttpVerb Verb, const std::string& Path, std::string Body, FHttpCompletion OnAnswer)
{
    WarnOnceIfUnencrypted();
    FHttpRequest Request;
    Request.Verb = Verb;
    Request.Url = VNHttp::JoinPath(Url, Path);
    Request.TimeoutSeconds = Timeout;
    Request.SetHeader("Authorization", "Bearer " + Token);
    if (Request.Verb == EHttpVerb::Put || Request.Verb == EHttpVerb::Post)
    {
        Request.SetHeader("Content-Type", "application/json");
        Request.Body = std::move(Body);
    }
    ++Pending;
    TWeakObjectPtr<UVNHttpPlayerStore> Self(this);
    FHttpManager::Get().ProcessRequest(std::move(Request),
                                       [Self, OnAnswer = std::move(OnAnswer)](const FHttpResponse& Response)
                                       {
                                           if (UVNHttpPlayerStore* Store = Self.Get())
                                           {
                                               --Store->Pending;
                                           }
                                           OnAnswer(Response);
                                       });
}

void UVNHttpPlayerStore::Load(const std::string& PlayerId, FVNOnLoaded OnLoaded)
{
    OnLoaded = OrNothing(std::move(OnLoaded));
    const std::string Path = PlayerPath(PlayerId);
    if (Path.empty())
    {
        VN_LOG(LogVornaPlayers, Warning, "Loading %s from the player service failed (the id can't be sent)",
               Vorna::PlayerIds::ForLog(PlayerId).c_str());
        OnLoaded(EVNLoadResult::Failed, FVNPlayerRecord());
        return;
    }
    Send(EHttpVerb::Get, Path, std::string(),
         [PlayerId, OnLoaded = std::move(OnLoaded)](const FHttpResponse& Response)
         {
             FVNPlayerRecord Record;
             std::string Error;
             if (Response.Status == 200 && Vorna::RecordJson::FromText(Response.Body, Record, Error))
             {
                 Record.PlayerId = PlayerId;
                 OnLoaded(EVNLoadResult::Found, Record);
                 return;
             }
             if (Response.Status == 404)
             {
                 OnLoaded(EVNLoadResult::New, FVNPlayerRecord());
                 return;
             }
             VN_LOG(LogVornaPlayers, Warning, "Loading %s from the player service failed (%s)",
                    Vorna::PlayerIds::ForLog(PlayerId).c_str(), Vorna::ServiceText::StatusForLog(Response.Status).c_str());
             OnLoaded(EVNLoadResult::Failed, FVNPlayerRecord());
         });
}

void UVNHttpPlayerStore::Save(const FVNPlayerRecord& Record, FVNOnSaved OnSaved)
{
    OnSaved = OrNothing(std::move(OnSaved));
    if (UVNJsonPlayerStore* Copy = Backup.Get())
    {
        Copy->WriteRecordFile(Record);
    }
    std::string Text;
    std::string Error;
    const std::string Path = PlayerPath(Record.PlayerId);
    if (Path.empty() || !Vorna::RecordJson::ToText(Record, Text, Error))
    {
        OnSaved(false);
        return;
    }
    const std::string PlayerId = Record.PlayerId;
    Send(EHttpVerb::Put, Path, std::move(Text),
         [PlayerId, OnSaved = std::move(OnSaved)](const FHttpResponse& Response)
         {
             if (Response.Status == 200)
             {
                 OnSaved(true);
                 return;
             }
             VN_LOG(LogVornaPlayers, Warning, "Saving %s to the player service failed (%s): kept, will retry",
                    Vorna::PlayerIds::ForLog(PlayerId).c_str(), Vorna::ServiceText::StatusForLog(Response.Status).c_str());
             OnSaved(false);
         });
}

void UVNHttpPlayerStore::Admit(const std::string& Ticket, FVNOnAdmitted OnAdmitted)
{
    OnAdmitted = OrNothing(std::move(OnAdmitted));
    FJson Body = FJson::object();
    Body["ticket"] = Ticket;
    Send(EHttpVerb::Post, "join-tickets/redeem", VNJson::DumpCondensed(Body),
         [OnAdmitted = std::move(OnAdmitted)](const FHttpResponse& Response)
         {
             FJson Answer;
             std::string Error;
             const bool bObject = Response.HasAnswer() &&
                                  VNJson::Parse(Response.Body, Answer, Error, Vorna::RecordJson::MaxTextBytes) &&
                                  Answer.is_object();
             FVNSeat Seat;
             if (Response.Status == 200 && bObject && ReadSeat(Answer, Seat))
             {
                 OnAdmitted(true, Seat, std::string());
                 return;
             }
             std::string Reason;
             if (bObject && VNJson::TryGetStringField(Answer, "error", Reason))
             {
                 Reason = Vorna::ServiceText::ForPlayer(Reason);
             }
             if (Reason.empty())
             {
                 Reason = Response.HasAnswer()
                              ? VNPrintf("The server couldn't check your sign-in (HTTP %d)", Response.Status)
                              : std::string("The server couldn't check your sign-in: try again in a moment");
             }
             VN_LOG(LogVornaPlayers, Warning, "A join ticket wasn't redeemed (%s): %s",
                    Vorna::ServiceText::StatusForLog(Response.Status).c_str(), Reason.c_str());
             OnAdmitted(false, FVNSeat(), Reason);
         });
}

void UVNHttpPlayerStore::Flush(float Seconds)
{
    TWeakObjectPtr<UVNHttpPlayerStore> Self(this);
    FHttpManager::Get().FlushUntil(Seconds,
                                   [Self]
                                   {
                                       const UVNHttpPlayerStore* Store = Self.Get();
                                       return !Store || Store->Pending <= 0;
                                   });
}

std::string UVNHttpPlayerStore::Describe() const
{
    return VNPrintf("the player service at %s%s", VNHttp::RedactUserInfo(Url).c_str(),
                    Token.empty() ? " (no PLAYER_SERVICE_TOKEN: it will refuse)" : "");
}
