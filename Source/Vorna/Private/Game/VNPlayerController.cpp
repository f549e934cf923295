// The player controller's components and start of play, the calls it forwards
// to its components, and the calls the server sends back.
#include "Vorna/Game/VNPlayerController.h"

#include "Vorna/Characters/VNCharacter.h"
#include "Vorna/Game/VNAdminCalls.h"
#include "Vorna/Game/VNAutoplayScript.h"
#include "Vorna/Game/VNGameState.h"
#include "Vorna/Game/VNPartyCalls.h"
#include "Vorna/Game/VNTuningAidCalls.h"
#include "Vorna/Persistence/VNAccountSubsystem.h"
#include "Vorna/Persistence/VNPersistence.h"
#include "Vorna/Settings/VNPlayerPrefs.h"
#include "Vorna/Settings/VornaLog.h"
#include "Vorna/Travel/VNTravellerComponent.h"
#include "Vorna/UI/VNHUD.h"

#include "Framework/GameplayStatics.h"
#include "Framework/PlayerState.h"
#include "Net/NetReplication.h"
#include "World/DebugDraw.h"
#include "World/GameInstance.h"
#include "World/World.h"

#include "Object/Reflection.h"

#include "Core/CommandLine.h"
#include "Core/Format.h"

#include <cmath>
#include <numbers>

VN_IMPLEMENT_CLASS(AVNPlayerController)

AVNPlayerController::AVNPlayerController()
{
    // Made in the constructor under fixed names, so the server's and the client's copy of this
    // controller have matching components for the calls between them. The forwarding methods below
    // rely on all three being there.
    AdminCalls = CreateDefaultSubobject<UVNAdminCalls>("Admin");
    PartyCalls = CreateDefaultSubobject<UVNPartyCalls>("Party");
    TuningAids = CreateDefaultSubobject<UVNTuningAidCalls>("Aids");
}

void AVNPlayerController::BeginPlay()
{
    Super::BeginPlay();
    // The server also runs this for its copies of remote players' controllers; HUD, name and
    // script belong to the player's own machine.
    if (!IsLocalController())
    {
        return;
    }
    // A server's game mode gives its local players their HUD; a client makes its own.
    if (GetNetMode() == ENetMode::Client && !GetHUD())
    {
        FActorSpawnParameters Params;
        Params.Owner = this;
        SetHUD(GetWorld()->SpawnActor<AVNHUD>(FTransform::Identity, Params));
    }
    // Named first, so that the script's steps run under the player's name.
    NamePlayer();
    StartAutoplay();
}

void AVNPlayerController::NamePlayer()
{
    // A name given with the join ("?Name=Ann", on this machine's command line or in its login) is the
    // player's own choice and stands.
    const UWorld* World = GetWorld();
    if (bNamedByJoinOptions || (World && UGameplayStatics::HasOption(World->URLOptions, "Name")))
    {
        return;
    }
    // Next in order comes the character chosen in the account, and last the name from the player's
    // preferences.
    const UVNAccountSubsystem* Accounts = UVNAccountSubsystem::GetAccountSubsystem(this);
    const std::optional<FVNCharacterSummary> Chosen = Accounts ? Accounts->GetChosenCharacter() : std::nullopt;
    SetName(Chosen ? Chosen->Name : GetPrefPlayerName());
}

void AVNPlayerController::StartAutoplay()
{
    // True while the shared script has steps left, so the controller made after a level change
    // goes on with the rest instead of starting over.
    if (FVNAutoplayScript::Get().ReadOnce(FCommandLine::Get()))
    {
        SetAutoplayTimer(FVNAutoplayScript::FirstStepDelay);
    }
}

// Fires once. Each further step needs another call, which lets every wait have its own length.
void AVNPlayerController::SetAutoplayTimer(float Seconds)
{
    if (UWorld* World = GetWorld())
    {
        // On real time: a script that opens the pause menu of a standalone game goes on while it is paused.
        World->GetRealTimeTimerManager().SetTimer(AutoplayTimer, this, [this] { RunAutoplayStep(); }, Seconds, false);
    }
}

