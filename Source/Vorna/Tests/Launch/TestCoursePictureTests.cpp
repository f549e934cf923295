// Starts the game on the test-course map with an offscreen window and takes two
// screenshots: the hub's pads in front of the player, then, after E on the
// first pad, the movement course from its start; and, in a run of its own, the
// creature course's first pen, walked up to; and the corridor preview's pad,
// seen from the start, walked to and used. Each picture's structure is
// checked where the pieces' places project: the violet pads, the gap row's
// blocks and the yellow size signs of the course, the preview's blue pad. The
// HUD is hidden for them: at this size its bars cover the first pad.
#include "Launch/PictureTestSupport.h"

#include "Vorna/TestCourses/VNCorridorPreview.h"

#include "Core/Format.h"
#include "Core/Transform.h"

#include <algorithm>
#include <vector>

namespace
{
using namespace Vorna::PictureTest;

// The hub's pad tint lit from above: violet, blue over red over green.
bool IsPadViolet(const FColor& C)
{
    return C.B > C.R + 20 && C.R > C.G + 40;
}

// The course's platforms (0.3, 0.36, 0.45): grey-blue.
bool IsPlatform(const FColor& C)
{
    return C.B > C.R + 12 && C.B >= C.G && C.G >= C.R && C.R > 40;
}

bool IsSignYellow(const FColor& C)
{
    return C.R > 180 && C.G > 180 && C.B < 90;
}

bool InView(const FVector2D& Pixel)
{
    return Pixel.X > 10 && Pixel.X < Width - 10 && Pixel.Y > 10 && Pixel.Y < Height - 10;
}
} // namespace

TEST(TestCoursePicture, ShowsTheHubsPadsAndThenTheMovementCourse)
{
    const FPictureRun Run({"TestCourses", "-ResX=640", "-ResY=360",
                           "-VornaAutoplay=ShowHUD; Screenshot Hub; VornaDo interact; wait 2; Screenshot Course; wait 0.5; quit"});
    if (!CanLookAt(Run))
    {
        return;
    }
    const std::string& Log = Run.Log;
    std::string Error;

    FLoggedView HubView;
    ASSERT_TRUE(ReadLoggedViewOf(Log, "Hub.png", HubView)) << Log;
    FImage Hub;
    ASSERT_TRUE(VNScreenshot::LoadPng(Run.Saved / "Screenshots/Hub.png", Hub, Error)) << Error << "\n" << Log;
    // The hub stands at the map's origin: pad 1 lies 4 m along its Y, pad 0 under the player.
    const FVector2D SecondPad = Project(HubView, FVector(0.0, 400.0, 7.0));
    ASSERT_TRUE(InView(SecondPad)) << SecondPad.X << ", " << SecondPad.Y;
    EXPECT_GE(CountAround(Hub, SecondPad, IsPadViolet), 20) << Hub.GetPixel(int32(SecondPad.X), int32(SecondPad.Y)).ToString();
    const FVector2D FirstPadsEdge = Project(HubView, FVector(0.0, -80.0, 7.0));
    EXPECT_GE(CountAround(Hub, FirstPadsEdge, IsPadViolet), 20) << "the first pad, beside the player's feet";

    FLoggedView CourseView;
    ASSERT_TRUE(ReadLoggedViewOf(Log, "Course.png", CourseView)) << "the player never took the second picture:\n" << Log;
    FImage Course;
    ASSERT_TRUE(VNScreenshot::LoadPng(Run.Saved / "Screenshots/Course.png", Course, Error)) << Error;
    ASSERT_GT(CourseView.Location.X, 85000.0) << "the second picture was taken in the course";
    // The movement course stands at (-4000, -1500) of its level, whose origin is 1000 m along X.
    const FVector CourseOrigin(96000.0, -1500.0, 0.0);
    const FVector2D RunUpTop = Project(CourseView, CourseOrigin + FVector(300.0, -150.0, 100.0));
    ASSERT_TRUE(InView(RunUpTop)) << RunUpTop.X << ", " << RunUpTop.Y;
    EXPECT_GE(CountAround(Course, RunUpTop, IsPlatform), 20) << Course.GetPixel(int32(RunUpTop.X), int32(RunUpTop.Y)).ToString();
    EXPECT_GE(CountBelow(Course, 0, IsSignYellow), 30) << "the gaps' and ledges' size signs";
    EXPECT_EQ(CountBelow(Hub, 0, IsSignYellow), 0) << "no course sign at the hub";
}

