// UTextRenderComponent: text placed in the world (labels, name tags). The
// text stands upright along the component's Z axis and turns about it to face
// each viewer, so it reads from every side (seen straight from above or below it
// lies in the component's Y-Z plane, reading from its +X side). WorldSize is the
// height of a line in cm; "\n" starts a new line. Not lit, no collision.
#pragma once
#include "World/PrimitiveComponent.h"

#include "Core/Color.h"
#include "Core/CoreTypes.h"

#include <string>

enum EHorizTextAlignment : uint8
{
    EHTA_Left,
    EHTA_Center,
    EHTA_Right,
};

// Where the component's origin sits on the block of lines: at the top of the first line, the
// middle of the block, the bottom of the last line (QuadTop is the same as TextTop here).
enum EVerticalTextAlignment : uint8
{
    EVRTA_TextTop,
    EVRTA_TextCenter,
    EVRTA_TextBottom,
    EVRTA_QuadTop,
};

class UTextRenderComponent : public UPrimitiveComponent
{
    VN_CLASS(UTextRenderComponent, UPrimitiveComponent)
public:
    void SetText(const std::string& NewText) { Text = NewText; }
    const std::string& GetText() const { return Text; }
    void SetTextRenderColor(FColor NewColor) { TextRenderColor = NewColor; }
    void SetWorldSize(float NewSize) { WorldSize = NewSize; }
    void SetHorizontalAlignment(EHorizTextAlignment Value) { HorizontalAlignment = Value; }
    void SetVerticalAlignment(EVerticalTextAlignment Value) { VerticalAlignment = Value; }

    std::string Text;
    // sRGB-encoded, as authored.
    FColor TextRenderColor = FColor::White;
    float WorldSize = 26.0f;
    EHorizTextAlignment HorizontalAlignment = EHTA_Left;
    EVerticalTextAlignment VerticalAlignment = EVRTA_TextTop;

    static constexpr size_t MaxTextBytes = 1024;
};