void AVNPlayerController::PawnLeavingGame()
{
    // The record takes the pawn's last place before the pawn goes.
    UGameInstance* GameInstance = GetWorld() ? GetWorld()->GetGameInstance() : nullptr;
    // If the world, the game instance or the subsystem is missing, only the base call is made.
    if (UVNPersistence* Persistence = GameInstance ? GameInstance->GetSubsystem<UVNPersistence>() : nullptr)
    {
        Persistence->KeepLeavingPlayer(this);
    }
    Super::PawnLeavingGame();
}

// Leaves the reason as a notice with the account subsystem, since this controller goes when the
// connection does. For a refused admission the reason is the one AVNGameMode::TurnPlayerAway gave
// to the session.
void AVNPlayerController::ClientWasKicked_Implementation(const std::string& KickReason)
{
    Super::ClientWasKicked_Implementation(KickReason);
    if (UVNAccountSubsystem* Accounts = UVNAccountSubsystem::GetAccountSubsystem(this))
    {
        Accounts->SetNotice(VNPrintf("The server turned you away: %s", KickReason.c_str()));
    }
}

bool AVNPlayerController::IsAdmin() const
{
    return AdminCalls->IsAdmin();
}

const std::string& AVNPlayerController::GetAdminReply() const
{
    return AdminCalls->GetReply();
}

// Counts the replicated list, so it works on a client too. Reads 0 until the game state has
// arrived.
int32 AVNPlayerController::GetChangedSettingCount() const
{
    const AVNGameState* GameState = GetWorld() ? Cast<AVNGameState>(GetWorld()->GetGameState()) : nullptr;
    return GameState ? static_cast<int32>(GameState->Overrides.size()) : 0;
}

// These four are the entry points for an admin's requests. Each passes through the method with the
// Server name below to the component, whose own call of that name does the work.
void AVNPlayerController::AdminChange(const std::string& Key, const std::string& Value) { ServerAdminChange(Key, Value); }
void AVNPlayerController::AdminReset(const std::string& Key) { ServerAdminReset(Key); }
void AVNPlayerController::AdminLogin(const std::string& Password) { ServerAdminLogin(Password); }
void AVNPlayerController::AdminGoTo(const std::string& Gateway) { ServerAdminGoTo(Gateway); }

void AVNPlayerController::ServerAdminChange(const std::string& Key, const std::string& Value)
{
    AdminCalls->ServerAdminChange(Key, Value);
}

void AVNPlayerController::ServerAdminReset(const std::string& Key) { AdminCalls->ServerAdminReset(Key); }
void AVNPlayerController::ServerAdminLogin(const std::string& Password) { AdminCalls->ServerAdminLogin(Password); }
void AVNPlayerController::ServerAdminGoTo(const std::string& Gateway) { AdminCalls->ServerAdminGoTo(Gateway); }
void AVNPlayerController::ClientAdminSays(const std::string& Message) { AdminCalls->ClientAdminSays(Message); }
void AVNPlayerController::ServerInviteToParty(AVNPlayerState* Who) { PartyCalls->ServerInviteToParty(Who); }
void AVNPlayerController::ServerAnswerInvite(bool bAccept) { PartyCalls->ServerAnswerInvite(bAccept); }
void AVNPlayerController::ServerLeaveParty() { PartyCalls->ServerLeaveParty(); }
void AVNPlayerController::ServerSetLevel(int32 Level) { PartyCalls->ServerSetLevel(Level); }
void AVNPlayerController::ServerTuningAid(const std::string& Aid) { TuningAids->ServerTuningAid(Aid); }

// Takes the framework's base type, so callers needn't know the game's own player state; a null or
// another type sends nothing.
void AVNPlayerController::RequestInvite(APlayerState* Who)
{
    if (auto* Mate = Cast<AVNPlayerState>(Who))
    {
        ServerInviteToParty(Mate);
    }
}

