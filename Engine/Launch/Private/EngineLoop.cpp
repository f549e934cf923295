/*
 * Starts the engine, runs its frames and shuts it down. GuardedMain leads through the stages in
 * their fixed order: PreInit settles the command line, folders and config, Init starts the
 * modules, makes the viewport and opens the first map, Run ticks, and Exit ends play. Requests to
 * leave come from signals, the console and the window; they meet in process-wide flags that Run
 * reads between frames, so a frame under way is finished first.
 */
#include "Launch/EngineLoop.h"

#include "StartupChecks.h"

#include "UI/GameViewport.h"

#include "Render/MaterialFiles.h"

#include "Framework/ConsoleCommands.h"
#include "Framework/Engine.h"
#include "Framework/NetGame.h"
#include "Framework/PlayerController.h"

#include "Net/NetDriver.h"

#include "World/World.h"

#include "Object/DeveloperSettings.h"

#include "Core/Clock.h"
#include "Core/CommandLine.h"
#include "Core/ConfigCache.h"
#include "Core/ExitStatus.h"
#include "Core/Log.h"
#include "Core/MathUtil.h"
#include "Core/ModuleManager.h"
#include "Core/NetworkVersion.h"
#include "Core/Parse.h"
#include "Core/Paths.h"
#include "Core/StringUtil.h"
#include "Core/Url.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <csignal>
#include <optional>
#include <thread>

VN_DEFINE_LOG_CATEGORY(LogInit, Log, VeryVerbose);

namespace
{
// A signal handler may safely write little more than this type, so the handler sets it and
// IsExitRequested later turns it into a logged request.
volatile std::sig_atomic_t GSignalExit = 0;
std::atomic<bool> GExitRequested{false};

void HandleExitSignal(int)
{
    GSignalExit = 1;
}

// An option given without a value counts as not given: both cases return nullopt.
std::optional<std::string> ValueOption(const char* Key)
{
    std::string Value;
    if (FParse::Value(FCommandLine::Get(), Key, Value) && !Value.empty())
    {
        return Value;
    }
    return std::nullopt;
}

// -LogCmds="LogVornaMove Verbose, LogVornaNet VeryVerbose"
void ApplyLogCommands()
{
    std::string Commands;
    if (!FParse::Value(FCommandLine::Get(), "LogCmds=", Commands, false))
    {
        return;
    }
    for (const std::string& Command : VNString::Split(Commands, ","))
    {
        const std::vector<std::string> Words = VNString::Split(Command, " \t");
        std::string Error;
        // The word count is tested first, so Words[0] and Words[1] are read only when both exist.
        // Error is filled by the second test alone, hence the separate text for a wrong count.
        if (Words.size() != 2 || !FLog::SetCategoryVerbosity(Words[0], Words[1], Error))
        {
            VN_LOG(LogInit, Warning, "Ignoring log command '%s': %s", VNString::Trim(Command).c_str(),
                   Words.size() != 2 ? "expected a category and a verbosity" : Error.c_str());
        }
    }
}

// Zero or less means the next frame is already due, and returns at once.
void WaitForNextFrame(double Seconds)
{
    if (Seconds <= 0.0)
    {
        return;
    }
    // The network keeps reading meanwhile: a flood must not overflow the socket while the game sleeps.
    if (UNetDriver* Driver = VNNetGame::GetPrimaryNetDriver(*UEngine::Get()))
    {
        Driver->WaitForTraffic(Seconds);
        return;
    }
    std::this_thread::sleep_for(std::chrono::duration<double>(Seconds));
}
} // namespace

FEngineLoop::FEngineLoop() = default;
FEngineLoop::~FEngineLoop() = default;

bool FEngineLoop::PreInit(int ArgC, const char* const* ArgV)
{
    return PreInit(FCommandLine::BuildFromArgv(ArgC, ArgV));
}

