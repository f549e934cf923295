// The smith component's tuning aids: the test smith's blows (server, a few each frame
// within a budget, so a long run never stalls other players), its grinding, and the
// forge watch, which sends planned blows one at a time through the normal blow path.
#include "Vorna/Crafting/VNSmithComponent.h"

#include "Vorna/Crafting/BarGrid/VNBarPlanning.h"
#include "Vorna/Crafting/BarGrid/VNBarScoring.h"
#include "Vorna/Crafting/VNWorkpiece.h"
#include "Vorna/Settings/VNForgingSettings.h"

#include "Framework/Pawn.h"
#include "World/World.h"

#include "Core/Clock.h"
#include "Core/Format.h"
#include "Core/MathUtil.h"

#include <algorithm>
#include <cmath>

namespace
{
const UVNForgingSettings& Forging()
{
    return *GetDefault<UVNForgingSettings>();
}

bool CanBeHammered(const AVNWorkpiece* Bar)
{
    return Bar && Bar->GetPattern() && Bar->GetMaterial() && !Bar->bQuenched && Bar->Grid.IsUsable();
}
} // namespace

void UVNSmithComponent::StepTestSmithSlices()
{
    if (TestBlowsLeft <= 0)
    {
        return;
    }
    const double Until = FPlatformTime::Seconds() + TestSmithFrameBudget;
    // At least one blow a frame, so a slow machine still gets there.
    do
    {
        if (!StrikeTestSmithBlow())
        {
            TestBlowsLeft = 0;
        }
    } while (TestBlowsLeft > 0 && FPlatformTime::Seconds() < Until);
    if (TestBlowsLeft == 0)
    {
        FinishTestSmithBlows();
    }
}

std::string UVNSmithComponent::CoverageReport(const char* NotCovered) const
{
    const FVNCoverage Coverage = MeasureCoverage(Workpiece->Grid, *Workpiece->GetPattern(), Forging());
    const bool bCovered = Coverage.Inside >= 1 && Coverage.Missing == 0 && Coverage.Low == 0;
    const double Share =
        Coverage.Inside > 0 ? (1.0 - static_cast<double>(Coverage.Missing + Coverage.Low) / Coverage.Inside) * 100.0 : 0.0;
    return VNPrintf("%s (%.0f%% of the outline covered)", bCovered ? "covered, ready for the grinder" : NotCovered, Share);
}

void UVNSmithComponent::StartTestSmithBlows(int32 Blows)
{
    if (!CanBeHammered(Workpiece.Get()) || Blows < 1)
    {
        return;
    }
    TestBlowsLeft = Blows;
    TestBlowsStruck = 0;
}

bool UVNSmithComponent::StrikeTestSmithBlow()
{
    if (!CanBeHammered(Workpiece.Get()))
    {
        return false;
    }
    const UVNForgingSettings& Settings = Forging();
    AVNWorkpiece& Bar = *Workpiece;
    const FVNForgeMaterial& Metal = *Bar.GetMaterial();
    const FVNPlannedBlow Plan = PlanTestSmithBlow(
        Bar.Grid, *Bar.GetPattern(), Settings, SafeChargeAcceptor(BlowWorkspace, Bar.Grid, *Bar.GetPattern(), Metal, Bar.Heat, Settings));
    if (!Plan.bValid)
    {
        return false;
    }
    ApplyBlow(BlowWorkspace, Bar.Grid, Plan.At, Plan.Type, ChargedShare(Metal, Bar.Heat, Plan.Charge, Settings), Plan.Direction,
              Settings);
    --TestBlowsLeft;
    ++TestBlowsStruck;
    return true;
}

void UVNSmithComponent::FinishTestSmithBlows()
{
    if (!Workpiece || !Workpiece->GetPattern())
    {
        return;
    }
    Workpiece->CheckScrap();
    ShowToOwner(VNPrintf("The test smith struck %d blows: %s", TestBlowsStruck, CoverageReport("not covered yet").c_str()), 4.0f);
}

