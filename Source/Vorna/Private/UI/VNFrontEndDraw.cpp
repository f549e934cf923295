// Drawing the title screen with the widget kit: a centred 640 px column with
// the title, the panel holding the current screen and the status line, and
// the account-server line with Quit. Names and service texts are drawn as
// given; every id is one of the literals below or a row's index.
#include "Vorna/UI/VNFrontEnd.h"

#include "Vorna/Persistence/VNAccountClient.h"

#include "UI/WidgetWindow.h"

#include "Core/Format.h"
#include "Core/StringUtil.h"

#include <imgui.h>

#include <algorithm>

namespace
{
// Draws the title screen afresh each frame in ImGui's immediate style: Draw lays out the column,
// picks one panel method by Screen, and adds the status line and bottom row. A button call both
// draws the button and reports its click, so the panel methods call the actions of the front end
// straight from the drawing code. An action may change Screen or bBusy in mid-frame, and the panel
// already begun still runs to its end. ColumnHeight carries over from one frame to the next, as
// the height is known only once everything has been drawn.
const FLinearColor Backdrop(0.025f, 0.02f, 0.04f, 1.0f);
const FLinearColor Panel(0.07f, 0.06f, 0.11f, 0.97f);
constexpr float ColumnWidth = 640.0f;
constexpr float ListMaxHeight = 270.0f;

VNWidgets::FTextStyle Style(float Points, const FLinearColor& Colour, EFontFace Face = EFontFace::Regular)
{
    VNWidgets::FTextStyle Text;
    Text.Points = Points;
    Text.Colour = Colour;
    Text.Face = Face;
    return Text;
}

void DrawHeading(std::string_view Text, float Top)
{
    VNWidgets::Space(Top);
    VNWidgets::Text(Text, Style(14.0f, SVNFrontEnd::Heading, EFontFace::Bold));
    VNWidgets::Space(6.0f);
}
} // namespace

// Buttons made here are disabled while a request is running. A wide one drops its side padding
// because its width comes from the caller, as with the pairs that share a row.
bool SVNFrontEnd::FrontButton(const char* Id, std::string_view Label, float Points, bool bWide, float Width)
{
    VNWidgets::FButtonStyle Button;
    Button.Points = Points;
    Button.ContentPadding = bWide ? FPadding::Symmetric(0.0f, 9.0f) : FPadding::Symmetric(12.0f, 5.0f);
    Button.Width = Width;
    Button.bEnabled = !bBusy;
    return VNWidgets::Button(Id, Label, Button);
}

