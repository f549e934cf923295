// The smith component's input side on the owning machine: charged blows and taps as
// they land on the bar, the hot-cut and the client's cooldown, the tool keys, the
// edge toggle and the setters' limits, the wheel's aim and bevel, the inspection
// orbit, the floating piece's roll and turn, and the station's close-up view.
#include "SmithyTestWorld.h"
#include "Crafting/SmithSteerSupport.h"

#include "Framework/PlayerController.h"

#include "Render/CameraComponent.h"
#include "Render/PlayerView.h"

#include "Core/MathUtil.h"

#include <cmath>

namespace
{
// Drives the smith component by the calls a player's keys and mouse would make, steps the world,
// and compares the steering state from Steered() and the picked bar with values worked out from
// the forging settings. The station tests pick a gladius first, then go to the station, then
// steer, because steering starts from the station's shown view and the bar on it. Blows and
// grinding are checked on the bar's thickness grid, while cursor, pose, wheel and orbit are
// checked on the local steering state. Where input has to be held, it is fed or left running
// across stepped frames, so results depend on the fixed frame time that FramesFor turns seconds
// into.
class FSmithInputTest : public FSmithAtWorkTest
{
protected:
    // At the station with its view shown.
    void WorkAt(EVNStation Station)
    {
        // The qualified name reaches the base class's version, which this one hides; without it
        // the call would recurse.
        FSmithAtWorkTest::WorkAt(Station);
        // A failed ASSERT returns from this helper alone, so the calling test still runs its next
        // lines.
        ASSERT_EQ(Smith->Steered().ShownStation, Station);
    }

    // Needs a picked bar, whose own metal gives the heat to reach before the trough is used.
    void QuenchTheBar()
    {
        HeatTo(Bar()->GetMaterial()->QuenchHeat);
        ASSERT_TRUE(Use(EVNStation::Quench)) << LastLine();
    }

    // The grid a blow of this type and charge gives from the cursor and the local pose.
    std::vector<float> GridAfterBlow(EVNBlow Type, float Charge) const
    {
        const AVNWorkpiece& Piece = *Bar();
        // The blow is worked on a copy, so predicting it leaves the live bar as it was.
        FVNBarGrid Copy = Piece.Grid;
        // Reads the cursor, pose and brush at the moment of the call, so call it before the real
        // blow and with nothing steered in between.
        const FVNBlowSpot Spot = BlowAt(Piece, Smith->Steered().Cursor, Smith->Steered().LocalPose, Type, Charge, Smith->Steered().Brush);
        FVNBlowWorkspace Workspace;
        ApplyBlow(Workspace, Copy, FVector2D(Spot.Along, Spot.Across), Spot.Type, Spot.Share, Spot.Direction, Forging(), nullptr,
                  0.0f, nullptr, Smith->Steered().Brush);
        return Copy.Thickness;
    }
};
} // namespace

