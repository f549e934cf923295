// FVNSmithControls: what the smith's keys, mouse and wheel do at a station on the
// owning machine. Everything that changes the bar goes through the smith
// component's server calls (which run in place with authority); the rest is
// local state. Also where the hammer's or the pad's mark lies on the bar.
#include "Vorna/Crafting/VNSmithControls.h"

#include "Vorna/Crafting/VNBlowSpot.h"
#include "Vorna/Crafting/VNSmithComponent.h"
#include "Vorna/Crafting/VNSmithy.h"
#include "Vorna/Crafting/VNSmithyMenus.h"
#include "Vorna/Crafting/VNWorkpiece.h"
#include "Vorna/Settings/VNForgingSettings.h"

#include "Framework/HUD.h"
#include "Framework/Pawn.h"
#include "Framework/PlayerController.h"
#include "World/World.h"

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

// The cursor's limit is in centimetres and the wheel's across limit in metres, matching the fields
// they bound.
constexpr float CursorLimit = 75.0f;
constexpr float AcrossLimit = 0.12f;
// The wheel's contact off the middle for the bevel and the edge toggle, metres.
constexpr float BevelAcross = 0.05f;

// Limits the place only, in centimetres. Yaw and the edge flags pass through, so whoever changes
// the yaw has to wrap it.
FVNBarPose Clamped(FVNBarPose Pose)
{
    Pose.X = FMath::Clamp(Pose.X, -30.0f, 30.0f);
    Pose.Y = FMath::Clamp(Pose.Y, -55.0f, 55.0f);
    return Pose;
}

float NormalisedYaw(float Yaw)
{
    return static_cast<float>(FRotator::NormalizeAxis(Yaw));
}

int32 CellIndex(double Metres, float Cell, int32 Count)
{
    // Metres count from the grid's middle: with 40 cells of 0.005 m, 0.012 m gives 2.4 + 20 =
    // 22.4, so cell 22. Points beyond the metal's grid take the first or last cell, which keeps
    // the index valid for any Count of at least 1.
    return FMath::Clamp(FMath::FloorToInt(Metres / Cell + Count / 2.0), 0, Count - 1);
}

// The across of the metal's outer edge on Side (+1 or -1) in Column; 0 when the column holds none.
double EdgeAcross(const FVNBarGrid& Grid, int32 Column, double Side, float MinThickness)
{
    bool bAny = false;
    double Farthest = 0.0;
    for (int32 Row = 0; Row < Grid.Across; ++Row)
    {
        if (Grid.HasMetal(Column, Row, MinThickness))
        {
            // The first metal cell sets the value, not 0, so a column whose metal lies wholly on
            // the other side of the middle still gives its real edge. For Side -1 and cells at
            // -0.02 and 0.01 the farthest is 0.02; half a 0.005 m cell more gives -0.0225.
            Farthest = bAny ? std::max(Farthest, Side * Grid.CellY(Row)) : Side * Grid.CellY(Row);
            bAny = true;
        }
    }
    return bAny ? Side * (Grid.Cell * 0.5 + Farthest) : 0.0;
}
} // namespace

// True where the smith moves a cursor and a bar pose. At the grinder with a piece that does not
// float, Aim and WheelAcross are used instead.
bool FVNSmithControls::IsSteering() const
{
    return Smith.WorkingAt == EVNStation::Anvil || Smith.IsFloatingAtGrinder();
}

// One key both takes and leaves a station. True means that the key was used up here, not that the
// server agreed, since ServerUse gives no answer.
bool FVNSmithControls::Interact()
{
    if (!Smith.GetOwner<APawn>())
    {
        return false;
    }
    if (Smith.WorkingAt != EVNStation::None)
    {
        Smith.ServerLeave();
        return true;
    }
    const FVNStationInReach Found = FindNearestStation(Smith.GetOwner());
    if (!Found.Smithy)
    {
        return false;
    }
    // The menu is tried last in the condition because it opens as a side effect. If the HUD offers
    // none, the bench falls through to the ordinary ServerUse.
    if (Found.Station == EVNStation::Bench && !Smith.Workpiece && Forging().bForging && OpenForgeMenu(*Found.Smithy))
    {
        return true;
    }
    Smith.ServerUse(Found.Smithy, Found.Station);
    return true;
}

bool FVNSmithControls::OpenForgeMenu(AVNSmithy& Smithy) const
{
    const APawn* Pawn = Smith.GetOwner<APawn>();
    const auto* Player = Pawn && Pawn->IsLocallyControlled() ? Cast<APlayerController>(Pawn->GetController()) : nullptr;
    auto* Menus = Player ? dynamic_cast<IVNSmithyMenus*>(Player->GetHUD()) : nullptr;
    if (!Menus)
    {
        return false;
    }
    Menus->OpenForgeMenu(&Smithy);
    return true;
}

