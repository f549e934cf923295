// SVNFrontEnd: the title screen. It checks that the account service answers,
// restores a remembered sign-in, lets the player sign in or make an account,
// and then shows the characters screen: choose, create or delete a character,
// play it on this machine or join a server with it, sign out. Around the
// screen it always shows the title, one status line, the account service's
// address and Quit.
//
// The title map's menu controller makes it (Make), puts it on the viewport and
// ticks it every frame (Tick runs the one-tick-later actions and the 0.5 s poll
// of the account client). It owns only what the player types, the chosen
// character's id and the list it shows; every account call goes through the
// account subsystem of the owner's game instance, looked up at each action.
// Completions hold the widget weakly and do nothing once it is gone. While an
// action is under way (bBusy) every button but a character row is disabled,
// Quit included, and the poll rests. Typed passwords live only in the password
// box, which is wiped once the sign-in succeeds and when the widget goes.
//
// VNFrontEnd.cpp: the frame's state, connecting and signing in, the poll.
// VNFrontEndCharacters.cpp: the characters screen's actions and texts.
// VNFrontEndDraw.cpp: drawing with the widget kit. Game thread only.
#pragma once
#include "Vorna/Persistence/VNCharacterSummary.h"

#include "UI/Widget.h"
#include "UI/Widgets.h"

#include "Object/WeakObjectPtr.h"

#include "Core/Color.h"

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

class APlayerController;
class UVNAccountClient;
class UVNAccountSubsystem;

enum class EVNFrontEndScreen : uint8
{
    Connecting = 0,
    SigningIn = 1,
    SignInForm = 2,
    Characters = 3,
};

class SVNFrontEnd : public SCompoundWidget
{
public:
    static constexpr double PollSeconds = 0.5;
    static constexpr double DeleteConfirmSeconds = 4.0;
    static constexpr double Disarmed = -100.0;
    static const FLinearColor White;
    static const FLinearColor Grey;
    static const FLinearColor Heading;
    static const FLinearColor Progress;
    static const FLinearColor Error;
    static const FLinearColor ChosenTint;
    static const FLinearColor PlainTint;

    // Builds it, shows the account subsystem's pending notice as an error and starts connecting.
    static std::shared_ptr<SVNFrontEnd> Make(APlayerController* Owner);

    // The one-tick-later actions queued before this call, then the poll when it is due.
    void Tick();
    void Draw(const FWidgetDrawContext& Context) override;

    // State, as the screen shows it.
    EVNFrontEndScreen GetScreen() const { return Screen; }
    bool IsConnectFailed() const { return bConnectFailed; }
    const std::string& GetStatus() const { return Status; }
    bool IsStatusError() const { return bStatusIsError; }
    const FLinearColor& GetStatusColour() const { return bStatusIsError ? Error : Progress; }
    bool IsBusy() const { return bBusy; }
    const std::string& GetChosenId() const { return ChosenId; }
    const std::string& GetCharacterSignature() const { return CharacterSignature; }
    double GetDeleteArmedAt() const { return DeleteArmedAt; }
    // The list the characters screen was last built with.
    const std::vector<FVNCharacterSummary>& GetShownCharacters() const { return Shown; }
    // "Account server: <address>", or "... none set".
    std::string AccountServerLine() const;

    // What the player types, trimmed where the screen trims it.
    std::string EnteredUsername() const;
    std::string_view EnteredPassword() const { return PasswordBox.Get(); }
    std::string_view EnteredCharacterName() const { return CharacterNameBox.Get(); }
    std::string ServerAddress() const;
    FEditableText& GetUsernameBox() { return UsernameBox; }
    FEditableText& GetPasswordBox() { return PasswordBox; }
    FEditableText& GetCharacterNameBox() { return CharacterNameBox; }
    FEditableText& GetServerAddressBox() { return ServerAddressBox; }

    // Actions of the buttons and boxes.
    void TryAgain();
    void SignInOrCreate(bool bCreate);
    void Quit();
    void ChooseCharacter(const std::string& Id);
    void SubmitNewCharacter();
    void RequestDelete();
    void PlayOnMyOwn();
    void PlayOnServer();
    void SignOutAccount();

    // The chosen character among the client's list, or null.
    const FVNCharacterSummary* ChosenCharacter() const;
    // "Delete <name>", "Click again to delete <name> for good" within 4 s of the first click, or "Delete".
    std::string DeleteLabel() const;
    // "Level 3  ·  Zone  ·  last played 2026-01-31", or "Level 1  ·  never played".
    static std::string DetailsLine(const FVNCharacterSummary& Character);
    // "<id>:<level>|" for each character, in order.
    static std::string MakeSignature(const std::vector<FVNCharacterSummary>& Characters);
    // Split at blanks, tabs and line ends, joined with single blanks.
    static std::string CollapseName(std::string_view Name);

    // The account subsystem of the owner's game instance, and its client; null when gone.
    UVNAccountSubsystem* GetAccounts() const;
    UVNAccountClient* GetClient() const;

private:
    explicit SVNFrontEnd(APlayerController* InOwner);
    void Construct();
    void StartConnect();
    void AfterHealthCheck(bool bOk, const std::string& Text);
    void PollAccount();
    void SetScreen(EVNFrontEndScreen NewScreen);
    void DeferScreen(EVNFrontEndScreen NewScreen);
    void SetStatus(std::string Text, bool bError);
    // Runs Action on the next tick, while this widget still exists.
    void NextTick(std::function<void(SVNFrontEnd&)> Action);
    void BuildCharacters();
    std::weak_ptr<SVNFrontEnd> Weak();
    // The chosen character when one may be played now; with none chosen it says so.
    const FVNCharacterSummary* CharacterToPlay();
    // A service's answer for this screen, taken only while it still stands: the screen is no
    // longer busy, a refusal shows its reason as an error, then OnDone runs.
    std::function<void(bool, const std::string&)> Answered(std::function<void(SVNFrontEnd&, bool bOk)> OnDone);

    // Drawing (VNFrontEndDraw.cpp).
    void DrawConnecting();
    void DrawSigningIn();
    void DrawSignInForm();
    void DrawCharacters();
    void DrawCharacterRows();
    bool FrontButton(const char* Id, std::string_view Label, float Points, bool bWide, float Width = 0.0f);

    TWeakObjectPtr<APlayerController> Owner;
    EVNFrontEndScreen Screen = EVNFrontEndScreen::Connecting;
    bool bConnectFailed = false;
    bool bStatusIsError = false;
    bool bBusy = false;
    std::string Status;
    std::string ChosenId;
    std::string CharacterSignature;
    double DeleteArmedAt = Disarmed;
    double NextPollAt = 0.0;
    // The column's height in the last frame drawn, to centre it; the first frame starts at the top.
    float ColumnHeight = 1.0e6f;
    std::vector<FVNCharacterSummary> Shown;
    std::vector<std::function<void(SVNFrontEnd&)>> Deferred;

    FEditableText UsernameBox{64};
    FEditableText PasswordBox{256};
    FEditableText CharacterNameBox{128};
    FEditableText ServerAddressBox{256};
};
