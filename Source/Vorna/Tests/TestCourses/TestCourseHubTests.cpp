// The test-course hub: its places as tables (course areas bounded in height so a
// trip far below is never in one), its pads, the priority of the pads it finds,
// a trip into the movement course that waits for the course to load without
// holding up the frame, the way back, players who fall out of a course or off
// the hub (back to the player start), and travelling players who are never
// pulled out of their trip.
#include "Characters/CharacterTestWorld.h"
#include "CoursePieces.h"

#include "Vorna/Settings/VNTestCourseSettings.h"
#include "Vorna/TestCourses/VNCorridorPreview.h"
#include "Vorna/TestCourses/VNMovementCourse.h"
#include "Vorna/TestCourses/VNTestCourseHub.h"
#include "Vorna/Travel/VNTravellerComponent.h"

#include "Framework/LevelStreamingDynamic.h"
#include "Framework/PlayerStart.h"

#include "Core/Log.h"

namespace
{
using namespace Vorna::CourseTest;

// Course 0 has a map that loads and course 1 names one that doesn't exist, so both outcomes of a
// trip can be tried from one hub. Distances in the settings are in metres, while the positions in
// the tests are in cm. Most tests spawn a hub, place a player and then check where the player ends
// up.
class FTestCourseHubTest : public FCharacterTest
{
protected:
    void SetUp() override
    {
        FCharacterTest::SetUp();
        UVNTestCourseSettings& Courses = *GetMutableDefault<UVNTestCourseSettings>();
        Courses.bTestCourses = true;
        Courses.Courses = {{"Movement", FSoftObjectPath("/Game/TestCourses/L_MovementCourse.L_MovementCourse")},
                           {"Missing", FSoftObjectPath("/Game/TestCourses/L_NoSuchCourse.L_NoSuchCourse")}};
        Courses.CourseOriginX = 1000.0f;
        Courses.CourseSpacing = 300.0f;
        Courses.FallDepth = 30.0f;
        Courses.PadRange = 1.5f;
    }
    AVNTestCourseHub* SpawnHub(const FVector& At = FVector(0.0, 0.0, 0.0), double Yaw = 0.0)
    {
        return World->SpawnActor<AVNTestCourseHub>(FTransform(FRotator(0.0, Yaw, 0.0), At));
    }
    // Steps until Done, at most MaxSeconds; the frames it took.
    int32 StepUntil(const std::function<bool()>& Done, double MaxSeconds)
    {
        int32 Frames = 0;
        // Running out of time is not a failure here, so callers have to check the condition again
        // afterwards.
        while (!Done() && Frames < FramesFor(MaxSeconds))
        {
            Step(1);
            ++Frames;
        }
        return Frames;
    }
    // The start lies 4450 cm before course 0's origin in X and 1500 to its side. It is where a
    // trip sets the player down and where a fall in the loaded course leads back to.
    static FVector Course0Start() { return FVector(95550.0, -1500.0, 0.0); }
};
} // namespace

TEST_F(FTestCourseHubTest, CourseAreasAreStrictSquaresAroundTheirOriginsAndBoundedInHeight)
{
    // The hub is moved off the origin to show that the courses don't follow it: their origins stay
    // at Y 0.
    const AVNTestCourseHub* Hub = SpawnHub(FVector(0.0, 1000.0, 0.0));
    EXPECT_EQ(Hub->CourseOrigin(0), FVector(100000.0, 0.0, 0.0));
    EXPECT_EQ(Hub->CourseOrigin(1), FVector(130000.0, 0.0, 0.0));
    struct FCase
    {
        FVector Point;
        int32 Course;
    };
    // Half the spacing is 300 x 100 / 2 = 15000 cm to each side. In height an area runs from 8000
    // below, which is the fall depth of 3000 and 5000 more, to 20000 above, with both limits
    // outside. The point near the corner, about 21200 from the centre, shows that the area is a
    // square and not a circle.
    const FCase Cases[] = {
        {FVector(100000.0, 0.0, 0.0), 0},
        {FVector(114999.0, -14999.0, 0.0), 0},
        {FVector(115000.0, 0.0, 0.0), -1}, // 50 x spacing from both centres: neither holds it
        {FVector(115001.0, 0.0, 0.0), 1},
        {FVector(85000.0, 0.0, 0.0), -1},
        {FVector(100000.0, 15000.0, 0.0), -1},
        {FVector(100000.0, 0.0, -3001.0), 0}, // just below the fall line: still the course's
        {FVector(100000.0, 0.0, -7999.0), 0},
        {FVector(100000.0, 0.0, -8000.0), -1},
        {FVector(100000.0, 0.0, -500000.0), -1}, // a trip's corridor far below the world
        {FVector(100000.0, 0.0, 19999.0), 0},
        {FVector(100000.0, 0.0, 20000.0), -1},
        {FVector(0.0, 0.0, 0.0), -1},
    };
    for (const FCase& Case : Cases)
    {
        EXPECT_EQ(Hub->CourseAt(Case.Point), Case.Course) << Case.Point.ToString();
    }
}

