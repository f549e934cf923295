// FUIHost: Dear ImGui on the game window, with its SDL2 and OpenGL3 back ends.
// It owns the ImGui context (sharing FUIFonts' atlas); the viewport feeds it
// SDL events and brackets each UI frame. ImGui's layout file is kept as
// Saved/imgui.ini, written whole like every other file, never in the working
// folder.
#pragma once
#include "Input/InputDevice.h"
#include "Input/InputEvent.h"

#include <imgui.h>

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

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

    // The window's events; its keys and typed text join the device queue below, in the order typed.
    void ProcessEvent(const SDL_Event& Event);
    // Key input, the window's and other devices', applied from the next frame on: keys and mouse
    // buttons change at most once a frame each, so a press and its release make a click or a tap.
    void QueueDeviceEvent(const FInputEvent& Event);
    // Typed text, applied once every device event queued before it has been: text typed after a run of
    // key taps (erasing a box, then typing into it) lands after them, however slow the frames.
    void QueueDeviceText(std::string_view Text);
    // Where the devices' pointer is, in UI pixels; it stays there.
    void SetDevicePointer(float X, float Y);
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
    void ApplyDeviceInput();
    // Focus left the window: nothing stays held.
    void ReleaseAllKeys();
    // The texts whose earlier device events have all been applied, this frame's included.
    void ApplyDeviceText(size_t EventsApplied);

    static constexpr size_t MaxDeviceEvents = 256;
    static constexpr size_t MaxDeviceTextBytes = 4096;
    struct FDeviceText
    {
        size_t EventsAhead = 0; // device events queued before this text and not yet applied
        std::string Text;
    };
    std::vector<FInputEvent> DeviceEvents;
    std::vector<FDeviceText> DeviceTexts;
    size_t DeviceTextBytes = 0;
    std::optional<ImVec2> DevicePointer;
    bool DeviceButtons[ImGuiMouseButton_COUNT] = {};
    int QueuePausedFrames = 0;
    bool bDropNextText = false;
    // Left and right Shift, Control and Alt.
    bool ModifiersDown[6] = {};

    ImGuiContext* Context = nullptr;
    bool bFrameOpen = false;
    std::string SavedLayout;
};
