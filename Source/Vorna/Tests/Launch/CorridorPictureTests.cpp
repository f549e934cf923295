// Starts the game on Overworld with an offscreen window, as a player alone: it
// discovers Old Mill, uses Stonegate and, inside the trip's corridor, takes a
// screenshot with the HUD hidden. The game loads the shipped materials at start,
// so the corridor stands in the shipped pack clouds. The picture's structure is
// checked: not one colour, the floor ahead lit, and at the sides the pale cloud
// where the violet walls would otherwise show.
#include "Launch/PictureTestSupport.h"

#include "Render/MaterialFiles.h"

#include "Core/ConfigFile.h"
#include "Core/Paths.h"

#include <set>

namespace
{
using namespace Vorna::PictureTest;

int Brightness(const FColor& C)
{
    return C.R + C.G + C.B;
}

// The clouds' grey-blue: green at least red, blue a little over green.
bool IsCloud(const FColor& C)
{
    return C.G >= C.R && C.B >= C.G && C.B < C.G + 20 && Brightness(C) > 150;
}

// The corridor walls' violet (0.1, 0.07, 0.15): red over green, blue well over green.
bool IsWallViolet(const FColor& C)
{
    return C.R > C.G && C.B > C.G + 15;
}
} // namespace

TEST(CorridorPicture, ATripsCorridorStandsInTheShippedClouds)
{
    const FPictureRun Run({"Overworld", "-ResX=640", "-ResY=360",
                           "-VornaAutoplay=ShowHUD; VornaAdminGoto Old Mill; wait 1.5; VornaAdminGoto Stonegate; wait 0.5; "
                           "VornaUseGateway Stonegate; wait 1.5; Screenshot Corridor; wait 0.5; quit"});
    if (!CanLookAt(Run))
    {
        return;
    }
    const std::string& Log = Run.Log;
    std::string Error;
    // Every material the engine ini lists was read.
    FConfigFile EngineIni;
    ASSERT_TRUE(EngineIni.LoadFile(FPaths::Combine(FPaths::ProjectConfigDir(), "DefaultEngine.ini")));
    const size_t Listed = EngineIni.GetArray(VNMaterialFiles::PreloadSection, "Materials").size();
    ASSERT_GT(Listed, 0u);
    EXPECT_NE(Log.find(std::to_string(Listed) + " materials of the content loaded"), std::string::npos) << Log;
    ASSERT_NE(Log.find("LogVornaTravel: Trip from Stonegate to Old Mill"), std::string::npos) << Log;
    FLoggedView View;
    ASSERT_TRUE(ReadLoggedViewOf(Log, "Corridor.png", View)) << Log;
    ASSERT_LT(View.Location.Z, -100000.0) << "taken in the corridor, far below the world";
    FImage Picture;
    ASSERT_TRUE(VNScreenshot::LoadPng(Run.Saved / "Screenshots/Corridor.png", Picture, Error)) << Error << "\n" << Log;
    if (const char* Keep = std::getenv("VORNA_KEEP_PICTURES"))
    {
        VNScreenshot::SavePng(Picture, std::string(Keep) + "/Corridor.png", Error);
    }

    std::set<uint32> Colours;
    for (int32 Y = 0; Y < Height; Y += 3)
    {
        for (int32 X = 0; X < Width; X += 3)
        {
            const FColor C = Picture.GetPixel(X, Y);
            Colours.insert((static_cast<uint32>(C.R) << 16) | (static_cast<uint32>(C.G) << 8) | C.B);
        }
    }
    EXPECT_GT(Colours.size(), 100u) << "a picture, not one colour";

    // The floor ahead, beside the player's feet: lit by the corridor's lights.
    const FColor Floor = Picture.GetPixel(Width / 2 + 150, Height - 15);
    EXPECT_GT(Brightness(Floor), 60) << Floor.ToString();

    // The sides at mid height: cloud, not the walls' violet.
    int32 Cloud = 0;
    int32 Violet = 0;
    int32 Sampled = 0;
    for (int32 Y = Height / 4; Y < Height * 3 / 4; Y += 6)
    {
        for (int32 X : {8, 24, 40, Width - 41, Width - 25, Width - 9})
        {
            const FColor C = Picture.GetPixel(X, Y);
            ++Sampled;
            Cloud += IsCloud(C) ? 1 : 0;
            Violet += IsWallViolet(C) ? 1 : 0;
        }
    }
    EXPECT_GT(Cloud, Sampled / 2) << Cloud << " of " << Sampled << " side pixels show cloud";
    EXPECT_LT(Violet, Sampled / 10) << Violet << " of " << Sampled << " side pixels show a wall";
}