TEST_F(FTestCourseHubTest, PadsAndTheReturnPointFollowTheHubsPlace)
{
    struct FCase
    {
        const char* Why;
        FVector At;
        double Yaw;
        FVector Pad1;
        FVector Return;
    };
    // In the hub's own frame pad 1 is at (0, 400) and the return point at (-400, 200). A quarter
    // turn takes (x, y) to (-y, x), so they become (-400, 0) and (-200, -400). Adding the hub's
    // place of (500, 0) gives (100, 0) and (300, -400).
    const FCase Cases[] = {
        {"unturned", FVector(0.0, 1000.0, 0.0), 0.0, FVector(0.0, 1400.0, 0.0), FVector(-400.0, 1200.0, 0.0)},
        {"turned a quarter", FVector(500.0, 0.0, 20.0), 90.0, FVector(100.0, 0.0, 20.0), FVector(300.0, -400.0, 20.0)},
    };
    for (const FCase& Case : Cases)
    {
        SCOPED_TRACE(Case.Why);
        const AVNTestCourseHub* Hub = SpawnHub(Case.At, Case.Yaw);
        EXPECT_NEAR(FVector::Dist(Hub->PadAt(0), Case.At), 0.0, 1e-6);
        EXPECT_NEAR(FVector::Dist(Hub->PadAt(1), Case.Pad1), 0.0, 1e-6);
        EXPECT_NEAR(FVector::Dist(Hub->ReturnPoint(), Case.Return), 0.0, 1e-6);
    }
}

TEST_F(FTestCourseHubTest, BuildsATitleAndOnePadWithItsNamePerCourse)
{
    struct FCase
    {
        const char* Why;
        bool bOn;
        size_t Courses;
        size_t Labels;
        size_t Pads;
        double TitleY;
    };
    // Each course adds a label and a pad, and the title is one label more. The title's Y is the
    // middle of the row of pads: for pads at 0 and 400 that is 200, and for no pads the same sum,
    // 200 x (0 - 1), gives -200. Switched off, the hub has no title either.
    const FCase Cases[] = {
        {"two courses", true, 2, 3, 2, 200.0},
        {"none listed", true, 0, 1, 0, -200.0},
        {"switched off", false, 2, 0, 0, 0.0},
    };
    UVNTestCourseSettings& Courses = *GetMutableDefault<UVNTestCourseSettings>();
    // The full list is copied first because each case overwrites the setting. After the case with
    // no courses there would otherwise be nothing left to fill the last one from.
    const auto Listed = Courses.Courses;
    for (const FCase& Case : Cases)
    {
        SCOPED_TRACE(Case.Why);
        // The settings have to be changed before the hub is spawned, since its pads and labels are
        // made from them at that point.
        Courses.bTestCourses = Case.bOn;
        Courses.Courses.assign(Listed.begin(), Listed.begin() + Case.Courses);
        const AVNTestCourseHub* Hub = SpawnHub();
        EXPECT_EQ(Hub->GetComponentsByClass<UTextRenderComponent>().size(), Case.Labels);
        EXPECT_EQ(Hub->GetComponentsByClass<UStaticMeshComponent>().size(), Case.Pads);
        if (const UTextRenderComponent* Title = LabelWithText(*Hub, "TEST COURSES"))
        {
            EXPECT_EQ(Title->GetRelativeLocation(), FVector(0.0, Case.TitleY, 380.0));
        }
        if (Case.Pads == 2)
        {
            // The second course's map doesn't exist, and still its pad gets a sign: the hub shows
            // what is listed, and a missing map only matters when the pad is used.
            const UTextRenderComponent* Second = LabelWithText(*Hub, "E: Missing");
            ASSERT_NE(Second, nullptr);
            EXPECT_EQ(Second->GetRelativeLocation(), FVector(0.0, 400.0, 222.0));
        }
    }
}

