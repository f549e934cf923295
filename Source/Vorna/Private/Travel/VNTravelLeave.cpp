// Leaving a trip: where a member lands, its health, seal, view and messages;
// the whole party following a drop-out; the trip's end with its last member.
#include "Vorna/Travel/VNTravelSubsystem.h"

#include "VNTravelParts.h"

#include "Vorna/Creatures/VNCreature.h"
#include "Vorna/Settings/VNDropSettings.h"
#include "Vorna/Settings/VNGatewaySettings.h"
#include "Vorna/Settings/VNGenerationSettings.h"
#include "Vorna/Settings/VornaLog.h"
#include "Vorna/Travel/Planning/VNPlanQueries.h"
#include "Vorna/Travel/VNDropPoints.h"
#include "Vorna/Travel/VNPathway.h"

#include "World/World.h"

#include "Core/Format.h"

#include <algorithm>
#include <cmath>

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

// How far the leaver got and where it lands, both as shares of the way (0 to 1). A and B are the
// ends of the straight line the landing is picked on.
struct FLeaving
{
    float Progress = 0.0f;
    float Landing = 0.0f;
    bool bPenalised = false;
    FVector A;
    FVector B;
};

// Builds the leaver's own message. Only a penalised abort or wall drop names the seal time, while
// a death names it regardless of the flag.
std::string LeaverMessage(EVNTripEnd End, const FLeaving& Leave, const std::string& To, float TripSeconds, float Cooldown,
                          bool bNoSafeGround, bool bOthersInside)
{
    const char* Party = bOthersInside ? " Your party carries on." : "";
    const char* Ground = bNoSafeGround ? " (no safe ground found: put by the gateway)" : "";
    switch (End)
    {
    case EVNTripEnd::Arrived:
        return VNPrintf("Arrived at %s after %.0f s in the pathway.%s", To.c_str(), TripSeconds, Party);
    case EVNTripEnd::Aborted:
        return Leave.bPenalised ? VNPrintf("Aborted at %.0f%% of the way: thrown back to %.0f%%%s. Gateways sealed for %.0f s.%s",
                                           Leave.Progress * 100.0f, Leave.Landing * 100.0f, Ground, Cooldown, Party)
                                : VNPrintf("Aborted at %.0f%% of the way%s.%s", Leave.Progress * 100.0f, Ground, Party);
    case EVNTripEnd::Died:
        return VNPrintf("The pathway spat you out, back along the way%s. Gateways sealed for %.0f s.%s", Ground, Cooldown, Party);
    default:
    {
        const std::string Sealed = Leave.bPenalised ? VNPrintf(" Gateways sealed for %.0f s.", Cooldown) : std::string();
        return VNPrintf("You stayed against the pathway's walls: it dropped you out at %.0f%% of the way%s.%s%s",
                        Leave.Landing * 100.0f, Ground, Sealed.c_str(), Party);
    }
    }
}
} // namespace

// Offers the exact exit point first, then random points in a 5 m square around it (250 units to
// each side). Two random numbers are drawn on the first try too, though it doesn't use them. The
// source holds bFirst by reference, so it must not outlive this call.
FVNDropResult UVNTravelSubsystem::ArrivalSpot(const FVector& ExitPoint, const FVector& Fallback, const ACharacter* Character)
{
    bool bFirst = true;
    const Vorna::Drop::FSpotSource Spots = [this, &bFirst, ExitPoint]() {
        const float First = Random.GetFraction();
        const float Second = Random.GetFraction();
        if (bFirst)
        {
            bFirst = false;
            return ExitPoint;
        }
        return ExitPoint + FVector(Second * 500.0 - 250.0, First * 500.0 - 250.0, 0.0);
    };
    return Vorna::Drop::PickDropPointFrom(GetWorld(), Spots, Fallback, *GetDefault<UVNDropSettings>(), Character);
}

