// The smith component's work on the bar: blows and cuts at the anvil, grinding at the
// wheel and with the pad, and the bar's pose. Server only; every call checks again
// where the smith stands and what state the bar is in.
#include "Vorna/Crafting/VNSmithComponent.h"

#include "Vorna/Crafting/VNSmithy.h"
#include "Vorna/Crafting/VNWorkpiece.h"
#include "Vorna/Settings/VNForgingSettings.h"
#include "Vorna/Settings/VornaLog.h"
#include "VNSmithName.h"

#include "Core/Format.h"
#include "Core/Log.h"
#include "Core/MathUtil.h"

#include <algorithm>
#include <cmath>

namespace
{
const UVNForgingSettings& Forging()
{
    return *GetDefault<UVNForgingSettings>();
}

double Radians(double Degrees)
{
    return Degrees * 3.14159265358979323846 / 180.0;
}

// Maps a charge of 0..1 onto TapShare..1, so an uncharged tap still carries some force. With a
// TapShare of 0.2, a charge of 0.5 gives 0.5 * 0.8 + 0.2 = 0.6.
float TapScaled(float Charge, const UVNForgingSettings& Settings)
{
    return FMath::Clamp(Charge, 0.0f, 1.0f) * (1.0f - Settings.TapShare) + Settings.TapShare;
}
} // namespace

// Turns a cursor position into the bar's own frame: take off the pose's offset, undo its yaw, then
// scale centimetres to metres. At yaw 0, a cursor 10 cm past the bar's origin in Y gives Along
// 0.1; at yaw 90 the same spot on the bar lies at 10 cm in minus X.
FVNBlowSpot BlowAt(const AVNWorkpiece& Workpiece, const FVector2D& Cursor, const FVNBarPose& Pose, EVNBlow Type, float Charge,
                   float Brush)
{
    const double Yaw = Radians(Pose.Yaw);
    const double Dx = Cursor.X - Pose.X;
    const double Dy = Cursor.Y - Pose.Y;
    FVNBlowSpot Spot;
    Spot.Along = (std::cos(Yaw) * Dy - std::sin(Yaw) * Dx) * 0.01;
    Spot.Across = (std::sin(Yaw) * Dy + std::cos(Yaw) * Dx) * 0.01;
    // The cursor frame's X axis written as (Along, Across). At yaw 0 it is (0, 1), straight across
    // the bar; turning the bar slants it, which is how an angled cut is made.
    Spot.Direction = FVector2D(-std::sin(Yaw), std::cos(Yaw));
    Spot.Type = Type;
    // On edge, every blow but a cut becomes an edge blow, and Across then holds only a sign for
    // which edge is up, no longer a distance.
    if (Pose.bOnEdge && Type != EVNBlow::Cut)
    {
        Spot.Type = EVNBlow::Edge;
        Spot.Across = Pose.bOtherEdge ? -1.0 : 1.0;
    }
    const FVNForgeMaterial* Metal = Workpiece.GetMaterial();
    const UVNForgingSettings& Settings = Forging();
    Spot.Share = Metal ? Metal->BlowShareAt(Workpiece.Heat, Settings) * TapScaled(Charge, Settings) * Brush : 0.0f;
    return Spot;
}

// Slides the bar so the pattern's middle lies at the cursor frame's origin. A pattern 0.3 m long
// at offset 0.05 gives Y = -(0.15 + 0.05) * 100 = -20, and BlowAt then reads a cursor at 0 as
// Along 0.2, the middle of the pattern.
FVNBarPose StartPose(const AVNWorkpiece& Workpiece)
{
    const FVNForgePattern* Pattern = Workpiece.GetPattern();
    const FVNBarGrid& Grid = Workpiece.Grid;
    if (!Pattern || !Grid.IsUsable())
    {
        return FVNBarPose();
    }
    const UVNForgingSettings& Settings = Forging();
    const FVNMetalSpan Span = Grid.FindMetalSpan(Settings.MinThickness);
    const double Offset = (Span.bAny || Settings.bCentredPattern) ? Grid.PatternOrigin(Span, *Pattern, Settings).X : 0.0;
    FVNBarPose Pose;
    Pose.Y = static_cast<float>(-(Pattern->Length * 0.5 + Offset) * 100.0);
    return Pose;
}

