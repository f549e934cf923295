// Walking at 60 Hz: getting up to speed, braking to a stop, steps, ramps, walls and ledges.
#include "MovementTestWorld.h"

TEST_F(FMovementTest, AStandingCharacterRestsOnTheFloorWalking)
{
    // The helpers come from the shared fixture; the character spawns by its feet on the fixture's
    // floor at Z = 0, so later heights can be read straight off Feet.
    ATestCharacter* Character = SpawnCharacter(FVector(0.0, 0.0, 0.0));
    ASSERT_NE(Character, nullptr);
    // Half a second of frames, so the checks see the settled state rather than the moment after
    // spawning.
    Step(Character, 30);
    UCharacterMovementComponent* Movement = Character->GetCharacterMovement();
    EXPECT_EQ(Movement->MovementMode, MOVE_Walking);
    EXPECT_TRUE(Movement->CurrentFloor.IsWalkableFloor());
    // A standing capsule keeps a small gap above the surface instead of touching it, which is why
    // the checks on standing height add RestingGap to the height of the surface.
    EXPECT_NEAR(Feet(Character), RestingGap, 0.3);
    EXPECT_EQ(Character->GetVelocity(), FVector(0.0, 0.0, 0.0));
}

TEST_F(FMovementTest, WalkingReachesTopSpeedAndBrakesToAStop)
{
    ATestCharacter* Character = SpawnCharacter(FVector(0.0, 0.0, 0.0));
    // One second of full input along +X is enough to reach the top speed of 600 cm/s and hold it.
    Step(Character, 60, FVector(1.0, 0.0, 0.0));
    EXPECT_NEAR(Speed2D(Character), 600.0, 0.5);
    const double StartX = Character->GetActorLocation().X;
    // -1 stands for "not stopped yet". If the character never stops, the value stays -1 and fails
    // the lower limit of 5 below.
    int32 StoppedAfter = -1;
    double LastSpeed = Speed2D(Character);
    Step(Character, 30, FVector(0.0, 0.0, 0.0), [&](int32 Frame) {
        const FVector V = Character->GetVelocity();
        EXPECT_GE(V.X, 0.0) << "braking never turns the character round";
        // LastSpeed starts at top speed, so the first braking frame is compared too. Equality is
        // allowed because the frames after the stop compare 0 with 0.
        EXPECT_LE(V.Size(), LastSpeed);
        LastSpeed = V.Size();
        if (StoppedAfter < 0 && V.IsNearlyZero())
        {
            StoppedAfter = Frame + 1;
        }
    });
    // Friction 8 doubled by the factor 2, plus 2048 cm/s² of braking: stopped in about 0.1 s.
    EXPECT_GE(StoppedAfter, 5);
    // In continuous time dv/dt = -(16 v + 2048) from v = 600 reaches zero after ln(1 + 9600 /
    // 2048) / 16 = 0.109 s, or 6.5 frames. The range of 5 to 7 leaves room for stepping in whole
    // frames.
    EXPECT_LE(StoppedAfter, 7);
    // The same equation gives a slide of (600 - 2048 * 0.109) / 16, about 24 cm, just inside the
    // upper limit. The lower limit catches a stop that is abrupt.
    const double Slid = Character->GetActorLocation().X - StartX;
    EXPECT_GT(Slid, 10.0);
    EXPECT_LT(Slid, 25.0);
}

