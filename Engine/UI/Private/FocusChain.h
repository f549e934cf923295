// The boxes that take the keyboard (text boxes, number boxes), in the order a
// frame drew them, each with the screen (viewport widget) that drew it, so Tab
// and Shift-Tab can move the keyboard through one screen's boxes. The widget
// kit adds each box as it draws it; the record of the last frame drawn is what
// a move looks at. One ImGui context at a time; game thread.
#pragma once
#include <imgui.h>

namespace VNFocusChain
{
// Adds a box of the current frame (its ImGui id); true when it should take the keyboard now.
bool Add(ImGuiID Id);
// The screen drawing from now on (null: none).
void SetOwner(const void* Owner);
// See VNWidgets::MoveKeyboardFocus.
bool Move(int Direction, const void* FocusedOwner);
} // namespace VNFocusChain
