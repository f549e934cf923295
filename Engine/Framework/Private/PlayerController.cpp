#include "Framework/PlayerController.h"

#include "Framework/ConsoleCommands.h"
#include "Framework/GameModeBase.h"
#include "Framework/HUD.h"
#include "Framework/Pawn.h"

#include "Net/NetConnection.h"

#include "World/World.h"

#include "Object/Reflection.h"

#include "Core/Log.h"

VN_IMPLEMENT_CLASS(APlayerController)

APlayerController::APlayerController()
{
    bCanEverTick = true;
    SetTickGroup(ETickGroup::Input);
    bReplicates = true;
    bOnlyRelevantToOwner = true;
}

bool APlayerController::IsLocalController() const
{
    if (GetNetMode() == ENetMode::Client)
    {
        return bIsClientLocalController || GetLocalRole() == ENetRole::AutonomousProxy;
    }
    return NetConnection == nullptr && GetNetMode() != ENetMode::DedicatedServer;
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
    if (APawn* Leaving = GetPawn())
    {
        UnPossess();
        Leaving->Destroy();
    }
}

std::string APlayerController::ConsoleCommand(const std::string& Command, bool bWriteToLog)
{
    std::string Reply;
    VNConsole::Execute(this, GetWorld(), Command, Reply);
    if (bWriteToLog && !Reply.empty())
    {
        VN_LOG(LogCore, Log, "%s", Reply.c_str());
    }
    return Reply;
}

AActor* APlayerController::GetViewTarget() const
{
    if (AActor* Target = ViewTarget.Get(); Target && !Target->IsActorBeingDestroyed())
    {
        return Target;
    }
    APawn* Possessed = GetPawn();
    return Possessed && !Possessed->IsActorBeingDestroyed() ? Possessed : nullptr;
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