// Stores the pose at the anvil, or at the wheel for an unquenched bar when floating pieces are on;
// otherwise the request is dropped silently and the old pose stays.
void UVNSmithComponent::SetBarPose(const FVNBarPose& NewPose)
{
    const bool bAtWheel = WorkingAt == EVNStation::Grinder && Workpiece && !Workpiece->bQuenched && Forging().bFloatingPiece;
    if (!Workpiece || (WorkingAt != EVNStation::Anvil && !bAtWheel))
    {
        return;
    }
    FVNBarPose Pose = NewPose;
    Pose.X = FMath::Clamp(Pose.X, -30.0f, 30.0f);
    Pose.Y = FMath::Clamp(Pose.Y, -55.0f, 55.0f);
    // fmod keeps the sign, so the two steps below bring the yaw into the half turn either side of
    // zero: 270 becomes -90, and -190 becomes 170.
    Pose.Yaw = std::fmod(Pose.Yaw, 360.0f);
    if (Pose.Yaw < 0.0f)
    {
        Pose.Yaw += 360.0f;
    }
    if (Pose.Yaw > 180.0f)
    {
        Pose.Yaw -= 360.0f;
    }
    Workpiece->Pose = Pose;
}

// Checks the station, the bar, the reach and the blow timing before it touches the pose, so a blow
// refused by those leaves the bar where it lay. The cut and hammer paths rely on the material
// check made here.
bool UVNSmithComponent::StrikeBlow(const FVector2D& Cursor, const FVNBarPose& WithPose, EVNBlow Type, float Charge, float Brush)
{
    const UVNForgingSettings& Settings = Forging();
    Brush = Settings.bFloatingPiece ? FMath::Clamp(Brush, Settings.BrushMin, Settings.BrushMax) : 1.0f;
    if (WorkingAt != EVNStation::Anvil || !Workpiece || !Workpiece->GetMaterial())
    {
        return false;
    }
    // The bar must still lie on this smith's anvil, soft and whole, with the smith beside it.
    if (Workpiece->Spot != EVNWorkSpot::Anvil || Workpiece->bQuenched || Workpiece->bScrap ||
        !Guard.InReachOf(GetOwner(), EVNStation::Anvil))
    {
        return false;
    }
    const double Time = Now();
    if (!Guard.IsBlowDue(Time))
    {
        return false;
    }
    SetBarPose(WithPose);
    const FVector2D Face = AVNSmithy::AnvilFaceHalfSize();
    if (!Settings.bFloatingPiece && (std::abs(Cursor.X) > Face.X || std::abs(Cursor.Y) > Face.Y))
    {
        ShowToOwner("That spot isn't over the anvil: slide the bar there (W A S D)", 3.0f);
        return false;
    }
    // Noted before the outcome is known, so a miss or a refused cut still counts as a blow. A
    // cursor off the anvil face has already returned and doesn't.
    Guard.NoteBlow(Time);
    // Uses the stored pose, not the one sent, so the blow lands by the limits SetBarPose applied.
    const FVNBlowSpot Spot = BlowAt(*Workpiece, Cursor, Workpiece->Pose, Type, Charge, Brush);
    return Spot.Type == EVNBlow::Cut ? StrikeCut(Spot) : StrikeHammer(Spot, Charge, Brush);
}

// Cuts along the line through the spot in its Direction. The charge plays no part, but the bar
// must be hotter than WorkHeat; exactly at it is too cold.
bool UVNSmithComponent::StrikeCut(const FVNBlowSpot& Spot)
{
    AVNWorkpiece& Bar = *Workpiece;
    if (Bar.Heat <= Bar.GetMaterial()->WorkHeat)
    {
        ShowToOwner("Too cold to cut: heat it first", 3.0f);
        return false;
    }
    const double Removed = ApplyCut(Bar.Grid.Edit(), FVector2D(Spot.Along, Spot.Across), Spot.Direction);
    if (Removed <= 0.0)
    {
        ShowToOwner("The cut line doesn't cross the bar", 2.0f);
        return false;
    }
    // Keeps one strain entry per thickness cell for the next hammer blow; entries added here start
    // at zero.
    Bar.Strain.resize(Bar.Grid->Thickness.size(), 0.0f);
    // Cubic metres to cubic centimetres: 0.000012 shows as 12.0.
    ShowToOwner(VNPrintf("Cut off %.1f cm3 of metal", Removed * 1000000.0), 3.0f);
    Bar.CheckScrap();
    return true;
}

