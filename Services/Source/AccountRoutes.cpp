/*
 * Answers the account side of the HTTP interface. AnswerAccountRequest picks a handler from the
 * method and path segments, and gives nullopt for a path it doesn't know, so the caller can tell
 * "not mine" from a refusal. Under "me", the bearer token is first turned into an account row, and
 * that row, never the request body, decides whose characters are touched. Session tokens and join
 * tickets go to the client as they are, while the store gets only their fingerprints, so a later
 * lookup has to fingerprint what the client sends. What lasts between requests is in the context.
 */
#include "AccountRoutes.h"

#include "AccountRules.h"
#include "RecordJson.h"
#include "Secrets.h"
#include "ServiceLog.h"

#include <strings.h>

namespace
{
using VNServiceReply::Error;
using VNServiceReply::Json;

// Sent alike for a missing token, a session that isn't found and an account that isn't found,
// since SignedIn gives nullopt for each of them.
const char* const SignInAgain = "Your sign-in has run out: sign in again";
const char* const NotYours = "That character isn't on this account";

// Both the character list and the reply to a new character use this, so the client reads one
// shape. The account key is left out of it.
FServiceJson Summary(const FCharacterRow& Character)
{
    return FServiceJson{{"id", Character.Id},
                        {"name", Character.Name},
                        {"level", Character.Level},
                        {"zone", Character.Zone},
                        {"lastPlayed", Character.LastPlayed}};
}

FServiceJson AccountAnswer(FServiceContext& Context, const FAccountRow& Account)
{
    // Starts as an array so that an account without characters answers [] and not null.
    FServiceJson List = FServiceJson::array();
    for (const FCharacterRow& Character : Context.Store.ListCharacters(Account.Key))
    {
        List.push_back(Summary(Character));
    }
    // The doubled braces make "account" an object with one member; a single pair would make an
    // array of two strings.
    return FServiceJson{{"account", {{"username", Account.Username}}}, {"characters", List}};
}

// Ends both MakeAccount (201) and SignIn (200), so a new account is signed in at once without a
// second request.
FServiceReply SessionAnswer(FServiceContext& Context, const FAccountRow& Account, int Status)
{
    const std::string Token = VNSecrets::NewSecret();
    // Read once, so the expiry and the time given to the store agree: at 1000 with SessionSeconds
    // of 600, the session is stored to run out at 1600.
    const int64_t Now = Context.Now();
    Context.Store.AddSession(VNSecrets::Fingerprint(Token), Account.Key, Now + Context.Settings.SessionSeconds, Now);
    FServiceJson Answer = FServiceJson{{"token", Token}};
    // Merges into the same object, so "token", "account" and "characters" stand side by side in
    // the reply.
    Answer.update(AccountAnswer(Context, Account));
    return Json(Status, Answer);
}

// The bearer's token, or empty.
std::string BearerToken(const std::string& Authorization)
{
    // The length of "Bearer " with its space. The size must be greater than this, so a bare
    // "Bearer " gives an empty token; the scheme matches in either case, so "bearer abc" gives
    // "abc".
    constexpr size_t PrefixLength = 7;
    return Authorization.size() > PrefixLength && strncasecmp(Authorization.c_str(), "Bearer ", PrefixLength) == 0
               ? Authorization.substr(PrefixLength)
               : std::string();
}

// The signed-in account, or nullopt when the session is missing or has run out.
std::optional<FAccountRow> SignedIn(FServiceContext& Context, const FServiceRequest& Request)
{
    const std::string Token = BearerToken(Request.Authorization);
    if (Token.empty())
    {
        return std::nullopt;
    }
    // Two lookups: the fingerprint gives the account's key, the key gives the row. Either may find
    // nothing, and both end as not signed in.
    const std::optional<std::string> Key = Context.Store.FindSession(VNSecrets::Fingerprint(Token), Context.Now());
    return Key ? Context.Store.FindAccount(*Key) : std::nullopt;
}

// Gives the refusal to send, or nullopt to go on. MakeAccount and SignIn call it before they read
// the body, so a turned-away request costs no password hashing and a malformed one still counts as
// an attempt.
std::optional<FServiceReply> Limited(FServiceContext& Context, const FServiceRequest& Request)
{
    // Zero lets the request through; any other value is the wait in seconds, passed on as
    // RetryAfterSeconds.
    const int64_t Wait = Context.Limiter.Attempt(Request.Address, Context.Now());
    if (Wait == 0)
    {
        return std::nullopt;
    }
    LogWarning("Turned away a sign-in from " + Request.Address + ": too many attempts in a minute");
    FServiceReply Reply = Error(429, "Too many sign-in attempts from your address: wait a minute and try again");
    Reply.RetryAfterSeconds = Wait;
    return Reply;
}

// The steps run from cheap to costly: limiter, rules, password hash, then the insert. The hash
// comes before the store is asked, so a taken name is found out only after hashing.
FServiceReply MakeAccount(FServiceContext& Context, const FServiceRequest& Request)
{
    if (std::optional<FServiceReply> Refused = Limited(Context, Request))
    {
        return *Refused;
    }
    const FServiceJson Body = VNServiceJson::Parse(Request.Body);
    // A member that isn't found becomes an empty string, which CheckNewAccount refuses with a
    // sentence fit for the player.
    const std::string Username = VNServiceJson::StringMember(Body, "username").value_or("");
    const std::string Password = VNServiceJson::StringMember(Body, "password").value_or("");
    if (std::optional<std::string> Problem = VNAccountRules::CheckNewAccount(Username, Password))
    {
        return Error(400, *Problem);
    }
    const std::optional<std::string> Hash = VNSecrets::HashPassword(Password);
    if (!Hash)
    {
        LogError("Couldn't hash a password (out of memory?)");
        return Error(503, "The account server is too busy: try again in a moment");
    }
    // The key is for matching and the name for showing: "Ann" is kept under "ann" but still shown
    // as "Ann".
    const FAccountRow Account{VNAccountRules::LoginKey(Username), Username, *Hash};
    // The insert itself tells whether the name is free. A lookup beforehand would leave a gap in
    // which two requests could both find it free.
    if (!Context.Store.AddAccount(Account, Context.Now()))
    {
        return Error(409, "That username is taken");
    }
    LogInfo("Made the account " + Username + " (from " + Request.Address + ")");
    return SessionAnswer(Context, Account, 201);
}

FServiceReply SignIn(FServiceContext& Context, const FServiceRequest& Request)
{
    if (std::optional<FServiceReply> Refused = Limited(Context, Request))
    {
        return *Refused;
    }
    const FServiceJson Body = VNServiceJson::Parse(Request.Body);
    const std::optional<std::string> Username = VNServiceJson::StringMember(Body, "username");
    const std::optional<std::string> Password = VNServiceJson::StringMember(Body, "password");
    // Only presence is checked here, not the rules for new accounts: a name or password that
    // breaks them simply fails to match below.
    if (!Username || !Password || Username->empty() || Password->empty())
    {
        return Error(400, "Type a username and a password");
    }
    const std::optional<FAccountRow> Account = Context.Store.FindAccount(VNAccountRules::LoginKey(*Username));
    // For an unknown name the comma runs VerifyNoPassword, drops its result and yields false. The
    // password is thus worked on in both cases, so the time taken gives less away about which
    // names exist.
    const bool bRight = Account ? VNSecrets::VerifyPassword(Account->PasswordHash, *Password)
                                : (VNSecrets::VerifyNoPassword(*Password), false);
    if (!bRight)
    {
        LogInfo("Refused a sign-in as " + *Username + " from " + Request.Address + ": wrong username or password");
        // One reply for an unknown name and a wrong password, so it doesn't tell which of the two
        // was wrong.
        return Error(401, "Wrong username or password");
    }
    return SessionAnswer(Context, *Account, 200);
}

// Answers 200 with or without a token and doesn't ask whether the session existed, so a client may
// repeat it.
FServiceReply SignOut(FServiceContext& Context, const FServiceRequest& Request)
{
    const std::string Token = BearerToken(Request.Authorization);
    if (!Token.empty())
    {
        Context.Store.RemoveSession(VNSecrets::Fingerprint(Token));
    }
    return Json(200, FServiceJson::object());
}

FServiceReply MakeCharacter(FServiceContext& Context, const FAccountRow& Account, const FServiceRequest& Request)
{
    std::string Problem;
    const std::optional<std::string> Name = VNAccountRules::CheckCharacterName(
        VNServiceJson::StringMember(VNServiceJson::Parse(Request.Body), "name").value_or(""), Problem);
    if (!Name)
    {
        return Error(400, Problem);
    }
    FCharacterRow Character;
    Character.AccountKey = Account.Key;
    Character.Name = *Name;
    // Only IdTaken goes round again, with a fresh id; its break leaves the switch, not the loop.
    // Added and Full return at once, and three taken ids in a row end in the 503 below.
    for (int Try = 0; Try < 3; ++Try)
    {
        Character.Id = VNSecrets::NewId("ch-");
        // The limit goes along with the row, so the store judges the count and the insert in one
        // call.
        switch (Context.Store.AddCharacter(Character, Context.Now(), VNAccountRules::MaxCharactersPerAccount))
        {
        case FServiceStore::EAdded::Added:
            return Json(201, FServiceJson{{"character", Summary(Character)}});
        case FServiceStore::EAdded::Full:
            return Error(409, "An account keeps at most " + std::to_string(VNAccountRules::MaxCharactersPerAccount) +
                                  " characters: delete one first");
        case FServiceStore::EAdded::IdTaken:
            break;
        }
    }
    return Error(503, "The account server couldn't make that character: try again");
}

// The account's character of that id, or nullopt.
std::optional<FCharacterRow> OwnCharacter(FServiceContext& Context, const FAccountRow& Account, const std::string& Id)
{
    if (!VNAccountRules::IsUsableId(Id))
    {
        return std::nullopt;
    }
    std::optional<FCharacterRow> Character = Context.Store.FindCharacter(Id);
    // Someone else's character gives the same nullopt as one that doesn't exist, so callers can't
    // reveal that the id is in use.
    return Character && Character->AccountKey == Account.Key ? Character : std::nullopt;
}

FServiceReply MakeTicket(FServiceContext& Context, const FAccountRow& Account, const FServiceRequest& Request)
{
    // A missing id becomes empty, which IsUsableId refuses inside OwnCharacter, so it ends in the
    // same 404 as an unknown character.
    const std::string Id =
        VNServiceJson::StringMember(VNServiceJson::Parse(Request.Body), "characterId").value_or("");
    if (!OwnCharacter(Context, Account, Id))
    {
        return Error(404, "No such character on this account");
    }
    const std::string Ticket = VNSecrets::NewSecret();
    const int64_t Now = Context.Now();
    // The row names both account and character, because Redeem checks again that they still belong
    // together when the ticket comes back.
    Context.Store.AddTicket(VNSecrets::Fingerprint(Ticket), FTicketRow{Account.Key, Id, Now + Context.Settings.TicketSeconds},
                            Now);
    return Json(200, FServiceJson{{"ticket", Ticket}});
}

// Handles GET and takes any other method as a write, so AnswerSignedIn must let only GET and PUT
// through.
FServiceReply Record(FServiceContext& Context, const FAccountRow& Account, const FServiceRequest& Request,
                     const std::string& Id)
{
    if (!OwnCharacter(Context, Account, Id))
    {
        return Error(403, NotYours);
    }
    if (Request.Method == "GET")
    {
        const std::optional<FRecordRow> Stored = Context.Store.LoadRecord(Id);
        // The stored text goes out as it is, without being parsed again.
        return Stored ? FServiceReply{200, Stored->Body, 0} : Error(404, "No record yet");
    }
    const std::optional<FRecordRow> Row = VNRecordJson::Read(Request.Body);
    if (!Row)
    {
        return Error(400, "A record is one JSON object");
    }
    Context.Store.SaveRecord(Id, *Row, Context.Now());
    return Json(200, FServiceJson::object());
}

// The requests under /me, for a signed-in account.
std::optional<FServiceReply> AnswerSignedIn(FServiceContext& Context, const FAccountRow& Account,
                                            const FServiceRequest& Request)
{
    // Segments include the leading "me", so /me has size 1 and /me/characters/ch-1/record has size
    // 4 with the id in S[2].
    const std::vector<std::string>& S = Request.Segments;
    const std::string& Method = Request.Method;
    if (S.size() == 1 && Method == "GET")
    {
        return Json(200, AccountAnswer(Context, Account));
    }
    if (S.size() == 2 && S[1] == "characters" && Method == "POST")
    {
        return MakeCharacter(Context, Account, Request);
    }
    if (S.size() == 2 && S[1] == "join-tickets" && Method == "POST")
    {
        return MakeTicket(Context, Account, Request);
    }
    if (S.size() == 3 && S[1] == "characters" && Method == "DELETE")
    {
        // No OwnCharacter call is needed: the account's key goes into the removal, and a false
        // result becomes the 404.
        if (!VNAccountRules::IsUsableId(S[2]) || !Context.Store.RemoveCharacter(Account.Key, S[2]))
        {
            return Error(404, "No such character on this account");
        }
        LogInfo("Deleted the character " + S[2] + " of " + Account.Username);
        return Json(200, FServiceJson::object());
    }
    if (S.size() == 4 && S[1] == "characters" && S[3] == "record" && (Method == "GET" || Method == "PUT"))
    {
        return Record(Context, Account, Request, S[2]);
    }
    return std::nullopt;
}
} // namespace

