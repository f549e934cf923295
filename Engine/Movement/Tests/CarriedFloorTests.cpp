// A level step over a flat box top carries the floor along instead of searching
// for it again. Each walk here runs twice, once so and once searching after every
// step, and the two must agree frame by frame: where the character is, how it
// moves and what it stands on, on open ground and wherever the carried floor
// must give way to the search.
#include "MovementTestWorld.h"

#include <string>

namespace
{
// One frame of a walk, copied out as plain values, because the world that the character and the
// floor live in is torn down before the other run starts. Nothing here may point into that world.
struct FFrameState
{
    FVector Location;
    FVector Velocity;
    EMovementMode Mode;
    bool bHasFloor;
    // Where the floor's component is: the two runs' worlds hold different components.
    FVector FloorAt;
    bool bWalkable;
    // Height of the capsule above its floor as the floor result holds it, so a carried distance
    // that drifts from the searched one shows up even while the location still agrees.
    float FloorDist;
};

// Float noise between a carried hit and one searched again from the next spot.
constexpr double Noise = 1e-3;
} // namespace

// Walk rebuilds the world for each run, stores the run's setting in bSearchEveryStep and then
// calls the case's Build, whose characters pick the setting up through Spawn. A character made
// with SpawnCharacter directly would miss the setting, so both runs could walk the same way and
// the comparison would prove nothing.
class FCarriedFloorTest : public FMovementTest
{
protected:
    // What a case builds: a character (made through Spawn) and what happens after each frame.
    struct FWalk
    {
        // Belongs to the world of the current run, so it must not be used after the next TearDown.
        ACharacter* Character = nullptr;
        // May be left empty, as the cases with a fixed scene do; Walk tests it before the call.
        std::function<void(int32)> During;
    };
    struct FCase
    {
        const char* Name;
        // Called once per run, each time in a fresh world, so it has to make the case's boxes and
        // characters itself and keep no pointer from the run before.
        std::function<FWalk()> Build;
        FVector Input;
        int32 Frames;
    };

    ATestCharacter* Spawn(const FVector& FeetAt)
    {
        ATestCharacter* Character = SpawnCharacter(FeetAt);
        Character->GetCharacterMovement()->bSearchFloorEveryStep = bSearchEveryStep;
        return Character;
    }

    std::vector<FFrameState> Walk(const FCase& Case, bool bEveryStep)
    {
        // The test framework has already called SetUp before the test body, and calls TearDown
        // after it. Tearing down first and setting up again keeps those calls paired however many
        // walks a test makes.
        TearDown();
        SetUp();
        // Must be set before Build, because Spawn reads it while the case is being built.
        bSearchEveryStep = bEveryStep;
        const FWalk Built = Case.Build();
        std::vector<FFrameState> States;
        const UCharacterMovementComponent* Movement = Built.Character->GetCharacterMovement();
        Step(Built.Character, Case.Frames, Case.Input, [&](int32 Frame) {
            // There may be no component, as in the air. FloorAt is then zero, and bHasFloor tells
            // that apart from a floor component that really sits at the origin.
            const UPrimitiveComponent* Floor = Movement->CurrentFloor.HitResult.GetComponent();
            States.push_back({Built.Character->GetActorLocation(), Movement->Velocity, Movement->MovementMode, Floor != nullptr,
                              Floor ? Floor->GetComponentLocation() : FVector(0.0, 0.0, 0.0), Movement->CurrentFloor.IsWalkableFloor(),
                              Movement->CurrentFloor.FloorDist});
            if (Built.During)
            {
                // Runs after the frame has been recorded, so a change made at frame 20 can first
                // show in the state of frame 21.
                Built.During(Frame);
            }
        });
        return States;
    }

    bool bSearchEveryStep = false;
};

