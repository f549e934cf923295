// One member's frame in a trip — progress, arrival, collapse wave, walls, the
// abort hold — and downing and revival; the holds a player's input sets.
#include "VNTripRunner.h"

#include "VNTravelParts.h"
#include "VNTripExit.h"
#include "VNTripList.h"
#include "VNTripObstacles.h"

#include "Vorna/Settings/VNGatewaySettings.h"
#include "Vorna/Settings/VNPathwaySettings.h"
#include "Vorna/Settings/VornaLog.h"
#include "Vorna/Travel/VNPathway.h"

#include "Core/Format.h"

#include <algorithm>
#include <cmath>

using namespace Vorna::TravelParts;

namespace
{
// Only a member inside the corridor's walls can reach its far end; one moved out of it cannot.
bool IsInsideCorridor(const AVNPathway& Pathway, const FVector& Point)
{
    // Local space lines the box up with the corridor however it is turned. The slack lets a member
    // brushing a wall still arrive: a built width of 1000 accepts Y from -700 to 700.
    const FVector Local = Pathway.GetActorTransform().InverseTransformPosition(Point);
    return std::abs(Local.Y) <= Pathway.GetBuiltWidth() * 0.5 + 200.0 && Local.Z >= Pathway.LowestFloor() - 500.0 &&
           Local.Z <= Pathway.GetBuiltHeight() + 500.0;
}
} // namespace

// Contact within WallTouchGrace counts for nothing; after it the share climbs to 1 over
// WallTouchSeconds. With a grace of 0.5 and 2 seconds, 1.5 s of contact gives 0.5 and 2.5 s gives
// 1. The 0.05 floor keeps a zero setting from dividing by zero.
float FVNTripRunner::WallTouchShare(const FVNTripMember& Member)
{
    const UVNPathwaySettings* Settings = GetDefault<UVNPathwaySettings>();
    if (!Settings->bWallTouch)
    {
        return 0.0f;
    }
    return std::clamp(std::max(Member.TouchSeconds - Settings->WallTouchGrace, 0.0f) / std::max(Settings->WallTouchSeconds, 0.05f),
                      0.0f, 1.0f);
}

// Gives a member at most one way out per frame, the first that applies. The character must be in
// this trip and the pathway must exist, as neither pointer is checked.
void FVNTripRunner::TickMember(FVNTrip& Trip, ACharacter& Character, float DeltaSeconds)
{
    FVNTripMember& Member = *Trip.Find(&Character);
    AVNPathway* Pathway = Trip.Pathway.Get();
    const FVector Here = Character.GetActorLocation();
    // OnMemberDowned only sets this flag; the exit itself happens here, ahead of arrival, so a
    // dead member cannot still arrive.
    if (Member.bDied)
    {
        Exit.DropOut(&Character, EVNTripEnd::Died);
        return;
    }
    Member.TripProgress = Pathway->ProgressOf(Here);
    Obstacles.Report(Trip, Character, Member.PlayerId);
    // Arrival first: reaching the far end wins over the walls in the same frame.
    if (Pathway->IsAtExit(Here) && IsInsideCorridor(*Pathway, Here))
    {
        Exit.EndTripFor(&Character, EVNTripEnd::Arrived);
    }
    else if (Pathway->IsCaughtByWave(&Character) || TickWallTouch(Member, Character, *Pathway, DeltaSeconds))
    {
        // The wave is asked first, so the touch clock does not advance in a frame where the wave
        // has already caught the member.
        Exit.DropOut(&Character, EVNTripEnd::WallDrop);
    }
    else if (TickAbort(Member, DeltaSeconds))
    {
        // Giving up while downed counts as a death, so holding abort is no cheaper way out than
        // waiting for the time to run out.
        Exit.DropOut(&Character, IsDowned(&Character) ? EVNTripEnd::Died : EVNTripEnd::Aborted);
    }
}

