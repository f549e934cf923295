// The title screen's flows without drawing: connecting, the remembered
// session, signing in and making an account, the poll, and every text the
// status line shows on the way, against the fake account service.
#include "UI/FrontEndTestSupport.h"

#include "Vorna/Persistence/VNAccountClient.h"

#include <gtest/gtest.h>

namespace
{
// Walks the screen through its stages: connecting, then the form, or straight on to signing in
// when the client still holds a session, then the characters. The session belongs to the account
// client, which lives with the title map and not with the screen, so tests drop FrontEnd and open
// another to play a return visit. Checks before Pump see the waiting state, and those after it see
// the reply's effect. SignInElsewhere goes to the client directly, so the screen learns of it by
// its poll or on opening.
class FrontEndFlows : public FFrontEndTest
{
};
} // namespace

TEST_F(FrontEndFlows, ConnectsThenShowsTheSignInFormWithTheServiceNamedBelow)
{
    SVNFrontEnd& Screen = Open();
    EXPECT_EQ(Screen.GetScreen(), EVNFrontEndScreen::Connecting);
    EXPECT_TRUE(Screen.IsBusy()) << "every button is off while connecting";
    EXPECT_EQ(Screen.GetStatus(), "");
    Pump();
    EXPECT_EQ(Screen.GetScreen(), EVNFrontEndScreen::SignInForm);
    EXPECT_FALSE(Screen.IsBusy());
    EXPECT_TRUE(Screen.GetUsernameBox().IsFocusPending()) << "the username box takes the keyboard";
    EXPECT_EQ(Screen.AccountServerLine(), "Account server: " + Service.BaseUrl());
    EXPECT_EQ(RequestsTo("GET", "/health"), 1u);
}

TEST_F(FrontEndFlows, AFailedConnectionOffersTryAgainWhichClearsTheStatusOnTheNextTick)
{
    Service.GetWorld().Script("GET", "/health", FFakeReply(500, R"({"error":"The database is asleep"})"));
    SVNFrontEnd& Screen = Open();
    Pump();
    EXPECT_EQ(Screen.GetScreen(), EVNFrontEndScreen::Connecting);
    EXPECT_TRUE(Screen.IsConnectFailed());
    EXPECT_FALSE(Screen.IsBusy());
    // The scripted sentence isn't shown: for a failed health check the client words the reason
    // itself.
    EXPECT_EQ(Screen.GetStatus(), "The server is there but not ready: try again in a minute") << "the client's reason";
    EXPECT_TRUE(Screen.IsStatusError());

    Service.GetWorld().ClearScripts();
    // Just asks for a retry; the next tick clears the failure and starts connecting in one go.
    Screen.TryAgain();
    EXPECT_TRUE(Screen.IsConnectFailed()) << "nothing changes inside the click";
    Tick();
    EXPECT_FALSE(Screen.IsConnectFailed());
    EXPECT_EQ(Screen.GetStatus(), "");
    EXPECT_TRUE(Screen.IsBusy());
    Pump();
    EXPECT_EQ(Screen.GetScreen(), EVNFrontEndScreen::SignInForm);
}

TEST_F(FrontEndFlows, WithoutAServiceItSaysSoAndCannotConnect)
{
    // The address is cleared before the game instance is made. Open ignores its argument once a
    // map is open, so this has to be the first call.
    SVNFrontEnd& Screen = Open(false);
    EXPECT_TRUE(Screen.IsConnectFailed()) << "an empty address fails at once";
    EXPECT_EQ(Screen.GetStatus(), "Can't reach the server: check your connection, or it may be down");
    EXPECT_EQ(Screen.AccountServerLine(), "Account server: none set");
}

TEST_F(FrontEndFlows, APendingNoticeShowsAsAnErrorAndOutlastsConnecting)
{
    // The subsystem holding the notice exists once the map is open, and Open then reuses that map.
    OpenTitleMap();
    Accounts()->SetNotice("The server turned you away: the server is full");
    SVNFrontEnd& Screen = Open();
    EXPECT_EQ(Screen.GetStatus(), "The server turned you away: the server is full");
    EXPECT_TRUE(Screen.IsStatusError());
    Pump();
    EXPECT_EQ(Screen.GetScreen(), EVNFrontEndScreen::SignInForm);
    EXPECT_EQ(Screen.GetStatus(), "The server turned you away: the server is full");
    EXPECT_EQ(Accounts()->TakeNotice(), "") << "taken by the screen";
}

