// The remembered session: the session file (address and username only) and
// the token's entry in the credential store.
#include "Vorna/Persistence/VNAccountClient.h"

#include "Vorna/Persistence/VNCredentialStore.h"
#include "VNAccountAnswers.h"
#include "VNTextFileForm.h"

#include "Vorna/Settings/VornaLog.h"

#include "Core/FileHelper.h"
#include "Core/Paths.h"
#include "Core/StringUtil.h"

namespace
{
constexpr size_t MaxSessionFileBytes = 64u * 1024u;

// Why the token went unkept, after the warning that the session was not kept.
void LogTokenNotKept(const IVNCredentialStore& Credentials)
{
    // A store that outlives the run could have kept the token, so it must have refused it.
    // Otherwise the token is lost at the end of the run in any case.
    if (Credentials.OutlivesRun())
    {
        VN_LOG(LogVornaAccounts, Warning, "The credential store refused the sign-in token");
        return;
    }
    VN_LOG(LogVornaAccounts, Warning, "No Secret Service runs to keep the sign-in token: it lasts for this run only");
}
} // namespace

std::string UVNAccountClient::SessionFilePath()
{
    return FPaths::Combine(FPaths::Combine(FPaths::ProjectSavedDir(), "Account"), "session.json");
}

// Returns true only when both the file and the token were kept. The separate file result lets
// LoadSession tell whether an old file was replaced.
bool UVNAccountClient::WriteSession(bool& bOutFileWritten)
{
    IVNCredentialStore& Credentials = Vorna::Credentials::Get();
    // Entries are keyed by address and username, so after a change of user the former entry would
    // stay behind unless it is deleted here.
    if (!StoredUsername.empty() && StoredUsername != Username)
    {
        Credentials.Delete(FVNCredentialKey{BaseUrl, StoredUsername});
    }
    const bool bTokenKept = Credentials.Put(FVNCredentialKey{BaseUrl, Username}, Token);
    StoredUsername = Username;

    const std::string Text = Vorna::AccountAnswers::MakeBody({{"url", BaseUrl}, {"username", Username}});
    std::string Error;
    bOutFileWritten = FFileHelper::SaveStringToFile(Vorna::TextFileForm::Encode(Text), SessionFilePath(), Error);
    if (bOutFileWritten && bTokenKept)
    {
        return true;
    }
    VN_LOG(LogVornaAccounts, Warning, "Couldn't keep the session in %s: you'll sign in again next time",
           SessionFilePath().c_str());
    if (!bOutFileWritten)
    {
        VN_LOG(LogVornaAccounts, Warning, "The session file couldn't be written: %s", Error.c_str());
    }
    if (!bTokenKept)
    {
        LogTokenNotKept(Credentials);
    }
    return false;
}

// Only a missing or empty token makes this fail, and then nothing in the client has changed.
bool UVNAccountClient::StoreSession(const FJson& Answer)
{
    std::string NewToken;
    if (!VNJson::TryGetStringField(Answer, "token", NewToken) || NewToken.empty())
    {
        return false;
    }
    Token = std::move(NewToken);
    // This must come before WriteSession, which files the token under the Username read here.
    ReadAccount(Answer);
    VN_LOG(LogVornaAccounts, Log, "Signed in as %s (%d characters)", Username.c_str(),
           static_cast<int>(Characters.size()));
    if (bRememberSession)
    {
        bool bFileWritten = false;
        // The result is ignored on purpose of the return value below: the player is signed in for
        // this run even if nothing could be kept, and WriteSession logs why.
        WriteSession(bFileWritten);
    }
    return true;
}

// A missing, unreadable or malformed file just leaves the player signed out, without a log line.
void UVNAccountClient::LoadSession()
{
    if (!bRememberSession)
    {
        return;
    }
    std::string Text;
    std::string Error;
    FJson Session;
    if (!FFileHelper::LoadFileToString(SessionFilePath(), Text, Error, MaxSessionFileBytes) ||
        !VNJson::Parse(Text, Session, Error) || !Session.is_object())
    {
        return;
    }
    std::string Url;
    // A session kept for another server is ignored, so its token is never sent to this one.
    if (!VNJson::TryGetStringField(Session, "url", Url) || !VNString::EqualsIgnoreCase(Url, BaseUrl))
    {
        return;
    }
    VNJson::TryGetStringField(Session, "username", Username);
    std::string FileToken;
    if (VNJson::TryGetStringField(Session, "token", FileToken) && !FileToken.empty())
    {
        // An older form kept the token in the file: move it to the credential store now.
        Token = std::move(FileToken);
        bool bFileWritten = false;
        WriteSession(bFileWritten);
        if (!bFileWritten)
        {
            // The old file still holds the token in plain text when it couldn't be rewritten, so
            // it is deleted. The session then lasts for this run, but the next start finds no
            // file.
            FFileHelper::DeleteFile(SessionFilePath());
        }
        return;
    }
    if (std::optional<std::string> Kept = Vorna::Credentials::Get().Get(FVNCredentialKey{BaseUrl, Username}))
    {
        Token = std::move(*Kept);
        StoredUsername = Username;
    }
}

// Username is left in place: the credential key below needs it, as the entry is found by address
// and username.
void UVNAccountClient::ForgetSession()
{
    Token.clear();
    Characters.clear();
    if (!bRememberSession)
    {
        return;
    }
    FFileHelper::DeleteFile(SessionFilePath());
    IVNCredentialStore& Credentials = Vorna::Credentials::Get();
    Credentials.Delete(FVNCredentialKey{BaseUrl, Username});
    // The entry last written may be under another name, if a refresh changed Username since. Both
    // are deleted so that no token stays behind.
    if (!StoredUsername.empty() && StoredUsername != Username)
    {
        Credentials.Delete(FVNCredentialKey{BaseUrl, StoredUsername});
    }
    StoredUsername.clear();
}

void UVNAccountClient::AdoptSession(const std::string& InToken, const std::string& InUsername)
{
    // Switching this off keeps an adopted session away from the disk: ForgetSession then clears
    // only memory and leaves a remembered session's file and credential entry untouched.
    bRememberSession = false;
    Token = InToken;
    Username = InUsername;
}
