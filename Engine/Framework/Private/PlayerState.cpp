#include "Framework/PlayerState.h"

#include "Framework/GameStateBase.h"

#include "World/World.h"

#include "Net/NetReplication.h"

#include "Object/Reflection.h"

VN_IMPLEMENT_CLASS(APlayerState, VN_FIELD(PlayerName))
VN_REPLICATION(APlayerState, VN_REP(PlayerId), VN_REP(PlayerName), VN_REP(bIsSpectator))

APlayerState::APlayerState()
{
    bReplicates = true;
    bAlwaysRelevant = true;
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
