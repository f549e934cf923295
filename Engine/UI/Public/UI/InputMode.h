// Input modes: who gets the player's input.
//   GameOnly   everything goes to the game; the mouse looks around (relative
//              mode) unless the cursor is shown.
//   UIOnly     everything goes to the UI: the widgets and their keys; the game
//              gets nothing, and its held keys are released on the switch.
//   GameAndUI  keys go to the game unless a text box holds the keyboard; the
//              mouse goes to the UI.
// The player controller's bUIOnlyInput and bShowMouseCursor carry the choice,
// so game code can read it; the viewport follows them each frame.
#pragma once
#include "Core/CoreTypes.h"

#include <memory>

class APlayerController;
class SWidget;

enum class EInputModeKind : uint8
{
    GameOnly,
    UIOnly,
    GameAndUI,
};

struct FInputModeGameOnly
{
};

struct FInputModeUIOnly
{
    std::shared_ptr<SWidget> WidgetToFocus;
    FInputModeUIOnly& SetWidgetToFocus(std::shared_ptr<SWidget> Widget)
    {
        WidgetToFocus = std::move(Widget);
        return *this;
    }
};

struct FInputModeGameAndUI
{
    std::shared_ptr<SWidget> WidgetToFocus;
    FInputModeGameAndUI& SetWidgetToFocus(std::shared_ptr<SWidget> Widget)
    {
        WidgetToFocus = std::move(Widget);
        return *this;
    }
};

namespace VNInputMode
{
// Sets the controller's flags and, for a local player with a viewport, the viewport's focus.
void SetInputMode(APlayerController& Controller, const FInputModeGameOnly& Mode);
void SetInputMode(APlayerController& Controller, const FInputModeUIOnly& Mode);
void SetInputMode(APlayerController& Controller, const FInputModeGameAndUI& Mode);
} // namespace VNInputMode
