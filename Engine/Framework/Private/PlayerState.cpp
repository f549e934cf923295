#include "Framework/PlayerState.h"

#include "Framework/GameStateBase.h"

#include "World/World.h"

#include "Net/NetReplication.h"

#include "Object/Reflection.h"

#include "Core/Log.h"
#include "Core/Utf16.h"

VN_DECLARE_LOG_CATEGORY_EXTERN(LogEngine);

VN_IMPLEMENT_CLASS(APlayerState, VN_FIELD(PlayerName))
VN_REPLICATION(APlayerState, VN_REP(PlayerId), VN_REP(PlayerName), VN_REP(bIsSpectator))

APlayerState::APlayerState()
{
    bReplicates = true;
    bAlwaysRelevant = true;
}

void APlayerState::SetPlayerName(const std::string& Name)
{
    // Names come from joining players and services, are shown to everyone and sent to every client.
    // Kept byte for byte otherwise: two names must never become one (records are kept by name).
    if (Name.size() <= MaxPlayerNameBytes)
    {
        PlayerName = Name;
        return;
    }
    size_t Cut = MaxPlayerNameBytes;
    while (Cut > 0 && (static_cast<unsigned char>(Name[Cut]) & 0xC0) == 0x80)
    {
        --Cut; // never half a character
    }
    PlayerName = Name.substr(0, Cut);
    VN_LOG(LogEngine, Warning, "A player's name of %zu bytes was cut to its first %zu: %s", Name.size(), Cut,
           VNUtf16::SanitizeUtf8(PlayerName.Get()).c_str());
}

int32 APlayerState::TakeNextPlayerId()
{
    static int32 NextId = 256;
    const int32 Id = NextId;
    // Ids stay non-negative even in a very long run.
    NextId = NextId == INT32_MAX ? 256 : NextId + 1;
    return Id;
}

void APlayerState::BeginPlay()
{
    Super::BeginPlay();
    if (AGameStateBase* GameState = GetWorld() ? GetWorld()->GetGameState() : nullptr)
    {
        GameState->AddPlayerState(this);
    }
}

void APlayerState::EndPlay(EEndPlayReason Reason)
{
    if (AGameStateBase* GameState = GetWorld() ? GetWorld()->GetGameState() : nullptr)
    {
        GameState->RemovePlayerState(this);
    }
    Super::EndPlay(Reason);
}