bool FVNTripRunner::TickWallTouch(FVNTripMember& Member, ACharacter& Character, AVNPathway& Pathway, float DeltaSeconds) const
{
    const UVNPathwaySettings* Settings = GetDefault<UVNPathwaySettings>();
    if (!Settings->bWallTouch || IsDowned(&Character))
    {
        // Both clocks go back to a state of having long been off the wall, so a revived member
        // starts with no contact time left over.
        Member.TouchSeconds = 0.0f;
        Member.OffWallSeconds = 1000.0f;
        return false;
    }
    if (Pathway.IsTouchingWall(&Character, Settings->WallTouchMargin * 100.0f))
    {
        Member.OffWallSeconds = 0.0f;
        Member.TouchSeconds += DeltaSeconds;
    }
    else
    {
        // Short gaps do not wipe the contact time. With a grace of 0.5, bouncing off for 0.3 s
        // resumes the old count, while 0.6 s away clears it. The time spent off the wall is not
        // added.
        Member.OffWallSeconds += DeltaSeconds;
        if (Member.OffWallSeconds > Settings->WallTouchGrace)
        {
            Member.TouchSeconds = 0.0f;
        }
    }
    return WallTouchShare(Member) >= 1.0f;
}

// The hold must be unbroken: one tick with the key up, or with aborting switched off, starts it
// again from zero.
bool FVNTripRunner::TickAbort(FVNTripMember& Member, float DeltaSeconds) const
{
    const UVNGatewaySettings* Settings = GetDefault<UVNGatewaySettings>();
    if (!Member.bAbortHeld || !Settings->bAbort)
    {
        Member.AbortHeldSeconds = 0.0f;
        return false;
    }
    Member.AbortHeldSeconds += DeltaSeconds;
    return Member.AbortHeldSeconds >= Settings->AbortHoldSeconds;
}

void FVNTripRunner::SetAbortHeld(const ACharacter* Character, bool bHeld)
{
    if (FVNTripMember* Member = Trips.MemberOf(Character))
    {
        Member->bAbortHeld = bHeld;
        // Cleared here as well as in TickAbort, because a release and a new press between two
        // ticks would otherwise look like one long hold.
        if (!bHeld)
        {
            Member->AbortHeldSeconds = 0.0f;
        }
    }
}

// Sets the flag that ReviverOf reads; the progress itself is kept on the downed member's combat
// component.
void FVNTripRunner::SetReviveHeld(const ACharacter* Character, bool bHeld)
{
    if (FVNTripMember* Member = Trips.MemberOf(Character))
    {
        Member->bReviveHeld = bHeld;
    }
}

// Distance and the revive key do not matter here: one other standing member is enough to keep a
// downed one waiting. Alone in a trip, the answer is false.
bool FVNTripRunner::HasReviverFor(const FVNTrip& Trip, const ACharacter* Downed)
{
    return std::any_of(Trip.Members.begin(), Trip.Members.end(), [Downed](const FVNTripMember& Member) {
        const ACharacter* Other = Member.Character.Get();
        return Other != Downed && IsStanding(Other);
    });
}

// The first mate, in member order, up and holding the revive key within reach.
ACharacter* FVNTripRunner::ReviverOf(const FVNTrip& Trip, const ACharacter* Downed)
{
    const double Range = GetDefault<UVNGatewaySettings>()->ReviveRange * 100.0;
    for (const FVNTripMember& Member : Trip.Members)
    {
        ACharacter* Other = Member.Character.Get();
        if (Other != Downed && IsStanding(Other) && Member.bReviveHeld &&
            FVector::Dist(Other->GetActorLocation(), Downed->GetActorLocation()) <= Range)
        {
            return Other;
        }
    }
    return nullptr;
}