void SVNFrontEnd::Draw(const FWidgetDrawContext& Context)
{
    VNWidgets::FillScreen(Backdrop);
    ImGui::SetNextWindowPos(ImVec2(0.0f, 0.0f));
    ImGui::SetNextWindowSize(ImVec2(Context.SizeX, Context.SizeY));
    const ImGuiWindowFlags Flags = ImGuiWindowFlags_NoDecoration | ImGuiWindowFlags_NoBackground |
                                   ImGuiWindowFlags_NoSavedSettings | ImGuiWindowFlags_NoNav;
    // Slots are spaced by their own paddings only, as the layout gives them.
    ImGui::PushStyleVar(ImGuiStyleVar_ItemSpacing, ImVec2(ImGui::GetStyle().ItemSpacing.x, 0.0f));
    if (VNUI::BeginWidgetWindow("##title", nullptr, Flags))
    {
        // Leaves 8 px on each side of a narrow window and never falls below 1 px: a view 1920 wide
        // gives 640, one 400 wide gives 384.
        const float Width = std::min(ColumnWidth, std::max(Context.SizeX - 16.0f, 1.0f));
        // Centres by the height measured in the last frame. With a view 1080 high and a column of
        // 600 the top is at 240; a column too tall for the view starts 8 px down and runs off the
        // bottom, where the window can scroll.
        ImGui::SetCursorPos(ImVec2(std::max((Context.SizeX - Width) * 0.5f, 0.0f),
                                   std::max((Context.SizeY - ColumnHeight) * 0.5f, 8.0f)));
        VNWidgets::FBoxStyle Column;
        Column.Width = Width;
        VNWidgets::BeginBox(Column);
        VNWidgets::FTextStyle Title = Style(56.0f, White, EFontFace::Bold);
        Title.bCentred = true;
        Title.bWrap = false;
        VNWidgets::Text("VORNA", Title);
        VNWidgets::FTextStyle Subtitle = Style(13.0f, Grey);
        Subtitle.bCentred = true;
        VNWidgets::Text("Gateways, and the pathway between them", Subtitle);
        VNWidgets::Space(22.0f);

        VNWidgets::FBoxStyle PanelBox;
        PanelBox.Padding = {32.0f, 26.0f, 32.0f, 26.0f};
        PanelBox.Background = Panel;
        VNWidgets::BeginBox(PanelBox);
        switch (Screen)
        {
        case EVNFrontEndScreen::Connecting: DrawConnecting(); break;
        case EVNFrontEndScreen::SigningIn: DrawSigningIn(); break;
        case EVNFrontEndScreen::SignInForm: DrawSignInForm(); break;
        case EVNFrontEndScreen::Characters: DrawCharacters(); break;
        }
        VNWidgets::Space(14.0f);
        VNWidgets::Text(Status, Style(13.0f, GetStatusColour()));
        VNWidgets::EndBox();

        VNWidgets::Space(12.0f);
        // The row's start is kept because drawing the server line moves the cursor down; Quit is
        // then put back at the same height, against the right edge.
        const ImVec2 Row = ImGui::GetCursorScreenPos();
        const float Right = Row.x + VNWidgets::AvailableWidth();
        VNWidgets::FTextStyle Server = Style(10.0f, Grey);
        Server.bWrap = false;
        VNWidgets::Text(AccountServerLine(), Server);
        VNWidgets::FButtonStyle QuitStyle;
        // This style only measures the button. Its size must stay the same as the 12 points given
        // to FrontButton, or Quit would miss the right edge.
        QuitStyle.Points = 12.0f;
        ImGui::SetCursorScreenPos(ImVec2(Right - VNWidgets::ButtonWidth("Quit", QuitStyle), Row.y));
        if (FrontButton("quit", "Quit", 12.0f, false))
        {
            Quit();
        }
        VNWidgets::EndBox();
        // The column's EndBox has just closed, so the last item is the whole column. Reading the
        // size after any other widget would give that widget's height instead.
        ColumnHeight = ImGui::GetItemRectSize().y;
        // The 16 px are the 8 px margins above and below: a column of 700 fits a view of 716 but
        // not one of 715.
        if (ColumnHeight + 16.0f <= Context.SizeY)
        {
            // It fits: a text box taking the keyboard never scrolls it away.
            ImGui::SetScrollY(0.0f);
        }
    }
    // ImGui wants End after each Begin, even one that returned false, so this stands outside the
    // if.
    ImGui::End();
    ImGui::PopStyleVar();
}

void SVNFrontEnd::DrawConnecting()
{
    // The same screen serves for waiting and for failure; the retry button is there only after a
    // failed attempt.
    if (!bConnectFailed)
    {
        VNWidgets::Text("Connecting to Dervan's server...", Style(15.0f, White));
        return;
    }
    VNWidgets::Text("Couldn't connect to Dervan's server.", Style(15.0f, White));
    VNWidgets::Space(14.0f);
    if (FrontButton("tryagain", "Try again", 14.0f, false))
    {
        TryAgain();
    }
}

void SVNFrontEnd::DrawSigningIn()
{
    VNWidgets::Text(VNPrintf("Signing in as %s...", EnteredUsername().c_str()), Style(15.0f, White));
}

