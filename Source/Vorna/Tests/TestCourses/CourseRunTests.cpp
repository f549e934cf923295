// A character steered by its movement wishes runs the movement course with the
// shipped movement settings: it clears the first gap, mantles the first ledge
// and climbs the 6 m wall to its top, so the course's sizes suit the movement.
#include "Characters/CharacterTestWorld.h"

#include "Vorna/Settings/VNPlayerSettings.h"
#include "Vorna/TestCourses/VNMovementCourse.h"

#include "Core/MathUtil.h"

namespace
{
// The course is spawned at the world's origin, so the numbers in the tests are the course's own
// coordinates. Each test puts a character in one row, lets it settle for a few frames and then
// steers it along +X, the way the rows run.
class FCourseRunTest : public FCharacterTest
{
protected:
    void SetUp() override
    {
        FCharacterTest::SetUp();
        Course = World->SpawnActor<AVNMovementCourse>(AVNMovementCourse::StaticClass(), FTransform());
        // A fatal failure in SetUp makes GoogleTest skip the test's body, so no test runs without
        // a course.
        ASSERT_NE(Course, nullptr);
    }
    bool InMode(AVNCharacter* Character, EVNMoveMode Mode) const { return Movement(Character)->IsInMoveMode(Mode); }
    void Forward(AVNCharacter* Character, int32 Frames) { Step(Frames, Character, FVector(1.0, 0.0, 0.0)); }
    // Presses jump and holds it and forward until Done, for at most MaxSeconds.
    void JumpForwardUntil(AVNCharacter* Character, double MaxSeconds, const std::function<bool()>& Done)
    {
        // Jump stays held through the whole wait because a ledge or wall is caught in the air only
        // while it is held. The wait ends the same way on success and on timeout, so callers must
        // check the result themselves.
        Movement(Character)->SetJumpHeld(true);
        Character->Jump();
        for (int32 Frame = 0; Frame < FramesFor(MaxSeconds) && !Done(); ++Frame)
        {
            Forward(Character, 1);
        }
        Movement(Character)->SetJumpHeld(false);
    }

    AVNMovementCourse* Course = nullptr;
};

TEST_F(FCourseRunTest, TheFirstGapIsJumpedFromTheRunUp)
{
    AVNCharacter* Runner = SpawnCharacter(FVector(100.0, 0.0, 100.0));
    Step(10);
    ASSERT_NEAR(Feet(Runner), 100.0, 10.0) << "on the run-up block";
    // The run-up block ends at X 600 and the next begins at 800. The runner gathers speed up to X
    // 450 and jumps from there, with 150 cm of block left.
    for (int32 Frame = 0; Frame < FramesFor(2.0) && Runner->GetActorLocation().X < 450.0; ++Frame)
    {
        Forward(Runner, 1);
    }
    // Done is asked before the first frame, when the runner may still count as on the ground.
    // Without this latch the wait could end before the jump has begun.
    bool bLeftTheGround = false;
    JumpForwardUntil(Runner, 2.0, [&] {
        bLeftTheGround = bLeftTheGround || Movement(Runner)->IsFalling();
        return bLeftTheGround && !Movement(Runner)->IsFalling();
    });
    ASSERT_TRUE(bLeftTheGround);
    EXPECT_FALSE(Movement(Runner)->IsFalling());
    EXPECT_GT(Runner->GetActorLocation().X, 800.0) << "past the 2 m gap";
    // X alone would also pass for a runner who fell into a later gap. Feet near 100 mean a block's
    // top, as the gaps' floor is at 0.
    EXPECT_NEAR(Feet(Runner), 100.0, 10.0) << "on a landing block, not in the gap";
}

TEST_F(FCourseRunTest, TheFirstLedgeIsMantled)
{
    AVNCharacter* Runner = SpawnCharacter(FVector(530.0, 1000.0, 0.0));
    Step(10);
    Forward(Runner, FramesFor(0.1));
    JumpForwardUntil(Runner, 2.0, [&] { return InMode(Runner, EVNMoveMode::Mantle); });
    ASSERT_TRUE(InMode(Runner, EVNMoveMode::Mantle));
    // No forward wish is given here, so the mantle has to carry the runner onto the ledge by
    // itself.
    Step(FramesFor(1.0));
    EXPECT_NEAR(Feet(Runner), 100.0, 10.0) << "on top of the 1 m ledge";
}

TEST_F(FCourseRunTest, TheSixMetreWallIsClimbedToItsTop)
{
    AVNCharacter* Runner = SpawnCharacter(FVector(530.0, 3000.0, 0.0));
    Step(10);
    Forward(Runner, FramesFor(0.1));
    JumpForwardUntil(Runner, 0.3, [&] { return InMode(Runner, EVNMoveMode::Climb); });
    ASSERT_TRUE(InMode(Runner, EVNMoveMode::Climb));
    // The wall's 600 cm are divided by the climbing speed in cm per second, and 3 s are added. At
    // 2 m/s that is 600 / 200 + 3 = 6 s. The lower bound of 1 keeps a speed of zero from dividing
    // by zero.
    const double MaxSeconds = 600.0 / FMath::Max(Settings().ClimbUpSpeed * 100.0, 1.0) + 3.0;
    for (int32 Frame = 0; Frame < FramesFor(MaxSeconds) && InMode(Runner, EVNMoveMode::Climb); ++Frame)
    {
        Forward(Runner, 1);
    }
    // The loop stops on the frame the climb mode ends, so the runner gets a moment to come to rest
    // before its height is read.
    Step(FramesFor(0.3));
    EXPECT_FALSE(InMode(Runner, EVNMoveMode::Climb));
    EXPECT_NEAR(Feet(Runner), 600.0, 15.0) << "pulled onto the wall's top";
}
} // namespace
