// Keys by name, as input bindings and console text spell them ("W",
// "SpaceBar", "LeftMouseButton", "MouseX"). Keyboard keys name a place on the
// keyboard (a scancode), not a letter, so W A S D sit where they are on any
// layout. Axis keys carry a value per frame instead of a press.
#pragma once
#include "Core/Name.h"

#include <string_view>
#include <vector>

struct FKey
{
    FName KeyName;

    FKey() = default;
    explicit FKey(FName InName) : KeyName(InName) {}

    bool IsValid() const;
    FName GetFName() const { return KeyName; }
    std::string ToString() const { return KeyName.ToString(); }
    bool IsMouseButton() const;
    // Mouse movement and the wheel: values, never pressed or released.
    bool IsAxis() const;
    bool operator==(const FKey& Other) const { return KeyName == Other.KeyName; }
    bool operator!=(const FKey& Other) const { return KeyName != Other.KeyName; }
};

template <>
struct std::hash<FKey>
{
    size_t operator()(const FKey& Key) const noexcept { return std::hash<FName>()(Key.KeyName); }
};

struct EKeys
{
    static const FKey A, B, C, D, E, F, G, H, I, J, K, L, M, N, O, P, Q, R, S, T, U, V, W, X, Y, Z;
    static const FKey Zero, One, Two, Three, Four, Five, Six, Seven, Eight, Nine;
    static const FKey F1, F2, F3, F4, F5, F6, F7, F8, F9, F10, F11, F12;
    static const FKey Escape, Tab, Enter, SpaceBar, BackSpace, CapsLock, Tilde;
    static const FKey LeftShift, RightShift, LeftControl, RightControl, LeftAlt, RightAlt;
    static const FKey Up, Down, Left, Right, Insert, Delete, Home, End, PageUp, PageDown;
    static const FKey Minus, Equals, LeftBracket, RightBracket, Semicolon, Apostrophe, Comma, Period, Slash,
        Backslash;
    static const FKey NumPadZero, NumPadOne, NumPadTwo, NumPadThree, NumPadFour, NumPadFive, NumPadSix,
        NumPadSeven, NumPadEight, NumPadNine;
    static const FKey LeftMouseButton, RightMouseButton, MiddleMouseButton, ThumbMouseButton, ThumbMouseButton2;
    static const FKey MouseScrollUp, MouseScrollDown;
    // Axes: MouseX right positive, MouseY forward (up) positive, MouseWheelAxis away from the user positive.
    static const FKey MouseX, MouseY, MouseWheelAxis;
    // MouseX and MouseY together, for bindings that take a 2D axis; devices never send it.
    static const FKey Mouse2D;

    // Every named key, in a fixed order.
    static const std::vector<FKey>& GetAllKeys();
    // The key of that name (ignoring case); an invalid key when there is none.
    static FKey FindKey(std::string_view Name);
    // One to Nine give 1 to 9, Zero 0; -1 for any other key.
    static int DigitOf(const FKey& Key);
};
