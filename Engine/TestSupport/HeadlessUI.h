// FHeadlessUI: Dear ImGui frames without a window, for tests of screens and
// of the widget kit. It owns an ImGui context on the process's font atlas,
// draws a full-screen window around each frame's content, records what the
// kit drew (FWidgetTrace) and plays mouse and keyboard input the way a person
// gives it: a click is a press on one frame and a release on the next.
#pragma once
#include "UI/UIFonts.h"
#include "UI/Widgets.h"

#include <imgui.h>

#include <functional>
#include <string>

class FHeadlessUI
{
public:
    explicit FHeadlessUI(float Width = 1280.0f, float Height = 720.0f)
    {
        Previous = ImGui::GetCurrentContext();
        Context = ImGui::CreateContext(&FUIFonts::Get().GetAtlas());
        ImGui::SetCurrentContext(Context);
        ImGuiIO& IO = ImGui::GetIO();
        IO.IniFilename = nullptr;
        IO.LogFilename = nullptr;
        IO.DisplaySize = ImVec2(Width, Height);
        IO.DeltaTime = 1.0f / 60.0f;
        IO.ConfigFlags &= ~ImGuiConfigFlags_NavEnableKeyboard;
        for (int Key = 0; Key < ImGuiKey_COUNT; ++Key)
        {
            IO.KeyMap[Key] = Key;
        }
    }
    ~FHeadlessUI()
    {
        VNWidgets::SetTrace(nullptr);
        ImGui::DestroyContext(Context);
        ImGui::SetCurrentContext(Previous);
    }
    FHeadlessUI(const FHeadlessUI&) = delete;
    FHeadlessUI& operator=(const FHeadlessUI&) = delete;

    // One frame: Content draws inside a full-screen window; the trace holds what it drew.
    void Frame(const std::function<void()>& Content)
    {
        ImGui::SetCurrentContext(Context);
        FUIFonts::Get().BuildPending();
        ImGui::NewFrame();
        FUIFonts::Get().SetFrameActive(true);
        Trace.Clear();
        VNWidgets::SetTrace(&Trace);
        ImGui::SetNextWindowPos(ImVec2(0, 0));
        ImGui::SetNextWindowSize(ImGui::GetIO().DisplaySize);
        ImGui::Begin("##headless", nullptr,
                     ImGuiWindowFlags_NoDecoration | ImGuiWindowFlags_NoBackground | ImGuiWindowFlags_NoSavedSettings);
        Content();
        ImGui::End();
        VNWidgets::SetTrace(nullptr);
        ImGui::Render();
        FUIFonts::Get().SetFrameActive(false);
        // Characters are typed once; keys stay as set until released.
        ImGui::GetIO().ClearInputCharacters();
    }

    // Frames that move the mouse to (X, Y), press and release the left button there.
    void Click(float X, float Y, const std::function<void()>& Content)
    {
        ImGuiIO& IO = ImGui::GetIO();
        IO.MousePos = ImVec2(X, Y);
        // A pause before each click, so that two clicks never make a double-click.
        IO.DeltaTime = 0.5f;
        Frame(Content);
        IO.DeltaTime = 1.0f / 60.0f;
        IO.MouseDown[0] = true;
        Frame(Content);
        IO.MouseDown[0] = false;
        Frame(Content);
    }
    // Clicks the middle of the first traced item of Kind whose id is Id; false when none was drawn.
    bool ClickItem(EWidgetKind Kind, const char* Id, const std::function<void()>& Content)
    {
        const FWidgetTraceItem* Item = Trace.FindById(Kind, Id);
        if (!Item)
        {
            return false;
        }
        Click(Item->X + Item->Width * 0.5f, Item->Y + Item->Height * 0.5f, Content);
        return true;
    }
    // The mouse moves away, presses and releases there (on nothing).
    void ClickNowhere(const std::function<void()>& Content) { Click(2.0f, ImGui::GetIO().DisplaySize.y - 2.0f, Content); }
    void Type(const std::string& Text, const std::function<void()>& Content)
    {
        ImGui::GetIO().AddInputCharactersUTF8(Text.c_str());
        Frame(Content);
    }
    // A key (ImGuiKey_Enter, ImGuiKey_Backspace ...) down for one frame and up the next.
    void TapKey(ImGuiKey Key, const std::function<void()>& Content)
    {
        ImGuiIO& IO = ImGui::GetIO();
        IO.KeysDown[IO.KeyMap[Key]] = true;
        Frame(Content);
        IO.KeysDown[IO.KeyMap[Key]] = false;
        Frame(Content);
    }

    const FWidgetTrace& GetTrace() const { return Trace; }

private:
    ImGuiContext* Context = nullptr;
    ImGuiContext* Previous = nullptr;
    FWidgetTrace Trace;
};
