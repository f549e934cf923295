// What the picture tests share: the game run as its own process with an offscreen
// window (FPictureRun owns its Saved folder and log), the view a screenshot was
// taken from (as the game logs it), a pinhole projection worked out here rather
// than with the engine's own code, and counts of pixels that pass a colour test.
#pragma once
#include "Framework/MapLoader.h"

#include "Render/Screenshot.h"

#include "Core/FileHelper.h"
#include "Core/Rotator.h"
#include "Core/Vector.h"
#include "Core/Vector2D.h"
#include "TestTempDir.h"

#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

#include <fcntl.h>

namespace Vorna::PictureTest
{
constexpr int Width = 640;
constexpr int Height = 360;

// Runs the game to the end (at most MaxSeconds); its exit status, or -1.
inline int RunGame(const std::string& Game, const std::vector<std::string>& Arguments, const std::string& LogPath,
                   int MaxSeconds = 60)
{
    const pid_t Child = fork();
    if (Child == 0)
    {
        setenv("SDL_VIDEODRIVER", "offscreen", 0);
        setenv("MESA_SHADER_CACHE_DISABLE", "true", 1);
        const int Log = open(LogPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        dup2(Log, STDOUT_FILENO);
        dup2(Log, STDERR_FILENO);
        std::vector<char*> Argv{const_cast<char*>(Game.c_str())};
        for (const std::string& Argument : Arguments)
        {
            Argv.push_back(const_cast<char*>(Argument.c_str()));
        }
        Argv.push_back(nullptr);
        execv(Game.c_str(), Argv.data());
        _exit(127);
    }
    const auto Deadline = std::chrono::steady_clock::now() + std::chrono::seconds(MaxSeconds);
    int Status = 0;
    while (waitpid(Child, &Status, WNOHANG) == 0)
    {
        if (std::chrono::steady_clock::now() > Deadline)
        {
            kill(Child, SIGKILL);
            waitpid(Child, &Status, 0);
            return -1;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return WIFEXITED(Status) ? WEXITSTATUS(Status) : -1;
}

// One run of the game to the end, started at once: its own Saved folder (given to the game
// with -SavedDir, screenshots under Screenshots/), how it ended and what it logged.
struct FPictureRun
{
    FTestTempDir Saved;
    bool bStarted = false;
    int Status = -1;
    std::string Log;

    // Arguments come after the game's name (a map first, when there is one); -SavedDir and
    // -NoVSync are added here.
    explicit FPictureRun(std::vector<std::string> Arguments, int MaxSeconds = 60)
    {
        const char* Game = std::getenv("VORNA_GAME_EXE");
        if (!Game || !*Game)
        {
            return;
        }
        Arguments.push_back("-SavedDir=" + Saved.Get());
        Arguments.push_back("-NoVSync");
        bStarted = true;
        Status = RunGame(Game, Arguments, Saved / "game.log", MaxSeconds);
        std::string Error;
        FFileHelper::LoadFileToString(Saved / "game.log", Log, Error);
    }
    bool LackedAWindow() const { return Log.find("Couldn't open a window") != std::string::npos; }
};

namespace Detail
{
inline void StopUnlessLookable(const FPictureRun& Run)
{
    if (!Run.bStarted)
    {
        GTEST_SKIP() << "VORNA_GAME_EXE names no game to start";
    }
    ASSERT_EQ(Run.Status, 0) << Run.Log;
    if (Run.LackedAWindow())
    {
        GTEST_SKIP() << "No OpenGL window here:\n" << Run.Log;
    }
}
} // namespace Detail

// Whether the run left pictures to look at. When not, the current test is skipped (no game
// named, no window here) or failed (the game did not end well), and the caller returns:
//     if (!CanLookAt(Run)) return;
inline bool CanLookAt(const FPictureRun& Run)
{
    Detail::StopUnlessLookable(Run);
    return !::testing::Test::IsSkipped() && !::testing::Test::HasFatalFailure();
}

struct FLoggedView
{
    FVector Location;
    FRotator Rotation;
    double FOV = 0.0;
};

inline bool ReadLoggedView(const std::string& Log, FLoggedView& Out)
{
    const size_t At = Log.find(" from X=");
    return At != std::string::npos &&
           std::sscanf(Log.c_str() + At, " from X=%lf Y=%lf Z=%lf facing P=%lf Y=%lf R=%lf, field of view %lf",
                       &Out.Location.X, &Out.Location.Y, &Out.Location.Z, &Out.Rotation.Pitch, &Out.Rotation.Yaw,
                       &Out.Rotation.Roll, &Out.FOV) == 7;
}

// The view of the screenshot whose file name is Shot ("Hub.png"), when the log has several.
inline bool ReadLoggedViewOf(const std::string& Log, const std::string& Shot, FLoggedView& Out)
{
    const size_t At = Log.find("/" + Shot + " (");
    return At != std::string::npos && ReadLoggedView(Log.substr(At), Out);
}

// Pixel of a world point for a pinhole camera with a horizontal field of view.
inline FVector2D Project(const FLoggedView& View, const FVector& World)
{
    const FVector Offset = World - View.Location;
    const double Ahead = Offset.Dot(View.Rotation.GetForwardVector());
    const double Focal = 0.5 * Width / std::tan(View.FOV * 0.5 * M_PI / 180.0);
    return FVector2D(0.5 * Width + Offset.Dot(View.Rotation.GetRightVector()) / Ahead * Focal,
                     0.5 * Height - Offset.Dot(View.Rotation.GetUpVector()) / Ahead * Focal);
}

inline const VNMaps::FMapFile::FActorEntry* FindActor(const VNMaps::FMapFile& Map, const std::string& Name)
{
    for (const auto& Actor : Map.Actors)
    {
        if (Actor.Name == Name)
        {
            return &Actor;
        }
    }
    return nullptr;
}

// Pixels from row Top down that pass the test.
template <class FTest>
int CountBelow(const FImage& Image, int32 Top, FTest Test)
{
    int Count = 0;
    for (int32 Y = std::max(Top, 0); Y < Image.Height; ++Y)
    {
        for (int32 X = 0; X < Image.Width; ++X)
        {
            Count += Test(Image.GetPixel(X, Y)) ? 1 : 0;
        }
    }
    return Count;
}

// How many pixels of the 5 x 5 patch around a place pass the test.
template <class FTest>
int CountAround(const FImage& Image, const FVector2D& Place, FTest Test)
{
    int Count = 0;
    for (int DY = -2; DY <= 2; ++DY)
    {
        for (int DX = -2; DX <= 2; ++DX)
        {
            Count += Test(Image.GetPixel(static_cast<int32>(Place.X) + DX, static_cast<int32>(Place.Y) + DY)) ? 1 : 0;
        }
    }
    return Count;
}
} // namespace Vorna::PictureTest
