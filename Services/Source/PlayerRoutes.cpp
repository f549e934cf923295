/*
 * Answers game servers, which prove themselves with one shared token instead of a player's
 * session. AnswerPlayerRequest first matches the path, then checks the token, then hands over to
 * Player, Redeem or KeepRuns. Redeem is the other end of the account service's join tickets: it
 * turns the ticket's fingerprint back into a character and sends its record along.
 */
#include "PlayerRoutes.h"

#include "AccountRules.h"
#include "RecordJson.h"
#include "Secrets.h"
#include "ServiceLog.h"

namespace
{
using VNServiceReply::Error;
using VNServiceReply::Json;

constexpr size_t MaxRunsPerBatch = 5000;
const char* const RunOut = "That sign-in has run out: choose your character again";

// The empty test comes first: without it, an unset token would make "Bearer " with nothing after
// it a match.
bool IsServer(const FServiceContext& Context, const FServiceRequest& Request)
{
    const std::string& Token = Context.Settings.ServerToken;
    return !Token.empty() && VNSecrets::SameSecret(Request.Authorization, "Bearer " + Token);
}

// Unlike the account service's record request, this asks for no owner: the server's token is
// enough to read or replace the record of any usable id.
FServiceReply Player(FServiceContext& Context, const FServiceRequest& Request, const std::string& Id)
{
    if (!VNAccountRules::IsUsableId(Id))
    {
        return Error(400, "That is no player id");
    }
    if (Request.Method == "GET")
    {
        const std::optional<FRecordRow> Stored = Context.Store.LoadRecord(Id);
        return Stored ? FServiceReply{200, Stored->Body, 0} : Error(404, "No record of that player yet");
    }
    const std::optional<FRecordRow> Row = VNRecordJson::Read(Request.Body);
    if (!Row)
    {
        return Error(400, "A record is one JSON object");
    }
    Context.Store.SaveRecord(Id, *Row, Context.Now());
    return Json(200, FServiceJson::object());
}

// Falls back to a new record both when none is stored and when the stored text isn't a JSON
// object. The new record is only returned, not saved here.
FServiceJson StoredOrNewRecord(FServiceContext& Context, const std::string& Id)
{
    if (const std::optional<FRecordRow> Stored = Context.Store.LoadRecord(Id))
    {
        FServiceJson Record = VNServiceJson::Parse(Stored->Body);
        if (Record.is_object())
        {
            return Record;
        }
    }
    return VNRecordJson::NewRecord(Id);
}

FServiceReply Redeem(FServiceContext& Context, const FServiceRequest& Request)
{
    const std::string Ticket = VNServiceJson::StringMember(VNServiceJson::Parse(Request.Body), "ticket").value_or("");
    if (Ticket.empty())
    {
        return Error(400, "No join ticket came with you: choose your character again");
    }
    const std::optional<FTicketRow> Taken = Context.Store.TakeTicket(VNSecrets::Fingerprint(Ticket));
    // The ticket is taken before its time is looked at. The end is exclusive: one with ExpiresAt
    // 1060 still works at 1059 and is refused at 1060.
    if (!Taken || Taken->ExpiresAt <= Context.Now())
    {
        return Error(403, RunOut);
    }
    const std::optional<FCharacterRow> Character = Context.Store.FindCharacter(Taken->CharacterId);
    const std::optional<FAccountRow> Account = Context.Store.FindAccount(Taken->AccountKey);
    // The character may have been deleted since the ticket was made, so both rows are read afresh
    // and their ownership compared again.
    if (!Character || !Account || Character->AccountKey != Account->Key)
    {
        return Error(403, "That character was deleted: choose another");
    }
    LogInfo("A server redeemed a join ticket of " + Account->Username + " for " + Character->Id + " (" +
            Character->Name + ")");
    return Json(200, FServiceJson{{"characterId", Character->Id},
                                  {"name", Character->Name},
                                  {"username", Account->Username},
                                  {"record", StoredOrNewRecord(Context, Character->Id)}});
}

std::string StringOf(const FServiceJson& Run, const char* Key)
{
    return VNServiceJson::StringMember(Run, Key).value_or("");
}

FServiceReply KeepRuns(FServiceContext& Context, const FServiceRequest& Request)
{
    const FServiceJson Body = VNServiceJson::Parse(Request.Body);
    // A body that isn't an object gets end() here, and the tests below run in this order so that
    // end() is never dereferenced.
    const auto Runs = Body.is_object() ? Body.find("runs") : Body.end();
    if (!Body.is_object() || Runs == Body.end() || !Runs->is_array() || Runs->size() > MaxRunsPerBatch)
    {
        return Error(400, "Obstacle runs come as {\"runs\": [...]}, at most " + std::to_string(MaxRunsPerBatch));
    }
    // Rows are gathered first and stored in one call after the loop, so one bad element refuses
    // the batch before anything is kept.
    std::vector<FRunRow> Rows;
    for (const FServiceJson& Run : *Runs)
    {
        if (!Run.is_object())
        {
            return Error(400, "Each obstacle run is a JSON object");
        }
        // The four named members are copied out, empty when not found, and the run's whole JSON
        // text is kept beside them, so its other members aren't lost.
        Rows.push_back(FRunRow{StringOf(Run, "zone"), StringOf(Run, "tripId"), StringOf(Run, "playerId"),
                               StringOf(Run, "obstacle"), VNServiceJson::Text(Run)});
    }
    Context.Store.AddRuns(Rows, Context.Now());
    return Json(200, FServiceJson{{"kept", Rows.size()}});
}
} // namespace

std::optional<FServiceReply> AnswerPlayerRequest(FServiceContext& Context, const FServiceRequest& Request)
{
    const std::vector<std::string>& S = Request.Segments;
    const bool bPlayer = S.size() == 2 && S[0] == "players" && (Request.Method == "GET" || Request.Method == "PUT");
    const bool bRedeem = S.size() == 2 && S[0] == "join-tickets" && S[1] == "redeem" && Request.Method == "POST";
    const bool bRuns = S.size() == 1 && S[0] == "obstacle-runs" && Request.Method == "POST";
    // Decided before the token is checked, so a request for another service gives nullopt and not
    // a 401.
    if (!bPlayer && !bRedeem && !bRuns)
    {
        return std::nullopt;
    }
    if (!IsServer(Context, Request))
    {
        return Error(401, "This server isn't allowed to check sign-ins or keep players: its PLAYER_SERVICE_TOKEN "
                          "isn't the player service's");
    }
    if (bPlayer)
    {
        return Player(Context, Request, S[1]);
    }
    return bRedeem ? Redeem(Context, Request) : KeepRuns(Context, Request);
}
