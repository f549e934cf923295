/*
 * Ties a controller to the pawn it steers and keeps both ends of that link in step: every change
 * here tells the pawn as well as setting the controller's own pointer.
 */
#include "Framework/Controller.h"

#include "Framework/Pawn.h"
#include "Framework/PlayerController.h"

#include "Framework/PlayerState.h"

#include "Net/NetReplication.h"
#include "World/World.h"

#include "Object/Reflection.h"

VN_IMPLEMENT_CLASS(AController)
VN_REPLICATION(AController, VN_REP(PlayerState), VN_REP(Pawn))

void AController::Possess(APawn* InPawn)
{
    if (!InPawn || InPawn == Pawn)
    {
        return;
    }
    if (Pawn)
    {
        UnPossess();
    }
    // Release the pawn's former controller first, or two controllers would point at one pawn.
    if (AController* Previous = InPawn->GetController())
    {
        Previous->UnPossess();
    }
    Pawn = InPawn;
    Pawn->PossessedBy(this);
    SetControlRotation(Pawn->GetActorRotation());
    if (UWorld* World = GetWorld())
    {
        World->OnPawnPossessed.Broadcast(Pawn);
    }
}

void AController::UnPossess()
{
    if (Pawn)
    {
        Pawn->UnPossessed();
        Pawn = nullptr;
    }
}

bool AController::IsLocalController() const
{
    return GetNetMode() != ENetMode::Client || GetLocalRole() == ENetRole::AutonomousProxy;
}

bool AController::IsPlayerController() const
{
    return IsA<APlayerController>();
}

void AController::EndPlay(EEndPlayReason Reason)
{
    // The pawn may already answer to another controller, which must not lose it.
    if (Pawn && Pawn->GetController() == this)
    {
        Pawn->UnPossessed();
    }
    Pawn = nullptr;
    Super::EndPlay(Reason);
}