TEST_F(FSmithInputTest, AHeldChargeLandsAFullBlowAndAClickATap)
{
    ASSERT_TRUE(Pick("Gladius", "Bronze"));
    WorkAt(EVNStation::Anvil);
    // Every case strikes the same spot: the too-thin stop would refuse the later ones.
    Forging().bThinStops = false;
    struct FCase
    {
        const char* Name;
        int32 Button;
        // How long the button stays down. The held cases add 0.1 s to the charge time, so rounding
        // to whole frames can't leave the charge short of full.
        double HeldSeconds;
        EVNBlow Type;
        float Charge;
    };
    // Button 0 gives a flat blow and button 1 a peen blow. Holding longer than ChargeSeconds still
    // counts as a charge of 1.0, not more.
    const FCase Cases[] = {
        {"Fire held past the charge time", 0, Forging().ChargeSeconds + 0.1, EVNBlow::Flat, 1.0f},
        {"a click released at once", 0, 0.0, EVNBlow::Flat, 0.0f},
        {"AltFire held", 1, Forging().ChargeSeconds + 0.1, EVNBlow::Peen, 1.0f},
    };
    for (const FCase& Case : Cases)
    {
        // The blow of the case before starts a cooldown, and a blow struck inside it would be
        // dropped.
        WaitOutCooldown();
        Smith->BeginCharge(Case.Button);
        ASSERT_TRUE(Smith->Steered().bCharging) << Case.Name;
        Step(FramesFor(Case.HeldSeconds));
        // Both grids are taken after the hold and before the release, because the release is what
        // strikes.
        const std::vector<float> Before = Bar()->Grid->Thickness;
        const std::vector<float> Expected = GridAfterBlow(Case.Type, Case.Charge);
        Smith->ReleaseCharge(Case.Button == 0 ? 1 : 0);
        EXPECT_TRUE(Smith->Steered().bCharging) << Case.Name << ": the other button's release leaves the charge alone";
        Smith->ReleaseCharge(Case.Button);
        EXPECT_FALSE(Smith->Steered().bCharging) << Case.Name;
        // Guards the next check: a refused blow, or a prediction that changes nothing, can't pass
        // as a match.
        EXPECT_NE(Bar()->Grid->Thickness, Before) << Case.Name << ": " << LastLine();
        // Compared exactly, with no tolerance: the landed blow has to give the same floats as the
        // prediction from the same inputs.
        EXPECT_EQ(Bar()->Grid->Thickness, Expected) << Case.Name;
    }
}

TEST_F(FSmithInputTest, TheHotCutCutsAtOnceAndABlowInsideTheCooldownIsDropped)
{
    ASSERT_TRUE(Pick("Gladius", "Bronze"));
    WorkAt(EVNStation::Anvil);
    WaitOutCooldown();
    EXPECT_TRUE(Smith->Blow(EVNBlow::Flat, 0.0f));
    const std::vector<float> AfterFirst = Bar()->Grid->Thickness;
    // No frame is stepped after the first blow, so the clock hasn't moved and the cooldown is
    // still running.
    EXPECT_FALSE(Smith->Blow(EVNBlow::Flat, 1.0f)) << "inside the client's cooldown";
    EXPECT_EQ(Bar()->Grid->Thickness, AfterFirst);

    WaitOutCooldown();
    Smith->SelectTool(2);
    EXPECT_EQ(Smith->Steered().Tool, EVNSmithTool::Cut);
    // A hot-cut leaves no charge to look at, so the next allowed blow time moving on is the sign
    // that it struck.
    const double Before = Smith->Steered().NextBlowAt;
    Smith->BeginCharge(0);
    EXPECT_FALSE(Smith->Steered().bCharging) << "the hot-cut starts no charge";
    EXPECT_GT(Smith->Steered().NextBlowAt, Before) << "it struck at once";
    Smith->SelectTool(3);
    EXPECT_EQ(Smith->Steered().Tool, EVNSmithTool::Cut) << "key 3 at the anvil changes nothing";
}

TEST_F(FSmithInputTest, TheEdgeToggleCyclesAndTheSettersKeepTheirLimits)
{
    ASSERT_TRUE(Pick("Gladius", "Bronze"));
    WorkAt(EVNStation::Anvil);
    // From lying flat: onto the first edge, over to the other edge, then flat again with both
    // flags cleared.
    const std::pair<bool, bool> Cycle[] = {{true, false}, {true, true}, {false, false}};
    for (const auto& [bOnEdge, bOtherEdge] : Cycle)
    {
        Smith->ToggleEdge();
        EXPECT_EQ(Smith->Steered().LocalPose.bOnEdge, bOnEdge);
        EXPECT_EQ(Smith->Steered().LocalPose.bOtherEdge, bOtherEdge);
    }
    // Both axes are held to 75 either way, so 100 becomes 75 and -100 becomes -75.
    Smith->SetCursor(FVector2D(100.0, -100.0));
    EXPECT_EQ(Smith->Steered().Cursor, FVector2D(75.0, -75.0));
    FVNBarPose Far;
    // X and Y have different limits: 40 comes back as 30 and -60 as -55, while a yaw of 30 passes
    // unchanged.
    Far.X = 40.0f;
    Far.Y = -60.0f;
    Far.Yaw = 30.0f;
    Smith->SetLocalPose(Far);
    EXPECT_EQ(Smith->Steered().LocalPose.X, 30.0f);
    EXPECT_EQ(Smith->Steered().LocalPose.Y, -55.0f);
    EXPECT_EQ(Smith->Steered().LocalPose.Yaw, 30.0f);
    Smith->SetAcross(0.2f);
    EXPECT_FLOAT_EQ(Smith->Steered().WheelAcross, 0.12f);
    Smith->SetBrush(100.0f);
    EXPECT_FLOAT_EQ(Smith->Steered().Brush, Forging().BrushMax);
}

