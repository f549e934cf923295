/*
 * Plays the account and player services for tests, with two HTTP handlers that answer from an
 * in-memory world. Each handler locks the world's mutex, returns a scripted reply if there is one
 * for the method and path, and otherwise checks the caller and picks a route. Services given the
 * same world work together: a ticket issued by one is redeemed at the other, and a character's
 * record saved through either can be read through both. Only Script and ClearScripts lock for
 * themselves; the other helpers of the world expect the mutex to be held already.
 */
#include "Persistence/FakeServices.h"

#include <nlohmann/json.hpp>

namespace
{
using FPlainJson = nlohmann::ordered_json;

FFakeReply Json(int Status, const FPlainJson& Body)
{
    return FFakeReply(Status, Body.dump());
}

FFakeReply Error(int Status, const std::string& Text)
{
    return Json(Status, FPlainJson{{"error", Text}});
}

FPlainJson ParseBody(const std::string& Body)
{
    // The last argument turns exceptions off, so a malformed or empty body gives a discarded
    // value. It becomes null here, and the readers below then fall back to their defaults.
    FPlainJson Parsed = FPlainJson::parse(Body, nullptr, false);
    return Parsed.is_discarded() ? FPlainJson() : Parsed;
}

// A missing member, one of another type and a body that is no object all give an empty string, so
// callers need only one check. The key is looked for first because indexing a const object
// requires it to exist.
std::string StringMember(const FPlainJson& Object, const char* Key)
{
    return Object.is_object() && Object.contains(Key) && Object[Key].is_string() ? Object[Key].get<std::string>()
                                                                                 : std::string();
}

FPlainJson Summary(const FFakeCharacter& Character)
{
    // The zone and the time of last play are sent empty for each character.
    return FPlainJson{{"id", Character.Id}, {"name", Character.Name}, {"level", Character.Level}, {"zone", ""},
                      {"lastPlayed", ""}};
}

FPlainJson SessionAnswer(const std::string& Token, const std::string& Username, const FFakeAccount& Account)
{
    // Made an array explicitly, so that an account without characters sends [] and not null.
    FPlainJson List = FPlainJson::array();
    for (const FFakeCharacter& Character : Account.Characters)
    {
        List.push_back(Summary(Character));
    }
    return FPlainJson{{"token", Token}, {"account", {{"username", Username}}}, {"characters", List}};
}

// "Bearer <token>" -> the token's username, or empty.
std::string SignedInUser(FFakeServiceWorld& World, const FFakeRequest& Request)
{
    const std::string Header = Request.Header("Authorization");
    const std::string Prefix = "Bearer ";
    // A header shorter than the prefix compares as different too, so the substr below starts
    // within the text.
    if (Header.compare(0, Prefix.size(), Prefix) != 0)
    {
        return std::string();
    }
    const auto Found = World.Sessions.find(Header.substr(Prefix.size()));
    return Found == World.Sessions.end() ? std::string() : Found->second;
}

bool StartsWith(const std::string& Text, const std::string& Prefix)
{
    return Text.compare(0, Prefix.size(), Prefix) == 0;
}

// The "<id>" of Prefix + "<id>" + Suffix, or nullopt.
std::optional<std::string> Middle(const std::string& Path, const std::string& Prefix, const std::string& Suffix)
{
    // The length check keeps prefix and suffix from sharing characters. "/me/characters/record"
    // begins and ends correctly for the record route but has 21 characters where 15 + 7 are
    // needed, so it is refused.
    if (!StartsWith(Path, Prefix) || Path.size() < Prefix.size() + Suffix.size() ||
        Path.compare(Path.size() - Suffix.size(), Suffix.size(), Suffix) != 0)
    {
        return std::nullopt;
    }
    const std::string Id = Path.substr(Prefix.size(), Path.size() - Prefix.size() - Suffix.size());
    // An id with a slash means a longer route: "/me/characters/ch-1/record" with an empty suffix
    // would leave "ch-1/record", which must not count as a character.
    return Id.empty() || Id.find('/') != std::string::npos ? std::nullopt : std::optional<std::string>(Id);
}

// Gives 1 for text that does not parse and for a level that is missing or not an integer, such as
// 2.5.
int LevelOf(const std::string& RecordJson)
{
    const FPlainJson Record = ParseBody(RecordJson);
    return Record.is_object() && Record.contains("level") && Record["level"].is_number_integer()
               ? Record["level"].get<int>()
               : 1;
}

// Sent with a redeemed ticket when the character has no record yet. The playerId stays empty; the
// answer names the character beside it.
const char* DefaultRecord = "{\"playerId\":\"\",\"level\":1,\"discovered\":[]}";
} // namespace

// Keeps one reply for each method and path, so a second call replaces the first. It locks because
// a request may be being answered meanwhile.
void FFakeServiceWorld::Script(const std::string& Method, const std::string& Path, FFakeReply Reply)
{
    std::lock_guard<std::mutex> Lock(Mutex);
    Scripts[Method + " " + Path] = std::move(Reply);
}