// Takes one member out of its trip; without a trip it does nothing. The landing is worked out
// first, while the character still stands in the pathway and the trip still lists it. Then the
// member is removed, restored, moved, sealed and told. Around is given for members that follow a
// drop-out: they land near that point instead of along the way.
void UVNTravelSubsystem::EndTripFor(ACharacter* Character, EVNTripEnd End, const std::optional<FVector>& Around)
{
    FVNTrip* Trip = TripOf(Character);
    if (!Trip)
    {
        return;
    }
    const UVNGatewaySettings* Settings = GetDefault<UVNGatewaySettings>();
    UVNTravellerComponent* Traveller = TravellerOf(Character);
    AVNPathway* Pathway = Trip->Pathway.Get();

    // Gateways that went meanwhile are stood in for by where they were at the start.
    FLeaving Leave;
    Leave.Progress = Traveller->TripProgress;
    Leave.Landing = Leave.Progress;
    const bool bThrownBack = End == EVNTripEnd::Aborted || End == EVNTripEnd::WallDrop;
    if (bThrownBack && Settings->bAbortPenalty)
    {
        // With a progress of 0.6 and a loss of 0.25 the member lands as at 0.75 * 0.6 = 0.45. The
        // clamp keeps the landing between the start and the point reached.
        Leave.Landing = (1.0f - std::clamp(Settings->AbortProgressLoss, 0.0f, 1.0f)) * Leave.Progress;
        Leave.bPenalised = true;
    }
    if (bThrownBack && Pathway && !Pathway->GetPlan().Pieces.empty() && GetDefault<UVNGenerationSettings>()->bAbortFromSections)
    {
        // This replaces the landing from the progress loss: the member goes back to the start of
        // the section it stands in, with or without the abort penalty. It needs the character's
        // place in the corridor, so it must come before PlaceCharacter.
        const float X = Pathway->DistanceAlong(Character->GetActorLocation());
        Leave.Landing = Pathway->ProgressAt(Vorna::Corridor::SectionStartAt(Pathway->GetPlan(), X));
    }
    Leave.A = Trip->From.IsValid() ? Trip->From->GetActorLocation() : Trip->FromLocation;
    Leave.B = Trip->To.IsValid() ? Trip->To->GetActorLocation() : Trip->ToLocation;
    // With a walking route the landing line becomes the stretch of it at that share of the way.
    // Without one, or with a gateway gone, A and B stay the two gateways' places.
    if (const FVNWalkingRoute* Route = GetRoute(Trip->From.Get(), Trip->To.Get()))
    {
        Route->StraightAt(Leave.Landing, Leave.A, Leave.B);
    }
    const UVNDropSettings& Drops = *GetDefault<UVNDropSettings>();
    FVNDropResult Landing;
    if (End == EVNTripEnd::Arrived)
    {
        Landing = ArrivalSpot(Trip->To.IsValid() ? Trip->To->ExitPoint() : Trip->ToExit, Trip->ToLocation, Character);
    }
    else if (Around)
    {
        // Metres to units. The far edge is at least 1 m and the near edge can't pass it, so the
        // ring is never inside out: a spread of 8 and a minimum of 3 give 300 to 800 units, and a
        // random 0.5 lands 550 from the centre.
        const double Far = std::max(Settings->WholePartySpread, 1.0f) * 100.0;
        const double Near = std::clamp(Settings->WholePartySpreadMin * 100.0, 0.0, Far);
        const FVector Centre = *Around;
        const Vorna::Drop::FSpotSource Spots = [this, Centre, Far, Near]() {
            const double Angle = Random.GetFraction() * 2.0 * 3.14159265358979323846;
            const double Distance = Near + Random.GetFraction() * (Far - Near);
            return Centre + FVector(std::cos(Angle), std::sin(Angle), 0.0) * Distance;
        };
        Landing = Vorna::Drop::PickDropPointFrom(GetWorld(), Spots, Centre, Drops, Character);
    }
    else
    {
        // The fallback is the exit of the nearer end: a landing of 0.5 or more goes to the
        // destination, less goes back to the start.
        const FVector Fallback = Leave.Landing >= 0.5f ? Trip->ToExit : Trip->FromExit;
        Landing = Vorna::Drop::PickDropPoint(GetWorld(), Leave.A, Leave.B, Leave.Landing, Drops, Fallback, Random, Character);
    }
    // DropOut reads LandingSpot after this call to gather the rest of the party around it.
    Traveller->LandingSpot = Landing.Location;
    Traveller->bNoSafeGround = Landing.bFellBack;
    Traveller->LandingProgress = Leave.Landing;

    const std::string PlayerId = PlayerIdOf(Character);
    FinishObstacleRuns(*Trip, PlayerId, End);
    // From here the member list holds only those still inside, which the log's count, the party
    // line in the message and the news below rely on. Callers that loop over members must loop
    // over a copy because of this.
    std::erase_if(Trip->Members, [Character](const FVNTripMember& Member) { return Member.Character.Get() == Character; });
    const bool bOthersInside = !Trip->Members.empty();
    VN_LOG(LogVornaTravel, Log, "%s left the trip to %s: %s at %.0f%% of the way, lands as at %.0f%%, at %s%s (%d still inside)",
           VNTravellerName(Character).c_str(), Trip->ToName.c_str(), EndText(End), Leave.Progress * 100.0f, Leave.Landing * 100.0f,
           Landing.Location.ToString().c_str(), Landing.bFellBack ? " (no safe ground: by the gateway)" : "",
           static_cast<int>(Trip->Members.size()));

    ReleaseCreaturesOf(*Trip, Character);
    if (UVNCombatComponent* Combat = PartOf<UVNCombatComponent>(Character))
    {
        Combat->ResetCombatState();
    }
    Traveller->AbortHeldSeconds = 0.0f;
    Traveller->TouchSeconds = 0.0f;
    Traveller->bDied = false;
    Traveller->bAbortHeld = false;
    // A large value stands for long off the wall, so no earlier touch carries over into the next
    // trip.
    Traveller->OffWallSeconds = 1000.0f;
    Traveller->LastTripEnd = End;
    if (UVNHealthComponent* Health = PartOf<UVNHealthComponent>(Character))
    {
        // Health goes back to what it was on entry whatever the way out, so harm taken in the
        // pathway stays there and a dead member is up again.
        Health->SetCurrent(Traveller->EntryHealth);
    }
    // An arrival looks 10 m ahead along the destination's forward direction; the others look
    // towards the far end of their landing line, onward along the way.
    const FVector LookAt = End == EVNTripEnd::Arrived ? Landing.Location + Trip->ToForward * 1000.0 : Leave.B;
    PlaceCharacter(Character, Landing.Location, LookAt);

    const FVNSeal Seal = VNSealFor(VNWayOutOf(End), *Settings);
    const float Cooldown = Seal.Seconds;
    // The message goes by the seal's own penalty flag, not by the one set while the landing was
    // worked out.
    Leave.bPenalised = Seal.bPenalty;
    Traveller->ResetView();
    Traveller->Shown.bPenalty = Seal.bPenalty;
    Traveller->Shown.SealedUntil = Traveller->WorldSeconds() + Cooldown;
    // The same end time is kept under the player's id as well as on the component, so the seal
    // doesn't hang on this character alone.
    Seals.Keep(PlayerId, Traveller->Shown.SealedUntil, Seal.bPenalty);
    // An arrival or an abort without penalty shows for 6 s; messages that carry bad news stay for
    // 8 s.
    Traveller->ShowMessage(LeaverMessage(End, Leave, Trip->ToName, Trip->Seconds, Cooldown, Landing.bFellBack, bOthersInside),
                           End == EVNTripEnd::Arrived || (End == EVNTripEnd::Aborted && !Leave.bPenalised) ? 6.0f : 8.0f);
    const std::string News = VNPrintf("%s %s.", VNTravellerName(Character).c_str(), NewsText(End));
    for (const FVNTripMember& Member : Trip->Members)
    {
        if (UVNTravellerComponent* Other = TravellerOf(Member.Character.Get()))
        {
            Other->ShowMessage(News, 4.0f);
        }
    }
    // This comes last because the steps above still read the trip's pathway and names.
    if (Trip->Members.empty())
    {
        FinishTrip(*Trip);
    }
}