void FVNSmithControls::Pick(int32 Pattern, int32 Material)
{
    // Looked up anew, so a pick made out of reach of every station sends nothing.
    const FVNStationInReach Found = FindNearestStation(Smith.GetOwner());
    if (Found.Smithy)
    {
        Smith.ServerPick(Found.Smithy, Pattern, Material);
    }
}

void FVNSmithControls::AddLookInput(const FVector2D& Look)
{
    const UVNForgingSettings& Settings = Forging();
    const double H = Look.X;
    const double V = Look.Y;
    // Inspection is tested first because it can run at either kind of station, and its mouse
    // movement must not shift the cursor or the wheel's contact.
    if (Steer.bInspecting)
    {
        Steer.OrbitYaw += static_cast<float>(0.3 * H);
        // Stopping short of straight down keeps the orbit's yaw meaningful; the upper limit lets
        // the view dip only slightly below the bar.
        Steer.OrbitPitch = FMath::Clamp(Steer.OrbitPitch + static_cast<float>(0.3 * V), -89.0f, 10.0f);
        PlaceInspectView();
        return;
    }
    if (Smith.WorkingAt == EVNStation::Grinder && !Smith.IsFloatingAtGrinder())
    {
        Steer.Aim = FMath::Clamp(Steer.Aim + Settings.AimPerPixel * static_cast<float>(H), 0.0f, 1.0f);
        Steer.WheelAcross = FMath::Clamp(Steer.WheelAcross + Settings.CursorPerPixel * static_cast<float>(V),
                                         -AcrossLimit, AcrossLimit);
        return;
    }
    if (!IsSteering())
    {
        return;
    }
    // The setting is in metres per pixel and the cursor in centimetres, hence the 100. WheelAcross
    // above is in metres and takes the setting as it is.
    double Rate = Settings.CursorPerPixel * 100.0;
    const FVNForgePattern* Pattern = Smith.Workpiece ? Smith.Workpiece->GetPattern() : nullptr;
    // For a floating piece the rate follows the scale of the view, which depends on the pattern's
    // length. Without a pattern or a smithy the fixed rate stays.
    const AVNSmithy* Smithy = Settings.bFloatingPiece && Pattern ? Smith.FindNearestSmithy() : nullptr;
    if (Smithy)
    {
        Rate = Settings.CursorScreenSpeed * Smithy->FloatCmPerPixel(Smith.WorkingAt, Pattern->Length);
    }
    // The vertical mouse moves across the bar (the anvil's x), the horizontal along it.
    Steer.Cursor.X = FMath::Clamp(Steer.Cursor.X + Rate * V, -double(CursorLimit), double(CursorLimit));
    Steer.Cursor.Y = FMath::Clamp(Steer.Cursor.Y + Rate * H, -double(CursorLimit), double(CursorLimit));
}

void FVNSmithControls::AddMoveInput(float Forward, float Right)
{
    if (!IsSteering() || Steer.bInspecting)
    {
        return;
    }
    if (Forging().bFloatingPiece)
    {
        // A zero leaves the stored value alone, so a call that carries one axis does not wipe the
        // other. SteerFloatingPiece takes both and clears them each frame.
        Steer.TurnInput = Right != 0.0f ? FMath::Clamp(Right, -1.0f, 1.0f) : Steer.TurnInput;
        Steer.RollInput = Forward != 0.0f ? FMath::Clamp(Forward, -1.0f, 1.0f) : Steer.RollInput;
        return;
    }
    const UWorld* World = Smith.GetWorld();
    // Metres per second into centimetres this frame: a speed of 0.3 at 60 frames a second moves
    // the bar 0.5 cm.
    const float Step = Forging().BarSlideSpeed * 100.0f * (World ? World->GetDeltaSeconds() : 0.0f);
    Steer.LocalPose.X += Step * Forward;
    Steer.LocalPose.Y += Step * Right;
    Steer.LocalPose = Clamped(Steer.LocalPose);
}

