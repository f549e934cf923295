// Starts the game on Overworld with an offscreen window, walks out from Stonegate,
// turns back and takes a screenshot of the gateway. The picture's structure is
// checked where the gateway's parts project: the shipped portal's swirl fills the
// arch, the stone arch steps out at its foot beyond the bare pillars, the ground
// round it is not one flat colour. And a refused use, as its widget list tells it.
#include "Launch/PictureTestSupport.h"

#include "Core/Json.h"

namespace
{
using namespace Vorna::PictureTest;

bool IsSky(const FColor& C)
{
    return C.B > C.R + 30 && C.B > C.G && C.B > 120;
}

bool IsGreenish(const FColor& C)
{
    return C.G > C.B + 10;
}

bool IsStone(const FColor& C)
{
    return std::abs(C.R - C.G) < 12 && std::abs(C.G - C.B) < 12 && std::abs(C.R - C.B) < 15 && C.R + C.G + C.B > 120 &&
           C.R + C.G + C.B < 600;
}

bool IsSwirl(const FColor& C)
{
    return C.B > C.R + 30 && C.G > C.R + 20;
}
// The screenshot Name the run took, with the view it was taken from.
void ReadShot(const FPictureRun& Run, const std::string& Name, FLoggedView& OutView, FImage& OutImage)
{
    ASSERT_TRUE(ReadLoggedViewOf(Run.Log, Name, OutView)) << Run.Log;
    std::string Error;
    ASSERT_TRUE(VNScreenshot::LoadPng(Run.Saved / ("Screenshots/" + Name), OutImage, Error)) << Error;
}

// Where the shipped Overworld stands Stonegate's gateway.
void ReadStonegate(FVector& OutBase)
{
    std::string MapText;
    std::string Error;
    ASSERT_TRUE(FFileHelper::LoadFileToString(VNMaps::MapFilePath("Overworld"), MapText, Error)) << Error;
    VNMaps::FMapFile Map;
    std::vector<std::string> Warnings;
    ASSERT_TRUE(VNMaps::ParseMapFile(MapText, Map, Warnings, Error)) << Error;
    const auto* Gate = FindActor(Map, "Gateway_Stonegate");
    ASSERT_NE(Gate, nullptr);
    OutBase = FVector(Gate->Location[0], Gate->Location[1], Gate->Location[2]);
}
} // namespace

TEST(GatewayPicture, TheGatewayStandsInItsStoneArchWithThePortalSwirlingInIt)
{
    const FPictureRun Run({"Overworld", "-ResX=640", "-ResY=360",
                           "-VornaAutoplay=ShowHUD off; wait 2.5; VornaAdminGoto Stonegate; VornaDo push 0 2; wait 2.5; "
                           "VornaDo face 180 0; wait 1.5; Screenshot Gateway; wait 0.5; quit"});
    if (!CanLookAt(Run))
    {
        return;
    }
    FLoggedView View;
    FImage Image;
    ASSERT_NO_FATAL_FAILURE(ReadShot(Run, "Gateway.png", View, Image));
    FVector Base;
    ASSERT_NO_FATAL_FAILURE(ReadStonegate(Base));
    auto At = [&](double Y, double Z) { return Project(View, Base + FVector(0.0, Y, Z)); };
    ASSERT_GT(View.Location.X, Base.X + 1000.0) << "in front of the arch, looking back at it";

    // The portal's ring, 1.7 m out from its middle, inside the arch's piers.
    const FVector2D Ring = At(-170.0, 250.0);
    EXPECT_GE(CountAround(Image, Ring, IsSwirl), 10) << Image.GetPixel(int32(Ring.X), int32(Ring.Y)).ToString();
    // On the side the player does not hide: the arch's footing reaches past the bare pillar (2.5 m
    // out), the ground lies beyond it, and the sky above the beam's end.
    const FVector2D Footing = At(-270.0, 12.0);
    ASSERT_GT(Footing.X, Width * 0.55) << "right of the player";
    EXPECT_GE(CountAround(Image, Footing, IsStone), 15) << Image.GetPixel(int32(Footing.X), int32(Footing.Y)).ToString();
    const FVector2D Beyond = At(-340.0, 3.0);
    EXPECT_LE(CountAround(Image, Beyond, IsStone), 5) << Image.GetPixel(int32(Beyond.X), int32(Beyond.Y)).ToString();
    EXPECT_GE(CountAround(Image, At(-320.0, 620.0), IsSky), 20);
    // The ground across one row (one distance, so one fog) is not one flat colour; the player's
    // legs are left out.
    const int32 Row = Height / 2 + 35;
    int Low = 1000;
    int High = 0;
    for (int32 X = 0; X < Width; ++X)
    {
        if (X > Width * 0.34 && X < Width * 0.48)
        {
            continue;
        }
        const FColor C = Image.GetPixel(X, Row);
        if (IsGreenish(C) || C.R > C.B)
        {
            Low = std::min(Low, C.R + C.G + C.B);
            High = std::max(High, C.R + C.G + C.B);
        }
    }
    EXPECT_GT(High - Low, 12) << "mottled, in patches";
}

