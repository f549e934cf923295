// The smithy overlay drawn on a recording canvas: the station prompts, where
// the bar block sits, its heat band and measures, and the help line.
#include "UI/ForgeOverlayTestWorld.h"
#include "Crafting/SmithSteerSupport.h"

#include "Core/Format.h"

#include <gtest/gtest.h>

// Each test puts the character and the bar into a known state, calls Draw, and reads the recorded
// items back through Text or the canvas's item list. Draw clears the canvas first, so an item
// pointer is good only until the next Draw. The expected positions are pixels on the default 1280
// by 720 canvas, and the expected texts repeat the overlay's wording, so a change of layout or
// wording has to be made here too.
TEST_F(FForgeOverlayTest, ThePromptNamesWhatTheStationInReachDoes)
{
    enum class EBar
    {
        None,
        InFurnace,
        InHand,
        Scrap,
    };
    struct FCase
    {
        EVNStation Station;
        EBar Bar;
        const char* Prompt;
    };
    const FCase Cases[] = {
        {EVNStation::Bench, EBar::None, "E: pick what to make"},
        {EVNStation::Bench, EBar::InFurnace, "Your bar is in the furnace"},
        {EVNStation::Bench, EBar::InHand, "E: finish it (scored against the pattern)"},
        {EVNStation::Bench, EBar::Scrap, "E: melt the scrap down"},
        {EVNStation::Furnace, EBar::None, "Furnace: get a bar at the workbench first"},
        {EVNStation::Furnace, EBar::InFurnace, "E: take the bar out"},
        {EVNStation::Furnace, EBar::InHand, "E: put the bar in"},
        {EVNStation::Anvil, EBar::InFurnace, "Anvil: take the bar out of the furnace first"},
        {EVNStation::Anvil, EBar::InHand, "E: work the bar on the anvil"},
        {EVNStation::Quench, EBar::None, "Quench tank: hardens a hot bar"},
        {EVNStation::Grinder, EBar::InHand, "E: grind and sharpen it"},
    };
    for (const FCase& Case : Cases)
    {
        SCOPED_TRACE(Case.Prompt);
        // The fixture is torn down and set up again for every row, in this order, so no bar, heat
        // or scrap flag carries over. The last world is left for gtest's own TearDown.
        TearDown();
        SetUp();
        if (Case.Bar != EBar::None)
        {
            ASSERT_TRUE(Pick("Knife", "Iron"));
        }
        // A scrap row also goes through the furnace. At the bench it must still offer to melt the
        // bar down, so scrap wins over "Your bar is in the furnace".
        if (Case.Bar == EBar::InFurnace || Case.Bar == EBar::Scrap)
        {
            ASSERT_TRUE(Use(EVNStation::Furnace));
        }
        if (Case.Bar == EBar::Scrap)
        {
            Bar()->bScrap = true;
        }
        // Standing comes after the furnace was used, so the station in reach is the row's own.
        StandAt(Case.Station);
        Draw();
        const FCanvasItem* Prompt = Text(Case.Prompt);
        ASSERT_NE(Prompt, nullptr);
        EXPECT_EQ(Prompt->Scale, 1.2f);
        EXPECT_NEAR(Prompt->X + Prompt->Width / 2.0f, 640.0f, 0.01f) << "centred";
        EXPECT_EQ(Prompt->Y, 400.0f);
    }
}

TEST_F(FForgeOverlayTest, AwayFromTheSmithyWithoutABarNothingIsDrawn)
{
    Character->SetActorLocation(FVector(0.0, -5000.0, 100.0));
    Draw();
    EXPECT_TRUE(Canvas.GetItems().empty());
    // The bench with no bar does give a prompt, so back in reach of it only the switch can explain
    // an empty canvas.
    GetMutableDefault<UVNForgingSettings>()->bForging = false;
    StandAt(EVNStation::Bench);
    Draw();
    EXPECT_TRUE(Canvas.GetItems().empty()) << "forging switched off draws nothing";
}

