// The title screen's frame state: connecting, the remembered sign-in, the
// sign-in form, the poll and the one-tick-later actions.
#include "Vorna/UI/VNFrontEnd.h"

#include "Vorna/Persistence/VNAccountClient.h"
#include "Vorna/Persistence/VNAccountSubsystem.h"
#include "Vorna/Settings/VNPlayerPrefs.h"

#include "Framework/ConsoleCommands.h"
#include "Framework/PlayerController.h"

#include "Core/Clock.h"
#include "Core/Format.h"
#include "Core/StringUtil.h"

const FLinearColor SVNFrontEnd::White(1.0f, 1.0f, 1.0f, 1.0f);
const FLinearColor SVNFrontEnd::Grey(0.6f, 0.6f, 0.65f, 1.0f);
const FLinearColor SVNFrontEnd::Heading(0.4f, 0.9f, 1.0f, 1.0f);
const FLinearColor SVNFrontEnd::Progress(1.0f, 0.78f, 0.3f, 1.0f);
const FLinearColor SVNFrontEnd::Error(1.0f, 0.5f, 0.45f, 1.0f);
const FLinearColor SVNFrontEnd::ChosenTint(0.45f, 1.6f, 2.2f, 1.0f);
const FLinearColor SVNFrontEnd::PlainTint(0.55f, 0.55f, 0.62f, 1.0f);

std::shared_ptr<SVNFrontEnd> SVNFrontEnd::Make(APlayerController* Owner)
{
    std::shared_ptr<SVNFrontEnd> FrontEnd(new SVNFrontEnd(Owner));
    FrontEnd->Construct();
    return FrontEnd;
}

SVNFrontEnd::SVNFrontEnd(APlayerController* InOwner) : Owner(InOwner)
{
    ServerAddressBox.Set(VNString::Trim(GetPrefJoinAddress()));
}

void SVNFrontEnd::Construct()
{
    NextPollAt = FPlatformTime::Seconds() + PollSeconds;
    if (UVNAccountSubsystem* Accounts = GetAccounts())
    {
        const std::string Notice = Accounts->TakeNotice();
        if (!Notice.empty())
        {
            SetStatus(Notice, true);
        }
    }
    StartConnect();
}

std::weak_ptr<SVNFrontEnd> SVNFrontEnd::Weak()
{
    return std::static_pointer_cast<SVNFrontEnd>(shared_from_this());
}

UVNAccountSubsystem* SVNFrontEnd::GetAccounts() const
{
    return UVNAccountSubsystem::GetAccountSubsystem(Owner.Get());
}

UVNAccountClient* SVNFrontEnd::GetClient() const
{
    UVNAccountSubsystem* Accounts = GetAccounts();
    return Accounts ? Accounts->GetClient() : nullptr;
}

std::string SVNFrontEnd::EnteredUsername() const
{
    return VNString::Trim(UsernameBox.Get());
}

std::string SVNFrontEnd::ServerAddress() const
{
    return VNString::Trim(ServerAddressBox.Get());
}

std::string SVNFrontEnd::AccountServerLine() const
{
    const UVNAccountClient* Client = GetClient();
    const bool bSet = Client && !Client->BaseUrl.empty();
    return "Account server: " + (bSet ? Client->BaseUrl : std::string("none set"));
}

void SVNFrontEnd::Tick()
{
    // Keeps this widget alive through actions that may replace the screen.
    const std::shared_ptr<SWidget> Alive = shared_from_this();
    std::vector<std::function<void(SVNFrontEnd&)>> Due;
    Due.swap(Deferred);
    for (std::function<void(SVNFrontEnd&)>& Action : Due)
    {
        Action(*this);
    }
    const double Now = FPlatformTime::Seconds();
    if (Now >= NextPollAt)
    {
        NextPollAt = Now + PollSeconds;
        PollAccount();
    }
}

void SVNFrontEnd::NextTick(std::function<void(SVNFrontEnd&)> Action)
{
    Deferred.push_back(std::move(Action));
}

void SVNFrontEnd::SetStatus(std::string Text, bool bError)
{
    Status = std::move(Text);
    bStatusIsError = bError;
}

void SVNFrontEnd::SetScreen(EVNFrontEndScreen NewScreen)
{
    Screen = NewScreen;
    switch (NewScreen)
    {
    case EVNFrontEndScreen::SignInForm:
        // The form shows the username as kept and an empty password box.
        UsernameBox.Set(EnteredUsername());
        PasswordBox.Clear();
        UsernameBox.FocusNextTick();
        break;
    case EVNFrontEndScreen::Characters:
        BuildCharacters();
        CharacterNameBox.FocusNextTick();
        break;
    case EVNFrontEndScreen::Connecting:
    case EVNFrontEndScreen::SigningIn:
        break;
    }
}

