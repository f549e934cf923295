// The smithy overlay's bar views on a recording canvas while the player works at a
// station: where the views lie, the one scale they share, the colours of the metal
// from above, the side band; and the marks over the bar: the hammer's ring and lines
// at the anvil, the hot-cut line, the wheel's contact, and both rings on the floating copy.
#include "UI/ForgeOverlayTestWorld.h"

#include "Crafting/SmithSteerSupport.h"

#include "Vorna/Crafting/BarGrid/VNBarHeat.h"

#include "Framework/PlayerController.h"
#include "Render/CameraComponent.h"
#include "Render/SceneView.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>

namespace
{
// The tests measure the overlay by geometry and colour: these constants are the keys by which
// recorded items are recognised, compared exactly, so they must equal what the overlay draws. A
// test brings the player to a station, edits the bar or the steering, draws, and lets Views turn
// the backing, titles and pattern lines into a layout. Other items are then checked against that
// layout, with the scale taken from the drawn pattern's length. Marks over the bar also need
// LookThrough before Draw, as they are projected from the world.
const FLinearColor Backing(0.0f, 0.0f, 0.0f, 0.45f);
const FLinearColor PatternLine(1.0f, 1.0f, 1.0f, 0.9f);
const FLinearColor Yellow(1.0f, 0.92f, 0.3f, 1.0f);
const FLinearColor Orange(1.0f, 0.6f, 0.0f, 1.0f);
const FLinearColor OffFace(1.0f, 0.25f, 0.2f, 1.0f);
const FLinearColor CutLine(1.0f, 0.45f, 0.2f, 1.0f);
const FLinearColor FaceOutline(0.7f, 0.7f, 0.75f, 0.5f);
const FLinearColor Contact(1.0f, 0.9f, 0.2f, 1.0f);
const FLinearColor MetalOutline(1.0f, 0.85f, 0.6f, 1.0f);

// The views' place as drawn: the backing, the two titles, and the lines of the pattern's outline from above.
struct FDrawnViews
{
    float Left = 0.0f;
    float ViewW = 0.0f;
    float Top = 0.0f;
    // The height of the view from above, without its title; the layout below is derived from it.
    float G = 0.0f;
    float SideTitleY = 0.0f;
    // The pattern's outline from above: its extent on screen.
    double PatternLeft = std::numeric_limits<double>::max();
    // The extents start inverted so that the first line end replaces them. The upper ones need
    // lowest(), because min() of a double is the smallest positive value.
    double PatternRight = std::numeric_limits<double>::lowest();
    double PatternTop = std::numeric_limits<double>::max();
    double PatternBottom = std::numeric_limits<double>::lowest();

