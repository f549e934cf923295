// FImGuiCanvas: the HUD canvas on screen, drawing into a Dear ImGui draw list
// (the background list, under every widget). Linear colours are encoded to
// sRGB for display. Given a widget trace (the viewport's, owned by it), its
// text also goes there as text items of id "hud" (a shadowed text once, as the
// text, without its shadow), so a screenshot's widget list shows what the HUD
// said in that frame.
#pragma once
#include "UI/WidgetTrace.h"

#include "Framework/Canvas.h"

#include "Render/SceneView.h"

#include <imgui.h>

class FImGuiCanvas : public ICanvas
{
public:
    FImGuiCanvas(ImDrawList& InList, const FSceneView& InView, FWidgetTrace* InTrace = nullptr)
        : List(InList), View(InView), Trace(InTrace)
    {
    }

    float GetSizeX() const override { return static_cast<float>(View.SizeX); }
    float GetSizeY() const override { return static_cast<float>(View.SizeY); }
    void DrawRect(const FLinearColor& Color, float X, float Y, float Width, float Height) override;
    void DrawLine(float X1, float Y1, float X2, float Y2, const FLinearColor& Color, float Thickness) override;
    void DrawText(std::string_view Text, const FLinearColor& Color, float X, float Y, float Scale) override;
    void GetTextSize(std::string_view Text, float Scale, float& OutWidth, float& OutHeight) const override;
    void DrawTriangles(const std::vector<FCanvasTriangle>& Triangles) override;
    FVector Project(const FVector& WorldLocation) const override;

    static ImU32 ToImColor(const FLinearColor& Color);

protected:
    void DrawTextShadow(std::string_view Text, float X, float Y, float Scale) override;

private:
    void AddText(std::string_view Text, const FLinearColor& Color, float X, float Y, float Scale);

    ImDrawList& List;
    FSceneView View;
    FWidgetTrace* Trace;
};