TEST_F(FMovementTest, AStepUnderTheStepHeightIsClimbedAndATallerOneIsNot)
{
    struct FCase
    {
        double Height;
        bool bClimbed;
    };
    // The two heights lie on either side of the step limit, so a change to that limit beyond
    // either of them fails one case.
    for (const FCase Case : {FCase{40.0, true}, FCase{50.0, false}})
    {
        SCOPED_TRACE(Case.Height);
        // Boxes from the first case stay in the world, so each case walks in a lane of its own: Y
        // = 4000 for height 40 and Y = 5000 for height 50. The boxes reach 200 to each side and
        // cannot meet.
        const double Y = Case.Height * 100.0;
        // The step's face is at X = 200; it goes on far beyond where the walk ends.
        AddBox(FVector(1200.0, Y, Case.Height * 0.5), FVector(1000.0, 200.0, Case.Height * 0.5));
        ATestCharacter* Character = SpawnCharacter(FVector(0.0, Y, 0.0));
        // 90 frames at no more than 600 cm/s cover at most 900 cm, well short of the box's far end
        // at X = 2200, so a climber is still on top when checked.
        Step(Character, 90, FVector(1.0, 0.0, 0.0));
        EXPECT_EQ(Character->GetCharacterMovement()->MovementMode, MOVE_Walking);
        if (Case.bClimbed)
        {
            EXPECT_NEAR(Feet(Character), Case.Height + RestingGap, 0.5);
            EXPECT_GT(Character->GetActorLocation().X, 200.0);
        }
        else
        {
            EXPECT_NEAR(Feet(Character), RestingGap, 0.5);
            // The location is the capsule's axis, so a blocked character must stay at least a
            // radius short of the face. There is no tolerance here: touching is the limit.
            EXPECT_LE(Character->GetActorLocation().X, 200.0 - VNMovementDefaults::CapsuleRadius);
            EXPECT_NEAR(Character->GetVelocity().X, 0.0, 1e-6) << "a wall takes away the speed that went into it";
        }
    }
}

TEST_F(FMovementTest, WalkingOffALedgeFallsAndLandsBelow)
{
    // A platform 200 cm high ending at X = 100.
    AddBox(FVector(-400.0, 0.0, 100.0), FVector(500.0, 500.0, 100.0));
    // The box spans X from -900 to 100 with its top at Z = 200, so the character starts on top,
    // 100 cm from the edge.
    ATestCharacter* Character = SpawnCharacter(FVector(0.0, 0.0, 200.0));
    bool bFell = false;
    // The fall is over long before the last frame and the mode is Walking again by then, so
    // falling has to be collected frame by frame.
    Step(Character, 120, FVector(1.0, 0.0, 0.0), [&](int32) { bFell |= Character->GetCharacterMovement()->IsFalling(); });
    EXPECT_TRUE(bFell);
    EXPECT_EQ(Character->GetCharacterMovement()->MovementMode, MOVE_Walking);
    EXPECT_NEAR(Feet(Character), RestingGap, 0.5);
    // More than a radius past the edge means no part of the capsule is still over the platform.
    EXPECT_GT(Character->GetActorLocation().X, 100.0 + VNMovementDefaults::CapsuleRadius);
}

TEST_F(FMovementTest, AnEdgeHoldsTheCapsuleUntilItsAxisIsAlmostARadiusPast)
{
    // A platform 100 cm high ending at X = 0; its top edge carries the lower cap.
    AddBox(FVector(-500.0, 0.0, 50.0), FVector(500.0, 500.0, 50.0));
    struct FCase
    {
        double Past;
        bool bFalls;
    };
    const double Radius = VNMovementDefaults::CapsuleRadius;
    // The cases put the limit between 1 cm and 0.1 cm short of a full radius. That near the radius
    // the cap touches the edge almost sideways, which no longer counts as support.
    for (const FCase Case : {FCase{Radius - 1.0, false}, FCase{Radius - 0.1, true}})
    {
        SCOPED_TRACE(Case.Past);
        ATestCharacter* Character = SpawnCharacter(FVector(Case.Past, 0.0, 100.0));
        // Three frames are enough to notice missing support but not to land: at 980 cm/s² the fall
        // in 0.05 s is little more than 1 cm of the 100 cm below.
        Step(Character, 3);
        EXPECT_EQ(Character->GetCharacterMovement()->IsFalling(), Case.bFalls);
        // The next case spawns only 0.9 cm away, so this character has to be gone or the two
        // capsules would overlap.
        Character->Destroy();
    }
}