    // The centre line of the view from above, 22 pixels lower than half of G to leave room for the
    // title. With Top 700 and G 100 it is 772.
    double CentreY() const { return Top + G / 2.0 + 22.0; }
    // The centre line of the side view. With Top 700 and G 100 it is 772 + 50 + 60 = 882, and the
    // side title is expected 50 above that, at 832.
    double SideY() const { return CentreY() + G / 2.0 + 60.0; }
};

class FForgeViewsTest : public FForgeOverlayTest
{
protected:
    // A knife at the anvil, hot enough to work.
    void AtTheAnvil()
    {
        // A failed ASSERT leaves only this helper, so callers wrap it in ASSERT_NO_FATAL_FAILURE
        // to stop the test as well.
        ASSERT_TRUE(Pick("Knife", "Iron"));
        HeatTo(900.0f);
        ASSERT_TRUE(Use(EVNStation::Anvil));
    }
    // Every cell of the bar Thickness metres thick.
    void FillBar(float Thickness)
    {
        std::vector<float>& Cells = Bar()->Grid.Edit().Thickness;
        std::fill(Cells.begin(), Cells.end(), Thickness);
        // Rebuilt after the cells are written, so the mesh is made from the new thickness.
        Bar()->RebuildBarMesh();
    }
    // Works the layout back from the last frame drawn. It uses EXPECT because gtest's ASSERT
    // cannot be used in a function that returns a value, so empty results are guarded by hand.
    FDrawnViews Views() const
    {
        FDrawnViews Drawn;
        const std::vector<const FCanvasItem*> Backings = ItemsIn(ECanvasItemKind::Rect, Backing);
        EXPECT_EQ(Backings.size(), 1u);
        if (Backings.empty())
        {
            return Drawn;
        }
        // The backing reaches 10 pixels past the views at both sides and 6 above them, and is 150
        // taller than G. A backing 440 wide at x 1460 thus gives Left 1470 and ViewW 420.
        Drawn.Left = Backings[0]->X + 10.0f;
        Drawn.ViewW = Backings[0]->Width - 20.0f;
        Drawn.Top = Backings[0]->Y + 6.0f;
        Drawn.G = Backings[0]->Height - 150.0f;
        const std::vector<const FCanvasItem*> Above = Canvas.FindTexts("From above");
        const std::vector<const FCanvasItem*> Side = Canvas.FindTexts("From the side (thickness x4)");
        // One match, not two: the titles have no shadow, unlike the warnings over the bar.
        EXPECT_EQ(Above.size(), 1u);
        EXPECT_EQ(Side.size(), 1u);
        if (!Above.empty() && !Side.empty())
        {
            EXPECT_EQ(Above[0]->X, Drawn.Left);
            EXPECT_EQ(Above[0]->Y, Drawn.Top);
            Drawn.SideTitleY = Side[0]->Y;
        }
        for (const FCanvasItem* Line : OutlineFromAbove())
        {
            for (const FVector2D& End : {LineEnds(*Line).first, LineEnds(*Line).second})
            {
                Drawn.PatternLeft = std::min(Drawn.PatternLeft, End.X);
                Drawn.PatternRight = std::max(Drawn.PatternRight, End.X);
                Drawn.PatternTop = std::min(Drawn.PatternTop, End.Y);
                Drawn.PatternBottom = std::max(Drawn.PatternBottom, End.Y);
            }
        }
        return Drawn;
    }
    // The pattern's white lines: first its outline from above (120 steps a side), then its thickness from the side.
    std::vector<const FCanvasItem*> OutlineFromAbove() const
    {
        std::vector<const FCanvasItem*> Lines = ItemsIn(ECanvasItemKind::Triangles, PatternLine);
        // Two sides of 120 steps make 240 lines. The min keeps resize from padding a shorter list
        // with null pointers.
        Lines.resize(std::min<size_t>(Lines.size(), 240));
        return Lines;
    }
    std::vector<const FCanvasItem*> ThicknessFromTheSide() const
    {
        std::vector<const FCanvasItem*> Lines = ItemsIn(ECanvasItemKind::Triangles, PatternLine);
        // The same split at 240, again with min so the start never passes the end; with too few
        // lines the result is empty.
        return std::vector<const FCanvasItem*>(Lines.begin() + std::min<size_t>(Lines.size(), 240), Lines.end());
    }
    // The side band: the one triangle item of flat (not shaded) triangles.
    const FCanvasItem* SideBand() const
    {
        for (const FCanvasItem& Item : Canvas.GetItems())
        {
            // The emptiness check must come before Triangles[0] is read.
            if (Item.Kind == ECanvasItemKind::Triangles && !Item.Triangles.empty() && !Item.Triangles[0].bCornerColours)
            {
                return &Item;
            }
        }
        return nullptr;
    }
    // The top view: the first shaded triangle item with more than a thick line's six triangles.
    const FCanvasItem* TopView() const
    {
        for (const FCanvasItem& Item : Canvas.GetItems())
        {
            if (Item.Kind == ECanvasItemKind::Triangles && Item.Triangles.size() > 6 && Item.Triangles[0].bCornerColours)
            {
                return &Item;
            }
        }
        return nullptr;
    }
    // Finds plain line items by exact thickness, and by colour unless Colour is null. Thickness
    // tells the marks apart: 1 for the anvil's face, 2 for rings, 3 for the cut line and the
    // wheel's contact over the bar, 4 for the peen's line. Thick lines made of triangles are not
    // found here; ItemsIn finds those.
    std::vector<const FCanvasItem*> Lines(float Thickness, const FLinearColor* Colour = nullptr) const
    {
        std::vector<const FCanvasItem*> Found;
        for (const FCanvasItem& Item : Canvas.GetItems())
        {
            if (Item.Kind == ECanvasItemKind::Line && Item.Thickness == Thickness && (!Colour || Item.Color == *Colour))
            {
                Found.push_back(&Item);
            }
        }
        return Found;
    }
    // The canvas projects as the station's close-up camera sees.
    void LookThrough(const UCameraComponent& Camera, float Width = 1280.0f, float Height = 720.0f)
    {
        FMinimalViewInfo View;
        View.Location = Camera.GetComponentLocation();
        View.Rotation = Camera.GetComponentRotation();
        // The view is a snapshot: it stays through later Draw calls but does not follow the
        // camera, so call this again once the camera may have moved. Width and Height must match
        // those given to Draw, or the marks are projected for another canvas.
        Canvas.SetView(FSceneView::Make(View, static_cast<int32>(Width), static_cast<int32>(Height)));
    }
    // Averages the lines' start points. On a closed ring that counts every corner once and gives
    // the centre; an empty list gives zero instead of dividing by zero.
    static FVector2D Middle(const std::vector<const FCanvasItem*>& Lines)
    {
        FVector2D Sum(0.0, 0.0);
        for (const FCanvasItem* Line : Lines)
        {
            Sum = Sum + FVector2D(Line->X, Line->Y);
        }
        return Lines.empty() ? Sum : Sum * (1.0 / static_cast<double>(Lines.size()));
    }
};
} // namespace

