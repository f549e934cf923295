/*
 * Runs an ImGui context, its SDL and OpenGL back ends and its frames for a game window. Keys and
 * text from ProcessEvent wait in queues, and BeginFrame releases only what one frame can tell
 * apart, so short taps and typing order survive. The UI is built between BeginFrame and EndFrame,
 * which draws it and saves a changed layout. The fonts are told when a frame is open, so the atlas
 * is not rebuilt during one.
 */
#include "UI/UIHost.h"

#include "UI/UIFonts.h"
#include "UILog.h"

#include "Render/GameWindow.h"

#include "Input/SDLInputDevice.h"

#include "Core/FileHelper.h"
#include "Core/Log.h"
#include "Core/Paths.h"

#include <SDL.h>
#include <backends/imgui_impl_opengl3.h>
#include <backends/imgui_impl_sdl.h>
#include <imgui.h>

#include <algorithm>

namespace
{
constexpr size_t MaxLayoutBytes = 1u << 20;

// Callers also use the -1 as the test for whether a key is a mouse button at all.
int MouseButtonOf(const FKey& Key)
{
    if (Key == EKeys::LeftMouseButton)
    {
        return ImGuiMouseButton_Left;
    }
    if (Key == EKeys::RightMouseButton)
    {
        return ImGuiMouseButton_Right;
    }
    if (Key == EKeys::MiddleMouseButton)
    {
        return ImGuiMouseButton_Middle;
    }
    return -1;
}

// The ImGui key of the keys text boxes use; -1 for the rest. Tab is not one: the widget kit moves
// the keyboard between boxes itself.
int ImGuiKeyOf(const FKey& Key)
{
    static const std::pair<const FKey*, ImGuiKey> Keys[] = {
        {&EKeys::Left, ImGuiKey_LeftArrow},  {&EKeys::Right, ImGuiKey_RightArrow},
        {&EKeys::Up, ImGuiKey_UpArrow},      {&EKeys::Down, ImGuiKey_DownArrow},  {&EKeys::PageUp, ImGuiKey_PageUp},
        {&EKeys::PageDown, ImGuiKey_PageDown}, {&EKeys::Home, ImGuiKey_Home},     {&EKeys::End, ImGuiKey_End},
        {&EKeys::Insert, ImGuiKey_Insert},   {&EKeys::Delete, ImGuiKey_Delete},   {&EKeys::BackSpace, ImGuiKey_Backspace},
        {&EKeys::SpaceBar, ImGuiKey_Space},  {&EKeys::Enter, ImGuiKey_Enter},     {&EKeys::Escape, ImGuiKey_Escape},
        // The letters of the editing shortcuts (Ctrl+A, C, V, X, Y, Z).
        {&EKeys::A, ImGuiKey_A},             {&EKeys::C, ImGuiKey_C},             {&EKeys::V, ImGuiKey_V},
        {&EKeys::X, ImGuiKey_X},             {&EKeys::Y, ImGuiKey_Y},             {&EKeys::Z, ImGuiKey_Z},
    };
    for (const auto& [Ours, Theirs] : Keys)
    {
        if (*Ours == Key)
        {
            return Theirs;
        }
    }
    return -1;
}

// The modifier a key is, as FUIHost counts them; -1 for the rest.
int ModifierOf(const FKey& Key)
{
    // The order matters: ApplyDeviceInput reads slots 0 and 1 as Shift, 2 and 3 as Control, 4 and
    // 5 as Alt.
    static const FKey* const Modifiers[] = {&EKeys::LeftShift,   &EKeys::RightShift, &EKeys::LeftControl,
                                            &EKeys::RightControl, &EKeys::LeftAlt,    &EKeys::RightAlt};
    for (int Index = 0; Index < 6; ++Index)
    {
        if (*Modifiers[Index] == Key)
        {
            return Index;
        }
    }
    return -1;
}
} // namespace

