// FVNSmithControls: the owning machine's frame at a station (the close-up view
// when the station changes, the floating piece's steering, pose uploads, the
// thin-blow and profile previews, grinding sends), the inspection orbit and the
// forge watch, which sends planned blows one at a time through the normal blow path.
#include "Vorna/Crafting/VNSmithControls.h"

#include "Vorna/Crafting/BarGrid/VNBarPlanning.h"
#include "Vorna/Crafting/VNBlowSpot.h"
#include "Vorna/Crafting/VNSmithComponent.h"
#include "Vorna/Crafting/VNSmithy.h"
#include "Vorna/Crafting/VNWorkpiece.h"
#include "Vorna/Settings/VNForgingSettings.h"

#include "Framework/Pawn.h"
#include "Framework/PlayerController.h"
#include "World/World.h"

#include "Render/CameraComponent.h"

#include "Core/Format.h"
#include "Core/MathUtil.h"
#include "Core/Rotator.h"

#include <algorithm>
#include <cmath>

namespace
{
const UVNForgingSettings& Forging()
{
    return *GetDefault<UVNForgingSettings>();
}

// Pose uploads, thin previews and grinding sends go at most this often, seconds.
constexpr double SendEvery = 0.1;

bool PoseDiffers(const FVNBarPose& A, const FVNBarPose& B)
{
    // Exact comparison is enough because SentPose is a plain copy of LocalPose. The roll angle is
    // not part of the pose, so rolling counts as a change only once it flips an edge flag.
    return A.X != B.X || A.Y != B.Y || A.Yaw != B.Yaw || A.bOnEdge != B.bOnEdge || A.bOtherEdge != B.bOtherEdge;
}

float MoveToward(float From, float To, float MaxStep)
{
    // Stops on To without overshooting. MaxStep must not be negative, or the clamp's bounds would
    // cross.
    return From + FMath::Clamp(To - From, -MaxStep, MaxStep);
}

// StepForgeWatch reads the pattern, the material and the grid without further tests, relying on
// this answer.
bool CanBeHammered(const AVNWorkpiece* Bar)
{
    return Bar && Bar->GetPattern() && Bar->GetMaterial() && !Bar->bQuenched && Bar->Grid->IsUsable();
}

float EdgeRoll(const FVNBarPose& Pose)
{
    // The first edge lies at +90 degrees and the second at -90, the same signs by which
    // RollFloatingPiece picks its edge.
    return !Pose.bOnEdge ? 0.0f : Pose.bOtherEdge ? -90.0f : 90.0f;
}
} // namespace

void FVNSmithControls::Tick(float DeltaTime)
{
    const double Time = Smith.Now();
    // The station change comes first, so that everything below works on freshly reset input. The
    // pose upload follows both steering and the watch, so it sends this frame's pose and not the
    // last one's.
    if (Smith.WorkingAt != Steer.ShownStation)
    {
        ShowStationView();
    }
    // The station can also change without a key being released, so grinding and charging are ended
    // here whenever their station is no longer the current one.
    Steer.bGrinding = Steer.bGrinding && Smith.WorkingAt == EVNStation::Grinder;
    Steer.bCharging = Steer.bCharging && Smith.WorkingAt == EVNStation::Anvil;
    // While the watch runs it sets the pose and the cursor itself, and steering by hand would pull
    // the bar away from the planned blow.
    if (IsSteering() && WatchBlowsLeft <= 0)
    {
        SteerFloatingPiece(DeltaTime);
    }
    if (WatchBlowsLeft > 0)
    {
        StepForgeWatch(Time);
    }
    UploadPose(Time);
    PreviewThinBlow(Time);
    PreviewProfile();
    SendGrinding(DeltaTime);
}

