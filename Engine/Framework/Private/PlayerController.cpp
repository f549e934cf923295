/*
 * Handles a player's side of the game: input, view rotation, view target, name changes and console
 * commands. Each input frame restarts a newly possessed pawn, evaluates the input and hands the
 * resulting events to that pawn's input component. A change of view target starts a blend, which
 * Tick then advances. BeginPlay and EndPlay keep the world's list of player controllers in step
 * with the actor's life.
 */
#include "Framework/PlayerController.h"

#include "Framework/ConsoleCommands.h"
#include "Framework/GameModeBase.h"
#include "Framework/HUD.h"
#include "Framework/InputComponent.h"
#include "Framework/Pawn.h"

#include "Input/EnhancedInputSubsystem.h"

#include "Net/NetConnection.h"

#include "World/World.h"

#include "Object/Reflection.h"

#include "Core/Log.h"
#include "Core/MathUtil.h"
#include "Core/StringUtil.h"

#include <cmath>

VN_IMPLEMENT_CLASS(APlayerController)

APlayerController::APlayerController()
{
    bCanEverTick = true;
    SetTickGroup(ETickGroup::Input);
    bReplicates = true;
    bOnlyRelevantToOwner = true;
    NetPriority = 3.0f;
}

// On a client, the flag or the autonomous role marks the local player. Elsewhere a controller is
// local when it has no net connection, as for the host of a listen server, and never on a
// dedicated server.
bool APlayerController::IsLocalController() const
{
    if (GetNetMode() == ENetMode::Client)
    {
        return bIsClientLocalController || GetLocalRole() == ENetRole::AutonomousProxy;
    }
    return NetConnection == nullptr && GetNetMode() != ENetMode::DedicatedServer;
}

// Created on first use, and only for a local controller; others get null, which makes
// ProcessPlayerInput do nothing.
UEnhancedInputLocalPlayerSubsystem* APlayerController::GetInputSubsystem()
{
    if (!IsLocalController())
    {
        return nullptr;
    }
    if (!InputSubsystem)
    {
        InputSubsystem = NewObject<UEnhancedInputLocalPlayerSubsystem>(this, nullptr, "EnhancedInput");
    }
    return InputSubsystem;
}

void APlayerController::RestartLocalPawnWhenNew()
{
    APawn* Current = GetPawn();
    if (RestartedPawn == Current)
    {
        return;
    }
    // Remembered even when null, so a pawn that is let go and later taken again counts as new if a
    // call came in between.
    RestartedPawn = Current;
    if (Current && !Current->IsActorBeingDestroyed())
    {
        Current->PawnClientRestart();
    }
}

void APlayerController::ProcessPlayerInput(const FInputState& Input)
{
    UEnhancedInputLocalPlayerSubsystem* Subsystem = GetInputSubsystem();
    if (!Subsystem)
    {
        return;
    }
    // Comes before the events are handed out, because PawnClientRestart creates the InputComponent
    // that receives them.
    RestartLocalPawnWhenNew();
    std::vector<FTriggeredActionEvent> Events;
    Subsystem->EvaluateFrame(Input, Events);
    APawn* Current = GetPawn();
    if (!Events.empty() && Current && Current->InputComponent)
    {
        Current->InputComponent->ProcessActionEvents(Events);
    }
}

// Yaw wraps round: 170 plus 20 degrees becomes -170.
void APlayerController::AddYawInput(float Degrees)
{
    ControlRotation.Yaw = FRotator::NormalizeAxis(ControlRotation.Yaw + Degrees);
}

void APlayerController::AddPitchInput(float Degrees)
{
    // Pitch is normalised before the clamp: a stored 350 counts as -10, so adding 5 gives -5 and
    // not the upper limit.
    ControlRotation.Pitch = FMath::Clamp(FRotator::NormalizeAxis(ControlRotation.Pitch) + Degrees, -double(ViewPitchLimit),
                                         double(ViewPitchLimit));
}

void APlayerController::SetName(const std::string& NewName)
{
    if (NewName.empty())
    {
        return;
    }
    ServerChangeName(NewName);
}

void APlayerController::ServerChangeName_Implementation(const std::string& NewName)
{
    // Checked again here because the request can come from a client, not just through SetName.
    if (NewName.empty())
    {
        return;
    }
    if (AGameModeBase* GameMode = GetWorld() ? GetWorld()->GetAuthGameMode() : nullptr)
    {
        GameMode->ChangeName(this, NewName, true);
    }
}

