/*
 * Draws shadowed text and gives a HUD drawing calls that work only while it is being rendered.
 * PostRender lends the HUD a canvas, runs DrawHUD and takes the canvas back; the helpers forward
 * to it. Outside that window nothing is drawn, and measuring or projecting returns zeros.
 */
#include "Framework/Canvas.h"
#include "Framework/HUD.h"
#include "Framework/Pawn.h"
#include "Framework/PlayerController.h"

void ICanvas::DrawShadowedText(std::string_view Text, const FLinearColor& Color, float X, float Y, float Scale,
                               bool bCentreX)
{
    if (bCentreX)
    {
        float Width = 0.0f;
        float Height = 0.0f;
        // Measured at the Scale it is drawn at, so X becomes the left edge: text 80 wide centred
        // on 400 starts at 360.
        GetTextSize(Text, Scale, Width, Height);
        X -= Width * 0.5f;
    }
    // The shadow goes first so that the coloured text lands on top of it.
    DrawTextShadow(Text, X + 1.0f, Y + 1.0f, Scale);
    DrawText(Text, Color, X, Y, Scale);
}

APlayerController* AHUD::GetOwningPlayerController() const
{
    return Cast<APlayerController>(GetOwner());
}

APawn* AHUD::GetOwningPawn() const
{
    const APlayerController* Controller = GetOwningPlayerController();
    return Controller ? Controller->GetPawn() : nullptr;
}

void AHUD::PostRender(ICanvas& InCanvas)
{
    if (!bShowHUD)
    {
        return;
    }
    // Borrowed for this call only; clearing it afterwards keeps later calls from drawing through a
    // dangling pointer.
    Canvas = &InCanvas;
    DrawHUD();
    Canvas = nullptr;
}

void AHUD::DrawRect(const FLinearColor& Color, float X, float Y, float Width, float Height)
{
    if (Canvas)
    {
        Canvas->DrawRect(Color, X, Y, Width, Height);
    }
}

void AHUD::DrawLine(float X1, float Y1, float X2, float Y2, const FLinearColor& Color, float Thickness)
{
    if (Canvas)
    {
        Canvas->DrawLine(X1, Y1, X2, Y2, Color, Thickness);
    }
}

void AHUD::DrawText(const std::string& Text, const FLinearColor& Color, float X, float Y, float Scale)
{
    if (Canvas)
    {
        Canvas->DrawText(Text, Color, X, Y, Scale);
    }
}

void AHUD::GetTextSize(const std::string& Text, float& OutWidth, float& OutHeight, float Scale) const
{
    OutWidth = 0.0f;
    OutHeight = 0.0f;
    if (Canvas)
    {
        Canvas->GetTextSize(Text, Scale, OutWidth, OutHeight);
    }
}

FVector AHUD::Project(const FVector& WorldLocation) const
{
    return Canvas ? Canvas->Project(WorldLocation) : FVector::ZeroVector;
}
