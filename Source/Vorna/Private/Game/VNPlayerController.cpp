#include "Vorna/Game/VNPlayerController.h"

#include "Vorna/Crafting/VNSmithComponent.h"
#include "Vorna/Persistence/VNAccountSubsystem.h"
#include "Vorna/Persistence/VNPersistence.h"

#include "Framework/ConsoleCommands.h"
#include "Framework/Pawn.h"
#include "World/GameInstance.h"
#include "World/World.h"

#include "Object/Reflection.h"

#include "Core/Format.h"

VN_IMPLEMENT_CLASS(AVNPlayerController)
VN_EXEC(AVNPlayerController, VornaForgeWatch)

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

void AVNPlayerController::VornaForgeWatch(int32 Blows, float Every)
{
    // Its blows are the player's own, checked by the server like any other: no admin right needed.
    if (UVNSmithComponent* Smith = GetPawn() ? GetPawn()->FindComponentByClass<UVNSmithComponent>() : nullptr)
    {
        Smith->StartForgeWatch(Blows, Every);
    }
}