// Tests for thinning first, then moves the metal, then picks one message to show. The thinning
// test and the thin count must run before ApplyBlow, since both need the grid as it was.
bool UVNSmithComponent::StrikeHammer(const FVNBlowSpot& Spot, float Charge, float Brush)
{
    const UVNForgingSettings& Settings = Forging();
    AVNWorkpiece& Bar = *Workpiece;
    const FVNForgePattern* Pattern = Bar.GetPattern();
    const FVector2D At(Spot.Along, Spot.Across);
    int32 ThinBefore = 0;
    if (Pattern)
    {
        if (Settings.bThinStops && BlowWouldThin(BlowWorkspace, Bar.Grid, *Pattern, Settings, At, Spot.Type, Spot.Share,
                                                 Spot.Direction, Brush))
        {
            ShowToOwner("That would go too thin: hit lighter (a quick tap), or somewhere thicker", 2.5f);
            return false;
        }
        // Compared with a second count after the blow, so only a blow that adds thin cells warns:
        // 4 before and 4 after says nothing, 5 after does.
        ThinBefore = CountThinCells(Bar.Grid, *Pattern, Settings);
    }
    const bool bCold = Bar.Heat <= Bar.GetMaterial()->WorkHeat;
    // Only cold blows strain the bar, and the tap share applies here too: with a TapShare of 0.2,
    // an uncharged cold tap adds 0.2 of ColdStrain.
    const float StrainPerBlow = bCold ? TapScaled(Charge, Settings) * Settings.ColdStrain : 0.0f;
    int32 NewCracks = 0;
    if (ApplyBlow(BlowWorkspace, Bar.Grid.Edit(), At, Spot.Type, Spot.Share, Spot.Direction, Settings, &Bar.Strain, StrainPerBlow,
                  &NewCracks, Brush) == 0)
    {
        ShowToOwner("Missed the bar", 2.0f);
        return false;
    }
    VN_LOG(LogVornaForge, Verbose, "%s struck the bar at %.0f C: %s", Vorna::Smithing::SmithName(GetOwner()).c_str(), Bar.Heat.Get(),
           bCold ? "cold" : "hot");
    // One line at most is shown: a crack outranks the cold warning, which outranks the thin one.
    // The second thin count comes last in its condition, so it is skipped unless a warning is due.
    if (NewCracks >= 1)
    {
        Bar.Cracks += NewCracks;
        ShowToOwner(VNPrintf("Too cold: it cracked! (%d %s)", Bar.Cracks.Get(), Bar.Cracks.Get() == 1 ? "crack" : "cracks"), 4.0f);
    }
    else if (bCold)
    {
        ShowToOwner("Too cold to work: back in the furnace (cold blows strain it, and it cracks)", 3.0f);
    }
    else if (Pattern && Settings.bThinWarning && Guard.IsTooThinLineDue(Now()) &&
             CountThinCells(Bar.Grid, *Pattern, Settings) > ThinBefore)
    {
        Guard.NoteTooThinLine(Now());
        ShowToOwner("Too thin there: under the finished thickness (red). That metal can't be put back", 3.0f);
    }
    Bar.CheckScrap();
    return true;
}

// GrindPiece and GrindAtPad dereference the smithy, the bar, its pattern and the wheel tier on the
// strength of this check, so dropping a condition here means adding it there.
bool UVNSmithComponent::CanGrindAtWheel() const
{
    const AVNSmithy* Smithy = Guard.GetWorkSmithy();
    return WorkingAt == EVNStation::Grinder && Smithy && Workpiece && Workpiece->GetPattern() &&
           Workpiece->Spot == EVNWorkSpot::Grinder && !Workpiece->bScrap && Forging().GetWheelTier(Smithy->WheelTier) &&
           Guard.InReachOf(GetOwner(), EVNStation::Grinder);
}

