#include "Framework/Pawn.h"

#include "Framework/PlayerController.h"

#include "Object/Reflection.h"

VN_IMPLEMENT_CLASS(APawn)

APlayerState* APawn::GetPlayerState() const
{
    return Controller ? Controller->PlayerState : nullptr;
}

bool APawn::IsPlayerControlled() const
{
    return Controller && Controller->IsPlayerController();
}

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

void APawn::PossessedBy(AController* NewController)
{
    Controller = NewController;
    SetOwner(NewController);
}

void APawn::UnPossessed()
{
    Controller = nullptr;
}
