// AVNHUD: the heads-up display of one local player controller in the world
// map. It draws the display every frame (VNHUDDrawing.cpp, VNHUDTripRows.cpp)
// and is the only owner of the in-world widgets (VNHUD.cpp): at most one of
// the pause menu, the admin panel, the destination picker and the forge picker
// is open, on the viewport at z-order 100 with UI-only input and the cursor,
// exactly while OpenWidget holds it. The widgets themselves come from the
// makers of VNHostedWidgets.h; a widget closes by running the OnClosed it was
// given.
#pragma once
#include "Vorna/Characters/VNCharacterMenus.h"
#include "Vorna/Crafting/VNSmithyMenus.h"
#include "Vorna/UI/VNHostedWidgets.h"

#include "Framework/HUD.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

class AVNCharacter;
class AVNSmithy;
class FGameViewport;
class SWidget;

class AVNHUD : public AHUD, public IVNCharacterMenus, public IVNSmithyMenus
{
    VN_CLASS(AVNHUD, AHUD)
public:
    static constexpr int32 HostedWidgetZOrder = 100;

    // The character's keys (Escape or Tab, F12, E at a gateway) and the smithy's workbench.
    void OpenMenu() override;
    void OpenAdminPanel() override;
    void OpenDestinationMenu(AVNGateway* Gateway, const std::vector<AVNGateway*>& Destinations) override;
    void OpenForgeMenu(AVNSmithy* Smithy) override;

    // Puts Widget up; callers make sure no widget is open. bPause pauses a standalone game only.
    void OpenWidget(const std::shared_ptr<SWidget>& Widget, bool bPause);
    // Takes the open widget off the viewport; input, cursor and pause stay as they are.
    void CloseWidget();
    // Every hosted widget's OnClosed: saves the preferences, closes, gives input back, lifts a pause.
    void OnWidgetClosed();
    // The pause menu's OnQuit: saves the preferences and quits the game.
    void Quit();
    const std::shared_ptr<SWidget>& GetOpenWidget() const { return OpenWidgetPtr; }

    void EndPlay(EEndPlayReason Reason) override;
    // Console: switches the heads-up display's drawing off and on (pictures of the world alone).
    void ShowHUD() { bShowHUD = !bShowHUD; }

    // Drawing (VNHUDDrawing.cpp): every frame, from the pawn, its components, the player
    // states and the settings; nothing is kept between frames but NextBeepTime.
    void DrawHUD() override;
    // A backing rectangle and a fill of Fraction (clamped to 0..1) inside a 2-pixel margin.
    void DrawBar(float X, float Y, float Width, float Height, float Fraction, const FLinearColor& Colour);
    // Text in the medium font with a shadow one pixel right and down; bCentre makes X its centre.
    void DrawShadowedText(const std::string& Text, float X, float Y, const FLinearColor& Colour, bool bCentre,
                          float Scale);
    // The smithy overlay, drawn every frame for a character pawn by the drawer forging registers.
    using FVNForgeOverlayDrawer = std::function<void(AVNHUD& HUD, AVNCharacter& Character, float Width, float Height)>;
    static FVNForgeOverlayDrawer& ForgeOverlayDrawer();
    void DrawForgeOverlay(AVNCharacter& Character, float Width, float Height);

    // The earliest FPlatformTime::Seconds of the next wall-warning beep.
    double NextBeepTime = 0.0;

private:
    // The viewport of this HUD's local player; null without one (a server, another world's player).
    FGameViewport* GetGameViewport() const;
    // Releases the held inputs of the owning character, if the pawn is one.
    void ReleaseOwnersHeldInputs() const;
    // Whether an open operation may go on: an owning player and a viewport.
    bool CanHost() const;
    FVNHostedWidgetArgs MakeWidgetArgs();

    std::shared_ptr<SWidget> OpenWidgetPtr;
};
