// FVNAutoplayScript: the process-wide script of console steps given with
// "-VornaAutoplay=" ("cmd; wait 2; cmd"). It is read once per process, at the
// first start of play of a local player controller, and outlives map changes:
// the controller that runs it may go, the next one carries on with the steps
// left. A wait may end early on a state of the game its player sees ("wait 30
// until trip"): a script then keeps pace with a busy machine instead of
// guessing how long the server takes. Opening a map ends any wait, one with
// "until" too. Get() is the process's script; tests build their own. Game
// thread only.
#pragma once
#include "Core/CoreTypes.h"

#include <deque>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// What a wait with "until" waits for, as the script's player sees it.
enum class EVNAutoplayUntil : uint8
{
    None,
    // Another player is in the game.
    Company,
    // A party invitation waits for this player's answer.
    Invited,
    // This player has a party mate.
    Party,
    // This player takes part in a party's gather at a gateway.
    Gather,
    // This player is on a trip.
    Trip,
    // This player is inside a test course.
    Course,
    // The account client holds a session (a sign-in or a new account went through).
    SignedIn,
    // The signed-in account lists at least one character.
    Character,
};

class FVNAutoplayScript
{
public:
    // Seconds from a controller's start of play to its first step.
    static constexpr float FirstStepDelay = 2.0f;
    // The shortest wait; a wait without a number waits this long.
    static constexpr float ShortestWait = 0.01f;
    // Steps kept from one command line; the rest are dropped with a warning.
    static constexpr size_t MaxSteps = 1000;

    // Reads the option from CommandLine the first time only; true when steps are waiting.
    bool ReadOnce(std::string_view CommandLine);
    // Replaces the steps with those of Script (enclosing quotes stripped, split at ';', blanks
    // trimmed, empty steps dropped).
    void SetScript(std::string_view Script);

    struct FStepRun
    {
        // The commands to run now, in order.
        std::vector<std::string> Commands;
        // The wait that follows them; none when the script is done. With Until, its longest.
        std::optional<float> WaitSeconds;
        EVNAutoplayUntil Until = EVNAutoplayUntil::None;
    };
    // Takes the steps up to and including the next wait.
    FStepRun TakeStepsUntilWait();

    bool HasSteps() const { return !Steps.empty(); }
    bool WasRead() const { return bRead; }
    const std::deque<std::string>& GetSteps() const { return Steps; }

    // The word a script names Until by ("trip").
    static const char* UntilName(EVNAutoplayUntil Until);

    // A step to show in a log: the words of a command that carries a password are hidden.
    static std::string ForLog(std::string_view Step);

    static FVNAutoplayScript& Get();

private:
    std::deque<std::string> Steps;
    bool bRead = false;
};
