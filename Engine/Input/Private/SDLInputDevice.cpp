/*
 * Translates SDL events into engine key events and queues them through the base device.
 * HandleEvent chooses by event type, looks up the key by scancode or button number, and passes the
 * result to Push, PushMouseMove or PushWheel, where it waits for CollectEvents. Keys without a
 * mapping come back invalid and are dropped before they reach the queue. The return value tells
 * whether the event was of a handled input type, not whether anything was queued.
 */
#include "Input/SDLInputDevice.h"

#include <SDL.h>

namespace
{
// Points at the EKeys constant instead of copying it, so the table does not depend on the constant
// being set up before it.
struct FScancodeKey
{
    SDL_Scancode Scancode;
    const FKey* Key;
};

const FScancodeKey* FindScancode(int Scancode)
{
    static const FScancodeKey Table[] = {
        {SDL_SCANCODE_A, &EKeys::A}, {SDL_SCANCODE_B, &EKeys::B}, {SDL_SCANCODE_C, &EKeys::C},
        {SDL_SCANCODE_D, &EKeys::D}, {SDL_SCANCODE_E, &EKeys::E}, {SDL_SCANCODE_F, &EKeys::F},
        {SDL_SCANCODE_G, &EKeys::G}, {SDL_SCANCODE_H, &EKeys::H}, {SDL_SCANCODE_I, &EKeys::I},
        {SDL_SCANCODE_J, &EKeys::J}, {SDL_SCANCODE_K, &EKeys::K}, {SDL_SCANCODE_L, &EKeys::L},
        {SDL_SCANCODE_M, &EKeys::M}, {SDL_SCANCODE_N, &EKeys::N}, {SDL_SCANCODE_O, &EKeys::O},
        {SDL_SCANCODE_P, &EKeys::P}, {SDL_SCANCODE_Q, &EKeys::Q}, {SDL_SCANCODE_R, &EKeys::R},
        {SDL_SCANCODE_S, &EKeys::S}, {SDL_SCANCODE_T, &EKeys::T}, {SDL_SCANCODE_U, &EKeys::U},
        {SDL_SCANCODE_V, &EKeys::V}, {SDL_SCANCODE_W, &EKeys::W}, {SDL_SCANCODE_X, &EKeys::X},
        {SDL_SCANCODE_Y, &EKeys::Y}, {SDL_SCANCODE_Z, &EKeys::Z},
        {SDL_SCANCODE_1, &EKeys::One}, {SDL_SCANCODE_2, &EKeys::Two}, {SDL_SCANCODE_3, &EKeys::Three},
        {SDL_SCANCODE_4, &EKeys::Four}, {SDL_SCANCODE_5, &EKeys::Five}, {SDL_SCANCODE_6, &EKeys::Six},
        {SDL_SCANCODE_7, &EKeys::Seven}, {SDL_SCANCODE_8, &EKeys::Eight}, {SDL_SCANCODE_9, &EKeys::Nine},
        {SDL_SCANCODE_0, &EKeys::Zero},
        {SDL_SCANCODE_F1, &EKeys::F1}, {SDL_SCANCODE_F2, &EKeys::F2}, {SDL_SCANCODE_F3, &EKeys::F3},
        {SDL_SCANCODE_F4, &EKeys::F4}, {SDL_SCANCODE_F5, &EKeys::F5}, {SDL_SCANCODE_F6, &EKeys::F6},
        {SDL_SCANCODE_F7, &EKeys::F7}, {SDL_SCANCODE_F8, &EKeys::F8}, {SDL_SCANCODE_F9, &EKeys::F9},
        {SDL_SCANCODE_F10, &EKeys::F10}, {SDL_SCANCODE_F11, &EKeys::F11}, {SDL_SCANCODE_F12, &EKeys::F12},
        {SDL_SCANCODE_ESCAPE, &EKeys::Escape}, {SDL_SCANCODE_TAB, &EKeys::Tab},
        {SDL_SCANCODE_RETURN, &EKeys::Enter}, {SDL_SCANCODE_KP_ENTER, &EKeys::Enter},
        {SDL_SCANCODE_SPACE, &EKeys::SpaceBar}, {SDL_SCANCODE_BACKSPACE, &EKeys::BackSpace},
        {SDL_SCANCODE_CAPSLOCK, &EKeys::CapsLock}, {SDL_SCANCODE_GRAVE, &EKeys::Tilde},
        {SDL_SCANCODE_LSHIFT, &EKeys::LeftShift}, {SDL_SCANCODE_RSHIFT, &EKeys::RightShift},
        {SDL_SCANCODE_LCTRL, &EKeys::LeftControl}, {SDL_SCANCODE_RCTRL, &EKeys::RightControl},
        {SDL_SCANCODE_LALT, &EKeys::LeftAlt}, {SDL_SCANCODE_RALT, &EKeys::RightAlt},
        {SDL_SCANCODE_UP, &EKeys::Up}, {SDL_SCANCODE_DOWN, &EKeys::Down}, {SDL_SCANCODE_LEFT, &EKeys::Left},
        {SDL_SCANCODE_RIGHT, &EKeys::Right}, {SDL_SCANCODE_INSERT, &EKeys::Insert},
        {SDL_SCANCODE_DELETE, &EKeys::Delete}, {SDL_SCANCODE_HOME, &EKeys::Home}, {SDL_SCANCODE_END, &EKeys::End},
        {SDL_SCANCODE_PAGEUP, &EKeys::PageUp}, {SDL_SCANCODE_PAGEDOWN, &EKeys::PageDown},
        {SDL_SCANCODE_MINUS, &EKeys::Minus}, {SDL_SCANCODE_EQUALS, &EKeys::Equals},
        {SDL_SCANCODE_LEFTBRACKET, &EKeys::LeftBracket}, {SDL_SCANCODE_RIGHTBRACKET, &EKeys::RightBracket},
        {SDL_SCANCODE_SEMICOLON, &EKeys::Semicolon}, {SDL_SCANCODE_APOSTROPHE, &EKeys::Apostrophe},
        {SDL_SCANCODE_COMMA, &EKeys::Comma}, {SDL_SCANCODE_PERIOD, &EKeys::Period},
        {SDL_SCANCODE_SLASH, &EKeys::Slash}, {SDL_SCANCODE_BACKSLASH, &EKeys::Backslash},
        {SDL_SCANCODE_KP_0, &EKeys::NumPadZero}, {SDL_SCANCODE_KP_1, &EKeys::NumPadOne},
        {SDL_SCANCODE_KP_2, &EKeys::NumPadTwo}, {SDL_SCANCODE_KP_3, &EKeys::NumPadThree},
        {SDL_SCANCODE_KP_4, &EKeys::NumPadFour}, {SDL_SCANCODE_KP_5, &EKeys::NumPadFive},
        {SDL_SCANCODE_KP_6, &EKeys::NumPadSix}, {SDL_SCANCODE_KP_7, &EKeys::NumPadSeven},
        {SDL_SCANCODE_KP_8, &EKeys::NumPadEight}, {SDL_SCANCODE_KP_9, &EKeys::NumPadNine},
    };
    // A linear search that returns the first match, so a scancode should appear in one row only.
    // Several scancodes may share a key, as Return and the keypad's Enter do. The result points
    // into the static table and stays valid.
    for (const FScancodeKey& Entry : Table)
    {
        if (Entry.Scancode == Scancode)
        {
            return &Entry;
        }
    }
    return nullptr;
}
} // namespace

