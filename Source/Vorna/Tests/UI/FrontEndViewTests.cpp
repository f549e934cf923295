// The title screen drawn in headless ImGui frames and used with the mouse and
// keyboard: where the form's parts are, what Enter does, what is disabled
// while busy, and the character rows with their tints and names as typed.
#include "UI/FrontEndTestSupport.h"

#include "HeadlessUI.h"

#include <gtest/gtest.h>

namespace
{
// Draws the screen, sends it mouse and keyboard input and checks the trace of widgets the frame
// left behind. Drawing supplies the function that UI.Frame, clicks and typing run, and Settle
// repeats it until positions are steady. Pump moves the requests and the screen's state but draws
// nothing, so after a change another frame is needed before Item or Rows can see it.
class FrontEndView : public FFrontEndTest
{
protected:
    // Uses FrontEnd when run, not when made, so a screen must be open at each frame. The 1280
    // width puts the centre at 640.
    std::function<void()> Drawing()
    {
        return [this] {
            FWidgetDrawContext Draw;
            Draw.SizeX = 1280.0f;
            Draw.SizeY = 720.0f;
            FrontEnd->Draw(Draw);
        };
    }
    // A few frames: the fonts are made, the list measured and the column centred.
    void Settle(const std::function<void()>& Draw)
    {
        for (int Frame = 0; Frame < 4; ++Frame)
        {
            UI.Frame(Draw);
        }
    }
    const FWidgetTraceItem& Item(EWidgetKind Kind, const char* Id) const
    {
        // Returned for a widget that isn't found, so the check fails and the caller still gets a
        // valid reference.
        static const FWidgetTraceItem Missing;
        const FWidgetTraceItem* Found = UI.GetTrace().FindById(Kind, Id);
        EXPECT_NE(Found, nullptr) << Id;
        return Found ? *Found : Missing;
    }
    // Rows share the id row, so a lookup by id can't tell them apart. The pointers lead into the
    // trace and are fetched again after new frames.
    std::vector<const FWidgetTraceItem*> Rows() const
    {
        std::vector<const FWidgetTraceItem*> Out;
        for (const FWidgetTraceItem& Entry : UI.GetTrace().GetItems())
        {
            if (Entry.Kind == EWidgetKind::Button && Entry.Id == "row")
            {
                Out.push_back(&Entry);
            }
        }
        return Out;
    }

    FHeadlessUI UI;
};

// Whole texts must match; part of one isn't enough.
bool Has(const std::vector<std::string>& Texts, const std::string& Text)
{
    return std::find(Texts.begin(), Texts.end(), Text) != Texts.end();
}
} // namespace

TEST_F(FrontEndView, TheSignInFormHasItsFieldsAndButtonsWhereTheLayoutPutsThem)
{
    Open();
    Pump();
    const std::function<void()> Draw = Drawing();
    Settle(Draw);
    const std::vector<std::string> Texts = UI.GetTrace().Texts();
    for (const char* Expected : {"VORNA", "Gateways, and the pathway between them", "Sign in", "Username", "Password"})
    {
        EXPECT_TRUE(Has(Texts, Expected)) << Expected;
    }
    EXPECT_TRUE(Has(Texts, "Account server: " + Service.BaseUrl()));
    const FWidgetTraceItem& Username = Item(EWidgetKind::TextBox, "username");
    const FWidgetTraceItem& Password = Item(EWidgetKind::TextBox, "password");
    const FWidgetTraceItem& SignIn = Item(EWidgetKind::Button, "signin");
    const FWidgetTraceItem& Create = Item(EWidgetKind::Button, "createaccount");
    const FWidgetTraceItem& Quit = Item(EWidgetKind::Button, "quit");
    EXPECT_TRUE(Username.bFocused) << "the username box has the keyboard";
    // Y grows downwards, so this puts the password wholly below the username.
    EXPECT_GT(Password.Y, Username.Y + Username.Height);
    EXPECT_EQ(Password.X, Username.X);
    EXPECT_GT(SignIn.Y, Password.Y + Password.Height);
    EXPECT_EQ(SignIn.Y, Create.Y) << "side by side";
    EXPECT_EQ(SignIn.Width, Create.Width);
    EXPECT_GT(Create.X, SignIn.X + SignIn.Width);
    EXPECT_GT(Quit.Y, Create.Y + Create.Height) << "below the panel";
    EXPECT_GT(Quit.X, Create.X) << "at the right";
    // Half the span from the left of Sign in to the right of Create is the pair's middle, and half
    // of 1280 is 640.
    EXPECT_NEAR(SignIn.X + (Create.X + Create.Width - SignIn.X) * 0.5f, 640.0f, 2.0f) << "the column is centred";
}

