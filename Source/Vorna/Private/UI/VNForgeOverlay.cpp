/*
 * Draws the smithing overlay: a prompt near a station, the bar's heat and measures, views of the
 * bar and a help line for the tool in use. The HUD calls Draw through a registered drawer.
 * WorkingAt and the workpiece decide how far Draw goes: the prompt shows only when no station is
 * being worked, the readouts whenever there is a usable bar, the views and help only at work.
 * Shape and quality are worked out again at each draw, so they follow the grid and the settings
 * without any stored state.
 */
#include "Vorna/UI/VNForgeOverlay.h"

#include "VNForgeViews.h"

#include "Vorna/Characters/VNCharacter.h"
#include "Vorna/Crafting/BarGrid/VNBarHeat.h"
#include "Vorna/Crafting/BarGrid/VNBarScoring.h"
#include "Vorna/Crafting/VNSmithComponent.h"
#include "Vorna/Crafting/VNSmithy.h"
#include "Vorna/Crafting/VNWorkpiece.h"
#include "Vorna/Settings/VNForgingSettings.h"
#include "Vorna/UI/VNHUD.h"

#include "Framework/Canvas.h"

#include "Core/Format.h"
#include "Core/MathUtil.h"
#include "Core/StringUtil.h"

#include <algorithm>
#include <cmath>

