// One member's frame in a trip: progress, arrival, waves, walls, the abort
// hold; downing and revival; members whose characters vanished.
#include "Vorna/Travel/VNTravelSubsystem.h"

#include "VNTravelParts.h"

#include "Vorna/Settings/VNGatewaySettings.h"
#include "Vorna/Settings/VNPathwaySettings.h"
#include "Vorna/Settings/VornaLog.h"
#include "Vorna/Travel/VNPathway.h"

#include "World/World.h"

#include "Core/Format.h"

#include <algorithm>
#include <cmath>

using namespace Vorna::TravelParts;

namespace
{
// Only a member inside the corridor's walls can reach its far end; one moved out of it cannot.
bool IsInsideCorridor(const AVNPathway& Pathway, const FVector& Point)
{
    // Measured in the pathway's own space, so its turn and place in the world don't matter. The
    // slack is 2 m at the sides and 5 m above and below: a built width of 600 allows 500 units to
    // either side of the middle.
    const FVector Local = Pathway.GetActorTransform().InverseTransformPosition(Point);
    return std::abs(Local.Y) <= Pathway.GetBuiltWidth() * 0.5 + 200.0 && Local.Z >= Pathway.LowestFloor() - 500.0 &&
           Local.Z <= Pathway.GetBuiltHeight() + 500.0;
}
} // namespace

// How far the walls are towards dropping the member out, from 0 to 1. The grace time counts for
// nothing: with a grace of 0.5 s and 2 s to the drop, 1.5 s of touching gives 0.5 and 2.5 s gives
// 1. The floor of 0.05 s keeps a setting of 0 from dividing by zero.
float UVNTravelSubsystem::WallTouchShare(const UVNTravellerComponent& Traveller)
{
    const UVNPathwaySettings* Settings = GetDefault<UVNPathwaySettings>();
    if (!Settings->bWallTouch)
    {
        return 0.0f;
    }
    return std::clamp(std::max(Traveller.TouchSeconds - Settings->WallTouchGrace, 0.0f) / std::max(Settings->WallTouchSeconds, 0.05f),
                      0.0f, 1.0f);
}

// Runs one member's frame and ends its trip at most once, since the ways out are one chain. The
// member must exist with a traveller component, and the trip must still have its pathway. As a
// drop-out can empty the member list, the caller must not be looping over that list directly.
void UVNTravelSubsystem::TickMember(FVNTrip& Trip, ACharacter* Member, float DeltaSeconds)
{
    UVNTravellerComponent* Traveller = TravellerOf(Member);
    AVNPathway* Pathway = Trip.Pathway.Get();
    if (Traveller->bDied)
    {
        // OnMemberDowned only sets the flag; the death is carried out here, before progress or
        // arrival is looked at.
        DropOut(Member, EVNTripEnd::Died);
        return;
    }
    // Set before the ways out are checked because EndTripFor works out the landing from it.
    Traveller->TripProgress = Pathway->ProgressOf(Member->GetActorLocation());
    ReportObstacles(Trip, Member, PlayerIdOf(Member));
    // Arrival first: reaching the far end wins over the walls in the same frame.
    if (Pathway->IsAtExit(Member->GetActorLocation()) && IsInsideCorridor(*Pathway, Member->GetActorLocation()))
    {
        EndTripFor(Member, EVNTripEnd::Arrived);
    }
    else if (Pathway->IsCaughtByWave(Member))
    {
        DropOut(Member, EVNTripEnd::WallDrop);
    }
    else if (TickWallTouch(*Member, *Pathway, DeltaSeconds))
    {
        DropOut(Member, EVNTripEnd::WallDrop);
    }
    else if (TickAbort(*Traveller, DeltaSeconds))
    {
        // A downed member who holds abort gives up its life: it leaves as a death, with the seal
        // that goes with one.
        DropOut(Member, IsDowned(Member) ? EVNTripEnd::Died : EVNTripEnd::Aborted);
    }
}

