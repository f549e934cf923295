// The game started as a player starts it, with no map: the title screen on an
// offscreen window, used through the virtual UI device by a script of console
// steps against the fake account service: sign in by typing, see the
// characters screen, create a character, play it and land in Overworld with
// the HUD. Each step's screenshot is checked for structure, with the widget
// list the game writes beside it: the form's boxes and buttons where the
// layout put them, drawn in their colours over the panel and the backdrop, and
// the HUD's bars in theirs. No golden images.
#include "Persistence/FakeServices.h"

#include "UI/Widgets.h"

#include "Render/Screenshot.h"

#include "Core/Color.h"
#include "Core/FileHelper.h"
#include "Core/Json.h"
#include "Core/StringUtil.h"
#include "Launch/PictureTestSupport.h"
#include "TestTempDir.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace
{
constexpr const char* Password = "not-in-any-log";

struct FShot
{
    FImage Image;
    FJson Widgets;

    // The first widget of that id (and kind, when given).
    const FJson* Find(const std::string& Id, const std::string& Kind = std::string()) const
    {
        for (const FJson& Item : Widgets)
        {
            if (Item.value("id", "") == Id && (Kind.empty() || Item.value("kind", "") == Kind))
            {
                return &Item;
            }
        }
        return nullptr;
    }
    bool HasText(const std::string& Text) const
    {
        for (const FJson& Item : Widgets)
        {
            if (Item.value("text", "") == Text)
            {
                return true;
            }
        }
        return false;
    }
    // The pixel Inset pixels in from the widget's top-left corner.
    FColor Inside(const FJson& Item, int32 Inset) const
    {
        return Image.GetPixel(static_cast<int32>(Item.value("x", 0.0f)) + Inset,
                              static_cast<int32>(Item.value("y", 0.0f)) + Inset);
    }
};

bool LoadShot(const FTestTempDir& Saved, const std::string& Name, FShot& Out, std::string& Error)
{
    std::string Text;
    if (!VNScreenshot::LoadPng(Saved / ("Screenshots/" + Name + ".png"), Out.Image, Error) ||
        !FFileHelper::LoadFileToString(Saved / ("Screenshots/" + Name + ".widgets.json"), Text, Error))
    {
        return false;
    }
    Out.Widgets = FJson::parse(Text, nullptr, false);
    return Out.Widgets.is_array();
}

bool Near(const FColor& A, const FColor& B, int Tolerance)
{
    return std::abs(A.R - B.R) <= Tolerance && std::abs(A.G - B.G) <= Tolerance && std::abs(A.B - B.B) <= Tolerance;
}

FColor Shown(const FLinearColor& Colour)
{
    return Colour.ToFColor(true);
}
} // namespace

