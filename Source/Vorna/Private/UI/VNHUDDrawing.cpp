// AVNHUD's drawing: the frame's order of rows, the two drawing helpers the
// smithy overlay shares, and the rows about the player's own body, party,
// downing, the gather countdown and the message line.
#include "Vorna/UI/VNHUD.h"

#include "VNHUDFrame.h"

#include "Vorna/Characters/Combat/VNCombatComponent.h"
#include "Vorna/Characters/Combat/VNHealthComponent.h"
#include "Vorna/Characters/VNCharacter.h"
#include "Vorna/Crafting/VNSmithComponent.h"
#include "Vorna/Settings/VNPlayerSettings.h"
#include "Vorna/Travel/VNTravellerComponent.h"
#include "Vorna/UI/VNHUDPartyMember.h"

#include "Framework/Canvas.h"
#include "Framework/GameStateBase.h"
#include "Framework/PlayerController.h"
#include "Framework/PlayerState.h"

#include "World/World.h"

#include "Core/Format.h"
#include "Core/MathUtil.h"

#include <algorithm>
#include <cmath>

using namespace Vorna::HUDColours;
using Vorna::HUDRows::LineHeight;
using Vorna::HUDRows::MessageInset;
using Vorna::HUDRows::RowGap;
using Vorna::HUDRows::TopLeftX;
using Vorna::HUDRows::TopRightInset;

namespace
{
// Draws the HUD anew each frame: DrawHUD checks what it needs, builds an FVNHUDFrame over the
// character's components and calls its rows in a fixed order. The order matters, because the
// top-left rows record the space they take as they are drawn and ClearOfTopLeftRows can only avoid
// those already recorded. The centre texts are placed from one another instead: the downed clock
// stays below the message line, which stays below the trip display.
bool IsWorking(const AVNCharacter& Character)
{
    return Character.SmithComp && Character.SmithComp->WorkingAt != EVNStation::None;
}

void DrawCrosshair(AVNHUD& HUD, float W, float H)
{
    HUD.DrawRect(White, W / 2 - 1, H / 2 - 8, 2, 16);
    HUD.DrawRect(White, W / 2 - 8, H / 2 - 1, 16, 2);
}

// A maximum of zero, below zero or NaN gives 0 instead of a division. The result may still be
// outside 0 to 1; DrawBar clamps it.
float SafeFraction(float Value, float Max)
{
    return Max > 0.0f ? Value / Max : 0.0f;
}
} // namespace

void AVNHUD::DrawBar(float X, float Y, float Width, float Height, float Fraction, const FLinearColor& Colour)
{
    DrawRect(FLinearColor(0.0f, 0.0f, 0.0f, 0.5f), X, Y, Width, Height);
    // NaN is tested first because std::clamp would pass it through. The fill keeps a 2 px border:
    // a bar 300 wide at 0.5 fills 148 of the 296 px inside.
    const float Filled = std::isnan(Fraction) ? 0.0f : std::clamp(Fraction, 0.0f, 1.0f);
    DrawRect(Colour, X + 2, Y + 2, Filled * (Width - 4), Height - 4);
}

void AVNHUD::DrawShadowedText(const std::string& Text, float X, float Y, const FLinearColor& Colour, bool bCentre,
                              float Scale)
{
    if (Canvas)
    {
        Canvas->DrawShadowedText(Text, Colour, X, Y, Scale, bCentre);
    }
}

AVNHUD::FVNForgeOverlayDrawer& AVNHUD::ForgeOverlayDrawer()
{
    // One drawer shared by all HUDs. It is returned by reference so that other code can set it,
    // and until then it is empty and DrawForgeOverlay draws nothing.
    static FVNForgeOverlayDrawer Drawer;
    return Drawer;
}

void AVNHUD::DrawForgeOverlay(AVNCharacter& Character, float Width, float Height)
{
    if (const FVNForgeOverlayDrawer& Drawer = ForgeOverlayDrawer())
    {
        Drawer(*this, Character, Width, Height);
    }
}

void AVNHUD::DrawHUD()
{
    AHUD::DrawHUD();
    if (!Canvas)
    {
        return;
    }
    const float W = Canvas->GetSizeX();
    const float H = Canvas->GetSizeY();
    auto* Character = Cast<AVNCharacter>(GetOwningPawn());
    // The crosshair is hidden only while working at a station; without a character it is still
    // drawn.
    if (!Character || !IsWorking(*Character))
    {
        DrawCrosshair(*this, W, H);
    }
    // The frame's constructor dereferences the travel and combat components, and DrawBodyRows the
    // health component, so a character lacking one gets no rows at all.
    if (!Character || !Character->TravelComp || !Character->CombatComp || !Character->HealthComp)
    {
        return;
    }
    FVNHUDFrame Frame(*this, *Character, W, H);
    Frame.DrawBodyRows();
    Frame.DrawPartyRows();
    if (Character->TravelComp->Shown->bTravelling)
    {
        Frame.DrawTripRows();
    }
    else
    {
        Frame.DrawGatewayRows();
    }
    if (Character->CombatComp->bDowned)
    {
        Frame.DrawDownedRows();
    }
    else
    {
        Frame.DrawReviveMateRows();
    }
    Frame.DrawGatherRow();
    DrawForgeOverlay(*Character, W, H);
    // Comes last so that the message lies over the forge overlay.
    Frame.DrawMessageRow();
}