std::optional<FServiceReply> AnswerAccountRequest(FServiceContext& Context, const FServiceRequest& Request)
{
    const std::vector<std::string>& S = Request.Segments;
    if (S.size() == 1 && S[0] == "health" && Request.Method == "GET")
    {
        return Context.Store.IsHealthy()
                   ? Json(200, FServiceJson{{"db", true}, {"service", "vorna-services"}})
                   : Json(503, FServiceJson{{"db", false}, {"error", "The account server's database isn't answering"}});
    }
    if (S.size() == 1 && S[0] == "accounts" && Request.Method == "POST")
    {
        return MakeAccount(Context, Request);
    }
    if (S.size() == 1 && S[0] == "sessions" && Request.Method == "POST")
    {
        return SignIn(Context, Request);
    }
    if (S.size() == 1 && S[0] == "sessions" && Request.Method == "DELETE")
    {
        return SignOut(Context, Request);
    }
    // The empty check must come first, since S[0] doesn't exist for the root path.
    if (S.empty() || S[0] != "me")
    {
        return std::nullopt;
    }
    // The session is checked before the rest of the path, so an unknown path under "me" answers
    // 401 when signed out and nullopt when signed in.
    const std::optional<FAccountRow> Account = SignedIn(Context, Request);
    if (!Account)
    {
        return Error(401, SignInAgain);
    }
    return AnswerSignedIn(Context, *Account, Request);
}
