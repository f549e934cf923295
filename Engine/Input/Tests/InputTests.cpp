/*
 * Checks input from SDL events and made-up keys up to the key state of a frame. SDL events are
 * filled in by hand and passed to the device, so no window is needed. Devices queue engine events,
 * Collect takes them out, and the tests read them by index, which makes their order part of what
 * is checked. FInputState is driven directly through Apply, with BeginFrame as the border between
 * what lasts one frame and what lasts while a key is held.
 */
#include "Input/InputState.h"
#include "Input/SDLInputDevice.h"
#include "Input/VirtualInputDevice.h"

#include <SDL.h>

#include <gtest/gtest.h>

TEST(Keys, EveryKeyIsFoundByItsNameIgnoringCaseAndOthersAreInvalid)
{
    // An empty key list would let the loop below pass without checking anything.
    ASSERT_FALSE(EKeys::GetAllKeys().empty());
    for (const FKey& Key : EKeys::GetAllKeys())
    {
        EXPECT_TRUE(Key.IsValid()) << Key.ToString();
        // Looking a key up by its own name must lead back to the same key, so two keys sharing a
        // name would fail here.
        EXPECT_EQ(EKeys::FindKey(Key.ToString()), Key);
    }
    EXPECT_EQ(EKeys::FindKey("spacebar"), EKeys::SpaceBar);
    EXPECT_EQ(EKeys::FindKey("LEFTMOUSEBUTTON"), EKeys::LeftMouseButton);
    EXPECT_FALSE(EKeys::FindKey("NoSuchKey").IsValid());
    EXPECT_FALSE(EKeys::FindKey("").IsValid());
    EXPECT_FALSE(FKey().IsValid());
}

TEST(Keys, MouseButtonsAxesAndDigitsAreTold)
{
    struct FCase
    {
        FKey Key;
        bool bMouseButton;
        bool bAxis;
        int Digit;
    };
    // The scroll keys count as mouse buttons while the wheel's axis counts as an axis. Digits are
    // those of the number row: NumPadOne gives -1, the same as a key that is no digit.
    const FCase Cases[] = {
        {EKeys::W, false, false, -1},
        {EKeys::Escape, false, false, -1},
        {EKeys::LeftMouseButton, true, false, -1},
        {EKeys::MouseScrollUp, true, false, -1},
        {EKeys::MouseX, false, true, -1},
        {EKeys::MouseWheelAxis, false, true, -1},
        {EKeys::Zero, false, false, 0},
        {EKeys::Nine, false, false, 9},
        {EKeys::NumPadOne, false, false, -1},
    };
    for (const FCase& Case : Cases)
    {
        EXPECT_EQ(Case.Key.IsMouseButton(), Case.bMouseButton) << Case.Key.ToString();
        EXPECT_EQ(Case.Key.IsAxis(), Case.bAxis) << Case.Key.ToString();
        EXPECT_EQ(EKeys::DigitOf(Case.Key), Case.Digit) << Case.Key.ToString();
    }
}

TEST(SDLKeys, KeysAreNamedByTheirPlaceOnTheKeyboard)
{
    // Scancodes name positions: the key where W sits on a US keyboard is W on any layout.
    const std::pair<SDL_Scancode, const char*> Cases[] = {
        {SDL_SCANCODE_W, "W"},         {SDL_SCANCODE_A, "A"},          {SDL_SCANCODE_S, "S"},
        {SDL_SCANCODE_D, "D"},         {SDL_SCANCODE_1, "One"},        {SDL_SCANCODE_0, "Zero"},
        {SDL_SCANCODE_ESCAPE, "Escape"}, {SDL_SCANCODE_TAB, "Tab"},    {SDL_SCANCODE_F12, "F12"},
        {SDL_SCANCODE_SPACE, "SpaceBar"}, {SDL_SCANCODE_LSHIFT, "LeftShift"}, {SDL_SCANCODE_GRAVE, "Tilde"},
        {SDL_SCANCODE_RETURN, "Enter"}, {SDL_SCANCODE_KP_ENTER, "Enter"}, {SDL_SCANCODE_KP_5, "NumPadFive"},
    };
    // Both Enter keys map to one engine key, so the mapping from scancode to key cannot be turned
    // round without losing one. The number row and the number pad stay apart.
    for (const auto& [Scancode, Name] : Cases)
    {
        EXPECT_EQ(VNSDLKeys::KeyFromScancode(Scancode).ToString(), Name);
    }
    // A real key without an engine name and a number outside SDL's scancodes both give an invalid
    // key, so callers check IsValid rather than the range.
    EXPECT_FALSE(VNSDLKeys::KeyFromScancode(SDL_SCANCODE_APPLICATION).IsValid());
    EXPECT_FALSE(VNSDLKeys::KeyFromScancode(-1).IsValid());
    EXPECT_EQ(VNSDLKeys::KeyFromMouseButton(SDL_BUTTON_RIGHT), EKeys::RightMouseButton);
    EXPECT_FALSE(VNSDLKeys::KeyFromMouseButton(9).IsValid());
}