void FVNSmithControls::ShowStationView()
{
    APawn* Pawn = Smith.GetOwner<APawn>();
    APlayerController* Player = Pawn ? Pawn->GetController<APlayerController>() : nullptr;
    if (!Player || !Pawn->IsLocallyControlled())
    {
        return;
    }
    const UVNForgingSettings& Settings = Forging();
    // Noted only once there is a local player. Until then the stations still differ and Tick tries
    // again next frame.
    Steer.ShownStation = Smith.WorkingAt;
    AVNSmithy* Smithy = Smith.FindNearestSmithy();
    UCameraComponent* Camera = Smithy ? Smithy->GetCloseUpCamera(Smith.WorkingAt) : nullptr;
    const FVNForgePattern* Pattern = Smith.Workpiece ? Smith.Workpiece->GetPattern() : nullptr;
    if (Camera && Pattern)
    {
        const bool bFloating =
            (Smith.WorkingAt == EVNStation::Anvil || Smith.IsFloatingAtGrinder()) && Settings.bFloatingPiece;
        Camera->SetRelativeTransform(Smithy->CloseUpTransform(Smith.WorkingAt, bFloating));
        const double Distance = bFloating ? Settings.FloatDistance * 100.0
                                          : FVector::Dist(Camera->GetComponentLocation(),
                                                          Smithy->RestTransform(Smith.WorkingAt).GetLocation());
        // The piece's length fills about 1/1.3 of the view's width.
        const double FieldOfView =
            FMath::RadiansToDegrees(2.0 * std::atan(65.0 * Pattern->Length / std::max(Distance, 1.0)));
        // Half of 1.3 lengths in centimetres is 65 x the length in metres. A 0.5 m piece seen from
        // 90 cm gives 2 x atan(32.5 / 90), about 40 degrees; very short or long pieces stop at 20
        // and 90.
        Camera->SetFieldOfView(static_cast<float>(FMath::Clamp(FieldOfView, 20.0, 90.0)));
    }
    if (Smithy)
    {
        // Without a close-up for the station both cameras are switched off; otherwise only the
        // matching one stays on.
        Smithy->AnvilCamera->SetActive(Camera && Camera == Smithy->AnvilCamera);
        Smithy->GrinderCamera->SetActive(Camera && Camera == Smithy->GrinderCamera);
    }
    // Back to the pawn the blend holds the close-up as last seen: its camera was just switched off, and an
    // inspection's orbit ends below, so the smithy's own view would start the blend from its floor.
    const bool bLeavingCloseUp = !Camera && Cast<AVNSmithy>(Player->GetViewTarget()) != nullptr;
    Player->SetViewTargetWithBlend(Camera ? static_cast<AActor*>(Smithy) : nullptr, Settings.CameraBlend,
                                   EViewTargetBlendFunction::Linear, FViewTargetBlendParams::DefaultExponent,
                                   bLeavingCloseUp);
    EndInspection();
    // Runs on every change of station, so tool, cursor, brush and pose from the last one do not
    // carry over.
    ResetInputState();
}

void FVNSmithControls::ResetInputState()
{
    const UVNForgingSettings& Settings = Forging();
    const AVNWorkpiece* Bar = Smith.Workpiece.Get();
    Steer.Tool = EVNSmithTool::Hammer;
    const bool bQuenched = Bar && Bar->bQuenched;
    Steer.GrindMode = bQuenched ? EVNGrindMode::Bevel : EVNGrindMode::Faces;
    Steer.Aim = 0.5f;
    // A quenched bar starts in bevel mode, with the contact 5 cm off the wheel's middle; any other
    // starts on its faces at the middle.
    Steer.WheelAcross = bQuenched ? 0.05f : 0.0f;
    const FVNForgePattern* Pattern = Bar ? Bar->GetPattern() : nullptr;
    Steer.BevelDegrees = Pattern ? Pattern->RecipeAngle(Settings) : Settings.BevelAngle;
    Steer.Cursor = FVector2D(0.0, 0.0);
    Steer.Brush = Settings.bFloatingPiece ? Settings.BrushStart : 1.0f;
    Steer.PieceTurnRate = 0.0f;
    Steer.LocalPose = Bar && IsSteering() ? StartPose(*Bar) : FVNBarPose();
    // The shown roll is set to match the new pose at once, or the piece would be seen rolling in
    // from its old angle.
    Steer.RollAngle = EdgeRoll(Steer.LocalPose);
    // The starting pose counts as already sent, so nothing is uploaded until the smith moves the
    // bar.
    Steer.SentPose = Steer.LocalPose;
    Steer.bCharging = false;
}

void FVNSmithControls::SteerFloatingPiece(float DeltaTime)
{
    const float Turn = Steer.TurnInput;
    const float Roll = Steer.RollInput;
    // Input lasts one frame and is cleared even while inspecting. A held key has to report again
    // each frame, and when it stops doing so the piece slows down.
    Steer.TurnInput = 0.0f;
    Steer.RollInput = 0.0f;
    if (Steer.bInspecting)
    {
        return;
    }
    FVNBarPose Pose = Steer.LocalPose;
    TurnFloatingPiece(Pose, Turn, DeltaTime);
    RollFloatingPiece(Pose, Roll, DeltaTime);
    if (PoseDiffers(Pose, Steer.LocalPose))
    {
        // Goes through SetLocalPose for its clamp, because turning can carry the place out of
        // range: from (0, 50) toward (-50, 0) it would pass the 30 cm limit in X.
        SetLocalPose(Pose);
    }
}

