// The account console commands: sign in (making the account when needed), make
// a character, play one alone or on a server. Failures are log lines only.
#include "Vorna/Game/VNPlayerController.h"

#include "Vorna/Persistence/VNAccountClient.h"
#include "Vorna/Persistence/VNAccountSubsystem.h"
#include "Vorna/Settings/VornaLog.h"

#include "Object/WeakObjectPtr.h"

#include "Core/StringUtil.h"

#include <cstdlib>

namespace
{
// Names the environment variable VornaSignIn takes its password from; the command's one argument
// is the user name.
constexpr const char* TestPasswordVariable = "VORNA_TEST_PASSWORD";

// Null when there is no subsystem for Context and also when the subsystem has no client, so
// callers need to test just the returned pointer.
UVNAccountClient* AccountClientOf(const UObject* Context)
{
    UVNAccountSubsystem* Accounts = UVNAccountSubsystem::GetAccountSubsystem(Context);
    return Accounts ? Accounts->GetClient() : nullptr;
}
} // namespace

// Tries a sign-in first; when that is refused, the reply asks for a new account with the same name
// and password. Both replies only write log lines.
void AVNPlayerController::VornaSignIn(const std::string& User)
{
    const char* FromEnvironment = std::getenv(TestPasswordVariable);
    // getenv gives null for an unset variable, and a std::string can't be built from null. Unset
    // therefore becomes empty, and the test below refuses it.
    const std::string Password = FromEnvironment ? FromEnvironment : "";
    UVNAccountClient* Client = AccountClientOf(this);
    if (!Client || User.empty() || Password.empty())
    {
        VN_LOG(LogVornaAdminLogin, Warning, "VornaSignIn <user>, with the password in VORNA_TEST_PASSWORD");
        return;
    }
    // The client may be gone by the time the reply comes, so the callback holds it weakly. User
    // and Password are captured as copies, since the references may no longer be valid then.
    TWeakObjectPtr<UVNAccountClient> WeakClient(Client);
    Client->SignIn(User, Password, [WeakClient, User, Password](bool bOk, const std::string& Text) {
        UVNAccountClient* Still = WeakClient.Get();
        // A successful sign-in ends here without a log line.
        if (bOk || !Still)
        {
            return;
        }
        VN_LOG(LogVornaAdminLogin, Log, "VornaSignIn: %s; making the account %s", Text.c_str(), User.c_str());
        Still->CreateAccount(User, Password, [User](bool bMade, const std::string& Reason) {
            const std::string Outcome = bMade ? "made and signed in as " + User : Reason;
            VN_LOG(LogVornaAdminLogin, Log, "VornaSignIn: %s", Outcome.c_str());
        });
    });
}

// Without an account client the command does nothing and logs nothing.
void AVNPlayerController::VornaNewCharacter(const std::string& Name)
{
    if (UVNAccountClient* Client = AccountClientOf(this))
    {
        Client->CreateCharacter(Name, [Name](bool bOk, const std::string& Text) {
            VN_LOG(LogVornaAdminLogin, Log, "VornaNewCharacter %s: %s", Name.c_str(), bOk ? "made" : Text.c_str());
        });
    }
}

// Looks the name up, ignoring case, among the characters the client already holds. An empty
// Address plays here, any other joins that server.
void AVNPlayerController::VornaPlayAs(const std::string& Name, const std::string& Address)
{
    UVNAccountSubsystem* Accounts = UVNAccountSubsystem::GetAccountSubsystem(this);
    UVNAccountClient* Client = Accounts ? Accounts->GetClient() : nullptr;
    if (!Client)
    {
        return;
    }
    // With several of that name, the last one in the list.
    const FVNCharacterSummary* Found = nullptr;
    for (const FVNCharacterSummary& Character : Client->Characters)
    {
        if (VNString::EqualsIgnoreCase(Character.Name, Name))
        {
            Found = &Character;
        }
    }
    if (!Found)
    {
        VN_LOG(LogVornaAdminLogin, Warning, "VornaPlayAs: no character called %s on this account", Name.c_str());
        return;
    }
    // Found points into the client's own list. The copy stays valid should that list change during
    // the calls below.
    const FVNCharacterSummary Chosen = *Found;
    if (Address.empty())
    {
        Accounts->PlayHere(this, Chosen);
        return;
    }
    Accounts->JoinServer(this, Chosen, Address, [Name](bool bOk, const std::string& Text) {
        VN_LOG(LogVornaAdminLogin, Log, "VornaPlayAs %s: %s", Name.c_str(), bOk ? "joining" : Text.c_str());
    });
}