namespace
{
// The HUD draws the overlay through its drawer, on the canvas it holds while it draws.
[[maybe_unused]] const bool bDrawerRegistered = [] {
    AVNHUD::ForgeOverlayDrawer() = [](AVNHUD& HUD, AVNCharacter& Character, float Width, float Height) {
        if (HUD.Canvas)
        {
            Vorna::ForgeOverlay::Draw(*HUD.Canvas, Character, Width, Height);
        }
    };
    return true;
}();

constexpr FLinearColor PromptColour(1.0f, 0.7f, 0.35f, 1.0f);
constexpr FLinearColor ScrapColour(1.0f, 0.3f, 0.2f, 1.0f);
constexpr FLinearColor ShapeFine(0.6f, 1.0f, 0.6f, 1.0f);
constexpr FLinearColor ShapeThin(1.0f, 0.55f, 0.4f, 1.0f);

// Goes by the station first and then by the bar: none, in the furnace, or elsewhere. A station
// without a prompt gives null, which Draw takes as nothing to show. The texts are literals, so the
// pointer stays valid.
const char* PromptFor(EVNStation Station, const AVNWorkpiece* Bar)
{
    const bool bFurnace = Bar && Bar->Spot == EVNWorkSpot::Furnace;
    switch (Station)
    {
    case EVNStation::Bench:
        // Tested before the furnace, so a scrap bar can be melted down from the bench even while
        // it lies in the fire.
        if (Bar && Bar->bScrap)
        {
            return "E: melt the scrap down";
        }
        return !Bar ? "E: pick what to make"
               : bFurnace ? "Your bar is in the furnace"
                          : "E: finish it (scored against the pattern)";
    case EVNStation::Furnace:
        return !Bar ? "Furnace: get a bar at the workbench first" : bFurnace ? "E: take the bar out" : "E: put the bar in";
    case EVNStation::Anvil:
        return !Bar      ? "Anvil: get a bar at the workbench first"
               : bFurnace ? "Anvil: take the bar out of the furnace first"
                          : "E: work the bar on the anvil";
    case EVNStation::Quench:
        return !Bar      ? "Quench tank: hardens a hot bar"
               : bFurnace ? "Quench: take the bar out of the furnace first"
                          : "E: quench it (sets its hardness)";
    case EVNStation::Grinder:
        return !Bar      ? "Grinding wheel: get a bar at the workbench first"
               : bFurnace ? "Grinder: take the bar out of the furnace first"
                          : "E: grind and sharpen it";
    default: return nullptr;
    }
}

// Tests from the hottest band down, and the limits aren't alike: heat equal to IdealHeat is
// already ideal, but heat equal to WorkHeat is still too cold. With WorkHeat 800 and IdealHeat
// 1000, 900 reads "workable" and 800 "too cold to work".
const char* BandOf(const AVNWorkpiece& Bar, const FVNForgeMaterial& Metal)
{
    if (Bar.Heat > Metal.BurnHeat)
    {
        return "BURNING";
    }
    if (Bar.Heat >= Metal.IdealHeat)
    {
        return "ideal";
    }
    return Bar.Heat > Metal.WorkHeat ? "workable" : "too cold to work";
}

const char* PlaceOf(EVNWorkSpot Spot)
{
    switch (Spot)
    {
    case EVNWorkSpot::Furnace: return "in the furnace";
    case EVNWorkSpot::Anvil: return "on the anvil";
    case EVNWorkSpot::Grinder: return "at the wheel";
    default: return "in hand";
    }
}

void DrawHeat(ICanvas& Canvas, const AVNWorkpiece& Bar, const FVNForgeMaterial& Metal, float Y0)
{
    const float Y1 = Y0 + 30.0f;
    // The gauge ends 15% above the burning point, so that mark stays inside it, and stretches for
    // a hotter bar so that Share can't pass 1. A BurnHeat of 1200 gives a top of 1380 and puts the
    // mark about 313 along the 360 width.
    const float HeatTop = std::max(Metal.BurnHeat * 1.15f, Bar.Heat.Get());
    const float Share = HeatTop > 0.0f ? Bar.Heat / HeatTop : 0.0f;
    // The floor of 650 is for the colour only; the gauge's length still follows the true heat.
    Vorna::ForgeOverlay::DrawBar(Canvas, 30.0f, Y1, 360.0f, 18.0f, Share, HeatColour(std::max(Bar.Heat.Get(), 650.0f), Metal));
    const std::pair<float, FLinearColor> Marks[] = {
        {Metal.WorkHeat, FLinearColor(1.0f, 1.0f, 1.0f, 1.0f)},
        {Metal.IdealHeat, FLinearColor(0.3f, 1.0f, 0.4f, 1.0f)},
        {Metal.BurnHeat, FLinearColor(1.0f, 0.2f, 0.15f, 1.0f)},
        {Metal.QuenchHeat, FLinearColor(0.35f, 0.6f, 1.0f, 1.0f)},
    };
    for (const auto& [Heat, Colour] : Marks)
    {
        // Clamped because nothing here holds the work, ideal and quench heats below the top.
        // Taking 1 off below centres the 3 wide mark on its heat.
        const float At = HeatTop > 0.0f ? FMath::Clamp(Heat / HeatTop, 0.0f, 1.0f) : 0.0f;
        Canvas.DrawRect(Colour, 30.0f + At * 360.0f - 1.0f, Y1 - 3.0f, 3.0f, 24.0f);
    }
    Canvas.DrawShadowedText(VNPrintf("%.0f C, %s (%s)", Bar.Heat.Get(), BandOf(Bar, Metal), PlaceOf(Bar.Spot.Get())),
                            FLinearColor::White, 30.0f, Y0 + 54.0f, 0.9f);
}

void DrawMeasures(ICanvas& Canvas, const AVNWorkpiece& Bar, const FVNForgePattern& Pattern, float Y0)
{
    const UVNForgingSettings& S = *GetDefault<UVNForgingSettings>();
    const double Finished = Pattern.FinishedVolume();
    // A pattern without volume shows 0% instead of dividing by zero.
    const double Share = Finished > 0.0 ? Bar.Grid->MetalVolume() / Finished : 0.0;
    Canvas.DrawShadowedText(VNPrintf("Metal %.0f%% of the piece's (scrap below %.0f%%)", Share * 100.0,
                                     Pattern.MinMetal * 100.0f),
                            Bar.bScrap ? ScrapColour : FLinearColor::White, 30.0f, Y0 + 76.0f, 0.9f);

    // Forging ends at the quench or once the bar is at the wheel. The flag picks the word "Shaped"
    // or "Shape", and its opposite tells ScoreShape that the bar is past forging.
    const bool bForging = !Bar.bQuenched && Bar.Spot != EVNWorkSpot::Grinder;
    const FVNShapeScore Score = ScoreShape(Bar.Grid, Pattern, S, !bForging);
    // A quenched bar is judged by the shape stored at the quench, so later grinding doesn't change
    // that part of its quality. Before that the live score stands in, which is why the text says
    // "if quenched now". Cracks and burning count in both cases.
    const float Quality = PieceQuality(Bar.bQuenched.Get() ? Bar.QuenchedShape.Get() : Score.Score, Bar.Cracks.Get(), Bar.Burn.Get(), S);
    const std::string Grade = GradeName(Quality, S);
    std::string Shape;
    if (Bar.bScrap)
    {
        Shape = "SCRAP";
    }
    else if (Bar.bQuenched)
    {
        Shape = VNPrintf("Shape set at the quench: %.0f%%   Quality %.0f%%: %s", Bar.QuenchedShape * 100.0f,
                         Quality * 100.0f, Grade.c_str());
    }
    else
    {
        // Goes into the line below as an argument, so the percent sign it ends with isn't read as
        // a format.
        const std::string Thin = Score.TooThin > 0.0f ? VNPrintf(", TOO THIN %.0f%%", Score.TooThin * 100.0f) : "";
        Shape = VNPrintf("%s %.0f%%: %s if quenched now   (outline off %.0f%%, length %.0f%%, thickness %.0f%%%s)",
                         bForging ? "Shaped" : "Shape", Quality * 100.0f, Grade.c_str(), Score.OutlineMiss * 100.0f,
                         Score.LengthMiss * 100.0f, Score.ThicknessMiss * 100.0f, Thin.c_str());
    }
    Canvas.DrawShadowedText(Shape, Score.TooThin > 0.0f ? ShapeThin : ShapeFine, 30.0f, Y0 + 98.0f, 0.9f);

    std::string Hardness = Bar.bQuenched.Get() ? VNPrintf("Hardness %.0f", Bar.Hardness.Get()) : std::string("Not quenched");
    // Sharpness is shown only for a pattern whose EdgeFrom is below 1.
    if (Pattern.EdgeFrom < 1.0f)
    {
        Hardness += VNPrintf("   Sharpness %.0f%%", EdgeSharpness(Bar.Grid, Pattern, S) * 100.0f);
    }
    if (Bar.Cracks > 0)
    {
        Hardness += VNPrintf("   Cracks %d", Bar.Cracks.Get());
    }
    if (Bar.Burn > 0.0f)
    {
        Hardness += VNPrintf("   Burned %.0f%%", Bar.Burn * 100.0f);
    }
    Canvas.DrawShadowedText(Hardness, FLinearColor::White, 30.0f, Y0 + 120.0f, 0.9f);
}

// The order of the tests sets what wins: inspecting hides the tool's help, then comes the anvil,
// then the floating piece at the grinder. Whatever is left gets the grinder's help with its three
// modes, so this is meant to be called only while a station is being worked, as Draw does.
std::string HelpLine(const UVNSmithComponent& Smith, const AVNWorkpiece* Bar)
{
    const UVNForgingSettings& S = *GetDefault<UVNForgingSettings>();
    if (Smith.Steered().bInspecting)
    {
        return "Inspecting: mouse turns the view, wheel zooms    F: back to work";
    }
    const double Brush = Smith.Steered().Brush * 100.0;
    if (Smith.WorkingAt == EVNStation::Anvil)
    {
        if (Smith.Steered().Tool == EVNSmithTool::Cut)
        {
            // The same keys do different things in the two views: A and D turn a floating piece
            // but slide one that isn't. A change to the controls therefore touches both texts.
            return S.bFloatingPiece ? "HOT CUT: click cuts along the line (the shorter piece falls away)    1: hammer    "
                                      "A D turn, W S roll    F: inspect    E: done"
                                    : "HOT CUT: click cuts along the line (the shorter piece falls away)    1: hammer    "
                                      "W A S D slide, wheel turns    F: inspect    E: done";
        }
        return S.bFloatingPiece
                   ? VNPrintf("HAMMER: left click the face, right click the peen (hold to hit harder)    wheel: brush "
                              "%.0f%%    A D turn, W S roll, R on edge / flat    2: hot cut    F: inspect    E: done",
                              Brush)
                   : std::string("HAMMER: left click the face, right click the peen (hold to hit harder)    2: hot cut   "
                                 " W A S D slide, wheel turns, R on edge / other edge / flat    F: inspect    E: done");
    }
    if (Smith.IsFloatingAtGrinder())
    {
        // Only two modes are told apart for a floating piece: any mode but Faces gets the
        // outline's text.
        return Smith.Steered().GrindMode == EVNGrindMode::Faces
                   ? VNPrintf("1 EVEN THICKNESS: hold left to grind the high metal down to the line    2: the outline    "
                              "wheel: pad %.0f%%    A D turn, W S roll    F: inspect    E: done",
                              Brush)
                   : VNPrintf("2 THE OUTLINE: hold left to grind off the metal outside the line (tinted)    1: even "
                              "thickness    wheel: pad %.0f%%    A D turn, W S roll    F: inspect    E: done",
                              Brush);
    }
    switch (Smith.Steered().GrindMode)
    {
    case EVNGrindMode::Faces:
        return "FACES: hold left to grind the high spots down to the finished thickness    Mouse: along    2: profile  "
               "3: bevel    F: inspect    E: done";
    case EVNGrindMode::Profile:
        return "PROFILE: hold left to grind the outline to the wireframe    Mouse: move the wheel    1: faces  3: bevel  "
               "  F: inspect    E: done";
    default:
    {
        const FVNForgePattern* Pattern = Bar ? Bar->GetPattern() : nullptr;
        // Without a bar or its pattern, the settings' BevelAngle stands in for the recipe.
        const float Recipe = Pattern ? Pattern->RecipeAngle(S) : S.BevelAngle;
        return VNPrintf("BEVEL %.0f deg (the recipe: %.0f; wheel changes it): hold left to sharpen the %s edge    "
                        "Mouse: along    R: the other edge    1: faces  2: profile    E: done",
                        Smith.Steered().BevelDegrees, Recipe, Smith.Steered().WheelAcross >= 0.0f ? "far" : "near");
    }
    }
}

void DrawHelpLine(ICanvas& Canvas, const std::string& Line, float Width)
{
    float LineWidth = 0.0f;
    float LineHeight = 0.0f;
    // Measured first because the line is centred by hand. It is then drawn twice, the dark copy
    // one unit right and down as a shadow.
    Canvas.GetTextSize(Line, 0.9f, LineWidth, LineHeight);
    const float X = Width / 2.0f - LineWidth / 2.0f;
    Canvas.DrawText(Line, FLinearColor(0.0f, 0.0f, 0.0f, 0.8f), X + 1.0f, 57.0f, 0.9f);
    Canvas.DrawText(Line, FLinearColor::White, X, 56.0f, 0.9f);
}
} // namespace