void FFakeServiceWorld::ClearScripts()
{
    std::lock_guard<std::mutex> Lock(Mutex);
    Scripts.clear();
}

// Must be called with the mutex held and does not lock again, since a std::mutex cannot be locked
// twice by one thread. It returns a copy, so the script also answers later requests.
std::optional<FFakeReply> FFakeServiceWorld::FindScript(const FFakeRequest& Request)
{
    const auto Found = Scripts.find(Request.Method + " " + Request.Path);
    return Found == Scripts.end() ? std::nullopt : std::optional<FFakeReply>(Found->second);
}

// Tokens, characters and tickets draw on the same counter: starting from 1, a sign-up, a character
// and a ticket would be tok-1, ch-2 and jt-3. Earlier tokens of the user stay valid.
std::string FFakeServiceWorld::NewToken(const std::string& Username)
{
    const std::string Token = "tok-" + std::to_string(NextNumber++);
    Sessions[Token] = Username;
    return Token;
}

// The pointer leads into the account's own list. Use it under the same lock and do not keep it, as
// adding or removing a character may leave it dangling.
FFakeCharacter* FFakeServiceWorld::FindCharacter(const std::string& Username, const std::string& Id)
{
    const auto Account = Accounts.find(Username);
    if (Account == Accounts.end())
    {
        return nullptr;
    }
    for (FFakeCharacter& Character : Account->second.Characters)
    {
        if (Character.Id == Id)
        {
            return &Character;
        }
    }
    return nullptr;
}

// Goes through each account, because a record arrives with a character's id and no username.
FFakeCharacter* FFakeServiceWorld::FindCharacterById(const std::string& Id)
{
    for (auto& [Username, Account] : Accounts)
    {
        if (FFakeCharacter* Character = FindCharacter(Username, Id))
        {
            return Character;
        }
    }
    return nullptr;
}

// Keeps the text twice, by id for the player service and on the character for the account service,
// and takes the level from it so that the character list agrees. An id without a character is
// still kept by id.
void FFakeServiceWorld::KeepRecord(const std::string& Id, const std::string& Body)
{
    PlayerRecords[Id] = Body;
    if (FFakeCharacter* Character = FindCharacterById(Id))
    {
        Character->RecordJson = Body;
        Character->Level = LevelOf(Body);
    }
    if (OnRecordKept)
    {
        // Runs with the mutex held: a callback that calls Script, or waits for another request to
        // this world, would block for good.
        OnRecordKept(Id, Body);
    }
}

FFakeAccountService::FFakeAccountService(std::shared_ptr<FFakeServiceWorld> InWorld) : World(std::move(InWorld))
{
    // The handler captures this, so the object has to stay where it is for as long as the server
    // answers.
    Server.SetHandler([this](const FFakeRequest& Request) { return Answer(Request); });
}

