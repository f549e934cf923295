// UVNAccountClient: the game's side of the account service — the session
// (held in memory only) and the account's characters. Owned by the account
// subsystem.
// Stand-in: there is no account service in this build yet, so every request
// is refused with a sentence saying so; a session exists only when one is
// adopted (AdoptSession).
#pragma once
#include "Object/Object.h"

#include "Core/CoreTypes.h"

#include <functional>
#include <string>
#include <vector>

struct FVNCharacterSummary
{
    std::string Id;
    std::string Name;
    int32 Level = 1;
    std::string Zone;
    std::string LastPlayed;
};

class UVNAccountClient : public UObject
{
    VN_CLASS(UVNAccountClient, UObject)
public:
    // bOk, then a failure sentence (or, for a join ticket, the ticket).
    using FDone = std::function<void(bool bOk, const std::string& Text)>;

    static constexpr const char* NoServiceText = "Accounts aren't available in this build yet";

    // The account's characters as last listed.
    std::vector<FVNCharacterSummary> Characters;

    bool HasSession() const { return !Token.empty(); }
    const std::string& GetUsername() const { return Username; }
    // Takes a session obtained elsewhere; it is never written anywhere.
    void AdoptSession(const std::string& InToken, const std::string& InUsername);
    // Drops the token and the characters; the user name stays for the sign-in form.
    void ForgetSession();

    void SignIn(const std::string& User, const std::string& Password, FDone Done);
    void CreateAccount(const std::string& User, const std::string& Password, FDone Done);
    void CreateCharacter(const std::string& Name, FDone Done);
    // On success Text is the ticket.
    void RequestJoinTicket(const std::string& CharacterId, FDone Done);

private:
    std::string Token;
    std::string Username;
};