// The order matters: the later steps read the command line set first, the log levels apply before
// the first lines are logged, and the folders are settled before the config files load. The
// developer settings come last because they are read from the loaded game config. A false result
// stops the start.
bool FEngineLoop::PreInit(const std::string& CommandLine)
{
    FCommandLine::Set(CommandLine);
    ApplyLogCommands();
    FPaths::Initialize(ValueOption("ProjectDir="), ValueOption("SavedDir="));
    VN_LOG(LogInit, Log, "Command line: %s", FCommandLine::ForLog(FCommandLine::Get()).c_str());
    VN_LOG(LogInit, Log, "Project folder: %s", FPaths::ProjectDir().c_str());
    FConfigCache::LoadAll();
    VNSettingsLoader::LoadAllDeveloperSettings(FConfigCache::GameIni());
    return VNStartup::CheckCommandLine();
}

bool FEngineLoop::Init()
{
    VNStartup::AddEngineOptions();
    FModuleManager::Get().StartupAllModules();
    // Comes after the engine's options are added and the modules have started, so options
    // registered in either step are not reported as unknown.
    VNStartup::WarnAboutUnknownOptions();
    VNConsole::ExitHandler() = [] { FEngineLoop::RequestExit("console"); };
    VN_LOG(LogInit, Log, "%s started (network version %u)", FApp::GetProjectName().c_str(),
           FNetworkVersion::GetLocalNetworkVersion());

    const bool bServer = FParse::Param(FCommandLine::Get(), "server");
    CreateViewport(bServer);
    if (!Viewport->IsHeadless())
    {
        // Only a machine that draws needs materials; a server builds nothing that shows.
        const int32 Loaded = VNMaterialFiles::PreloadListedMaterials(FConfigCache::EngineIni());
        VN_LOG(LogInit, Log, "%d materials of the content loaded", Loaded);
    }
    // The commands are only stored here; RunExecCommands runs them in a later Tick, when a world
    // is open.
    ReadExecCommands();
    UEngine* Engine = UEngine::Get();
    VNNetGame::InstallEngineHooks(*Engine);
    FWorldContext& Context = Engine->CreateContext(bServer ? ENetMode::DedicatedServer : ENetMode::Standalone);
    if (!OpenFirstMap(*Engine, Context))
    {
        return false;
    }
    // GuardedMain returns without calling Exit when Init fails, so play that has already begun is
    // ended here.
    if (VNExitStatus::Get() != 0)
    {
        // A check of the game's as play began (its records folder, say) refused to go on.
        Exit();
        return false;
    }
    return true;
}

// Tries the map or address of the command line, then the default map for this kind of run. Fails
// only when the default cannot be opened either.
bool FEngineLoop::OpenFirstMap(UEngine& Engine, FWorldContext& Context)
{
    const std::string Fallback = Engine.GetDefaultMap(Context.RunAs);
    std::string First = FCommandLine::GetMapOrAddress();
    if (First.empty())
    {
        First = Fallback;
    }
    std::string Error;
    if (Engine.Browse(Context, First, Error))
    {
        return true;
    }
    // The default map itself failed, so trying it again would be pointless.
    if (First == Fallback)
    {
        VN_LOG(LogInit, Error, "Couldn't open %s: %s", VNUrl::ForLog(First).c_str(), Error.c_str());
        return false;
    }
    VN_LOG(LogInit, Warning, "Couldn't open %s: %s", VNUrl::ForLog(First).c_str(), Error.c_str());
    // Kept before the second Browse reuses Error, so the context still holds why the first choice
    // failed after the default map has opened.
    Context.LastTravelFailure = Error;
    if (!Engine.Browse(Context, Fallback, Error))
    {
        VN_LOG(LogInit, Error, "Couldn't open the default map %s: %s", Fallback.c_str(), Error.c_str());
        return false;
    }
    return true;
}

