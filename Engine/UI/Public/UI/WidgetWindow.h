// Windows of viewport widgets. A widget draws its ImGui windows between
// VNUI::BeginWidgetWindow and ImGui::End; windows begun this way stack in the
// widgets' z-order every frame (clicking one never lifts it above a widget
// with a higher z-order).
#pragma once
#include <imgui.h>

namespace VNUI
{
// ImGui::Begin with ImGuiWindowFlags_NoBringToFrontOnFocus added, then the window is put in front
// of every window begun before it this frame. Call ImGui::End whatever it returns.
bool BeginWidgetWindow(const char* Name, bool* bOpen = nullptr, ImGuiWindowFlags Flags = 0);
// Slate-style sizes: points times 4/3 give pixels.
constexpr float PointsToPixels(float Points)
{
    return Points * 4.0f / 3.0f;
}
} // namespace VNUI