std::string AVNPlayerController::CallerName() const
{
    // The player state can be missing, for example early in a join; the object's name then stands
    // in.
    return PlayerState ? PlayerState->GetPlayerName() : GetName();
}

AVNCharacter* AVNPlayerController::GetVNCharacter() const
{
    return GetPawn<AVNCharacter>();
}

// The message goes through the character's travel component, so without a character the text is
// dropped, not kept for later.
void AVNPlayerController::ShowOnScreen(const std::string& Text, float Seconds)
{
    if (AVNCharacter* Character = GetVNCharacter(); Character && Character->TravelComp)
    {
        Character->TravelComp->ShowMessage(Text, Seconds);
    }
}

void AVNPlayerController::ClientFace_Implementation(FRotator Facing)
{
    // Set on the player's own machine, because that is where the view is steered from.
    SetControlRotation(Facing);
}

void AVNPlayerController::ClientShowSpawn_Implementation(FVector At, const std::string& What, bool bElite)
{
    // Cyan marks an elite, orange any other spawn. Sphere and label both stay for 5 seconds.
    const FColor Colour = bElite ? FColor(0, 255, 255) : FColor(243, 156, 18);
    DrawDebugSphere(GetWorld(), At, 60.0f, 12, Colour, false, 5.0f, 0, 4.0f);
    DrawDebugString(GetWorld(), At + FVector(0.0, 0.0, 120.0), bElite ? What + " (ELITE)" : What, Colour, 5.0f,
                    true, 1.4f);
}

// Draws how a landing place was picked: in red the half circle behind the route point, in yellow
// the points that were compared, in green the one landed on.
void AVNPlayerController::ClientShowDrop_Implementation(FVector OnRoute, float Radius, FVector Back,
                                                        const std::vector<FVector>& Compared, FVector Landed)
{
    constexpr float Seconds = 30.0f;
    const FVector Raised(0.0, 0.0, 150.0);
    // Up cross Back gives the sideways direction: Back (1, 0, 0) gives Side (0, 1, 0). Back should
    // be level and of length 1, or the line and the arc no longer match Radius.
    const FVector Side = FVector(0.0, 0.0, 1.0).Cross(Back);
    const UWorld* World = GetWorld();
    DrawDebugLine(World, OnRoute - Side * Radius + Raised, OnRoute + Side * Radius + Raised, FColor::Red, false,
                  Seconds, 0, 20.0f);
    // The half circle joins the line's ends through the Back side.
    constexpr int32 Segments = 24;
    auto ArcPoint = [&](int32 K) {
        // Runs from -90 to 90 degrees in steps of 7.5. K = 0 is the end at -Side, K = 12 the point
        // straight back at Radius, K = 24 the end at +Side.
        const double Angle = K * std::numbers::pi / Segments - std::numbers::pi / 2.0;
        return OnRoute + (Side * std::sin(Angle) + Back * std::cos(Angle)) * Radius + Raised;
    };
    // Each pass draws from K to K + 1, so the last one, K = 23, reaches point 24 and closes the
    // shape.
    for (int32 K = 0; K < Segments; ++K)
    {
        DrawDebugLine(World, ArcPoint(K), ArcPoint(K + 1), FColor::Red, false, Seconds, 0, 20.0f);
    }
    DrawDebugSphere(World, OnRoute + Raised, 150.0f, 12, FColor::Red, false, Seconds, 0, 10.0f);
    for (const FVector& Point : Compared)
    {
        DrawDebugSphere(World, Point + FVector(0.0, 0.0, 100.0), 80.0f, 8, FColor::Yellow, false, Seconds, 0, 6.0f);
    }
    DrawDebugSphere(World, Landed + FVector(0.0, 0.0, 100.0), 200.0f, 12, FColor::Green, false, Seconds, 0, 12.0f);
}
