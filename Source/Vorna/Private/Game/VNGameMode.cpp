/*
 * Takes players into a level, keeps their records and reports the server's state. A join passes
 * PreLogin, which can refuse a name, then InitNewPlayer, which stores the join ticket on the
 * controller, then PostLogin, which uses that ticket up or tracks the player directly. Admission
 * answers later through a callback that ends in TurnPlayerAway. BeginPlay starts the repeating
 * timers for the status file and the autosave; EndPlay stops them before the last save. Records go
 * through the persistence subsystem, and without one the players still play, unsaved.
 */
#include "Vorna/Game/VNGameMode.h"

#include "VNTravelHookup.h"

#include "Vorna/Characters/VNCharacter.h"
#include "Vorna/Game/VNGameState.h"
#include "Vorna/Settings/VNOnlineSettings.h"
#include "Vorna/Game/VNPlayerController.h"
#include "Vorna/Game/VNPlayerState.h"
#include "Vorna/Game/VNServerStatus.h"
#include "Vorna/Settings/VNAdminLogin.h"
#include "Vorna/Settings/VornaLog.h"
#include "Vorna/Persistence/VNPersistence.h"
#include "Vorna/UI/VNHUD.h"

#include "Framework/GameSession.h"
#include "Framework/GameplayStatics.h"
#include "Framework/Pawn.h"

#include "World/GameInstance.h"
#include "World/World.h"

#include "Object/Reflection.h"

#include "Core/Clock.h"
#include "Core/CommandLine.h"
#include "Core/Parse.h"
#include "Core/Utf16.h"

#include <algorithm>
#include <utility>

VN_IMPLEMENT_CLASS(AVNGameMode)

AVNGameMode::AVNGameMode()
{
    GameStateClass = AVNGameState::StaticClass();
    PlayerControllerClass = AVNPlayerController::StaticClass();
    PlayerStateClass = AVNPlayerState::StaticClass();
    HUDClass = AVNHUD::StaticClass();
    DefaultPawnClass = AVNCharacter::StaticClass();
}

// Null without a game instance, so callers check the result before use.
UVNPersistence* AVNGameMode::GetPersistence() const
{
    UGameInstance* GameInstance = GetGameInstance();
    return GameInstance ? GameInstance->GetSubsystem<UVNPersistence>() : nullptr;
}

std::string AVNGameMode::PreLogin(const std::string& Options, const std::string& Address)
{
    // The base class's refusal wins; the name is checked only if it had none. An empty string lets
    // the player in. No controller exists yet, hence the nullptr.
    std::string Refusal = Super::PreLogin(Options, Address);
    UVNPersistence* Persistence = GetPersistence();
    if (Refusal.empty() && Persistence)
    {
        // Two people under one name would share one record: the second picks another name.
        Refusal = Persistence->RefusalForName(nullptr, UGameplayStatics::ParseOption(Options, "Name"), GetWorld());
    }
    return Refusal;
}

std::string AVNGameMode::InitNewPlayer(APlayerController* NewPlayerController, const std::string& UniqueId,
                                       const std::string& Options, const std::string& Portal)
{
    if (auto* Player = Cast<AVNPlayerController>(NewPlayerController))
    {
        // A longer ticket is cut, not refused: admission then tells the player what is wrong.
        Player->JoinTicket = VNUtf16::TruncateToUtf16Units(UGameplayStatics::ParseOption(Options, "Ticket"), MaxTicketUnits);
        // Read by AVNPlayerController::NamePlayer, which then leaves the name alone.
        Player->bNamedByJoinOptions = UGameplayStatics::HasOption(Options, "Name");
    }
    return Super::InitNewPlayer(NewPlayerController, UniqueId, Options, Portal);
}

void AVNGameMode::PostLogin(APlayerController* NewPlayer)
{
    if (!NewPlayer)
    {
        return;
    }
    Super::PostLogin(NewPlayer);
    UVNPersistence* Persistence = GetPersistence();
    // Checked after the base call, so a controller on its way out gets no record and no admission.
    if (!Persistence || NewPlayer->IsActorBeingDestroyed())
    {
        return;
    }
    // Local players need no ticket. The chosen account character is tried first, and only if that
    // fails is the player tracked the plain way, so the two never both apply.
    if (NewPlayer->IsLocalController())
    {
        if (!Persistence->TrackChosenCharacter(NewPlayer))
        {
            Persistence->TrackPlayer(NewPlayer);
        }
        return;
    }
    if (!Persistence->RequiresSignIn())
    {
        // Kept by name: loaded now, so that the first minutes are played with the record and a short
        // visit is saved too.
        Persistence->TrackPlayer(NewPlayer);
        return;
    }
    std::string Ticket;
    if (auto* Player = Cast<AVNPlayerController>(NewPlayer))
    {
        // Moves the ticket out and leaves an empty string behind: it is used for one admission and
        // doesn't stay on the controller. Another controller class is admitted with an empty
        // ticket.
        Ticket = std::exchange(Player->JoinTicket, std::string());
    }
    // The answer may come after the player has left or the level has ended, so the callback holds
    // both weakly and does nothing when the game mode is gone.
    TWeakObjectPtr<AVNGameMode> WeakThis(this);
    TWeakObjectPtr<APlayerController> WeakPlayer(NewPlayer);
    Persistence->Admit(NewPlayer, Ticket, [WeakThis, WeakPlayer](const std::string& Reason) {
        if (AVNGameMode* GameMode = WeakThis.Get())
        {
            GameMode->TurnPlayerAway(WeakPlayer, Reason);
        }
    });
}

