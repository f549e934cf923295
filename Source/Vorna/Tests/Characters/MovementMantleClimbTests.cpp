// Mantling and climbing at 60 Hz with the shipped settings: ledges in and out
// of reach, a ledge caught mid-jump, climbing a wall marked climbable to its
// top, letting go and the re-grab delay, the jump off, and the bounded ledge
// scan. The manoeuvres are driven by the movement's own inputs.
#include "CharacterTestWorld.h"

#include "Vorna/Settings/VNPlayerSettings.h"

#include "Physics/BoxComponent.h"

#include "Core/MathUtil.h"

#include <cmath>
#include <utility>

namespace
{
// The near face of every block stands this far in front of the character's centre, cm.
constexpr double FaceDistance = 70.0;
} // namespace

class FMovementMantleClimbTest : public FCharacterTest
{
protected:
    void SetUp() override
    {
        FCharacterTest::SetUp();
        Character = SpawnCharacter();
        Step(10);
    }

    // A block Height cm tall ahead of the character (along +X), marked climbable when asked.
    UBoxComponent* AddBlock(double Height, bool bClimbable = false)
    {
        UBoxComponent* Box = AddBox(FVector(FaceDistance + 100.0, 0.0, Height * 0.5), FVector(100.0, 300.0, Height * 0.5));
        if (bClimbable)
        {
            Box->ComponentTags.push_back(UVNMovementComponent::ClimbableTag());
        }
        return Box;
    }
    void Forward(int32 Frames) { Step(Frames, Character, FVector(1.0, 0.0, 0.0)); }
    bool InMode(EVNMoveMode Mode) const { return Movement(Character)->IsInMoveMode(Mode); }
    // Walks at the block for 0.1 s, then presses jump and holds forward until Done (at most MaxSeconds).
    void JumpAtBlock(double MaxSeconds, const std::function<bool()>& Done)
    {
        Forward(FramesFor(0.1));
        Movement(Character)->SetJumpHeld(true);
        Character->Jump();
        for (int32 Frame = 0; Frame < FramesFor(MaxSeconds) && !Done(); ++Frame)
        {
            Forward(1);
        }
        Movement(Character)->SetJumpHeld(false);
    }
    void ClimbWall()
    {
        AddBlock(600.0, true);
        JumpAtBlock(0.2, [&] { return InMode(EVNMoveMode::Climb); });
        ASSERT_TRUE(InMode(EVNMoveMode::Climb));
    }

    AVNCharacter* Character = nullptr;
};

TEST_F(FMovementMantleClimbTest, ALedgeWithinTheMaximumHeightIsMantledAndOneAboveItIsNot)
{
    bool bFirst = true;
    for (const double Height : {100.0, 150.0, 200.0, 250.0})
    {
        SCOPED_TRACE(Height);
        if (!std::exchange(bFirst, false))
        {
            // A fresh world for each block.
            TearDown();
            SetUp();
        }
        Settings().bClimb = false;
        const double MaxHeight = Settings().MantleMaxHeight * 100.0;
        AddBlock(Height);
        const bool bInReach = Height <= MaxHeight;
        Forward(FramesFor(0.1));
        FVector Target;
        float LedgeHeight = 0.0f;
        const bool bFound = Movement(Character)->FindMantleLedge(FVector(1.0, 0.0, 0.0), static_cast<float>(MaxHeight), Target,
                                                                LedgeHeight, false);
        EXPECT_EQ(bFound, bInReach);
        JumpAtBlock(2.0, [&] { return InMode(EVNMoveMode::Mantle); });
        Step(FramesFor(1.0));
        EXPECT_EQ(std::abs(Feet(Character) - Height) <= 10.0, bInReach) << "feet at " << Feet(Character);
        if (!bInReach)
        {
            EXPECT_LT(Feet(Character), Height - 10.0);
        }
    }
}

TEST_F(FMovementMantleClimbTest, ALedgeIsCaughtMidJumpWhileJumpIsHeld)
{
    Settings().bClimb = false;
    const UVNPlayerSettings& S = Settings();
    const double Height = FMath::Min((S.MantleAirMaxHeight + S.JumpHeight) * 100.0 - 30.0, S.MantleMaxHeight * 100.0 + 40.0);
    AddBlock(Height);
    // Far enough back that the press itself finds nothing: the ledge must be caught in the air.
    Character->TeleportTo(Character->GetActorLocation() - FVector(40.0, 0.0, 0.0), Character->GetActorRotation());
    JumpAtBlock(2.0, [&] { return InMode(EVNMoveMode::Mantle); });
    ASSERT_TRUE(InMode(EVNMoveMode::Mantle));
    Step(FramesFor(1.0));
    EXPECT_NEAR(Feet(Character), Height, 10.0);
}

TEST_F(FMovementMantleClimbTest, AClimbableWallIsClimbedToItsTopAndPulledOnto)
{
    const UVNPlayerSettings& S = Settings();
    ClimbWall();
    const float StaminaAtHold = Movement(Character)->GetStamina();
    Forward(FramesFor(1.0));
    EXPECT_GT(Feet(Character), 100.0);
    EXPECT_LT(Movement(Character)->GetStamina(), StaminaAtHold);
    const double MaxSeconds = 600.0 / FMath::Max(S.ClimbUpSpeed * 100.0, 1.0) + 3.0;
    for (int32 Frame = 0; Frame < FramesFor(MaxSeconds) && InMode(EVNMoveMode::Climb); ++Frame)
    {
        Forward(1);
    }
    Step(FramesFor(0.3));
    EXPECT_FALSE(InMode(EVNMoveMode::Climb));
    EXPECT_NEAR(Feet(Character), 600.0, 15.0);
}