// The context has to exist before the style, layout and back ends can be set up. A failure undoes
// the finished steps in reverse and clears Context, so the destructor that then runs has nothing
// left to shut down.
std::unique_ptr<FUIHost> FUIHost::Create(FGameWindow& Window, std::string& OutError)
{
    std::unique_ptr<FUIHost> Host(new FUIHost());
    IMGUI_CHECKVERSION();
    // A context given an atlas uses it without owning it, so the fonts outlive the host.
    Host->Context = ImGui::CreateContext(&FUIFonts::Get().GetAtlas());
    ImGui::SetCurrentContext(Host->Context);
    ImGuiIO& IO = ImGui::GetIO();
    // The layout is read and written by us, whole, under Saved.
    IO.IniFilename = nullptr;
    IO.LogFilename = nullptr;
    // Escape, Tab and the digits belong to the game's own key routing.
    IO.ConfigFlags &= ~(ImGuiConfigFlags_NavEnableKeyboard | ImGuiConfigFlags_NavEnableGamepad);
    // A number box takes typing after a plain click (a drag still drags).
    IO.ConfigDragClickToInputText = true;
    ImGui::StyleColorsDark();
    Host->LoadLayout();
    if (!ImGui_ImplSDL2_InitForOpenGL(Window.GetSDLWindow(), Window.GetGLContext()))
    {
        OutError = "The UI's SDL back end did not start.";
        ImGui::DestroyContext(Host->Context);
        Host->Context = nullptr;
        return nullptr;
    }
    if (!ImGui_ImplOpenGL3_Init("#version 330"))
    {
        OutError = "The UI's OpenGL back end did not start.";
        ImGui_ImplSDL2_Shutdown();
        ImGui::DestroyContext(Host->Context);
        Host->Context = nullptr;
        return nullptr;
    }
    return Host;
}

FUIHost::~FUIHost()
{
    if (!Context)
    {
        return;
    }
    ImGui::SetCurrentContext(Context);
    if (bFrameOpen)
    {
        // EndFrame closes the frame without producing anything to draw. The context must not be
        // destroyed with a frame still open.
        ImGui::EndFrame();
        FUIFonts::Get().SetFrameActive(false);
    }
    // Saving and both back-end shutdowns need the context, so it is destroyed last.
    SaveLayout(true);
    ImGui_ImplOpenGL3_Shutdown();
    ImGui_ImplSDL2_Shutdown();
    ImGui::DestroyContext(Context);
}

std::string FUIHost::GetIniPath()
{
    return FPaths::Combine(FPaths::ProjectSavedDir(), "imgui.ini");
}

void FUIHost::LoadLayout()
{
    std::string Text;
    std::string Error;
    if (FFileHelper::FileExists(GetIniPath()) && FFileHelper::LoadFileToString(GetIniPath(), Text, Error, MaxLayoutBytes))
    {
        ImGui::LoadIniSettingsFromMemory(Text.data(), Text.size());
        // Remembers what is on disk, so that SaveLayout can skip writing the same text again.
        SavedLayout = Text;
    }
}

void FUIHost::SaveLayout(bool bAtShutdown)
{
    ImGuiIO& IO = ImGui::GetIO();
    // ImGui raises this flag some seconds after a change. Shutdown does not wait for it, or a
    // window moved just before quitting would lose its place.
    if (!IO.WantSaveIniSettings && !bAtShutdown)
    {
        return;
    }
    // With no ini file name set, ImGui leaves clearing the flag to us. It is cleared before the
    // write, so a failed save is not tried again every frame.
    IO.WantSaveIniSettings = false;
    size_t Size = 0;
    const char* Text = ImGui::SaveIniSettingsToMemory(&Size);
    const std::string_view Layout(Text, Size);
    if (Layout == SavedLayout)
    {
        return;
    }
    std::string Error;
    if (!FFileHelper::SaveStringToFile(Layout, GetIniPath(), Error))
    {
        VN_LOG(LogUI, Warning, "The UI layout was not saved: %s", Error.c_str());
        return;
    }
    SavedLayout = Layout;
}

void FUIHost::ProcessEvent(const SDL_Event& Event)
{
    ImGui::SetCurrentContext(Context);
    switch (Event.type)
    {
    case SDL_KEYDOWN:
    case SDL_KEYUP:
        // Keys go through the queue, a change a frame, so a tap shorter than a frame still reaches the UI;
        // ImGui repeats a held key itself.
        if (Event.type == SDL_KEYDOWN)
        {
            // The console key opens and closes the console: what it would type goes nowhere.
            bDropNextText = Event.key.keysym.scancode == SDL_SCANCODE_GRAVE;
        }
        if (!Event.key.repeat)
        {
            const FKey Key = VNSDLKeys::KeyFromScancode(Event.key.keysym.scancode);
            QueueDeviceEvent(Event.type == SDL_KEYDOWN ? FInputEvent::Press(Key) : FInputEvent::Release(Key));
        }
        // Returning here keeps the key from the SDL back end, which would apply it at once and
        // bypass the queue.
        return;
    case SDL_TEXTINPUT:
        // Behind the keys typed before it, as they were typed.
        if (!bDropNextText)
        {
            QueueDeviceText(Event.text.text);
        }
        bDropNextText = false;
        return;
    case SDL_WINDOWEVENT:
        if (Event.window.event == SDL_WINDOWEVENT_FOCUS_LOST)
        {
            // A key let go while another window has the focus sends no release here, so it would
            // stay held. The back end still gets the event afterwards.
            ReleaseAllKeys();
        }
        break;
    default:
        break;
    }
    ImGui_ImplSDL2_ProcessEvent(&Event);
}

