/*
 * Links a pawn to the controller that drives it. PossessedBy and UnPossessed set the controller,
 * player state and remote role together, and both pointers are replicated. The queries read that
 * state and fall back to a default when there is no controller; view input is passed on to a
 * player controller, and PawnClientRestart sets up the pawn's own input.
 */
#include "Framework/Pawn.h"

#include "Framework/InputComponent.h"
#include "Framework/PlayerController.h"
#include "Framework/PlayerState.h"

#include "Net/NetReplication.h"

#include "Object/Reflection.h"

VN_IMPLEMENT_CLASS(APawn)
VN_REPLICATION(APawn, VN_REP(Controller), VN_REP(PlayerState).Notify(&ThisClass::OnRep_PlayerState))

APawn::APawn()
{
    bReplicates = true;
    bReplicateMovement = true;
    NetPriority = 3.0f;
}

// The pawn's own replicated pointer comes first; the controller's is the fallback while that is
// null.
APlayerState* APawn::GetPlayerState() const
{
    if (PlayerState)
    {
        return PlayerState;
    }
    return Controller ? Controller->PlayerState : nullptr;
}

bool APawn::IsPlayerControlled() const
{
    return Controller && Controller->IsPlayerController();
}

// With no controller set, the local role decides.
bool APawn::IsLocallyControlled() const
{
    if (Controller)
    {
        return Controller->IsLocalController();
    }
    return GetLocalRole() == ENetRole::AutonomousProxy;
}

bool APawn::IsLocallyControlledForCalls() const
{
    return IsLocallyControlled();
}

FRotator APawn::GetControlRotation() const
{
    return Controller ? Controller->GetControlRotation() : FRotator(0.0, 0.0, 0.0);
}

FVector APawn::GetPawnViewLocation() const
{
    return GetActorLocation() + FVector(0.0, 0.0, BaseEyeHeight);
}

void APawn::AddControllerYawInput(float Degrees)
{
    if (auto* Player = Cast<APlayerController>(Controller))
    {
        Player->AddYawInput(Degrees);
    }
}

void APawn::AddControllerPitchInput(float Degrees)
{
    if (auto* Player = Cast<APlayerController>(Controller))
    {
        Player->AddPitchInput(Degrees);
    }
}

// Does its work once per pawn: a second call finds InputComponent set and returns, so the bindings
// aren't made twice.
void APawn::PawnClientRestart()
{
    if (InputComponent)
    {
        return;
    }
    InputComponent = NewObject<UEnhancedInputComponent>(this, nullptr, "PawnInputComponent0");
    InputComponent->RegisterComponent();
    SetupPlayerInputComponent(InputComponent);
}

void APawn::SetupPlayerInputComponent(UInputComponent*) {}

// NewController may be null, which clears the player state and the owner and leaves the remote
// role at SimulatedProxy.
void APawn::PossessedBy(AController* NewController)
{
    Controller = NewController;
    PlayerState = NewController ? NewController->PlayerState : nullptr;
    SetOwner(NewController);
    // The owning player's machine steers it.
    SetRemoteRole(NewController && NewController->IsPlayerController() ? ENetRole::AutonomousProxy
                                                                       : ENetRole::SimulatedProxy);
}

void APawn::EndPlay(EEndPlayReason Reason)
{
    Super::EndPlay(Reason);
    // The controller may already hold another pawn; it is released only if it still holds this
    // one.
    if (Controller && Controller->GetPawn() == this)
    {
        Controller->UnPossess();
    }
}

void APawn::UnPossessed()
{
    Controller = nullptr;
    PlayerState = nullptr;
    SetRemoteRole(ENetRole::SimulatedProxy);
}