FFakeReply FFakeAccountService::Answer(const FFakeRequest& Request)
{
    // Held for the whole answer, so requests on one world are handled one after another, whichever
    // service they reach.
    std::lock_guard<std::mutex> Lock(World->Mutex);
    // Comes before the sign-in check and the routes, so a test can force a 401 even for a valid
    // token.
    if (std::optional<FFakeReply> Scripted = World->FindScript(Request))
    {
        return *Scripted;
    }
    const std::string& Method = Request.Method;
    const std::string& Path = Request.Path;
    const FPlainJson Body = ParseBody(Request.Body);
    if (Method == "GET" && Path == "/health")
    {
        return Json(200, FPlainJson{{"db", true}});
    }
    if (Method == "POST" && (Path == "/accounts" || Path == "/sessions"))
    {
        const std::string Username = StringMember(Body, "username");
        const std::string Password = StringMember(Body, "password");
        if (Path == "/accounts")
        {
            if (Username.empty() || Password.empty())
            {
                return Error(400, "Choose a username and a password");
            }
            // Has to come before the indexing below, which would otherwise overwrite the password
            // of an existing account.
            if (World->Accounts.count(Username))
            {
                return Error(409, "That username is taken");
            }
            World->Accounts[Username].Password = Password;
            return Json(201, SessionAnswer(World->NewToken(Username), Username, World->Accounts[Username]));
        }
        const auto Account = World->Accounts.find(Username);
        // An unknown username and a wrong password get the same answer.
        if (Account == World->Accounts.end() || Account->second.Password != Password)
        {
            return Error(401, "Wrong username or password");
        }
        return Json(200, SessionAnswer(World->NewToken(Username), Username, Account->second));
    }
    const std::string User = SignedInUser(*World, Request);
    // Stands before the check for a signed-in user, so signing out with a token that is no longer
    // held still gets 204.
    if (Method == "DELETE" && Path == "/sessions")
    {
        const std::string Header = Request.Header("Authorization");
        // 7 is the length of "Bearer ". Erasing a token that is not held changes nothing.
        World->Sessions.erase(Header.size() > 7 ? Header.substr(7) : std::string());
        return FFakeReply(204, "");
    }
    if (User.empty())
    {
        return Error(401, "Sign in first");
    }
    // The sessions made in this handler belong to accounts that exist already, so for them the
    // indexing finds an entry and creates none.
    FFakeAccount& Account = World->Accounts[User];
    if (Method == "GET" && Path == "/me")
    {
        FPlainJson Answer = SessionAnswer("", User, Account);
        // This answer has the shape of a sign-in but hands out no new token, so the empty member
        // is taken out.
        Answer.erase("token");
        return Json(200, Answer);
    }
    if (Method == "POST" && Path == "/me/characters")
    {
        FFakeCharacter Character;
        Character.Id = "ch-" + std::to_string(World->NextNumber++);
        Character.Name = StringMember(Body, "name");
        // The name is not checked, so two characters may share one; the id tells them apart.
        Account.Characters.push_back(Character);
        return Json(201, FPlainJson{{"character", Summary(Character)}});
    }
    if (Method == "POST" && Path == "/me/join-tickets")
    {
        const std::string Id = StringMember(Body, "characterId");
        // Looks only among the caller's own characters, so the id of someone else's is answered
        // like an unknown one.
        if (!World->FindCharacter(User, Id))
        {
            return Error(404, "No such character");
        }
        const std::string Ticket = "jt-" + std::to_string(World->NextNumber++);
        World->Tickets[Ticket] = {User, Id};
        return Json(200, FPlainJson{{"ticket", Ticket}});
    }
    if (const std::optional<std::string> Id = Middle(Path, "/me/characters/", "/record"))
    {
        FFakeCharacter* Character = World->FindCharacter(User, *Id);
        if (!Character)
        {
            return Error(404, "No such character");
        }
        // PUT saves the record; any other method falls through to reading it, which gives 404
        // until the first save.
        if (Method == "PUT")
        {
            World->KeepRecord(*Id, Request.Body);
            return Json(200, FPlainJson::object());
        }
        return Character->RecordJson ? FFakeReply(200, *Character->RecordJson) : Error(404, "No record yet");
    }
    if (const std::optional<std::string> Id = Middle(Path, "/me/characters/", ""); Id && Method == "DELETE")
    {
        // Comparing the count before and after tells whether the id was there. Tickets and the
        // record kept by id stay behind.
        const size_t Before = Account.Characters.size();
        std::erase_if(Account.Characters, [&](const FFakeCharacter& C) { return C.Id == *Id; });
        return Before == Account.Characters.size() ? Error(404, "No such character") : Json(200, FPlainJson::object());
    }
    return Error(404, "No such route");
}

FFakePlayerService::FFakePlayerService(std::shared_ptr<FFakeServiceWorld> InWorld) : World(std::move(InWorld))
{
    Server.SetHandler([this](const FFakeRequest& Request) { return Answer(Request); });
}

FFakeReply FFakePlayerService::Answer(const FFakeRequest& Request)
{
    std::lock_guard<std::mutex> Lock(World->Mutex);
    if (std::optional<FFakeReply> Scripted = World->FindScript(Request))
    {
        return *Scripted;
    }
    // The player service knows no users: one shared token opens each route below, and scripted
    // replies come before this check.
    if (Request.Header("Authorization") != "Bearer " + World->PlayerServiceToken)
    {
        return Error(401, "Wrong service token");
    }
    if (Request.Method == "POST" && Request.Path == "/join-tickets/redeem")
    {
        const auto Found = World->Tickets.find(StringMember(ParseBody(Request.Body), "ticket"));
        if (Found == World->Tickets.end())
        {
            return Error(404, "That sign-in has run out: choose your character again");
        }
        // Copies the pair, because erasing the ticket on the next line would leave references into
        // it dangling.
        const auto [Username, Id] = Found->second;
        // Gone with its first use, so a second redemption of the same ticket ends in the 404
        // above.
        World->Tickets.erase(Found);
        // Null if the character was deleted after the ticket was issued; the seat then gets an
        // empty name and the default record.
        const FFakeCharacter* Character = World->FindCharacter(Username, Id);
        const std::string Record = Character && Character->RecordJson ? *Character->RecordJson : DefaultRecord;
        return Json(200, FPlainJson{{"characterId", Id},
                                    {"name", Character ? Character->Name : ""},
                                    {"username", Username},
                                    {"record", ParseBody(Record)}});
    }
    if (Request.Method == "POST" && Request.Path == "/obstacle-runs")
    {
        // Keeps the body as it came, without parsing it. The callback after it runs under the
        // mutex, like the one for records.
        World->ObstacleRuns.push_back(Request.Body);
        if (World->OnRunsKept)
        {
            World->OnRunsKept(Request.Body);
        }
        return Json(200, FPlainJson::object());
    }
    if (const std::optional<std::string> Id = Middle(Request.Path, "/players/", ""))
    {
        if (Request.Method == "PUT")
        {
            World->KeepRecord(*Id, Request.Body);
            return Json(200, FPlainJson::object());
        }
        // Reads the copy kept by id and not the one on the character, so an id that belongs to no
        // account works as well.
        const auto Found = World->PlayerRecords.find(*Id);
        return Found == World->PlayerRecords.end() ? Error(404, "No record") : FFakeReply(200, Found->second);
    }
    return Error(404, "No such route");
}