TEST_F(FForgeViewsTest, TheViewsLieAtTheRightOfTheCanvasAtOneScaleForBothAxes)
{
    ASSERT_NO_FATAL_FAILURE(AtTheAnvil());
    const FVNForgePattern& Knife = *Bar()->GetPattern();
    double Widest = 0.0;
    for (int32 Step = 0; Step <= 120; ++Step)
    {
        // Sampled at the same 120 steps as the drawn outline, so the widest sample can be compared
        // with the outline's extent.
        Widest = std::max(Widest, static_cast<double>(Knife.WidthAt(Step / 120.0f)));
    }
    struct FCase
    {
        float Width;
        float Height;
        float Left;
        float ViewW;
    };
    // The views take 0.3 of the canvas width, at most 420, and end 30 pixels from the right edge.
    // For 1920, 576 is cut to 420 and Left is 1920 - 420 - 30 = 1470; for 1000 they are 300 wide
    // and start at 670.
    const FCase Cases[] = {{1920.0f, 1080.0f, 1470.0f, 420.0f}, {1000.0f, 700.0f, 670.0f, 300.0f}};
    for (const FCase& Case : Cases)
    {
        SCOPED_TRACE(Case.Width);
        Draw(Case.Width, Case.Height);
        const FDrawnViews Drawn = Views();
        EXPECT_FLOAT_EQ(Drawn.Left, Case.Left);
        EXPECT_FLOAT_EQ(Drawn.ViewW, Case.ViewW);
        EXPECT_FLOAT_EQ(Drawn.Top, Case.Height - Drawn.G - 190.0f);
        EXPECT_NEAR(Drawn.SideTitleY, Drawn.SideY() - 50.0, 0.01);
        // Pixels per unit of pattern length, taken from the drawing along the bar and then used to
        // check the sizes across it.
        const double Scale = (Drawn.PatternRight - Drawn.PatternLeft) / Knife.Length;
        EXPECT_NEAR(Drawn.PatternBottom - Drawn.PatternTop, Widest * Scale, 1.0) << "across at the scale along";
        EXPECT_NEAR((Drawn.PatternBottom + Drawn.PatternTop) / 2.0, Drawn.CentreY(), 1.0);
        // G follows the pattern's greatest width within limits. At 2000 pixels per metre, a width
        // of 0.04 gives 120, while 0.06 would give 180 and is held at 160, and 0.01 would give 30
        // and is raised to 40.
        EXPECT_NEAR(Drawn.G, std::clamp(Knife.MaxWidth() * 1.5 * Scale, 40.0, 160.0), 0.5);
        EXPECT_GE(Drawn.PatternLeft, Drawn.Left - 1.0);
        EXPECT_LE(Drawn.PatternRight, Drawn.Left + Drawn.ViewW + 1.0);
    }

    // Metal drawn out past the pattern widens the span: both views shrink alike.
    Draw();
    const FDrawnViews Before = Views();
    const std::vector<const FCanvasItem*> SideBefore = ThicknessFromTheSide();
    ASSERT_FALSE(SideBefore.empty());
    // Measured before the next Draw, which clears the items SideBefore points to. Before itself
    // holds plain numbers and outlives the frame.
    const double SideLengthBefore = LineEnds(*SideBefore.back()).second.X - LineEnds(*SideBefore.front()).first.X;
    // Filling every cell puts metal over the whole grid, beyond the pattern's ends.
    FillBar(0.004f);
    Draw();
    const FDrawnViews After = Views();
    const std::vector<const FCanvasItem*> SideAfter = ThicknessFromTheSide();
    ASSERT_FALSE(SideAfter.empty());
    const double SideLengthAfter = LineEnds(*SideAfter.back()).second.X - LineEnds(*SideAfter.front()).first.X;
    const double Shrink = (After.PatternRight - After.PatternLeft) / (Before.PatternRight - Before.PatternLeft);
    EXPECT_LT(Shrink, 0.95);
    // Equal ratios show that the side view took the same new scale as the view from above.
    EXPECT_NEAR(SideLengthAfter / SideLengthBefore, Shrink, 0.01);

    // Left to the end of the test, as the grid is of no use for layout after this.
    Bar()->Grid.Edit().Cell = 0.0f;
    Draw();
    EXPECT_TRUE(ItemsIn(ECanvasItemKind::Rect, Backing).empty()) << "cells of no size lay out no views";
    EXPECT_NE(Text("HAMMER: "), nullptr) << "the help line stays";
}

