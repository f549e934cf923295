// Starts the game on Overworld with an offscreen window, walks out from Stonegate,
// turns back and takes a screenshot of the gateway. The picture's structure is
// checked where the gateway's parts project: the shipped portal's swirl fills the
// arch, the stone arch steps out at its foot beyond the bare pillars, the ground
// round it is not one flat colour.
#include "Launch/PictureTestSupport.h"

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
    ASSERT_TRUE(ReadLoggedViewOf(Run.Log, "Gateway.png", View)) << Run.Log;
    FImage Image;
    std::string Error;
    ASSERT_TRUE(VNScreenshot::LoadPng(Run.Saved / "Screenshots/Gateway.png", Image, Error)) << Error;
    std::string MapText;
    ASSERT_TRUE(FFileHelper::LoadFileToString(VNMaps::MapFilePath("Overworld"), MapText, Error)) << Error;
    VNMaps::FMapFile Map;
    std::vector<std::string> Warnings;
    ASSERT_TRUE(VNMaps::ParseMapFile(MapText, Map, Warnings, Error)) << Error;
    const auto* Gate = FindActor(Map, "Gateway_Stonegate");
    ASSERT_NE(Gate, nullptr);
    const FVector Base(Gate->Location[0], Gate->Location[1], Gate->Location[2]);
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
    ASSERT_TRUE(ReadLoggedViewOf(Run.Log, "Behind.png", View)) << Run.Log;
    FImage Image;
    std::string Error;
    ASSERT_TRUE(VNScreenshot::LoadPng(Run.Saved / "Screenshots/Behind.png", Image, Error)) << Error;
    std::string MapText;
    ASSERT_TRUE(FFileHelper::LoadFileToString(VNMaps::MapFilePath("Overworld"), MapText, Error)) << Error;
    VNMaps::FMapFile Map;
    std::vector<std::string> Warnings;
    ASSERT_TRUE(VNMaps::ParseMapFile(MapText, Map, Warnings, Error)) << Error;
    const auto* Gate = FindActor(Map, "Gateway_Stonegate");
    ASSERT_NE(Gate, nullptr);
    ASSERT_LT(View.Location.X, Gate->Location[0]) << "the camera is behind the portal's plane, looking out through it";
    ASSERT_NEAR(View.Rotation.Yaw, 0.0, 1.0);

    // The body is the arm's length ahead of the camera and a shoulder's width to its left; the
    // chest 30 cm under the camera's height.
    const FVector Chest = View.Location + FVector(350.0, -60.0, -30.0);
    ASSERT_GT(Chest.X, Gate->Location[0]) << "the player stands in front of the arch";
    const FVector2D Torso = Project(View, Chest);
    // The blue shirt, darker than the sky; the portal's picture behind shows ground and sky there.
    const auto IsShirt = [](const FColor& C) { return C.R < 110 && C.B > C.R + 30 && C.B > C.G + 15; };
    EXPECT_GE(CountAround(Image, Torso, IsShirt), 15) << Image.GetPixel(int32(Torso.X), int32(Torso.Y)).ToString();
}
