// The characters screen without drawing: its texts, the list it keeps and
// the chosen character, creating, deleting with a second click, playing here
// or on a server, and signing out.
#include "UI/FrontEndTestSupport.h"

#include "Vorna/Persistence/VNAccountClient.h"
#include "Vorna/Settings/VNPlayerPrefs.h"

#include <gtest/gtest.h>

namespace
{
// Drives the screen through its public calls and reads back its status line, its list, its choice
// and the requests that reached the fake service. The fixture tests start from SignedIn, which
// makes the account, opens the screen and goes through the real sign-in form. A call such as
// SubmitNewCharacter shows its waiting text at once; Pump then lets the reply arrive and ticks the
// screen, so results are checked after it. Time passes through Tick alone, which makes the poll
// and the delete window exact.
class CharactersScreen : public FFrontEndTest
{
protected:
    // PlayOnServer writes the join address preference, so the old value is put back here; an
    // address typed in one test must not reach the next.
    void TearDown() override
    {
        SetPrefJoinAddress(SavedAddress);
        FFrontEndTest::TearDown();
    }
    // Signed in as "ann" with these characters, on the characters screen.
    SVNFrontEnd& SignedIn(const std::vector<std::string>& Names)
    {
        MakeAccount(Names);
        SVNFrontEnd& Screen = Open();
        // The screen is busy until the connection check is answered, and a sign-in pressed while
        // busy is ignored.
        Pump();
        Screen.GetUsernameBox().Set("ann");
        Screen.GetPasswordBox().Set("password1");
        Screen.SignInOrCreate(false);
        Pump();
        // EXPECT, not ASSERT, since a fatal gtest assertion can't be used in a function that
        // returns a value.
        EXPECT_EQ(Screen.GetScreen(), EVNFrontEndScreen::Characters);
        return Screen;
    }
    std::vector<std::string> ShownNames() const
    {
        std::vector<std::string> Names;
        for (const FVNCharacterSummary& Character : FrontEnd->GetShownCharacters())
        {
            Names.push_back(Character.Name);
        }
        return Names;
    }

    const std::string SavedAddress = GetPrefJoinAddress();
};

FVNCharacterSummary Summary(const char* Id, int32 Level, const char* Zone, const char* LastPlayed)
{
    FVNCharacterSummary Character;
    Character.Id = Id;
    Character.Level = Level;
    Character.Zone = Zone;
    Character.LastPlayed = LastPlayed;
    return Character;
}
} // namespace

TEST(CharactersScreenTexts, DetailsSignaturesAndNames)
{
    EXPECT_EQ(SVNFrontEnd::DetailsLine(Summary("a", 3, "Zone", "2026-01-31T10:00:00.000Z")),
              "Level 3  \xC2\xB7  Zone  \xC2\xB7  last played 2026-01-31");
    // An empty zone goes together with its separator, leaving one dot instead of two.
    EXPECT_EQ(SVNFrontEnd::DetailsLine(Summary("a", 1, "", "")), "Level 1  \xC2\xB7  never played");
    // The input is 2026- and six two-byte letters: 11 characters in 17 bytes. Ten characters keep
    // five of the letters, 15 bytes; a cut at ten bytes would split the third letter.
    EXPECT_EQ(SVNFrontEnd::DetailsLine(Summary("a", 2, "", "2026-\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9")),
              "Level 2  \xC2\xB7  last played 2026-\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9")
        << "ten characters, never half of one";

    // Id, colon, level and a closing bar for each character, in list order. The poll rebuilds the
    // shown list when this text changes by more than letter case.
    EXPECT_EQ(SVNFrontEnd::MakeSignature({Summary("a", 3, "Z", "x"), Summary("b", 1, "", "")}), "a:3|b:1|");
    EXPECT_EQ(SVNFrontEnd::MakeSignature({Summary("a", 3, "Elsewhere", "later")}),
              SVNFrontEnd::MakeSignature({Summary("a", 3, "Z", "x")}))
        << "zone and last played are not part of it";

    struct FName
    {
        const char* Typed;
        const char* Kept;
    };
    // The line break \r\n is two characters yet becomes one space, and a name of blanks alone
    // becomes empty, which creating treats as no name.
    const FName Names[] = {{"  a   b ", "a b"}, {"\tAnn\r\nLee\n", "Ann Lee"}, {"   ", ""}, {"Bo", "Bo"}};
    for (const FName& Name : Names)
    {
        EXPECT_EQ(SVNFrontEnd::CollapseName(Name.Typed), Name.Kept) << Name.Typed;
    }
}