TEST_F(FForgeViewsTest, FromAboveTheMetalIsColouredByItsThicknessAgainstThePattern)
{
    ASSERT_NO_FATAL_FAILURE(AtTheAnvil());
    const FVNForgePattern& Knife = *Bar()->GetPattern();
    const UVNForgingSettings& S = Forging();
    const float Target = Knife.ShapingThicknessAt(0.5f, S);
    // These two checks keep the thin bands from being empty, so the midpoints used in the cases
    // lie strictly inside them. With limits of 2 and 4, for instance, the case would take 3.
    ASSERT_LT(S.MinThickness, Knife.ThinLimitAt(0.5f));
    ASSERT_LT(Knife.ThinLimitAt(0.5f), Knife.ThicknessAt(0.5f) + S.ThinWarning);
    struct FCase
    {
        const char* Name;
        float Thickness;
        FLinearColor Colour;
    };
    const FCase Cases[] = {
        {"too thin", (S.MinThickness + Knife.ThinLimitAt(0.5f)) / 2.0f, FLinearColor(1.0f, 0.08f, 0.05f, 1.0f)},
        {"nearly too thin", (Knife.ThinLimitAt(0.5f) + Knife.ThicknessAt(0.5f) + S.ThinWarning) / 2.0f,
         FLinearColor(1.0f, 0.75f, 0.05f, 1.0f)},
        {"right", Target, FLinearColor(0.3f, 0.9f, 0.35f, 1.0f)},
        {"thick", Target * 1.6f, FLinearColor(1.0f, 0.45f, 0.1f, 1.0f)},
    };
    for (const FCase& Case : Cases)
    {
        SCOPED_TRACE(Case.Name);
        // One thickness for all cells means that the colour at the middle depends on the case
        // alone, while cells beyond the outline are metal too and show the outside colour.
        FillBar(Case.Thickness);
        Draw();
        const FDrawnViews Drawn = Views();
        const FCanvasItem* Top = TopView();
        ASSERT_NE(Top, nullptr);
        // The corner nearest the pattern's middle, and the one farthest off the centre line.
        const FVector2D Middle((Drawn.PatternLeft + Drawn.PatternRight) / 2.0, Drawn.CentreY());
        double Nearest = std::numeric_limits<double>::max();
        // Starts below any absolute value, so the first corner is taken even if it lies on the
        // centre line.
        double Farthest = -1.0;
        FLinearColor AtMiddle;
        FLinearColor AtSide;
        for (const FCanvasTriangle& Triangle : Top->Triangles)
        {
            const FVector2D Corners[3] = {Triangle.V0, Triangle.V1, Triangle.V2};
            for (int Corner = 0; Corner < 3; ++Corner)
            {
                const FVector2D Off = Corners[Corner] - Middle;
                // The square of the distance is enough for finding the nearest corner; the limit
                // of 25 below therefore means 5 pixels.
                const double Distance = Off.X * Off.X + Off.Y * Off.Y;
                if (Distance < Nearest)
                {
                    Nearest = Distance;
                    AtMiddle = Triangle.CornerColour(Corner);
                }
                if (std::abs(Off.Y) > Farthest)
                {
                    Farthest = std::abs(Off.Y);
                    AtSide = Triangle.CornerColour(Corner);
                }
            }
        }
        EXPECT_LT(Nearest, 25.0);
        EXPECT_TRUE(AtMiddle.Equals(Case.Colour, 0.02f)) << AtMiddle.ToString();
        // The same in all four cases: outside the pattern the place decides the colour, not the
        // thickness.
        EXPECT_EQ(AtSide, FLinearColor(0.7f, 0.3f, 0.95f, 1.0f)) << "outside the pattern";
    }
}

TEST_F(FForgeViewsTest, FromTheSideTheMetalShowsItsRealHeatAndFourTimesItsThickness)
{
    ASSERT_NO_FATAL_FAILURE(AtTheAnvil());
    const FVNForgeMaterial& Iron = *Bar()->GetMaterial();
    FillBar(0.004f);
    Bar()->Heat = 20.0f;
    Draw();
    const FDrawnViews Drawn = Views();
    const FCanvasItem* Band = SideBand();
    ASSERT_NE(Band, nullptr);
    EXPECT_EQ(Band->Color, HeatColour(20.0f, Iron)) << "the band in the bar's own heat";
    // At 20 C the heat bar's fill takes the colour of 650 C, so the band and the fill must differ
    // in source: the band uses the real heat, the fill the raised one.
    const std::vector<const FCanvasItem*> HeatFill = ItemsIn(ECanvasItemKind::Rect, HeatColour(650.0f, Iron));
    EXPECT_EQ(HeatFill.size(), 1u) << "while the heat bar never shows less than the glow of 650 C";
    const double Scale = (Drawn.PatternRight - Drawn.PatternLeft) / Bar()->GetPattern()->Length;
    // A triangle from the middle of the list lies away from the band's ends. The fourfold
    // thickness is split about the centre line, hence the factor 2: 0.004 at 2000 pixels per metre
    // reaches 16 pixels up and 16 down.
    const FCanvasTriangle& Inner = Band->Triangles.at(Band->Triangles.size() / 2);
    EXPECT_NEAR(Inner.V0.Y, Drawn.SideY() - 2.0 * 0.004 * Scale, 0.01);
    EXPECT_NEAR(Inner.V2.Y, Drawn.SideY() + 2.0 * 0.004 * Scale, 0.01);

    FillBar(0.0f);
    Draw();
    const FDrawnViews Empty = Views();
    EXPECT_EQ(SideBand(), nullptr) << "no metal, no band";
    EXPECT_NEAR(Empty.PatternLeft, Empty.Left, 1.0) << "the views start at the pattern";
}