TEST_F(FSmithInputTest, TheWheelStartsFromTheBarsStateAndItsKeysKeepTheirLimits)
{
    ASSERT_TRUE(Pick("Gladius", "Bronze"));
    // An unquenched bar starts the wheel on its faces, centred along and across.
    WorkAt(EVNStation::Grinder);
    EXPECT_EQ(Smith->Steered().GrindMode, EVNGrindMode::Faces);
    EXPECT_FLOAT_EQ(Smith->Steered().Aim, 0.5f);
    EXPECT_FLOAT_EQ(Smith->Steered().WheelAcross, 0.0f);
    ASSERT_TRUE(Smith->Interact()) << "E again leaves";
    Step(1);
    // Once hardened, the same bar starts the wheel on the bevel instead, set 0.05 off the middle
    // and at the pattern's recipe angle.
    QuenchTheBar();
    WorkAt(EVNStation::Grinder);
    EXPECT_EQ(Smith->Steered().GrindMode, EVNGrindMode::Bevel);
    EXPECT_FLOAT_EQ(Smith->Steered().Aim, 0.5f);
    EXPECT_FLOAT_EQ(Smith->Steered().WheelAcross, 0.05f);
    EXPECT_FLOAT_EQ(Smith->Steered().BevelDegrees, Bar()->GetPattern()->RecipeAngle(Forging()));

    struct FEdgeCase
    {
        float From;
        float To;
    };
    // The toggle flips the side and keeps the wheel at least 0.05 out: 0.02 becomes -0.05, being
    // too near the middle, while -0.08 is far enough and becomes 0.08.
    const FEdgeCase Edges[] = {{0.02f, -0.05f}, {-0.08f, 0.08f}};
    for (const FEdgeCase& Case : Edges)
    {
        // Written straight into the steering state, so the starting value is exact whatever the
        // earlier steps left there.
        ChangeSteer(*Smith, [&](FVNSmithSteer& Steer) { Steer.WheelAcross = Case.From; });
        Smith->ToggleEdge();
        EXPECT_FLOAT_EQ(Smith->Steered().WheelAcross, Case.To) << Case.From;
    }
    Smith->SelectTool(1);
    EXPECT_EQ(Smith->Steered().GrindMode, EVNGrindMode::Faces);
    // Going back to the bevel keeps the side but moves the wheel out to the same 0.05, so -0.03
    // becomes -0.05 rather than 0.05.
    ChangeSteer(*Smith, [&](FVNSmithSteer& Steer) { Steer.WheelAcross = -0.03f; });
    Smith->SelectTool(3);
    EXPECT_EQ(Smith->Steered().GrindMode, EVNGrindMode::Bevel);
    EXPECT_FLOAT_EQ(Smith->Steered().WheelAcross, -0.05f);

    // One notch is two degrees, so 20 goes to 22. The 40 notches that follow each way ask for 80
    // degrees, enough to run into the settings' limits.
    ChangeSteer(*Smith, [&](FVNSmithSteer& Steer) { Steer.BevelDegrees = 20.0f; });
    Smith->AddTurnInput(1.0f);
    EXPECT_FLOAT_EQ(Smith->Steered().BevelDegrees, 22.0f);
    for (int32 Notch = 0; Notch < 40; ++Notch)
    {
        Smith->AddTurnInput(1.0f);
    }
    EXPECT_FLOAT_EQ(Smith->Steered().BevelDegrees, Forging().BevelAngleMax);
    for (int32 Notch = 0; Notch < 40; ++Notch)
    {
        Smith->AddTurnInput(-1.0f);
    }
    EXPECT_FLOAT_EQ(Smith->Steered().BevelDegrees, Forging().BevelAngleMin);

    ChangeSteer(*Smith, [&](FVNSmithSteer& Steer) {
        Steer.Aim = 0.5f;
        Steer.WheelAcross = 0.0f;
    });
    // 100 pixels sideways move the aim by 100 times AimPerPixel from 0.5; the 1000 pixels of
    // vertical travel are far more than the wheel's reach across.
    Smith->AddLookInput(FVector2D(100.0, 1000.0));
    EXPECT_FLOAT_EQ(Smith->Steered().Aim, 0.5f + 100.0f * Forging().AimPerPixel);
    EXPECT_FLOAT_EQ(Smith->Steered().WheelAcross, 0.12f) << "across the bar, held to the wheel's reach";

    Smith->ToggleInspect();
    ASSERT_TRUE(Smith->Steered().bInspecting);
    Smith->AddTurnInput(1.0f);
    EXPECT_FLOAT_EQ(Smith->Steered().OrbitDistance, 64.0f);
    // The same notches now bring the camera closer, and it stops at 20 however many more come.
    for (int32 Notch = 0; Notch < 40; ++Notch)
    {
        Smith->AddTurnInput(1.0f);
    }
    EXPECT_FLOAT_EQ(Smith->Steered().OrbitDistance, 20.0f);
    Smith->AddLookInput(FVector2D(0.0, 1000.0));
    EXPECT_FLOAT_EQ(Smith->Steered().OrbitPitch, 10.0f);
    const UCameraComponent* Camera = Smithy->GrinderCamera;
    EXPECT_NEAR(FVector::Dist(Camera->GetComponentLocation(), Bar()->GetActorLocation()), 20.0, 0.01)
        << "the orbit keeps its distance from the bar";
    // The bevel was left at its minimum by the loop above, so any notch that leaked through while
    // orbiting would have raised it.
    EXPECT_FLOAT_EQ(Smith->Steered().BevelDegrees, Forging().BevelAngleMin) << "the wheel axis orbits while inspecting";
    Smith->ToggleInspect();
    EXPECT_FALSE(Smith->Steered().bInspecting);
    EXPECT_TRUE(Camera->GetRelativeTransform().Equals(Smithy->CloseUpTransform(EVNStation::Grinder, false), 0.01))
        << "the camera goes back home";
}

