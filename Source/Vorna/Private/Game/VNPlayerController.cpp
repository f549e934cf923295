#include "Vorna/Game/VNPlayerController.h"

#include "Vorna/Persistence/VNAccountSubsystem.h"
#include "Vorna/Persistence/VNPersistence.h"

#include "World/GameInstance.h"
#include "World/World.h"

#include "Object/Reflection.h"

#include "Core/Format.h"

VN_IMPLEMENT_CLASS(AVNPlayerController)

void AVNPlayerController::PawnLeavingGame()
{
    // The record takes the pawn's last place before the pawn goes.
    UGameInstance* GameInstance = GetWorld() ? GetWorld()->GetGameInstance() : nullptr;
    if (UVNPersistence* Persistence = GameInstance ? GameInstance->GetSubsystem<UVNPersistence>() : nullptr)
    {
        Persistence->KeepLeavingPlayer(this);
    }
    Super::PawnLeavingGame();
}

void AVNPlayerController::ClientWasKicked_Implementation(const std::string& KickReason)
{
    Super::ClientWasKicked_Implementation(KickReason);
    if (UVNAccountSubsystem* Accounts = UVNAccountSubsystem::GetAccountSubsystem(this))
    {
        Accounts->SetNotice(VNPrintf("The server turned you away: %s", KickReason.c_str()));
    }
}
