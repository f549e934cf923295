// Starts the game on Overworld with an offscreen window, lets it draw a few
// frames, takes a screenshot and checks the picture's structure: sky above
// the horizon, ground below it, the red marker box where its place projects,
// and the player's own character drawn as the shipped skinned body (its blue
// tunic below the horizon, its skin-coloured head and hands).
// The projection is worked out here from the view the game logged, not with
// the engine's own code.
#include "Launch/PictureTestSupport.h"

namespace
{
using namespace Vorna::PictureTest;

bool IsSky(const FColor& C)
{
    return C.B > C.R + 30 && C.B > C.G && C.B > 120;
}

bool IsGround(const FColor& C)
{
    return C.G > C.R + 10 && C.G > C.B + 10;
}

bool IsRed(const FColor& C)
{
    return C.R > 2 * C.G && C.R > 2 * C.B && C.R > 100;
}

bool IsTunic(const FColor& C)
{
    return C.B > C.R + 30 && C.B > C.G + 10;
}

bool IsSkin(const FColor& C)
{
    return C.R > C.G && C.G > C.B && C.R > C.B + 25 && C.R < 2 * C.G;
}
} // namespace

// One run of the game serves every check of its picture.
class OverworldPicture : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        Run = new FPictureRun({"Overworld", "-ResX=640", "-ResY=360", "-ExecCmds=Screenshot Overworld;Quit", "-ExecCmdsFrame=5"});
        bLoaded = VNScreenshot::LoadPng(Run->Saved / "Screenshots/Overworld.png", Image, ImageError);
    }
    static void TearDownTestSuite()
    {
        delete Run;
        Run = nullptr;
    }
    void SetUp() override
    {
        if (!CanLookAt(*Run))
        {
            return;
        }
        ASSERT_TRUE(bLoaded) << ImageError << "\n" << Run->Log;
        ASSERT_EQ(Image.Width, Width);
        ASSERT_EQ(Image.Height, Height);
    }

    static inline FPictureRun* Run = nullptr;
    static inline FImage Image;
    static inline bool bLoaded = false;
    static inline std::string ImageError;
};

TEST_F(OverworldPicture, ShowsSkyGroundAndTheRedBoxWhereTheyBelong)
{
    FLoggedView View;
    ASSERT_TRUE(ReadLoggedView(Run->Log, View)) << Run->Log;
    std::string Error;

    std::string MapText;
    ASSERT_TRUE(FFileHelper::LoadFileToString(VNMaps::MapFilePath("Overworld"), MapText, Error)) << Error;
    VNMaps::FMapFile Map;
    std::vector<std::string> Warnings;
    ASSERT_TRUE(VNMaps::ParseMapFile(MapText, Map, Warnings, Error)) << Error;
    const auto* Box = FindActor(Map, "RedMarkerBox");
    const auto* Ground = FindActor(Map, "Ground");
    ASSERT_TRUE(Box && Ground) << "Overworld keeps its ground and its red marker box";

    // The box's centre.
    const FVector BoxCentre(Box->Location[0], Box->Location[1], Box->Location[2]);
    const FVector2D BoxPixel = Project(View, BoxCentre);
    ASSERT_TRUE(BoxPixel.X > 10 && BoxPixel.X < Width - 10 && BoxPixel.Y > 10 && BoxPixel.Y < Height - 10)
        << "the box is in view";
    EXPECT_GE(CountAround(Image, BoxPixel, IsRed), 20) << Image.GetPixel(int32(BoxPixel.X), int32(BoxPixel.Y)).ToString();

    // The horizon: the ground's top far ahead.
    const double GroundTop = Ground->Location[2] + 50.0 * Ground->Scale[2];
    const FVector Ahead = View.Rotation.GetForwardVector().GetSafeNormal2D();
    const double HorizonY = Project(View, View.Location + Ahead * 90000.0 + FVector(0, 0, GroundTop - View.Location.Z)).Y;
    ASSERT_GT(HorizonY, 40.0);
    ASSERT_LT(HorizonY, Height - 40.0);

    // Sky and ground on the side away from the box.
    const double SideX = BoxPixel.X > Width / 2 ? Width * 0.2 : Width * 0.8;
    EXPECT_EQ(CountAround(Image, FVector2D(SideX, HorizonY * 0.4), IsSky), 25)
        << Image.GetPixel(int32(SideX), int32(HorizonY * 0.4)).ToString();
    const double GroundY = (HorizonY + Height) * 0.5 + 20.0;
    EXPECT_EQ(CountAround(Image, FVector2D(SideX, GroundY), IsGround), 25)
        << Image.GetPixel(int32(SideX), int32(GroundY)).ToString();
    // No red away from the box.
    EXPECT_EQ(CountAround(Image, FVector2D(SideX, HorizonY), IsRed), 0);

    // The own character in front of the camera: the skinned body, not the simple shapes.
    EXPECT_GE(CountBelow(Image, static_cast<int32>(HorizonY) + 8, IsTunic), 100) << "the body's tunic";
    EXPECT_GE(CountBelow(Image, 0, IsSkin), 100) << "its head and hands";
}

// The heads-up display over the world: the crosshair at the centre, the health bar full and
// red, the stamina bar full and green, where the layout puts them (30 px in, 60 and 82 px up).
TEST_F(OverworldPicture, TheHUDsBarsAndCrosshairAreWhereTheLayoutPutsThem)
{
    auto Near = [](const FColor& Pixel, int R, int G, int B) {
        return std::abs(Pixel.R - R) <= 14 && std::abs(Pixel.G - G) <= 14 && std::abs(Pixel.B - B) <= 14;
    };
    // Right of the bars' texts, inside their fills; the linear colours as the screen shows them (sRGB).
    struct FSpot
    {
        const char* What;
        int32 X;
        int32 Y;
        int R, G, B;
    };
    for (const FSpot& Spot : {FSpot{"health bar", 300, Height - 47, 231, 108, 108},
                              FSpot{"health bar's far end", 326, Height - 40, 231, 108, 108},
                              FSpot{"stamina bar", 300, Height - 75, 160, 237, 149},
                              FSpot{"crosshair, upright", Width / 2 - 1, Height / 2 - 6, 255, 255, 255},
                              FSpot{"crosshair, across", Width / 2 + 6, Height / 2, 255, 255, 255}})
    {
        const FColor Pixel = Image.GetPixel(Spot.X, Spot.Y);
        EXPECT_TRUE(Near(Pixel, Spot.R, Spot.G, Spot.B)) << Spot.What << ": " << Pixel.ToString();
    }
    // Past the bars' right ends the world shows again.
    EXPECT_FALSE(Near(Image.GetPixel(340, Height - 47), 231, 108, 108));
    EXPECT_FALSE(Near(Image.GetPixel(340, Height - 75), 160, 237, 149));
}