// The player may have gone while admission was running; then there is no one left to turn away.
void AVNGameMode::TurnPlayerAway(const TWeakObjectPtr<APlayerController>& Player, const std::string& Reason)
{
    APlayerController* Refused = Player.Get();
    if (!Refused || Refused->IsActorBeingDestroyed())
    {
        return;
    }
    VN_LOG(LogVornaJoin, Log, "Turning %s away: %s", Refused->GetName().c_str(), Reason.c_str());
    // The session's kick carries the reason to the player; the fallback below has only the log
    // line for it. Without a session a local player is left in place.
    if (GameSession)
    {
        GameSession->KickPlayer(Refused, Reason);
    }
    else if (!Refused->IsLocalController())
    {
        // No session to kick through: a refused player still must not stay.
        RemovePlayer(Refused);
    }
}

// A refused name change returns before the base call, so the old name stays and the player is told
// nothing here.
void AVNGameMode::ChangeName(AController* Controller, const std::string& NewName, bool bNameChange)
{
    auto* Player = Cast<APlayerController>(Controller);
    UVNPersistence* Persistence = GetPersistence();
    if (Persistence && Player)
    {
        // The name of an account character, or of a ticket still being redeemed, is not the player's to change.
        const bool bLocal = Player->IsLocalController();
        // Three cases keep their name: a local player with a chosen character, an account player,
        // and a remote player on a server that requires sign-in. The last one also covers the time
        // before admission has answered, when the player isn't known as an account player yet.
        if ((bLocal && Persistence->TrackChosenCharacter(Player)) || Persistence->IsAccountPlayer(Player) ||
            (!bLocal && Persistence->RequiresSignIn()))
        {
            return;
        }
        // A remote player kept by name may not take a name someone else here plays by.
        if (!bLocal && !Persistence->RefusalForName(Player, NewName, GetWorld()).empty())
        {
            return;
        }
    }
    Super::ChangeName(Controller, NewName, bNameChange);
    // Comes after the base call, so tracking sees the new name. A player without a pawn is passed
    // over; one who is still joining is picked up by PostLogin.
    if (Persistence && Player && Player->GetPawn())
    {
        Persistence->TrackPlayer(Player);
    }
}

// Puts players who share a start side by side instead of inside each other. With a spacing of 160,
// the third player has two others and lands 320 cm to the right.
APawn* AVNGameMode::SpawnDefaultPawnAtTransform(AController* NewPlayer, const FTransform& SpawnTransform)
{
    UClass* PawnClass = GetDefaultPawnClassForController(NewPlayer);
    if (!PawnClass)
    {
        return nullptr;
    }
    // The player being spawned counts: the first stands on the spot, each next one 160 cm further right.
    FTransform Spread = SpawnTransform;
    // Right is taken from the start's own rotation, so the row turns with the start and isn't tied
    // to a world axis.
    const FVector Right = SpawnTransform.GetRotation().RotateVector(FVector(0.0, 1.0, 0.0));
    // Keeps the count from going to -1, which would shift the pawn to the left, if no player is
    // counted.
    const int32 Others = std::max(GetNumPlayers() - 1, 0);
    Spread.SetLocation(SpawnTransform.GetLocation() + Right * (SpawnSpacing * Others));

    FActorSpawnParameters Params;
    Params.Instigator = GetInstigator();
    Params.ObjectFlags = RF_Transient;
    // The offset follows the number of players, not the spots that are free, so after someone
    // leaves a spot can be taken already. The pawn is then moved aside if possible, and spawned in
    // any case.
    Params.SpawnCollisionHandlingOverride = ESpawnActorCollisionHandlingMethod::AdjustIfPossibleButAlwaysSpawn;
    return GetWorld()->SpawnActor<APawn>(PawnClass, Spread, Params);
}