namespace
{
// Builds a key event from zeroed memory, so fields not set here are 0. A Repeat other than 0 marks
// a key-down that the system repeats while the key is held.
SDL_Event KeyEvent(Uint32 Type, SDL_Scancode Scancode, Uint8 Repeat = 0)
{
    SDL_Event Event = {};
    Event.type = Type;
    Event.key.keysym.scancode = Scancode;
    Event.key.repeat = Repeat;
    return Event;
}

// Takes the queued events out of the device; a second call without new input gives an empty list.
std::vector<FInputEvent> Collect(IInputDevice& Device)
{
    std::vector<FInputEvent> Events;
    Device.CollectEvents(Events);
    return Events;
}
} // namespace

TEST(SDLInputDevice, TurnsKeyMouseAndWheelEventsIntoEngineEvents)
{
    FSDLInputDevice Device;
    EXPECT_TRUE(Device.HandleEvent(KeyEvent(SDL_KEYDOWN, SDL_SCANCODE_W)));
    EXPECT_TRUE(Device.HandleEvent(KeyEvent(SDL_KEYDOWN, SDL_SCANCODE_W, 1)));
    EXPECT_TRUE(Device.HandleEvent(KeyEvent(SDL_KEYUP, SDL_SCANCODE_W)));
    // True means the event was of the device's kind, not that something was queued: this one adds
    // nothing to the events counted below.
    EXPECT_TRUE(Device.HandleEvent(KeyEvent(SDL_KEYDOWN, SDL_SCANCODE_APPLICATION))) << "keyboard input, not named";

    SDL_Event Motion = {};
    Motion.type = SDL_MOUSEMOTION;
    Motion.motion.xrel = 7;
    Motion.motion.yrel = 3;
    EXPECT_TRUE(Device.HandleEvent(Motion));

    SDL_Event Wheel = {};
    Wheel.type = SDL_MOUSEWHEEL;
    // Two notches with the flipped direction must come out as -2, and so as a scroll down.
    Wheel.wheel.y = 2;
    Wheel.wheel.direction = SDL_MOUSEWHEEL_FLIPPED;
    EXPECT_TRUE(Device.HandleEvent(Wheel));

    SDL_Event Window = {};
    Window.type = SDL_WINDOWEVENT;
    EXPECT_FALSE(Device.HandleEvent(Window));

    const std::vector<FInputEvent> Events = Collect(Device);
    // Eight events: press, repeat and release of W, one for each mouse axis, the wheel's axis
    // value, and a press and release of the scroll key. The two notches still make a single scroll
    // press.
    ASSERT_EQ(Events.size(), 8u);
    EXPECT_EQ(Events[0].Key, EKeys::W);
    EXPECT_EQ(Events[0].Event, EInputEvent::Pressed);
    EXPECT_EQ(Events[1].Event, EInputEvent::Repeat);
    EXPECT_EQ(Events[2].Event, EInputEvent::Released);
    EXPECT_EQ(Events[3].Key, EKeys::MouseX);
    EXPECT_FLOAT_EQ(Events[3].Value, 7.0f);
    EXPECT_EQ(Events[4].Key, EKeys::MouseY);
    EXPECT_FLOAT_EQ(Events[4].Value, -3.0f) << "down the screen is negative MouseY";
    EXPECT_EQ(Events[5].Key, EKeys::MouseWheelAxis);
    EXPECT_FLOAT_EQ(Events[5].Value, -2.0f) << "a flipped wheel counts the other way";
    EXPECT_EQ(Events[6].Key, EKeys::MouseScrollDown);
    EXPECT_EQ(Events[7].Event, EInputEvent::Released);
    EXPECT_TRUE(Collect(Device).empty()) << "collecting empties the queue";
}