TEST_F(FForgeViewsTest, AtTheAnvilTheHammerRingAndTheCutLineShowWhereTheBlowFalls)
{
    ASSERT_NO_FATAL_FAILURE(AtTheAnvil());
    LookThrough(*Smithy->AnvilCamera);
    struct FCase
    {
        const char* Name;
        bool bFloating;
        FVector2D Cursor;
        EVNSmithTool Tool;
        bool bThinWarning;
        bool bChargingPeen;
        FLinearColor Colour;
        const char* Warning;
    };
    // The rows also fix which state wins. Off the face beats the thin warning and hides its text,
    // but a floating piece has no face to miss, so the same cursor gives the orange warning. A
    // charging peen changes the text to "Too hard: ", and the hot cut ignores the thin warning
    // altogether.
    const FCase Cases[] = {
        {"over the face", false, FVector2D(0.0, 0.0), EVNSmithTool::Hammer, false, false, Yellow, nullptr},
        {"off the face", false, FVector2D(7.5, 0.0), EVNSmithTool::Hammer, true, false, OffFace, nullptr},
        {"floating, thin", true, FVector2D(7.5, 0.0), EVNSmithTool::Hammer, true, false, Orange, "Too thin here: even a tap"},
        {"charging a peen", false, FVector2D(0.0, 0.0), EVNSmithTool::Hammer, true, true, Orange, "Too hard: "},
        {"hot cut", false, FVector2D(0.0, 0.0), EVNSmithTool::Cut, true, false, CutLine, nullptr},
        {"hot cut off the face", false, FVector2D(7.5, 0.0), EVNSmithTool::Cut, false, false, OffFace, nullptr},
    };
    for (const FCase& Case : Cases)
    {
        SCOPED_TRACE(Case.Name);
        Forging().bFloatingPiece = Case.bFloating;
        // Every field the rows differ in is set, so nothing is left over from the row before.
        ChangeSteer(*Smith, [&](FVNSmithSteer& Steer) {
            Steer.Cursor = Case.Cursor;
            Steer.Tool = Case.Tool;
            Steer.bThinBlowWarning = Case.bThinWarning;
            Steer.bCharging = Case.bChargingPeen;
            Steer.ChargeBlow = Case.bChargingPeen ? EVNBlow::Peen : EVNBlow::Flat;
        });
        Draw();
        // The colour is part of the search, so a ring in the wrong colour fails as a count of 0
        // and not of 32.
        const std::vector<const FCanvasItem*> Ring = Lines(2.0f, &Case.Colour);
        const std::vector<const FCanvasItem*> Cut = Lines(3.0f, &Case.Colour);
        EXPECT_EQ(Ring.size(), Case.Tool == EVNSmithTool::Hammer ? 32u : 0u);
        EXPECT_EQ(Cut.size(), Case.Tool == EVNSmithTool::Cut ? 1u : 0u);
        EXPECT_EQ(Lines(4.0f, &Case.Colour).size(), Case.bChargingPeen ? 1u : 0u) << "the peen's line";
        EXPECT_EQ(Lines(1.0f, &FaceOutline).size(), Case.bFloating ? 0u : 4u) << "the anvil's face";
        if (!Ring.empty())
        {
            EXPECT_NEAR(Ring.back()->X2, Ring.front()->X, 0.01) << "a closed ring";
            EXPECT_NEAR(Ring.back()->Y2, Ring.front()->Y, 0.01);
        }
        // Rows without a warning search for "Too ", the start of both warnings, so either one
        // would be caught.
        const std::vector<const FCanvasItem*> Warned = Canvas.FindTexts(Case.Warning ? Case.Warning : "Too ");
        EXPECT_EQ(Warned.size(), Case.Warning ? 2u : 0u) << "the warning and its shadow";
        const FCanvasItem* Charge = nullptr;
        for (const FCanvasItem& Item : Canvas.GetItems())
        {
            // The charge bar is known by its size of 80 by 10; other rectangles leave the earlier
            // result in place.
            Charge = Item.Kind == ECanvasItemKind::Rect && Item.Width == 80.0f && Item.Height == 10.0f ? &Item : Charge;
        }
        EXPECT_EQ(Charge != nullptr, Case.bChargingPeen) << "the charge bar";
        if (Charge && !Ring.empty())
        {
            EXPECT_NEAR(Charge->X + 40.0f, Middle(Ring).X, 2.0) << "under the ring";
            EXPECT_GT(Charge->Y, Middle(Ring).Y);
        }
    }

    // The cut line runs through the point the hammer's ring circles.
    Forging().bFloatingPiece = false;
    // Neither cursor coordinate is zero, so a mark stuck at the origin would not pass. The charge
    // and the thin warning are cleared to bring back the plain yellow ring.
    ChangeSteer(*Smith, [&](FVNSmithSteer& Steer) {
        Steer.Cursor = FVector2D(2.0, 5.0);
        Steer.bCharging = false;
        Steer.Tool = EVNSmithTool::Hammer;
        Steer.bThinBlowWarning = false;
    });
    Draw();
    // Taken as a value, because the next Draw replaces the ring with the cut line.
    const FVector2D RingMiddle = Middle(Lines(2.0f, &Yellow));
    ChangeSteer(*Smith, [&](FVNSmithSteer& Steer) { Steer.Tool = EVNSmithTool::Cut; });
    Draw();
    const std::vector<const FCanvasItem*> Cut = Lines(3.0f, &CutLine);
    ASSERT_EQ(Cut.size(), 1u);
    const FVector2D From(Cut[0]->X, Cut[0]->Y);
    const FVector2D Along = FVector2D(Cut[0]->X2, Cut[0]->Y2) - From;
    const FVector2D ToRing = RingMiddle - From;
    const double Length = std::sqrt(Along.X * Along.X + Along.Y * Along.Y);
    // Guards the division below and makes sure the line is long enough for its direction to mean
    // something.
    ASSERT_GT(Length, 20.0);
    // The cross product over the line's length is the ring centre's distance from the line. With
    // Along (100, 0) and ToRing (40, 1) it is 100 / 100 = 1 pixel, which passes.
    EXPECT_LT(std::abs(ToRing.X * Along.Y - ToRing.Y * Along.X) / Length, 1.5) << "off the cut line";
    ChangeSteer(*Smith, [&](FVNSmithSteer& Steer) { Steer.bInspecting = true; });
    Draw();
    // Without a colour, any line of thickness 3 would count.
    EXPECT_TRUE(Lines(3.0f).empty()) << "no marks while inspecting";
    EXPECT_EQ(Views().ViewW, 1280.0f * 0.3f) << "the views stay";
}