void APlayerController::ClientWasKicked_Implementation(const std::string& KickReason)
{
    LastKickReason = KickReason;
}

void APlayerController::PawnLeavingGame()
{
    // Leaving keeps the pawn in hand, since UnPossess makes the controller let go of it before it
    // is destroyed.
    if (APawn* Leaving = GetPawn())
    {
        UnPossess();
        Leaving->Destroy();
    }
}

std::string APlayerController::ConsoleCommand(const std::string& Command, bool bWriteToLog)
{
    std::string Reply;
    // The controller's own commands first, then the pawn's, then the HUD's.
    const std::string_view Line = VNString::TrimView(Command);
    // The name ends at the first blank: "open Arena" gives "open". A line without blanks is taken
    // whole.
    const std::string_view Name = Line.substr(0, Line.find_first_of(" \t"));
    // Stays the controller when nobody has the exec function, and Execute then tries the line as
    // an engine command.
    UObject* Target = this;
    if (!VNConsole::HasExec(this, Name))
    {
        if (APawn* Possessed = GetPawn(); Possessed && VNConsole::HasExec(Possessed, Name))
        {
            Target = Possessed;
        }
        else if (MyHUD && VNConsole::HasExec(MyHUD, Name))
        {
            Target = MyHUD;
        }
    }
    VNConsole::Execute(Target, GetWorld(), Command, Reply);
    if (bWriteToLog && !Reply.empty())
    {
        VN_LOG(LogCore, Log, "%s", Reply.c_str());
    }
    return Reply;
}

// A target that is gone or being destroyed gives way to the possessed pawn; null when that is
// missing or going too.
AActor* APlayerController::GetViewTarget() const
{
    if (AActor* Target = ViewTarget.Get(); Target && !Target->IsActorBeingDestroyed())
    {
        return Target;
    }
    APawn* Possessed = GetPawn();
    return Possessed && !Possessed->IsActorBeingDestroyed() ? Possessed : nullptr;
}

void APlayerController::SetViewTargetWithBlend(AActor* NewViewTarget, float BlendTime,
                                               EViewTargetBlendFunction BlendFunction, float BlendExp, bool bLockOutgoing)
{
    AActor* Outgoing = GetViewTarget();
    ViewTarget = NewViewTarget;
    // Compares the targets in effect, not the stored ones: going from null to the possessed pawn
    // changes nothing on screen, so no blend starts and a running one goes on.
    if (GetViewTarget() == Outgoing)
    {
        return;
    }
    // Read before Params and Elapsed are overwritten, as the answer depends on the old blend.
    const bool bMidBlend = ViewBlend.IsBlending();
    // A zero, negative or non-finite time becomes 0, which makes the change an instant cut.
    ViewBlend.Params = FViewTargetBlendParams{BlendTime > 0.0f && std::isfinite(BlendTime) ? BlendTime : 0.0f,
                                              BlendFunction, BlendExp, bLockOutgoing};
    ViewBlend.Outgoing = Outgoing;
    ViewBlend.Elapsed = 0.0f;
    ViewBlend.bFromHeldView = bLockOutgoing || bMidBlend;
    // Goes up with each change of view, so that one blend can be told from the next.
    ++ViewBlend.Serial;
}

void APlayerController::Tick(float DeltaSeconds)
{
    Super::Tick(DeltaSeconds);
    ViewBlend.Advance(DeltaSeconds);
}

std::string APlayerController::GetRemoteAddress() const
{
    return NetConnection ? NetConnection->GetRemoteAddress(false) : std::string();
}

void APlayerController::BeginPlay()
{
    Super::BeginPlay();
    if (UWorld* World = GetWorld())
    {
        World->AddPlayerController(this);
    }
}

void APlayerController::EndPlay(EEndPlayReason Reason)
{
    // The world forgets the controller and the HUD is destroyed before the base class ends play.
    if (UWorld* World = GetWorld())
    {
        World->RemovePlayerController(this);
    }
    if (MyHUD)
    {
        MyHUD->Destroy();
        MyHUD = nullptr;
    }
    Super::EndPlay(Reason);
}