// A server or a run with -nullrhi never tries for a window. Without a display, or when the window
// fails to open, the headless viewport takes its place, so a missing window does not stop the
// start.
void FEngineLoop::CreateViewport(bool bServer)
{
    if (!bServer && !FParse::Param(FCommandLine::Get(), "nullrhi"))
    {
        if (VNStartup::LacksDisplay())
        {
            // Left alone, SDL would pick its offscreen driver and render unseen on the CPU at full rate.
            VN_LOG(LogInit, Log,
                   "No display (DISPLAY and WAYLAND_DISPLAY are unset): running headless; "
                   "SDL_VIDEODRIVER=offscreen renders without one");
        }
        else
        {
            std::string Error;
            Viewport = FGameViewport::CreateWindowed(VNStartup::ReadWindowSettings(), Error);
            if (!Viewport)
            {
                VN_LOG(LogInit, Warning, "Couldn't open a window (%s): running without one", Error.c_str());
            }
        }
    }
    if (!Viewport)
    {
        Viewport = FGameViewport::CreateHeadless();
    }
    // Closing the window only asks for the exit; the viewport itself lives until Exit resets it.
    Viewport->SetCloseHandler([] { FEngineLoop::RequestExit("window closed"); });
    double Rate = DefaultMaxFrameRate;
    // NaN is turned away before the clamp, as it compares false with both bounds. Other values are
    // limited: 3 becomes 10, and 5000 becomes 1000.
    if (FParse::Value(FCommandLine::Get(), "MaxFPS=", Rate) && !std::isnan(Rate))
    {
        MaxFrameRate = FMath::Clamp(Rate, 10.0, 1000.0);
    }
}

// Splits the value of ExecCmds at semicolons, trims the pieces and skips blank ones.
void FEngineLoop::ReadExecCommands()
{
    std::string Text;
    if (!FParse::Value(FCommandLine::Get(), "ExecCmds=", Text, false))
    {
        return;
    }
    for (const std::string& Piece : VNString::Split(Text, ";"))
    {
        const std::string Line = VNString::Trim(Piece);
        if (Line.empty())
        {
            continue;
        }
        // Reading stops at the first line over the count or the length; the lines taken before it
        // still run.
        if (ExecCommands.size() == MaxExecCommands || Line.size() > MaxExecCommandLength)
        {
            VN_LOG(LogInit, Warning,
                   "Ignoring console commands from the command line beyond %zu, or longer than %zu characters",
                   MaxExecCommands, MaxExecCommandLength);
            break;
        }
        ExecCommands.push_back(Line);
    }
    int32 Frame = 1;
    if (FParse::Value(FCommandLine::Get(), "ExecCmdsFrame=", Frame))
    {
        // The lowest value is 1 because Tick raises FrameCount before it compares, so the first
        // tick is frame 1.
        ExecCommandsFrame = static_cast<unsigned long long>(FMath::Clamp(Frame, 1, 1000000));
    }
}

// Runs the stored lines once, in the tick whose number matches, and does nothing in the others.
void FEngineLoop::RunExecCommands()
{
    if (ExecCommands.empty() || FrameCount != ExecCommandsFrame)
    {
        return;
    }
    // The lines move into a temporary that lives as long as the loop, so the loop does not walk
    // the member while commands run.
    for (const std::string& Line : std::vector<std::string>(std::move(ExecCommands)))
    {
        VN_LOG(LogInit, Log, "Running console command '%s'", Line.c_str());
        UWorld* World = GetPrimaryWorld();
        // The player is looked up again for each line, since an earlier command may have changed
        // the world or its players. Without a local player, as on a server, the line runs with no
        // player and its reply goes to the log.
        if (APlayerController* Player = FGameViewport::FindLocalPlayer(World))
        {
            Player->ConsoleCommand(Line);
            continue;
        }
        std::string Reply;
        VNConsole::Execute(nullptr, World, Line, Reply);
        if (!Reply.empty())
        {
            VN_LOG(LogInit, Log, "%s", Reply.c_str());
        }
    }
    ExecCommands.clear();
}

// The world of the first context, or null when there is none. Callers ask again instead of keeping
// the pointer, because travel replaces the world.
UWorld* FEngineLoop::GetPrimaryWorld()
{
    const auto& Contexts = UEngine::Get()->GetWorldContexts();
    return Contexts.empty() ? nullptr : Contexts.front()->World;
}