void FVNTripRunner::OnMemberDowned(ACharacter* Character)
{
    FVNTrip* Trip = Trips.TripOf(Character);
    if (!Trip)
    {
        return;
    }
    const UVNGatewaySettings* Settings = GetDefault<UVNGatewaySettings>();
    UVNCombatComponent* Combat = PartOf<UVNCombatComponent>(Character);
    // With no one left to stand up for them, a member dies at once. When the last standing member
    // falls, those already down lose their reviver too, and TickDowned drops them out.
    if (!Settings->bDowned || !Combat || Combat->bDowned || !HasReviverFor(*Trip, Character))
    {
        Trip->Find(Character)->bDied = true;
        return;
    }
    // The limit is a point in world time, not a countdown: going down at 100 s with 30 s allowed
    // gives 130, which TickDowned compares with the same clock.
    Combat->SetDownedUntil(TravellerOf(Character)->WorldSeconds() + Settings->DownedSeconds);
    // The server's log shows downs and revivals: an operator (and a test) sees them nowhere else.
    VN_LOG(LogVornaTravel, Log, "%s is down: %.0f s for a party mate to revive them", PlayerNameOf(Character).c_str(),
           Settings->DownedSeconds);
    const std::string Line = VNPrintf("%s is down: hold E beside them to revive them.", PlayerNameOf(Character).c_str());
    for (const FVNTripMember& Member : Trip->Members)
    {
        if (Member.Character.Get() != Character)
        {
            if (UVNTravellerComponent* Other = TravellerOf(Member.Character.Get()))
            {
                Other->ShowMessage(Line, 4.0f);
            }
        }
    }
}

// Moves each downed member toward revival or death. Running out of time is checked before the
// reviver, so a revival still in progress at the deadline is lost.
void FVNTripRunner::TickDowned(FVNTrip& Trip, float DeltaSeconds)
{
    const UVNGatewaySettings* Settings = GetDefault<UVNGatewaySettings>();
    // Loops over a copy, since DropOut can change the trip's member list in mid-loop. Holds then
    // skips anyone who has left since the copy was made.
    for (const FVNTripMember& Entry : std::vector<FVNTripMember>(Trip.Members))
    {
        ACharacter* Downed = Entry.Character.Get();
        if (IsGone(Downed) || !IsDowned(Downed) || !Trip.Holds(Downed))
        {
            continue;
        }
        UVNCombatComponent* Combat = PartOf<UVNCombatComponent>(Downed);
        if (Combat->DownedUntil <= TravellerOf(Downed)->WorldSeconds() || !HasReviverFor(Trip, Downed))
        {
            Exit.DropOut(Downed, EVNTripEnd::Died);
            continue;
        }
        ACharacter* Reviver = ReviverOf(Trip, Downed);
        if (!Reviver)
        {
            // Letting go of the key or stepping out of reach loses all progress, not just this
            // frame's.
            Combat->ReviveShare = 0.0f;
            continue;
        }
        // Only one reviver counts, so two mates holding the key are no faster. With ReviveSeconds
        // at 4, a frame of 0.1 s adds 0.025.
        const float Share = Combat->ReviveShare + DeltaSeconds / std::max(Settings->ReviveSeconds, 0.05f);
        if (Share < 1.0f)
        {
            Combat->ReviveShare = Share;
            continue;
        }
        Combat->SetDownedUntil(0.0);
        // Never back at 0: a member up with no health could be neither hurt nor downed again.
        UVNHealthComponent* Health = PartOf<UVNHealthComponent>(Downed);
        Health->SetCurrent(std::max(Health->Max * Settings->ReviveHealth, 1.0f));
        VN_LOG(LogVornaTravel, Log, "%s brought %s back", PlayerNameOf(Reviver).c_str(), PlayerNameOf(Downed).c_str());
        TravellerOf(Downed)->ShowMessage(VNPrintf("%s brought you back.", PlayerNameOf(Reviver).c_str()), 3.0f);
        TravellerOf(Reviver)->ShowMessage(VNPrintf("You brought %s back.", PlayerNameOf(Downed).c_str()), 3.0f);
    }
}