TEST_F(FForgeViewsTest, AtTheWheelTheContactFollowsTheAimAndTheEdge)
{
    // The fixed wheel is chosen before the grinder is used; the floating piece has no such contact
    // mark and is tested separately.
    Forging().bFloatingPiece = false;
    ASSERT_TRUE(Pick("Knife", "Iron"));
    ASSERT_TRUE(Use(EVNStation::Grinder));
    ASSERT_EQ(Smith->WorkingAt, EVNStation::Grinder);
    LookThrough(*Smithy->GrinderCamera);

    // Faces: a line across both views at the aim's share of the metal.
    ChangeSteer(*Smith, [&](FVNSmithSteer& Steer) { Steer.GrindMode = EVNGrindMode::Faces; });
    for (const float Aim : {0.0f, 1.0f})
    {
        SCOPED_TRACE(Aim);
        ChangeSteer(*Smith, [&](FVNSmithSteer& Steer) { Steer.Aim = Aim; });
        Draw();
        const FDrawnViews Drawn = Views();
        const FCanvasItem* Band = SideBand();
        ASSERT_NE(Band, nullptr);
        double MetalLeft = std::numeric_limits<double>::max();
        double MetalRight = std::numeric_limits<double>::lowest();
        for (const FCanvasTriangle& Triangle : Band->Triangles)
        {
            // V0 and V1 are enough here: they span the band's length over all its triangles.
            MetalLeft = std::min({MetalLeft, Triangle.V0.X, Triangle.V1.X});
            MetalRight = std::max({MetalRight, Triangle.V0.X, Triangle.V1.X});
        }
        const std::vector<const FCanvasItem*> Across = Lines(3.0f, &Contact);
        // Drawing order tells the two apart: the first lies in the views, the second over the bar.
        ASSERT_EQ(Across.size(), 2u) << "in the views and over the bar";
        // One grid cell in pixels, the tolerance for where the metal ends. A cell of 0.002 on a
        // pattern 0.2 long and drawn 300 wide gives 3 pixels.
        const double CellPixels = Bar()->Grid->Cell * (Drawn.PatternRight - Drawn.PatternLeft) / Bar()->GetPattern()->Length;
        EXPECT_NEAR(Across[0]->X, Aim == 0.0f ? MetalLeft : MetalRight, CellPixels) << "at the metal's end";
        EXPECT_EQ(Across[0]->X, Across[0]->X2);
        EXPECT_NEAR(Across[0]->Y, Drawn.CentreY() - Drawn.G / 2.0, 0.01);
        // The line runs from the top of the view from above down to 25 pixels below the side
        // view's centre line, crossing both views.
        EXPECT_NEAR(Across[0]->Y2, Drawn.SideY() + 25.0, 0.01);
        EXPECT_GT(std::abs(Across[1]->X2 - Across[1]->X) + std::abs(Across[1]->Y2 - Across[1]->Y), 10.0)
            << "the world line spans the bar";
    }

    // Bevel: a ring on the metal's edge on the wheel's side.
    ChangeSteer(*Smith, [&](FVNSmithSteer& Steer) {
        Steer.GrindMode = EVNGrindMode::Bevel;
        Steer.Aim = 0.5f;
    });
    // Only the sign matters to this check: it picks the side of the bar on which the ring must
    // lie.
    for (const float Across : {0.01f, -0.01f})
    {
        SCOPED_TRACE(Across);
        ChangeSteer(*Smith, [&](FVNSmithSteer& Steer) { Steer.WheelAcross = Across; });
        Draw();
        const FDrawnViews Drawn = Views();
        const std::vector<const FCanvasItem*> Ring = Lines(2.0f, &Contact);
        ASSERT_EQ(Ring.size(), 24u);
        // The ring over the bar has as many segments as the one in the views, but is drawn at
        // thickness 3.
        EXPECT_EQ(Lines(3.0f, &Contact).size(), 24u) << "and over the bar";
        // The metal's outline from above: its top edge on screen for the far side, its bottom for the near.
        const std::vector<const FCanvasItem*> Outline = ItemsIn(ECanvasItemKind::Triangles, MetalOutline);
        ASSERT_FALSE(Outline.empty());
        double Edge = Drawn.CentreY();
        for (const FCanvasItem* Line : Outline)
        {
            const double Y = LineEnds(*Line).first.Y;
            // Screen Y grows downwards, so the far side is the smallest Y and the near side the
            // largest. Starting from the centre line, Edge can only move outwards.
            Edge = Across > 0.0f ? std::min(Edge, Y) : std::max(Edge, Y);
        }
        const double Scale = (Drawn.PatternRight - Drawn.PatternLeft) / Bar()->GetPattern()->Length;
        // The allowance is two cells plus one pixel, since the outline moves in steps of the grid.
        EXPECT_NEAR(Middle(Ring).Y, Edge, 2.0 * Bar()->Grid->Cell * Scale + 1.0) << "on the wheel's side";
    }

    // Profile cutting into the outline: the warning colour and its line.
    ChangeSteer(*Smith, [&](FVNSmithSteer& Steer) {
        Steer.GrindMode = EVNGrindMode::Profile;
        Steer.bProfileIntoOutline = true;
    });
    Draw();
    // The ring in the views keeps its 24 segments and only changes from the contact colour to
    // orange.
    EXPECT_EQ(Lines(2.0f, &Orange).size(), 24u);
    EXPECT_EQ(Canvas.FindTexts("This would cut inside the outline").size(), 2u);
}