// Ends the trip for one member and, under the whole-party rule, for the others with the same
// ending. An arrival never pulls the party along. The others go through EndTripFor, not back
// through here, so one drop-out can't set off another round.
void UVNTravelSubsystem::DropOut(ACharacter* Character, EVNTripEnd End)
{
    const FVNTrip* Trip = TripOf(Character);
    if (!Trip)
    {
        return;
    }
    const bool bWholeParty = End != EVNTripEnd::Arrived && GetDefault<UVNGatewaySettings>()->PartyDropRule == EVNPartyDropRule::WholeParty;
    // EndTripFor erases from the trip's own list, so the party is copied before the first one
    // leaves.
    const std::vector<FVNTripMember> Copy = Trip->Members;
    EndTripFor(Character, End);
    if (!bWholeParty)
    {
        return;
    }
    const FVector Cluster = TravellerOf(Character)->LandingSpot;
    for (const FVNTripMember& Member : Copy)
    {
        ACharacter* Other = Member.Character.Get();
        // Members whose characters are gone can't be placed; RemoveVanishedMembers deals with
        // those.
        if (Other != Character && !IsGone(Other))
        {
            EndTripFor(Other, End, Cluster);
        }
    }
}

// The leaver takes no creature with it: whatever holds or hunts it lets go.
void UVNTravelSubsystem::ReleaseCreaturesOf(FVNTrip& Trip, const ACharacter* Leaver)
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
            // A creature that was holding the leaver has no one to hold now, so it goes back to
            // chasing, without a target.
            if (Creature->State == EVNCreatureState::Holding)
            {
                Creature->SetState(EVNCreatureState::Chasing);
            }
        }
    }
}