TEST(GatewayPicture, APlayerInFrontOfTheArchIsSeenWhenTheCameraSwingsBehindThePortal)
{
    // The player stands just in front of Stonegate facing out, then turns to face the arch's back:
    // the arm reaches through the arch, so the camera looks through the portal from behind.
    const FPictureRun Run({"Overworld", "-ResX=640", "-ResY=360",
                           "-VornaAutoplay=ShowHUD off; wait 2.5; VornaAdminGoto Stonegate; wait 1; VornaDo face 180 0; wait 1; "
                           "VornaDo push 180 0.3; wait 1; VornaDo face 0 0; wait 1; Screenshot Behind; wait 0.5; quit"});
    if (!CanLookAt(Run))
    {
        return;
    }
    FLoggedView View;
    FImage Image;
    ASSERT_NO_FATAL_FAILURE(ReadShot(Run, "Behind.png", View, Image));
    FVector Base;
    ASSERT_NO_FATAL_FAILURE(ReadStonegate(Base));
    ASSERT_LT(View.Location.X, Base.X) << "the camera is behind the portal's plane, looking out through it";
    ASSERT_NEAR(View.Rotation.Yaw, 0.0, 1.0);

    // The body is the arm's length ahead of the camera and a shoulder's width to its left; the
    // chest 30 cm under the camera's height.
    const FVector Chest = View.Location + FVector(350.0, -60.0, -30.0);
    ASSERT_GT(Chest.X, Base.X) << "the player stands in front of the arch";
    const FVector2D Torso = Project(View, Chest);
    // The blue shirt, darker than the sky; the portal's picture behind shows ground and sky there.
    const auto IsShirt = [](const FColor& C) { return C.R < 110 && C.B > C.R + 30 && C.B > C.G + 15; };
    EXPECT_GE(CountAround(Image, Torso, IsShirt), 15) << Image.GetPixel(int32(Torso.X), int32(Torso.Y)).ToString();
}

// A use the server refuses says why in one line of the screenshot's widget list (the line's shadow
// is no second line), and the line fits the smallest window the game is played in.
TEST(GatewayPicture, ARefusedUseSaysWhyOnceAndInsideTheWindow)
{
    const FPictureRun Run({"Overworld", "-ResX=640", "-ResY=360",
                           "-VornaAutoplay=wait 2.5; VornaAdminGoto Stonegate; wait 1; VornaUseGateway Stonegate; wait 0.5; "
                           "Screenshot Refused; wait 0.3; quit"});
    if (!CanLookAt(Run))
    {
        return;
    }
    const std::string Why = "This gateway can't take you anywhere yet: walk to another gateway to discover it.";
    ASSERT_NE(Run.Log.find("used Stonegate from"), std::string::npos) << Run.Log;
    std::string Listed;
    std::string Error;
    ASSERT_TRUE(FFileHelper::LoadFileToString(Run.Saved / "Screenshots/Refused.widgets.json", Listed, Error)) << Error;
    const FJson Widgets = FJson::parse(Listed, nullptr, false);
    ASSERT_TRUE(Widgets.is_array()) << Listed;
    std::vector<FJson> Said;
    for (const FJson& Item : Widgets)
    {
        if (Item.value("text", std::string()) == Why)
        {
            Said.push_back(Item);
        }
    }
    ASSERT_EQ(Said.size(), 1u) << Listed;
    const float X = Said[0].value("x", -1.0f);
    EXPECT_GE(X, 0.0f) << Listed;
    EXPECT_LE(X + Said[0].value("width", 0.0f), static_cast<float>(Width)) << Listed;
}
