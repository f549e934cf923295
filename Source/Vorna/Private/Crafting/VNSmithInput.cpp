// The smith component's input side on the owning machine: what the character's keys,
// mouse and wheel do at a station. Everything that changes the bar goes through the
// server calls (which run in place with authority); the rest is local state.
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
// Turns key, mouse and wheel input into local state and server calls. The station, the tool and
// whether the piece floats decide what an input moves: the cursor, the pose, the brush or the
// wheel's contact. A hammer blow runs from BeginCharge through ReleaseCharge to Blow, which sends
// the cursor, pose and brush as they then stand; a cut goes from BeginCharge straight to Blow.
// Move input for a floating piece is only stored here, and the component's tick uses it up.
// Inspection takes over look and wheel input and holds back blows.
const UVNForgingSettings& Forging()
{
    return *GetDefault<UVNForgingSettings>();
}

// In centimetres either way from the middle; the across limit below it is in metres.
constexpr float CursorLimit = 75.0f;
constexpr float AcrossLimit = 0.12f;
// The wheel's contact off the middle for the bevel and the edge toggle, metres.
constexpr float BevelAcross = 0.05f;

// Limits the place alone; the yaw and the edge flags pass through as given.
FVNBarPose Clamped(FVNBarPose Pose)
{
    Pose.X = FMath::Clamp(Pose.X, -30.0f, 30.0f);
    Pose.Y = FMath::Clamp(Pose.Y, -55.0f, 55.0f);
    return Pose;
}

// Wraps the yaw to half a turn either way, so repeated turning does not make it grow: 175 plus 10
// becomes -175.
float NormalisedYaw(float Yaw)
{
    return static_cast<float>(FRotator::NormalizeAxis(Yaw));
}
} // namespace

// A quenched bar does not float at the grinder: it is worked through Aim, WheelAcross and
// BevelDegrees instead of the cursor and pose.
bool UVNSmithComponent::IsFloatingAtGrinder() const
{
    return WorkingAt == EVNStation::Grinder && Workpiece && !Workpiece->bQuenched && Forging().bFloatingPiece;
}

bool UVNSmithComponent::IsSteering() const
{
    return WorkingAt == EVNStation::Anvil || IsFloatingAtGrinder();
}

AVNSmithy* UVNSmithComponent::FindNearestSmithy() const
{
    // The bar knows its smithy; only without one is every smithy of the world looked at.
    if (AVNSmithy* Own = Workpiece ? Workpiece->GetSmithy() : nullptr)
    {
        return Own;
    }
    const AActor* Owner = GetOwner();
    UWorld* World = Owner ? Owner->GetWorld() : nullptr;
    AVNSmithy* Nearest = nullptr;
    double Best = 0.0;
    for (AVNSmithy* Smithy : World ? World->GetActorsOfClass<AVNSmithy>() : std::vector<AVNSmithy*>())
    {
        const double Distance = FVector::DistSquared(Smithy->GetActorLocation(), Owner->GetActorLocation());
        // The first smithy is taken whatever its distance, since Best means nothing until then.
        // Squared distances order the same as plain ones.
        if (!Nearest || Distance < Best)
        {
            Nearest = Smithy;
            Best = Distance;
        }
    }
    return Nearest;
}

bool UVNSmithComponent::Interact()
{
    if (!GetOwner<APawn>())
    {
        return false;
    }
    // Leaving comes before the search, so a press while working leaves the station even when
    // another one is in reach.
    if (WorkingAt != EVNStation::None)
    {
        ServerLeave();
        return true;
    }
    const FVNStationInReach Found = FindNearestStation(GetOwner());
    if (!Found.Smithy)
    {
        return false;
    }
    // The menu is for a smith without a bar. When it can't be opened, the press falls through to
    // ServerUse, and UseStation answers with a line.
    if (Found.Station == EVNStation::Bench && !Workpiece && Forging().bForging && OpenForgeMenu(*Found.Smithy))
    {
        return true;
    }
    ServerUse(Found.Smithy, Found.Station);
    return true;
}

// Needs a locally controlled pawn whose player's HUD implements IVNSmithyMenus; false tells
// Interact to go on to the server call.
bool UVNSmithComponent::OpenForgeMenu(AVNSmithy& Smithy) const
{
    const APawn* Pawn = GetOwner<APawn>();
    const auto* Player = Pawn && Pawn->IsLocallyControlled() ? Cast<APlayerController>(Pawn->GetController()) : nullptr;
    auto* Menus = Player ? dynamic_cast<IVNSmithyMenus*>(Player->GetHUD()) : nullptr;
    if (!Menus)
    {
        return false;
    }
    Menus->OpenForgeMenu(&Smithy);
    return true;
}

void UVNSmithComponent::Pick(int32 Pattern, int32 Material)
{
    const FVNStationInReach Found = FindNearestStation(GetOwner());
    if (Found.Smithy)
    {
        ServerPick(Found.Smithy, Pattern, Material);
    }
}