void FVNSmithControls::TurnFloatingPiece(FVNBarPose& Pose, float Turn, float DeltaTime)
{
    const UVNForgingSettings& Settings = Forging();
    const float Target = Settings.bFloatingPiece ? Turn * Settings.BarTurnSpeed : 0.0f;
    if ((Target - Steer.PieceTurnRate) * (Target - Steer.PieceTurnRate) >= 1e-8f)
    {
        // Full speed is reached, and lost, in BarTurnEase seconds.
        const float Ease = Settings.BarTurnSpeed / std::max(Settings.BarTurnEase, 0.01f) * DeltaTime;
        // With a speed of 90 and an ease of 0.25 seconds the rate changes by 360 a second, or 6 in
        // a frame of 1/60. It ends on the target itself, From + (0 - From) being exactly 0, which
        // lets the test below compare with zero.
        Steer.PieceTurnRate = MoveToward(Steer.PieceTurnRate, Target, Ease);
    }
    if (Steer.PieceTurnRate == 0.0f)
    {
        return;
    }
    // The piece turns about the middle of the view, its place with it.
    const double Angle = Steer.PieceTurnRate * DeltaTime;
    const double Radians = FMath::DegreesToRadians(Angle);
    // Both old coordinates are kept, because each new one is made from the two of them.
    const double X = Pose.X;
    const double Y = Pose.Y;
    Pose.Yaw = static_cast<float>(FRotator::NormalizeAxis(Pose.Yaw + Angle));
    Pose.X = static_cast<float>(std::cos(Radians) * X - std::sin(Radians) * Y);
    Pose.Y = static_cast<float>(std::sin(Radians) * X + std::cos(Radians) * Y);
}

void FVNSmithControls::RollFloatingPiece(FVNBarPose& Pose, float Roll, float DeltaTime)
{
    const UVNForgingSettings& Settings = Forging();
    if (Settings.bFloatingPiece && Roll != 0.0f)
    {
        // W rolls toward the first edge, S toward the second; past 45 degrees it lies on it.
        Steer.RollAngle = FMath::Clamp(Steer.RollAngle + Settings.BarRollSpeed * Roll * DeltaTime, -90.0f, 90.0f);
        // Exactly 45 degrees still counts as flat. The flags flip while the piece is still
        // rolling, so the pose sent to the server can change edge before the roll looks finished.
        Pose.bOnEdge = std::abs(Steer.RollAngle) > 45.0f;
        Pose.bOtherEdge = Pose.bOnEdge && Steer.RollAngle < 0.0f;
        return;
    }
    // Let go, it settles onto the face or the edge it lies on.
    const float Gap = std::abs(EdgeRoll(Pose) - Steer.RollAngle);
    Steer.RollAngle =
        MoveToward(Steer.RollAngle, EdgeRoll(Pose), std::max(8.0f * Gap, Settings.BarRollSpeed * 0.25f) * DeltaTime);
}

void FVNSmithControls::UploadPose(double Time)
{
    // A change made during the wait is not lost: the poses go on differing, so the latest one is
    // sent when the interval is over.
    if (!IsSteering() || Time < Steer.NextPoseSendAt || !PoseDiffers(Steer.LocalPose, Steer.SentPose))
    {
        return;
    }
    Steer.SentPose = Steer.LocalPose;
    Steer.NextPoseSendAt = Time + SendEvery;
    Smith.ServerPose(Steer.LocalPose);
}

