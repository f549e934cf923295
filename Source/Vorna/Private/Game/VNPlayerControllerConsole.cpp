// The console commands (Vorna...) and the steps of the autoplay script.
#include "Vorna/Game/VNPlayerController.h"

#include "Vorna/Characters/VNCharacter.h"
#include "Vorna/Crafting/VNSmithComponent.h"
#include "Vorna/Game/VNAutoplayScript.h"
#include "Vorna/Game/VNPartyCalls.h"
#include "Vorna/Game/VNPlayerState.h"
#include "Vorna/Persistence/VNAccountClient.h"
#include "Vorna/Persistence/VNAccountSubsystem.h"
#include "Vorna/TestCourses/VNTestCourseHub.h"
#include "Vorna/Travel/VNTravellerComponent.h"

#include "Framework/ConsoleCommands.h"
#include "Framework/GameStateBase.h"
#include "World/World.h"

#include "Core/CString.h"
#include "Core/Format.h"
#include "Core/Log.h"
#include "Core/StringUtil.h"

#include <cmath>

namespace
{
// How often a wait for a state looks at it: a frame or two at the game's rates.
constexpr float AutoplayStateCheckSeconds = 0.05f;

// True at the first other player state in the game that is an AVNPlayerState. States of another
// class don't count, and no game state means no company.
bool HasCompany(const AGameStateBase* GameState, const APlayerState* Own)
{
    if (GameState)
    {
        for (const APlayerState* Other : GameState->PlayerArray)
        {
            if (Cast<AVNPlayerState>(Other) && Other != Own)
            {
                return true;
            }
        }
    }
    return false;
}

// A console shows a line as typed: the admin password stays off the screen.
const bool bSecretsMarked = [] {
    // The constant gives this call a place to run during static initialisation, so no other
    // function has to make it.
    VNConsole::MarkTakesSecret("VornaAdminLogin");
    return true;
}();

// CourseAt gives a negative number outside the courses, so 0 is already a course. No character or
// no hub counts as outside.
bool IsInTestCourse(const AVNCharacter* Character)
{
    const AVNTestCourseHub* Hub = Character ? AVNTestCourseHub::Find(Character->GetWorld()) : nullptr;
    return Hub && Hub->CourseAt(Character->GetActorLocation()) >= 0;
}
} // namespace

// The bodies of VornaSignIn, VornaNewCharacter and VornaPlayAs are with the account commands, and
// that of VornaUseGateway is with the gateway code; the others follow here.
VN_EXEC(AVNPlayerController, VornaAbort)
VN_EXEC(AVNPlayerController, VornaAcceptInvite)
VN_EXEC(AVNPlayerController, VornaAdminGoto)
VN_EXEC(AVNPlayerController, VornaAdminLogin)
VN_EXEC(AVNPlayerController, VornaAdminReset)
VN_EXEC(AVNPlayerController, VornaAdminSet)
VN_EXEC(AVNPlayerController, VornaDiscoverAll)
VN_EXEC(AVNPlayerController, VornaDo)
VN_EXEC(AVNPlayerController, VornaFire)
VN_EXEC(AVNPlayerController, VornaForgeAuto)
VN_EXEC(AVNPlayerController, VornaForgeAutoGrind)
VN_EXEC(AVNPlayerController, VornaForgeWatch)
VN_EXEC(AVNPlayerController, VornaGod)
VN_EXEC(AVNPlayerController, VornaInviteAll)
VN_EXEC(AVNPlayerController, VornaKillMe)
VN_EXEC(AVNPlayerController, VornaNewCharacter)
VN_EXEC(AVNPlayerController, VornaOneHitKills)
VN_EXEC(AVNPlayerController, VornaPlayAs)
VN_EXEC(AVNPlayerController, VornaSetLevel)
VN_EXEC(AVNPlayerController, VornaShowDrops)
VN_EXEC(AVNPlayerController, VornaShowSpawns)
VN_EXEC(AVNPlayerController, VornaSignIn)
VN_EXEC(AVNPlayerController, VornaSmithy)
VN_EXEC(AVNPlayerController, VornaUseGateway)

