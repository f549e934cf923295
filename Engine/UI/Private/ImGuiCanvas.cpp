/*
 * Turns HUD drawing calls directly into shapes in an ImGui draw list, so later calls land on top
 * of earlier ones. Text is drawn and measured with the same medium font and scale, which keeps
 * layout and pixels in step. When a trace is attached, DrawText also records the text, its place
 * and its measured size.
 */
#include "UI/ImGuiCanvas.h"

#include "UI/RecordingCanvas.h"
#include "UI/UIFonts.h"

ImU32 FImGuiCanvas::ToImColor(const FLinearColor& Color)
{
    const FColor Encoded = Color.ToFColor(true);
    return IM_COL32(Encoded.R, Encoded.G, Encoded.B, Encoded.A);
}

void FImGuiCanvas::DrawRect(const FLinearColor& Color, float X, float Y, float Width, float Height)
{
    // ImGui takes two opposite corners, not a size: X 10 with Width 30 gives a right edge at 40.
    List.AddRectFilled(ImVec2(X, Y), ImVec2(X + Width, Y + Height), ToImColor(Color));
}

void FImGuiCanvas::DrawLine(float X1, float Y1, float X2, float Y2, const FLinearColor& Color, float Thickness)
{
    List.AddLine(ImVec2(X1, Y1), ImVec2(X2, Y2), ToImColor(Color), Thickness);
}

void FImGuiCanvas::AddText(std::string_view Text, const FLinearColor& Color, float X, float Y, float Scale)
{
    ImFont* Font = FUIFonts::Get().GetMediumFont();
    // A string_view need not end in a null, so the end pointer is passed too.
    List.AddText(Font, FUIFonts::MediumFontPixels * Scale, ImVec2(X, Y), ToImColor(Color), Text.data(),
                 Text.data() + Text.size());
}

// Leaves the trace alone, so a text drawn with its shadow is recorded once, by DrawText.
void FImGuiCanvas::DrawTextShadow(std::string_view Text, float X, float Y, float Scale)
{
    AddText(Text, TextShadow, X, Y, Scale);
}

void FImGuiCanvas::DrawText(std::string_view Text, const FLinearColor& Color, float X, float Y, float Scale)
{
    AddText(Text, Color, X, Y, Scale);
    if (Trace)
    {
        FWidgetTraceItem Item;
        Item.Id = "hud";
        Item.Text = std::string(Text);
        Item.X = X;
        Item.Y = Y;
        GetTextSize(Text, Scale, Item.Width, Item.Height);
        Item.Colour = Color;
        Trace->Add(std::move(Item));
    }
}

void FImGuiCanvas::GetTextSize(std::string_view Text, float Scale, float& OutWidth, float& OutHeight) const
{
    VNCanvas::MeasureMediumText(Text, Scale, OutWidth, OutHeight);
}

void FImGuiCanvas::DrawTriangles(const std::vector<FCanvasTriangle>& Triangles)
{
    // Sampling a solid white texel leaves the vertex colours unchanged.
    const ImVec2 WhiteUv = ImGui::GetFontTexUvWhitePixel();
    for (const FCanvasTriangle& Triangle : Triangles)
    {
        const ImVec2 Corners[3] = {
            ImVec2(static_cast<float>(Triangle.V0.X), static_cast<float>(Triangle.V0.Y)),
            ImVec2(static_cast<float>(Triangle.V1.X), static_cast<float>(Triangle.V1.Y)),
            ImVec2(static_cast<float>(Triangle.V2.X), static_cast<float>(Triangle.V2.Y)),
        };
        if (!Triangle.bCornerColours)
        {
            List.AddTriangleFilled(Corners[0], Corners[1], Corners[2], ToImColor(Triangle.Color));
            continue;
        }
        // Shaded corners: raw vertices on the font atlas's white pixel, blended by the list.
        List.PrimReserve(3, 3);
        for (int Corner = 0; Corner < 3; ++Corner)
        {
            // PrimVtx writes one index and one vertex, so three turns fill exactly the 3 and 3
            // reserved.
            List.PrimVtx(Corners[Corner], WhiteUv, ToImColor(Triangle.CornerColour(Corner)));
        }
    }
}

FVector FImGuiCanvas::Project(const FVector& WorldLocation) const
{
    return VNCanvas::ProjectWithView(View, WorldLocation);
}