TEST_F(FMovementTest, RampsAreWalkedUpOnlyWhenNotSteeperThanTheWalkableAngle)
{
    struct FCase
    {
        double Degrees;
        bool bClimbs;
    };
    for (const FCase Case : {FCase{40.0, true}, FCase{50.0, false}})
    {
        SCOPED_TRACE(Case.Degrees);
        // A separate lane for each case, as the slab of the first stays in place: Y = 4000 for 40
        // degrees, Y = 5000 for 50.
        const double Y = Case.Degrees * 100.0;
        // A slab sloping up toward +X whose surface meets the floor at X = 200.
        const double Rad = Case.Degrees * FMath::PI / 180.0;
        // Starts at the foot of the surface (X = 200, Z = 0), goes half the slab's length, 400, up
        // the slope and then half its thickness, 20, straight down into the slab. For 40 degrees
        // that gives X = 200 + 306.4 + 12.9 = 519.3 and Z = 257.1 - 15.3 = 241.8.
        const FVector Centre(200.0 + 400.0 * std::cos(Rad) + 20.0 * std::sin(Rad), Y, 400.0 * std::sin(Rad) - 20.0 * std::cos(Rad));
        AddBox(Centre, FVector(400.0, 200.0, 20.0), FRotator(Case.Degrees, 0.0, 0.0));
        ATestCharacter* Character = SpawnCharacter(FVector(0.0, Y, 0.0));
        Step(Character, 90, FVector(1.0, 0.0, 0.0));
        if (Case.bClimbs)
        {
            // At 40 degrees a height of 100 is reached about 119 cm beyond the foot, so passing
            // needs real climbing and not just contact with the ramp.
            EXPECT_GT(Feet(Character), 100.0);
            EXPECT_EQ(Character->GetCharacterMovement()->MovementMode, MOVE_Walking);
        }
        else
        {
            // Not an exact zero: the rounded cap may be nudged a little way up at the foot of the
            // slope.
            EXPECT_LT(Feet(Character), 10.0);
        }
    }
}

TEST_F(FMovementTest, WalkingIntoAWallAtAnAngleSlidesAlongIt)
{
    // A wall whose face is the plane X = 100.
    AddBox(FVector(200.0, 0.0, 200.0), FVector(100.0, 2000.0, 200.0));
    ATestCharacter* Character = SpawnCharacter(FVector(0.0, 0.0, 0.0));
    const FVector Diagonal = FVector(1.0, 1.0, 0.0).GetSafeNormal();
    // The wall is checked in each frame, because a capsule that went in and was pushed out again
    // would pass a check at the end. The 0.01 only absorbs rounding.
    Step(Character, 60, Diagonal, [&](int32) { EXPECT_LE(Character->GetActorLocation().X, 100.0 - VNMovementDefaults::CapsuleRadius + 0.01); });
    EXPECT_GT(Character->GetActorLocation().Y, 200.0);
    // The diagonal's share along the wall is 600 * 0.707 = 424 cm/s, so 300 tolerates some loss
    // while sliding but not a character that sticks.
    EXPECT_GT(Character->GetVelocity().Y, 300.0);
    EXPECT_NEAR(Character->GetVelocity().X, 0.0, 1.0);
}

