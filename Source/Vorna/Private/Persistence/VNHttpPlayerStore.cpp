/*
 * Keeps player records in a remote service over HTTP, with an optional copy in local files. Load,
 * Save and Admit each build a request and pass it to Send, which adds the token, counts the
 * request in Pending and hands the answer to their callback. A save writes the local copy first,
 * and a load turns to that copy when the service itself says it has no record. Flush waits on the
 * same Pending count, so a request that went round Send would not be waited for.
 */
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
    // The id has to be usable as a file name because records are also kept as files named after
    // it; without such an id the whole seat is refused.
    if (!VNJson::TryGetStringField(Answer, "characterId", CharacterId) || !Vorna::PlayerIds::IsUsableAsFileName(CharacterId))
    {
        return false;
    }
    Seat.CharacterId = CharacterId;
    VNJson::TryGetStringField(Answer, "name", Seat.Name);
    VNJson::TryGetStringField(Answer, "username", Seat.Username);
    const FJson* RecordObject = nullptr;
    std::string Error;
    // A missing or unreadable record doesn't refuse the seat. bHasRecord is then left as it was,
    // which tells the caller to load the record separately.
    if (VNJson::TryGetObjectField(Answer, "record", RecordObject) &&
        Vorna::RecordJson::FromJson(*RecordObject, Seat.Record, Error))
    {
        Seat.bHasRecord = true;
        // The id of the answer wins over whatever id the record text carries.
        Seat.Record.PlayerId = CharacterId;
    }
    return true;
}

// A 404 the service itself gave: no body, or a JSON one. A proxy's or web server's page is no word
// from the service about this player, so it is never taken for a new player.
bool IsServiceAnswer(const std::string& Body)
{
    if (VNString::TrimView(Body).empty())
    {
        return true;
    }
    FJson Parsed;
    std::string Error;
    return VNJson::Parse(Body, Parsed, Error, Vorna::RecordJson::MaxTextBytes);
}

// The service has no record of the player. A copy this server kept of an earlier save is the player's
// progress all the same: it is loaded, so that a record the service lost is never replaced by a new one.
EVNLoadResult LoadLocalCopy(const UVNJsonPlayerStore* Copy, const std::string& PlayerId, FVNPlayerRecord& Out)
{
    // With no copy to consult, the service's word stands and the player is new.
    if (!Copy)
    {
        return EVNLoadResult::New;
    }
    const EVNLoadResult Result = Copy->ReadRecordFile(PlayerId, Out);
    if (Result == EVNLoadResult::Found)
    {
        VN_LOG(LogVornaPlayers, Warning,
               "The player service has no record of %s: loading this server's copy (level %d, saved %s) instead",
               Vorna::PlayerIds::ForLog(PlayerId).c_str(), Out.Level, Out.SavedAt.empty() ? "at an unknown time" : Out.SavedAt.c_str());
    }
    else if (Result == EVNLoadResult::Failed)
    {
        VN_LOG(LogVornaPlayers, Warning,
               "The player service has no record of %s and this server's copy can't be read: not new, so not saved",
               Vorna::PlayerIds::ForLog(PlayerId).c_str());
    }
    return Result;
}
} // namespace

std::string UVNHttpPlayerStore::TokenFromEnvironment()
{
    const char* Raw = std::getenv("PLAYER_SERVICE_TOKEN");
    // getenv gives null for an unset variable, which becomes an empty token here.
    const std::string Value = VNString::Trim(Raw ? Raw : "");
    for (char C : Value)
    {
        // A line break inside the token would end the Authorization header early. The cast matters
        // where char is signed: byte 0xC3 would be -61 there, below 0x20, and would be taken for a
        // control character.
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
    // The address and the token are both needed: redeeming a ticket is a request to the service
    // that carries the token.
    return !Url.empty() && !Token.empty();
}

void UVNHttpPlayerStore::WarnOnceIfUnencrypted()
{
    // The flag belongs to this store, so the warning comes with its first affected request and not
    // with each one after it.
    if (!bWarnedUnencrypted && !Token.empty() && VNHttp::IsUnencryptedRemote(Url))
    {
        bWarnedUnencrypted = true;
        VN_LOG(LogVornaPlayers, Warning,
               "The player service at %s is reached over plain http: its token travels unencrypted",
               VNHttp::RedactUserInfo(Url).c_str());
    }
}

// Sends one request and passes its answer on, whatever the status: judging the answer is left to
// OnAnswer. Body is used for Put and Post and dropped for other verbs.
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
    // Counted before the request is handed over, so that even an answer arriving at once finds its
    // own count to take back.
    ++Pending;
    TWeakObjectPtr<UVNHttpPlayerStore> Self(this);
    FHttpManager::Get().ProcessRequest(std::move(Request),
                                       [Self, OnAnswer = std::move(OnAnswer)](const FHttpResponse& Response)
                                       {
                                           // The store may be destroyed while the request is under
                                           // way. Its count is then left alone, but OnAnswer still
                                           // runs, so callbacks given to Send must not use the
                                           // store without a check of their own.
                                           if (UVNHttpPlayerStore* Store = Self.Get())
                                           {
                                               --Store->Pending;
                                           }
                                           OnAnswer(Response);
                                       });
}