// Ten calls feed one frame: a press that is kept, then a mix of events that must be kept, summed
// or dropped.
TEST(InputState, KeepsHeldKeysAcrossFramesAndEventsForOneFrame)
{
    FInputState State;
    State.BeginFrame();
    State.Apply(FInputEvent::Press(EKeys::W));
    State.Apply(FInputEvent::Press(EKeys::W));
    State.Apply(FInputEvent::Repeat(EKeys::W));
    State.Apply(FInputEvent::Release(EKeys::A));
    State.Apply(FInputEvent::Axis(EKeys::MouseX, 2.0f));
    // Moves of one axis within a frame add up: 2 + 3.5 = 5.5. They still stay two separate frame
    // events.
    State.Apply(FInputEvent::Axis(EKeys::MouseX, 3.5f));
    State.Apply(FInputEvent::Axis(EKeys::W, 9.0f));
    State.Apply(FInputEvent::Press(EKeys::MouseY));
    EXPECT_TRUE(State.IsKeyDown(EKeys::W));
    EXPECT_TRUE(State.WasKeyPressed(EKeys::W));
    EXPECT_FALSE(State.WasKeyReleased(EKeys::A)) << "releasing a key that is not held is dropped";
    EXPECT_FLOAT_EQ(State.GetAxisValue(EKeys::MouseX), 5.5f);
    EXPECT_FLOAT_EQ(State.GetAxisValue(EKeys::W), 0.0f) << "only axis keys carry values";
    EXPECT_FALSE(State.IsKeyDown(EKeys::MouseY)) << "axes are never held";
    // Of the eight events applied four remain. The second press of W, the release of A, the axis
    // value for W and the press of MouseY leave no event.
    ASSERT_EQ(State.GetFrameEvents().size(), 4u) << "press, repeat and two axis moves";

    // The new frame clears presses, axis values and the event list, but W stays down until a
    // release arrives.
    State.BeginFrame();
    EXPECT_TRUE(State.IsKeyDown(EKeys::W));
    EXPECT_FALSE(State.WasKeyPressed(EKeys::W));
    EXPECT_FLOAT_EQ(State.GetAxisValue(EKeys::MouseX), 0.0f);
    EXPECT_TRUE(State.GetFrameEvents().empty());
}

TEST(InputState, ReleasingEveryKeySendsTheReleases)
{
    FInputState State;
    State.Apply(FInputEvent::Press(EKeys::W));
    State.Apply(FInputEvent::Press(EKeys::LeftShift));
    // Drops the two presses from the frame's events while the keys stay held, so that the count of
    // 2 below covers the releases alone.
    State.BeginFrame();
    State.ReleaseAllKeys();
    EXPECT_TRUE(State.GetHeldKeys().empty());
    EXPECT_TRUE(State.WasKeyReleased(EKeys::W));
    EXPECT_TRUE(State.WasKeyReleased(EKeys::LeftShift));
    State.Apply(FInputEvent::Repeat(EKeys::W));
    EXPECT_EQ(State.GetFrameEvents().size(), 2u) << "a repeat of a released key is dropped";
}

TEST(VirtualInputDevice, DeliversWhatTestsMakeUpInOrder)
{
    FVirtualInputDevice Device;
    Device.TapKey(EKeys::E);
    Device.MoveMouse(4.0f, 0.0f);
    Device.ScrollWheel(1.0f);
    const std::vector<FInputEvent> Events = Collect(Device);
    // Two events for the tap, one for the mouse since Y did not move, and three for the wheel: the
    // axis value and a press and release of MouseScrollUp.
    ASSERT_EQ(Events.size(), 6u);
    EXPECT_EQ(Events[0].Event, EInputEvent::Pressed);
    EXPECT_EQ(Events[1].Event, EInputEvent::Released);
    EXPECT_EQ(Events[2].Key, EKeys::MouseX) << "no event for an axis that did not move";
    EXPECT_EQ(Events[3].Key, EKeys::MouseWheelAxis);
    EXPECT_EQ(Events[4].Key, EKeys::MouseScrollUp);
}

// A lost key release would leave the key held, while a lost mouse move costs only a little motion,
// so moves must give way.
TEST(VirtualInputDevice, AFullQueueDropsMouseMovesBeforeKeys)
{
    FVirtualInputDevice Device;
    Device.PressKey(EKeys::W);
    for (int I = 0; I < 5000; ++I)
    {
        Device.MoveMouse(1.0f, 0.0f);
    }
    Device.ReleaseKey(EKeys::W);
    const std::vector<FInputEvent> Events = Collect(Device);
    // 5002 events are pushed: the press, 5000 moves of one axis each, and the release. The queue
    // holds 4096, so with both key events kept there is room for 4094 moves.
    EXPECT_EQ(Events.size(), 4096u);
    EXPECT_EQ(Events.front().Key, EKeys::W);
    EXPECT_EQ(Events.back().Event, EInputEvent::Released);
}