// Copies nothing but the size: the rest are references into the HUD and the character, so a frame
// must not be kept beyond the draw that made it.
FVNHUDFrame::FVNHUDFrame(AVNHUD& InHUD, AVNCharacter& InCharacter, float InW, float InH)
    : HUD(InHUD), Character(InCharacter), Travel(*InCharacter.TravelComp), Combat(*InCharacter.CombatComp),
      View(InCharacter.TravelComp->Shown), W(InW), H(InH)
{
}

float FVNHUDFrame::CeilSeconds(double Seconds)
{
    // Rounds up so that a countdown shows 1 until its time is really over: 2.1 gives 3. Infinity
    // and NaN give 0.
    return std::isfinite(Seconds) ? static_cast<float>(std::ceil(Seconds)) : 0.0f;
}

void FVNHUDFrame::DrawBodyRows()
{
    if (!Character.IsFirstPerson() && !IsWorking(Character))
    {
        const UVNHealthComponent& Health = *Character.HealthComp;
        HUD.DrawBar(30, H - 60, 300, 26, SafeFraction(Health.Current, Health.Max), Vorna::HUDColours::Health);
        HUD.DrawShadowedText(VNPrintf("Health %.0f / %.0f", Health.Current.Get(), Health.Max.Get()), 40, H - 58, White, false, 1.0f);
        const UVNPlayerSettings& Settings = *GetDefault<UVNPlayerSettings>();
        // The test on the maximum also guards the division below.
        if (Settings.bStamina && Settings.MaxStamina > 0.0f)
        {
            const float Stamina = Character.GetStamina();
            HUD.DrawBar(30, H - 82, 300, 14, Stamina / Settings.MaxStamina, Vorna::HUDColours::Stamina);
            HUD.DrawShadowedText(VNPrintf("Stamina %.0f", Stamina), 40, H - 84, White, false, 0.7f);
        }
    }
    if (Combat.SlowLeft > 0.0f)
    {
        HUD.DrawShadowedText("Slowed", 40, H - 110, Orange, false, 1.0f);
    }
    if (Combat.IsHeld())
    {
        // The text is drawn at 1.4 times the normal size, so the height passed for placing it is
        // scaled the same way.
        HUD.DrawShadowedText("GRABBED: shoot it to break free", W / 2, AboveAbortHint(H / 2 + 70, 1.4f * LineHeight),
                             Alarm, true, 1.4f);
    }
    HUD.DrawShadowedText("Esc: menu", W - 120, H - 40, FLinearColor(0.7f, 0.7f, 0.7f, 1.0f), false, 0.9f);
}

void FVNHUDFrame::DrawPartyRows()
{
    const APlayerController* Player = HUD.GetOwningPlayerController();
    const APlayerState* Own = Player ? Player->PlayerState : nullptr;
    // The cast gives null for a missing player state as well as for one without the party
    // interface, so a single test covers both.
    const auto* OwnParty = dynamic_cast<const IVNHUDPartyMember*>(Own);
    const AGameStateBase* GameState = HUD.GetWorld() ? HUD.GetWorld()->GetGameState() : nullptr;
    if (!OwnParty || !GameState)
    {
        return;
    }
    std::string Line;
    for (const APlayerState* Other : GameState->PlayerArray)
    {
        const auto* Mate = dynamic_cast<const IVNHUDPartyMember*>(Other);
        // Mates are the players whose PartyKey equals the owner's, with the owner left out. Two
        // mates give "Party: Ann, Ben", and with none the row isn't drawn.
        if (Other && Other != Own && Mate && Mate->PartyKey() == OwnParty->PartyKey())
        {
            Line += (Line.empty() ? "Party: " : ", ") + Other->GetPlayerName();
        }
    }
    if (!Line.empty())
    {
        DrawTopLeftRow(Line, 24, FLinearColor(0.6f, 1.0f, 0.6f, 1.0f));
    }
    if (const APlayerState* Inviter = OwnParty->GetPendingInviter())
    {
        DrawTopLeftRow(
            VNPrintf("%s invites you to their party: open the menu (Esc) to answer", Inviter->GetPlayerName().c_str()),
            50, FLinearColor(1.0f, 0.9f, 0.4f, 1.0f));
    }
}

void FVNHUDFrame::DrawTopLeftRow(const std::string& Text, float Y, const FLinearColor& Colour)
{
    HUD.DrawShadowedText(Text, TopLeftX, Y, Colour, false, 1.0f);
    float Width = 0.0f;
    float Height = 0.0f;
    HUD.GetTextSize(Text, Width, Height, 1.0f);
    // A row beyond the array's size is still drawn, but not recorded, so later rows won't make way
    // for it.
    if (TopLeftRowCount < TopLeftRows.size())
    {
        // The box is at least one LineHeight tall, even if the text measures less.
        TopLeftRows[TopLeftRowCount++] = FRowBox{Y, Y + std::max(Height, LineHeight), TopLeftX + Width};
    }
}