// Asks the service for the record and answers Found, New or Failed through OnLoaded. New and
// Failed must stay apart: a new player may be saved over nothing, while a failed load must not
// lead to a default record replacing the real one.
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
    // Taken out of the store here so that the answer can reach the copy without touching the
    // store, which may be gone by then.
    TWeakObjectPtr<UVNJsonPlayerStore> WeakBackup = Backup;
    Send(EHttpVerb::Get, Path, std::string(),
         [PlayerId, WeakBackup, OnLoaded = std::move(OnLoaded)](const FHttpResponse& Response)
         {
             FVNPlayerRecord Record;
             std::string Why;
             // FromText runs for a 200 alone. If it refuses the text, Why keeps its explanation
             // and the load ends as Failed at the bottom.
             if (Response.Status == 200 && Vorna::RecordJson::FromText(Response.Body, Record, Why))
             {
                 // The record is filed under the id that was asked for, not the one in the text.
                 Record.PlayerId = PlayerId;
                 OnLoaded(EVNLoadResult::Found, Record);
                 return;
             }
             if (Response.Status == 404 && IsServiceAnswer(Response.Body))
             {
                 // The copy's result is passed on as it is: Found loads the older save, New
                 // confirms a new player, and Failed keeps an unreadable copy from being mistaken
                 // for no copy.
                 const EVNLoadResult Result = LoadLocalCopy(WeakBackup.Get(), PlayerId, Record);
                 OnLoaded(Result, Result == EVNLoadResult::Found ? Record : FVNPlayerRecord());
                 return;
             }
             // A 404 that gets here had a body that isn't JSON, so it counts as a failure and not
             // as a new player.
             if (Response.Status == 404)
             {
                 Why = "a page that isn't the player service's answer: is PlayerServiceUrl right?";
             }
             else if (Response.Status != 200)
             {
                 Why = Vorna::ServiceText::WhyFailed(Response);
             }
             VN_LOG(LogVornaPlayers, Warning, "Loading %s from the player service failed (%s)%s%s",
                    Vorna::PlayerIds::ForLog(PlayerId).c_str(), Vorna::ServiceText::StatusForLog(Response.Status).c_str(),
                    Why.empty() ? "" : ": ", Why.c_str());
             OnLoaded(EVNLoadResult::Failed, FVNPlayerRecord());
         });
}

// Writes the local copy, then sends the record to the service. OnSaved reports the service's
// result alone: a failed copy doesn't fail the save, and a good copy doesn't make up for a service
// that refused.
void UVNHttpPlayerStore::Save(const FVNPlayerRecord& Record, FVNOnSaved OnSaved)
{
    OnSaved = OrNothing(std::move(OnSaved));
    // The copy comes before the request, so this progress is on disk even if the service never
    // answers.
    if (UVNJsonPlayerStore* Copy = Backup.Get())
    {
        std::string Why;
        const bool bCopied = Copy->WriteRecordFile(Record, Why);
        if (!bCopied && !bBackupFailing)
        {
            // Once until it works again: every save of every player would say the same.
            VN_LOG(LogVornaPlayers, Warning, "This server's copies of the records aren't being kept: %s", Why.c_str());
        }
        // Cleared by the next copy that works, so a later failure is reported again.
        bBackupFailing = !bCopied;
    }
    std::string Text;
    std::string Error;
    const std::string Path = PlayerPath(Record.PlayerId);
    // Nothing is sent for an id that can't form a path or a record that can't be written as text;
    // OnSaved then runs before Save returns.
    if (Path.empty() || !Vorna::RecordJson::ToText(Record, Text, Error))
    {
        OnSaved(false);
        return;
    }
    // Copied because the answer can come after the caller's record is gone.
    const std::string PlayerId = Record.PlayerId;
    Send(EHttpVerb::Put, Path, std::move(Text),
         [PlayerId, OnSaved = std::move(OnSaved)](const FHttpResponse& Response)
         {
             if (Response.Status == 200)
             {
                 OnSaved(true);
                 return;
             }
             const std::string Why = Vorna::ServiceText::WhyFailed(Response);
             VN_LOG(LogVornaPlayers, Warning, "Saving %s to the player service failed (%s): kept, will retry%s%s",
                    Vorna::PlayerIds::ForLog(PlayerId).c_str(), Vorna::ServiceText::StatusForLog(Response.Status).c_str(),
                    Why.empty() ? "" : "; ", Why.c_str());
             OnSaved(false);
         });
}

// Redeems a join ticket for a seat. OnAdmitted gets either the seat with an empty reason, or an
// empty seat with a reason the player can be shown.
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
             // The body is parsed whatever the status, since a refusal can explain itself in an
             // "error" field.
             const bool bObject = Response.HasAnswer() &&
                                  VNJson::Parse(Response.Body, Answer, Error, Vorna::RecordJson::MaxTextBytes) &&
                                  Answer.is_object();
             FVNSeat Seat;
             // A 200 alone isn't enough: without an object naming a usable character the player is
             // refused.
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
             // Used when the service gave no reason or ForPlayer left nothing of it. A 503 with an
             // empty body, for example, becomes "The server couldn't check your sign-in (HTTP
             // 503)".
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
                                       // A destroyed store ends the wait too, since its count can
                                       // no longer fall.
                                       return !Store || Store->Pending <= 0;
                                   });
}

std::string UVNHttpPlayerStore::Describe() const
{
    // User info is cut from the address because this text is written to the log.
    return VNPrintf("the player service at %s%s", VNHttp::RedactUserInfo(Url).c_str(),
                    Token.empty() ? " (no PLAYER_SERVICE_TOKEN: it will refuse)" : "");
}