void FVNSmithControls::AddTurnInput(float Notches)
{
    const UVNForgingSettings& Settings = Forging();
    if (Steer.bInspecting)
    {
        Steer.OrbitDistance = FMath::Clamp(Steer.OrbitDistance - 6.0f * Notches, 20.0f, 160.0f);
        // The orbit is not redrawn by Tick, so each change of it has to place the camera itself.
        PlaceInspectView();
    }
    else if (Smith.IsFloatingAtGrinder() || (Smith.WorkingAt == EVNStation::Anvil && Settings.bFloatingPiece))
    {
        Steer.Brush = FMath::Clamp(Steer.Brush + Notches * Settings.BrushStep, Settings.BrushMin, Settings.BrushMax);
    }
    else if (Smith.WorkingAt == EVNStation::Grinder)
    {
        Steer.BevelDegrees =
            FMath::Clamp(Steer.BevelDegrees + 2.0f * Notches, Settings.BevelAngleMin, Settings.BevelAngleMax);
    }
    else if (Smith.WorkingAt == EVNStation::Anvil)
    {
        Steer.LocalPose.Yaw = NormalisedYaw(Steer.LocalPose.Yaw + Notches * Settings.BarTurnDegrees);
        Steer.LocalPose = Clamped(Steer.LocalPose);
    }
}

float FVNSmithControls::ChargeShare() const
{
    if (!Steer.bCharging)
    {
        return 0.0f;
    }
    // The floor keeps a zero setting from dividing by zero. With 0.8 seconds to a full charge, 0.2
    // seconds held gives 0.25, and holding on past the end stays at 1.
    const double Held = (Smith.Now() - Steer.ChargeStartedAt) / std::max(Forging().ChargeSeconds, 0.01f);
    return static_cast<float>(FMath::Clamp(Held, 0.0, 1.0));
}

void FVNSmithControls::BeginCharge(int32 Button)
{
    if (Smith.WorkingAt != EVNStation::Anvil || Steer.bCharging || Steer.bInspecting)
    {
        return;
    }
    // A cut strikes on the press at full charge. It leaves bCharging unset, so letting the button
    // go afterwards does nothing.
    if (Steer.Tool == EVNSmithTool::Cut)
    {
        Blow(EVNBlow::Cut, 1.0f);
        return;
    }
    Steer.bCharging = true;
    // Button 1 is the peen and every other number the flat face. ReleaseCharge has to use the same
    // mapping, or it would not recognise its own charge.
    Steer.ChargeBlow = Button == 1 ? EVNBlow::Peen : EVNBlow::Flat;
    Steer.ChargeStartedAt = Smith.Now();
}

void FVNSmithControls::ReleaseCharge(int32 Button)
{
    const EVNBlow Type = Button == 1 ? EVNBlow::Peen : EVNBlow::Flat;
    // Only the button that began the charge can end it; releasing the other one leaves the charge
    // running.
    if (!Steer.bCharging || Steer.ChargeBlow != Type)
    {
        return;
    }
    // Read before the flag falls, because ChargeShare answers 0 as soon as bCharging is false.
    const float Charge = ChargeShare();
    Steer.bCharging = false;
    Blow(Type, Charge);
}

bool FVNSmithControls::Blow(EVNBlow Type, float Charge)
{
    const double Time = Smith.Now();
    // A blow inside the cooldown is dropped, not queued. After ReleaseCharge its charge is gone
    // too, so the smith has to charge again.
    if (Smith.WorkingAt != EVNStation::Anvil || !Smith.GetWorld() || Time < Steer.NextBlowAt || Steer.bInspecting)
    {
        return false;
    }
    Steer.NextBlowAt = Time + Forging().BlowCooldown;
    // The blow carries the pose with it, so marking it as sent spares UploadPose from sending the
    // same one again.
    Steer.SentPose = Steer.LocalPose;
    Smith.ServerBlow(FVector(Steer.Cursor.X, Steer.Cursor.Y, 0.0), Steer.LocalPose, Type, Charge, Steer.Brush);
    return true;
}

void FVNSmithControls::SelectTool(int32 Slot)
{
    if (Smith.IsFloatingAtGrinder())
    {
        // A floating piece offers faces and profile only, and other slots keep the present mode.
        // This must be tested before the plain grinder below, where the remaining slots mean the
        // bevel.
        Steer.GrindMode = Slot == 1 ? EVNGrindMode::Faces : Slot == 2 ? EVNGrindMode::Profile : Steer.GrindMode;
        return;
    }
    if (Smith.WorkingAt == EVNStation::Grinder)
    {
        Steer.GrindMode = Slot == 1 ? EVNGrindMode::Faces : Slot == 2 ? EVNGrindMode::Profile : EVNGrindMode::Bevel;
        if (Slot >= 3)
        {
            // Moves the contact out to the bevel's place but keeps it on the side of the middle
            // where it already was.
            Steer.WheelAcross = Steer.WheelAcross < 0.0f ? -BevelAcross : BevelAcross;
        }
        return;
    }
    if (Slot == 1 || Slot == 2)
    {
        SetTool(Slot == 1 ? EVNSmithTool::Hammer : EVNSmithTool::Cut);
    }
}