void AVNPlayerController::VornaAbort() { ServerTuningAid(std::string("Abort")); }
// The server lets the caller join only while the inviter's party has room; with a full party the
// invitation is just cleared.
void AVNPlayerController::VornaAcceptInvite() { ServerAnswerInvite(true); }
void AVNPlayerController::VornaAdminGoto(const std::string& Gateway) { AdminGoTo(Gateway); }
void AVNPlayerController::VornaAdminLogin(const std::string& Password) { AdminLogin(Password); }
void AVNPlayerController::VornaAdminReset(const std::string& Key) { AdminReset(Key); }
void AVNPlayerController::VornaAdminSet(const std::string& Key, const std::string& Value) { AdminChange(Key, Value); }
void AVNPlayerController::VornaDiscoverAll() { ServerTuningAid(std::string("DiscoverAll")); }
// RunTuningAid compares the aid words by text, so a word changed here must change there too. This
// one matches none of its first names and goes on to RunForgingTuningWord, with the number still
// in the text.
void AVNPlayerController::VornaForgeAuto(int32 Blows) { ServerTuningAid(VNPrintf("ForgeAuto %d", Blows)); }
void AVNPlayerController::VornaForgeAutoGrind() { ServerTuningAid(std::string("ForgeAutoGrind")); }
// A toggle, like VornaOneHitKills, VornaShowDrops and VornaShowSpawns: a second call turns it off
// again.
void AVNPlayerController::VornaGod() { ServerTuningAid(std::string("God")); }
// The server turns god mode off first, then deals one point more than the current health: 81
// damage at 80 health.
void AVNPlayerController::VornaKillMe() { ServerTuningAid(std::string("KillMe")); }
void AVNPlayerController::VornaOneHitKills() { ServerTuningAid(std::string("OneHitKills")); }
// The server clamps the number to the range from 1 to the highest level, so 0 gives level 1.
void AVNPlayerController::VornaSetLevel(int32 Level) { ServerSetLevel(Level); }
void AVNPlayerController::VornaShowDrops() { ServerTuningAid(std::string("ShowDrops")); }
void AVNPlayerController::VornaShowSpawns() { ServerTuningAid(std::string("ShowSpawns")); }

// The text must begin with "Smithy " and keep this order, as ReadTiers goes by position.
// VornaSmithy 3 0 2 sends "Smithy 3 0 2", and the server raises the 0 to 1: furnace 3, anvil 1,
// wheel 2.
void AVNPlayerController::VornaSmithy(int32 Furnace, int32 Anvil, int32 Wheel)
{
    ServerTuningAid(VNPrintf("Smithy %d %d %d", Furnace, Anvil, Wheel));
}

void AVNPlayerController::VornaFire()
{
    if (AVNCharacter* Character = GetVNCharacter())
    {
        Character->TryFire();
    }
}

void AVNPlayerController::VornaForgeWatch(int32 Blows, float Every)
{
    // Its blows are the player's own, checked by the server like any other: no admin right needed.
    if (AVNCharacter* Character = GetVNCharacter())
    {
        Character->SmithComp->StartForgeWatch(Blows, Every);
    }
}

void AVNPlayerController::VornaInviteAll()
{
    PartyCalls->InviteEveryone();
}

// The first word is the action, in any case, and the next two are its numbers: "Turn 90" calls
// DoAction with "turn", 90 and 0. Further words are ignored.
void AVNPlayerController::VornaDo(const std::string& What)
{
    const std::vector<std::string> Words = VNString::Split(What, " \t\r\n");
    AVNCharacter* Character = GetVNCharacter();
    if (Words.empty() || !Character)
    {
        return;
    }
    // A missing word or a value that isn't finite becomes 0, so DoAction never gets an infinity or
    // NaN from a typed line.
    auto Number = [&Words](size_t Index) {
        const double Value = Index < Words.size() ? FCString::Atof(Words[Index]) : 0.0;
        return std::isfinite(Value) ? static_cast<float>(Value) : 0.0f;
    };
    Character->DoAction(VNString::ToLower(Words[0]), Number(1), Number(2));
}

// Takes the script's steps up to its next wait, arms that wait, then runs the steps. A wait for a
// state comes back here through CheckAutoplayState. A run without WaitSeconds arms nothing.
void AVNPlayerController::RunAutoplayStep()
{
    FVNAutoplayScript::FStepRun Run = FVNAutoplayScript::Get().TakeStepsUntilWait();
    // The wait is set first: a step that leaves the map ends this controller and its timer.
    if (Run.WaitSeconds && Run.Until != EVNAutoplayUntil::None)
    {
        WaitForAutoplayState(Run.Until, *Run.WaitSeconds);
    }
    else if (Run.WaitSeconds)
    {
        SetAutoplayTimer(*Run.WaitSeconds);
    }
    for (const std::string& Step : Run.Commands)
    {
        // Logged through ForLog and not as written, since a step can be VornaAdminLogin with its
        // password.
        VN_LOG(LogTemp, Log, "VornaAutoplay: %s", FVNAutoplayScript::ForLog(Step).c_str());
        ConsoleCommand(Step, true);
        // The command may have ended this controller. The remaining steps of this run are then
        // dropped, and no more commands go through it.
        if (IsActorBeingDestroyed())
        {
            return;
        }
    }
}