TEST_F(FTestCourseHubTest, AHubPadWinsOverAPreviewsPadWhichWinsOverAnExit)
{
    AVNCharacter* Player = SpawnCharacter(FVector(0.0, 0.0, 0.0));
    struct FCase
    {
        const char* Why;
        bool bHub, bPreview, bExit;
        bool bFound;
        int32 Course;
        std::string Name;
    };
    // The number tells the kind of pad: 0 and up is a course of the hub, -1 an exit and -2 a
    // preview's pad. In the last case nothing is found, and the caller's 7 and "untouched" must
    // come back unchanged.
    const FCase Cases[] = {
        {"all three under the player", true, true, true, true, 0, "Movement"},
        {"a preview's pad and an exit", false, true, true, true, -2, "a new corridor"},
        {"an exit alone", false, false, true, true, -1, "back to the main map"},
        {"no pad at all", false, false, false, false, 7, "untouched"},
    };
    for (const FCase& Case : Cases)
    {
        SCOPED_TRACE(Case.Why);
        std::vector<AActor*> Placed;
        if (Case.bHub)
        {
            Placed.push_back(SpawnHub());
        }
        if (Case.bPreview)
        {
            // Its pad under the player.
            Placed.push_back(World->SpawnActor<AVNCorridorPreview>(FTransform(-AVNCorridorPreview::PadCentre)));
        }
        if (Case.bExit)
        {
            // The exit is 50 cm from the player, within the 150 cm range, so in the cases with
            // other pads it loses by priority and not for being out of reach.
            Placed.push_back(World->SpawnActor<AVNTestCourseExit>(FTransform(FVector(50.0, 0.0, 0.0))));
        }
        // A new preview's corridor sets down the players standing in it.
        Player->TeleportTo(FVector(0.0, 0.0, 92.0), Player->GetActorRotation());
        // Both values are set afresh for each case, so a result left over from the case before
        // can't pass for a new one.
        int32 Course = 7;
        std::string Name = "untouched";
        EXPECT_EQ(AVNTestCourseHub::FindPad(Player, Course, Name), Case.bFound);
        EXPECT_EQ(Course, Case.Course);
        EXPECT_EQ(Name, Case.Name);
        // A pad left standing would be found in the next case too, and the cases take the pads
        // away one kind at a time.
        for (AActor* Actor : Placed)
        {
            Actor->Destroy();
        }
        Step(1);
    }
}

TEST_F(FTestCourseHubTest, APadCountsWithinItsRangeAlongTheGroundAndBelowThreeMetresUp)
{
    SpawnHub();
    struct FCase
    {
        FVector Feet;
        bool bFound;
    };
    // The character's centre stands about 92 cm above its feet.
    const FCase Cases[] = {
        {FVector(150.0, 0.0, 0.0), true},
        {FVector(151.0, 0.0, 0.0), false},
        {FVector(0.0, 400.0 + 149.0, 0.0), true},
        {FVector(0.0, 0.0, 200.0), true},
        {FVector(0.0, 0.0, 210.0), false},
    };
    for (const FCase& Case : Cases)
    {
        AVNCharacter* Player = SpawnCharacter(Case.Feet);
        int32 Course = -5;
        std::string Name;
        // The lookup follows the spawn without a step between them, so the players placed in the
        // air haven't begun to fall.
        EXPECT_EQ(AVNTestCourseHub::FindPad(Player, Course, Name), Case.bFound) << Case.Feet.ToString();
        Player->Destroy();
        Step(1);
    }
    // The hub still stands from the cases above. The switch is turned off after it was built and
    // has to stop the lookup all the same.
    GetMutableDefault<UVNTestCourseSettings>()->bTestCourses = false;
    int32 Course = -5;
    std::string Name;
    EXPECT_FALSE(AVNTestCourseHub::FindPad(SpawnCharacter(), Course, Name)) << "test courses off";
}

