// The smith component's frame: the test smith's server slices, and on the owning
// machine the station's close-up view, the floating piece's steering, the pose
// uploads, the thin-blow and profile previews, grinding sends, the forge watch and
// the inspection orbit.
#include "Vorna/Crafting/VNSmithComponent.h"

#include "Vorna/Crafting/VNSmithy.h"
#include "Vorna/Crafting/VNWorkpiece.h"
#include "Vorna/Settings/VNForgingSettings.h"

#include "Framework/Pawn.h"
#include "Framework/PlayerController.h"
#include "World/World.h"

#include "Render/CameraComponent.h"

#include "Core/MathUtil.h"
#include "Core/Rotator.h"

#include <algorithm>
#include <cmath>

namespace
{
// Runs the component's frame in a fixed order: a changed station first gets its view and fresh
// input state, then steering alters LocalPose, and only then are the pose, previews and grinding
// worked out from it. LocalPose is what this machine shows and SentPose what it last sent; the
// difference between them drives the uploads. RollAngle is the roll in degrees, from which the
// pose's edge flags follow while rolling. Inspection borrows the station's close-up camera and
// must give it back through EndInspection.
const UVNForgingSettings& Forging()
{
    return *GetDefault<UVNForgingSettings>();
}

// Pose uploads, thin previews and grinding sends go at most this often, seconds.
constexpr double SendEvery = 0.1;

// Compares exactly, so the smallest move counts. The edge flags belong here because a roll can
// change them while the place and yaw stay the same.
bool PoseDiffers(const FVNBarPose& A, const FVNBarPose& B)
{
    return A.X != B.X || A.Y != B.Y || A.Yaw != B.Yaw || A.bOnEdge != B.bOnEdge || A.bOtherEdge != B.bOtherEdge;
}

// Lands exactly on To once it is within MaxStep, and never passes it. MaxStep must not be
// negative.
float MoveToward(float From, float To, float MaxStep)
{
    return From + FMath::Clamp(To - From, -MaxStep, MaxStep);
}

// The roll at which a pose rests: 0 on the face, 90 on the first edge, -90 on the second.
float EdgeRoll(const FVNBarPose& Pose)
{
    return !Pose.bOnEdge ? 0.0f : Pose.bOtherEdge ? -90.0f : 90.0f;
}
} // namespace

bool UVNSmithComponent::IsLocalSmith() const
{
    const APawn* Pawn = GetOwner<APawn>();
    return Pawn && Pawn->IsLocallyControlled();
}

void UVNSmithComponent::TickComponent(float DeltaTime)
{
    Super::TickComponent(DeltaTime);
    StepTestSmithSlices();
    if (IsLocalSmith())
    {
        TickLocalInput(DeltaTime);
    }
}

void UVNSmithComponent::TickLocalInput(float DeltaTime)
{
    const double Time = Now();
    // ShowStationView updates ShownStation only once it has a local player, so until then it is
    // tried again each frame.
    if (WorkingAt != ShownStation)
    {
        ShowStationView();
    }
    // A held grind or charge ends when the smith is no longer at its station, even if the button
    // is still down.
    bGrinding = bGrinding && WorkingAt == EVNStation::Grinder;
    bCharging = bCharging && WorkingAt == EVNStation::Anvil;
    // While the forge watch has blows left it has the piece, and the player's steering waits.
    if (IsSteering() && WatchBlowsLeft <= 0)
    {
        SteerFloatingPiece(DeltaTime);
    }
    if (WatchBlowsLeft > 0)
    {
        StepForgeWatch(Time);
    }
    // After steering, so a change made this frame can go out in the same frame.
    UploadPose(Time);
    PreviewThinBlow(Time);
    PreviewProfile();
    SendGrinding(DeltaTime);
}

