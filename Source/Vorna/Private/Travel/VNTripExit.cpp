/*
 * Takes members out of a running trip and closes the trip when it is empty. EndTripFor is the
 * core: it measures where the member is, finds a landing, removes the record, puts the character
 * back, then seals the gateways and tells everyone. DropOut repeats it for a whole party, and
 * LoseVanished does the smaller share that is possible without a character. Finish clears the
 * pathway but leaves the trip in the list, so a reference to it stays usable until the caller is
 * done.
 */
#include "VNTripExit.h"

#include "VNTravelParts.h"
#include "VNTravelPlayers.h"
#include "VNTripList.h"
#include "VNTripObstacles.h"

#include "Vorna/Creatures/VNCreature.h"
#include "Vorna/Settings/VNGatewaySettings.h"
#include "Vorna/Settings/VornaLog.h"
#include "Vorna/Travel/VNDropPoints.h"
#include "Vorna/Travel/VNPathway.h"
#include "Vorna/Travel/VNTravelSeals.h"

#include "Core/Format.h"

#include <algorithm>

using namespace Vorna::TravelParts;

namespace
{
const char* EndText(EVNTripEnd End)
{
    switch (End)
    {
    case EVNTripEnd::Arrived: return "arrived";
    case EVNTripEnd::Aborted: return "aborted";
    case EVNTripEnd::WallDrop: return "dropped out by the walls";
    default: return "died";
    }
}

const char* NewsText(EVNTripEnd End)
{
    switch (End)
    {
    case EVNTripEnd::Arrived: return "made it out";
    case EVNTripEnd::Aborted: return "aborted";
    case EVNTripEnd::WallDrop: return "was dropped out by the walls";
    default: return "died and was thrown out";
    }
}

// What the leaver is told; a penalised leave says how far it was thrown back and for how long it is sealed.
std::string LeaverMessage(EVNTripEnd End, float Progress, float Landing, const FVNSeal& Seal, const std::string& To,
                          float TripSeconds, bool bNoSafeGround, bool bOthersInside)
{
    const char* Party = bOthersInside ? " Your party carries on." : "";
    const char* Ground = bNoSafeGround ? " (no safe ground found: put by the gateway)" : "";
    switch (End)
    {
    case EVNTripEnd::Arrived:
        return VNPrintf("Arrived at %s after %.0f s in the pathway.%s", To.c_str(), TripSeconds, Party);
    case EVNTripEnd::Aborted:
        return Seal.bPenalty ? VNPrintf("Aborted at %.0f%% of the way: thrown back to %.0f%%%s. Gateways sealed for %.0f s.%s",
                                        Progress * 100.0f, Landing * 100.0f, Ground, Seal.Seconds, Party)
                             : VNPrintf("Aborted at %.0f%% of the way%s.%s", Progress * 100.0f, Ground, Party);
    case EVNTripEnd::Died:
        return VNPrintf("The pathway spat you out, back along the way%s. Gateways sealed for %.0f s.%s", Ground, Seal.Seconds, Party);
    default:
    {
        // A wall drop tells the share of the way where the member lands; an abort also tells the
        // share at which it left.
        const std::string Sealed = Seal.bPenalty ? VNPrintf(" Gateways sealed for %.0f s.", Seal.Seconds) : std::string();
        return VNPrintf("You stayed against the pathway's walls: it dropped you out at %.0f%% of the way%s.%s%s",
                        Landing * 100.0f, Ground, Sealed.c_str(), Party);
    }
    }
}

// An arrival or an abort without penalty is short to read and shows for 6 s; everything else, a
// wall drop without penalty included, shows for 8 s.
float MessageSeconds(EVNTripEnd End, const FVNSeal& Seal)
{
    return End == EVNTripEnd::Arrived || (End == EVNTripEnd::Aborted && !Seal.bPenalty) ? 6.0f : 8.0f;
}

void TellOthers(const FVNTrip& Trip, const std::string& Text, float Seconds)
{
    for (const FVNTripMember& Member : Trip.Members)
    {
        if (UVNTravellerComponent* Other = TravellerOf(Member.Character.Get()))
        {
            Other->ShowMessage(Text, Seconds);
        }
    }
}
} // namespace

