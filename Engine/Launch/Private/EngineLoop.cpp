#include "Launch/EngineLoop.h"

#include "Framework/ConsoleCommands.h"
#include "Framework/Engine.h"

#include "Object/DeveloperSettings.h"

#include "Core/Clock.h"
#include "Core/CommandLine.h"
#include "Core/ConfigCache.h"
#include "Core/Log.h"
#include "Core/ModuleManager.h"
#include "Core/NetworkVersion.h"
#include "Core/Parse.h"
#include "Core/Paths.h"
#include "Core/StringUtil.h"

#include <atomic>
#include <chrono>
#include <csignal>
#include <optional>
#include <thread>

VN_DEFINE_LOG_CATEGORY(LogInit, Log, VeryVerbose);

namespace
{
volatile std::sig_atomic_t GSignalExit = 0;
std::atomic<bool> GExitRequested{false};

void HandleExitSignal(int)
{
    GSignalExit = 1;
}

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
        if (Words.size() != 2 || !FLog::SetCategoryVerbosity(Words[0], Words[1], Error))
        {
            VN_LOG(LogInit, Warning, "Ignoring log command '%s': %s", VNString::Trim(Command).c_str(),
                   Words.size() != 2 ? "expected a category and a verbosity" : Error.c_str());
        }
    }
}
} // namespace

bool FEngineLoop::PreInit(int ArgC, const char* const* ArgV)
{
    return PreInit(FCommandLine::BuildFromArgv(ArgC, ArgV));
}

bool FEngineLoop::PreInit(const std::string& CommandLine)
{
    FCommandLine::Set(CommandLine);
    ApplyLogCommands();
    FPaths::Initialize(ValueOption("ProjectDir="), ValueOption("SavedDir="));
    VN_LOG(LogInit, Log, "Command line: %s", FCommandLine::Get().c_str());
    VN_LOG(LogInit, Log, "Project folder: %s", FPaths::ProjectDir().c_str());
    FConfigCache::LoadAll();
    VNSettingsLoader::LoadAllDeveloperSettings(FConfigCache::GameIni());
    return true;
}

bool FEngineLoop::Init()
{
    FModuleManager::Get().StartupAllModules();
    VNConsole::ExitHandler() = [] { FEngineLoop::RequestExit("console"); };
    VN_LOG(LogInit, Log, "%s started (network version %u)", FApp::GetProjectName().c_str(),
           FNetworkVersion::GetLocalNetworkVersion());

    const bool bServer = FParse::Param(FCommandLine::Get(), "server");
    UEngine* Engine = UEngine::Get();
    FWorldContext& Context = Engine->CreateContext(bServer ? ENetMode::DedicatedServer : ENetMode::Standalone);
    std::string First = FCommandLine::GetMapOrAddress();
    if (First.empty())
    {
        First = Engine->GetDefaultMap(Context.RunAs);
    }
    std::string Error;
    if (!Engine->Browse(Context, First, Error))
    {
        VN_LOG(LogInit, Warning, "Couldn't open %s: %s", First.c_str(), Error.c_str());
        Context.LastTravelFailure = Error;
        const std::string Fallback = Engine->GetDefaultMap(Context.RunAs);
        if (First == Fallback || !Engine->Browse(Context, Fallback, Error))
        {
            VN_LOG(LogInit, Error, "Couldn't open the default map %s: %s", Fallback.c_str(), Error.c_str());
            return false;
        }
    }
    return true;
}

void FEngineLoop::Tick(double DeltaSeconds)
{
    // A long stall (a debugger, a slow disk) must not turn into one huge simulation step.
    const double Clamped = DeltaSeconds < 0.0 ? 0.0 : (DeltaSeconds > MaxDeltaSeconds ? MaxDeltaSeconds : DeltaSeconds);
    EngineTime += Clamped;
    ++FrameCount;
    UEngine::Get()->Tick(static_cast<float>(Clamped));
}

void FEngineLoop::Exit()
{
    VN_LOG(LogInit, Log, "Shutting down after %llu frames", FrameCount);
    UEngine::Get()->ShutdownAll();
    FModuleManager::Get().ShutdownAllModules();
}

int FEngineLoop::Run()
{
    using FClock = std::chrono::steady_clock;
    const auto FrameTime = std::chrono::duration_cast<FClock::duration>(std::chrono::duration<double>(1.0 / HeadlessFrameRate));
    auto NextFrame = FClock::now();
    double LastSeconds = FPlatformTime::Seconds();
    while (!IsExitRequested())
    {
        const double Now = FPlatformTime::Seconds();
        Tick(Now - LastSeconds);
        LastSeconds = Now;
        NextFrame += FrameTime;
        std::this_thread::sleep_until(NextFrame);
    }
    return 0;
}

void FEngineLoop::RequestExit(const char* Reason)
{
    if (!GExitRequested.exchange(true))
    {
        VN_LOG(LogInit, Log, "Exit requested: %s", Reason);
    }
}

bool FEngineLoop::IsExitRequested()
{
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
    sigemptyset(&Action.sa_mask);
    sigaction(SIGINT, &Action, nullptr);
    sigaction(SIGTERM, &Action, nullptr);
}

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
    Loop.Exit();
    return ExitCode;
}
