// The movement course played with the keys, through the virtual input device as
// a player's keyboard would: E on the hub's first pad takes the player to the
// course's start, W and Space hop onto the start and run-up blocks and clear the
// first gap from there; Space at the first
// ledge mantles it; Space at the 6 m wall takes hold and W climbs it to the top.
#include "Characters/CharacterTestWorld.h"

#include "Vorna/Settings/VNPlayerSettings.h"
#include "Vorna/Settings/VNTestCourseSettings.h"
#include "Vorna/TestCourses/VNMovementCourse.h"
#include "Vorna/TestCourses/VNTestCourseHub.h"

#include "Framework/PlayerController.h"
#include "Input/InputState.h"
#include "Input/VirtualInputDevice.h"

#include "Core/MathUtil.h"

namespace
{
class FCourseByKeysTest : public FCharacterTest
{
protected:
    void SetUp() override
    {
        FCharacterTest::SetUp();
        UVNTestCourseSettings& Courses = *GetMutableDefault<UVNTestCourseSettings>();
        Courses.bTestCourses = true;
        Courses.Courses = {{"Movement", FSoftObjectPath("/Game/TestCourses/L_MovementCourse.L_MovementCourse")}};
        Courses.CourseOriginX = 1000.0f;
        Courses.CourseSpacing = 300.0f;
        Courses.FallDepth = 30.0f;
        Courses.PadRange = 1.5f;
        Player = World->SpawnActor<APlayerController>();
        Character = SpawnCharacter();
        Player->Possess(Character);
    }

    // One frame as the engine loop runs it: the device's keys, the player's actions, the world.
    void Frames(int32 Count = 1)
    {
        for (int32 Frame = 0; Frame < Count; ++Frame)
        {
            std::vector<FInputEvent> Collected;
            Device.CollectEvents(Collected);
            State.BeginFrame();
            for (const FInputEvent& Event : Collected)
            {
                State.Apply(Event);
            }
            Player->ProcessPlayerInput(State);
            World->Tick(FrameTime);
        }
    }
    // Frames until Done, at most MaxSeconds.
    void FramesUntil(const std::function<bool()>& Done, double MaxSeconds)
    {
        for (int32 Frame = 0; Frame < FramesFor(MaxSeconds) && !Done(); ++Frame)
        {
            Frames();
        }
    }
    // Sets the player down at Feet (in Course's frame), facing along the rows, at rest.
    void StandAt(const AVNMovementCourse& Course, const FVector& Feet)
    {
        Character->TeleportTo(Course.GetActorTransform().TransformPosition(Feet) + FVector(0.0, 0.0, 92.0),
                              FRotator(0.0, 0.0, 0.0));
        Movement(Character)->StopMovementImmediately();
        Frames(10);
    }
    FVector InCourse(const AVNMovementCourse& Course) const
    {
        return Course.GetActorTransform().InverseTransformPosition(Character->GetActorLocation());
    }
    bool InMode(EVNMoveMode Mode) const { return Movement(Character)->IsInMoveMode(Mode); }

    APlayerController* Player = nullptr;
    AVNCharacter* Character = nullptr;
    FVirtualInputDevice Device;
    FInputState State;
};
} // namespace

TEST_F(FCourseByKeysTest, EOnThePadThenWAndSpaceClearTheFirstGapFromTheCoursesStart)
{
    World->SpawnActor<AVNTestCourseHub>(FTransform(FVector(0.0, 0.0, 0.0)));
    Frames(10);
    Device.TapKey(EKeys::E);
    const auto Courses = [&] { return World->GetActorsOfClass<AVNMovementCourse>(); };
    FramesUntil([&] { return !Courses().empty() && Character->GetActorLocation().X > 50000.0; }, 2.0);
    ASSERT_EQ(Courses().size(), 1u) << "E on the first pad loads the movement course";
    const AVNMovementCourse& Course = *Courses().front();
    Frames(FramesFor(0.3));
    ASSERT_LT(InCourse(Course).X, 0.0) << "at the course's start, before the run-up";

    // The start block and the run-up block stand 50 cm higher each: a hop up onto each.
    Device.PressKey(EKeys::W);
    for (const double HopAt : {-470.0, -90.0})
    {
        FramesUntil([&] { return InCourse(Course).X > HopAt; }, 2.0);
        Device.PressKey(EKeys::SpaceBar);
        Frames(FramesFor(0.3));
        Device.ReleaseKey(EKeys::SpaceBar);
    }
    FramesUntil([&] { return InCourse(Course).X > 450.0; }, 4.0);
    ASSERT_GT(InCourse(Course).X, 450.0) << "walked up onto the run-up block";
    ASSERT_NEAR(Feet(Character), 100.0, 10.0) << "on the run-up block";
    Device.PressKey(EKeys::SpaceBar);
    bool bLeftTheGround = false;
    FramesUntil([&] {
        bLeftTheGround = bLeftTheGround || Movement(Character)->IsFalling();
        return bLeftTheGround && !Movement(Character)->IsFalling();
    }, 2.0);
    Device.ReleaseKey(EKeys::SpaceBar);
    Device.ReleaseKey(EKeys::W);
    Frames(1);
    ASSERT_TRUE(bLeftTheGround);
    EXPECT_GT(InCourse(Course).X, 800.0) << "past the 2 m gap";
    EXPECT_NEAR(Feet(Character), 100.0, 10.0) << "on the first landing block, not in the gap";
}

TEST_F(FCourseByKeysTest, SpaceMantlesTheFirstLedgeAndClimbsTheSixMetreWall)
{
    const AVNMovementCourse* Course = World->SpawnActor<AVNMovementCourse>(FTransform(FVector(0.0, 0.0, 0.0)));
    struct FCase
    {
        const char* Why;
        FVector Feet;
        EVNMoveMode Mode;
        double Top;
    };
    const FCase Cases[] = {
        {"the 1 m ledge", FVector(530.0, 1000.0, 0.0), EVNMoveMode::Mantle, 100.0},
        {"the 6 m wall", FVector(530.0, 3000.0, 0.0), EVNMoveMode::Climb, 600.0},
    };
    for (const FCase& Case : Cases)
    {
        SCOPED_TRACE(Case.Why);
        StandAt(*Course, Case.Feet);
        Device.PressKey(EKeys::W);
        Frames(FramesFor(0.1));
        Device.PressKey(EKeys::SpaceBar);
        FramesUntil([&] { return InMode(Case.Mode); }, 1.0);
        Device.ReleaseKey(EKeys::SpaceBar);
        ASSERT_TRUE(InMode(Case.Mode));
        const double MaxSeconds = 600.0 / FMath::Max(Settings().ClimbUpSpeed * 100.0, 1.0) + 3.0;
        FramesUntil([&] { return !InMode(Case.Mode); }, MaxSeconds);
        Device.ReleaseKey(EKeys::W);
        Frames(FramesFor(0.3));
        EXPECT_NEAR(Feet(Character), Case.Top, 15.0) << "on the top";
    }
}
