/*
 * Holds the small actors of the framework: the HUD's class registration, the player start and the
 * game session. The session reads its player limits from the engine ini when it is spawned and
 * removes kicked players.
 */
#include "Framework/GameModeBase.h"
#include "Framework/GameSession.h"
#include "Framework/HUD.h"
#include "Framework/PlayerController.h"
#include "Framework/PlayerStart.h"

#include "Net/NetConnection.h"

#include "World/World.h"

#include "Object/Reflection.h"

#include "Core/ConfigCache.h"

VN_IMPLEMENT_CLASS(AHUD)
VN_IMPLEMENT_CLASS(APlayerStart, VN_FIELD(PlayerStartTag))
VN_IMPLEMENT_CLASS(AGameSession, VN_FIELD(MaxPlayers))

APlayerStart::APlayerStart()
{
    SetRootComponent(CreateDefaultSubobject<USceneComponent>("Root"));
}

bool APlayerStart::GetRegistryBounds(FBox& OutBounds) const
{
    const FVector Where = GetActorLocation();
    // A start has no size, so its bounds are a box whose two corners are both its location.
    OutBounds = FBox(Where, Where);
    return true;
}

void AGameSession::PostInitializeComponents()
{
    Super::PostInitializeComponents();
    // Read when spawned: the game mode may report the seats before anything begins play.
    int32 Configured = 0;
    if (FConfigCache::EngineIni().GetInt("/Script/Engine.GameSession", "MaxPlayers", Configured))
    {
        MaxPlayers = Configured;
    }
    // Each limit is taken over only when the ini has its key; otherwise the member keeps its
    // value.
    if (FConfigCache::EngineIni().GetInt("/Script/Engine.GameSession", "MaxPlayersPerAddress", Configured))
    {
        MaxPlayersPerAddress = Configured;
    }
}

// False for a null or local player, who can't be kicked. Otherwise the reason is sent, the
// connection closed and the player removed, in that order.
bool AGameSession::KickPlayer(APlayerController* KickedPlayer, const std::string& KickReason)
{
    if (!KickedPlayer || KickedPlayer->IsLocalController())
    {
        return false;
    }
    KickedPlayer->ClientWasKicked(KickReason);
    // The reason follows the reliable kick call; then the link closes.
    if (UNetConnection* Connection = KickedPlayer->NetConnection)
    {
        Connection->Close(KickReason);
    }
    if (AGameModeBase* GameMode = GetWorld() ? GetWorld()->GetAuthGameMode() : nullptr)
    {
        GameMode->RemovePlayer(KickedPlayer);
    }
    else
    {
        // Without a game mode to remove the player, the controller is destroyed directly.
        KickedPlayer->Destroy();
    }
    return true;
}
