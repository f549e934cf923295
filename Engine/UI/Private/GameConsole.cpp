/*
 * Runs the drop-down console: a typed line is committed in Draw, run through the local player or,
 * without one, straight through VNConsole, and its reply is added to the lines shown. Log lines
 * and command output also arrive through two listeners held for the console's lifetime, and
 * bRunning tells the log listener whether a command is under way. Keys come in through OnKeyDown,
 * which acts just while the console is open. The committed line is wiped after use, and a command
 * known to take a secret stays out of the history.
 */
#include "UI/GameConsole.h"

#include "FocusChain.h"
#include "UI/GameViewport.h"
#include "UI/WidgetWindow.h"

#include "Framework/ConsoleCommands.h"
#include "Framework/HUD.h"
#include "Framework/Pawn.h"
#include "Framework/PlayerController.h"

#include "Core/Log.h"
#include "Core/StringUtil.h"
#include "Core/Utf16.h"

#include <imgui.h>

#include <algorithm>

namespace
{
const FLinearColor Backdrop(0.0f, 0.0f, 0.0f, 0.75f);
const FLinearColor Shown(0.85f, 0.85f, 0.9f, 1.0f);
constexpr int ShownLines = 12;
constexpr float Points = 11.0f;

// Outside text made safe to show on one line: broken UTF-8 and control characters replaced, cut.
std::string OneLine(std::string_view Text)
{
    std::string Line = VNUtf16::SanitizeUtf8(std::string(Text));
    // The cast keeps UTF-8 bytes of 0x80 and up from counting as negative, and so as control
    // characters.
    std::replace_if(Line.begin(), Line.end(), [](char C) { return static_cast<unsigned char>(C) < 0x20; }, ' ');
    return VNUtf16::TruncateToUtf16Units(Line, FGameConsole::MaxLineBytes);
}

std::vector<const UObject*> CommandTargets(UWorld* World)
{
    const APlayerController* Player = FGameViewport::FindLocalPlayer(World);
    if (!Player)
    {
        return {};
    }
    return {Player, Player->GetPawn(), Player->GetHUD()};
}
} // namespace

FGameConsole::FGameConsole()
{
    LogSink = FLog::AddSink([this](const FLogLine& Line) {
        // A command's own lines, and warnings and errors whenever they come.
        if (bRunning || Line.Verbosity <= ELogVerbosity::Warning)
        {
            const bool bWarning = Line.Verbosity <= ELogVerbosity::Warning;
            // A command's own plain lines go in bare; the more severe ones carry category and
            // level, since they can come from anywhere.
            AddLine(bWarning ? Line.Category + ": " + LexToString(Line.Verbosity) + ": " + Line.Message : Line.Message);
        }
    });
    OutputListener = VNConsole::AddOutputListener([this](const std::string& Line) { AddLine(Line); });
}

// Both callbacks hold this object's address, so they must be gone before it is.
FGameConsole::~FGameConsole()
{
    FLog::RemoveSink(LogSink);
    VNConsole::RemoveOutputListener(OutputListener);
}

const FKey& FGameConsole::ConsoleKey()
{
    // The scancode of the key left of 1, whatever character the layout gives it.
    return EKeys::Tilde;
}

void FGameConsole::Open()
{
    bOpen = true;
    // -1 is the empty line below the newest entry.
    HistoryAt = -1;
    Typed.Clear();
    Typed.FocusNextTick();
}

void FGameConsole::Close()
{
    bOpen = false;
    Typed.Clear();
}

// True means the key is used up; other keys, typing included, are left to the caller.
bool FGameConsole::OnKeyDown(const FKey& Key, UWorld* World)
{
    if (!bOpen)
    {
        return false;
    }
    if (Key == EKeys::Escape)
    {
        Close();
    }
    else if (Key == EKeys::Tab)
    {
        Complete(World);
    }
    else if (Key == EKeys::Up || Key == EKeys::Down)
    {
        WalkHistory(Key == EKeys::Up ? 1 : -1);
    }
    else
    {
        return false;
    }
    return true;
}

void FGameConsole::AddLine(std::string_view Line)
{
    // A reply of several lines becomes one entry, its line breaks turned to spaces; the oldest
    // entries go once MaxLines is passed.
    Lines.push_back(OneLine(Line));
    while (Lines.size() > MaxLines)
    {
        Lines.pop_front();
    }
}

void FGameConsole::Run(std::string_view Line, UWorld* World)
{
    std::string Command = VNString::Trim(Line);
    if (Command.empty())
    {
        return;
    }
    // Asked first, since both the echo and the history depend on it: a secret command "login bob
    // pw" is echoed as "> login ...".
    const bool bSecret = VNConsole::TakesSecret(Command);
    // A line holding a password is not shown, nor kept to be walked back to.
    AddLine("> " + (bSecret ? Command.substr(0, Command.find_first_of(" \t")) + " ..." : Command));
    // Just a repeat of the newest entry is skipped; an older duplicate is stored again.
    if (!bSecret && (History.empty() || History.back() != Command))
    {
        History.push_back(Command);
        if (History.size() > MaxHistory)
        {
            History.erase(History.begin());
        }
    }
    HistoryAt = -1;
    APlayerController* Player = FGameViewport::FindLocalPlayer(World);
    std::string Reply;
    // Lets the log listener show the command's ordinary lines, which it drops at other times.
    bRunning = true;
    if (Player)
    {
        Reply = Player->ConsoleCommand(Command, false);
    }
    else
    {
        VNConsole::Execute(nullptr, World, Command, Reply);
    }
    bRunning = false;
    if (!Reply.empty())
    {
        AddLine(Reply);
    }
    WipeSecret(Command);
}