TEST_F(CharactersScreen, TheFirstIsChosenAndAChoiceStaysWhileListed)
{
    SVNFrontEnd& Screen = SignedIn({"Ann", "Bo"});
    EXPECT_EQ(ShownNames(), (std::vector<std::string>{"Ann", "Bo"})) << "in the service's order";
    EXPECT_EQ(Screen.GetChosenId(), Screen.GetShownCharacters()[0].Id);
    Screen.ChooseCharacter(Screen.GetShownCharacters()[1].Id);
    ASSERT_NE(Screen.ChosenCharacter(), nullptr);
    EXPECT_EQ(Screen.ChosenCharacter()->Name, "Bo");
    EXPECT_EQ(Screen.GetCharacterSignature(), SVNFrontEnd::MakeSignature(AccountClient()->Characters));

    // A rebuild from the poll keeps Bo.
    AccountClient()->Characters.front().Level = 9;
    // Level is part of the signature, so Ann's change forces a rebuild once the half-second poll
    // is due; 0.51 is just past it. The choice is kept by id and survives the new list.
    Tick(0.51);
    EXPECT_EQ(Screen.ChosenCharacter()->Name, "Bo");
}

TEST_F(CharactersScreen, CreatingNeedsANameAndChoosesTheNewCharacter)
{
    SVNFrontEnd& Screen = SignedIn({"Ann"});
    Screen.GetCharacterNameBox().Set("  \t ");
    Screen.SubmitNewCharacter();
    EXPECT_EQ(Screen.GetStatus(), "Type a name for your new character");
    EXPECT_TRUE(Screen.IsStatusError());
    EXPECT_EQ(RequestsTo("POST", "/me/characters"), 0u);

    Screen.GetCharacterNameBox().Set("  Cy   Rus ");
    Screen.SubmitNewCharacter();
    EXPECT_EQ(Screen.GetStatus(), "Making Cy Rus...");
    EXPECT_TRUE(Screen.IsBusy());
    Pump();
    // The creation is still the last request, so the list was not fetched again afterwards.
    EXPECT_EQ(Service.Requests().back().Body, R"({"name":"Cy Rus"})");
    EXPECT_EQ(Screen.GetStatus(), "Cy Rus is ready");
    EXPECT_FALSE(Screen.IsStatusError());
    EXPECT_EQ(ShownNames(), (std::vector<std::string>{"Cy Rus", "Ann"}));
    EXPECT_EQ(Screen.ChosenCharacter()->Name, "Cy Rus");
    EXPECT_EQ(Screen.EnteredCharacterName(), "");

    // A refusal that also ends the session goes back to the form.
    Service.GetWorld().Script("POST", "/me/characters", FFakeReply(401, R"({"error":"Sign in again"})"));
    Screen.GetCharacterNameBox().Set("Di");
    Screen.SubmitNewCharacter();
    // Pump moves the clock by nothing, so the return to the form comes with the reply and not from
    // the half-second poll.
    Pump();
    EXPECT_EQ(Screen.GetStatus(), "Sign in again");
    EXPECT_EQ(Screen.GetScreen(), EVNFrontEndScreen::SignInForm);
}

TEST_F(CharactersScreen, DeletingTakesASecondClickWithinFourSeconds)
{
    SVNFrontEnd& Screen = SignedIn({"Ann", "Bo"});
    EXPECT_EQ(Screen.DeleteLabel(), "Delete Ann");
    Screen.RequestDelete();
    EXPECT_EQ(Screen.DeleteLabel(), "Click again to delete Ann for good");
    Tick(3.9);
    EXPECT_EQ(Screen.DeleteLabel(), "Click again to delete Ann for good");
    // 3.9 and 0.1 make 4.0 s: the window is already closed at its very end.
    Tick(0.1);
    EXPECT_EQ(Screen.DeleteLabel(), "Delete Ann") << "back after 4 s";
    Screen.RequestDelete();
    Tick(4.0);
    Screen.RequestDelete();
    EXPECT_EQ(Screen.DeleteLabel(), "Click again to delete Ann for good") << "a late second click arms again";
    // Armed for Ann at this point; if the arming carried over, one click would delete Bo.
    Screen.ChooseCharacter(Screen.GetShownCharacters()[1].Id);
    EXPECT_EQ(Screen.DeleteLabel(), "Delete Bo") << "choosing disarms";
    EXPECT_EQ(RequestsTo("DELETE", "/me/characters/" + Screen.GetShownCharacters()[0].Id), 0u);

    Screen.RequestDelete();
    Tick(1.0);
    Screen.RequestDelete();
    EXPECT_TRUE(Screen.IsBusy());
    Pump();
    EXPECT_EQ(Screen.GetStatus(), "Bo was deleted");
    EXPECT_EQ(ShownNames(), (std::vector<std::string>{"Ann"}));
    EXPECT_EQ(Screen.ChosenCharacter()->Name, "Ann") << "the first remaining one";
}

TEST_F(CharactersScreen, AnEmptyListOffersNothingToDeleteOrPlay)
{
    SVNFrontEnd& Screen = SignedIn({});
    EXPECT_EQ(Screen.GetChosenId(), "");
    EXPECT_EQ(Screen.DeleteLabel(), "Delete");
    Screen.RequestDelete();
    Screen.RequestDelete();
    EXPECT_FALSE(Screen.IsBusy());
    for (void (SVNFrontEnd::*Play)() : {&SVNFrontEnd::PlayOnMyOwn, &SVNFrontEnd::PlayOnServer})
    {
        // The empty name box makes this set its own error text, so the second pass can't succeed
        // on the sentence left by the first.
        Screen.SubmitNewCharacter(); // another sentence first
        (Screen.*Play)();
        EXPECT_EQ(Screen.GetStatus(), "Make a character first, or choose one");
        EXPECT_TRUE(Screen.IsStatusError());
        EXPECT_FALSE(Screen.IsBusy());
    }
}

