// AHUD: the heads-up display of one local player controller. Each drawn frame
// the viewport lends it a canvas and calls DrawHUD; the drawing helpers work
// only while Canvas is set.
#pragma once
#include "World/Actor.h"

#include "Core/Color.h"

#include <string>

class APawn;
class APlayerController;
class ICanvas;

class AHUD : public AActor
{
    VN_CLASS(AHUD, AActor)
public:
    APlayerController* GetOwningPlayerController() const;
    APawn* GetOwningPawn() const;

    // Lends Canvas to DrawHUD for one frame (nothing is drawn while bShowHUD is off).
    void PostRender(ICanvas& InCanvas);
    virtual void DrawHUD() {}

    void DrawRect(const FLinearColor& Color, float X, float Y, float Width, float Height);
    void DrawLine(float X1, float Y1, float X2, float Y2, const FLinearColor& Color, float Thickness = 1.0f);
    void DrawText(const std::string& Text, const FLinearColor& Color, float X, float Y, float Scale = 1.0f);
    // Zero when no canvas is lent.
    void GetTextSize(const std::string& Text, float& OutWidth, float& OutHeight, float Scale = 1.0f) const;
    // See ICanvas::Project; (0, 0, 0) without a canvas.
    FVector Project(const FVector& WorldLocation) const;

    bool bShowHUD = true;
    // Set only inside DrawHUD.
    ICanvas* Canvas = nullptr;
};