TEST_F(FSmithInputTest, TheFloatingPieceRollsOntoItsSecondEdgeAndTurnsAboutTheViewsMiddle)
{
    ASSERT_TRUE(Pick("Gladius", "Bronze"));
    WorkAt(EVNStation::Anvil);
    const float Roll = Forging().BarRollSpeed;
    bool bSecondEdgeAtHalfway = true;
    // The hold lasts 180 degrees' worth of rolling and 0.2 s more, so ending at -90 shows the roll
    // being stopped there, not the time running out.
    for (int32 Frame = 0; Frame < FramesFor(180.0 / Roll + 0.2); ++Frame)
    {
        // Move input is given again before each step, as a held key would; the later steps without
        // it stand for letting go.
        Smith->AddMoveInput(-1.0f, 0.0f);
        Step(1);
        // Checked on each frame and kept false after the first mismatch, so a flag that switches
        // early or late is caught even if the end pose is right.
        bSecondEdgeAtHalfway = bSecondEdgeAtHalfway && (Smith->Steered().LocalPose.bOtherEdge == (Smith->Steered().RollAngle < -45.0f));
    }
    EXPECT_FLOAT_EQ(Smith->Steered().RollAngle, -90.0f);
    EXPECT_TRUE(bSecondEdgeAtHalfway) << "on the second edge once the roll passes -45";
    Step(FramesFor(0.5));
    EXPECT_FLOAT_EQ(Smith->Steered().RollAngle, -90.0f) << "letting go keeps it there";
    EXPECT_TRUE(Smith->Steered().LocalPose.bOnEdge && Smith->Steered().LocalPose.bOtherEdge);

    // A flat pose 20 cm from the view's middle: with no offset, a turn about the middle would look
    // the same as a turn on the spot.
    FVNBarPose Start;
    Start.Y = -20.0f;
    Smith->SetLocalPose(Start);
    const double Seconds = 0.5;
    for (int32 Frame = 0; Frame < FramesFor(Seconds); ++Frame)
    {
        Smith->AddMoveInput(0.0f, 1.0f);
        Step(1);
    }
    EXPECT_FLOAT_EQ(Smith->Steered().PieceTurnRate, Forging().BarTurnSpeed) << "full speed after the ease";
    // Easing in takes half the ease's worth of full-speed turning.
    const double Turned = Forging().BarTurnSpeed * (Seconds - 0.5 * Forging().BarTurnEase);
    // The two degrees of slack cover the ease being summed in whole frames.
    EXPECT_NEAR(Smith->Steered().LocalPose.Yaw, Turned, 2.0);
    // Expected position is (0, -20) turned by the yaw actually reached, so the timing slack above
    // doesn't enter here. At 90 degrees it would be (20, 0), still 20 cm from the middle.
    const double Radians = FMath::DegreesToRadians(static_cast<double>(Smith->Steered().LocalPose.Yaw));
    EXPECT_NEAR(Smith->Steered().LocalPose.X, 20.0 * std::sin(Radians), 0.01) << "the position turns about the middle";
    EXPECT_NEAR(Smith->Steered().LocalPose.Y, -20.0 * std::cos(Radians), 0.01);
    // Half a second without input lets the turning end and the last pose arrive before the two are
    // compared exactly.
    Step(FramesFor(0.5));
    EXPECT_TRUE(Bar()->Pose->Yaw == Smith->Steered().LocalPose.Yaw && Bar()->Pose->X == Smith->Steered().LocalPose.X)
        << "the steered pose reaches the server";
}