TEST_F(CharactersScreen, PlayingHereChoosesTheCharacterAndOpensTheWorld)
{
    SVNFrontEnd& Screen = SignedIn({"Ann"});
    Screen.PlayOnMyOwn();
    EXPECT_EQ(Screen.GetStatus(), "Into the world as Ann...");
    EXPECT_TRUE(Screen.IsBusy()) << "busy until the map changes";
    ASSERT_TRUE(Accounts()->GetChosenCharacter());
    EXPECT_EQ(Accounts()->GetChosenCharacter()->Name, "Ann");
    EXPECT_TRUE(Context->bPendingTravel);
    EXPECT_EQ(Context->PendingTravelURL, "Overworld");
}

TEST_F(CharactersScreen, JoiningNeedsAnAddressAndRemembersItWhateverComesOfIt)
{
    SVNFrontEnd& Screen = SignedIn({"Ann"});
    SetPrefJoinAddress("before.example:7777");
    Screen.GetServerAddressBox().Set("   ");
    Screen.PlayOnServer();
    EXPECT_EQ(Screen.GetStatus(), "Type the server's address, e.g. " + UVNAccountSubsystem::ExampleServerAddress());
    EXPECT_TRUE(Screen.IsStatusError());
    EXPECT_EQ(GetPrefJoinAddress(), "before.example:7777") << "an empty address saves nothing";

    // A 503 is a refusal that leaves the session standing, unlike the 401 in the creation test, so
    // the screen stays.
    Service.GetWorld().Script("POST", "/me/join-tickets", FFakeReply(503, R"({"error":"Tickets are off today"})"));
    Screen.GetServerAddressBox().Set(" 127.0.0.1:7777 ");
    Screen.PlayOnServer();
    EXPECT_EQ(Screen.GetStatus(), "Joining 127.0.0.1:7777 as Ann...");
    EXPECT_EQ(GetPrefJoinAddress(), "127.0.0.1:7777") << "kept before the attempt";
    Pump();
    EXPECT_EQ(Screen.GetStatus(), "Tickets are off today");
    EXPECT_FALSE(Screen.IsBusy());
    EXPECT_EQ(Screen.GetScreen(), EVNFrontEndScreen::Characters) << "the session is still held";
    EXPECT_FALSE(Context->bPendingTravel);

    // An address carrying options is refused before any ticket is asked for.
    const size_t Tickets = RequestsTo("POST", "/me/join-tickets");
    // The ticket itself travels as an option after the address, so a typed ? would add options of
    // its own to the travel URL.
    Screen.GetServerAddressBox().Set("host:7777?Name=Mallory");
    Screen.PlayOnServer();
    EXPECT_EQ(Screen.GetStatus(), "Type the server's address, e.g. " + UVNAccountSubsystem::ExampleServerAddress());
    EXPECT_EQ(RequestsTo("POST", "/me/join-tickets"), Tickets);

    Service.GetWorld().ClearScripts();
    Screen.GetServerAddressBox().Set("127.0.0.1:7777");
    Screen.PlayOnServer();
    Pump();
    EXPECT_TRUE(Screen.IsBusy()) << "the travel follows";
    ASSERT_TRUE(Context->bPendingTravel);
    // rfind from position 0 matches at the start alone: a prefix test, as the ticket's own text
    // isn't known here.
    EXPECT_EQ(Context->PendingTravelURL.rfind("127.0.0.1:7777?Ticket=", 0), 0u);
}

TEST_F(CharactersScreen, SigningOutForgetsTheChoiceAndShowsTheFormOnTheNextTick)
{
    SVNFrontEnd& Screen = SignedIn({"Ann"});
    // Gives the subsystem a choice to forget; without it bHasChosen could be false from the start.
    Accounts()->ChooseCharacter(*Screen.ChosenCharacter());
    Screen.SignOutAccount();
    EXPECT_EQ(Screen.GetStatus(), "Signed out");
    EXPECT_FALSE(Screen.IsStatusError());
    EXPECT_EQ(Screen.GetChosenId(), "");
    EXPECT_FALSE(AccountClient()->IsSignedIn());
    EXPECT_FALSE(Accounts()->bHasChosen);
    EXPECT_EQ(Screen.GetScreen(), EVNFrontEndScreen::Characters) << "not inside its own button's click";
    // No time passes, so the pending switch happens on the tick itself without waiting for the
    // poll.
    Tick();
    EXPECT_EQ(Screen.GetScreen(), EVNFrontEndScreen::SignInForm);
    EXPECT_EQ(Screen.EnteredUsername(), "ann");
}