void AVNGameMode::Logout(AController* Exiting)
{
    if (UVNPersistence* Persistence = GetPersistence())
    {
        // Before the base call, while the leaving player is still part of the game.
        Persistence->SaveLeavingPlayer(Cast<APlayerController>(Exiting));
    }
    Super::Logout(Exiting);
}

void AVNGameMode::BeginPlay()
{
    Super::BeginPlay();
    VNBindTravelHooks(GetWorld());
    // Only a dedicated server needs the password from its environment to have an admin at all, so
    // other modes aren't warned.
    if (GetNetMode() == ENetMode::DedicatedServer && !HasAdminPassword())
    {
        VN_LOG(LogVornaAdminLogin, Warning,
               "ADMIN_PASSWORD is not set: no one can log in as this server's admin (set it in the server's environment)");
    }
    UVNPersistence* Persistence = GetPersistence();
    if (Persistence && GetNetMode() != ENetMode::Standalone)
    {
        Persistence->WarnIfSignInsCantWork();
    }
    // The folder is checked in every net mode, but a failure stops only a dedicated server.
    // Elsewhere play goes on and the timers start.
    if (Persistence && !Persistence->CheckRecordsFolder(GetWorld()) && GetNetMode() == ENetMode::DedicatedServer)
    {
        return; // start-up fails: no status file says this server runs
    }
    StartStatusFile();
    StartAutosave();
}

// Without "StatusFile=" there is neither a file nor a timer. Otherwise the first write happens at
// once, so that the file doesn't appear only after a whole period.
void AVNGameMode::StartStatusFile()
{
    StatusFilePath.clear();
    FParse::Value(FCommandLine::Get(), "StatusFile=", StatusFilePath);
    if (StatusFilePath.empty())
    {
        return;
    }
    std::string Warning;
    StatusPeriod = ReadServerStatusPeriod(FCommandLine::Get(), Warning);
    if (!Warning.empty())
    {
        VN_LOG(LogVornaPlayers, Warning, "%s", Warning.c_str());
    }
    WriteStatusFile();
    GetWorld()->GetTimerManager().SetTimer(StatusTimer, this, [this] { WriteStatusFile(); }, StatusPeriod, true);
}

void AVNGameMode::StartAutosave()
{
    const UVNOnlineSettings* Online = GetDefault<UVNOnlineSettings>();
    // Written as "not greater than" so that a NaN period also turns autosave off, along with zero
    // and negative ones.
    if (!Online->bSavePlayers || !(Online->SaveEverySeconds > 0.0f))
    {
        return;
    }
    GetWorld()->GetTimerManager().SetTimer(SaveTimer, this, [this] { SaveAllPlayers(); }, Online->SaveEverySeconds, true);
}

void AVNGameMode::WriteStatusFile()
{
    if (StatusFilePath.empty())
    {
        return;
    }
    // 0 stands for the maximum when there is no session to ask.
    const int32 MaxPlayers = GameSession ? GameSession->MaxPlayers : 0;
    const std::string Text = MakeServerStatusText(GetNumPlayers(), MaxPlayers, FDateTime::UtcNow().ToUnixTimestamp());
    std::string Error;
    // Only the log line is held back after a failure; writing is tried again at every period, so
    // the file recovers if the path starts to work.
    if (!WriteServerStatusFile(StatusFilePath, Text, Error) && !bStatusFailureLogged)
    {
        // Once: a path that never works must not fill the log at every period.
        bStatusFailureLogged = true;
        VN_LOG(LogVornaPlayers, Warning, "The status file isn't being updated: %s", Error.c_str());
    }
}

void AVNGameMode::SaveAllPlayers()
{
    if (UVNPersistence* Persistence = GetPersistence())
    {
        Persistence->SaveAll(GetWorld());
    }
}

// The order matters: stop the timers, save everyone, flush what was saved, then let the base class
// end play.
void AVNGameMode::EndPlay(EEndPlayReason Reason)
{
    UWorld* World = GetWorld();
    if (World)
    {
        World->GetTimerManager().ClearTimer(StatusTimer);
        World->GetTimerManager().ClearTimer(SaveTimer);
        VN_LOG(LogVornaPlayers, Log, "End of play in %s (%d players)", World->GetMapName().c_str(), GetNumPlayers());
    }
    if (UVNPersistence* Persistence = GetPersistence())
    {
        // The controllers still exist here: they end play after the game mode.
        Persistence->SaveAll(World);
        // Bounded in time, so a slow store can't hold up a level change or the shutdown for longer
        // than EndPlayFlushSeconds.
        Persistence->FlushStores(EndPlayFlushSeconds);
        // Only at quit: on a level change the process, and the persistence subsystem with it, goes
        // on.
        if (Reason == EEndPlayReason::Quit)
        {
            Persistence->ReportUnsavedRecords();
        }
    }
    Super::EndPlay(Reason);
}