void SVNFrontEnd::DrawSignInForm()
{
    DrawHeading("Sign in", 0.0f);
    VNWidgets::Text("Your account keeps your characters, for playing on your own or on Dervan's server.",
                    Style(12.0f, Grey));
    VNWidgets::Space(14.0f);
    VNWidgets::Text("Username", Style(12.0f, Grey));
    VNWidgets::Space(4.0f);
    VNWidgets::FEditStyle Box;
    Box.Points = 15.0f;
    VNWidgets::EditableText("username", UsernameBox, Box);
    VNWidgets::Space(10.0f);
    VNWidgets::Text("Password", Style(12.0f, Grey));
    VNWidgets::Space(4.0f);
    // The username and password boxes share one style, so this must be set after the username is
    // drawn, or that would be masked as well.
    Box.bPassword = true;
    // Enter signs in; it never makes an account.
    if (VNWidgets::EditableText("password", PasswordBox, Box).Commit == ETextCommit::OnEnter)
    {
        SignInOrCreate(false);
    }
    VNWidgets::Space(18.0f);
    // The 12 px gap here must match the one given to SameLine below, or the two buttons wouldn't
    // fill the row exactly.
    const std::vector<float> Halves = VNWidgets::SplitWidth(VNWidgets::AvailableWidth(), {1.0f, 1.0f}, 12.0f);
    // Both clicks are collected before acting, so both buttons are drawn in their usual state even
    // when one starts a request. Passing bCreate on is enough to tell the two apart, as it is
    // false when only Sign in was clicked.
    const bool bSignIn = FrontButton("signin", "Sign in", 15.0f, true, Halves[0]);
    VNWidgets::SameLine(12.0f);
    const bool bCreate = FrontButton("createaccount", "Create account", 15.0f, true, Halves[1]);
    if (bSignIn || bCreate)
    {
        SignInOrCreate(bCreate);
    }
    VNWidgets::Space(14.0f);
    VNWidgets::Text("New here? Type a username (3 to 24 letters or digits) and a password (8 or more characters), then "
                    "Create account. Your password is never stored as you typed it: the account server keeps only a "
                    "secure hash of it.",
                    Style(11.0f, Grey));
}

void SVNFrontEnd::DrawCharacterRows()
{
    if (Shown.empty())
    {
        VNWidgets::Text("No characters yet: make one below.", Style(13.0f, Grey));
        return;
    }
    // The click is kept until the loop is over, so all rows of a frame are tinted by the same
    // choice. A character with an empty id can't be chosen this way.
    std::string Clicked;
    for (size_t Index = 0; Index < Shown.size(); ++Index)
    {
        const FVNCharacterSummary& Character = Shown[Index];
        // Each row's button has the id "row"; the index in scope keeps them apart, even for two
        // characters of the same name.
        FWidgetIdScope Scope(static_cast<int>(Index));
        const std::string Details = DetailsLine(Character);
        VNWidgets::FButtonStyle Row;
        Row.Face = EFontFace::Bold;
        Row.Points = 17.0f;
        Row.ContentPadding = FPadding::Symmetric(14.0f, 8.0f);
        Row.Width = VNWidgets::AvailableWidth();
        Row.Details = Details;
        Row.bAlignLeft = true;
        // Ignores letter case as BuildCharacters does, so a choice it kept is also the row that is
        // tinted.
        Row.Tint = VNString::EqualsIgnoreCase(ChosenId, Character.Id) ? ChosenTint : PlainTint;
        // Choosing works while busy.
        if (VNWidgets::Button("row", Character.Name, Row))
        {
            Clicked = Character.Id;
        }
        VNWidgets::Space(4.0f);
    }
    if (!Clicked.empty())
    {
        ChooseCharacter(Clicked);
    }
}