void UVNSmithComponent::AddLookInput(const FVector2D& Look)
{
    const UVNForgingSettings& Settings = Forging();
    const double H = Look.X;
    const double V = Look.Y;
    if (bInspecting)
    {
        OrbitYaw += static_cast<float>(0.3 * H);
        OrbitPitch = FMath::Clamp(OrbitPitch + static_cast<float>(0.3 * V), -89.0f, 10.0f);
        PlaceInspectView();
        return;
    }
    if (WorkingAt == EVNStation::Grinder && !IsFloatingAtGrinder())
    {
        Aim = FMath::Clamp(Aim + Settings.AimPerPixel * static_cast<float>(H), 0.0f, 1.0f);
        WheelAcross = FMath::Clamp(WheelAcross + Settings.CursorPerPixel * static_cast<float>(V), -AcrossLimit, AcrossLimit);
        return;
    }
    if (!IsSteering())
    {
        return;
    }
    // CursorPerPixel is in metres, as the wheel's contact uses it above, while the cursor counts
    // centimetres.
    double Rate = Settings.CursorPerPixel * 100.0;
    const FVNForgePattern* Pattern = Workpiece ? Workpiece->GetPattern() : nullptr;
    // The floating rate depends on the pattern's length, so without a pattern or a smithy the
    // plain rate stays.
    const AVNSmithy* Smithy = Settings.bFloatingPiece && Pattern ? FindNearestSmithy() : nullptr;
    if (Smithy)
    {
        Rate = Settings.CursorScreenSpeed * Smithy->FloatCmPerPixel(WorkingAt, Pattern->Length);
    }
    // The vertical mouse moves across the bar (the anvil's x), the horizontal along it.
    Cursor.X = FMath::Clamp(Cursor.X + Rate * V, -double(CursorLimit), double(CursorLimit));
    Cursor.Y = FMath::Clamp(Cursor.Y + Rate * H, -double(CursorLimit), double(CursorLimit));
}

void UVNSmithComponent::AddMoveInput(float Forward, float Right)
{
    if (!IsSteering() || bInspecting)
    {
        return;
    }
    if (Forging().bFloatingPiece)
    {
        // Zero keeps the stored value, so a second call in the same frame that carries one axis
        // doesn't wipe the other. SteerFloatingPiece clears both.
        TurnInput = Right != 0.0f ? FMath::Clamp(Right, -1.0f, 1.0f) : TurnInput;
        RollInput = Forward != 0.0f ? FMath::Clamp(Forward, -1.0f, 1.0f) : RollInput;
        return;
    }
    const UWorld* World = GetWorld();
    // Metres per second to centimetres for this frame: a speed of 0.2 over 0.05 s slides the bar 1
    // cm. Without a world the step is 0.
    const float Step = Forging().BarSlideSpeed * 100.0f * (World ? World->GetDeltaSeconds() : 0.0f);
    LocalPose.X += Step * Forward;
    LocalPose.Y += Step * Right;
    LocalPose = Clamped(LocalPose);
}

void UVNSmithComponent::AddTurnInput(float Notches)
{
    const UVNForgingSettings& Settings = Forging();
    if (bInspecting)
    {
        // A positive notch brings the view nearer.
        OrbitDistance = FMath::Clamp(OrbitDistance - 6.0f * Notches, 20.0f, 160.0f);
        PlaceInspectView();
    }
    else if (IsFloatingAtGrinder() || (WorkingAt == EVNStation::Anvil && Settings.bFloatingPiece))
    {
        Brush = FMath::Clamp(Brush + Notches * Settings.BrushStep, Settings.BrushMin, Settings.BrushMax);
    }
    else if (WorkingAt == EVNStation::Grinder)
    {
        BevelDegrees = FMath::Clamp(BevelDegrees + 2.0f * Notches, Settings.BevelAngleMin, Settings.BevelAngleMax);
    }
    else if (WorkingAt == EVNStation::Anvil)
    {
        LocalPose.Yaw = NormalisedYaw(LocalPose.Yaw + Notches * Settings.BarTurnDegrees);
        LocalPose = Clamped(LocalPose);
    }
}

// How far the held blow is charged, from 0 to 1: with ChargeSeconds at 0.8, a hold of 0.4 s gives
// 0.5. The floor of 0.01 keeps a zero setting from dividing by zero. PreviewThinBlow reads it too,
// while the button is still down.
float UVNSmithComponent::ChargeShare() const
{
    if (!bCharging)
    {
        return 0.0f;
    }
    const double Held = (Now() - ChargeStartedAt) / std::max(Forging().ChargeSeconds, 0.01f);
    return static_cast<float>(FMath::Clamp(Held, 0.0, 1.0));
}

