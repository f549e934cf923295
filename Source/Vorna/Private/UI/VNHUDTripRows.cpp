// The heads-up display's trip display (on a trip: where to, sections,
// progress, the status line, the barrier, the abort hint and hold, the wall
// warning with its beep) and the gateway display (off a trip: seals, combat,
// the gateway prompt; test-course pads come with the test-course hub).
#include "VNHUDFrame.h"

#include "Vorna/Characters/Combat/VNHealthComponent.h"
#include "Vorna/Characters/VNCharacter.h"
#include "Vorna/Settings/VNGatewaySettings.h"
#include "Vorna/Settings/VNGenerationSettings.h"
#include "Vorna/Settings/VNPathwaySettings.h"
#include "Vorna/TestCourses/VNTestCourseHub.h"
#include "Vorna/Travel/VNBarrier.h"
#include "Vorna/Travel/VNGateway.h"
#include "Vorna/Travel/VNTravelSubsystem.h"
#include "Vorna/Travel/VNTravellerComponent.h"
#include "Vorna/UI/VNBeep.h"
#include "Vorna/UI/VNHUD.h"

#include "Core/Clock.h"
#include "Core/Format.h"

#include <algorithm>
#include <cmath>

using namespace Vorna::HUDColours;
using Vorna::HUDRows::LineHeight;
using Vorna::HUDRows::RowGap;
using Vorna::HUDRows::TopRightInset;

namespace
{
// The barrier line is the trip display's lowest row at the top, the abort hint its highest at the bottom.
constexpr float BarrierLineY = 108.0f;
// The top of the trip display's title, where no party row is in its way.
constexpr float TripDisplayTop = 20.0f;
// Measured up from the window's bottom. The hold bar at H - 84 starts 26 px below this, which is
// one LineHeight plus RowGap.
constexpr float AbortHintRise = 110.0f;

// The leading spaces part the pace from the seconds before it on the status line; a pace that is
// neither Wave nor Lull adds nothing.
const char* PaceTail(EVNPace Pace)
{
    return Pace == EVNPace::Wave ? "    WAVE" : (Pace == EVNPace::Lull ? "    lull" : "");
}
} // namespace

// Needs the party rows drawn earlier in the same frame: their boxes decide how far down the
// display starts. Down first holds that shift alone, and takes in the section row only for the
// lines under it.
void FVNHUDFrame::DrawTripRows()
{
    float Down = TripDisplayDrop();
    HUD.DrawShadowedText(VNPrintf("PATHWAY to %s", View.Destination.c_str()), W / 2, 20 + Down, Cyan, true, 1.3f);
    if (View.Sections > 0)
    {
        const std::string Line = View.Section >= 1 ? VNPrintf("Section %d of %d: %s", View.Section, View.Sections,
                                                              View.SectionName.c_str())
                                                   : VNPrintf("%d sections ahead", View.Sections);
        // Beside the bar where the window is wide enough, else on a row of its own under it.
        if (SectionRowDrop() > 0.0f)
        {
            HUD.DrawShadowedText(Line, W / 2, 80 + Down, Cyan, true, 1.0f);
        }
        else
        {
            HUD.DrawShadowedText(Line, W - 290, 60 + Down, Cyan, false, 1.0f);
        }
    }
    HUD.DrawBar(W / 2 - 250, 52 + Down, 500, 20, View.Progress, Cyan);
    HUD.DrawShadowedText(VNPrintf("%.0f%%", View.Progress * 100.0f), W / 2, 52 + Down, White, true, 1.0f);
    // Added only now, so that the title, bar and section line stay put. When the section line took
    // the row at 80, the status line goes to 106 and the barrier line to 134, both before any
    // party shift.
    Down += SectionRowDrop();
    DrawStatusLine(80 + Down);
    if (const AVNBarrier* Barrier = View.Barrier.Get(); Barrier && Barrier->HealthComp)
    {
        const UVNHealthComponent& Health = *Barrier->HealthComp;
        // A Max of zero would divide by zero, so it reads as 0%; 45 of 60 gives 75%.
        const float Share = Health.Max > 0.0f ? Health.Current / Health.Max * 100.0f : 0.0f;
        HUD.DrawShadowedText(VNPrintf("A barrier blocks the way: shoot it down (%.0f%%)", Share), W / 2,
                             BarrierLineY + Down, FLinearColor(0.8f, 0.55f, 1.0f, 1.0f), true, 1.0f);
    }
    DrawAbortHint();
    if (ShowsWallWarning())
    {
        DrawWallWarning();
    }
    if (View.AbortFraction > 0.0f)
    {
        HUD.DrawBar(W / 2 - 120, H - 84, 240, 14, View.AbortFraction, Orange);
    }
}

