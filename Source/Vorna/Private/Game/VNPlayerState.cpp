/*
 * Keeps a player's level, party and open invitation, and replicates them. A party has no object of
 * its own: its members are the player states whose PartyKey is equal. Joining copies the inviter's
 * key, leaving takes a key no one else has, and the size is counted afresh from the game state's
 * player array.
 */
#include "Vorna/Game/VNPlayerState.h"

#include "Vorna/Abilities/VNAttributeSet.h"
#include "Vorna/Settings/VNPlayerSettings.h"

#include "Abilities/AbilitySystemComponent.h"
#include "Framework/GameStateBase.h"
#include "World/World.h"

#include "Core/MathUtil.h"
#include "Net/NetReplication.h"
#include "Object/Reflection.h"

#include <limits>

VN_IMPLEMENT_CLASS(AVNPlayerState, VN_FIELD(Level), VN_FIELD(PartyId))
VN_REPLICATION(AVNPlayerState, VN_REP(Level), VN_REP(PartyId), VN_REP(InviteFrom))

AVNPlayerState::AVNPlayerState()
{
    NetUpdateFrequency = 100.0f;
    AbilitySystem = CreateDefaultSubobject<UAbilitySystemComponent>("AbilitySystem");
    AbilitySystem->SetIsReplicated(true);
    Attributes = AbilitySystem->AddAttributeSet<UVNAttributeSet>();
}

int32 AVNPlayerState::PartyKey() const
{
    // Player ids are never negative, so id + 1 is at least 1 and never meets a left party's key.
    return PartyId != 0 ? PartyId.Get() : GetPlayerId() + 1;
}

void AVNPlayerState::JoinParty(const AVNPlayerState* Inviter)
{
    if (Inviter && Inviter != this)
    {
        // An inviter with id 4 and no PartyId has key 5; the joiner stores 5 and the inviter's own
        // field stays 0.
        PartyId = Inviter->PartyKey();
    }
    InviteFrom = nullptr;
}

void AVNPlayerState::LeaveParty()
{
    InviteFrom = nullptr;
    // The complement of an id from 0 up is negative and differs for each id: 0 gives -1, 4 gives
    // -5. It can't equal an id + 1 key, nor the 0 that means no party set.
    PartyId = ~GetPlayerId();
}

int32 AVNPlayerState::CountPartyMates(int32 Limit) const
{
    const UWorld* World = GetWorld();
    const AGameStateBase* GameState = World ? World->GetGameState() : nullptr;
    if (!GameState)
    {
        return 0;
    }
    const int32 Key = PartyKey();
    int32 Mates = 0;
    for (const APlayerState* Other : GameState->PlayerArray)
    {
        const AVNPlayerState* Mate = Cast<AVNPlayerState>(Other);
        // Stops at Limit, so HasPartyMates ends at the first mate found while PartySize counts
        // them all.
        if (Mate && Mate != this && Mate->PartyKey() == Key && ++Mates >= Limit)
        {
            break;
        }
    }
    return Mates;
}

int32 AVNPlayerState::PartySize() const
{
    return 1 + CountPartyMates(std::numeric_limits<int32>::max());
}

bool AVNPlayerState::HasPartyMates() const
{
    return CountPartyMates(1) > 0;
}

void AVNPlayerState::SetPlayerLevel(int32 NewLevel)
{
    // Keeps the upper bound at 1 or more, so the clamp has a valid range even with a MaxLevel of
    // 0.
    const int32 Highest = FMath::Max(GetDefault<UVNPlayerSettings>()->MaxLevel, 1);
    Level = FMath::Clamp(NewLevel, 1, Highest);
}
