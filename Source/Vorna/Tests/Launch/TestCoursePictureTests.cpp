// Starts the game on the test-course map with an offscreen window and takes two
// screenshots: the hub's pads in front of the player, then, after E on the
// first pad, the movement course from its start. Each picture's structure is
// checked where the pieces' places project: the violet pads, the gap row's
// blocks and the yellow size signs of the course. The HUD is hidden for them:
// at this size its bars cover the first pad.
#include "Launch/PictureTestSupport.h"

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