float FVNHUDFrame::TripDisplayDrop() const
{
    // The party rows come first: where one reaches the trip display (the bar's left edge, or the
    // section line's), the whole display moves down below it, rows kept together.
    const float Left = std::min(W / 2 - 250, W - 290);
    // Starting at 0 means the display never moves up. At W = 1280 Left is 390, so a row with Right
    // 400 and Bottom 70 counts as in the way and gives 70 + 6 - 20 = 56; the lowest such row wins.
    float Drop = 0.0f;
    for (size_t Index = 0; Index < TopLeftRowCount; ++Index)
    {
        const FRowBox& Row = TopLeftRows[Index];
        if (Row.Right + RowGap > Left)
        {
            Drop = std::max(Drop, Row.Bottom + RowGap - TripDisplayTop);
        }
    }
    return Drop;
}

float FVNHUDFrame::SectionRowDrop() const
{
    // Right of the bar the section line would lie on it in a window under 1080 px wide.
    const bool bOnBar = View.Sections > 0 && W - 290 < W / 2 + 250 + RowGap;
    return bOnBar ? LineHeight + RowGap : 0.0f;
}

void FVNHUDFrame::DrawStatusLine(float Y)
{
    // Rush shows only above 5% and the party count only from two up, so a lone walker's line stays
    // short.
    const std::string Rush = View.Rush > 0.05f ? VNPrintf("    Rushing %.0f%%", View.Rush * 100.0f) : std::string();
    const std::string Inside = View.Inside > 1 ? VNPrintf("    Party inside %d", View.Inside) : std::string();
    const std::string Line = VNPrintf("Level %.0f    Difficulty %.1f    Creatures %d    %.0f s%s%s%s", View.Level,
                                      View.Difficulty, View.Alive, View.TripSeconds, PaceTail(View.Pace), Rush.c_str(),
                                      Inside.c_str());
    // std::clamp passes a NaN through, so it is caught first and gets the mildest colour. A
    // difficulty of 3 lies halfway between yellow and red; 6 and above is full red.
    const float Heat = std::isnan(View.Difficulty) ? 0.0f : std::clamp(View.Difficulty / 6.0f, 0.0f, 1.0f);
    const FLinearColor Colour =
        FLinearColor::LerpUsingHSV(FLinearColor(1.0f, 0.9f, 0.3f, 1.0f), FLinearColor(1.0f, 0.15f, 0.1f, 1.0f), Heat);
    HUD.DrawShadowedText(Line, W / 2, Y, Colour, true, 1.0f);
}

void FVNHUDFrame::DrawAbortHint()
{
    std::string Hint = "Hold Q to abort";
    // The section restart is tested first, so the penalty text appears only when that does not
    // apply. A loss of 0.25 reads as 25%.
    if (View.Sections > 0 && GetDefault<UVNGenerationSettings>()->bAbortFromSections)
    {
        Hint = "Hold Q to abort (back to this section's start)";
    }
    else if (const UVNGatewaySettings& Gateways = *GetDefault<UVNGatewaySettings>(); Gateways.bAbortPenalty)
    {
        Hint = VNPrintf("Hold Q to abort (thrown back %.0f%% of the way)", Gateways.AbortProgressLoss * 100.0f);
    }
    HUD.DrawShadowedText(Hint, W / 2, H - AbortHintRise, Grey, true, 1.0f);
}

void FVNHUDFrame::DrawWallWarning()
{
    const float T = std::clamp(View.WallTouch, 0.0f, 1.0f);
    const FLinearColor Frame(1.0f, 0.1f, 0.05f, 0.25f + 0.35f * T);
    // The bands grow from 30 to 140 px as the touch goes from 0 to 1, while their opacity goes
    // from 0.25 to 0.6.
    const float B = 30.0f + 110.0f * T;
    HUD.DrawRect(Frame, 0, 0, W, B);
    HUD.DrawRect(Frame, 0, H - B, W, B);
    // The side bands run only between the top and bottom ones: overlapping translucent corners
    // would show darker.
    HUD.DrawRect(Frame, 0, B, B, H - 2 * B);
    HUD.DrawRect(Frame, W - B, B, B, H - 2 * B);
    HUD.DrawShadowedText("Off the walls! The pathway will drop you out", W / 2, BelowTripDisplay(0.3f * H),
                         FLinearColor(1.0f, 0.35f, 0.25f, 1.0f), true, 1.3f);
    const double Now = FPlatformTime::Seconds();
    // The next time is kept on the HUD because this frame object is gone after one draw. The pause
    // shrinks from 0.5 s at a light touch to 0.12 s at a full one, whatever the frame rate.
    if (Now >= HUD.NextBeepTime)
    {
        PlayBeep(600.0f + 500.0f * T, 0.08f, 0.5f);
        HUD.NextBeepTime = Now + 0.5 - 0.38 * T;
    }
}

