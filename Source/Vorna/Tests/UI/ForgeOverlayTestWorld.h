// The smithy test world with a recording canvas the overlay draws on, and helpers
// that read the drawing back: texts, lines and triangle items by colour, and the
// ends of a thick line.
#pragma once
#include "Crafting/SmithyTestWorld.h"

#include "Vorna/UI/VNForgeOverlay.h"

#include "UI/RecordingCanvas.h"

#include <string_view>
#include <vector>

class FForgeOverlayTest : public FSmithyTest
{
protected:
    // What the overlay draws this frame on a canvas of the given size.
    const FRecordingCanvas& Draw(float Width = 1280.0f, float Height = 720.0f)
    {
        Canvas.SetSize(Width, Height);
        Canvas.Clear();
        Vorna::ForgeOverlay::Draw(Canvas, *Character, Width, Height);
        return Canvas;
    }
    // The text item (not its shadow) holding Fragment; null when none.
    const FCanvasItem* Text(std::string_view Fragment)
    {
        const std::vector<const FCanvasItem*> Found = Canvas.FindTexts(Fragment);
        return Found.empty() ? nullptr : Found.back();
    }
    // The items of a kind drawn in Colour (a triangle item by its first corner), in drawing order.
    std::vector<const FCanvasItem*> ItemsIn(ECanvasItemKind Kind, const FLinearColor& Colour) const
    {
        std::vector<const FCanvasItem*> Found;
        for (const FCanvasItem& Item : Canvas.GetItems())
        {
            if (Item.Kind == Kind && Item.Color == Colour)
            {
                Found.push_back(&Item);
            }
        }
        return Found;
    }
    // A thick line's two ends, from the middle of its core quad.
    static std::pair<FVector2D, FVector2D> LineEnds(const FCanvasItem& Item)
    {
        const FCanvasTriangle& First = Item.Triangles.at(0);
        const FCanvasTriangle& Second = Item.Triangles.at(1);
        return {(First.V0 + Second.V2) * 0.5, (First.V1 + First.V2) * 0.5};
    }
    FRecordingCanvas Canvas;
};
