// UVNAccountClient: the game's one client of the account service. It sends
// the service's requests, keeps what the answers say (the session token, the
// username, the account's characters), counts its requests in flight, turns
// failures into sentences for the player, and remembers the session between
// runs: "session.json" under Saved/Account holds the address and username
// only; the token lives in the per-user credential store. Owned by the
// account subsystem (one per game instance). Completions run on the game
// thread and never once the client is gone. The token is never logged.
#pragma once
#include "Vorna/Persistence/VNCharacterSummary.h"
#include "Vorna/Persistence/VNPlayerStore.h"

#include "Http/HttpRequest.h"

#include "Core/Json.h"
#include "Object/Object.h"

#include <functional>
#include <string>
#include <string_view>
#include <vector>

// On success Text is empty (the ticket, for RequestJoinTicket); on failure a sentence for the player.
using FVNOnDone = std::function<void(bool bOk, const std::string& Text)>;
// Status 0: no answer. Answer is null unless the content was one JSON object; valid during the call.
using FVNOnAnswer = std::function<void(int32 Status, const FJson* Answer)>;

class UVNAccountClient : public UObject
{
    VN_CLASS(UVNAccountClient, UObject)
public:
    using FDone = FVNOnDone;

    // Empty: there is no service, and every request completes at once as unanswered.
    std::string BaseUrl;
    // Off: the session file and the credential store are neither read, written nor deleted.
    bool bRememberSession = true;
    float Timeout = 8.0f;
    // Signed in exactly while not empty.
    std::string Token;
    std::string Username;
    // The service's order, new characters first.
    std::vector<FVNCharacterSummary> Characters;
    int32 Pending = 0;

    bool IsSignedIn() const { return !Token.empty(); }
    bool HasSession() const { return IsSignedIn(); }
    const std::string& GetUsername() const { return Username; }

    void CreateAccount(const std::string& InUsername, const std::string& Password, FVNOnDone OnDone);
    void SignIn(const std::string& InUsername, const std::string& Password, FVNOnDone OnDone);
    // Tells the service while signed in (the answer is not awaited), and forgets the session at once.
    void SignOut();
    void RefreshAccount(FVNOnDone OnDone);
    void CreateCharacter(const std::string& Name, FVNOnDone OnDone);
    void DeleteCharacter(const std::string& Id, FVNOnDone OnDone);
    void RequestJoinTicket(const std::string& CharacterId, FVNOnDone OnDone);
    void FetchRecord(const std::string& CharacterId, FVNOnLoaded OnLoaded);
    void PutRecord(const FVNPlayerRecord& Record, FVNOnSaved OnSaved);
    void CheckHealth(FVNOnDone OnDone);

    // One request to BaseUrl + Path; the bearer header carries the token held at this moment.
    void Send(EHttpVerb Verb, const std::string& Path, const std::string& Body, bool bBearer, FVNOnAnswer OnAnswer);

    // The first listed character with this id (letter case ignored); valid until the list changes.
    const FVNCharacterSummary* FindCharacter(std::string_view Id) const;
    // The answer's non-empty "error", else a sentence for the status.
    static std::string ErrorText(int32 Status, const FJson* Answer);

    // Takes the session from a sign-in or new-account answer and remembers it (with
    // bRememberSession). False, changing nothing, when the answer holds no token.
    bool StoreSession(const FJson& Answer);
    // Signs in from the remembered session for this BaseUrl, if there is one.
    void LoadSession();
    // Signs out here: no token, no characters (the username stays); the remembered session goes.
    void ForgetSession();
    // Waits at most Seconds for this client's requests, ticking the HTTP layer.
    void Flush(float Seconds);
    // A known session without a request; turns remembering off for good.
    void AdoptSession(const std::string& InToken, const std::string& InUsername);

    static std::string SessionFilePath();

private:
    void SendSessionRequest(const char* Path, int32 SuccessStatus, const std::string& InUsername,
                            const std::string& Password, FVNOnDone OnDone);
    // Failure of a request that drops the session on 401.
    void FailBearerRequest(int32 Status, const FJson* Answer, const FVNOnDone& OnDone);
    void ReadAccount(const FJson& Answer);
    // The credential entry and the session file; false (after the warning) when either failed.
    bool WriteSession(bool& bOutFileWritten);
    void WarnOnceIfUnencrypted();

    // The username the credential entry was last written under, so it is the one deleted.
    std::string StoredUsername;
    bool bWarnedUnencrypted = false;
};