TEST_F(FrontEndFlows, ARememberedSessionSignsInByItselfOrFallsBackToTheForm)
{
    MakeAccount({"Ann"});
    OpenTitleMap();
    SignInElsewhere();
    SVNFrontEnd& Screen = Open();
    // Stops at the stage in between, which a full Pump could run past.
    EXPECT_TRUE(PumpHttpUntil([&] { return Screen.GetScreen() == EVNFrontEndScreen::SigningIn; }));
    EXPECT_EQ(Screen.EnteredUsername(), "ann");
    EXPECT_TRUE(Screen.IsBusy());
    Pump();
    EXPECT_EQ(Screen.GetScreen(), EVNFrontEndScreen::Characters);
    EXPECT_FALSE(Screen.IsBusy());

    // The service forgot the session: the refresh fails and the form comes back with the reason.
    {
        // The block frees the world's mutex before the pumps below, when the fake service has to
        // answer.
        std::lock_guard<std::mutex> Lock(Service.GetWorld().Mutex);
        Service.GetWorld().Sessions.clear();
    }
    // Ends the screen but not the client, whose session makes the next screen try to refresh.
    // Screen refers to a destroyed object from here on.
    FrontEnd.reset();
    SVNFrontEnd& Again = Open();
    // Two requests in turn, the connection check and then the refresh, so two pumps.
    Pump();
    Pump();
    EXPECT_EQ(Again.GetScreen(), EVNFrontEndScreen::SignInForm);
    EXPECT_TRUE(Again.IsStatusError());
    EXPECT_EQ(Again.GetStatus(), "Sign in first");
    EXPECT_EQ(Again.EnteredUsername(), "ann") << "the username stays for the next try";
}

TEST_F(FrontEndFlows, SigningInNeedsBothFieldsAndSendsTheTrimmedNameWithThePasswordAsTyped)
{
    MakeAccount({});
    SVNFrontEnd& Screen = Open();
    Pump();
    struct FCase
    {
        const char* Username;
        const char* Password;
    };
    // Blanks alone count as no username, since the name is trimmed before the check.
    const FCase Empty[] = {{"", "password1"}, {"   ", "password1"}, {"ann", ""}, {"", ""}};
    for (const FCase& Case : Empty)
    {
        Screen.GetUsernameBox().Set(Case.Username);
        Screen.GetPasswordBox().Set(Case.Password);
        Screen.SignInOrCreate(false);
        EXPECT_EQ(Screen.GetStatus(), "Type a username and a password") << Case.Username << "/" << Case.Password;
        EXPECT_TRUE(Screen.IsStatusError());
        EXPECT_FALSE(Screen.IsBusy());
    }
    EXPECT_EQ(RequestsTo("POST", "/sessions"), 0u) << "nothing was sent";

    Screen.GetUsernameBox().Set("  ann ");
    Screen.GetPasswordBox().Set(" password1");
    Screen.SignInOrCreate(false);
    EXPECT_EQ(Screen.GetStatus(), "Signing in...");
    EXPECT_FALSE(Screen.IsStatusError());
    EXPECT_TRUE(Screen.IsBusy());
    // Asks for a new account this time, so a press that got through would show as a request to
    // /accounts.
    Screen.SignInOrCreate(true);
    Pump();
    EXPECT_EQ(RequestsTo("POST", "/accounts"), 0u) << "a second press while busy does nothing";
    ASSERT_EQ(RequestsTo("POST", "/sessions"), 1u);
    EXPECT_EQ(Service.Requests().back().Body, R"({"username":"ann","password":" password1"})");
    EXPECT_EQ(Screen.GetStatus(), "Wrong username or password");
    EXPECT_TRUE(Screen.IsStatusError());
    EXPECT_EQ(Screen.GetScreen(), EVNFrontEndScreen::SignInForm);
    EXPECT_EQ(Screen.EnteredPassword(), " password1") << "a failed sign-in keeps what was typed";

    // The username box is left as it was; its padded text is trimmed again on this try.
    Screen.GetPasswordBox().Set("password1");
    Screen.SignInOrCreate(false);
    Pump();
    EXPECT_EQ(Screen.GetStatus(), "Signed in as ann");
    EXPECT_EQ(Screen.GetScreen(), EVNFrontEndScreen::Characters);
    EXPECT_EQ(Screen.EnteredPassword(), "") << "the password is gone once it has done its work";
}

