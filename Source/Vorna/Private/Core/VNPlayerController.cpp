#include "Core/VNPlayerController.h"

#include "Persistence/VNPersistence.h"

#include "World/GameInstance.h"
#include "World/World.h"

#include "Object/Reflection.h"

VN_IMPLEMENT_CLASS(AVNPlayerController)

void AVNPlayerController::PawnLeavingGame()
{
    // The record takes the pawn's last place before the pawn goes.
    UGameInstance* GameInstance = GetWorld() ? GetWorld()->GetGameInstance() : nullptr;
    if (UVNPersistence* Persistence = GameInstance ? GameInstance->GetSubsystem<UVNPersistence>() : nullptr)
    {
        Persistence->RefreshRecord(this);
    }
    Super::PawnLeavingGame();
}
