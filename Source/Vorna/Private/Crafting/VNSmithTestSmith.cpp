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

// A missing bar fails the first test, so the later ones can dereference it. A quenched bar, or one
// without a pattern, a material or a usable grid, takes no test blows.
bool CanBeHammered(const AVNWorkpiece* Bar)
{
    return Bar && Bar->GetPattern() && Bar->GetMaterial() && !Bar->bQuenched && Bar->Grid->IsUsable();
}
} // namespace

// Strikes one frame's share of the blows StartTestSmithBlows ordered. A blow that can't be struck
// drops the count to zero, so the run ends here with its report; later calls return at the first
// check and don't report again.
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

// Callers must have checked the bar and its pattern, since both are dereferenced here. An outline
// with nothing inside reads 0% and doesn't count as covered.
std::string UVNSmithComponent::CoverageReport(const char* NotCovered) const
{
    const FVNCoverage Coverage = MeasureCoverage(Workpiece->Grid, *Workpiece->GetPattern(), Forging());
    const bool bCovered = Coverage.Inside >= 1 && Coverage.Missing == 0 && Coverage.Low == 0;
    // Missing and low both count against the share: 200 inside with 10 missing and 30 low gives (1
    // - 40 / 200) * 100 = 80%.
    const double Share =
        Coverage.Inside > 0 ? (1.0 - static_cast<double>(Coverage.Missing + Coverage.Low) / Coverage.Inside) * 100.0 : 0.0;
    return VNPrintf("%s (%.0f%% of the outline covered)", bCovered ? "covered, ready for the grinder" : NotCovered, Share);
}

// Strikes nothing itself: it sets the count that StepTestSmithSlices works down. Called during a
// run, it replaces the blows still owed and restarts the tally.
void UVNSmithComponent::StartTestSmithBlows(int32 Blows)
{
    if (!CanBeHammered(Workpiece.Get()) || Blows < 1)
    {
        return;
    }
    TestBlowsLeft = Blows;
    TestBlowsStruck = 0;
}

// Checks the bar again for each blow, because it can change between frames. False means no blow
// was struck and neither counter moved.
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
    // Unlike StrikeHammer, this hands over no strain array, strain amount or crack counter.
    ApplyBlow(BlowWorkspace, Bar.Grid.Edit(), Plan.At, Plan.Type, ChargedShare(Metal, Bar.Heat, Plan.Charge, Settings), Plan.Direction,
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
    // Scrap is judged once, after the run, not after each blow.
    Workpiece->CheckScrap();
    ShowToOwner(VNPrintf("The test smith struck %d blows: %s", TestBlowsStruck, CoverageReport("not covered yet").c_str()), 4.0f);
}

void UVNSmithComponent::TestSmithGrind()
{
    const UVNForgingSettings& Settings = Forging();
    const AVNSmithy* Smithy = Guard.GetWorkSmithy();
    // With no smithy at work, the tier 1 wheel is used.
    const FVNWheelTier* Wheel = Settings.GetWheelTier(Smithy ? Smithy->WheelTier.Get() : 1);
    if (!Workpiece || !Workpiece->GetPattern() || !Wheel || Workpiece->bScrap)
    {
        return;
    }
    AVNWorkpiece& Bar = *Workpiece;
    const FVNForgePattern& Pattern = *Bar.GetPattern();
    if (Bar.bQuenched)
    {
        GrindToBlank(Bar.Grid.Edit(), Pattern, EVNGrindMode::Bevel, Wheel, Settings);
        // Counts as one second at the recipe angle, in the angle-times-seconds form GrindPiece
        // also adds, so the sum divided by the seconds stays a mean angle.
        Bar.BevelAngleSum += Pattern.RecipeAngle(Settings);
        Bar.BevelSeconds += 1.0f;
    }
    else
    {
        GrindToBlank(Bar.Grid.Edit(), Pattern, EVNGrindMode::Faces, Wheel, Settings);
        GrindToBlank(Bar.Grid.Edit(), Pattern, EVNGrindMode::Profile, Wheel, Settings);
    }
    Bar.CheckScrap();
    const FVNShapeScore Score = ScoreShape(Bar.Grid, Pattern, Settings, true);
    ShowToOwner(Bar.bQuenched ? VNPrintf("The test smith ground the bevel: sharpness %.0f%%", EdgeSharpness(Bar.Grid, Pattern, Settings) * 100.0f)
                              : VNPrintf("The test smith ground the faces and the profile: shape %.0f%%", Score.Score * 100.0f),
                4.0f);
}