void SVNFrontEnd::DrawCharacters()
{
    const ImVec2 Row = ImGui::GetCursorScreenPos();
    const float Right = Row.x + VNWidgets::AvailableWidth();
    const UVNAccountClient* Client = GetClient();
    VNWidgets::FTextStyle Signed = Style(13.0f, Grey);
    Signed.bWrap = false;
    VNWidgets::Text(VNPrintf("Signed in as %s", Client ? Client->GetUsername().c_str() : "?"), Signed);
    VNWidgets::FButtonStyle Small;
    ImGui::SetCursorScreenPos(ImVec2(Right - VNWidgets::ButtonWidth("Sign out", Small), Row.y));
    // The rest of this method still runs after signing out, with no character chosen, so Delete is
    // disabled for what is left of the frame.
    if (FrontButton("signout", "Sign out", 12.0f, false))
    {
        SignOutAccount();
    }

    DrawHeading("Your characters", 16.0f);
    // A list taller than ListMaxHeight scrolls inside its box, so the controls below it are not
    // pushed further down.
    VNWidgets::BeginScrollBox("characters", ListMaxHeight);
    DrawCharacterRows();
    VNWidgets::EndScrollBox();

    VNWidgets::Space(8.0f);
    VNWidgets::FButtonStyle Create;
    Create.Points = 13.0f;
    VNWidgets::FEditStyle NameBox;
    NameBox.Hint = "A new character's name";
    NameBox.Points = 14.0f;
    // The name box takes what the button and the 8 px gap leave: 576 px with a button of 80 gives
    // 488. It stays at least 40 px wide in a narrow window.
    NameBox.Width = std::max(VNWidgets::AvailableWidth() - VNWidgets::ButtonWidth("Create", Create) - 8.0f, 40.0f);
    const bool bEnter = VNWidgets::EditableText("newname", CharacterNameBox, NameBox).Commit == ETextCommit::OnEnter;
    VNWidgets::SameLine(8.0f);
    // The button is called first and Enter was read beforehand, so the short-circuit never skips
    // drawing either. Enter still works while the button is disabled, and the bBusy test in
    // SubmitNewCharacter stops it then.
    if (FrontButton("create", "Create", 13.0f, false) || bEnter)
    {
        SubmitNewCharacter();
    }

    VNWidgets::Space(6.0f);
    VNWidgets::FButtonStyle Delete;
    Delete.Points = 11.0f;
    Delete.ContentPadding = FPadding::Symmetric(12.0f, 4.0f);
    // Doesn't go through FrontButton because it also needs a chosen character.
    Delete.bEnabled = !bBusy && ChosenCharacter();
    // The id stays "delete" while the label changes, so the confirming click lands on the same
    // widget. The label is asked for each frame and goes back by itself once the time to confirm
    // has run out.
    if (VNWidgets::Button("delete", DeleteLabel(), Delete))
    {
        RequestDelete();
    }

    DrawHeading("Where to play", 16.0f);
    const std::vector<float> Halves = VNWidgets::SplitWidth(VNWidgets::AvailableWidth(), {1.0f, 1.0f}, 12.0f);
    const bool bHere = FrontButton("playhere", "Play on my own", 15.0f, true, Halves[0]);
    VNWidgets::SameLine(12.0f);
    const bool bServer = FrontButton("playserver", "Play on Dervan's server", 15.0f, true, Halves[1]);
    // Both buttons are drawn before either acts, and the else lets only one way of playing start
    // in a frame.
    if (bHere)
    {
        PlayOnMyOwn();
    }
    else if (bServer)
    {
        PlayOnServer();
    }

    VNWidgets::Space(8.0f);
    VNWidgets::FTextStyle Label = Style(12.0f, Grey);
    Label.bWrap = false;
    VNWidgets::Text("Server address", Label);
    VNWidgets::SameLine(8.0f);
    VNWidgets::FEditStyle Address;
    Address.Points = 12.0f;
    VNWidgets::EditableText("address", ServerAddressBox, Address);
    VNWidgets::Space(8.0f);
    VNWidgets::Text("On your own, this PC runs the world (friends can still join you: Host, in the pause menu). On "
                    "Dervan's server, you play with everyone there. Either way your character, and how far they've "
                    "got, is kept in your account.",
                    Style(11.0f, Grey));
}
