// FRecordingCanvas: a canvas that keeps what was drawn on it, item by item,
// with places, sizes, colours and texts as given. HUD code draws on it
// headless; tests read the items back. Text is measured with the real medium
// font. A view, when set, makes Project work as on screen.
#pragma once
#include "Framework/Canvas.h"

#include "Render/SceneView.h"

#include <optional>
#include <string>
#include <vector>

enum class ECanvasItemKind : uint8
{
    Rect,
    Line,
    Text,
    Triangles,
};

struct FCanvasItem
{
    ECanvasItemKind Kind = ECanvasItemKind::Rect;
    FLinearColor Color;
    // Rect: X, Y, Width, Height. Line: X, Y to X2, Y2 with Thickness. Text: X, Y, Scale, Text,
    // and Width, Height as measured.
    float X = 0.0f;
    float Y = 0.0f;
    float Width = 0.0f;
    float Height = 0.0f;
    float X2 = 0.0f;
    float Y2 = 0.0f;
    float Thickness = 0.0f;
    float Scale = 1.0f;
    std::string Text;
    std::vector<FCanvasTriangle> Triangles;
};

class FRecordingCanvas : public ICanvas
{
public:
    static constexpr size_t MaxItems = 100000;

    explicit FRecordingCanvas(float InSizeX = 1280.0f, float InSizeY = 720.0f) : SizeX(InSizeX), SizeY(InSizeY) {}

    void SetSize(float InSizeX, float InSizeY);
    void SetView(const FSceneView& InView) { View = InView; }
    void Clear();
    const std::vector<FCanvasItem>& GetItems() const { return Items; }
    // Items past MaxItems in one frame are counted, not kept.
    size_t GetDroppedCount() const { return Dropped; }
    // Text items whose text holds Fragment, in drawing order.
    std::vector<const FCanvasItem*> FindTexts(std::string_view Fragment) const;

    float GetSizeX() const override { return SizeX; }
    float GetSizeY() const override { return SizeY; }
    void DrawRect(const FLinearColor& Color, float X, float Y, float Width, float Height) override;
    void DrawLine(float X1, float Y1, float X2, float Y2, const FLinearColor& Color, float Thickness) override;
    void DrawText(std::string_view Text, const FLinearColor& Color, float X, float Y, float Scale) override;
    void GetTextSize(std::string_view Text, float Scale, float& OutWidth, float& OutHeight) const override;
    void DrawTriangles(const std::vector<FCanvasTriangle>& Triangles) override;
    FVector Project(const FVector& WorldLocation) const override;

private:
    bool Keep(FCanvasItem&& Item);

    float SizeX;
    float SizeY;
    std::optional<FSceneView> View;
    std::vector<FCanvasItem> Items;
    size_t Dropped = 0;
};

namespace VNCanvas
{
// The canvas projection of a view (see ICanvas::Project).
FVector ProjectWithView(const FSceneView& View, const FVector& WorldLocation);
// The medium font's measure of Text at Scale.
void MeasureMediumText(std::string_view Text, float Scale, float& OutWidth, float& OutHeight);
} // namespace VNCanvas