namespace VNSDLKeys
{
FKey KeyFromScancode(int Scancode)
{
    const FScancodeKey* Entry = FindScancode(Scancode);
    // An unmapped scancode gives a default key, which callers detect with IsValid.
    return Entry ? *Entry->Key : FKey();
}

FKey KeyFromMouseButton(int Button)
{
    // SDL numbers the buttons left 1, middle 2, right 3, which is not the order of the engine's
    // constants, so match them by name and not by position.
    switch (Button)
    {
    case SDL_BUTTON_LEFT:
        return EKeys::LeftMouseButton;
    case SDL_BUTTON_MIDDLE:
        return EKeys::MiddleMouseButton;
    case SDL_BUTTON_RIGHT:
        return EKeys::RightMouseButton;
    case SDL_BUTTON_X1:
        return EKeys::ThumbMouseButton;
    case SDL_BUTTON_X2:
        return EKeys::ThumbMouseButton2;
    default:
        return FKey();
    }
}
} // namespace VNSDLKeys

bool FSDLInputDevice::HandleEvent(const SDL_Event& Event)
{
    switch (Event.type)
    {
    case SDL_KEYDOWN:
    case SDL_KEYUP:
    {
        // Looked up by scancode, not by the layout's key symbol, so a press and its release give
        // the same key even if the layout changes in between.
        const FKey Key = VNSDLKeys::KeyFromScancode(Event.key.keysym.scancode);
        if (Key.IsValid())
        {
            if (Event.type == SDL_KEYUP)
            {
                Push(FInputEvent::Release(Key));
            }
            else
            {
                // SDL reports auto-repeat as more SDL_KEYDOWN events with repeat set. Sent as
                // Press they would be dropped by FInputState, since the key is already held; sent
                // as Repeat they stay in the frame's events.
                Push(Event.key.repeat ? FInputEvent::Repeat(Key) : FInputEvent::Press(Key));
            }
        }
        // True for an unmapped key too, although nothing was queued.
        return true;
    }
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
    {
        const FKey Key = VNSDLKeys::KeyFromMouseButton(Event.button.button);
        if (Key.IsValid())
        {
            Push(Event.type == SDL_MOUSEBUTTONDOWN ? FInputEvent::Press(Key) : FInputEvent::Release(Key));
        }
        return true;
    }
    // A yrel of -5, a move up the screen, is queued as a MouseY of 5.
    case SDL_MOUSEMOTION:
        // SDL counts down the screen; the engine's MouseY is positive forward.
        PushMouseMove(static_cast<float>(Event.motion.xrel), -static_cast<float>(Event.motion.yrel));
        return true;
    case SDL_MOUSEWHEEL:
        // With a flipped wheel SDL reports the opposite sign, so negating restores the direction:
        // a flipped y of -1 becomes 1 and taps MouseScrollUp. Only y is read, so a purely sideways
        // scroll passes 0 and PushWheel queues nothing.
        PushWheel(Event.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -static_cast<float>(Event.wheel.y)
                                                                  : static_cast<float>(Event.wheel.y));
        return true;
    default:
        // Other event types leave the queue untouched, and false lets the caller handle them
        // elsewhere.
        return false;
    }
}