TEST_F(FTestCourseHubTest, APadTakesThePlayerIntoTheCourseOnceItHasLoadedAndTheExitBringsThemBack)
{
    FLogCapture Log;
    AVNTestCourseHub* Hub = SpawnHub(FVector(0.0, 1000.0, 0.0));
    AVNCharacter* Player = SpawnCharacter(FVector(0.0, 1000.0, 0.0));
    Step(FramesFor(0.2));
    int32 Course = -5;
    std::string Name;
    ASSERT_TRUE(AVNTestCourseHub::FindPad(Player, Course, Name));
    ASSERT_EQ(Course, 0);

    // The request only starts the load. The player is moved in a later frame, once the course is
    // there, and so the very next check still finds them outside it.
    Hub->UsePad(Player, Course);
    EXPECT_EQ(Hub->CourseAt(Player->GetActorLocation()), -1) << "not moved before the course has loaded";
    const int32 Frames = StepUntil([&] { return Hub->CourseAt(Player->GetActorLocation()) == 0; }, 2.0);
    // More than one frame means that the load didn't hold up the frame in which the pad was used.
    EXPECT_GT(Frames, 1) << "the load ran over frames";
    ASSERT_EQ(Hub->CourseAt(Player->GetActorLocation()), 0);
    // The half second lets the player drop onto the ground. If the move came before the ground was
    // there, they would fall through and fail the checks below.
    Step(FramesFor(0.5));
    EXPECT_TRUE(Movement(Player)->IsMovingOnGround()) << "standing on the course's ground";
    EXPECT_NEAR(FVector::Dist2D(Player->GetActorLocation(), Course0Start()), 0.0, 5.0);
    EXPECT_EQ(Hub->Loaded, (TArray<int32>{0}));
    EXPECT_TRUE(Log.ContainsFragment("LogVornaCourses", "Test course 0 (Movement) loaded at"));
    EXPECT_TRUE(Log.ContainsFragment("LogVornaCourses", ": to Movement"));

    ASSERT_TRUE(AVNTestCourseHub::FindPad(Player, Course, Name)) << "the start is in reach of the exit";
    EXPECT_EQ(Course, -1);
    EXPECT_EQ(Name, "back to the main map");
    ULevelStreamingDynamic* Instance = Hub->LoadCourse(0);
    // The log is emptied so that the search for "loaded at" below can't find the line from the
    // first load.
    Log.Clear();
    // Asking for a course that is already there gives back the same instance, so a second player
    // joins the first in one copy of the map.
    EXPECT_EQ(Hub->LoadCourse(0), Instance);
    Hub->UsePad(Player, 0);
    Step(2);
    EXPECT_EQ(Hub->Loaded.size(), 1u) << "a course is listed once";
    EXPECT_FALSE(Log.ContainsFragment("LogVornaCourses", "loaded at"));

    // Pad number -1 is the exit, and the hub answers it with its return point, not with the pad
    // the trip began on.
    Hub->UsePad(Player, -1);
    Step(FramesFor(0.3));
    EXPECT_EQ(Hub->CourseAt(Player->GetActorLocation()), -1);
    EXPECT_LT(FVector::Dist2D(Player->GetActorLocation(), Hub->ReturnPoint()), 100.0);
}

TEST_F(FTestCourseHubTest, ACourseWhoseMapIsMissingWarnsAndMovesNobody)
{
    FLogCapture Log;
    AVNTestCourseHub* Hub = SpawnHub();
    AVNCharacter* Player = SpawnCharacter(FVector(0.0, 400.0, 0.0));
    Step(2);
    const FVector Before = Player->GetActorLocation();
    // The pad is used twice to show that a failed load isn't remembered: the second use has to
    // try, and warn, again. The log is cleared each time so that the first warning can't stand in
    // for the second.
    for (int32 Use = 0; Use < 2; ++Use)
    {
        Log.Clear();
        Hub->UsePad(Player, 1);
        Step(5);
        EXPECT_TRUE(Log.ContainsFragment("LogVornaCourses", "Test course 1 (Missing): its map "
                                                            "/Game/TestCourses/L_NoSuchCourse.L_NoSuchCourse didn't load"))
            << "each use tries again";
    }
    EXPECT_NEAR(FVector::Dist(Player->GetActorLocation(), Before), 0.0, 1.0);
    EXPECT_TRUE(Hub->Loaded.empty());
    // These numbers name no pad: -3 is below the two special ones, 2 is the first past a list of
    // two courses, and 99 is far past it. They have to be ignored without an index out of range.
    for (const int32 Ignored : {-3, 2, 99})
    {
        Hub->UsePad(Player, Ignored);
        EXPECT_EQ(Hub->LoadCourse(Ignored), nullptr);
    }
    Step(2);
    EXPECT_NEAR(FVector::Dist(Player->GetActorLocation(), Before), 0.0, 1.0);
}