float FVNHUDFrame::ClearOfTopLeftRows(float Y) const
{
    // The rows are kept top to bottom, so one pass moves Y below each in turn.
    for (size_t Index = 0; Index < TopLeftRowCount; ++Index)
    {
        const FRowBox& Row = TopLeftRows[Index];
        // A row matters only if it runs into the column at the top right: with W 800 and an inset
        // of 300 that starts at 500, so with a gap of 4 a row ending at 498 counts and one ending
        // at 490 doesn't.
        const bool bReaches = Row.Right + RowGap > W - TopRightInset;
        if (bReaches && Y < Row.Bottom && Y + LineHeight > Row.Top)
        {
            // With a line height of 24 and a gap of 4, a Y of 30 against a row from 24 to 48
            // becomes 52; a next row from 50 to 74 then moves it on to 78.
            Y = Row.Bottom + RowGap;
        }
    }
    return Y;
}

void FVNHUDFrame::DrawDownedRows()
{
    // Held at 0 once the time has passed, so the clock never shows a negative number; 12.3 seconds
    // left shows as 13.
    const float Left = CeilSeconds(std::max(Combat.DownedUntil - Travel.WorldSeconds(), 0.0));
    const float Y = DownedClockY();
    HUD.DrawShadowedText(VNPrintf("DOWNED: %.0f s", Left), W / 2, Y, Alarm, true, 1.6f);
    HUD.DrawShadowedText("A party member can bring you back: they hold E beside you. Hold Q to give up.", W / 2,
                         Y + 34, White, true, 1.0f);
    if (Combat.ReviveShare > 0.0f)
    {
        HUD.DrawBar(W / 2 - 150, Y + 62, 300, 14, Combat.ReviveShare, Revive);
    }
}

void FVNHUDFrame::DrawReviveMateRows()
{
    const AVNCharacter* Mate = Character.FindDownedMateInReach();
    if (!Mate)
    {
        return;
    }
    const APlayerState* State = Mate->GetPlayerState();
    const std::string Name = State ? State->GetPlayerName() : std::string("them");
    // The hold's text and its bar 28 px below it, 12 px high.
    const float Y = AboveAbortHint(H / 2 + 70, 28 + 12);
    HUD.DrawShadowedText(VNPrintf("Hold E to revive %s", Name.c_str()), W / 2, Y, Revive, true, 1.1f);
    // The progress is read from the mate's own component, not the player's; a mate without one
    // gets an empty bar.
    HUD.DrawBar(W / 2 - 120, Y + 28, 240, 12, Mate->CombatComp ? Mate->CombatComp->ReviveShare.Get() : 0.0f, Revive);
}

void FVNHUDFrame::DrawGatherRow()
{
    const double Left = View.GatherUntil - Travel.WorldSeconds();
    // The countdown stays on at 0 for half a second after its end. Written as a negated comparison
    // so that a NaN also returns here.
    if (View.GatherUntil <= 0.0 || !(Left > -0.5))
    {
        return;
    }
    const int32 Count = std::max(FMath::CeilToInt(Left), 0);
    HUD.DrawShadowedText(VNPrintf("Into the pathway to %s in %d... step into the ring at %s", View.GatherTo.c_str(),
                                  Count, View.GatherAt.c_str()),
                         W / 2, 0.22f * H, Cyan, true, 1.3f);
}

void FVNHUDFrame::DrawMessageRow()
{
    if (Travel.HasMessage())
    {
        // A long message is drawn smaller rather than run off both sides of a narrow window.
        float Width = 0.0f;
        float Height = 0.0f;
        HUD.GetTextSize(View.Message, Width, Height, 1.1f);
        const float Room = W - 2.0f * MessageInset;
        // Width was measured at 1.1, so the scale shrinks by the share that fits: 1200 px of text
        // in 900 px of room gives 1.1 * 900 / 1200 = 0.825.
        const float Scale = Width > Room && Width > 0.0f ? 1.1f * Room / Width : 1.1f;
        HUD.DrawShadowedText(View.Message, W / 2, MessageLineY(), White, true, Scale);
    }
}

float FVNHUDFrame::MessageLineY() const
{
    const float Y = BelowTripDisplay(0.3f * H);
    // While the wall warning is shown the message moves down by 1.3 lines and a gap to make room
    // for it.
    return ShowsWallWarning() ? Y + 1.3f * LineHeight + RowGap : Y;
}

float FVNHUDFrame::DownedClockY() const
{
    // Normally at 0.42 of the height, but lower if the message line has been pushed down. With H
    // 1000, a line of 24 and a gap of 4, a message at 300 leaves the clock at 420, while one at
    // 400 moves it to 430.4.
    return std::max(0.42f * H, MessageLineY() + 1.1f * LineHeight + RowGap);
}
