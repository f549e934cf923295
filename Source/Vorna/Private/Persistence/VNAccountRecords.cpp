// The record calls of the account client: a character's stored record, read
// and written in the one record encoding. They never drop the session.
#include "Vorna/Persistence/VNAccountClient.h"

#include "Vorna/Persistence/VNPlayerIds.h"
#include "Vorna/Persistence/VNRecordJson.h"
#include "VNServiceText.h"

#include "Vorna/Settings/VornaLog.h"

#include "Http/HttpUrl.h"

#include "Object/WeakObjectPtr.h"

namespace
{
// "/me/characters/<id>/record", or empty when the id would not stay one path segment.
std::string RecordPath(const std::string& CharacterId)
{
    // Both record calls test for the empty path before they send, so an id that can't be encoded
    // never reaches the server.
    std::string Segment;
    return VNHttp::EncodePathSegment(CharacterId, Segment) ? "/me/characters/" + Segment + "/record" : std::string();
}
} // namespace

// Ends in one of three results: Found with the record, New with an empty one, or Failed. When
// signed out or given an unusable id it fails at once, inside the call.
void UVNAccountClient::FetchRecord(const std::string& CharacterId, FVNOnLoaded OnLoaded)
{
    OnLoaded = OrNothing(std::move(OnLoaded));
    const std::string Path = RecordPath(CharacterId);
    if (!IsSignedIn() || Path.empty())
    {
        OnLoaded(EVNLoadResult::Failed, FVNPlayerRecord());
        return;
    }
    TWeakObjectPtr<UVNAccountClient> Self(this);
    Send(EHttpVerb::Get, Path, std::string(), true,
         [Self, CharacterId, OnLoaded = std::move(OnLoaded)](int32 Status, const FJson* Answer)
         {
             if (!Self.IsValid())
             {
                 return;
             }
             FVNPlayerRecord Record;
             std::string Error;
             if (Status == 200 && Answer && Vorna::RecordJson::FromJson(*Answer, Record, Error))
             {
                 // The id asked for replaces whatever the decoded record carries. PutRecord builds
                 // its path from this field, so a later save goes back to the same character.
                 Record.PlayerId = CharacterId;
                 OnLoaded(EVNLoadResult::Found, Record);
                 return;
             }
             // Only a 404 counts as a new character. A 200 whose body can't be decoded falls
             // through to Failed, so an unreadable record is not mistaken for one that doesn't
             // exist yet.
             if (Status == 404)
             {
                 OnLoaded(EVNLoadResult::New, FVNPlayerRecord());
                 return;
             }
             VN_LOG(LogVornaAccounts, Warning, "Loading the character %s from the account failed (%s)",
                    Vorna::PlayerIds::ForLog(CharacterId).c_str(), Vorna::ServiceText::StatusForLog(Status).c_str());
             OnLoaded(EVNLoadResult::Failed, FVNPlayerRecord());
         });
}

void UVNAccountClient::PutRecord(const FVNPlayerRecord& Record, FVNOnSaved OnSaved)
{
    OnSaved = OrNothing(std::move(OnSaved));
    std::string Body;
    std::string Error;
    const std::string Path = RecordPath(Record.PlayerId);
    // The record is turned into text here, before anything is sent, so one that can't be encoded
    // fails without a request.
    if (!IsSignedIn() || Path.empty() || !Vorna::RecordJson::ToText(Record, Body, Error))
    {
        OnSaved(false);
        return;
    }
    TWeakObjectPtr<UVNAccountClient> Self(this);
    // The callback needs its own copy of the id for the log, because Record is a reference that
    // may be gone when the answer arrives.
    const std::string PlayerId = Record.PlayerId;
    Send(EHttpVerb::Put, Path, Body, true,
         [Self, PlayerId, OnSaved = std::move(OnSaved)](int32 Status, const FJson*)
         {
             if (!Self.IsValid())
             {
                 return;
             }
             // The answer's body is not looked at: status 200 alone means saved.
             if (Status == 200)
             {
                 OnSaved(true);
                 return;
             }
             VN_LOG(LogVornaAccounts, Warning, "Saving the character %s to the account failed (%s): kept, will retry",
                    Vorna::PlayerIds::ForLog(PlayerId).c_str(), Vorna::ServiceText::StatusForLog(Status).c_str());
             OnSaved(false);
         });
}