void FGameConsole::Complete(UWorld* World)
{
    const std::string Line(Typed.Get());
    const std::string_view Word = VNString::TrimView(Line);
    // Completes a command's name and not its arguments, so a blank between words stops it here.
    if (Word.empty() || Word.find_first_of(" \t") != std::string_view::npos)
    {
        return;
    }
    std::vector<std::string> Matches;
    for (const std::string& Name : VNConsole::CommandNames(CommandTargets(World)))
    {
        if (Name.size() >= Word.size() && VNString::EqualsIgnoreCase(std::string_view(Name).substr(0, Word.size()), Word))
        {
            Matches.push_back(Name);
        }
    }
    if (Matches.empty())
    {
        return;
    }
    if (Matches.size() == 1)
    {
        Typed.Replace(Matches[0] + " ");
        return;
    }
    // Several: as far as they all agree, and the choices shown.
    size_t Common = Matches[0].size();
    // Shrinks to the shared start, ignoring case: StatFps and StatUnit leave 4, so "st" becomes
    // "Stat".
    for (const std::string& Name : Matches)
    {
        size_t Same = 0;
        while (Same < Common && Same < Name.size() && VNString::ToLowerAscii(Name[Same]) == VNString::ToLowerAscii(Matches[0][Same]))
        {
            ++Same;
        }
        Common = Same;
    }
    Typed.Replace(Matches[0].substr(0, std::max(Common, Word.size())));
    std::string Choices;
    for (const std::string& Name : Matches)
    {
        Choices += (Choices.empty() ? "" : "  ") + Name;
    }
    AddLine(Choices);
}

void FGameConsole::WalkHistory(int Step)
{
    if (History.empty())
    {
        return;
    }
    const int Count = static_cast<int>(History.size());
    // Counts back from the newest: with 3 entries, 0 reads index 2 and 2 reads index 0; further up
    // stays at the oldest.
    HistoryAt = std::clamp(HistoryAt + Step, -1, Count - 1);
    Typed.Replace(HistoryAt < 0 ? std::string() : History[static_cast<size_t>(Count - 1 - HistoryAt)]);
}

void FGameConsole::Draw(float SizeX, float SizeY, UWorld* World)
{
    if (!bOpen)
    {
        return;
    }
    const float LineHeight = VNUI::PointsToPixels(Points) + 3.0f;
    // Room for the lines, the box and margins, but at most 60% of the view: a view 400 high gives
    // at most 240.
    const float Height = std::min(LineHeight * (ShownLines + 2) + 16.0f, SizeY * 0.6f);
    ImGui::SetNextWindowPos(ImVec2(0.0f, 0.0f));
    ImGui::SetNextWindowSize(ImVec2(SizeX, Height));
    ImGui::PushStyleColor(ImGuiCol_WindowBg, ImVec4(Backdrop.R, Backdrop.G, Backdrop.B, Backdrop.A));
    const ImGuiWindowFlags Flags = ImGuiWindowFlags_NoDecoration | ImGuiWindowFlags_NoMove |
                                   ImGuiWindowFlags_NoSavedSettings | ImGuiWindowFlags_NoNav;
    std::string Commit;
    // The console's box is a screen of its own for Tab (which it takes to complete names).
    VNFocusChain::SetOwner(this);
    if (VNUI::BeginWidgetWindow("##console", nullptr, Flags))
    {
        // What the box leaves, and at least one line on a very low view.
        const float ListHeight = std::max(Height - LineHeight - 24.0f, LineHeight);
        ImGui::BeginChild("lines", ImVec2(0.0f, ListHeight), false, ImGuiWindowFlags_NoNav);
        VNWidgets::FTextStyle Style;
        Style.Points = Points;
        Style.Colour = Shown;
        for (const std::string& Line : Lines)
        {
            VNWidgets::Text(Line, Style);
        }
        // Kept at the newest line.
        ImGui::SetScrollHereY(1.0f);
        ImGui::EndChild();
        VNWidgets::FEditStyle Box;
        Box.Points = Points;
        Box.Hint = "Console: a command, Tab completes, Up and Down for the last ones, Escape closes";
        if (VNWidgets::EditableText("console", Typed, Box).Commit == ETextCommit::OnEnter)
        {
            Commit = std::string(Typed.Get());
            Typed.Replace("");
        }
    }
    ImGui::End();
    VNFocusChain::SetOwner(nullptr);
    ImGui::PopStyleColor();
    // Run waits until the window, owner and style are closed again, so a command starts outside
    // the window's drawing; the lines it adds show from the next frame.
    if (!Commit.empty())
    {
        // Enter let the box go: it takes the keyboard again for the next line.
        Typed.FocusNextTick();
        Run(Commit, World);
        WipeSecret(Commit);
    }
}