TEST_F(FSmithInputTest, AStationWithACameraTakesTheViewAndLeavingGivesItBack)
{
    ASSERT_TRUE(Pick("Gladius", "Bronze"));
    WorkAt(EVNStation::Anvil);
    EXPECT_EQ(Player->GetViewTarget(), Smithy);
    EXPECT_TRUE(Smithy->AnvilCamera->IsActive());
    EXPECT_FALSE(Smithy->GrinderCamera->IsActive());
    EXPECT_GE(Smithy->AnvilCamera->FieldOfView, 20.0f);
    EXPECT_LE(Smithy->AnvilCamera->FieldOfView, 90.0f);
    const FVector Down = Smithy->AnvilCamera->GetForwardVector();
    // For a unit vector, a Z below -0.9999 is within about 0.8 degrees of straight down.
    EXPECT_LT(Down.Z, -0.9999) << "the top-down floating view looks straight down";

    ASSERT_TRUE(Smith->Interact());
    Step(1);
    EXPECT_EQ(Smith->WorkingAt, EVNStation::None);
    EXPECT_EQ(Player->GetViewTarget(), Character);
    EXPECT_FALSE(Smithy->AnvilCamera->IsActive());

    StandAt(EVNStation::Furnace);
    ASSERT_TRUE(Smith->Interact());
    Step(1);
    EXPECT_EQ(Bar()->Spot, EVNWorkSpot::Furnace);
    EXPECT_EQ(Player->GetViewTarget(), Character) << "the furnace has no close-up";
}