TEST_F(FrontEndFlows, MakingAnAccountSignsItIn)
{
    SVNFrontEnd& Screen = Open();
    Pump();
    Screen.GetUsernameBox().Set("bo");
    Screen.GetPasswordBox().Set("long enough");
    Screen.SignInOrCreate(true);
    EXPECT_EQ(Screen.GetStatus(), "Making your account...");
    Pump();
    EXPECT_EQ(Screen.GetStatus(), "Signed in as bo");
    EXPECT_EQ(Screen.GetScreen(), EVNFrontEndScreen::Characters);
    EXPECT_TRUE(Screen.GetShownCharacters().empty());

    // A second account under the same name is refused with the service's sentence.
    FrontEnd.reset();
    // Without this the next screen would find the session and sign in as bo instead of showing the
    // form.
    AccountClient()->SignOut();
    SVNFrontEnd& Again = Open();
    Pump();
    Again.GetUsernameBox().Set("bo");
    Again.GetPasswordBox().Set("other one");
    Again.SignInOrCreate(true);
    Pump();
    EXPECT_EQ(Again.GetStatus(), "That username is taken");
    EXPECT_EQ(Again.GetScreen(), EVNFrontEndScreen::SignInForm);
}

TEST_F(FrontEndFlows, ThePollFollowsSessionsAndListsChangedElsewhereWithinHalfASecond)
{
    MakeAccount({"Ann"});
    SVNFrontEnd& Screen = Open();
    Pump();
    ASSERT_EQ(Screen.GetScreen(), EVNFrontEndScreen::SignInForm);
    SignInElsewhere();
    // 0.2 and 0.31 make 0.51 s, so the poll's half second falls between the two checks.
    Tick(0.2);
    EXPECT_EQ(Screen.GetScreen(), EVNFrontEndScreen::SignInForm) << "not before the poll";
    Tick(0.31);
    EXPECT_EQ(Screen.GetScreen(), EVNFrontEndScreen::Characters);
    ASSERT_EQ(Screen.GetShownCharacters().size(), 1u);

    // A zone or last-played change alone keeps the list as built; a level change rebuilds it.
    AccountClient()->Characters.front().Zone = "North";
    // The shown list is a copy, and a zone isn't in the signature that triggers a new one.
    Tick(0.51);
    EXPECT_EQ(Screen.GetShownCharacters().front().Zone, "");
    // MakeAccount gave the id ch-1, so this differs in case alone; an exact comparison would
    // rebuild and bring in North.
    AccountClient()->Characters.front().Id = "CH-1";
    Tick(0.51);
    EXPECT_EQ(Screen.GetShownCharacters().front().Zone, "") << "the id compares ignoring case";
    // The rebuild copies whole characters, so the zone held back until now arrives with the level.
    AccountClient()->Characters.front().Level = 5;
    Tick(0.51);
    EXPECT_EQ(Screen.GetShownCharacters().front().Level, 5);
    EXPECT_EQ(Screen.GetShownCharacters().front().Zone, "North");

    AccountClient()->ForgetSession();
    Tick(0.51);
    EXPECT_EQ(Screen.GetScreen(), EVNFrontEndScreen::SignInForm);
}

TEST_F(FrontEndFlows, CompletionsForAScreenThatIsGoneDoNothing)
{
    MakeAccount({});
    SVNFrontEnd& Screen = Open();
    Pump();
    Screen.GetUsernameBox().Set("ann");
    Screen.GetPasswordBox().Set("password1");
    Screen.SignInOrCreate(false);
    // A weak pointer doesn't keep the screen alive, so expiry at once shows that the waiting
    // request doesn't own it either.
    std::weak_ptr<SVNFrontEnd> Gone = FrontEnd;
    FrontEnd.reset();
    EXPECT_TRUE(Gone.expired());
    // Pump can't be used here: its Tick would go through the empty FrontEnd.
    EXPECT_TRUE(PumpHttpUntil([this] { return AccountClient()->Pending == 0; }));
    EXPECT_TRUE(AccountClient()->IsSignedIn()) << "the client still took the session";
}