void Vorna::ForgeOverlay::Draw(ICanvas& Canvas, const AVNCharacter& Character, float Width, float Height)
{
    const UVNForgingSettings& S = *GetDefault<UVNForgingSettings>();
    const UVNSmithComponent* Smith = Character.SmithComp;
    if (!S.bForging || !Smith)
    {
        return;
    }
    const AVNWorkpiece* Bar = Smith->Workpiece.Get();
    if (Smith->WorkingAt == EVNStation::None)
    {
        const FVNStationInReach Found = FindNearestStation(&Character);
        // A result without a smithy means no station is in reach, so its Station isn't looked at.
        const char* Prompt = Found.Smithy ? PromptFor(Found.Station, Bar) : nullptr;
        if (Prompt)
        {
            Canvas.DrawShadowedText(Prompt, PromptColour, Width / 2.0f, Height / 2.0f + 40.0f, 1.2f, true);
        }
    }
    const FVNForgePattern* Pattern = Bar ? Bar->GetPattern() : nullptr;
    const FVNForgeMaterial* Metal = Bar ? Bar->GetMaterial() : nullptr;
    // Pattern and Metal are null without a bar, so testing them first guards the uses of Bar after
    // them. The cell count must also match the thickness values: if the grid counts 400 cells but
    // Thickness holds 390, no readouts or views are drawn, as they would work from a grid that
    // doesn't fit its data.
    const bool bUsable = Pattern && Metal && Bar->Grid->Along > 0 && Bar->Grid->Across > 0 &&
                         static_cast<size_t>(Bar->Grid->CellCount()) == Bar->Grid->Thickness.size();
    if (!bUsable)
    {
        return;
    }
    const bool bLow = Smith->WorkingAt == EVNStation::Anvil || Smith->IsFloatingAtGrinder();
    // At the anvil or with a floating piece the readouts sit at the bottom, out of the way of the
    // work. On a screen 1080 high they start at 890 and the last line is at 1010. Otherwise they
    // start at 90, below the help line at 56.
    const float Y0 = bLow ? Height - 190.0f : 90.0f;
    Canvas.DrawShadowedText(VNPrintf("%s %s", Metal->Name.c_str(), VNString::ToLower(Pattern->Name).c_str()),
                            PromptColour, 30.0f, Y0, 1.2f);
    DrawHeat(Canvas, *Bar, *Metal, Y0);
    DrawMeasures(Canvas, *Bar, *Pattern, Y0);
    if (Smith->WorkingAt == EVNStation::None)
    {
        return;
    }
    // Cells of no size lay nothing out (a bar's rows come from the network).
    if (std::isfinite(Bar->Grid->Cell) && Bar->Grid->Cell > 0.0f)
    {
        // Worked out once and given to both calls, so the marks use the same layout as the bar
        // they lie on.
        const FViewFrame Frame = MakeViewFrame(*Bar, *Pattern, S, Width, Height);
        DrawBarViews(Canvas, *Bar, *Pattern, *Metal, Frame);
        DrawWorldMarks(Canvas, *Smith, *Bar, Frame);
    }
    // Stands outside the test of the cell size, so the controls stay on screen even when the views
    // can't be laid out.
    DrawHelpLine(Canvas, HelpLine(*Smith, Bar), Width);
}