TEST_F(FForgeViewsTest, AFloatingPieceAtTheWheelShowsThePadInTheGrindingModesColour)
{
    Forging().bFloatingPiece = true;
    ASSERT_TRUE(Pick("Knife", "Iron"));
    ASSERT_TRUE(Use(EVNStation::Grinder));
    // Confirms the floating mode first; otherwise the missing contact lines below could have
    // another cause.
    ASSERT_TRUE(Smith->IsFloatingAtGrinder());
    LookThrough(*Smithy->GrinderCamera);
    struct FCase
    {
        EVNGrindMode Mode;
        FLinearColor Pad;
    };
    const FCase Cases[] = {
        {EVNGrindMode::Faces, FLinearColor(0.5f, 0.85f, 1.0f, 1.0f)},
        {EVNGrindMode::Profile, FLinearColor(0.8f, 0.55f, 1.0f, 1.0f)},
    };
    for (const FCase& Case : Cases)
    {
        SCOPED_TRACE(static_cast<int>(Case.Mode));
        ChangeSteer(*Smith, [&](FVNSmithSteer& Steer) { Steer.GrindMode = Case.Mode; });
        Draw();
        // The pad's ring consists of triangle items, so it is looked up with ItemsIn; Lines would
        // not see it.
        EXPECT_EQ(ItemsIn(ECanvasItemKind::Triangles, Case.Pad).size(), 40u) << "a ring of thick lines";
        EXPECT_TRUE(Lines(3.0f, &Contact).empty()) << "no fixed wheel's contact";
        ASSERT_NE(Text("Iron knife"), nullptr);
        EXPECT_EQ(Text("Iron knife")->Y, 720.0f - 190.0f) << "the block drops as at the anvil";
    }
}