std::optional<FVNTripOutcome> FVNTripExit::EndTripFor(ACharacter* Character, EVNTripEnd End, const std::optional<FVector>& Around)
{
    FVNTrip* Trip = Trips.TripOf(Character);
    UVNTravellerComponent* Traveller = TravellerOf(Character);
    if (!Trip || !Traveller)
    {
        return std::nullopt;
    }
    // The record goes with the member; what it leaves with is read from this copy.
    const FVNTripMember Member = *Trip->Find(Character);
    const FLeaving Leave = Measure(*Trip, *Character, Member, End);
    const FVNDropResult Landing = Land(*Trip, Character, End, Leave, Around);
    const FVNTripOutcome Outcome{End, Leave.Landing, Landing.Location, Landing.bFellBack};
    Traveller->NoteTripEnded(Outcome);

    // The member's run is closed while its record is still in the trip; the erase below takes that
    // record away.
    Obstacles.Finish(*Trip, Member.PlayerId, End);
    std::erase_if(Trip->Members, [Character](const FVNTripMember& Entry) { return Entry.Character.Get() == Character; });
    const bool bOthersInside = !Trip->Members.empty();
    VN_LOG(LogVornaTravel, Log, "%s left the trip to %s: %s at %.0f%% of the way, lands as at %.0f%%, at %s%s (%d still inside)",
           Member.Name.c_str(), Trip->ToName.c_str(), EndText(End), Leave.Progress * 100.0f, Leave.Landing * 100.0f,
           Landing.Location.ToString().c_str(), Landing.bFellBack ? " (no safe ground: by the gateway)" : "",
           static_cast<int>(Trip->Members.size()));
    // Must come before Finish, which drops the pathway whose creatures are looked through here.
    ReleaseCreaturesOf(*Trip, Character);
    PutBack(*Trip, *Character, Member, End, Leave, Landing.Location);

    const FVNSeal Seal = VNSealFor(VNWayOutOf(End), *GetDefault<UVNGatewaySettings>());
    // The reset comes first so that the seal and the message written after it are not lost.
    Traveller->ResetView();
    FVNTravelView& View = Traveller->Shown.Edit();
    View.bPenalty = Seal.bPenalty;
    View.SealedUntil = Traveller->WorldSeconds() + Seal.Seconds;
    // Kept by player id as well, so that RestoreKeptSeals can give it to the player's next pawn
    // after a reconnect.
    Seals.Keep(Member.PlayerId, View.SealedUntil, Seal.bPenalty);
    Traveller->ShowMessage(LeaverMessage(End, Leave.Progress, Leave.Landing, Seal, Trip->ToName, Trip->Seconds, Landing.bFellBack,
                                         bOthersInside),
                           MessageSeconds(End, Seal));
    // The leaver is already out of Members, so this reaches only those who stay.
    TellOthers(*Trip, VNPrintf("%s %s.", PlayerNameOf(Character).c_str(), NewsText(End)), 4.0f);
    if (Trip->Members.empty())
    {
        Finish(*Trip);
    }
    return Outcome;
}

void FVNTripExit::DropOut(ACharacter* Character, EVNTripEnd End)
{
    const FVNTrip* Trip = Trips.TripOf(Character);
    if (!Trip)
    {
        return;
    }
    const bool bWholeParty = End != EVNTripEnd::Arrived && GetDefault<UVNGatewaySettings>()->PartyDropRule == EVNPartyDropRule::WholeParty;
    // Copied before the first leave, because EndTripFor takes records out of the real list.
    const std::vector<FVNTripMember> Copy = Trip->Members;
    const std::optional<FVNTripOutcome> First = EndTripFor(Character, End);
    // An arrival does not drag the party along, and without an outcome there is no spot for the
    // others to land around.
    if (!bWholeParty || !First)
    {
        return;
    }
    for (const FVNTripMember& Member : Copy)
    {
        ACharacter* Other = Member.Character.Get();
        // Gone characters cannot be put anywhere; LoseVanished takes their records.
        if (Other != Character && !IsGone(Other))
        {
            // The rest leave with the same End, and so with its seal, around the first one's
            // landing spot.
            EndTripFor(Other, End, First->LandingSpot);
        }
    }
}

void FVNTripExit::LoseVanished(FVNTrip& Trip)
{
    const UVNGatewaySettings* Settings = GetDefault<UVNGatewaySettings>();
    for (const FVNTripMember& Member : std::vector<FVNTripMember>(Trip.Members))
    {
        if (!IsGone(Member.Character.Get()))
        {
            continue;
        }
        // Going while dying is dying: a disconnect does not shed the death's seal.
        const FVNSeal Seal = VNSealFor(Member.bDied ? EVNWayOut::Died : EVNWayOut::GaveUp, *Settings);
        Obstacles.Finish(Trip, Member.PlayerId, Member.bDied ? EVNTripEnd::Died : EVNTripEnd::Aborted);
        // With the character gone there is no view to write to, so the seal is kept by id alone,
        // timed by the server's clock.
        Seals.Keep(Member.PlayerId, ServerSecondsOf(Owner) + Seal.Seconds, Seal.bPenalty);
        // The count is one lower because the record is erased just after.
        VN_LOG(LogVornaTravel, Log, "%s left the trip to %s: gone from the game (%d still inside)", Member.Name.c_str(),
               Trip.ToName.c_str(), static_cast<int>(Trip.Members.size()) - 1);
        // A vanished character cannot tell records apart, so the id does; the IsGone test spares
        // an entry of the same id whose character is present.
        std::erase_if(Trip.Members, [&Member](const FVNTripMember& Entry) {
            return Entry.PlayerId == Member.PlayerId && IsGone(Entry.Character.Get());
        });
    }
    if (Trip.Members.empty())
    {
        Finish(Trip);
    }
}

void FVNTripExit::Finish(FVNTrip& Trip)
{
    Obstacles.SendFinished(Trip);
    if (AVNPathway* Pathway = Trip.Pathway.Get())
    {
        Pathway->ClearCorridor();
        Pathway->Destroy();
    }
    // With the pointer cleared, a second Finish on this trip skips the corridor and Destroy.
    Trip.Pathway = nullptr;
}

// The leaver takes no creature with it: whatever holds or hunts it lets go.
void FVNTripExit::ReleaseCreaturesOf(FVNTrip& Trip, const ACharacter* Leaver) const
{
    const AVNPathway* Pathway = Trip.Pathway.Get();
    if (!Pathway)
    {
        return;
    }
    for (const TWeakObjectPtr<AVNCreature>& Weak : Pathway->GetCreatures())
    {
        AVNCreature* Creature = Weak.Get();
        if (Creature && Creature->GetTarget() == Leaver)
        {
            Creature->SetTarget(nullptr);
            if (Creature->State == EVNCreatureState::Holding)
            {
                // AimCreatures passes over Holding creatures, so one left Holding without a target
                // would get no new one there. Back in Chasing, it is aimed at the nearest living
                // member on the next pass.
                Creature->SetState(EVNCreatureState::Chasing);
            }
        }
    }
}