namespace
{
// Pixels of the box (HalfX by HalfY around a place) that stand out from their own row's middle
// shade: the plate and the kerbs behind a pen run level across the view, so each row of an empty
// pen is even, while a creature standing there breaks every row it crosses.
int StandOut(const FImage& Image, const FVector2D& Place, int HalfX, int HalfY)
{
    int Count = 0;
    for (int DY = -HalfY; DY <= HalfY; ++DY)
    {
        std::vector<int> Row;
        for (int DX = -HalfX; DX <= HalfX; ++DX)
        {
            const FColor C = Image.GetPixel(static_cast<int32>(Place.X) + DX, static_cast<int32>(Place.Y) + DY);
            Row.push_back(C.R + C.G + C.B);
        }
        std::vector<int> Sorted = Row;
        std::nth_element(Sorted.begin(), Sorted.begin() + Sorted.size() / 2, Sorted.end());
        const int Middle = Sorted[Sorted.size() / 2];
        Count += static_cast<int>(std::count_if(Row.begin(), Row.end(), [&](int Shade) { return std::abs(Shade - Middle) > 40; }));
    }
    return Count;
}
} // namespace

// From the hub's first pad the player walks to the third (Creatures), uses it, walks along the
// course's aisle to its first pen and turns to it: the pen's creature stands on its plate. The walk
// of 8 m at 6 m/s ends on the pad's middle, so a slow machine's coarser frames still stop on it.
TEST(TestCoursePicture, TheCreatureCoursesFirstPenHoldsItsCreature)
{
    const FPictureRun Run({"TestCourses", "-ResX=640", "-ResY=360",
                           "-VornaAutoplay=ShowHUD; VornaDo push 90 1.35; wait 2; VornaDo interact; wait 4; VornaDo push 0 1.5; "
                           "wait 2; VornaDo face 90 -12; wait 1; Screenshot Pen; wait 0.5; quit"});
    if (!CanLookAt(Run))
    {
        return;
    }
    const std::string& Log = Run.Log;
    ASSERT_NE(Log.find("Test course 2 (Creatures) loaded"), std::string::npos) << Log;
    FLoggedView View;
    ASSERT_TRUE(ReadLoggedViewOf(Log, "Pen.png", View)) << Log;
    std::string Error;
    FImage Picture;
    ASSERT_TRUE(VNScreenshot::LoadPng(Run.Saved / "Screenshots/Pen.png", Picture, Error)) << Error;
    if (const char* Keep = std::getenv("VORNA_KEEP_PICTURES"))
    {
        VNScreenshot::SavePng(Picture, std::string(Keep) + "/CreatureCourse.png", Error);
    }
    VNMaps::FMapFile Map;
    std::vector<std::string> Warnings;
    ASSERT_TRUE(VNMaps::ReadMapFile("L_CreatureCourse", Map, Warnings, Error)) << Error;
    const VNMaps::FMapFile::FActorEntry* Course = FindActor(Map, "CreatureCourse");
    ASSERT_NE(Course, nullptr);
    // The third course's level is placed 1600 m along X; the first pen's plate lies 6 m off the aisle.
    const FVector Plate(160000.0 + Course->Location[0], Course->Location[1] + 600.0, Course->Location[2]);
    ASSERT_GT(View.Location.X, Plate.X - 1000.0) << "the picture was taken in the course";
    const FVector2D Feet = Project(View, Plate);
    const FVector2D Head = Project(View, Plate + FVector(0.0, 0.0, 160.0));
    ASSERT_TRUE(InView(Feet) && InView(Head)) << Feet.X << ", " << Feet.Y << " to " << Head.Y;
    const FVector2D Middle((Feet.X + Head.X) * 0.5, (Feet.Y + Head.Y) * 0.5);
    const int Rows = static_cast<int>((Feet.Y - Head.Y) * 0.5);
    // Wide enough that the creature's body is no more than a third of each row.
    EXPECT_GE(StandOut(Picture, Middle, Rows, Rows), Rows * Rows / 4) << "a creature's shape, not an empty plate";
}

namespace
{
// The preview's pad tint (0.3, 0.8, 1.0) in daylight: blue and green well over red.
bool IsPreviewPadBlue(const FColor& C)
{
    return C.G > C.R + 30 && C.B > C.R + 45;
}

// What nothing in daylight draws: the corridor's shells, lit only by its own lights.
bool IsNearBlack(const FColor& C)
{
    return std::max({C.R, C.G, C.B}) < 16;
}

// Pixels passing the test in the box HalfX by HalfY around a place.
template <class FTest>
int CountInBox(const FImage& Image, const FVector2D& Place, int HalfX, int HalfY, FTest Test)
{
    int Count = 0;
    for (int DY = -HalfY; DY <= HalfY; ++DY)
    {
        for (int DX = -HalfX; DX <= HalfX; ++DX)
        {
            Count += Test(Image.GetPixel(static_cast<int32>(Place.X) + DX, static_cast<int32>(Place.Y) + DY)) ? 1 : 0;
        }
    }
    return Count;
}

FVector LocationOf(const VNMaps::FMapFile::FActorEntry& Actor)
{
    return FVector(Actor.Location[0], Actor.Location[1], Actor.Location[2]);
}
} // namespace