// Turns the wait into a fixed deadline: 30 seconds asked for at 100 gives up at 130. Both fields
// must be set before the timer is armed, because CheckAutoplayState reads them. The first look
// comes one interval later, even if the state holds already.
void AVNPlayerController::WaitForAutoplayState(EVNAutoplayUntil Until, float Seconds)
{
    UWorld* World = GetWorld();
    if (!World)
    {
        return;
    }
    AutoplayUntil = Until;
    AutoplayGiveUpAt = World->GetRealTimeSeconds() + Seconds;
    ArmAutoplayStateCheck();
}

// Sets a one-shot timer; CheckAutoplayState arms it again while the wait goes on. It runs on real
// time, like the deadline.
void AVNPlayerController::ArmAutoplayStateCheck()
{
    if (UWorld* World = GetWorld())
    {
        World->GetRealTimeTimerManager().SetTimer(AutoplayTimer, this, [this] { CheckAutoplayState(); },
                                                  AutoplayStateCheckSeconds, false);
    }
}

void AVNPlayerController::CheckAutoplayState()
{
    const UWorld* World = GetWorld();
    // Without a world there is no clock to read, so the deadline counts as reached and the wait
    // can't go on for ever.
    const double Now = World ? World->GetRealTimeSeconds() : AutoplayGiveUpAt;
    const char* Name = FVNAutoplayScript::UntilName(AutoplayUntil);
    // Tested before the deadline, so a state that comes true just in time for the last look still
    // counts as reached.
    if (AutoplayStateHolds(AutoplayUntil))
    {
        VN_LOG(LogTemp, Log, "VornaAutoplay: %s now", Name);
    }
    else if (Now < AutoplayGiveUpAt)
    {
        ArmAutoplayStateCheck();
        return;
    }
    else
    {
        VN_LOG(LogTemp, Warning, "VornaAutoplay: still no %s at the end of the wait; going on", Name);
    }
    // Cleared before the next step runs, because RunAutoplayStep may start a new wait and set this
    // field; the other order would wipe that wait's state.
    AutoplayUntil = EVNAutoplayUntil::None;
    RunAutoplayStep();
}

// A missing player state, character, hub or account client makes the state not hold, so the wait
// goes on until its deadline.
bool AVNPlayerController::AutoplayStateHolds(EVNAutoplayUntil Until) const
{
    const auto* Own = Cast<AVNPlayerState>(PlayerState);
    const AVNCharacter* Character = GetVNCharacter();
    const UVNTravellerComponent* Travel = Character ? Character->TravelComp : nullptr;
    switch (Until)
    {
    case EVNAutoplayUntil::Company:
        return HasCompany(GetWorld() ? GetWorld()->GetGameState() : nullptr, PlayerState);
    case EVNAutoplayUntil::Invited:
        return Own && Own->GetInviteFrom();
    case EVNAutoplayUntil::Party:
        return Own && Own->HasPartyMates();
    case EVNAutoplayUntil::Gather:
        // Holds only while the end of the gathering still lies ahead; once that time has passed it
        // is false again.
        return Travel && Travel->Shown->GatherUntil > Travel->WorldSeconds();
    case EVNAutoplayUntil::Trip:
        return Travel && Travel->Shown->bTravelling;
    case EVNAutoplayUntil::Course:
        return IsInTestCourse(Character);
    case EVNAutoplayUntil::SignedIn:
    case EVNAutoplayUntil::Character:
    {
        const UVNAccountSubsystem* Accounts = UVNAccountSubsystem::GetAccountSubsystem(this);
        const UVNAccountClient* Client = Accounts ? Accounts->GetClient() : nullptr;
        // Being signed in means that the client holds a token.
        const bool bSignedIn = Client && !Client->Token.empty();
        // Client may be null here, but bSignedIn is false then and stops the test before
        // Client->Characters is read.
        return Until == EVNAutoplayUntil::SignedIn ? bSignedIn : bSignedIn && !Client->Characters.empty();
    }
    case EVNAutoplayUntil::None:
        break;
    }
    return false;
}