void FUIHost::ReleaseAllKeys()
{
    ImGui::SetCurrentContext(Context);
    ImGuiIO& IO = ImGui::GetIO();
    // Only keyboard changes are thrown away; queued mouse button changes stay and are applied in
    // their turn.
    std::erase_if(DeviceEvents, [](const FInputEvent& Each) { return MouseButtonOf(Each.Key) < 0; });
    std::fill(std::begin(IO.KeysDown), std::end(IO.KeysDown), false);
    std::fill(std::begin(ModifiersDown), std::end(ModifiersDown), false);
}

void FUIHost::QueueDeviceEvent(const FInputEvent& Event)
{
    const bool bChange = Event.Event == EInputEvent::Pressed || Event.Event == EInputEvent::Released;
    // Tab changes nothing in ImGui, but text typed after it waits for it, as for any key.
    const bool bUsed = MouseButtonOf(Event.Key) >= 0 || ImGuiKeyOf(Event.Key) >= 0 || ModifierOf(Event.Key) >= 0 ||
                       Event.Key == EKeys::Tab;
    // When the queue is full, the newest change is the one lost.
    if (bChange && bUsed && DeviceEvents.size() < MaxDeviceEvents)
    {
        DeviceEvents.push_back(Event);
    }
}

void FUIHost::QueueDeviceText(std::string_view Text)
{
    // The inner min keeps the subtraction from going below zero and wrapping. With 10 bytes of
    // room left, a 12-byte text keeps its first 10.
    const std::string_view Kept = Text.substr(0, MaxDeviceTextBytes - std::min(DeviceTextBytes, MaxDeviceTextBytes));
    if (Kept.empty())
    {
        return;
    }
    // EventsAhead is the number of key events queued before the text. Texts with no event between
    // them share an entry; a key event in between starts a new one.
    if (DeviceTexts.empty() || DeviceTexts.back().EventsAhead != DeviceEvents.size())
    {
        DeviceTexts.push_back({DeviceEvents.size(), {}});
    }
    DeviceTexts.back().Text.append(Kept);
    DeviceTextBytes += Kept.size();
}

// Takes the events just applied off each text's wait, then delivers those that wait for none. With
// 2 events applied, waits of 2 and 5 become 0 and 3: the first text is delivered and the second
// stays.
void FUIHost::ApplyDeviceText(size_t EventsApplied)
{
    for (FDeviceText& Typed : DeviceTexts)
    {
        Typed.EventsAhead -= std::min(Typed.EventsAhead, EventsApplied);
    }
    size_t Due = 0;
    // The entries are in typing order, so the first one not yet due ends the loop.
    for (; Due < DeviceTexts.size() && DeviceTexts[Due].EventsAhead == 0; ++Due)
    {
        ImGui::GetIO().AddInputCharactersUTF8(DeviceTexts[Due].Text.c_str());
        DeviceTextBytes -= DeviceTexts[Due].Text.size();
    }
    DeviceTexts.erase(DeviceTexts.begin(), DeviceTexts.begin() + static_cast<std::ptrdiff_t>(Due));
}

void FUIHost::SetDevicePointer(float X, float Y)
{
    DevicePointer = ImVec2(X, Y);
}