TEST_F(FMovementTest, AGapBetweenAWallAndABoxsCornerLetsTheCapsuleThroughOnlyWhenItFits)
{
    // A long wall whose face is the plane Y = 0, and a box turned 45 degrees whose lowest corner
    // points at it from Y = Gap: a V-shaped pinch on each side of that corner.
    const double Diameter = 2.0 * VNMovementDefaults::CapsuleRadius;
    // Half the diagonal of a square of half size 50, about 70.7: how far a corner reaches from the
    // centre once the box is turned 45 degrees.
    const double CornerReach = 50.0 * std::sqrt(2.0);
    struct FCase
    {
        double Gap;
        FVector Wish;
        bool bThrough;
    };
    // The gap is 1 cm wider or 0.5 cm narrower than the capsule. A wish of +0.3 in Y leans toward
    // the box and -0.3 toward the wall, so sliding along either side is tried as well as heading
    // straight in.
    const FCase Cases[] = {
        {Diameter + 1.0, FVector(1.0, 0.0, 0.0), true},
        {Diameter + 1.0, FVector(1.0, 0.3, 0.0), true},
        {Diameter + 1.0, FVector(1.0, -0.3, 0.0), true},
        {Diameter - 0.5, FVector(1.0, 0.0, 0.0), false},
        {Diameter - 0.5, FVector(1.0, -0.3, 0.0), false},
    };
    double Y = 0.0;
    for (const FCase& Case : Cases)
    {
        SCOPED_TRACE(testing::Message() << "gap " << Case.Gap << " wish " << Case.Wish.ToString());
        AddBox(FVector(0.0, Y - 100.0, 100.0), FVector(1000.0, 100.0, 100.0));
        // The centre sits CornerReach beyond Y + Gap, which puts the nearest corner exactly at Y +
        // Gap and X = 0.
        AddBox(FVector(0.0, Y + Case.Gap + CornerReach, 100.0), FVector(50.0, 50.0, 100.0), FRotator(0.0, 45.0, 0.0));
        ATestCharacter* Character = SpawnCharacter(FVector(-200.0, Y + Case.Gap * 0.5, 0.0));
        Step(Character, 90, Case.Wish.GetSafeNormal());
        const FVector Location = Character->GetActorLocation();
        // The corner is at X = 0 and the start at X = -200, so X > 50 means the capsule came out
        // on the far side. Comparing with bThrough checks both outcomes.
        EXPECT_EQ(Location.X > 50.0, Case.bThrough) << Location.ToString();
        EXPECT_GE(Location.Y - Y, VNMovementDefaults::CapsuleRadius - 0.01) << "never inside the wall";
        Character->Destroy();
        // The next case is built 1000 cm further on. Its wall reaches back 200 and this box ends
        // little more than 200 beyond Y, so the cases stay apart.
        Y += 1000.0;
    }
}

TEST_F(FMovementTest, ACharacterStandingStillNoticesWhatHappensToItsFloor)
{
    // A platform 100 cm high; whatever takes it away drops the character to the floor at Z = 0.
    struct FCase
    {
        const char* Name;
        std::function<void(UBoxComponent&)> Change;
        double ExpectedFeet;
    };
    // The last two cases lie on either side of the step height. The platform's top goes from 100
    // to 70, which the character follows down, or to 40, where it falls and lands on the same box.
    const FCase Cases[] = {
        {"left alone", [](UBoxComponent&) {}, 100.0},
        {"destroyed", [](UBoxComponent& Box) { Box.GetOwner()->Destroy(); }, 0.0},
        {"its collision switched off", [](UBoxComponent& Box) { Box.SetCollisionEnabled(ECollisionEnabled::NoCollision); }, 0.0},
        {"unregistered", [](UBoxComponent& Box) { Box.UnregisterComponent(); }, 0.0},
        {"letting pawns through", [](UBoxComponent& Box) { Box.SetCollisionResponseToChannel(ECollisionChannel::Pawn, ECollisionResponse::Ignore); }, 0.0},
        {"lowered within a step", [](UBoxComponent& Box) { Box.SetWorldLocation(Box.GetComponentLocation() - FVector(0.0, 0.0, 30.0)); }, 70.0},
        {"lowered beyond a step", [](UBoxComponent& Box) { Box.SetWorldLocation(Box.GetComponentLocation() - FVector(0.0, 0.0, 60.0)); }, 40.0},
    };
    for (const FCase& Case : Cases)
    {
        SCOPED_TRACE(Case.Name);
        // Runs the fixture's own hooks by hand so that each case gets a fresh world, with the
        // platform and the character in the same places. Pointers from the previous case must not
        // be used after this.
        TearDown();
        SetUp();
        UBoxComponent* Platform = AddBox(FVector(0.0, 0.0, 50.0), FVector(200.0, 200.0, 50.0));
        ATestCharacter* Character = SpawnCharacter(FVector(0.0, 0.0, 100.0));
        // The character has to be standing still on the platform before the change; the assertion
        // after it stops the test if that setup fails.
        Step(Character, 10);
        ASSERT_NEAR(Feet(Character), 100.0 + RestingGap, 0.3);
        Case.Change(*Platform);
        // A second and a half covers the longest drop: 100 cm at 980 cm/s² takes about 0.45 s,
        // leaving time to land and settle.
        Step(Character, 90);
        EXPECT_EQ(Character->GetCharacterMovement()->MovementMode, MOVE_Walking);
        EXPECT_NEAR(Feet(Character), Case.ExpectedFeet + RestingGap, 0.5);
    }
}