// From the hub's start the preview's pad shows in daylight beside the corridor's lit outside; the
// player walks straight to it, E rolls a new corridor, and the player stands in it.
TEST(TestCoursePicture, ThePreviewsPadIsSeenFromTheStartWalkedToAndRollsACorridor)
{
    VNMaps::FMapFile Map;
    std::vector<std::string> Warnings;
    std::string Error;
    ASSERT_TRUE(VNMaps::ReadMapFile("TestCourses", Map, Warnings, Error)) << Error;
    const VNMaps::FMapFile::FActorEntry* Start = FindActor(Map, "PlayerStart");
    const VNMaps::FMapFile::FActorEntry* PreviewEntry = FindActor(Map, "CorridorPreview");
    ASSERT_TRUE(Start && PreviewEntry);
    const FTransform Preview(FRotator(0.0, PreviewEntry->Rotation[1], 0.0), LocationOf(*PreviewEntry));
    const FVector Pad = Preview.TransformPosition(AVNCorridorPreview::PadCentre);
    const FVector Walk = Pad - LocationOf(*Start);
    // At the shipped walking pace of 6 m/s, with a moment to get going.
    const double Seconds = Walk.Size2D() / 600.0 + 0.08;
    const double Yaw = std::atan2(Walk.Y, Walk.X) * 180.0 / M_PI;
    const FPictureRun Run({"TestCourses", "-ResX=640", "-ResY=360",
                           VNPrintf("-VornaAutoplay=ShowHUD; Screenshot Start; VornaDo push %.2f %.2f; wait %.2f; "
                                            "Screenshot Pad; wait 0.2; VornaDo interact; wait 1.5; Screenshot Rolled; wait 0.2; quit",
                                            Yaw, Seconds, Seconds + 1.0)});
    if (!CanLookAt(Run))
    {
        return;
    }
    const std::string& Log = Run.Log;
    // From the start the pad is a thin far disc; at it, a wide one under the player's feet.
    struct FShot
    {
        const char* Name;
        int HalfX;
        int HalfY;
        int AtLeast;
    };
    for (const FShot& Shot : {FShot{"Start", 6, 3, 10}, FShot{"Pad", 45, 8, 80}})
    {
        SCOPED_TRACE(Shot.Name);
        FLoggedView View;
        const std::string Name = Shot.Name;
        ASSERT_TRUE(ReadLoggedViewOf(Log, Name + ".png", View)) << Log;
        FImage Picture;
        ASSERT_TRUE(VNScreenshot::LoadPng(Run.Saved / ("Screenshots/" + Name + ".png"), Picture, Error)) << Error;
        if (const char* Keep = std::getenv("VORNA_KEEP_PICTURES"))
        {
            VNScreenshot::SavePng(Picture, std::string(Keep) + "/Preview" + Name + ".png", Error);
        }
        const FVector2D OnScreen = Project(View, Pad + FVector(0.0, 0.0, 7.0));
        ASSERT_TRUE(InView(OnScreen)) << OnScreen.X << ", " << OnScreen.Y;
        EXPECT_GE(CountInBox(Picture, OnScreen, Shot.HalfX, Shot.HalfY, IsPreviewPadBlue), Shot.AtLeast)
            << Picture.GetPixel(int32(OnScreen.X), int32(OnScreen.Y)).ToString();
        if (Name == "Start")
        {
            // The corridor's outside is lit like the hub: only the glimpse in at its open start is
            // dark (about a 20th of the picture; the shells alone drew more than a tenth).
            const int Dark = CountInBox(Picture, FVector2D(Width / 2, Height / 2), Width / 2 - 1, Height / 2 - 1, IsNearBlack);
            EXPECT_LT(Dark, Width * Height * 3 / 40) << "a black slab in the hub's view";
        }
    }

    size_t Rolls = 0;
    for (size_t At = Log.find("LogVornaPreview: Test corridor: "); At != std::string::npos;
         At = Log.find("LogVornaPreview: Test corridor: ", At + 1))
    {
        ++Rolls;
    }
    EXPECT_EQ(Rolls, 2u) << "one corridor at the start of play, one from the pad:\n" << Log;
    FLoggedView Rolled;
    ASSERT_TRUE(ReadLoggedViewOf(Log, "Rolled.png", Rolled)) << Log;
    const FVector InPreview = Preview.InverseTransformPosition(Rolled.Location);
    EXPECT_GT(InPreview.X, 0.0) << "the view from inside the new corridor: " << InPreview.ToString();
    EXPECT_LT(std::abs(InPreview.Y), 500.0) << InPreview.ToString();
}
