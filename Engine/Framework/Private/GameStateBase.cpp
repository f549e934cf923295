#include "Framework/GameStateBase.h"

#include "Framework/PlayerState.h"

#include "World/World.h"

#include "Object/Reflection.h"

#include <algorithm>

VN_IMPLEMENT_CLASS(AGameStateBase)

AGameStateBase::AGameStateBase()
{
    bReplicates = true;
    bAlwaysRelevant = true;
}

void AGameStateBase::AddPlayerState(APlayerState* State)
{
    if (State && std::find(PlayerArray.begin(), PlayerArray.end(), State) == PlayerArray.end())
    {
        PlayerArray.push_back(State);
    }
}

void AGameStateBase::RemovePlayerState(APlayerState* State)
{
    PlayerArray.erase(std::remove(PlayerArray.begin(), PlayerArray.end(), State), PlayerArray.end());
}

double AGameStateBase::GetServerWorldTimeSeconds() const
{
    const UWorld* World = GetWorld();
    if (!World)
    {
        return 0.0;
    }
    return World->GetTimeSeconds() + (HasAuthority() ? 0.0 : ServerWorldTimeSecondsDelta);
}

void AGameStateBase::BeginPlay()
{
    Super::BeginPlay();
    if (UWorld* World = GetWorld())
    {
        World->SetGameState(this);
        // Player states that began before the game state.
        for (APlayerState* State : World->GetActorsOfClass<APlayerState>())
        {
            AddPlayerState(State);
        }
    }
}

void AGameStateBase::EndPlay(EEndPlayReason Reason)
{
    if (UWorld* World = GetWorld(); World && World->GetGameState() == this)
    {
        World->SetGameState(nullptr);
    }
    PlayerArray.clear();
    Super::EndPlay(Reason);
}
