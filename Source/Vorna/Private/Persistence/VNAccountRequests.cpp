// The account calls of the client: sessions, the account, characters, join
// tickets and the health check.
#include "Vorna/Persistence/VNAccountClient.h"

#include "VNAccountAnswers.h"

#include "Vorna/Settings/VornaLog.h"

#include "Http/HttpUrl.h"

#include "Object/WeakObjectPtr.h"

#include "Core/StringUtil.h"

#include <algorithm>

// Shared by CreateAccount and SignIn, which differ only in path and expected status, 201 against
// 200. It is sent without a token. The typed username goes into the body only; the client's
// Username is taken from the answer when StoreSession reads it.
void UVNAccountClient::SendSessionRequest(const char* Path, int32 SuccessStatus, const std::string& InUsername,
                                          const std::string& Password, FVNOnDone OnDone)
{
    OnDone = OrNothing(std::move(OnDone));
    const std::string Body = Vorna::AccountAnswers::MakeBody({{"username", InUsername}, {"password", Password}});
    TWeakObjectPtr<UVNAccountClient> Self(this);
    Send(EHttpVerb::Post, Path, Body, false,
         [Self, SuccessStatus, OnDone = std::move(OnDone)](int32 Status, const FJson* Answer)
         {
             UVNAccountClient* Client = Self.Get();
             if (!Client)
             {
                 return;
             }
             // An answer without a token would leave the player told "signed in" and not be.
             if (Status != SuccessStatus || !Answer || !Client->StoreSession(*Answer))
             {
                 OnDone(false, ErrorText(Status, Answer));
                 return;
             }
             OnDone(true, std::string());
         });
}

void UVNAccountClient::CreateAccount(const std::string& InUsername, const std::string& Password, FVNOnDone OnDone)
{
    SendSessionRequest("/accounts", 201, InUsername, Password, std::move(OnDone));
}

void UVNAccountClient::SignIn(const std::string& InUsername, const std::string& Password, FVNOnDone OnDone)
{
    SendSessionRequest("/sessions", 200, InUsername, Password, std::move(OnDone));
}

void UVNAccountClient::SignOut()
{
    if (IsSignedIn())
    {
        // The request must go out before ForgetSession, because Send copies the token into the
        // header and ForgetSession clears it. Its answer is ignored: the player is signed out here
        // whatever the server says.
        Send(EHttpVerb::Delete, "/sessions", std::string(), true, [](int32, const FJson*) {});
        VN_LOG(LogVornaAccounts, Log, "Signed out of %s", Username.c_str());
    }
    ForgetSession();
}

// The common failure end of the account and character calls that carry the token. A 401 means the
// server no longer accepts the token, so the session is dropped before the caller is told; other
// failures, such as status 0 when the server can't be reached, keep the player signed in.
// ErrorText needs only the status and answer, so clearing the session first doesn't alter the
// message.
void UVNAccountClient::FailBearerRequest(int32 Status, const FJson* Answer, const FVNOnDone& OnDone)
{
    if (Status == 401)
    {
        ForgetSession();
    }
    OnDone(false, ErrorText(Status, Answer));
}

// Used after a sign-in and after a refresh. Each part is optional: without an "account" object the
// username stays, and without a "characters" array the list stays.
void UVNAccountClient::ReadAccount(const FJson& Answer)
{
    const FJson* Account = nullptr;
    if (VNJson::TryGetObjectField(Answer, "account", Account))
    {
        VNJson::TryGetStringField(*Account, "username", Username);
    }
    Vorna::AccountAnswers::ReadCharacterList(Answer, Characters);
}

void UVNAccountClient::RefreshAccount(FVNOnDone OnDone)
{
    OnDone = OrNothing(std::move(OnDone));
    // Being signed out is reported at once, without a request.
    if (!IsSignedIn())
    {
        OnDone(false, "Not signed in");
        return;
    }
    TWeakObjectPtr<UVNAccountClient> Self(this);
    Send(EHttpVerb::Get, "/me", std::string(), true,
         [Self, OnDone = std::move(OnDone)](int32 Status, const FJson* Answer)
         {
             UVNAccountClient* Client = Self.Get();
             if (!Client)
             {
                 return;
             }
             if (Status != 200 || !Answer)
             {
                 Client->FailBearerRequest(Status, Answer, OnDone);
                 return;
             }
             Client->ReadAccount(*Answer);
             OnDone(true, std::string());
         });
}