void UVNSmithComponent::TestSmithGrind()
{
    const UVNForgingSettings& Settings = Forging();
    const AVNSmithy* Smithy = Guard.GetWorkSmithy();
    const FVNWheelTier* Wheel = Settings.GetWheelTier(Smithy ? Smithy->WheelTier : 1);
    if (!Workpiece || !Workpiece->GetPattern() || !Wheel || Workpiece->bScrap)
    {
        return;
    }
    AVNWorkpiece& Bar = *Workpiece;
    const FVNForgePattern& Pattern = *Bar.GetPattern();
    if (Bar.bQuenched)
    {
        GrindToBlank(Bar.Grid, Pattern, EVNGrindMode::Bevel, Wheel, Settings);
        Bar.BevelAngleSum += Pattern.RecipeAngle(Settings);
        Bar.BevelSeconds += 1.0f;
    }
    else
    {
        GrindToBlank(Bar.Grid, Pattern, EVNGrindMode::Faces, Wheel, Settings);
        GrindToBlank(Bar.Grid, Pattern, EVNGrindMode::Profile, Wheel, Settings);
    }
    Bar.CheckScrap();
    const FVNShapeScore Score = ScoreShape(Bar.Grid, Pattern, Settings, true);
    ShowToOwner(Bar.bQuenched ? VNPrintf("The test smith ground the bevel: sharpness %.0f%%", EdgeSharpness(Bar.Grid, Pattern, Settings) * 100.0f)
                              : VNPrintf("The test smith ground the faces and the profile: shape %.0f%%", Score.Score * 100.0f),
                4.0f);
}

void UVNSmithComponent::StartForgeWatch(int32 Blows, float Every)
{
    WatchBlowsLeft = std::max(Blows, 0);
    WatchEvery = FMath::Clamp(Every, 0.25f, 5.0f);
    WatchBlowsStruck = 0;
    NextWatchAt = GetWorld() ? Now() + WatchEvery : 0.0;
}

void UVNSmithComponent::StepForgeWatch(double Time)
{
    if (Time < NextWatchAt)
    {
        return;
    }
    if (WorkingAt != EVNStation::Anvil || !CanBeHammered(Workpiece.Get()))
    {
        WatchBlowsLeft = 0;
        return;
    }
    NextWatchAt = Time + WatchEvery;
    const UVNForgingSettings& Settings = Forging();
    AVNWorkpiece& Bar = *Workpiece;
    const FVNPlannedBlow Plan = PlanTestSmithBlow(
        Bar.Grid, *Bar.GetPattern(), Settings,
        SafeChargeAcceptor(BlowWorkspace, Bar.Grid, *Bar.GetPattern(), *Bar.GetMaterial(), Bar.Heat, Settings));
    if (!Plan.bValid)
    {
        ShowToOwner(VNPrintf("The test smith stopped after %d blows: %s", WatchBlowsStruck, CoverageReport("no safe blow left").c_str()),
                    6.0f);
        WatchBlowsLeft = 0;
        return;
    }
    // A peen whose line runs along the bar needs the bar turned across the anvil.
    const bool bTurn = Plan.Type == EVNBlow::Peen && std::abs(Plan.Direction.X) > 0.5;
    LocalPose.bOnEdge = false;
    LocalPose.bOtherEdge = false;
    LocalPose.Yaw = bTurn ? 90.0f : 0.0f;
    LocalPose.X = FMath::Clamp(LocalPose.X, -30.0f, 30.0f);
    LocalPose.Y = FMath::Clamp(LocalPose.Y, -55.0f, 55.0f);
    RollAngle = 0.0f;
    const double Yaw = LocalPose.Yaw * 3.14159265358979323846 / 180.0;
    const double Along = Plan.At.X;
    const double Across = Plan.At.Y;
    Cursor.X = FMath::Clamp(LocalPose.X + (std::cos(Yaw) * Across - std::sin(Yaw) * Along) * 100.0, -75.0, 75.0);
    Cursor.Y = FMath::Clamp(LocalPose.Y + (std::sin(Yaw) * Across + std::cos(Yaw) * Along) * 100.0, -75.0, 75.0);
    Blow(Plan.Type, Plan.Charge);
    --WatchBlowsLeft;
    ++WatchBlowsStruck;
    if (WatchBlowsLeft == 0)
    {
        ShowToOwner(VNPrintf("The test smith struck %d blows", WatchBlowsStruck), 4.0f);
    }
}
