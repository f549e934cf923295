/*
 * Checks the recording canvas, which keeps drawing calls as a list of items rather than pixels, so
 * that places, sizes and colours can be compared. A small HUD draws through PostRender, which
 * lends it the canvas for the length of the call, and the tests then read the items back in
 * drawing order. Projection gives the zero vector until a view is set on the canvas. The last test
 * takes the triangles of a thick line apart corner by corner.
 */
#include "UI/RecordingCanvas.h"

#include "Framework/HUD.h"

#include "Object/Reflection.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

// Draws one of everything, at places that depend on the canvas size.
class ACanvasTestHUD : public AHUD
{
    VN_CLASS(ACanvasTestHUD, AHUD)
public:
    // Five drawing calls leave six items, as the shadowed text records its shadow and its text
    // apart. Their order fixes the indices the first test reads.
    void DrawHUD() override
    {
        const float W = Canvas->GetSizeX();
        const float H = Canvas->GetSizeY();
        DrawRect(FLinearColor(0, 0, 0, 0.5f), 30, H - 60, 300, 26);
        DrawLine(W / 2 - 8, H / 2, W / 2 + 8, H / 2, FLinearColor::White, 2.0f);
        DrawText("Health 60 / 100", FLinearColor(1, 1, 1, 1), 40, H - 58, 1.0f);
        Canvas->DrawShadowedText("PATHWAY to North", FLinearColor(0.4f, 0.9f, 1, 1), W / 2, 20, 1.3f, true);
        Canvas->DrawTriangles({FCanvasTriangle{FVector2D(0, 0), FVector2D(10, 0), FVector2D(0, 10), FLinearColor::Red}});
        TagPlace = Project(FVector(1000, 0, 0));
    }
    // Projecting records no item, so the result is kept here, to be read once the canvas has been
    // taken back.
    FVector TagPlace;
};

VN_IMPLEMENT_CLASS(ACanvasTestHUD)

TEST(RecordingCanvas, KeepsEveryDrawingWithItsPlaceAndColour)
{
    auto* HUD = NewObject<ACanvasTestHUD>();
    FRecordingCanvas Canvas(1280, 720);
    HUD->PostRender(Canvas);
    EXPECT_EQ(HUD->Canvas, nullptr) << "lent only while drawing";
    const std::vector<FCanvasItem>& Items = Canvas.GetItems();
    // Fatal on a mismatch, since the lines below index up to Items[5].
    ASSERT_EQ(Items.size(), 6u);

    EXPECT_EQ(Items[0].Kind, ECanvasItemKind::Rect);
    EXPECT_EQ(Items[0].Color, FLinearColor(0, 0, 0, 0.5f));
    EXPECT_EQ(Items[0].X, 30.0f);
    EXPECT_EQ(Items[0].Y, 660.0f);
    EXPECT_EQ(Items[0].Width, 300.0f);
    EXPECT_EQ(Items[0].Height, 26.0f);

    EXPECT_EQ(Items[1].Kind, ECanvasItemKind::Line);
    // On the 1280 wide canvas the middle is 640, and the line reaches 8 to either side: 632 to
    // 648.
    EXPECT_EQ(Items[1].X, 632.0f);
    EXPECT_EQ(Items[1].X2, 648.0f);
    EXPECT_EQ(Items[1].Thickness, 2.0f);

    EXPECT_EQ(Items[2].Kind, ECanvasItemKind::Text);
    EXPECT_EQ(Items[2].Text, "Health 60 / 100");
    EXPECT_EQ(Items[2].Y, 662.0f);

    // The shadow first, one pixel right and down, then the text, centred on its measured width.
    const FCanvasItem& Shadow = Items[3];
    const FCanvasItem& Title = Items[4];
    EXPECT_EQ(Shadow.Color, FLinearColor(0, 0, 0, 0.8f));
    EXPECT_EQ(Title.Color, FLinearColor(0.4f, 0.9f, 1, 1));
    EXPECT_EQ(Shadow.X, Title.X + 1.0f);
    EXPECT_EQ(Shadow.Y, Title.Y + 1.0f);
    EXPECT_GT(Title.Width, 100.0f);
    // X is the left edge, so a title 200 wide would start at 540.
    EXPECT_FLOAT_EQ(Title.X, 640.0f - Title.Width / 2.0f);
    EXPECT_EQ(Title.Scale, 1.3f);
    // The search matches part of a text, and it finds both the shadow and the title.
    EXPECT_EQ(Canvas.FindTexts("PATHWAY").size(), 2u);

    EXPECT_EQ(Items[5].Kind, ECanvasItemKind::Triangles);
    ASSERT_EQ(Items[5].Triangles.size(), 1u);
    EXPECT_EQ(Items[5].Triangles[0].V1, FVector2D(10, 0));
    EXPECT_EQ(HUD->TagPlace, FVector::ZeroVector) << "no view, no projection";

    HUD->bShowHUD = false;
    // Emptied first, so that an item found below could only come from the second PostRender.
    Canvas.Clear();
    HUD->PostRender(Canvas);
    EXPECT_TRUE(Canvas.GetItems().empty());
    HUD->DestroyObject();
}

