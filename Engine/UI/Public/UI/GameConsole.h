// FGameConsole: the in-game console, a line at the top of the screen over the
// game. The console key (the key left of 1, by its place on the keyboard)
// opens and closes it; open, it holds the keyboard (the game keeps the mouse),
// runs each line typed as the local player's console command (the game's own
// commands, the pawn's and the HUD's, then the engine's), and shows the
// command's log lines and reply, what the game prints for the console (a
// server's answer) and every warning logged while it lives. Up and Down walk
// the history, Tab completes a command's name, Escape closes it. A command that
// takes a secret is neither shown nor kept. The viewport owns it; game thread.
#pragma once
#include "UI/Widgets.h"

#include "Input/Keys.h"

#include <deque>
#include <string>
#include <string_view>
#include <vector>

class UWorld;

class FGameConsole
{
public:
    static constexpr size_t MaxLines = 200;
    static constexpr size_t MaxHistory = 50;
    static constexpr size_t MaxLineBytes = 512;

    FGameConsole();
    ~FGameConsole();
    FGameConsole(const FGameConsole&) = delete;
    FGameConsole& operator=(const FGameConsole&) = delete;

    // The console key's scancode key.
    static const FKey& ConsoleKey();

    bool IsOpen() const { return bOpen; }
    void Open();
    void Close();
    // A key going down while it is open: Escape, Tab, Up and Down are its own. True when taken.
    bool OnKeyDown(const FKey& Key, UWorld* World);
    // Draws the console over the screen (inside a UI frame); a line committed by Enter runs in World.
    void Draw(float SizeX, float SizeY, UWorld* World);
    // Runs Line as typed at the console, in World.
    void Run(std::string_view Line, UWorld* World);

    const std::deque<std::string>& GetLines() const { return Lines; }
    std::string_view GetTyped() const { return Typed.Get(); }

private:
    void AddLine(std::string_view Line);
    void Complete(UWorld* World);
    void WalkHistory(int Step);

    bool bOpen = false;
    bool bRunning = false;
    FEditableText Typed{MaxLineBytes};
    std::deque<std::string> Lines;
    std::vector<std::string> History;
    // -1: the line being typed, not one of the history.
    int HistoryAt = -1;
    int LogSink = -1;
    int OutputListener = -1;
};