void FVNSmithControls::PreviewThinBlow(double Time)
{
    const UVNForgingSettings& Settings = Forging();
    const AVNWorkpiece* Bar = Smith.Workpiece.Get();
    if (Smith.WorkingAt != EVNStation::Anvil || Steer.bInspecting || Steer.Tool != EVNSmithTool::Hammer ||
        !Settings.bThinWarning || !Bar)
    {
        // Cleared whenever the check does not apply, since a warning left set would stay on after
        // the tool is changed or the station left.
        Steer.bThinBlowWarning = false;
        return;
    }
    // Between checks the last answer stands.
    if (Time < Steer.NextThinCheckAt)
    {
        return;
    }
    Steer.NextThinCheckAt = Time + SendEvery;
    const FVector2D Face = AVNSmithy::AnvilFaceHalfSize();
    // With a bar resting on the anvil the cursor must lie over the anvil's face; a floating piece
    // has no such bound.
    const bool bInside =
        Settings.bFloatingPiece || (std::abs(Steer.Cursor.X) <= Face.X && std::abs(Steer.Cursor.Y) <= Face.Y);
    const FVNForgePattern* Pattern = Bar->GetPattern();
    if (!Pattern || !bInside || !Bar->Grid->IsUsable())
    {
        Steer.bThinBlowWarning = false;
        return;
    }
    // Before a button is held this previews a flat blow with no charge. During a charge it follows
    // the growing share, so the warning can appear while the button is down.
    const EVNBlow Type = Steer.bCharging ? Steer.ChargeBlow : EVNBlow::Flat;
    const FVNBlowSpot Spot = BlowAt(*Bar, Steer.Cursor, Steer.LocalPose, Type, ChargeShare(), Steer.Brush);
    Steer.bThinBlowWarning =
        BlowWouldThin(PreviewWorkspace, Bar->Grid, *Pattern, Settings, FVector2D(Spot.Along, Spot.Across), Spot.Type,
                      Spot.Share, Spot.Direction, Steer.Brush);
}

void FVNSmithControls::PreviewProfile()
{
    const AVNWorkpiece* Bar = Smith.Workpiece.Get();
    // The bar and its pattern are tested last, and the next statement reads them only when all of
    // this held. Unlike the thin-blow check, this one runs every frame.
    const bool bShows = Smith.WorkingAt == EVNStation::Grinder && !Smith.IsFloatingAtGrinder() &&
                        Steer.GrindMode == EVNGrindMode::Profile && !Steer.bInspecting && Bar && Bar->GetPattern();
    Steer.bProfileIntoOutline =
        bShows && ProfileTouchesOutline(Bar->Grid, *Bar->GetPattern(), Forging(), Steer.Aim, Steer.WheelAcross);
}

void FVNSmithControls::SendGrinding(float DeltaTime)
{
    if (!Steer.bGrinding)
    {
        return;
    }
    Steer.GrindHeld += DeltaTime;
    // The whole time gathered is sent, not a fixed 0.1, so the total does not depend on the frame
    // rate: frames of 0.03 seconds send 0.12 on the fourth.
    if (Steer.GrindHeld < SendEvery)
    {
        return;
    }
    if (Smith.IsFloatingAtGrinder())
    {
        Smith.ServerGrindAt(FVector(Steer.Cursor.X, Steer.Cursor.Y, 0.0), Steer.LocalPose, Steer.GrindHeld,
                            Steer.GrindMode, Steer.Brush);
    }
    else
    {
        Smith.ServerGrind(Steer.Aim, Steer.WheelAcross, Steer.BevelDegrees, Steer.GrindHeld, Steer.GrindMode);
    }
    Steer.GrindHeld = 0.0f;
}

void FVNSmithControls::ToggleInspect()
{
    const AVNSmithy* Smithy = Smith.WorkingAt != EVNStation::None ? Smith.FindNearestSmithy() : nullptr;
    UCameraComponent* Camera = Smithy ? Smithy->GetCloseUpCamera(Smith.WorkingAt) : nullptr;
    if (!Camera)
    {
        return;
    }
    // Charge and grinding are dropped both on entering and on leaving the inspection.
    Steer.bCharging = false;
    SetGrinding(false);
    if (Steer.bInspecting)
    {
        EndInspection();
        return;
    }
    Steer.bInspecting = true;
    InspectCamera = Camera;
    // Must be saved before PlaceInspectView first moves the camera, because EndInspection puts
    // this transform back.
    InspectCameraHome = Camera->GetRelativeTransform();
    Steer.OrbitYaw = 0.0f;
    Steer.OrbitPitch = -55.0f;
    Steer.OrbitDistance = 70.0f;
    PlaceInspectView();
}

void FVNSmithControls::EndInspection()
{
    // Also called on station changes with no inspection running; then no camera is held and the
    // place saved earlier is not applied.
    if (UCameraComponent* Camera = InspectCamera.Get())
    {
        Camera->SetRelativeTransform(InspectCameraHome);
    }
    InspectCamera = nullptr;
    Steer.bInspecting = false;
}