// While this machine shows the floating copy, the hammer's ring at the anvil and the pad's ring
// at the wheel sit on the copy in front of the close-up camera and are sized as the copy is
// (raised above the camera's axis, so the bar where it really lies is seen elsewhere).
TEST_F(FForgeViewsTest, OnTheFloatingCopyTheMarksSitWhereTheCopyIsSeen)
{
    Forging().bFloatingPiece = true;
    Forging().bTopDownView = false;
    Forging().FloatRaise = 8.0f;
    APlayerController* Player = World->SpawnActor<APlayerController>();
    Player->Possess(Character);
    ASSERT_TRUE(Pick("Knife", "Iron"));
    HeatTo(900.0f);
    struct FCase
    {
        EVNStation Station;
        const UCameraComponent* Camera;
        double RadiusCm;
    };
    // The radii are settings in metres, turned into centimetres to match the cursor's units in the
    // bar's plane.
    const FCase Cases[] = {
        {EVNStation::Anvil, Smithy->AnvilCamera, Forging().HammerRadius * 100.0},
        {EVNStation::Grinder, Smithy->GrinderCamera, Forging().GrindPadRadius * 100.0},
    };
    for (const FCase& Case : Cases)
    {
        SCOPED_TRACE(static_cast<int>(Case.Station));
        // The second row starts with the player still at the anvil, so the station is left and the
        // world stepped before the next one is used.
        Smith->LeaveStation();
        Step(1);
        ASSERT_TRUE(Use(Case.Station));
        Step(1);
        ASSERT_TRUE(Bar()->IsFloating()) << LastLine();
        // Tool and grinding mode are set together for both stations: the hammer gives the yellow
        // ring at the anvil, Faces the pale blue pad at the wheel.
        ChangeSteer(*Smith, [&](FVNSmithSteer& Steer) {
            Steer.Cursor = FVector2D(3.0, 1.0);
            Steer.Tool = EVNSmithTool::Hammer;
            Steer.GrindMode = EVNGrindMode::Faces;
        });
        Step(1);
        // Done after the last step and just before drawing, so the projection uses the camera as
        // it then stands.
        LookThrough(*Case.Camera);
        Draw();
        std::vector<FVector2D> Ring;
        // Only one of these two loops finds anything: plain lines at the anvil, thick ones at the
        // wheel. The count below would expose a mix.
        for (const FCanvasItem* Line : Lines(2.0f, &Yellow))
        {
            Ring.push_back(FVector2D(Line->X, Line->Y));
        }
        for (const FCanvasItem* Line : ItemsIn(ECanvasItemKind::Triangles, FLinearColor(0.5f, 0.85f, 1.0f, 1.0f)))
        {
            Ring.push_back(LineEnds(*Line).first);
        }
        ASSERT_EQ(Ring.size(), Case.Station == EVNStation::Anvil ? 32u : 40u);
        FVector2D Centre(0.0, 0.0);
        for (const FVector2D& Point : Ring)
        {
            Centre = Centre + Point * (1.0 / static_cast<double>(Ring.size()));
        }
        // The copy's frame is worked out from the station and the pattern's length, apart from the
        // drawing, and serves as the yardstick for place and size.
        const double Scale = Smithy->FloatScale(Case.Station, Bar()->GetPattern()->Length);
        const FTransform Frame = Smithy->FloatTransform(Case.Station, Scale);
        // Takes a point in the bar's plane through the given frame into the world and on to the
        // screen, dropping the depth.
        auto Seen = [&](const FTransform& In, double X, double Y) {
            const FVector Screen = Canvas.Project(In.TransformPosition(FVector(X, Y, 0.0)));
            return FVector2D(Screen.X, Screen.Y);
        };
        const FVector2D Cursor = Seen(Frame, Smith->Steered().Cursor.X, Smith->Steered().Cursor.Y);
        EXPECT_LT((Centre - Cursor).Size(), 4.0) << "the ring's middle, on the copy under the cursor";
        const double Radius = Case.RadiusCm * Smith->Steered().Brush;
        // The radius is measured on screen by projecting a second point that far along X. A radius
        // of 2 with a brush of 1.5 lies 3 from the cursor; the frame already carries the copy's
        // scale.
        const double Expected = (Seen(Frame, Smith->Steered().Cursor.X + Radius, Smith->Steered().Cursor.Y) - Cursor).Size();
        // A tenth is allowed because perspective does not shrink all parts of the ring alike.
        EXPECT_NEAR((Ring.front() - Centre).Size(), Expected, 0.1 * Expected) << "sized as the copy";
        const FVector2D OnTheSpot = Seen(Smithy->SpotTransform(Case.Station), Smith->Steered().Cursor.X, Smith->Steered().Cursor.Y);
        // With the ring within 4 pixels of the copy's point and the real bar's point over 30 away,
        // a ring drawn on the real bar could not pass.
        EXPECT_GT((OnTheSpot - Cursor).Size(), 30.0) << "the real bar is seen elsewhere, so the case tells them apart";
    }
}