TEST_F(FMovementMantleClimbTest, AClimberUnderAnOverhangingSlabPullsUpRoundItsLipOntoIt)
{
    const UVNPlayerSettings& S = Settings();
    // A 30 cm slab, not climbable, on the wall's top and reaching 50 cm out past its face.
    AddBox(FVector(FaceDistance + 75.0, 0.0, 615.0), FVector(125.0, 300.0, 15.0));
    ClimbWall();
    const double MaxSeconds = 600.0 / FMath::Max(S.ClimbUpSpeed * 100.0, 1.0) + 3.0;
    bool bMantled = false;
    for (int32 Frame = 0; Frame < FramesFor(MaxSeconds) && (InMode(EVNMoveMode::Climb) || InMode(EVNMoveMode::Mantle)); ++Frame)
    {
        Forward(1);
        bMantled = bMantled || InMode(EVNMoveMode::Mantle);
    }
    Step(FramesFor(0.3));
    EXPECT_TRUE(bMantled);
    EXPECT_FALSE(InMode(EVNMoveMode::Climb));
    EXPECT_NEAR(Feet(Character), 630.0, 15.0) << "on the slab, not hanging under it";
    EXPECT_TRUE(Movement(Character)->IsMovingOnGround());
}

TEST_F(FMovementMantleClimbTest, AWallWithoutTheMarkIsNotClimbed)
{
    AddBlock(600.0, false);
    JumpAtBlock(1.5, [] { return false; });
    EXPECT_FALSE(InMode(EVNMoveMode::Climb));
    EXPECT_LT(Feet(Character), 200.0);
}

TEST_F(FMovementMantleClimbTest, CrouchLetsGoAndNoWallIsTakenAgainUntilTheRegrabDelayIsOver)
{
    const UVNPlayerSettings& S = Settings();
    ClimbWall();
    Forward(FramesFor(0.6));
    Character->Crouch();
    Forward(1);
    ASSERT_TRUE(Movement(Character)->IsFalling());
    Character->UnCrouch();
    Movement(Character)->SetJumpHeld(true);
    const int32 DelayFrames = FramesFor(S.ClimbRegrabDelay) - 2;
    for (int32 Frame = 0; Frame < DelayFrames; ++Frame)
    {
        Forward(1);
        ASSERT_FALSE(InMode(EVNMoveMode::Climb)) << "frame " << Frame;
    }
    Movement(Character)->SetJumpHeld(false);
    Step(FramesFor(1.0));
    JumpAtBlock(0.2, [&] { return InMode(EVNMoveMode::Climb); });
    EXPECT_TRUE(InMode(EVNMoveMode::Climb)) << "after the delay a jump takes hold again";
}

TEST_F(FMovementMantleClimbTest, AJumpWhileClimbingPushesAwayFromTheWallAndUp)
{
    const UVNPlayerSettings& S = Settings();
    ClimbWall();
    Forward(FramesFor(0.5));
    Character->Jump();
    Step(1);
    ASSERT_TRUE(Movement(Character)->IsFalling());
    const FVector Velocity = Character->GetVelocity();
    EXPECT_NEAR(Velocity.X, -S.ClimbJumpOffSpeed * 100.0, 1.0) << "away from the wall, which faces -X";
    EXPECT_NEAR(Velocity.Y, 0.0, 1.0);
    // One frame of gravity at most has acted on the push up.
    EXPECT_LE(Velocity.Z, S.ClimbJumpOffUp * 100.0);
    EXPECT_GE(Velocity.Z, S.ClimbJumpOffUp * 100.0 + Movement(Character)->GetGravityZ() * FrameTime - 1.0);
}

TEST_F(FMovementMantleClimbTest, OnlyAWallMarkedClimbableCounts)
{
    UBoxComponent* Box = AddBlock(600.0, true);
    struct FCase
    {
        const char* Name;
        FVector Normal;
        bool bMarked;
        bool bClimbable;
    };
    const FCase Cases[] = {
        {"a marked wall", FVector(-1.0, 0.0, 0.0), true, true},
        {"a marked wall leaning 0.6", FVector(-0.8, 0.0, 0.6), true, true},
        {"a marked slope", FVector(-0.7, 0.0, 0.714), true, false},
        {"a marked ceiling", FVector(0.0, 0.0, -1.0), true, false},
        {"a wall without the mark", FVector(-1.0, 0.0, 0.0), false, false},
    };
    for (const FCase& Case : Cases)
    {
        FHitResult Hit;
        Hit.bBlockingHit = true;
        Hit.ImpactNormal = Case.Normal;
        if (Case.bMarked)
        {
            Hit.Component = Box;
        }
        EXPECT_EQ(Movement(Character)->IsClimbableHit(Hit), Case.bClimbable) << Case.Name;
    }
}

TEST_F(FMovementMantleClimbTest, TheLedgeScanStaysBoundedForAnyHeight)
{
    AddBlock(600.0, true);
    Forward(FramesFor(0.1));
    for (const float MaxHeight : {1.0e4f, 1.0e9f, 1.0e30f, 3.0e38f})
    {
        FVector Target;
        float Height = 0.0f;
        // A hang or a stall would time the test out; the wall's top is far below these heights.
        Movement(Character)->FindMantleLedge(FVector(1.0, 0.0, 0.0), MaxHeight, Target, Height, false);
    }
    Settings().MantleMaxHeight = 1.0e30f;
    JumpAtBlock(0.5, [] { return false; });
    SUCCEED();
}
