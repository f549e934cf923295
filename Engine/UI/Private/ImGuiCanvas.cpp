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
    List.AddRectFilled(ImVec2(X, Y), ImVec2(X + Width, Y + Height), ToImColor(Color));
}

void FImGuiCanvas::DrawLine(float X1, float Y1, float X2, float Y2, const FLinearColor& Color, float Thickness)
{
    List.AddLine(ImVec2(X1, Y1), ImVec2(X2, Y2), ToImColor(Color), Thickness);
}

void FImGuiCanvas::DrawText(std::string_view Text, const FLinearColor& Color, float X, float Y, float Scale)
{
    ImFont* Font = FUIFonts::Get().GetMediumFont();
    List.AddText(Font, FUIFonts::MediumFontPixels * Scale, ImVec2(X, Y), ToImColor(Color), Text.data(),
                 Text.data() + Text.size());
}

void FImGuiCanvas::GetTextSize(std::string_view Text, float Scale, float& OutWidth, float& OutHeight) const
{
    VNCanvas::MeasureMediumText(Text, Scale, OutWidth, OutHeight);
}

void FImGuiCanvas::DrawTriangles(const std::vector<FCanvasTriangle>& Triangles)
{
    for (const FCanvasTriangle& Triangle : Triangles)
    {
        List.AddTriangleFilled(ImVec2(static_cast<float>(Triangle.V0.X), static_cast<float>(Triangle.V0.Y)),
                               ImVec2(static_cast<float>(Triangle.V1.X), static_cast<float>(Triangle.V1.Y)),
                               ImVec2(static_cast<float>(Triangle.V2.X), static_cast<float>(Triangle.V2.Y)),
                               ToImColor(Triangle.Color));
    }
}

FVector FImGuiCanvas::Project(const FVector& WorldLocation) const
{
    return VNCanvas::ProjectWithView(View, WorldLocation);
}
