// A course pad used with the interact key: on the server the request is acted
// on only for the pad under the player, off a trip, in a world with a hub.
#include "Characters/CharacterTestWorld.h"

#include "Vorna/Settings/VNTestCourseSettings.h"
#include "Vorna/TestCourses/VNTestCourseHub.h"
#include "Vorna/Travel/VNTravellerComponent.h"

#include <cmath>

namespace
{
// Both course entries name the same loadable map, so a request for either pad would succeed if it
// were acted on, and the area the player lands in tells which pad was taken. The tests put a hub
// and a player down, make the request and read the outcome through CourseAfterASecond.
class FCoursePadUseTest : public FCharacterTest
{
protected:
    void SetUp() override
    {
        FCharacterTest::SetUp();
        UVNTestCourseSettings& Courses = *GetMutableDefault<UVNTestCourseSettings>();
        Courses.bTestCourses = true;
        Courses.Courses = {{"Movement", FSoftObjectPath("/Game/TestCourses/L_MovementCourse.L_MovementCourse")},
                           {"Again", FSoftObjectPath("/Game/TestCourses/L_MovementCourse.L_MovementCourse")}};
        Courses.CourseOriginX = 1000.0f;
        Courses.CourseSpacing = 300.0f;
        Courses.FallDepth = 30.0f;
        Courses.PadRange = 1.5f;
    }
    // Where the player is after a second of play: the course whose area holds it, or -1.
    int32 CourseAfterASecond(const AVNCharacter& Player)
    {
        // A course loads over several frames, so the player's place is read only after there has
        // been time for the load and the move.
        Step(FramesFor(1.0));
        const double X = Player.GetActorLocation().X;
        // The settings are in metres and positions in cm: course 0 is centred at 1000 x 100 =
        // 100000, course 1 at (1000 + 300) x 100 = 130000. Half the spacing, 15000, bounds each
        // area, and only X is looked at.
        return std::abs(X - 100000.0) < 15000.0 ? 0 : std::abs(X - 130000.0) < 15000.0 ? 1 : -1;
    }
};
} // namespace

TEST_F(FCoursePadUseTest, TheInteractKeyOnAPadTakesThePlayerIntoItsCourse)
{
    World->SpawnActor<AVNTestCourseHub>(FTransform(FVector(0.0, 0.0, 0.0)));
    // The second pad stands 400 cm along Y from the hub, so the expected course is 1. A lookup
    // that simply took the first pad would give 0.
    AVNCharacter* Player = SpawnCharacter(FVector(0.0, 400.0, 0.0));
    Step(2);
    Player->Interact();
    EXPECT_EQ(CourseAfterASecond(*Player), 1);
}

TEST_F(FCoursePadUseTest, TheServerActsOnlyForThePadUnderAPlayerOffATrip)
{
    struct FCase
    {
        const char* Why;
        bool bHub;
        FVector Feet;
        int32 Asked;
        bool bTravelling;
        int32 Course;
    };
    const FCase Cases[] = {
        {"the pad under the player", true, FVector(0.0, 0.0, 0.0), 0, false, 0},
        {"another pad than the one under the player", true, FVector(0.0, 0.0, 0.0), 1, false, -1},
        {"no pad under the player", true, FVector(0.0, -1000.0, 0.0), 0, false, -1},
        {"on a trip", true, FVector(0.0, 0.0, 0.0), 0, true, -1},
        {"a world without a hub", false, FVector(0.0, 0.0, 0.0), 0, false, -1},
    };
    for (const FCase& Case : Cases)
    {
        SCOPED_TRACE(Case.Why);
        AVNTestCourseHub* Hub =
            Case.bHub ? World->SpawnActor<AVNTestCourseHub>(FTransform(FVector(0.0, 0.0, 0.0))) : nullptr;
        AVNCharacter* Player = SpawnCharacter(Case.Feet);
        // The flag is set by hand, so the case needs no real trip, and it has to be set before the
        // request is made.
        Player->TravelComp->Shown.Edit().bTravelling = Case.bTravelling;
        Step(2);
        // The server's half is called directly with the case's own pad number. Going through
        // Interact would leave no way to ask for a pad other than the one underfoot.
        Player->ServerUseCoursePad_Implementation(Case.Asked);
        EXPECT_EQ(CourseAfterASecond(*Player), Case.Course);
        Player->Destroy();
        // The last case needs a world without a hub, so a hub must not outlive its own case.
        if (Hub)
        {
            Hub->Destroy();
        }
        Step(1);
    }
}