// One frame: input, then the stored console commands, then the simulation, then drawing, so that
// input shows in the same frame.
void FEngineLoop::Tick(double DeltaSeconds)
{
    // A long stall (a debugger, a slow disk) must not turn into one huge simulation step.
    const double Clamped = DeltaSeconds < 0.0 ? 0.0 : (DeltaSeconds > MaxDeltaSeconds ? MaxDeltaSeconds : DeltaSeconds);
    const float Step = static_cast<float>(Clamped);
    // Adds the limited step, so engine time falls behind real time after a stall. A negative step
    // counts as 0, and the time never runs backwards.
    EngineTime += Clamped;
    ++FrameCount;
    if (Viewport)
    {
        Viewport->ProcessInput(GetPrimaryWorld(), Step);
    }
    RunExecCommands();
    UEngine::Get()->Tick(Step);
    if (Viewport)
    {
        // After travel this is already the new world.
        Viewport->Draw(GetPrimaryWorld(), Step);
    }
}

// Worlds end first, while the viewport and the modules they may use still exist; the modules go
// last.
void FEngineLoop::Exit()
{
    VN_LOG(LogInit, Log, "Shutting down after %llu frames", FrameCount);
    UEngine::Get()->ShutdownAll();
    Viewport.reset();
    FModuleManager::Get().ShutdownAllModules();
}

// Without a window the rate is HeadlessFrameRate, so MaxFPS has an effect only on runs that have
// one.
double FEngineLoop::GetFrameRate() const
{
    return Viewport && !Viewport->IsHeadless() ? MaxFrameRate : HeadlessFrameRate;
}

int FEngineLoop::Run()
{
    using FClock = std::chrono::steady_clock;
    const auto FrameTime = std::chrono::duration_cast<FClock::duration>(std::chrono::duration<double>(1.0 / GetFrameRate()));
    auto NextFrame = FClock::now();
    double LastSeconds = FPlatformTime::Seconds();
    while (!IsExitRequested())
    {
        // Taken before the tick, so the next step spans this whole frame with its work and its
        // wait. The first step is close to 0.
        const double Now = FPlatformTime::Seconds();
        Tick(Now - LastSeconds);
        LastSeconds = Now;
        NextFrame += FrameTime;
        // A slow frame is not made up for with a burst of fast ones.
        NextFrame = std::max(NextFrame, FClock::now() - FrameTime);
        // At 50 frames a second FrameTime is 20 ms. If the first tick takes 100 ms, NextFrame goes
        // from 20 to 80 and there is no wait; after another tick of 1 ms it is 100, again no wait;
        // the next aims at 120 and waits. Short delays are caught up, long ones by about one
        // frame.
        WaitForNextFrame(std::chrono::duration<double>(NextFrame - FClock::now()).count());
    }
    return 0;
}

void FEngineLoop::RequestExit(const char* Reason)
{
    // The exchange lets one caller through, so the first reason alone is logged, even with
    // requests from several threads.
    if (!GExitRequested.exchange(true))
    {
        VN_LOG(LogInit, Log, "Exit requested: %s", Reason);
    }
}

bool FEngineLoop::IsExitRequested()
{
    // Turns the handler's flag into a normal request here, outside the handler, where logging is
    // allowed.
    if (GSignalExit && !GExitRequested)
    {
        RequestExit("signal");
    }
    return GExitRequested;
}

void FEngineLoop::InstallSignalHandlers()
{
    struct sigaction Action = {};
    Action.sa_handler = &HandleExitSignal;
    // The empty mask blocks no signals beyond the one being handled.
    sigemptyset(&Action.sa_mask);
    sigaction(SIGINT, &Action, nullptr);
    sigaction(SIGTERM, &Action, nullptr);
}

// Both flags belong to the process, not to a loop: unless they are cleared, a later Run would
// return before its first tick.
void FEngineLoop::ClearExitRequest()
{
    GSignalExit = 0;
    GExitRequested = false;
}

int GuardedMain(int ArgC, const char* const* ArgV)
{
    FEngineLoop::InstallSignalHandlers();
    FEngineLoop Loop;
    if (!Loop.PreInit(ArgC, ArgV) || !Loop.Init())
    {
        return 1;
    }
    const int ExitCode = Loop.Run();
    // Shutting down ends play, which may find work it couldn't finish (records left unsaved).
    Loop.Exit();
    // Read after Exit, since ending play can still raise the status. The higher of the two codes
    // is returned, so a failure is not hidden by the 0 from Run.
    return std::max(ExitCode, VNExitStatus::Get());
}
