// FVNHUDFrame: one frame of the heads-up display for a character pawn, drawn
// row by row onto the HUD's canvas. It lives for the one DrawHUD call and
// holds references only. Body, party, downed, gather and message rows are in
// VNHUDDrawing.cpp; the trip and gateway displays in VNHUDTripRows.cpp.
#pragma once
#include "Vorna/Travel/VNTravelView.h"

#include "Core/Color.h"

#include <array>
#include <cstddef>
#include <string>

class AVNCharacter;
class AVNGateway;
class AVNHUD;
class UVNCombatComponent;
class UVNTravellerComponent;

class FVNHUDFrame
{
public:
    FVNHUDFrame(AVNHUD& InHUD, AVNCharacter& InCharacter, float InW, float InH);

    void DrawBodyRows();
    void DrawPartyRows();
    void DrawTripRows();
    void DrawGatewayRows();
    void DrawDownedRows();
    void DrawReviveMateRows();
    void DrawGatherRow();
    void DrawMessageRow();

    // Seconds rounded up, as the clocks the player reads show them (0 for a value that is no number).
    static float CeilSeconds(double Seconds);

private:
    void DrawStatusLine(float Y);
    // How far the trip display moves down to clear the party rows drawn before it.
    float TripDisplayDrop() const;
    // How far the status and barrier lines move down for the section line's own row, in a narrow window.
    float SectionRowDrop() const;
    void DrawAbortHint();
    void DrawWallWarning();
    void DrawGatewayPrompt(const AVNGateway& Gateway);
    std::string GatewayPrompt(const AVNGateway& Gateway) const;
    // On a trip the rows placed by the window's height keep clear of the trip display's rows
    // fixed at the top and bottom, which a short window brings together; else Y as it is.
    float BelowTripDisplay(float Y) const;
    float AboveAbortHint(float Y, float RowsHeight) const;
    bool ShowsWallWarning() const;
    // Draws a row of the party rows at the top left and keeps where it lies.
    void DrawTopLeftRow(const std::string& Text, float Y, const FLinearColor& Colour);
    // Y for a row of the top right (seals, combat), moved below any top-left row it would cover:
    // a narrow window brings a long invitation line into that column.
    float ClearOfTopLeftRows(float Y) const;
    // The message line (below the wall warning's text while that shows), and the downed clock below it.
    float MessageLineY() const;
    float DownedClockY() const;

    AVNHUD& HUD;
    AVNCharacter& Character;
    UVNTravellerComponent& Travel;
    UVNCombatComponent& Combat;
    const FVNTravelView& View;
    float W;
    float H;

    struct FRowBox
    {
        float Top = 0.0f;
        float Bottom = 0.0f;
        float Right = 0.0f;
    };
    // The party line and the invitation line, as drawn this frame.
    std::array<FRowBox, 2> TopLeftRows;
    size_t TopLeftRowCount = 0;
};

namespace Vorna::HUDRows
{
// The medium font's line at scale 1, and the least space kept between rows moved apart.
inline constexpr float LineHeight = 20.0f;
inline constexpr float RowGap = 6.0f;
// The rows at the top left start here; those at the top right this far in from the right edge.
inline constexpr float TopLeftX = 30.0f;
inline constexpr float TopRightInset = 250.0f;
// The message line keeps this far in from either side, drawn smaller when it would not.
inline constexpr float MessageInset = 10.0f;
} // namespace Vorna::HUDRows

namespace Vorna::HUDColours
{
inline constexpr FLinearColor White{1.0f, 1.0f, 1.0f, 1.0f};
inline constexpr FLinearColor Cyan{0.4f, 0.9f, 1.0f, 1.0f};
inline constexpr FLinearColor Grey{0.8f, 0.8f, 0.8f, 1.0f};
inline constexpr FLinearColor Orange{1.0f, 0.6f, 0.2f, 1.0f};
inline constexpr FLinearColor Alarm{1.0f, 0.25f, 0.2f, 1.0f};
inline constexpr FLinearColor Revive{0.4f, 1.0f, 0.5f, 1.0f};
inline constexpr FLinearColor Health{0.8f, 0.15f, 0.15f, 1.0f};
inline constexpr FLinearColor Stamina{0.35f, 0.85f, 0.3f, 1.0f};
} // namespace Vorna::HUDColours