TEST(TitleScreenPicture, APlayerSignsInMakesACharacterAndPlaysIt)
{
    FFakeAccountService Service;
    Service.GetWorld().Accounts["tester"].Password = Password;
    const std::string Script = std::string("wait 0.2; Shot SignIn; UIClick username; wait 0.15; UIType tester; wait 0.15; "
                                           "UIClick password; wait 0.15; UIType ") +
                               Password +
                               "; wait 0.15; UIKey Enter; wait 1; Shot Characters; UIClick newname; wait 0.15; "
                               "UIType Wren; wait 0.15; UIKey Enter; wait 1; Shot Created; UIClick playhere; wait 1; "
                               "Shot World; quit";
    const Vorna::PictureTest::FPictureRun Run(
        {"-ResX=1280", "-ResY=720", "-AccountServiceUrl=" + Service.BaseUrl(), "-VornaAutoplay=\"" + Script + "\""}, 90);
    if (!Vorna::PictureTest::CanLookAt(Run))
    {
        return;
    }
    const std::string& Log = Run.Log;
    std::string Error;
    // The launcher echoes its command line, script and all; no other line may hold what was typed.
    for (const std::string& Line : VNString::Split(Log, "\n"))
    {
        EXPECT_TRUE(Line.find("Command line:") != std::string::npos || Line.find(Password) == std::string::npos)
            << "the typed password reached the log: " << Line;
    }

    const FColor Backdrop = Shown(FLinearColor(0.025f, 0.02f, 0.04f, 1.0f));
    const FColor Panel = Shown(FLinearColor(0.07f, 0.06f, 0.11f, 1.0f));
    const FColor PlainButton = Shown(VNWidgets::TintedButtonColour(FLinearColor::White));
    const FColor ChosenRow = Shown(VNWidgets::TintedButtonColour(FLinearColor(0.45f, 1.6f, 2.2f, 1.0f)));

    FShot SignIn;
    ASSERT_TRUE(LoadShot(Run.Saved, "SignIn", SignIn, Error)) << Error << "\n" << Log;
    ASSERT_EQ(SignIn.Image.Width, 1280);
    EXPECT_TRUE(Near(SignIn.Image.GetPixel(4, 4), Backdrop, 3)) << SignIn.Image.GetPixel(4, 4).ToString();
    EXPECT_TRUE(SignIn.HasText("VORNA"));
    EXPECT_TRUE(SignIn.HasText("Account server: " + Service.BaseUrl()));
    const FJson* Username = SignIn.Find("username", "textbox");
    const FJson* PasswordBox = SignIn.Find("password", "textbox");
    const FJson* SignInButton = SignIn.Find("signin", "button");
    const FJson* Create = SignIn.Find("createaccount", "button");
    ASSERT_TRUE(Username && PasswordBox && SignInButton && Create) << SignIn.Widgets.dump();
    EXPECT_LT(Username->value("y", 0.0f), PasswordBox->value("y", 0.0f));
    EXPECT_EQ(SignInButton->value("y", 0.0f), Create->value("y", 0.0f));
    const FColor BesideTheBox = SignIn.Image.GetPixel(static_cast<int32>(Username->value("x", 0.0f)) - 12,
                                                      static_cast<int32>(Username->value("y", 0.0f)) + 8);
    EXPECT_TRUE(Near(BesideTheBox, Panel, 6)) << "the panel around the form: " << BesideTheBox.ToString();
    EXPECT_FALSE(Near(SignIn.Inside(*Username, 3), Panel, 6)) << "the box is drawn over the panel";
    EXPECT_TRUE(Near(SignIn.Inside(*SignInButton, 3), PlainButton, 6)) << SignIn.Inside(*SignInButton, 3).ToString();

    FShot Characters;
    ASSERT_TRUE(LoadShot(Run.Saved, "Characters", Characters, Error)) << Error << "\n" << Log;
    EXPECT_TRUE(Characters.HasText("Signed in as tester")) << Characters.Widgets.dump();
    EXPECT_TRUE(Characters.HasText("No characters yet: make one below."));
    EXPECT_FALSE(Characters.Find("password")) << "the form is gone";
    ASSERT_TRUE(Characters.Find("newname", "textbox"));

    FShot Created;
    ASSERT_TRUE(LoadShot(Run.Saved, "Created", Created, Error)) << Error << "\n" << Log;
    const FJson* Row = Created.Find("row", "button");
    ASSERT_TRUE(Row) << Created.Widgets.dump();
    EXPECT_EQ(Row->value("text", ""), "Wren");
    EXPECT_TRUE(Created.HasText("Wren is ready"));
    EXPECT_TRUE(Near(Created.Inside(*Row, 3), ChosenRow, 8)) << "the new character is chosen: "
                                                              << Created.Inside(*Row, 3).ToString();

    EXPECT_NE(Log.find("Playing Wren on our own"), std::string::npos) << Log;
    EXPECT_NE(Log.find("Opened Overworld as Standalone"), std::string::npos) << Log;
    FShot World;
    ASSERT_TRUE(LoadShot(Run.Saved, "World", World, Error)) << Error << "\n" << Log;
    EXPECT_FALSE(World.Find("username") || World.Find("row") || World.HasText("VORNA")) << "the title screen is gone";
    EXPECT_FALSE(Near(World.Image.GetPixel(640, 20), Backdrop, 3)) << "the world is drawn, not the backdrop";
    // The HUD over it: the full health bar at (30, H - 60) and the stamina bar at (30, H - 82), past their labels.
    const FColor Health = World.Image.GetPixel(310, 680);
    const FColor Stamina = World.Image.GetPixel(310, 645);
    EXPECT_TRUE(Near(Health, Shown(FLinearColor(0.8f, 0.15f, 0.15f, 1.0f)), 3)) << Health.ToString();
    EXPECT_TRUE(Near(Stamina, Shown(FLinearColor(0.35f, 0.85f, 0.3f, 1.0f)), 3)) << Stamina.ToString();
}