TEST_F(FForgeOverlayTest, TheBarBlockShowsTheHeatBandAndTheMeasures)
{
    ASSERT_TRUE(Pick("Knife", "Iron"));
    Character->SetActorLocation(FVector(0.0, -5000.0, 100.0));
    const FVNForgeMaterial& Iron = *Bar()->GetMaterial();
    struct FCase
    {
        float Heat;
        const char* Band;
    };
    // The rows sit on the band limits: a heat equal to WorkHeat is still too cold and one equal to
    // BurnHeat is still ideal, and one degree more tips either over.
    const FCase Cases[] = {
        {Iron.WorkHeat, "too cold to work"},
        {Iron.WorkHeat + 1.0f, "workable"},
        {Iron.IdealHeat, "ideal"},
        {Iron.BurnHeat, "ideal"},
        {Iron.BurnHeat + 1.0f, "BURNING"},
    };
    for (const FCase& Case : Cases)
    {
        SCOPED_TRACE(Case.Band);
        Bar()->Heat = Case.Heat;
        Draw();
        const FCanvasItem* Line = Text(" C, ");
        ASSERT_NE(Line, nullptr);
        EXPECT_EQ(Line->Text, VNPrintf("%.0f C, %s (in hand)", Case.Heat, Case.Band));
        EXPECT_EQ(Line->Y, 90.0f + 54.0f) << "in hand away from any station the block starts at 90";
    }
    ASSERT_NE(Text("Iron knife"), nullptr) << "the metal, then the pattern in lower case";
    EXPECT_EQ(Text("Iron knife")->Y, 90.0f);
    ASSERT_NE(Text("Metal "), nullptr);
    EXPECT_NE(Text("Metal ")->Text.find("(scrap below 50%)"), std::string::npos);
    ASSERT_NE(Text("Shaped "), nullptr) << "still being forged";
    EXPECT_NE(Text("Shaped ")->Text.find(" if quenched now   (outline off "), std::string::npos);
    ASSERT_NE(Text("Not quenched"), nullptr);
    EXPECT_NE(Text("Not quenched")->Text.find("   Sharpness "), std::string::npos) << "the knife has an edge";

    Bar()->bScrap = true;
    Bar()->Cracks = 2;
    Bar()->Burn = 0.25f;
    Draw();
    ASSERT_NE(Text("SCRAP"), nullptr);
    EXPECT_EQ(Text("Metal ")->Color.R, 1.0f);
    EXPECT_EQ(Text("Metal ")->Color.G, 0.3f);
    EXPECT_NE(Text("Not quenched")->Text.find("   Cracks 2   Burned 25%"), std::string::npos);
}

TEST_F(FForgeOverlayTest, TheHeatBarIsFullPastTheBurnAndItsMarksSitOnIt)
{
    ASSERT_TRUE(Pick("Knife", "Iron"));
    const FVNForgeMaterial& Iron = *Bar()->GetMaterial();
    // Past the burn heat the scale ends at the bar's own heat. At twice BurnHeat the burn mark
    // lies halfway: 30 + 0.5 * 360 - 1 = 209.
    Bar()->Heat = Iron.BurnHeat * 2.0f;
    Draw();
    std::vector<const FCanvasItem*> Rects;
    for (const FCanvasItem& Item : Canvas.GetItems())
    {
        if (Item.Kind == ECanvasItemKind::Rect)
        {
            Rects.push_back(&Item);
        }
    }
    // The rectangles are told apart by drawing order alone, so the count is asserted before any
    // index is used.
    ASSERT_EQ(Rects.size(), 6u) << "the bar's backing and fill, then four marks";
    EXPECT_EQ(Rects[0]->Width, 360.0f);
    EXPECT_EQ(Rects[1]->Width, 356.0f) << "hotter than the top fills the bar";
    const float HeatTop = Bar()->Heat;
    EXPECT_NEAR(Rects[2]->X, 30.0f + Iron.WorkHeat / HeatTop * 360.0f - 1.0f, 0.01f);
    EXPECT_NEAR(Rects[4]->X, 30.0f + Iron.BurnHeat / HeatTop * 360.0f - 1.0f, 0.01f);
}

TEST_F(FForgeOverlayTest, AtTheAnvilTheBlockDropsAndTheHelpLineShowsTheTool)
{
    ASSERT_TRUE(Pick("Knife", "Iron"));
    HeatTo(900.0f);
    ASSERT_TRUE(Use(EVNStation::Anvil));
    ASSERT_EQ(Smith->WorkingAt, EVNStation::Anvil);
    Draw(1280.0f, 720.0f);
    ASSERT_NE(Text("Iron knife"), nullptr);
    // At a station the block is measured from the canvas's bottom, 720 - 190 = 530, not from the
    // top.
    EXPECT_EQ(Text("Iron knife")->Y, 720.0f - 190.0f);
    // The fragment is the start of the anvil's prompt, so a prompt drawn here would be found.
    EXPECT_EQ(Text("E: work the bar"), nullptr) << "no prompt while working at a station";
    const FCanvasItem* Help = Text("HAMMER: ");
    ASSERT_NE(Help, nullptr);
    EXPECT_EQ(Help->Y, 56.0f);
    EXPECT_NEAR(Help->X + Help->Width / 2.0f, 640.0f, 0.01f);
    Smith->SetTool(EVNSmithTool::Cut);
    Draw();
    EXPECT_NE(Text("HOT CUT: click cuts along the line"), nullptr);
    // Inspecting takes over the help line although the cut tool is still chosen.
    ChangeSteer(*Smith, [&](FVNSmithSteer& Steer) { Steer.bInspecting = true; });
    Draw();
    EXPECT_NE(Text("Inspecting: mouse turns the view, wheel zooms    F: back to work"), nullptr);
}