// Adds up touching time and tells whether the walls have had enough. A break no longer than the
// grace time pauses the count instead of clearing it, so with a grace of 0.5 s, hopping off the
// wall for 0.3 s doesn't help.
bool UVNTravelSubsystem::TickWallTouch(ACharacter& Member, AVNPathway& Pathway, float DeltaSeconds)
{
    const UVNPathwaySettings* Settings = GetDefault<UVNPathwaySettings>();
    UVNTravellerComponent& Traveller = *TravellerOf(&Member);
    if (!Settings->bWallTouch || IsDowned(&Member))
    {
        // A downed member can't step away from a wall, so its count is cleared and starts from
        // nothing after a revival.
        Traveller.TouchSeconds = 0.0f;
        Traveller.OffWallSeconds = 1000.0f;
        return false;
    }
    if (Pathway.IsTouchingWall(&Member, Settings->WallTouchMargin * 100.0f))
    {
        Traveller.OffWallSeconds = 0.0f;
        Traveller.TouchSeconds += DeltaSeconds;
    }
    else
    {
        Traveller.OffWallSeconds += DeltaSeconds;
        if (Traveller.OffWallSeconds > Settings->WallTouchGrace)
        {
            Traveller.TouchSeconds = 0.0f;
        }
    }
    return WallTouchShare(Traveller) >= 1.0f;
}

// Counts how long abort has been held and returns true once that reaches the setting. A frame
// without the hold, or with aborting turned off, starts the count again.
bool UVNTravelSubsystem::TickAbort(UVNTravellerComponent& Traveller, float DeltaSeconds)
{
    const UVNGatewaySettings* Settings = GetDefault<UVNGatewaySettings>();
    if (!Traveller.bAbortHeld || !Settings->bAbort)
    {
        Traveller.AbortHeldSeconds = 0.0f;
        return false;
    }
    Traveller.AbortHeldSeconds += DeltaSeconds;
    return Traveller.AbortHeldSeconds >= Settings->AbortHoldSeconds;
}

void UVNTravelSubsystem::SetAbortHeld(ACharacter* Character, bool bHeld)
{
    if (UVNTravellerComponent* Traveller = TravellerOf(Character))
    {
        Traveller->bAbortHeld = bHeld;
        // Cleared at once and not left to TickAbort, so letting go and pressing again between two
        // frames still starts a new hold.
        if (!bHeld)
        {
            Traveller->AbortHeldSeconds = 0.0f;
        }
    }
}

// Anyone else standing in the trip counts, however far off; the distance matters only for the
// revival itself in TickDowned.
bool UVNTravelSubsystem::HasReviverFor(const FVNTrip& Trip, const ACharacter* Downed) const
{
    return std::any_of(Trip.Members.begin(), Trip.Members.end(), [Downed](const FVNTripMember& Member) {
        const ACharacter* Other = Member.Character.Get();
        return Other != Downed && IsStanding(Other);
    });
}