// The new character is added to the local list from the answer itself, so no refresh is needed to
// see it.
void UVNAccountClient::CreateCharacter(const std::string& Name, FVNOnDone OnDone)
{
    OnDone = OrNothing(std::move(OnDone));
    TWeakObjectPtr<UVNAccountClient> Self(this);
    Send(EHttpVerb::Post, "/me/characters", Vorna::AccountAnswers::MakeBody({{"name", Name}}), true,
         [Self, OnDone = std::move(OnDone)](int32 Status, const FJson* Answer)
         {
             UVNAccountClient* Client = Self.Get();
             if (!Client)
             {
                 return;
             }
             const FJson* Character = nullptr;
             const bool bHasCharacter =
                 Status == 201 && Answer && VNJson::TryGetObjectField(*Answer, "character", Character);
             // Character is dereferenced only when bHasCharacter is true; otherwise an empty
             // summary stands in and the check below reports the failure.
             FVNCharacterSummary Summary =
                 bHasCharacter ? FVNCharacterSummary::FromJson(*Character) : FVNCharacterSummary();
             // A character without an id could never be played or saved.
             if (!bHasCharacter || Summary.Id.empty())
             {
                 Client->FailBearerRequest(Status, Answer, OnDone);
                 return;
             }
             // New characters go to the front of the list.
             Client->Characters.insert(Client->Characters.begin(), std::move(Summary));
             OnDone(true, std::string());
         });
}

// The local list changes only after the server answers 200, so a failed delete leaves the
// character in place.
void UVNAccountClient::DeleteCharacter(const std::string& Id, FVNOnDone OnDone)
{
    OnDone = OrNothing(std::move(OnDone));
    std::string Segment;
    // The id becomes part of the path, so it must encode to a single segment. One that can't is
    // refused before anything is sent.
    if (!VNHttp::EncodePathSegment(Id, Segment))
    {
        OnDone(false, "That character can't be named to the account server");
        return;
    }
    TWeakObjectPtr<UVNAccountClient> Self(this);
    Send(EHttpVerb::Delete, "/me/characters/" + Segment, std::string(), true,
         [Self, Id, OnDone = std::move(OnDone)](int32 Status, const FJson* Answer)
         {
             UVNAccountClient* Client = Self.Get();
             if (!Client)
             {
                 return;
             }
             if (Status != 200)
             {
                 Client->FailBearerRequest(Status, Answer, OnDone);
                 return;
             }
             // Ids are compared without regard to case, as in FindCharacter, so a differently
             // written id still removes its entry.
             std::erase_if(Client->Characters, [&Id](const FVNCharacterSummary& Summary)
                           { return VNString::EqualsIgnoreCase(Summary.Id, Id); });
             OnDone(true, std::string());
         });
}

// On success the text given to OnDone is the ticket itself; on failure it is the message for the
// player. Callers must look at the flag before using it.
void UVNAccountClient::RequestJoinTicket(const std::string& CharacterId, FVNOnDone OnDone)
{
    OnDone = OrNothing(std::move(OnDone));
    TWeakObjectPtr<UVNAccountClient> Self(this);
    Send(EHttpVerb::Post, "/me/join-tickets", Vorna::AccountAnswers::MakeBody({{"characterId", CharacterId}}), true,
         [Self, OnDone = std::move(OnDone)](int32 Status, const FJson* Answer)
         {
             UVNAccountClient* Client = Self.Get();
             if (!Client)
             {
                 return;
             }
             std::string Ticket;
             if (Status != 200 || !Answer || !VNJson::TryGetStringField(*Answer, "ticket", Ticket) || Ticket.empty())
             {
                 Client->FailBearerRequest(Status, Answer, OnDone);
                 return;
             }
             // It travels as a URL option: anything that could end it or add options of its own is refused.
             if (!Vorna::AccountAnswers::IsUsableJoinTicket(Ticket))
             {
                 OnDone(false, "The account server sent a join ticket this game can't use");
                 return;
             }
             OnDone(true, Ticket);
         });
}

// Needs no sign-in, as it is sent without the token.
void UVNAccountClient::CheckHealth(FVNOnDone OnDone)
{
    OnDone = OrNothing(std::move(OnDone));
    TWeakObjectPtr<UVNAccountClient> Self(this);
    Send(EHttpVerb::Get, "/health", std::string(), false,
         [Self, OnDone = std::move(OnDone)](int32 Status, const FJson* Answer)
         {
             if (!Self.IsValid())
             {
                 return;
             }
             bool bDatabase = false;
             // Healthy takes a 200 and a "db" field that is true. A missing field, a false one or
             // another status all count as not ready.
             if (Status == 200 && Answer && VNJson::TryGetBoolField(*Answer, "db", bDatabase) && bDatabase)
             {
                 OnDone(true, std::string());
                 return;
             }
             // Status 0 means that no answer came; any other status shows that something replied,
             // so the player is told to wait rather than to check the connection.
             OnDone(false, Status == 0 ? "Can't reach the server: check your connection, or it may be down"
                                       : "The server is there but not ready: try again in a minute");
         });
}