// Applies queued changes until a key would change twice in one frame. For A down, A up, C down
// with no text queued, this frame gets A down and the next gets A up and C down. Without the
// split, ImGui would see only the final state and miss the tap.
void FUIHost::ApplyDeviceInput()
{
    ImGuiIO& IO = ImGui::GetIO();
    if (DevicePointer)
    {
        IO.MousePos = *DevicePointer;
    }
    std::vector<FKey> Changed;
    size_t Applied = 0;
    // Read before the countdown, so a pause of 1 holds back just the next frame: Tab sets it in
    // one frame, the next applies no keys, and the one after goes on.
    const bool bPaused = QueuePausedFrames > 0;
    QueuePausedFrames = std::max(QueuePausedFrames - 1, 0);
    // Keys queued after a text wait until that text has landed, as they were typed after it.
    const size_t Limit = DeviceTexts.empty() ? DeviceEvents.size() : std::min(DeviceTexts.front().EventsAhead, DeviceEvents.size());
    for (; !bPaused && Applied < Limit; ++Applied)
    {
        const FInputEvent& Event = DeviceEvents[Applied];
        if (std::find(Changed.begin(), Changed.end(), Event.Key) != Changed.end())
        {
            break;
        }
        if (Event.Key == EKeys::Tab && Event.Event == EInputEvent::Pressed)
        {
            // The box Tab moves to takes the keyboard over the next frame: what follows waits for it.
            QueuePausedFrames = 1;
            // The break skips the loop's own increment, so Tab is counted here; otherwise it would
            // stay queued and pause the keys again.
            ++Applied;
            break;
        }
        Changed.push_back(Event.Key);
        const bool bDown = Event.Event == EInputEvent::Pressed;
        if (const int Button = MouseButtonOf(Event.Key); Button >= 0)
        {
            DeviceButtons[Button] = bDown;
        }
        else if (const int Key = ImGuiKeyOf(Event.Key); Key >= 0)
        {
            // KeysDown is indexed by the back end's key codes, and KeyMap translates ImGui's key
            // names into them.
            IO.KeysDown[IO.KeyMap[Key]] = bDown;
        }
        else if (const int Modifier = ModifierOf(Event.Key); Modifier >= 0)
        {
            ModifiersDown[Modifier] = bDown;
        }
    }
    // Either side is enough, so letting go of left Shift while right Shift is held keeps Shift
    // down.
    IO.KeyShift = ModifiersDown[0] || ModifiersDown[1];
    IO.KeyCtrl = ModifiersDown[2] || ModifiersDown[3];
    IO.KeyAlt = ModifiersDown[4] || ModifiersDown[5];
    DeviceEvents.erase(DeviceEvents.begin(), DeviceEvents.begin() + static_cast<std::ptrdiff_t>(Applied));
    for (int Button = 0; Button < ImGuiMouseButton_COUNT; ++Button)
    {
        // Adds to the state the SDL back end has just written, so a button held through either
        // source counts as down.
        IO.MouseDown[Button] = IO.MouseDown[Button] || DeviceButtons[Button];
    }
    // Runs after the keys, so a text can land in the same frame as the last key typed before it.
    ApplyDeviceText(Applied);
}

void FUIHost::BeginFrame(bool bMouse, const std::optional<FUIPointer>& Pointer)
{
    ImGui::SetCurrentContext(Context);
    FUIFonts& Fonts = FUIFonts::Get();
    // Comes before the frame starts, because ImGui locks the atlas during one. The old texture no
    // longer matches the glyph positions, so it is replaced before anything is drawn.
    if (Fonts.BuildPending())
    {
        ImGui_ImplOpenGL3_DestroyFontsTexture();
        ImGui_ImplOpenGL3_CreateFontsTexture();
    }
    ImGuiIO& IO = ImGui::GetIO();
    const ImGuiConfigFlags MouseFlags = ImGuiConfigFlags_NoMouse | ImGuiConfigFlags_NoMouseCursorChange;
    IO.ConfigFlags = bMouse ? (IO.ConfigFlags & ~MouseFlags) : (IO.ConfigFlags | MouseFlags);
    ImGui_ImplOpenGL3_NewFrame();
    ImGui_ImplSDL2_NewFrame();
    // Must sit between the back end's NewFrame, which writes its own mouse state, and ImGui's,
    // which reads the result.
    ApplyDeviceInput();
    if (bMouse && Pointer)
    {
        // A given pointer has the last word: it replaces the position and the left button instead
        // of adding to them.
        IO.MousePos = ImVec2(Pointer->X, Pointer->Y);
        IO.MouseDown[0] = Pointer->bLeftDown;
    }
    ImGui::NewFrame();
    Fonts.SetFrameActive(true);
    bFrameOpen = true;
}

// This list is drawn behind all ImGui windows and is refilled each frame, so the reference should
// not be kept past the current one.
ImDrawList& FUIHost::GetBackgroundDrawList()
{
    return *ImGui::GetBackgroundDrawList();
}

void FUIHost::EndFrame()
{
    // A call without an open frame does nothing, so the same frame is not rendered twice.
    if (!bFrameOpen)
    {
        return;
    }
    ImGui::SetCurrentContext(Context);
    ImGui::Render();
    bFrameOpen = false;
    // Render has closed the frame, so from here GetFont may build new sizes at once again.
    FUIFonts::Get().SetFrameActive(false);
    ImGui_ImplOpenGL3_RenderDrawData(ImGui::GetDrawData());
    SaveLayout(false);
}

void FUIHost::GetDisplaySize(float& OutWidth, float& OutHeight) const
{
    // Although const, this switches ImGui's current context. The size is the one the SDL back end
    // set when the latest frame began.
    ImGui::SetCurrentContext(Context);
    OutWidth = ImGui::GetIO().DisplaySize.x;
    OutHeight = ImGui::GetIO().DisplaySize.y;
}

bool FUIHost::WantsTextInput() const
{
    ImGui::SetCurrentContext(Context);
    // ImGui updates this flag in NewFrame, so a text box that takes the keyboard during a frame
    // shows here from the next one.
    return ImGui::GetIO().WantTextInput;
}