TEST_F(FSmithInputTest, TheCloseUpBlendsInFromThePawnsViewAndBackOverCameraBlend)
{
    ASSERT_TRUE(Pick("Gladius", "Bronze"));
    StandAt(EVNStation::Anvil);
    // Gives what the player sees, blend included, whereas PawnView below asks the character
    // directly and so ignores the current view target.
    auto ViewNow = [this] {
        FMinimalViewInfo View;
        EXPECT_TRUE(VNView::CalcPlayerView(*Player, 0.0f, View));
        return View.Location;
    };
    // The pawn's own view as it is now: the blend's far end that keeps moving.
    auto PawnView = [this] {
        FMinimalViewInfo View;
        VNView::CalcActorView(*Character, Player, 0.0f, View);
        return View.Location;
    };
    // Mid-blend the view lies on the way between the two ends, clear of both.
    auto ExpectBetween = [](const FVector& View, const FVector& From, const FVector& To, const char* Leg) {
        const double Along = FVector::Dist(From, View);
        const double Left = FVector::Dist(View, To);
        EXPECT_NEAR(Along + Left, FVector::Dist(From, To), 0.01) << Leg;
        EXPECT_GT(Along, 1.0) << Leg;
        EXPECT_GT(Left, 1.0) << Leg;
    };
    const int32 HalfBlend = FramesFor(0.5 * Forging().CameraBlend);
    // With fewer frames there would be no view clearly between the two ends to look at.
    ASSERT_GT(HalfBlend, 1);

    ASSERT_TRUE(Smith->Interact());
    Step(1);
    const UCameraComponent& Camera = *Smithy->AnvilCamera;
    EXPECT_TRUE(ViewNow().Equals(PawnView(), 0.01)) << "the blend starts from the pawn's view";
    Step(HalfBlend);
    ExpectBetween(ViewNow(), PawnView(), Camera.GetComponentLocation(), "into the close-up");
    // The two extra frames cover the rounding of half the blend to whole frames.
    Step(HalfBlend + 2);
    EXPECT_TRUE(ViewNow().Equals(Camera.GetComponentLocation(), 1e-6)) << "the camera's at the end";
    // Kept for the way back, which starts from this view after the close-up camera has been
    // switched off.
    FMinimalViewInfo CloseUp;
    ASSERT_TRUE(VNView::CalcPlayerView(*Player, 0.0f, CloseUp));
    EXPECT_EQ(CloseUp.FOV, Camera.FieldOfView);

    ASSERT_TRUE(Smith->Interact());
    Step(1);
    ASSERT_EQ(Smith->WorkingAt, EVNStation::None);
    EXPECT_TRUE(ViewNow().Equals(CloseUp.Location, 0.01)) << "back out it starts from the close-up, its camera now off";
    Step(HalfBlend);
    ExpectBetween(ViewNow(), CloseUp.Location, PawnView(), "back to the pawn");
    Step(HalfBlend + 2);
    EXPECT_TRUE(ViewNow().Equals(PawnView(), 1e-6));
}

TEST_F(FSmithInputTest, TheTopDownCursorCrossesTheScreenEquallyFastForAKnifeAndAGladius)
{
    // Centimetres of bar per pixel times the copy's scale is the speed seen on screen. The lengths
    // are in metres, and the shorter bar is drawn larger, so the scale has to cancel out of the
    // product.
    const double Knife = Smithy->FloatCmPerPixel(EVNStation::Anvil, 0.26) * Smithy->FloatScale(EVNStation::Anvil, 0.26);
    const double Gladius = Smithy->FloatCmPerPixel(EVNStation::Anvil, 0.83) * Smithy->FloatScale(EVNStation::Anvil, 0.83);
    EXPECT_NEAR(Knife, Gladius, 1e-4);
    for (const double Length : {0.26, 0.83})
    {
        // Times 100 turns metres into centimetres. Each copy fills the same share of the view's
        // height, so the 0.26 bar gets about 3.2 times the scale of the 0.83 one.
        EXPECT_NEAR(Length * Smithy->FloatScale(EVNStation::Anvil, Length) * 100.0,
                    Smithy->FloatViewHeight(EVNStation::Anvil) * Forging().FloatFit, 0.01);
    }
    // A length near zero would ask for an enormous scale, so the result is held between 0.02 and
    // 20.
    EXPECT_GE(Smithy->FloatScale(EVNStation::Anvil, 1e-6), 0.02 - 1e-9);
    EXPECT_LE(Smithy->FloatScale(EVNStation::Anvil, 1e-6), 20.0);
}