// Either starts the wait for a revival or marks the member dead. The trip doesn't end here:
// TickMember acts on the mark in its next run.
void UVNTravelSubsystem::OnMemberDowned(ACharacter* Character)
{
    const FVNTrip* Trip = TripOf(Character);
    if (!Trip)
    {
        return;
    }
    const UVNGatewaySettings* Settings = GetDefault<UVNGatewaySettings>();
    UVNTravellerComponent* Traveller = TravellerOf(Character);
    UVNCombatComponent* Combat = PartOf<UVNCombatComponent>(Character);
    // A member goes straight to death when downing is off, when it is down already, or when no one
    // is left standing to help.
    if (!Settings->bDowned || !Combat || Combat->bDowned || !HasReviverFor(*Trip, Character))
    {
        Traveller->bDied = true;
        return;
    }
    Combat->SetDownedUntil(Traveller->WorldSeconds() + Settings->DownedSeconds);
    // The server's log shows downs and revivals: an operator (and a test) sees them nowhere else.
    VN_LOG(LogVornaTravel, Log, "%s is down: %.0f s for a party mate to revive them", VNTravellerName(Character).c_str(),
           Settings->DownedSeconds);
    const std::string Line = VNPrintf("%s is down: hold E beside them to revive them.", VNTravellerName(Character).c_str());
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

void UVNTravelSubsystem::TickDowned(FVNTrip& Trip, float DeltaSeconds)
{
    const UVNGatewaySettings* Settings = GetDefault<UVNGatewaySettings>();
    // Loops over a copy because DropOut erases members, possibly the whole party.
    for (const FVNTripMember& Entry : std::vector<FVNTripMember>(Trip.Members))
    {
        ACharacter* Downed = Entry.Character.Get();
        // Holds is asked again for each entry: an earlier drop-out in this loop may have taken
        // this member along.
        if (IsGone(Downed) || !IsDowned(Downed) || !Trip.Holds(Downed))
        {
            continue;
        }
        UVNCombatComponent* Combat = PartOf<UVNCombatComponent>(Downed);
        // The wait ends early when the last standing mate leaves or goes down, so a party that is
        // all down drops out without sitting out the timer.
        if (Combat->DownedUntil <= TravellerOf(Downed)->WorldSeconds() || !HasReviverFor(Trip, Downed))
        {
            DropOut(Downed, EVNTripEnd::Died);
            continue;
        }
        ACharacter* Reviver = nullptr;
        for (const FVNTripMember& Member : Trip.Members)
        {
            ACharacter* Other = Member.Character.Get();
            // The first match in member order is the reviver. A second helper adds no speed, but
            // one helper can bring back several downed mates in range at once.
            if (Other != Downed && IsStanding(Other) && TravellerOf(Other)->bReviveHeld &&
                FVector::Dist(Other->GetActorLocation(), Downed->GetActorLocation()) <= Settings->ReviveRange * 100.0)
            {
                Reviver = Other;
                break;
            }
        }
        if (!Reviver)
        {
            // Letting go or stepping out of range loses all the revival done so far.
            Combat->ReviveShare = 0.0f;
            continue;
        }
        // With 4 s to revive and frames of 0.1 s each frame adds 0.025, so it takes about 40
        // frames in a row.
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
        VN_LOG(LogVornaTravel, Log, "%s brought %s back", VNTravellerName(Reviver).c_str(), VNTravellerName(Downed).c_str());
        TravellerOf(Downed)->ShowMessage(VNPrintf("%s brought you back.", VNTravellerName(Reviver).c_str()), 3.0f);
        TravellerOf(Reviver)->ShowMessage(VNPrintf("You brought %s back.", VNTravellerName(Downed).c_str()), 3.0f);
    }
}

// A member whose character went (a disconnect) is not lost to telemetry or its penalty.
void UVNTravelSubsystem::RemoveVanishedMembers(FVNTrip& Trip)
{
    const UVNGatewaySettings* Settings = GetDefault<UVNGatewaySettings>();
    for (const FVNTripMember& Member : std::vector<FVNTripMember>(Trip.Members))
    {
        if (!IsGone(Member.Character.Get()))
        {
            continue;
        }
        FinishObstacleRuns(Trip, Member.PlayerId, EVNTripEnd::Aborted);
        const FVNSeal Seal = VNSealFor(EVNWayOut::GaveUp, *Settings);
        // With the character gone there is no component to show the seal or give the time, so it
        // is kept by player id alone, on the server's clock.
        Seals.Keep(Member.PlayerId, ServerSeconds() + Seal.Seconds, Seal.bPenalty);
        // The name comes from the member entry because the character is gone. The count takes one
        // off as the entry is erased just below.
        VN_LOG(LogVornaTravel, Log, "%s left the trip to %s: gone from the game (%d still inside)", Member.Name.c_str(),
               Trip.ToName.c_str(), static_cast<int>(Trip.Members.size()) - 1);
        // Both the id and the missing character must match, so an entry with the same id and a
        // living character stays.
        std::erase_if(Trip.Members, [&Member](const FVNTripMember& Entry) { return Entry.PlayerId == Member.PlayerId && IsGone(Entry.Character.Get()); });
    }
    if (Trip.Members.empty())
    {
        FinishTrip(Trip);
    }
}