void UVNSmithComponent::GrindPiece(float Aim, float Seconds, EVNGrindMode Mode, float Across, float Angle)
{
    if (!CanGrindAtWheel())
    {
        return;
    }
    const UVNForgingSettings& Settings = Forging();
    AVNWorkpiece& Bar = *Workpiece;
    const FVNForgePattern& Pattern = *Bar.GetPattern();
    const FVNWheelTier* Wheel = Settings.GetWheelTier(Guard.GetWorkSmithy()->WheelTier);
    // The bevel goes with a quenched bar, and the faces and profile with an unquenched one; other
    // pairings are refused. The guard limits how often the reason is shown, not the refusal
    // itself.
    if ((Mode == EVNGrindMode::Bevel) != Bar.bQuenched)
    {
        if (Guard.TakeGrindRefusalLine(Now()))
        {
            ShowToOwner(Bar.bQuenched ? "It's hardened: the shape is set. Only the bevel now (3)"
                                      : "Sharpen it after quenching: grind the faces (1) and the profile (2) now",
                        3.0f);
        }
        return;
    }
    const FVNMetalSpan Span = Bar.Grid->FindMetalSpan(Settings.MinThickness);
    // First and Last are both included, hence the + 1: cells 10 to 59 at 0.005 m make 50 * 0.005 =
    // 0.25 m.
    const double Length = Span.bAny ? (Span.Last - Span.First + 1) * Bar.Grid->Cell : 0.0;
    // A random shift either way, divided by the bar's length, so a short bar wanders more: a
    // wobble of 0.005 on 0.25 m shifts the aim by up to 0.02. The 0.01 floor avoids dividing by
    // zero when no metal is found.
    const float Wobble = (2.0f * Bar.Stream.FRand() - 1.0f) * Wheel->Wobble / static_cast<float>(std::max(Length, 0.01));
    const float Contact = Aim + Wobble;
    // The wheel works for the time the guard grants, not the time the caller asked for.
    const float Granted = Guard.GrantGrindSeconds(Seconds, Now());
    switch (Mode)
    {
    case EVNGrindMode::Faces: GrindFaces(Bar.Grid.Edit(), Pattern, Contact, Granted, Wheel, Settings); break;
    case EVNGrindMode::Profile:
        GrindProfile(Bar.Grid.Edit(), Contact, FMath::Clamp(Across, -0.12f, 0.12f), Granted, Wheel, Settings);
        break;
    case EVNGrindMode::Bevel:
    {
        // An angle of zero or less means the default from the settings, which is held to the same
        // limits.
        const float BevelAngle =
            FMath::Clamp(Angle > 0.0f ? Angle : Settings.BevelAngle, Settings.BevelAngleMin, Settings.BevelAngleMax);
        GrindBevel(Bar.Grid.Edit(), Pattern, Contact, Across >= 0.0f ? 1.0f : -1.0f, BevelAngle, Granted, Wheel, Settings);
        // Weights each angle by its time: 2 s at 20 and 1 s at 26 give 66 over 3 s, a mean of 22.
        Bar.BevelAngleSum += BevelAngle * Granted;
        Bar.BevelSeconds += Granted;
        break;
    }
    }
    Bar.CheckScrap();
}

// Grinds a round patch under the cursor on a bar that isn't quenched. It refuses silently with
// false, and needs floating pieces and a grind layout, which is dereferenced below.
bool UVNSmithComponent::GrindAtPad(const FVector2D& Cursor, const FVNBarPose& WithPose, float Seconds, EVNGrindMode Mode,
                                   float Brush)
{
    const UVNForgingSettings& Settings = Forging();
    // CanGrindAtWheel has to come first, because it proves Workpiece is set before the next test
    // reads it.
    if (!CanGrindAtWheel() || Workpiece->bQuenched || !Settings.bFloatingPiece || !Workpiece->bGrindLayout ||
        Mode == EVNGrindMode::Bevel)
    {
        return false;
    }
    AVNWorkpiece& Bar = *Workpiece;
    const FVNWheelTier* Wheel = Settings.GetWheelTier(Guard.GetWorkSmithy()->WheelTier);
    // The checks above match what SetBarPose asks for at the wheel, so the pose is taken; it is
    // read back below with its limits applied.
    SetBarPose(WithPose);
    const FVNBarPose& Pose = Bar.Pose;
    const double Yaw = Radians(Pose.Yaw);
    const double Dx = Cursor.X - Pose.X;
    const double Dy = Cursor.Y - Pose.Y;
    // The same conversion as in BlowAt, giving (Along, Across) in metres.
    const FVector2D Centre((std::cos(Yaw) * Dy - std::sin(Yaw) * Dx) * 0.01, (std::sin(Yaw) * Dy + std::cos(Yaw) * Dx) * 0.01);
    const float Radius = FMath::Clamp(Brush, Settings.BrushMin, Settings.BrushMax) * Settings.GrindPadRadius;
    const float Amount = Guard.GrantGrindSeconds(Seconds, Now()) * Settings.GrindSpeed;
    if (Mode == EVNGrindMode::Faces)
    {
        PadGrindFaces(Bar.Grid.Edit(), *Bar.GetPattern(), Bar.GrindLayout->X, Bar.GrindLayout->Y, Centre, Radius, Amount,
                      Wheel->FaceRate, Settings);
    }
    else
    {
        PadGrindProfile(Bar.Grid.Edit(), *Bar.GetPattern(), Bar.GrindLayout->X, Bar.GrindLayout->Y, Centre, Radius, Amount,
                        Wheel->GrindRate, Settings);
    }
    Bar.CheckScrap();
    return true;
}