TEST_F(FCarriedFloorTest, ACarriedFloorWalksTheSameWayAsSearchingAfterEveryStep)
{
    const double Radius = VNMovementDefaults::CapsuleRadius;
    const FVector Ahead(1.0, 0.0, 0.0);
    const FCase Cases[] = {
        {"open floor", [this] { return FWalk{Spawn(FVector(0.0, 0.0, 0.0)), {}}; }, Ahead, 60},
        {"a platform turned about Z, walked across to its edge and off",
         [this] {
             // Centre 10 and half height 10 put the top at Z = 20, where the feet start. The turn
             // makes the edges run across the world axes, so an edge test on the unrotated box
             // would go wrong.
             AddBox(FVector(0.0, 0.0, 10.0), FVector(300.0, 150.0, 10.0), FRotator(0.0, 30.0, 0.0));
             return FWalk{Spawn(FVector(0.0, 0.0, 20.0)), {}};
         },
         FVector(1.0, 1.0, 0.0).GetSafeNormal(), 90},
        {"across the seam between two tiles of one height",
         [this] {
             // The tiles meet at X = 0 with both tops at 20. Height and normal stay the same
             // across the seam, and just the component changes, which the FloorAt comparison
             // catches.
             AddBox(FVector(-200.0, 0.0, 10.0), FVector(200.0, 300.0, 10.0));
             AddBox(FVector(200.0, 0.0, 10.0), FVector(200.0, 300.0, 10.0));
             return FWalk{Spawn(FVector(-300.0, 0.0, 20.0)), {}};
         },
         Ahead, 60},
        {"up a step",
         [this] {
             // The front face is at X = 200 and the top at 30, under the default step height of
             // 45, so the character can climb it.
             AddBox(FVector(1200.0, 0.0, 15.0), FVector(1000.0, 300.0, 15.0));
             return FWalk{Spawn(FVector(0.0, 0.0, 0.0)), {}};
         },
         Ahead, 60},
        {"onto a lip just under the floor band",
         [this] {
             // The top is 1 cm high. A capsule held 1.9 to 2.4 cm above the ground clears it with
             // 0.9 to 1.4 cm left, less than the smallest floor distance, so the lip matters
             // without blocking the way.
             AddBox(FVector(1200.0, 0.0, 0.5), FVector(1000.0, 300.0, 0.5));
             return FWalk{Spawn(FVector(0.0, 0.0, 0.0)), {}};
         },
         Ahead, 60},
        {"off a ledge",
         [this] {
             // Spans X = -900 to 100 with its top at 200, so the walk starts 100 cm before the
             // edge.
             AddBox(FVector(-400.0, 0.0, 100.0), FVector(500.0, 500.0, 100.0));
             return FWalk{Spawn(FVector(0.0, 0.0, 200.0)), {}};
         },
         Ahead, 90},
        {"up a ramp",
         [this] {
             // A pitch of 15 degrees is well within the walkable angle of 44.765, but the top is
             // no longer level.
             AddBox(FVector(600.0, 0.0, 0.0), FVector(400.0, 300.0, 50.0), FRotator(15.0, 0.0, 0.0));
             return FWalk{Spawn(FVector(0.0, 0.0, 0.0)), {}};
         },
         Ahead, 90},
        {"into a wall at an angle",
         [this] {
             // The face is at X = 100. The diagonal input leaves a share along Y, so the character
             // goes on sliding after it touches.
             AddBox(FVector(200.0, 0.0, 200.0), FVector(100.0, 2000.0, 200.0));
             return FWalk{Spawn(FVector(0.0, 0.0, 0.0)), {}};
         },
         FVector(1.0, 1.0, 0.0).GetSafeNormal(), 60},
        {"brushing along a wall",
         [this, Radius] {
             // The face is 0.05 cm from the side of a capsule standing at Y = 0, and the input
             // leans slightly toward it.
             AddBox(FVector(0.0, Radius + 100.05, 100.0), FVector(2000.0, 100.0, 100.0));
             return FWalk{Spawn(FVector(0.0, 0.0, 0.0)), {}};
         },
         FVector(1.0, 0.05, 0.0).GetSafeNormal(), 60},
        {"on a platform that slides sideways",
         [this] {
             UBoxComponent* Platform = AddBox(FVector(0.0, 0.0, 20.0), FVector(1000.0, 300.0, 20.0));
             // 1.5 cm a frame is 90 cm/s at 60 Hz. The platform's top stays level, but its place
             // changes between one step and the next.
             return FWalk{Spawn(FVector(-500.0, 0.0, 40.0)),
                          [Platform](int32) { Platform->SetWorldLocation(Platform->GetComponentLocation() + FVector(0.0, 1.5, 0.0)); }};
         },
         Ahead, 60},
        {"a slab slid under the feet",
         [this] {
             ATestCharacter* Character = Spawn(FVector(0.0, 0.0, 0.0));
             return FWalk{Character, [this, Character](int32 Frame) {
                              if (Frame == 20)
                              {
                                  const FVector At = Character->GetActorLocation();
                                  // Reaches from 50 cm behind the character to 250 cm ahead with
                                  // its top at 1.5, so it appears under the standing capsule, in
                                  // the gap above the ground.
                                  AddBox(FVector(At.X + 100.0, At.Y, 0.75), FVector(150.0, 150.0, 0.75));
                              }
                          }};
         },
         Ahead, 50},
        {"a box put down in the way",
         [this] {
             ATestCharacter* Character = Spawn(FVector(0.0, 0.0, 0.0));
             return FWalk{Character, [this, Character](int32 Frame) {
                              if (Frame == 15)
                              {
                                  // The near face is 60 cm ahead of the centre, 26 cm beyond a
                                  // radius of 34. The box lies to one side of the path, so the
                                  // contact is off centre.
                                  AddBox(Character->GetActorLocation() + FVector(80.0, 20.0, 0.0), FVector(20.0, 20.0, 100.0));
                              }
                          }};
         },
         Ahead, 50},
        {"the floor tile taken away",
         [this] {
             UBoxComponent* Tile = AddBox(FVector(0.0, 0.0, 10.0), FVector(400.0, 400.0, 10.0));
             return FWalk{Spawn(FVector(0.0, 0.0, 20.0)), [Tile](int32 Frame) {
                              if (Frame == 20)
                              {
                                  // The ground is 20 cm below the tile's top. A floor carried on
                                  // from the removed tile would hold the character up in the air.
                                  Tile->UnregisterComponent();
                              }
                          }};
         },
         Ahead, 60},
        {"another character crossing the path",
         [this] {
             // Also made through Spawn, so both characters follow the run's setting. The paths
             // cross at X = 300, Y = 0.
             ATestCharacter* Crosser = Spawn(FVector(300.0, 300.0, 0.0));
             return FWalk{Spawn(FVector(0.0, 0.0, 0.0)), [Crosser](int32) { Crosser->AddMovementInput(FVector(0.0, -1.0, 0.0)); }};
         },
         Ahead, 60},
    };
    for (const FCase& Case : Cases)
    {
        SCOPED_TRACE(Case.Name);
        const std::vector<FFrameState> Carried = Walk(Case, false);
        const std::vector<FFrameState> Searched = Walk(Case, true);
        ASSERT_EQ(Carried.size(), Searched.size());
        ASSERT_FALSE(Carried.empty());
        // Two characters that both stood still would agree in every frame, so this makes sure that
        // there was a walk to compare.
        EXPECT_GT(FVector::Dist2D(Carried.back().Location, Carried.front().Location), 50.0) << "the walk went somewhere";
        for (size_t Frame = 0; Frame < Carried.size(); ++Frame)
        {
            SCOPED_TRACE(testing::Message() << "frame " << Frame);
            const FFrameState& A = Carried[Frame];
            const FFrameState& B = Searched[Frame];
            // Asserts stop at the first frame that differs; later frames would mostly repeat the
            // same drift.
            ASSERT_EQ(A.Mode, B.Mode);
            ASSERT_LT(FVector::Dist(A.Location, B.Location), Noise) << A.Location.ToString() << " vs " << B.Location.ToString();
            // Speed needs the wider limit: 0.001 cm over one 60 Hz frame is already 0.06 cm/s, and
            // the limit here is 0.1.
            ASSERT_LT(FVector::Dist(A.Velocity, B.Velocity), Noise * 100.0) << A.Velocity.ToString() << " vs " << B.Velocity.ToString();
            if (A.Mode == MOVE_Walking)
            {
                ASSERT_EQ(A.bHasFloor, B.bHasFloor);
                // When neither run has a floor, both places are zero and this holds trivially.
                EXPECT_LT(FVector::Dist(A.FloorAt, B.FloorAt), Noise);
                EXPECT_EQ(A.bWalkable, B.bWalkable);
                EXPECT_NEAR(A.FloorDist, B.FloorDist, Noise);
            }
        }
    }
}