void FVNSmithControls::SetTool(EVNSmithTool NewTool)
{
    Steer.Tool = NewTool;
    // Every choice of tool drops a running charge, even choosing the tool already held.
    Steer.bCharging = false;
}

void FVNSmithControls::ToggleEdge()
{
    if (Smith.WorkingAt == EVNStation::Grinder && Smith.Workpiece && Smith.Workpiece->bQuenched)
    {
        // Swaps the side of the wheel, no nearer to the middle than BevelAcross: 0.02 becomes
        // -0.05, while -0.08 becomes 0.08.
        const float Off = std::max(std::abs(Steer.WheelAcross), BevelAcross);
        Steer.WheelAcross = Steer.WheelAcross >= 0.0f ? -Off : Off;
        return;
    }
    if (Smith.WorkingAt != EVNStation::Anvil)
    {
        return;
    }
    // Flat, on the edge, on the second edge, flat again.
    const bool bWasOnEdge = Steer.LocalPose.bOnEdge;
    // Must come before the next line, which reads the new value. As (on edge, other edge) the
    // steps are (no, no), (yes, no), (yes, yes) and back to (no, no), so a flat bar does not keep
    // the other edge set.
    Steer.LocalPose.bOtherEdge = bWasOnEdge && !Steer.LocalPose.bOtherEdge;
    Steer.LocalPose.bOnEdge = !bWasOnEdge || Steer.LocalPose.bOtherEdge;
    Steer.LocalPose = Clamped(Steer.LocalPose);
}

void FVNSmithControls::SetGrinding(bool bOn)
{
    Steer.bGrinding = bOn && Smith.WorkingAt == EVNStation::Grinder;
    // Time not yet sent is discarded at both ends of a press, so a press shorter than one send
    // interval grinds nothing.
    Steer.GrindHeld = 0.0f;
}

void FVNSmithControls::SetAim(float Share)
{
    Steer.Aim = FMath::Clamp(Share, 0.0f, 1.0f);
}

void FVNSmithControls::SetAcross(float Metres)
{
    Steer.WheelAcross = FMath::Clamp(Metres, -AcrossLimit, AcrossLimit);
}

void FVNSmithControls::SetBrush(float Share)
{
    Steer.Brush = FMath::Clamp(Share, Forging().BrushMin, Forging().BrushMax);
}

void FVNSmithControls::SetCursor(const FVector2D& Centimetres)
{
    Steer.Cursor = FVector2D(FMath::Clamp(Centimetres.X, -double(CursorLimit), double(CursorLimit)),
                             FMath::Clamp(Centimetres.Y, -double(CursorLimit), double(CursorLimit)));
}

void FVNSmithControls::SetLocalPose(const FVNBarPose& Pose)
{
    Steer.LocalPose = Clamped(Pose);
}

bool FVNSmithControls::CursorPointOnBar(FVector& OutPoint) const
{
    const AVNWorkpiece* Bar = Smith.Workpiece.Get();
    if (!Bar || !Bar->Grid->IsUsable())
    {
        return false;
    }
    const FVNBarGrid& Grid = Bar->Grid;
    // The spot is sought as if the bar lay flat, with a fixed blow, no charge and full brush, so
    // the mark does not move with the charge or the brush. On edge only its along is used; the
    // across then comes from the metal's outer edge.
    FVNBarPose Flat = Steer.LocalPose;
    Flat.bOnEdge = false;
    const FVNBlowSpot Spot = BlowAt(*Bar, Steer.Cursor, Flat, EVNBlow::Flat, 0.0f, 1.0f);
    const int32 Column = CellIndex(Spot.Along, Grid.Cell, Grid.Along);
    if (Smith.WorkingAt == EVNStation::Anvil && Steer.LocalPose.bOnEdge && Steer.Tool == EVNSmithTool::Hammer)
    {
        const double Side = Steer.LocalPose.bOtherEdge ? -1.0 : 1.0;
        const float MinThickness = GetDefault<UVNForgingSettings>()->MinThickness;
        OutPoint = Bar->BarPointToWorld(Spot.Along, EdgeAcross(Grid, Column, Side, MinThickness), 0.0);
        return true;
    }
    const int32 Row = CellIndex(Spot.Across, Grid.Cell, Grid.Across);
    // Along and across go in as metres but the height as centimetres: half of a 0.01 m thickness
    // is 0.01 x 50 = 0.5, which puts the mark on the upper face.
    OutPoint = Bar->BarPointToWorld(Spot.Along, Spot.Across, Grid.ThicknessAt(Column, Row) * 50.0);
    return true;
}