void UVNSmithComponent::BeginCharge(int32 Button)
{
    if (WorkingAt != EVNStation::Anvil || bCharging || bInspecting)
    {
        return;
    }
    // A cut has no charge: it strikes on the press at full strength and leaves bCharging false, so
    // the release that follows does nothing.
    if (Tool == EVNSmithTool::Cut)
    {
        Blow(EVNBlow::Cut, 1.0f);
        return;
    }
    bCharging = true;
    ChargeBlow = Button == 1 ? EVNBlow::Peen : EVNBlow::Flat;
    ChargeStartedAt = Now();
}

void UVNSmithComponent::ReleaseCharge(int32 Button)
{
    const EVNBlow Type = Button == 1 ? EVNBlow::Peen : EVNBlow::Flat;
    // Only the button that began the charge can release it; letting go of the other one leaves the
    // charge running.
    if (!bCharging || ChargeBlow != Type)
    {
        return;
    }
    // Read before bCharging is cleared, because ChargeShare gives 0 once it is false.
    const float Charge = ChargeShare();
    bCharging = false;
    Blow(Type, Charge);
}

bool UVNSmithComponent::Blow(EVNBlow Type, float Charge)
{
    const double Time = Now();
    if (WorkingAt != EVNStation::Anvil || !GetWorld() || Time < NextBlowAt || bInspecting)
    {
        return false;
    }
    // Local pacing between blows. FVNSmithGuard::IsBlowDue counts a blow as due after three
    // quarters of the same cooldown, so with 0.4 s here the guard asks for 0.3 s.
    NextBlowAt = Time + Forging().BlowCooldown;
    // The blow carries the pose with it, so UploadPose need not send the same one again.
    SentPose = LocalPose;
    ServerBlow(FVector(Cursor.X, Cursor.Y, 0.0), LocalPose, Type, Charge, Brush);
    return true;
}

void UVNSmithComponent::SelectTool(int32 Slot)
{
    if (IsFloatingAtGrinder())
    {
        // A floating piece has no bevel mode, so other slots keep the current mode.
        GrindMode = Slot == 1 ? EVNGrindMode::Faces : Slot == 2 ? EVNGrindMode::Profile : GrindMode;
        return;
    }
    if (WorkingAt == EVNStation::Grinder)
    {
        GrindMode = Slot == 1 ? EVNGrindMode::Faces : Slot == 2 ? EVNGrindMode::Profile : EVNGrindMode::Bevel;
        if (Slot >= 3)
        {
            // The bevel needs the contact off the middle; it stays on the side it was on, and an
            // exact middle goes to the plus side.
            WheelAcross = WheelAcross < 0.0f ? -BevelAcross : BevelAcross;
        }
        return;
    }
    if (Slot == 1 || Slot == 2)
    {
        SetTool(Slot == 1 ? EVNSmithTool::Hammer : EVNSmithTool::Cut);
    }
}

void UVNSmithComponent::SetTool(EVNSmithTool NewTool)
{
    Tool = NewTool;
    // A charge begun with the old tool is dropped, so its release strikes nothing.
    bCharging = false;
}

void UVNSmithComponent::ToggleEdge()
{
    if (WorkingAt == EVNStation::Grinder && Workpiece && Workpiece->bQuenched)
    {
        // Changing sides keeps the distance but never less than BevelAcross: 0.08 becomes -0.08,
        // while 0.02 becomes -0.05.
        const float Off = std::max(std::abs(WheelAcross), BevelAcross);
        WheelAcross = WheelAcross >= 0.0f ? -Off : Off;
        return;
    }
    if (WorkingAt != EVNStation::Anvil)
    {
        return;
    }
    // Flat, on the edge, on the second edge, flat again.
    const bool bWasOnEdge = LocalPose.bOnEdge;
    // The second edge is worked out first, because bOnEdge below depends on its new value. From
    // the first edge, bOtherEdge turns true and holds bOnEdge true; from the second edge both turn
    // false.
    LocalPose.bOtherEdge = bWasOnEdge && !LocalPose.bOtherEdge;
    LocalPose.bOnEdge = !bWasOnEdge || LocalPose.bOtherEdge;
    LocalPose = Clamped(LocalPose);
}

void UVNSmithComponent::SetGrinding(bool bOn)
{
    bGrinding = bOn && WorkingAt == EVNStation::Grinder;
    // The count starts again on press and release, so held time not yet sent is dropped.
    GrindHeld = 0.0f;
}

void UVNSmithComponent::SetAcross(float Metres)
{
    WheelAcross = FMath::Clamp(Metres, -AcrossLimit, AcrossLimit);
}

void UVNSmithComponent::SetBrush(float Share)
{
    Brush = FMath::Clamp(Share, Forging().BrushMin, Forging().BrushMax);
}

void UVNSmithComponent::SetCursor(const FVector2D& Centimetres)
{
    Cursor = FVector2D(FMath::Clamp(Centimetres.X, -double(CursorLimit), double(CursorLimit)),
                       FMath::Clamp(Centimetres.Y, -double(CursorLimit), double(CursorLimit)));
}

void UVNSmithComponent::SetLocalPose(const FVNBarPose& Pose)
{
    LocalPose = Clamped(Pose);
}