void FVNSmithControls::PlaceInspectView()
{
    UCameraComponent* Camera = InspectCamera.Get();
    const AVNSmithy* Smithy = Smith.FindNearestSmithy();
    if (!Camera || !Smith.Workpiece || !Smithy)
    {
        return;
    }
    // The yaw counts from the smithy's own facing, so 0 looks the same way at every smithy. The
    // camera stands back along its line of sight, so a pitch of -55 puts it above the bar looking
    // down.
    const FRotator Orbit(Steer.OrbitPitch, Steer.OrbitYaw + Smithy->GetActorRotation().Yaw, 0.0);
    // Around the bar as this machine shows it: the floating copy while it floats.
    Camera->SetWorldLocationAndRotation(Smith.Workpiece->ShownLocation() - Orbit.Vector() * Steer.OrbitDistance, Orbit);
}

void FVNSmithControls::StartForgeWatch(int32 Blows, float Every)
{
    // Zero or fewer blows stops a running watch, and a new start replaces the old count. The first
    // blow falls one interval later, not at once.
    WatchBlowsLeft = std::max(Blows, 0);
    WatchEvery = FMath::Clamp(Every, 0.25f, 5.0f);
    WatchBlowsStruck = 0;
    NextWatchAt = Smith.GetWorld() ? Smith.Now() + WatchEvery : 0.0;
}

void FVNSmithControls::StepForgeWatch(double Time)
{
    if (Time < NextWatchAt)
    {
        return;
    }
    // Leaving the anvil or quenching the bar ends the watch without a message.
    if (Smith.WorkingAt != EVNStation::Anvil || !CanBeHammered(Smith.Workpiece.Get()))
    {
        WatchBlowsLeft = 0;
        return;
    }
    // Counted from now and not from the time that was due, so a long frame is not followed by a
    // burst of late blows.
    NextWatchAt = Time + WatchEvery;
    const UVNForgingSettings& Settings = Forging();
    AVNWorkpiece& Bar = *Smith.Workpiece;
    // Each blow is planned afresh from the bar's present grid and heat, because the blow before
    // has changed its shape. The scratch workspace is the one PreviewThinBlow uses; the two run
    // one after the other within Tick.
    const FVNPlannedBlow Plan = PlanTestSmithBlow(
        Bar.Grid, *Bar.GetPattern(), Settings,
        SafeChargeAcceptor(PreviewWorkspace, Bar.Grid, *Bar.GetPattern(), *Bar.GetMaterial(), Bar.Heat, Settings));
    if (!Plan.bValid)
    {
        Smith.ShowToOwner(VNPrintf("The test smith stopped after %d blows: %s", WatchBlowsStruck,
                                   Smith.CoverageReport("no safe blow left").c_str()),
                          6.0f);
        WatchBlowsLeft = 0;
        return;
    }
    // A peen whose line runs along the bar needs the bar turned across the anvil.
    const bool bTurn = Plan.Type == EVNBlow::Peen && std::abs(Plan.Direction.X) > 0.5;
    Steer.LocalPose.bOnEdge = false;
    Steer.LocalPose.bOtherEdge = false;
    Steer.LocalPose.Yaw = bTurn ? 90.0f : 0.0f;
    Steer.LocalPose.X = FMath::Clamp(Steer.LocalPose.X, -30.0f, 30.0f);
    Steer.LocalPose.Y = FMath::Clamp(Steer.LocalPose.Y, -55.0f, 55.0f);
    // The planned bar lies flat, so the shown roll is set flat as well instead of settling over
    // several frames.
    Steer.RollAngle = 0.0f;
    const double Yaw = Steer.LocalPose.Yaw * 3.14159265358979323846 / 180.0;
    const double Along = Plan.At.X;
    const double Across = Plan.At.Y;
    // Turns the planned point, in metres on the bar, into cursor centimetres. With the bar at (0,
    // 0), along 0.1 and across 0.02 give (2, 10) at yaw 0 and (-10, 2) at yaw 90.
    Steer.Cursor.X =
        FMath::Clamp(Steer.LocalPose.X + (std::cos(Yaw) * Across - std::sin(Yaw) * Along) * 100.0, -75.0, 75.0);
    Steer.Cursor.Y =
        FMath::Clamp(Steer.LocalPose.Y + (std::sin(Yaw) * Across + std::cos(Yaw) * Along) * 100.0, -75.0, 75.0);
    // Pose and cursor have to be set by now, because Blow takes both from Steer and sends them
    // with the strike.
    Blow(Plan.Type, Plan.Charge);
    --WatchBlowsLeft;
    ++WatchBlowsStruck;
    if (WatchBlowsLeft == 0)
    {
        Smith.ShowToOwner(VNPrintf("The test smith struck %d blows", WatchBlowsStruck), 4.0f);
    }
}