void UVNSmithComponent::ShowStationView()
{
    APawn* Pawn = GetOwner<APawn>();
    APlayerController* Player = Pawn ? Pawn->GetController<APlayerController>() : nullptr;
    if (!Player || !Pawn->IsLocallyControlled())
    {
        return;
    }
    const UVNForgingSettings& Settings = Forging();
    ShownStation = WorkingAt;
    AVNSmithy* Smithy = FindNearestSmithy();
    UCameraComponent* Camera = Smithy ? Smithy->GetCloseUpCamera(WorkingAt) : nullptr;
    const FVNForgePattern* Pattern = Workpiece ? Workpiece->GetPattern() : nullptr;
    if (Camera && Pattern)
    {
        const bool bFloating = (WorkingAt == EVNStation::Anvil || IsFloatingAtGrinder()) && Settings.bFloatingPiece;
        Camera->SetRelativeTransform(Smithy->CloseUpTransform(WorkingAt, bFloating));
        const double Distance = bFloating ? Settings.FloatDistance * 100.0
                                          : FVector::Dist(Camera->GetComponentLocation(),
                                                          Smithy->RestTransform(WorkingAt).GetLocation());
        // The piece's length fills about 1/1.3 of the view's width.
        const double FieldOfView = FMath::RadiansToDegrees(2.0 * std::atan(65.0 * Pattern->Length / std::max(Distance, 1.0)));
        // A length of 0.5 m seen from 100 cm gives 36 degrees; a length of 2 m would need about
        // 105 and is held at 90.
        Camera->SetFieldOfView(static_cast<float>(FMath::Clamp(FieldOfView, 20.0, 90.0)));
    }
    if (Smithy)
    {
        // With no close-up camera both are switched off, which is how leaving a station ends here.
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
    ResetInputState();
}

// Gives a newly shown station its starting values, so nothing of the last station's tool, aim,
// cursor or charge carries over. A quenched bar starts in bevel mode with the contact off the
// middle, an unquenched one on its faces.
void UVNSmithComponent::ResetInputState()
{
    const UVNForgingSettings& Settings = Forging();
    const AVNWorkpiece* Bar = Workpiece.Get();
    Tool = EVNSmithTool::Hammer;
    const bool bQuenched = Bar && Bar->bQuenched;
    GrindMode = bQuenched ? EVNGrindMode::Bevel : EVNGrindMode::Faces;
    Aim = 0.5f;
    WheelAcross = bQuenched ? 0.05f : 0.0f;
    const FVNForgePattern* Pattern = Bar ? Bar->GetPattern() : nullptr;
    BevelDegrees = Pattern ? Pattern->RecipeAngle(Settings) : Settings.BevelAngle;
    Cursor = FVector2D(0.0, 0.0);
    Brush = Settings.bFloatingPiece ? Settings.BrushStart : 1.0f;
    PieceTurnRate = 0.0f;
    LocalPose = Bar && IsSteering() ? StartPose(*Bar) : FVNBarPose();
    // The roll must agree with the new pose, or the piece would be seen settling from its old
    // angle.
    RollAngle = EdgeRoll(LocalPose);
    // Counts the start pose as sent, so nothing is uploaded until the smith moves it. At the anvil
    // the server sets the same StartPose in UseAnvil.
    SentPose = LocalPose;
    bCharging = false;
}

void UVNSmithComponent::SteerFloatingPiece(float DeltaTime)
{
    const float Turn = TurnInput;
    const float Roll = RollInput;
    // Both inputs are used up before the inspection check, so a key pressed while inspecting
    // doesn't turn the piece afterwards.
    TurnInput = 0.0f;
    RollInput = 0.0f;
    if (bInspecting)
    {
        return;
    }
    FVNBarPose Pose = LocalPose;
    TurnFloatingPiece(Pose, Turn, DeltaTime);
    RollFloatingPiece(Pose, Roll, DeltaTime);
    if (PoseDiffers(Pose, LocalPose))
    {
        SetLocalPose(Pose);
    }
}

void UVNSmithComponent::TurnFloatingPiece(FVNBarPose& Pose, float Turn, float DeltaTime)
{
    const UVNForgingSettings& Settings = Forging();
    const float Target = Settings.bFloatingPiece ? Turn * Settings.BarTurnSpeed : 0.0f;
    if ((Target - PieceTurnRate) * (Target - PieceTurnRate) >= 1e-8f)
    {
        // Full speed is reached, and lost, in BarTurnEase seconds.
        const float Ease = Settings.BarTurnSpeed / std::max(Settings.BarTurnEase, 0.01f) * DeltaTime;
        // With a turn speed of 90, an ease of 0.3 s and a frame of 0.01 s, the rate changes by 3
        // each frame and reaches full speed in 30 frames.
        PieceTurnRate = MoveToward(PieceTurnRate, Target, Ease);
    }
    // An exact test works because MoveToward's last step down lands on zero itself.
    if (PieceTurnRate == 0.0f)
    {
        return;
    }
    // The piece turns about the middle of the view, its place with it.
    const double Angle = PieceTurnRate * DeltaTime;
    const double Radians = FMath::DegreesToRadians(Angle);
    // Copies, since Pose.X is overwritten before Pose.Y is worked out from the old X. A quarter
    // turn takes (10, 0) to (0, 10).
    const double X = Pose.X;
    const double Y = Pose.Y;
    Pose.Yaw = static_cast<float>(FRotator::NormalizeAxis(Pose.Yaw + Angle));
    Pose.X = static_cast<float>(std::cos(Radians) * X - std::sin(Radians) * Y);
    Pose.Y = static_cast<float>(std::sin(Radians) * X + std::cos(Radians) * Y);
}

void UVNSmithComponent::RollFloatingPiece(FVNBarPose& Pose, float Roll, float DeltaTime)
{
    const UVNForgingSettings& Settings = Forging();
    if (Settings.bFloatingPiece && Roll != 0.0f)
    {
        // W rolls toward the first edge, S toward the second; past 45 degrees it lies on it.
        RollAngle = FMath::Clamp(RollAngle + Settings.BarRollSpeed * Roll * DeltaTime, -90.0f, 90.0f);
        Pose.bOnEdge = std::abs(RollAngle) > 45.0f;
        Pose.bOtherEdge = Pose.bOnEdge && RollAngle < 0.0f;
        return;
    }
    // Let go, it settles onto the face or the edge it lies on.
    const float Gap = std::abs(EdgeRoll(Pose) - RollAngle);
    // The settling speed is eight times the remaining gap, so it slows as it nears, but at least a
    // quarter of the roll speed so that it arrives. With a roll speed of 120 the floor of 30 takes
    // over below a gap of 3.75 degrees.
    RollAngle = MoveToward(RollAngle, EdgeRoll(Pose), std::max(8.0f * Gap, Settings.BarRollSpeed * 0.25f) * DeltaTime);
}

void UVNSmithComponent::UploadPose(double Time)
{
    // A change made during the pause is not lost: LocalPose still differs from SentPose, so the
    // latest pose goes out when the pause ends.
    if (!IsSteering() || Time < NextPoseSendAt || !PoseDiffers(LocalPose, SentPose))
    {
        return;
    }
    SentPose = LocalPose;
    NextPoseSendAt = Time + SendEvery;
    ServerPose(LocalPose);
}

void UVNSmithComponent::PreviewThinBlow(double Time)
{
    const UVNForgingSettings& Settings = Forging();
    const AVNWorkpiece* Bar = Workpiece.Get();
    if (WorkingAt != EVNStation::Anvil || bInspecting || Tool != EVNSmithTool::Hammer || !Settings.bThinWarning || !Bar)
    {
        bThinBlowWarning = false;
        return;
    }
    // Between checks the last answer stays up, so the warning doesn't flicker.
    if (Time < NextThinCheckAt)
    {
        return;
    }
    NextThinCheckAt = Time + SendEvery;
    const FVector2D Face = AVNSmithy::AnvilFaceHalfSize();
    // Without the floating piece, a cursor off the anvil's face gives no warning.
    const bool bInside = Settings.bFloatingPiece || (std::abs(Cursor.X) <= Face.X && std::abs(Cursor.Y) <= Face.Y);
    const FVNForgePattern* Pattern = Bar->GetPattern();
    if (!Pattern || !bInside || !Bar->Grid.IsUsable())
    {
        bThinBlowWarning = false;
        return;
    }
    // Before a charge begins, this previews a flat blow with a share of 0.
    const EVNBlow Type = bCharging ? ChargeBlow : EVNBlow::Flat;
    const FVNBlowSpot Spot = BlowAt(*Bar, Cursor, LocalPose, Type, ChargeShare(), Brush);
    bThinBlowWarning = BlowWouldThin(BlowWorkspace, Bar->Grid, *Pattern, Settings, FVector2D(Spot.Along, Spot.Across),
                                     Spot.Type, Spot.Share, Spot.Direction, Brush);
}

void UVNSmithComponent::PreviewProfile()
{
    const AVNWorkpiece* Bar = Workpiece.Get();
    // The bar and its pattern are tested here because the next line uses both without asking
    // again.
    const bool bShows = WorkingAt == EVNStation::Grinder && !IsFloatingAtGrinder() && GrindMode == EVNGrindMode::Profile &&
                        !bInspecting && Bar && Bar->GetPattern();
    bProfileIntoOutline = bShows && ProfileTouchesOutline(Bar->Grid, *Bar->GetPattern(), Forging(), Aim, WheelAcross);
}

void UVNSmithComponent::SendGrinding(float DeltaTime)
{
    if (!bGrinding)
    {
        return;
    }
    GrindHeld += DeltaTime;
    // The whole held time is sent, not the fixed interval, so uneven frames lose nothing: at 0.016
    // s a frame, the seventh frame sends 0.112 s.
    if (GrindHeld < SendEvery)
    {
        return;
    }
    if (IsFloatingAtGrinder())
    {
        ServerGrindAt(FVector(Cursor.X, Cursor.Y, 0.0), LocalPose, GrindHeld, GrindMode, Brush);
    }
    else
    {
        ServerGrind(Aim, WheelAcross, BevelDegrees, GrindHeld, GrindMode);
    }
    GrindHeld = 0.0f;
}

void UVNSmithComponent::ToggleInspect()
{
    const AVNSmithy* Smithy = WorkingAt != EVNStation::None ? FindNearestSmithy() : nullptr;
    UCameraComponent* Camera = Smithy ? Smithy->GetCloseUpCamera(WorkingAt) : nullptr;
    if (!Camera)
    {
        return;
    }
    // Both entering and leaving inspection stop the charge and the grinding.
    bCharging = false;
    SetGrinding(false);
    if (bInspecting)
    {
        EndInspection();
        return;
    }
    bInspecting = true;
    InspectCamera = Camera;
    // Taken before PlaceInspectView moves the camera, since EndInspection puts it back here.
    InspectCameraHome = Camera->GetRelativeTransform();
    OrbitYaw = 0.0f;
    OrbitPitch = -55.0f;
    OrbitDistance = 70.0f;
    PlaceInspectView();
}

// Also runs on a station change with no inspection open; then there is no camera to put back and
// only the state is cleared. The same holds if the camera is gone.
void UVNSmithComponent::EndInspection()
{
    if (UCameraComponent* Camera = InspectCamera.Get())
    {
        Camera->SetRelativeTransform(InspectCameraHome);
    }
    InspectCamera = nullptr;
    bInspecting = false;
}

void UVNSmithComponent::PlaceInspectView()
{
    UCameraComponent* Camera = InspectCamera.Get();
    const AVNSmithy* Smithy = FindNearestSmithy();
    if (!Camera || !Workpiece || !Smithy)
    {
        return;
    }
    // The yaw turns with the smithy, so an orbit yaw of 0 looks the same way relative to it
    // however it stands. At the starting pitch of -55 and distance of 70, the camera sits about 57
    // above the bar and 40 to the side.
    const FRotator Orbit(OrbitPitch, OrbitYaw + Smithy->GetActorRotation().Yaw, 0.0);
    // Around the bar as this machine shows it: the floating copy while it floats.
    Camera->SetWorldLocationAndRotation(Workpiece->ShownLocation() - Orbit.Vector() * OrbitDistance, Orbit);
}
