/*
 * Begins a window and raises it on each call, so call order decides stacking and clicks do not.
 */
#include "UI/WidgetWindow.h"

#include <imgui_internal.h>

namespace VNUI
{
bool BeginWidgetWindow(const char* Name, bool* bOpen, ImGuiWindowFlags Flags)
{
    const bool bVisible = ImGui::Begin(Name, bOpen, Flags | ImGuiWindowFlags_NoBringToFrontOnFocus);
    ImGui::BringWindowToDisplayFront(ImGui::GetCurrentWindow());
    return bVisible;
}
} // namespace VNUI