TEST_F(FSmithInputTest, TheMouseMovesTheHammerAtTheFloatingViewsScreenSpeed)
{
    ASSERT_TRUE(Pick("Gladius", "Bronze"));
    WorkAt(EVNStation::Anvil);
    const double Rate = Forging().CursorScreenSpeed * Smithy->FloatCmPerPixel(EVNStation::Anvil, Bar()->GetPattern()->Length);
    // The axes swap: horizontal mouse goes to the cursor's Y and vertical to its X. Both are
    // expected as plain products, since the cursor starts at zero.
    Smith->AddLookInput(FVector2D(10.0, -20.0));
    EXPECT_NEAR(Smith->Steered().Cursor.Y, 10.0 * Rate, 1e-9) << "the horizontal mouse runs along the bar";
    EXPECT_NEAR(Smith->Steered().Cursor.X, -20.0 * Rate, 1e-9) << "the vertical mouse runs across it";
}

TEST_F(FSmithInputTest, TheThinBlowWarningShowsOnlyForAHammerBlowThatWouldGoTooThin)
{
    ASSERT_TRUE(Pick("Gladius", "Bronze"));
    WorkAt(EVNStation::Anvil);
    // Finished thickness everywhere: any full blow on the bar takes metal under it.
    for (float& Cell : Bar()->Grid.Edit().Thickness)
    {
        // Empty cells stay at zero; filling them would make bar out of the space around it.
        Cell = Cell > 0.0f ? Bar()->GetPattern()->Thickness : 0.0f;
    }
    struct FCase
    {
        const char* Name;
        FVector2D Cursor;
        bool bWarning;
        EVNSmithTool Tool;
        bool bShown;
    };
    // The last three cases each change one thing from the first. The hot-cut goes last because
    // BeginCharge strikes at once with it and may change the metal the other cases rely on.
    const FCase Cases[] = {
        {"over the bar", FVector2D(0.0, 0.0), true, EVNSmithTool::Hammer, true},
        {"beside the bar", FVector2D(75.0, 0.0), true, EVNSmithTool::Hammer, false},
        {"with the warning switched off", FVector2D(0.0, 0.0), false, EVNSmithTool::Hammer, false},
        {"with the hot-cut in hand", FVector2D(0.0, 0.0), true, EVNSmithTool::Cut, false},
    };
    for (const FCase& Case : Cases)
    {
        Forging().bThinWarning = Case.bWarning;
        Smith->SetTool(Case.Tool);
        Smith->SetCursor(Case.Cursor);
        Smith->BeginCharge(0);
        // The charge is never released here, as the warning is read while the blow is still being
        // held.
        Step(FramesFor(Forging().ChargeSeconds + 0.15));
        EXPECT_EQ(Smith->Steered().bThinBlowWarning, Case.bShown) << Case.Name;
        Smith->SelectTool(1);
    }
}

TEST_F(FSmithInputTest, FireHeldAtTheWheelGrindsByTheServersClockUntilLetGo)
{
    ASSERT_TRUE(Pick("Gladius", "Bronze"));
    // Hardened first, so the wheel starts on the bevel and the time ground is counted in
    // BevelSeconds.
    QuenchTheBar();
    WorkAt(EVNStation::Grinder);
    const std::vector<float> Before = Bar()->Grid->Thickness;
    Smith->SetGrinding(true);
    Step(FramesFor(1.0));
    const float Ground = Bar()->BevelSeconds;
    // One second held must count as nearly a second of grinding, and can exceed it by no more than
    // the time the guard lets a smith bank.
    EXPECT_GT(Ground, 0.85f);
    EXPECT_LT(Ground, 1.0f + FVNSmithGuard::GrindBankSeconds);
    EXPECT_NE(Bar()->Grid->Thickness, Before);
    Smith->SetGrinding(false);
    Step(FramesFor(0.5));
    EXPECT_FLOAT_EQ(Bar()->BevelSeconds, Ground) << "letting go stops the wheel";
    // The second hold is ended by leaving rather than by letting go, and with no frame stepped
    // between the two it must add no grinding time.
    Smith->SetGrinding(true);
    ASSERT_TRUE(Smith->Interact());
    Step(FramesFor(0.5));
    EXPECT_FALSE(Smith->Steered().bGrinding) << "leaving the wheel lets go";
    EXPECT_FLOAT_EQ(Bar()->BevelSeconds, Ground);
}