bool FVNHUDFrame::ShowsWallWarning() const
{
    return View.bTravelling && View.WallTouch > 0.0f && GetDefault<UVNPathwaySettings>()->bWallTouchWarning;
}

float FVNHUDFrame::BelowTripDisplay(float Y) const
{
    // The barrier line's row is reserved even with no barrier there, so rows below don't jump when
    // one appears. Undisplaced, the limit is 108 + 26 = 134: in a window 400 high, a row meant for
    // 120 is drawn at 134.
    const float BarrierLine = BarrierLineY + TripDisplayDrop() + SectionRowDrop();
    return View.bTravelling ? std::max(Y, BarrierLine + LineHeight + RowGap) : Y;
}

float FVNHUDFrame::AboveAbortHint(float Y, float RowsHeight) const
{
    // Y is the top of a block RowsHeight tall. With H = 720 and a block of 40 it can start no
    // lower than 720 - 110 - 6 - 40 = 564.
    return View.bTravelling ? std::min(Y, H - AbortHintRise - RowGap - RowsHeight) : Y;
}

void FVNHUDFrame::DrawGatewayRows()
{
    const float Sealed = Travel.SealedSecondsLeft();
    // Worked out even when nothing is sealed, since the combat line below is placed from it.
    const float SealedY = ClearOfTopLeftRows(30);
    if (Sealed > 0.0f)
    {
        HUD.DrawShadowedText(VNPrintf("Gateways sealed: %.0f s", CeilSeconds(Sealed)), W - TopRightInset, SealedY,
                             View.bPenalty ? FLinearColor(1.0f, 0.3f, 0.2f, 1.0f) : Grey, false, 1.0f);
    }
    if (const AVNGateway* Gateway = Character.FindGatewayInReach())
    {
        DrawGatewayPrompt(*Gateway);
        // The prompt already tells of combat, and it uses the same spot as a pad's text, so both
        // are skipped.
        return;
    }
    int32 Course = 0;
    std::string Pad;
    if (AVNTestCourseHub::FindPad(&Character, Course, Pad))
    {
        HUD.DrawShadowedText("E: " + Pad, W / 2, H / 2 + 40, FLinearColor(0.8f, 0.65f, 1.0f, 1.0f), true, 1.2f);
    }
    if (const float Combat = Travel.CombatSecondsLeft(); Combat > 0.0f)
    {
        // Under the seals' line, wherever that went.
        const float Y = ClearOfTopLeftRows(std::max(52.0f, SealedY + 22.0f));
        HUD.DrawShadowedText(VNPrintf("In combat: gateways shut for %.0f s", CeilSeconds(Combat)), W - TopRightInset,
                             Y, FLinearColor(1.0f, 0.6f, 0.3f, 1.0f), false, 1.0f);
    }
}

void FVNHUDFrame::DrawGatewayPrompt(const AVNGateway& Gateway)
{
    HUD.DrawShadowedText(GatewayPrompt(Gateway), W / 2, H / 2 + 40, Cyan, true, 1.1f);
}

std::string FVNHUDFrame::GatewayPrompt(const AVNGateway& Gateway) const
{
    const char* Name = Gateway.GatewayName.c_str();
    // The first reason that bars travel wins: seal, then combat, then having nowhere to go.
    // Destinations are listed only once the first two have passed.
    if (Travel.SealedSecondsLeft() > 0.0f)
    {
        return VNPrintf("%s is sealed", Name);
    }
    if (const float Combat = Travel.CombatSecondsLeft(); Combat > 0.0f)
    {
        return VNPrintf("In combat: %s opens in %.0f s", Name, CeilSeconds(Combat));
    }
    const UVNTravelSubsystem* Subsystem = UVNTravelSubsystem::Get(Character.GetWorld());
    // Without a subsystem the list is empty, which gives the same text as having discovered
    // nothing.
    const std::vector<AVNGateway*> Places =
        Subsystem ? Subsystem->ListDestinations(&Character, &Gateway) : std::vector<AVNGateway*>();
    if (Places.empty())
    {
        return VNPrintf("%s can't take you anywhere yet: walk to another gateway to discover it", Name);
    }
    if (Places.size() == 1)
    {
        // World units are centimetres, and height is ignored: 25000 units apart on the ground
        // reads as 250 m.
        const double Metres = FVector::Dist2D(Gateway.GetActorLocation(), Places[0]->GetActorLocation()) * 0.01;
        return VNPrintf("E: travel from %s to %s (%.0f m)", Name, Places[0]->GatewayName.c_str(), Metres);
    }
    return VNPrintf("E: travel from %s (%d places you've found)", Name, static_cast<int32>(Places.size()));
}
