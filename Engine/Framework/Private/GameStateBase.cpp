/*
 * Holds the list of players and gives server and clients a common clock. The server publishes its
 * world time at intervals; a client turns each value into an offset from its own clock, smooths it
 * into a target and eases the offset in use towards that target every tick.
 * GetServerWorldTimeSeconds adds the eased offset on clients and nothing on the server.
 */
#include "Framework/GameStateBase.h"

#include "Framework/PlayerState.h"

#include "World/World.h"

#include "Net/NetDriver.h"
#include "Net/NetReplication.h"

#include "Object/Reflection.h"

#include "Core/MathUtil.h"

#include <algorithm>

VN_IMPLEMENT_CLASS(AGameStateBase)
VN_REPLICATION(AGameStateBase,
    VN_REP(ReplicatedWorldTimeSeconds).Notify(&ThisClass::OnRep_ReplicatedWorldTimeSeconds, ERepNotify::Always))

namespace
{
// How fast a client's offset may move, relative to time itself: its clock runs at 0.75 to 1.25 speed
// while it catches up, and never backwards.
constexpr double OffsetSlewRate = 0.25;
// Weight of each new sample in the offset target.
constexpr double SampleWeight = 0.25;
} // namespace

AGameStateBase::AGameStateBase()
{
    bReplicates = true;
    bAlwaysRelevant = true;
    bCanEverTick = true;
}

void AGameStateBase::AddPlayerState(APlayerState* State)
{
    // Null and repeated states are ignored, so BeginPlay can add states that are already listed.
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
        // InitGame does this where there is a game mode; elsewhere the game state has to register
        // itself.
        World->SetGameState(this);
        // Player states that began before the game state.
        for (APlayerState* State : World->GetActorsOfClass<APlayerState>())
        {
            AddPlayerState(State);
        }
    }
}

void AGameStateBase::Tick(float DeltaSeconds)
{
    Super::Tick(DeltaSeconds);
    const UWorld* World = GetWorld();
    if (!World)
    {
        return;
    }
    if (HasAuthority())
    {
        if (World->GetTimeSeconds() >= NextServerTimePublish)
        {
            // Sent only once per period, since clients run their own clock in between.
            ReplicatedWorldTimeSeconds = World->GetTimeSeconds();
            NextServerTimePublish = World->GetTimeSeconds() + ServerWorldTimeUpdatePeriod;
        }
        return;
    }
    EaseServerTimeOffset(DeltaSeconds);
}

void AGameStateBase::OnRep_ReplicatedWorldTimeSeconds()
{
    const UWorld* World = GetWorld();
    if (!World)
    {
        return;
    }
    // The value left the server half a round trip ago.
    double HalfTrip = 0.0;
    if (const UNetDriver* Driver = World->GetNetDriver())
    {
        if (const UNetConnection* Server = Driver->GetServerConnection())
        {
            HalfTrip = 0.5 * Server->GetAverageRtt();
        }
    }
    // Server time 100.0, half trip 0.05 and local time 20.0 give an offset of 80.05.
    const double Sample = ReplicatedWorldTimeSeconds + HalfTrip - World->GetTimeSeconds();
    // The first sample is taken whole, as there is nothing to ease from.
    if (!bHasServerTimeSample)
    {
        bHasServerTimeSample = true;
        TargetServerTimeDelta = Sample;
        ServerWorldTimeSecondsDelta = Sample;
        return;
    }
    // Moves a quarter of the way, so one late packet can't pull the clock far: from 80.0, a sample
    // of 80.4 gives 80.1.
    TargetServerTimeDelta += SampleWeight * (Sample - TargetServerTimeDelta);
}

void AGameStateBase::EaseServerTimeOffset(float DeltaSeconds)
{
    if (!bHasServerTimeSample)
    {
        return;
    }
    const double Error = TargetServerTimeDelta - ServerWorldTimeSecondsDelta;
    // Jumps only forwards. A large negative error is still eased below, because a jump would turn
    // the clock back.
    if (Error > ServerWorldTimeSnapSeconds)
    {
        ServerWorldTimeSecondsDelta = TargetServerTimeDelta;
        return;
    }
    // A 0.02 s tick allows 0.005 s of change, so the clock advances by 0.015 to 0.025 s. The floor
    // at 0 keeps the clamp's lower bound from passing its upper one.
    const double Step = OffsetSlewRate * std::max(DeltaSeconds, 0.0f);
    ServerWorldTimeSecondsDelta += FMath::Clamp(Error, -Step, Step);
}

void AGameStateBase::EndPlay(EEndPlayReason Reason)
{
    // A game state that has since taken this one's place in the world must stay registered.
    if (UWorld* World = GetWorld(); World && World->GetGameState() == this)
    {
        World->SetGameState(nullptr);
    }
    PlayerArray.clear();
    Super::EndPlay(Reason);
}