TEST_F(FTestCourseHubTest, APlayerBelowTheFallLineGoesBackButATravellingOneIsLeftInTheTrip)
{
    AVNTestCourseHub* Hub = SpawnHub(FVector(0.0, 1000.0, 0.0));
    // The player start is 800 cm from the hub's return point at (-400, 1200), so the two ways back
    // can't be mistaken for each other.
    const FVector PlayerStart(400.0, 1200.0, 100.0);
    World->SpawnActor<APlayerStart>(FTransform(PlayerStart));
    AVNCharacter* Player = SpawnCharacter(FVector(0.0, 1000.0, 0.0));
    Step(2);
    struct FCase
    {
        const char* Why;
        bool bLoadFirst;
        double X;
        double Z;
        bool bTravelling;
        FVector Expected; // zero: left where it was
    };
    const FVector Stay(0.0, 0.0, 0.0);
    const double InCourse = 100000.0;
    // The hub's own area reaches 15000 cm to each side of it, so -12000 lies inside and the -16000
    // used below lies outside.
    const double InHub = -12000.0;
    // The cases run in this order for a reason: the course stays loaded once it has been, so the
    // ones that need it unloaded come first. A fall then leads to the return point, and after the
    // load to the course's start.
    const FCase Cases[] = {
        {"exactly on the fall line", false, InCourse, -3000.0, false, Stay},
        {"below it in a course never loaded here", false, InCourse, -3001.0, false, Hub->ReturnPoint()},
        {"on the fall line in the hub's area", false, InHub, -3000.0, false, Stay},
        {"below it in the hub's area", false, InHub, -3001.0, false, PlayerStart},
        {"below it in the hub's area on a trip", false, InHub, -3001.0, true, Stay},
        {"below it beside the hub and every course", false, -16000.0, -3001.0, false, Stay},
        {"below it on a trip", true, InCourse, -3001.0, true, Stay},
        {"below it in a loaded course", true, InCourse, -3001.0, false, Course0Start()},
    };
    for (const FCase& Case : Cases)
    {
        SCOPED_TRACE(Case.Why);
        if (Case.bLoadFirst)
        {
            // The load is waited for here so that the one check below already finds the course
            // ready.
            Hub->LoadCourse(0)->BlockTillLoaded();
        }
        Player->TravelComp->Shown.Edit().bTravelling = Case.bTravelling;
        const FVector Fallen(Case.X, 0.0, Case.Z);
        Player->TeleportTo(Fallen, Player->GetActorRotation());
        // The hub is ticked by hand with a full interval, which makes one check happen at once.
        // Stepping the world instead would let the player fall on and blur the exact heights in
        // the table.
        Hub->Tick(AVNTestCourseHub::FallCheckInterval);
        // The zero vector marks the cases where nobody is moved, so the place to compare with is
        // the one the player was just put at.
        const FVector Want = Case.Expected == Stay ? Fallen : Case.Expected;
        EXPECT_NEAR(FVector::Dist2D(Player->GetActorLocation(), Want), 0.0, 1.0);
        // The distance above ignores height, so a second check is needed: a player left alone is
        // still at the depth of the case, and one sent back is well above it.
        EXPECT_EQ(Player->GetActorLocation().Z <= Case.Z + 1.0, Case.Expected == Stay);
    }
    // The world's own ticks run the check, four times a second.
    Player->TravelComp->Shown.Edit().bTravelling = false;
    Player->TeleportTo(FVector(100000.0, 2000.0, -3500.0), Player->GetActorRotation());
    // 0.3 s is a little longer than the quarter second between checks, so at least one falls
    // within it.
    Step(FramesFor(0.3));
    EXPECT_NEAR(FVector::Dist2D(Player->GetActorLocation(), Course0Start()), 0.0, 1.0);
}

TEST_F(FTestCourseHubTest, APadOfAPreviewFarAwayChangesNothing)
{
    AVNTestCourseHub* Hub = SpawnHub();
    AVNCharacter* Player = SpawnCharacter(FVector(3000.0, 3000.0, 0.0));
    Step(2);
    const FVector Before = Player->GetActorLocation();
    // Pad -2 means a preview's pad, and there is none within reach of the player. The request has
    // to lapse without moving them.
    Hub->UsePad(Player, -2);
    Step(2);
    EXPECT_NEAR(FVector::Dist(Player->GetActorLocation(), Before), 0.0, 1.0);
    // Using such a pad must not bring a preview into being either.
    EXPECT_TRUE(World->GetActorsOfClass<AVNCorridorPreview>().empty());
}
