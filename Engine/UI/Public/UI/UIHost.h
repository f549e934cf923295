// FUIHost: Dear ImGui on the game window, with its SDL2 and OpenGL3 back ends.
// It owns the ImGui context (sharing FUIFonts' atlas); the viewport feeds it
// SDL events and brackets each UI frame. ImGui's layout file is kept as
// Saved/imgui.ini, written whole like every other file, never in the working
// folder.
#pragma once
#include "Input/InputDevice.h"

#include <memory>
#include <optional>
#include <string>

class FGameWindow;
struct ImDrawList;
struct ImGuiContext;
union SDL_Event;

class FUIHost
{
public:
    // Null with a reason when a back end does not start.
    static std::unique_ptr<FUIHost> Create(FGameWindow& Window, std::string& OutError);
    ~FUIHost();
    FUIHost(const FUIHost&) = delete;
    FUIHost& operator=(const FUIHost&) = delete;

    void ProcessEvent(const SDL_Event& Event);
    // bMouse: whether the UI may use the mouse (and shape the cursor) this frame. A pointer
    // stands in for the window's mouse (a virtual device's).
    void BeginFrame(bool bMouse, const std::optional<FUIPointer>& Pointer = std::nullopt);
    ImDrawList& GetBackgroundDrawList();
    // Builds and draws the frame into the current framebuffer.
    void EndFrame();

    // The UI's size in its own units (window points; pixels may be more on high-density screens).
    void GetDisplaySize(float& OutWidth, float& OutHeight) const;
    // A text box holds the keyboard.
    bool WantsTextInput() const;
    static std::string GetIniPath();

private:
    FUIHost() = default;
    void LoadLayout();
    // When ImGui asks for it, or at shutdown; never the same text twice.
    void SaveLayout(bool bAtShutdown);

    ImGuiContext* Context = nullptr;
    bool bFrameOpen = false;
    std::string SavedLayout;
};