void SVNFrontEnd::DeferScreen(EVNFrontEndScreen NewScreen)
{
    NextTick([NewScreen](SVNFrontEnd& Self) { Self.SetScreen(NewScreen); });
}

void SVNFrontEnd::StartConnect()
{
    UVNAccountClient* Client = GetClient();
    if (!Client)
    {
        return;
    }
    // The status line stays: a notice shown at construction stays visible while connecting.
    bBusy = true;
    bConnectFailed = false;
    SetScreen(EVNFrontEndScreen::Connecting);
    Client->CheckHealth([Weak = Weak()](bool bOk, const std::string& Text) {
        if (std::shared_ptr<SVNFrontEnd> Self = Weak.lock())
        {
            Self->AfterHealthCheck(bOk, Text);
        }
    });
}

void SVNFrontEnd::AfterHealthCheck(bool bOk, const std::string& Text)
{
    UVNAccountClient* Client = GetClient();
    if (!Client)
    {
        return;
    }
    if (!bOk)
    {
        bBusy = false;
        bConnectFailed = true;
        SetStatus(Text, true);
        SetScreen(EVNFrontEndScreen::Connecting);
        return;
    }
    if (!Client->IsSignedIn())
    {
        bBusy = false;
        SetScreen(EVNFrontEndScreen::SignInForm);
        return;
    }
    UsernameBox.Set(Client->GetUsername());
    SetScreen(EVNFrontEndScreen::SigningIn);
    Client->RefreshAccount(Answered([](SVNFrontEnd& Self, bool bRefreshed) {
        Self.SetScreen(bRefreshed ? EVNFrontEndScreen::Characters : EVNFrontEndScreen::SignInForm);
    }));
}

std::function<void(bool, const std::string&)> SVNFrontEnd::Answered(std::function<void(SVNFrontEnd&, bool)> OnDone)
{
    return [Weak = Weak(), OnDone = std::move(OnDone)](bool bOk, const std::string& Text) {
        std::shared_ptr<SVNFrontEnd> Self = Weak.lock();
        if (!Self)
        {
            return;
        }
        Self->bBusy = false;
        if (!bOk)
        {
            Self->SetStatus(Text, true);
        }
        OnDone(*Self, bOk);
    };
}

void SVNFrontEnd::TryAgain()
{
    NextTick([](SVNFrontEnd& Self) {
        Self.SetStatus(std::string(), false);
        Self.StartConnect();
    });
}

void SVNFrontEnd::SignInOrCreate(bool bCreate)
{
    UVNAccountClient* Client = GetClient();
    if (!Client || bBusy)
    {
        return;
    }
    const std::string Username = EnteredUsername();
    if (Username.empty() || PasswordBox.IsEmpty())
    {
        SetStatus("Type a username and a password", true);
        return;
    }
    bBusy = true;
    SetStatus(bCreate ? "Making your account..." : "Signing in...", false);
    auto Done = Answered([](SVNFrontEnd& Self, bool bOk) {
        if (!bOk)
        {
            // The form stays as it is, the typed password included.
            return;
        }
        Self.PasswordBox.Clear();
        const UVNAccountClient* Signed = Self.GetClient();
        Self.SetStatus(VNPrintf("Signed in as %s", Signed ? Signed->GetUsername().c_str() : "?"), false);
        Self.SetScreen(EVNFrontEndScreen::Characters);
    });
    // The copy handed to the client is wiped as soon as the request is built.
    std::string Password(PasswordBox.Get());
    if (bCreate)
    {
        Client->CreateAccount(Username, Password, std::move(Done));
    }
    else
    {
        Client->SignIn(Username, Password, std::move(Done));
    }
    WipeSecret(Password);
}

void SVNFrontEnd::PollAccount()
{
    UVNAccountClient* Client = GetClient();
    if (bBusy || !Client)
    {
        return;
    }
    if (Screen == EVNFrontEndScreen::SignInForm && Client->IsSignedIn())
    {
        SetScreen(EVNFrontEndScreen::Characters);
    }
    else if (Screen == EVNFrontEndScreen::Characters)
    {
        if (!Client->IsSignedIn())
        {
            SetScreen(EVNFrontEndScreen::SignInForm);
        }
        else if (!VNString::EqualsIgnoreCase(MakeSignature(Client->Characters), CharacterSignature))
        {
            SetScreen(EVNFrontEndScreen::Characters);
        }
    }
}

void SVNFrontEnd::Quit()
{
    if (Owner.Get())
    {
        VNConsole::RequestExit();
    }
}