TEST(RecordingCanvas, MeasuresTextWithTheMediumFont)
{
    FRecordingCanvas Canvas;
    float Short = 0, Tall = 0, Long = 0, Scaled = 0, Height = 0;
    Canvas.GetTextSize("Stamina", 1.0f, Short, Tall);
    Canvas.GetTextSize("Stamina 100", 1.0f, Long, Height);
    Canvas.GetTextSize("Stamina", 2.0f, Scaled, Height);
    EXPECT_GT(Short, 40.0f);
    EXPECT_LT(Short, 120.0f);
    EXPECT_GT(Long, Short);
    // Two pixels of slack, as doubling the scale need not double the measured width exactly.
    EXPECT_NEAR(Scaled, 2.0f * Short, 2.0f);
    EXPECT_NEAR(Tall, 20.0f, 4.0f) << "a line of the 20 px font";
    // Starts at 1, so the zero below proves that the call wrote it.
    float Empty = 1;
    Canvas.GetTextSize("", 1.0f, Empty, Height);
    EXPECT_EQ(Empty, 0.0f);
}

TEST(RecordingCanvas, ProjectsLikeTheScreenOnceItHasAView)
{
    auto* HUD = NewObject<ACanvasTestHUD>();
    FRecordingCanvas Canvas(1280, 720);
    FMinimalViewInfo View;
    Canvas.SetView(FSceneView::Make(View, 1280, 720));
    HUD->PostRender(Canvas);
    // The default view looks along X from the origin, so a point 1000 ahead lands mid-screen at
    // 640, 360, with its depth of 1000 in Z.
    EXPECT_TRUE(HUD->TagPlace.Equals(FVector(640, 360, 1000)));
    HUD->DestroyObject();
}

TEST(RecordingCanvas, AThickLineIsACoreWithAFringeFadingOutOnEachSide)
{
    struct FCase
    {
        FVector2D From;
        FVector2D To;
        float Width;
    };
    // A level line, a slanted one of length 50 and an upright one thinner than a pixel. Their
    // cores reach 1.5, 0.5 and 0 pixels from the middle.
    const FCase Cases[] = {
        {FVector2D(10, 20), FVector2D(110, 20), 4.0f},
        {FVector2D(50, 50), FVector2D(20, 90), 2.0f},
        {FVector2D(5, 5), FVector2D(5, 60), 0.5f},
    };
    const FLinearColor Amber(1.0f, 0.6f, 0.0f, 0.9f);
    for (const FCase& Case : Cases)
    {
        SCOPED_TRACE(Case.Width);
        FRecordingCanvas Canvas;
        Canvas.DrawThickLine(Case.From, Case.To, Amber, Case.Width);
        ASSERT_EQ(Canvas.GetItems().size(), 1u) << "one item for the whole line";
        const std::vector<FCanvasTriangle>& Triangles = Canvas.GetItems()[0].Triangles;
        ASSERT_EQ(Triangles.size(), 6u);
        const FVector2D Along = Case.To - Case.From;
        const double Length = std::sqrt(Along.X * Along.X + Along.Y * Along.Y);
        // The fringe straddles the nominal edge: at width 4 the edge is at 2, the solid part ends
        // at 1.5 and the fade at 2.5. Width 0.5 would give -0.25, so it is held at 0.
        const double Core = std::max(Case.Width / 2.0 - 0.5, 0.0);
        double Nearest = 0.0;
        double Farthest = 0.0;
        for (const FCanvasTriangle& Triangle : Triangles)
        {
            ASSERT_TRUE(Triangle.bCornerColours);
            const FVector2D Corners[3] = {Triangle.V0, Triangle.V1, Triangle.V2};
            for (int Corner = 0; Corner < 3; ++Corner)
            {
                // Each corner lies at an end of the line, Core or Core + 1 pixels off it; only the outer ones are clear.
                const FVector2D Off = Corners[Corner] - Case.From;
                // The cross product over the length is the distance from the line, its sign
                // telling the side. For the level case, a corner at Y 22.5 gives 2.5. Side drops
                // the sign, while Nearest and Farthest need it to show a fringe on both sides.
                const double Signed = (Off.X * -Along.Y + Off.Y * Along.X) / Length;
                const double Side = std::abs(Signed);
                Nearest = std::min(Nearest, Signed);
                Farthest = std::max(Farthest, Signed);
                const double OnLine = (Off.X * Along.X + Off.Y * Along.Y) / Length;
                EXPECT_TRUE(std::abs(OnLine) < 1e-9 || std::abs(OnLine - Length) < 1e-9) << OnLine;
                const FLinearColor& Colour = Triangle.CornerColour(Corner);
                // Alpha is replaced before comparing, so this checks red, green and blue alone:
                // the fringe fades by alpha and keeps its colour.
                EXPECT_EQ(FLinearColor(Colour.R, Colour.G, Colour.B, Amber.A), Amber);
                if (std::abs(Side - (Core + 1.0)) < 1e-9)
                {
                    EXPECT_EQ(Colour.A, 0.0f);
                }
                else
                {
                    EXPECT_NEAR(Side, Core, 1e-9);
                    EXPECT_EQ(Colour.A, Amber.A);
                }
            }
        }
        EXPECT_NEAR(Farthest, Core + 1.0, 1e-9) << "a fringe on one side";
        EXPECT_NEAR(Nearest, -Core - 1.0, 1e-9) << "and on the other";
    }
    FRecordingCanvas Canvas;
    // The ends are not equal but 0.00001 pixels apart, so nearly no length must count as none.
    Canvas.DrawThickLine(FVector2D(3, 3), FVector2D(3, 3.00001), Amber, 3.0f);
    EXPECT_TRUE(Canvas.GetItems().empty()) << "a line of no length draws nothing";
}