TEST_F(FrontEndView, EnterInThePasswordBoxSignsInAndTheButtonsRestWhileBusy)
{
    MakeAccount({"Ann"});
    Open();
    Pump();
    const std::function<void()> Draw = Drawing();
    Settle(Draw);
    ASSERT_TRUE(UI.ClickItem(EWidgetKind::TextBox, "username", Draw));
    UI.Type(" ann ", Draw);
    ASSERT_TRUE(UI.ClickItem(EWidgetKind::TextBox, "password", Draw));
    UI.Type("password1", Draw);
    // Nine stars for the nine characters of password1.
    EXPECT_EQ(Item(EWidgetKind::TextBox, "password").Text, "*********");
    UI.TapKey(ImGuiKey_Enter, Draw);
    EXPECT_TRUE(FrontEnd->IsBusy());
    // Enter is handled inside a frame, so another is drawn to show the buttons in the busy state.
    UI.Frame(Draw);
    for (const char* Button : {"signin", "createaccount", "quit"})
    {
        EXPECT_FALSE(Item(EWidgetKind::Button, Button).bEnabled) << Button;
    }
    Pump();
    EXPECT_EQ(RequestsTo("POST", "/sessions"), 1u);
    EXPECT_EQ(RequestsTo("POST", "/accounts"), 0u) << "Enter never makes an account";
    EXPECT_EQ(FrontEnd->GetScreen(), EVNFrontEndScreen::Characters);
    UI.Frame(Draw);
    EXPECT_TRUE(Item(EWidgetKind::Button, "quit").bEnabled);
}

TEST_F(FrontEndView, CharacterRowsShowNamesAsTypedAndTintTheChosenOne)
{
    // In an ImGui label ## starts a hidden id, and %s is a format in its text calls, so drawing
    // this name as either would garble it.
    MakeAccount({"Ann", "a##b %s"});
    OpenTitleMap();
    SignInElsewhere();
    Open();
    Pump();
    Pump();
    ASSERT_EQ(FrontEnd->GetScreen(), EVNFrontEndScreen::Characters);
    const std::function<void()> Draw = Drawing();
    Settle(Draw);
    std::vector<const FWidgetTraceItem*> Listed = Rows();
    ASSERT_EQ(Listed.size(), 2u);
    EXPECT_EQ(Listed[0]->Text, "Ann");
    EXPECT_EQ(Listed[1]->Text, "a##b %s") << "drawn whole, unformatted";
    EXPECT_GT(Listed[1]->Y, Listed[0]->Y);
    EXPECT_EQ(Listed[0]->Colour, SVNFrontEnd::ChosenTint);
    EXPECT_EQ(Listed[1]->Colour, SVNFrontEnd::PlainTint);
    EXPECT_TRUE(Has(UI.GetTrace().Texts(), "Signed in as ann"));
    EXPECT_TRUE(Item(EWidgetKind::TextBox, "newname").bFocused) << "the name box has the keyboard";
    EXPECT_EQ(Item(EWidgetKind::TextBox, "newname").Hint, "A new character's name");

    // Ten pixels in from the row's corner; the next frame then draws the new tints.
    UI.Click(Listed[1]->X + 10.0f, Listed[1]->Y + 10.0f, Draw);
    UI.Frame(Draw);
    Listed = Rows();
    EXPECT_EQ(Listed[0]->Colour, SVNFrontEnd::PlainTint);
    EXPECT_EQ(Listed[1]->Colour, SVNFrontEnd::ChosenTint);
    // One click just arms the deletion, and the label passes the odd name through unformatted.
    ASSERT_TRUE(UI.ClickItem(EWidgetKind::Button, "delete", Draw));
    UI.Frame(Draw);
    EXPECT_EQ(Item(EWidgetKind::Button, "delete").Text, "Click again to delete a##b %s for good");
}

TEST_F(FrontEndView, AnEmptyListSaysSoAndCannotDelete)
{
    MakeAccount({});
    OpenTitleMap();
    SignInElsewhere();
    Open();
    Pump();
    Pump();
    const std::function<void()> Draw = Drawing();
    Settle(Draw);
    EXPECT_TRUE(Has(UI.GetTrace().Texts(), "No characters yet: make one below."));
    EXPECT_TRUE(Rows().empty());
    EXPECT_EQ(Item(EWidgetKind::Button, "delete").Text, "Delete");
    // Delete is off without a choice, while playing stays clickable so that its refusal can be
    // read in the status line.
    EXPECT_FALSE(Item(EWidgetKind::Button, "delete").bEnabled);
    EXPECT_TRUE(Item(EWidgetKind::Button, "playhere").bEnabled) << "it answers with a sentence instead";
}
