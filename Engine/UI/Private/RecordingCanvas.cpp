/*
 * Keeps canvas calls as items in a list instead of drawing them, so the result can be searched
 * afterwards. Each draw call fills one item and hands it to Keep, which caps the list. The
 * VNCanvas helpers also serve the ImGui canvas, so both project points and measure text alike.
 */
#include "UI/RecordingCanvas.h"

#include "UI/UIFonts.h"

namespace VNCanvas
{
// In the result X and Y are the screen position and Z is the depth. A point the view cannot
// project comes back as the zero vector.
FVector ProjectWithView(const FSceneView& View, const FVector& WorldLocation)
{
    FVector2D Screen;
    double Depth = 0.0;
    if (!View.WorldToScreen(WorldLocation, Screen, &Depth))
    {
        return FVector::ZeroVector;
    }
    return FVector(Screen.X, Screen.Y, Depth);
}

void MeasureMediumText(std::string_view Text, float Scale, float& OutWidth, float& OutHeight)
{
    FUIFonts& Fonts = FUIFonts::Get();
    FUIFonts::MeasureText(Fonts.GetMediumFont(), FUIFonts::MediumFontPixels * Scale, Text, OutWidth, OutHeight);
}
} // namespace VNCanvas

void FRecordingCanvas::SetSize(float InSizeX, float InSizeY)
{
    SizeX = InSizeX;
    SizeY = InSizeY;
}

// Dropped restarts with the list, so it counts the items refused since the last Clear. The canvas
// size stays.
void FRecordingCanvas::Clear()
{
    Items.clear();
    Dropped = 0;
}

// The pointers lead into Items, so they hold only until the list is next added to or cleared. An
// empty Fragment matches every text item.
std::vector<const FCanvasItem*> FRecordingCanvas::FindTexts(std::string_view Fragment) const
{
    std::vector<const FCanvasItem*> Found;
    for (const FCanvasItem& Item : Items)
    {
        if (Item.Kind == ECanvasItemKind::Text && Item.Text.find(Fragment) != std::string::npos)
        {
            Found.push_back(&Item);
        }
    }
    return Found;
}

bool FRecordingCanvas::Keep(FCanvasItem&& Item)
{
    // A full list keeps its oldest items and counts each newcomer as dropped.
    if (Items.size() >= MaxItems)
    {
        ++Dropped;
        return false;
    }
    Items.push_back(std::move(Item));
    return true;
}

void FRecordingCanvas::DrawRect(const FLinearColor& Color, float X, float Y, float Width, float Height)
{
    FCanvasItem Item;
    Item.Kind = ECanvasItemKind::Rect;
    Item.Color = Color;
    Item.X = X;
    Item.Y = Y;
    Item.Width = Width;
    Item.Height = Height;
    Keep(std::move(Item));
}

void FRecordingCanvas::DrawLine(float X1, float Y1, float X2, float Y2, const FLinearColor& Color, float Thickness)
{
    FCanvasItem Item;
    Item.Kind = ECanvasItemKind::Line;
    Item.Color = Color;
    Item.X = X1;
    Item.Y = Y1;
    Item.X2 = X2;
    Item.Y2 = Y2;
    Item.Thickness = Thickness;
    Keep(std::move(Item));
}

void FRecordingCanvas::DrawText(std::string_view Text, const FLinearColor& Color, float X, float Y, float Scale)
{
    FCanvasItem Item;
    Item.Kind = ECanvasItemKind::Text;
    Item.Color = Color;
    Item.X = X;
    Item.Y = Y;
    Item.Scale = Scale;
    Item.Text = std::string(Text);
    GetTextSize(Text, Scale, Item.Width, Item.Height);
    Keep(std::move(Item));
}

void FRecordingCanvas::GetTextSize(std::string_view Text, float Scale, float& OutWidth, float& OutHeight) const
{
    VNCanvas::MeasureMediumText(Text, Scale, OutWidth, OutHeight);
}

void FRecordingCanvas::DrawTriangles(const std::vector<FCanvasTriangle>& Triangles)
{
    FCanvasItem Item;
    Item.Kind = ECanvasItemKind::Triangles;
    Item.Triangles = Triangles;
    if (!Triangles.empty())
    {
        // The item's single colour is the first triangle's; the others keep theirs in the copied
        // list.
        Item.Color = Triangles.front().Color;
    }
    Keep(std::move(Item));
}

FVector FRecordingCanvas::Project(const FVector& WorldLocation) const
{
    // Having no view gives the same zero vector as a failed projection.
    return View ? VNCanvas::ProjectWithView(*View, WorldLocation) : FVector::ZeroVector;
}