// Runs when the last member has left or vanished. Finished runs are sent before the corridor is
// cleared and destroyed, and the pointer is emptied so that later reads of the trip find no
// pathway.
void UVNTravelSubsystem::FinishTrip(FVNTrip& Trip)
{
    SendFinishedRuns(Trip);
    if (AVNPathway* Pathway = Trip.Pathway.Get())
    {
        Pathway->ClearCorridor();
        Pathway->Destroy();
    }
    Trip.Pathway = nullptr;
}

// Moves a character straight to a gateway, outside any trip: no seal, no health change. OutText
// may be null and is written only on a refusal. Someone in a trip is refused, since moving them
// would leave them listed as a member while standing outside the corridor.
bool UVNTravelSubsystem::MoveToGateway(ACharacter* Character, AVNGateway* Gateway, std::string* OutText)
{
    std::string Refusal;
    if (!Character || !Gateway)
    {
        Refusal = "Nothing to move, or nowhere to go";
    }
    else if (TripOf(Character))
    {
        Refusal = "You're in the pathway: finish or abort the trip first (hold Q)";
    }
    if (!Refusal.empty())
    {
        if (OutText)
        {
            *OutText = Refusal;
        }
        return false;
    }
    const FVector Spot = ArrivalSpot(Gateway->ExitPoint(), Gateway->GetActorLocation(), Character).Location;
    PlaceCharacter(Character, Spot, Spot + Gateway->GetActorForwardVector() * 1000.0);
    VN_LOG(LogVornaTravel, Log, "%s moved to %s by the admin's Go to, at %s", VNTravellerName(Character).c_str(),
           Gateway->GatewayName.c_str(), Spot.ToString().c_str());
    return true;
}
