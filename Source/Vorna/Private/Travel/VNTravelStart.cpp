// Starting trips: the refusals in their order, gathers, who goes along, the
// corridor's build and the party's places in it.
#include "Vorna/Travel/VNTravelSubsystem.h"

#include "VNTravelParts.h"

#include "Vorna/Settings/VNCreatureSettings.h"
#include "Vorna/Settings/VNGatewaySettings.h"
#include "Vorna/Settings/VNGenerationSettings.h"
#include "Vorna/Settings/VNOnlineSettings.h"
#include "Vorna/Settings/VNPathwaySettings.h"
#include "Vorna/Settings/VornaLog.h"
#include "Vorna/Travel/Planning/VNRouteSeed.h"
#include "Vorna/Travel/VNPathway.h"

#include "World/World.h"

#include "Core/Format.h"

#include <cmath>
#include <limits>
#include <random>

using namespace Vorna::TravelParts;

namespace
{
std::string JoinNames(const std::vector<ACharacter*>& Characters)
{
    std::string Joined;
    for (const ACharacter* Character : Characters)
    {
        Joined += (Joined.empty() ? "" : ", ") + VNTravellerName(Character);
    }
    return Joined;
}

// 16 random bytes in URL-safe Base64 without padding: 22 characters.
std::string NewTripId()
{
    static constexpr char Alphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-_";
    std::random_device Entropy;
    // Two bytes more than are drawn, left at zero, so that the loop below can take whole groups of
    // three: 18 bytes make 6 groups of 4 characters, 24 in all.
    uint8 Bytes[18] = {};
    for (int32 Index = 0; Index < 16; ++Index)
    {
        Bytes[Index] = static_cast<uint8>(Entropy() & 0xffu);
    }
    std::string Id;
    for (int32 Index = 0; Index < 18; Index += 3)
    {
        const uint32 Group = (uint32(Bytes[Index]) << 16) | (uint32(Bytes[Index + 1]) << 8) | Bytes[Index + 2];
        for (int32 Shift = 18; Shift >= 0; Shift -= 6)
        {
            Id += Alphabet[(Group >> Shift) & 63u];
        }
    }
    // The 128 random bits fill 21 characters and part of the 22nd; the last two come from the zero
    // bytes alone and are cut off.
    Id.resize(22);
    return Id;
}

// Rounds up so that a wait with 0.2 s left reads as 1 s and not as 0 s.
int32 SecondsUp(float Seconds) { return static_cast<int32>(std::ceil(Seconds)); }
} // namespace

// The gateway's own destination wins when this character may go there; otherwise the first one
// listed is taken, and null means there is none. Gateway must not be null.
AVNGateway* UVNTravelSubsystem::ChooseDestination(const ACharacter* Character, AVNGateway* Gateway) const
{
    const std::vector<AVNGateway*> Listed = ListDestinations(Character, Gateway);
    AVNGateway* Own = Gateway->ResolveDestination();
    if (Own && std::find(Listed.begin(), Listed.end(), Own) != Listed.end())
    {
        return Own;
    }
    return Listed.empty() ? nullptr : Listed.front();
}

// A gather is found through its leader being in the character's party, so a mate who joined after
// the countdown began finds it too. The pointer leads into the Gathers vector and is good only
// until a gather is added or erased.
FVNGather* UVNTravelSubsystem::GatherOfParty(const ACharacter* Character)
{
    const std::vector<ACharacter*> Party = PartyOf(Character);
    for (FVNGather& Gather : Gathers)
    {
        const ACharacter* Leader = Gather.Leader.Get();
        if (!Gather.bEnded && Leader && std::find(Party.begin(), Party.end(), Leader) != Party.end())
        {
            return &Gather;
        }
    }
    return nullptr;
}

// The checks in their order; an empty answer lets the start go on. Check 11 alone changes
// something: the gather's own leader calls it off, and that is answered as a refusal.
std::string UVNTravelSubsystem::CheckStart(ACharacter* Character, AVNGateway* Gateway, AVNGateway*& InOutDestination,
                                           bool& bOutCalledOff)
{
    const UWorld* World = GetWorld();
    const UVNGatewaySettings* Settings = GetDefault<UVNGatewaySettings>();
    if (!World || !World->IsServer())
    {
        return "Only the server starts trips.";
    }
    if (!Settings->bGateways)
    {
        return "Gateways are switched off (Project Settings > Vorna > Gateways).";
    }
    UVNTravellerComponent* Traveller = TravellerOf(Character);
    if (!Character || !Gateway || !Traveller)
    {
        return "Nothing to travel with.";
    }
    if (TripOf(Character))
    {
        return "Already in the pathway.";
    }
    const double Now = Traveller->WorldSeconds();
    // A seal can sit on the component or be kept under the player's id, and the longer one counts.
    // With 12 s left on the component and a kept seal until 1030 at time 1000, the wait is 30 s. A
    // player without a kept seal gives a negative number here, which loses to a running seal.
    const float Sealed = std::max(Traveller->SealedSecondsLeft(), static_cast<float>(KeptSealUntil(PlayerIdOf(Character)) - Now));
    if (Sealed > 0.0f)
    {
        return VNPrintf("The gateways are sealed for %d s.", SecondsUp(Sealed));
    }
    if (Settings->bNoTravelInCombat && Traveller->CombatSecondsLeft() > 0.0f)
    {
        return VNPrintf("In combat: the gateways won't open for %d s.", SecondsUp(Traveller->CombatSecondsLeft()));
    }
    // Only a remote destination in another zone is refused; one in the gateway's own zone goes on
    // to the checks below.
    const FVNPlaceRef& Remote = Gateway->RemoteDestination;
    if (!Remote.Gateway.IsNone() && Remote.Zone != UVNOnlineSettings::GetZone(Gateway))
    {
        return VNPrintf("This gateway leads to %s/%s, in another part of the world: not open yet.",
                        Remote.Zone.ToString().c_str(), Remote.Gateway.ToString().c_str());
    }
    // A destination the caller picked must be among those listed for this character. Without a
    // pick one is chosen and written back through the reference, so after an empty answer the
    // caller holds a destination that isn't null.
    if (InOutDestination)
    {
        const std::vector<AVNGateway*> Listed = ListDestinations(Character, Gateway);
        if (std::find(Listed.begin(), Listed.end(), InOutDestination) == Listed.end())
        {
            return VNPrintf("You haven't discovered %s yet: walk there first.", InOutDestination->GatewayName.c_str());
        }
    }
    else if (!(InOutDestination = ChooseDestination(Character, Gateway)))
    {
        return Settings->bDiscovery ? "This gateway can't take you anywhere yet: walk to another gateway to discover it."
                                    : "This gateway leads nowhere.";
    }
    const std::vector<ACharacter*> Party = PartyOf(Character);
    // The party begins with the character, who was checked above, so the search starts at the
    // second entry. This relies on PartyOf never answering with an empty list here.
    if (std::any_of(Party.begin() + 1, Party.end(), [this](const ACharacter* Mate) { return TripOf(Mate) != nullptr; }))
    {
        return "Your party is in the pathway: wait for them to come out.";
    }
    // TickGathers sets the flag while a finished countdown starts its trip; that start must not be
    // refused or called off because of a gather in the party.
    if (!bStartingGather)
    {
        if (FVNGather* Gather = GatherOfParty(Character))
        {
            // The leader's second try at a gateway ends the countdown, while a mate's try leaves
            // it running and only tells them where to stand.
            if (Gather->Leader.Get() == Character)
            {
                CallOffGather(*Gather, VNPrintf("%s called off the trip.", VNTravellerName(Character).c_str()));
                bOutCalledOff = true;
                return "Trip called off.";
            }
            return VNPrintf("Your party is gathering at %s: step into the ring.", NameOf(Gather->Gateway.Get()).c_str());
        }
    }
    return std::string();
}

// True means that a countdown or a trip has begun, so a caller can't take it as proof that the
// character is already in a pathway. OutText may be null and is written only when the answer is
// false. CheckStart fills in Destination when the caller gave none.
bool UVNTravelSubsystem::TryStartTrip(ACharacter* Character, AVNGateway* Gateway, std::string* OutText, AVNGateway* Destination)
{
    bool bCalledOff = false;
    const std::string Refusal = CheckStart(Character, Gateway, Destination, bCalledOff);
    if (!Refusal.empty())
    {
        if (OutText)
        {
            *OutText = Refusal;
        }
        return false;
    }
    const UVNGatewaySettings* Settings = GetDefault<UVNGatewaySettings>();
    const bool bParty = PartyOf(Character).size() > 1;
    // Someone alone gets a countdown only with bGatherCountdownAlone. The last condition keeps a
    // finished countdown from starting another one instead of its trip.
    if (Settings->bGatherCountdown && Settings->GatherSeconds > 0.0f && (bParty || Settings->bGatherCountdownAlone) && !bStartingGather)
    {
        return StartGather(Character, Gateway, Destination);
    }
    return StartTripNow(Character, Gateway, Destination, OutText);
}

// Runs after CheckStart has passed, so the character, its traveller component and both gateways
// are used without null checks.
bool UVNTravelSubsystem::StartGather(ACharacter* Character, AVNGateway* Gateway, AVNGateway* Destination)
{
    const float Seconds = GetDefault<UVNGatewaySettings>()->GatherSeconds;
    FVNGather Gather;
    Gather.Leader = Character;
    Gather.Gateway = Gateway;
    Gather.Destination = Destination;
    Gather.EndsAt = TravellerOf(Character)->WorldSeconds() + Seconds;
    Gathers.push_back(Gather);
    // The view is updated on the stored gather, not on the local one, because the call fills its
    // Shown list, which is needed later to clear the same screens.
    UpdateGatherView(Gathers.back(), true);
    VN_LOG(LogVornaTravel, Log, "%s started a %.0f s gather at %s for %s", VNTravellerName(Character).c_str(), Seconds,
           Gateway->GatewayName.c_str(), Destination->GatewayName.c_str());
    return true;
}

// The character always goes and stands first in the answer. Each mate is tested in turn and stays
// behind with the first reason that fits. Reasons are only collected here, because the trip may
// still fail to open.
std::vector<ACharacter*> UVNTravelSubsystem::ChooseGoers(ACharacter* Character, AVNGateway* Gateway, AVNGateway* Destination,
                                                         std::vector<std::pair<ACharacter*, std::string>>& OutLeftBehind) const
{
    const UVNGatewaySettings* Settings = GetDefault<UVNGatewaySettings>();
    const std::vector<ACharacter*> Party = PartyOf(Character);
    std::vector<ACharacter*> Goers{Character};
    for (auto Mate = Party.begin() + 1; Mate != Party.end(); ++Mate)
    {
        const UVNTravellerComponent* Traveller = TravellerOf(*Mate);
        const double Now = Traveller->WorldSeconds();
        std::string Why;
        // A mate with no health left gets the same text as a sealed one. The seal is looked up on
        // the component and under the player's id, as in CheckStart.
        if (HealthOf(*Mate) <= 0.0f || Traveller->SealedSecondsLeft() > 0.0f || KeptSealUntil(PlayerIdOf(*Mate)) > Now)
        {
            Why = "Your party went into the pathway without you: the gateways are sealed for you.";
        }
        else if (Settings->bNoTravelInCombat && Traveller->CombatSecondsLeft() > 0.0f)
        {
            // A fight elsewhere is not cut short by a mate's trip.
            Why = "Your party went into the pathway without you: you are in combat.";
        }
        else if (Settings->bPartyMustGather &&
                 FVector::Dist2D((*Mate)->GetActorLocation(), Gateway->GetActorLocation()) > Settings->GatherRadius * 100.0)
        {
            // GatherRadius is in metres and locations are in units of a hundredth of that, so a
            // radius of 8 reaches 800 units. The distance is flat: a mate on a ledge above the
            // gateway still counts as near.
            Why = VNPrintf("Your party went into the pathway from %s without you: stand by the gateway to go along.",
                           Gateway->GatewayName.c_str());
        }
        else if (Settings->bDiscovery && !Traveller->HasDiscovered(Destination))
        {
            Why = VNPrintf("Your party went to %s without you: you haven't been there on foot yet, so the gateways can't take you.",
                           Destination->GatewayName.c_str());
        }
        if (Why.empty())
        {
            Goers.push_back(*Mate);
        }
        else
        {
            OutLeftBehind.emplace_back(*Mate, Why);
        }
    }
    return Goers;
}

// Takes the lowest lane no trip holds: with trips in lanes 0 and 2 the answer is 1. The loop ends
// because there are finitely many trips, so at most as many lanes are taken. A trip holds its lane
// for as long as it stays in Trips.
int32 UVNTravelSubsystem::FreeLane() const
{
    for (int32 Lane = 0;; ++Lane)
    {
        if (std::none_of(Trips.begin(), Trips.end(), [Lane](const std::unique_ptr<FVNTrip>& Trip) { return Trip->Lane == Lane; }))
        {
            return Lane;
        }
    }
}

// Zero stands for a corridor that isn't generated. Otherwise the seed is either drawn anew for
// each trip or worked out from both places and the current rotation period, so that trips over the
// same route in the same period get the same inputs.
int32 UVNTravelSubsystem::CorridorSeed(const AVNGateway* Gateway, const AVNGateway* Destination)
{
    const UVNGenerationSettings* Generation = GetDefault<UVNGenerationSettings>();
    if (!Generation->bGenerate)
    {
        return 0;
    }
    if (Generation->SeedSource == EVNSeedSource::PerTrip)
    {
        // This draws from the subsystem's own Random, which SeedRandom can pin, so an extra draw
        // made earlier changes the corridor that a pinned seed leads to.
        return 1 + static_cast<int32>(Random.GetFraction() * 2147483648.0);
    }
    // Places, not bare ids: two gateways without ids still meet different corridors.
    const int64 Period = Vorna::Corridor::RotationPeriod(FDateTime::UtcNow(), Generation->RotationDays);
    return Vorna::Corridor::RouteSeed(Gateway->GetPlace().Gateway.ToString(), Destination->GetPlace().Gateway.ToString(), Period);
}

// Chooses who goes, then opens the trip and moves them in. When no trip opens, nobody has been
// moved and the mates hear nothing.
bool UVNTravelSubsystem::StartTripNow(ACharacter* Character, AVNGateway* Gateway, AVNGateway* Destination, std::string* OutText)
{
    std::vector<std::pair<ACharacter*, std::string>> LeftBehind;
    const std::vector<ACharacter*> Goers = ChooseGoers(Character, Gateway, Destination, LeftBehind);
    const FVNTrip* Started = OpenTrip(Goers, Gateway, Destination, true);
    if (!Started)
    {
        if (OutText)
        {
            *OutText = "The pathway didn't open.";
        }
        return false;
    }
    // Only now that the trip exists are the mates left behind told of it.
    for (const auto& [Mate, Why] : LeftBehind)
    {
        TravellerOf(Mate)->ShowMessage(Why, 6.0f);
    }
    return true;
}

// Puts characters on a trip without the checks of CheckStart and without moving them. Null
// entries, characters without a traveller component and those already on a trip are passed over.
// The trip is counted from the gateway nearest to the first one left; with no goers or no gateway
// nothing happens.
void UVNTravelSubsystem::AddTripMembers(const std::vector<ACharacter*>& Characters)
{
    std::vector<ACharacter*> Goers;
    for (ACharacter* Character : Characters)
    {
        if (Character && TravellerOf(Character) && !TripOf(Character))
        {
            Goers.push_back(Character);
        }
    }
    AVNGateway* Nearest = nullptr;
    // With no goers the loop runs over an empty list, so front() below is never called on an empty
    // vector.
    for (AVNGateway* Gateway : Goers.empty() ? std::vector<AVNGateway*>() : GetWorld()->GetActorsOfClass<AVNGateway>())
    {
        const FVector Here = Goers.front()->GetActorLocation();
        if (!Nearest || FVector::DistSquared(Here, Gateway->GetActorLocation()) < FVector::DistSquared(Here, Nearest->GetActorLocation()))
        {
            Nearest = Gateway;
        }
    }
    if (Nearest)
    {
        AVNGateway* Destination = Nearest->ResolveDestination();
        // A gateway that leads nowhere serves as its own destination, because OpenTrip reads from
        // the destination without a null check.
        OpenTrip(Goers, Nearest, Destination ? Destination : Nearest, false);
    }
}

// Builds the corridor first and the trip after it, so a pathway that fails to spawn answers null
// before any trip or member has changed. Goers must be characters with a traveller component and
// not yet on a trip. The answer belongs to Trips. With bPlace false the members join where they
// stand.
FVNTrip* UVNTravelSubsystem::OpenTrip(const std::vector<ACharacter*>& Goers, AVNGateway* Gateway, AVNGateway* Destination, bool bPlace)
{
    const int32 Lane = FreeLane();
    const float Distance = RouteDistance(Gateway, Destination);
    const float Length = GetDefault<UVNPathwaySettings>()->CorridorLength(Distance);
    FActorSpawnParameters Params;
    Params.SpawnCollisionHandlingOverride = ESpawnActorCollisionHandlingMethod::AlwaysSpawn;
    AVNPathway* Pathway = GetWorld()->SpawnActor<AVNPathway>(FTransform(LaneOrigin(Lane)), Params);
    if (!Pathway)
    {
        return nullptr;
    }
    Pathway->SetLeadsTo(Destination);
    FVNCorridorRequest Request;
    Request.Seed = CorridorSeed(Gateway, Destination);
    Request.TripDistance = Distance;
    Request.TargetSeconds = GetDefault<UVNGenerationSettings>()->TargetTripMinutes * 60.0f;
    // Length is in metres and is handed on in world units: 400 m goes in as 40000. The number of
    // goers goes in too, so it must be settled before the build.
    Pathway->BuildCorridor(Length * 100.0f, static_cast<int32>(Goers.size()), Request);

    auto Trip = std::make_unique<FVNTrip>();
    Trip->From = Gateway;
    Trip->To = Destination;
    Trip->Pathway = Pathway;
    // Locations, exits and the name are copied into the trip, so later steps such as
    // SafeLocationFor can use them without asking the gateway.
    Trip->FromLocation = Gateway->GetActorLocation();
    Trip->FromExit = Gateway->ExitPoint();
    Trip->ToLocation = Destination->GetActorLocation();
    Trip->ToExit = Destination->ExitPoint();
    Trip->ToForward = Destination->GetActorForwardVector();
    Trip->ToName = Destination->GatewayName;
    Trip->Lane = Lane;
    Trip->TripId = NewTripId();
    Trip->PartySize = static_cast<int32>(Goers.size());
    Trip->NextBarrier = GetDefault<UVNPathwaySettings>()->BarrierFirstDelay;
    // Both lists get one zeroed slot for each creature kind in the settings at this moment.
    const size_t Kinds = GetDefault<UVNCreatureSettings>()->Kinds.size();
    Trip->KindTimers.assign(Kinds, 0.0f);
    Trip->KindSpawned.assign(Kinds, 0);
    // Starting at the largest float lets a test for a minimum time since the last spawn pass at
    // once, as nothing has spawned yet.
    Trip->SinceSpawn = std::numeric_limits<float>::max();
    Trip->PaceLeft = GetDefault<UVNPathwaySettings>()->WaveEvery;
    Trip->PartyLevel = PartyLevel(Goers);
    Trips.push_back(std::move(Trip));
    // The local pointer is empty after the move, so the trip is reached through the list from here
    // on. The list holds pointers, so this reference stays good when other trips are added.
    FVNTrip& Started = *Trips.back();
    EnterMembers(Started, Goers, Length, Distance, bPlace);
    UpdateTripViews(Started);
    VN_LOG(LogVornaTravel, Log, "Trip from %s to %s, lane %d, %.0f m, party level %.1f: %s", Gateway->GatewayName.c_str(),
           Destination->GatewayName.c_str(), Lane, Length, Started.PartyLevel, JoinNames(Goers).c_str());
    return &Started;
}

// Records each goer as a member, clears what an earlier trip left on its component and, with
// bPlace, stands the party in rows at the corridor's start. The trip's pathway must be built
// already, since its width and start point are read here.
void UVNTravelSubsystem::EnterMembers(FVNTrip& Trip, const std::vector<ACharacter*>& Goers, float Length, float Distance, bool bPlace)
{
    const AVNPathway* Pathway = Trip.Pathway.Get();
    const double Width = std::max(200.0, static_cast<double>(Pathway->GetBuiltWidth()));
    const FVector Start = Pathway->StartPoint();
    const int32 Count = static_cast<int32>(Goers.size());
    // Places are 160 units apart, and 0.00625 is one 160th. A width of 900 gives 740 / 160 = 4.6,
    // so 4 columns, whose outer places are 210 units from the edges. The narrowest width of 200
    // gives 0, which is raised to 1 so that the divisions below have a divisor.
    const int32 Columns = std::max(1, static_cast<int32>(std::floor((Width - 160.0) * 0.00625)));
    const std::string Together = Count >= 2 ? " Your party is with you." : "";
    for (int32 Index = 0; Index < Count; ++Index)
    {
        ACharacter* Member = Goers[static_cast<size_t>(Index)];
        UVNTravellerComponent* Traveller = TravellerOf(Member);
        // The component outlives the trip, so held keys, the death mark and progress start clean
        // here; EntryHealth records the health the member came in with.
        Traveller->EntryHealth = HealthOf(Member);
        Traveller->AbortHeldSeconds = 0.0f;
        Traveller->bAbortHeld = false;
        Traveller->bDied = false;
        Traveller->TripProgress = 0.0f;
        Trip.Members.push_back(FVNTripMember{Member, PlayerIdOf(Member), VNTravellerName(Member)});
        // The hook is optional, and it runs before the move so that held work ends where the
        // character was. Members who stay where they are keep their work.
        if (Hooks.ReleaseWork && bPlace)
        {
            Hooks.ReleaseWork(*Member);
        }
        const int32 Row = Index / Columns;
        const int32 Place = Index % Columns;
        // The last row is centred on its own members. Six goers in 4 columns stand at -240, -80,
        // 80 and 240 in the first row, and at -80 and 80 in the second, 160 units further along X.
        const int32 InRow = std::min(Count - Columns * Row, Columns);
        const FVector Point = Start + FVector(Row * 160.0, (Place - (InRow - 1) * 0.5) * 160.0, 0.0);
        if (bPlace)
        {
            // The look point lies 1000 units ahead along X, so all members face the same way and
            // not a common point.
            PlaceCharacter(Member, Point, Point + FVector(1000.0, 0.0, 0.0));
        }
        Traveller->ShowMessage(VNPrintf("The pathway to %s: %.0f m here instead of %.0f m.%s Don't linger.", Trip.ToName.c_str(),
                                        Length, Distance, Together.c_str()), 5.0f);
    }
}

// Showing writes the party of this moment into Shown; hiding goes by that record, so a mate who
// has left the party since then still loses the countdown.
void UVNTravelSubsystem::UpdateGatherView(FVNGather& Gather, bool bShow)
{
    if (bShow)
    {
        Gather.Shown.clear();
        for (ACharacter* Member : PartyOf(Gather.Leader.Get()))
        {
            Gather.Shown.emplace_back(Member);
        }
    }
    // Those shown the countdown are cleared, even when its leader is gone.
    for (const TWeakObjectPtr<ACharacter>& Member : Gather.Shown)
    {
        if (UVNTravellerComponent* Traveller = TravellerOf(Member.Get()))
        {
            // An end time of zero and empty names are what clears the countdown.
            Traveller->Shown.GatherUntil = bShow ? Gather.EndsAt : 0.0;
            Traveller->Shown.GatherTo = bShow ? NameOf(Gather.Destination.Get()) : std::string();
            Traveller->Shown.GatherAt = bShow ? NameOf(Gather.Gateway.Get()) : std::string();
        }
    }
}

// Clears the countdown and tells everyone who was shown it. The gather is only marked as ended and
// stays in the list, because callers still hold references into it; TickGathers erases it later.
void UVNTravelSubsystem::CallOffGather(FVNGather& Gather, const std::string& Text)
{
    UpdateGatherView(Gather, false);
    for (const TWeakObjectPtr<ACharacter>& Member : Gather.Shown)
    {
        if (UVNTravellerComponent* Traveller = TravellerOf(Member.Get()))
        {
            Traveller->ShowMessage(Text, 4.0f);
        }
    }
    Gather.bEnded = true;
    Gather.Leader = nullptr;
}

// Ends each gather that can't go on and starts the trip of each one whose time is up. The start
// runs through TryStartTrip again, so a seal or a fight that began during the countdown still
// refuses it, and who goes along is decided at the end, not at the beginning.
void UVNTravelSubsystem::TickGathers()
{
    const UVNGatewaySettings* Settings = GetDefault<UVNGatewaySettings>();
    // By index: a gather's trip start may not add gathers, but keep the loop safe if it ever does.
    for (size_t Index = 0; Index < Gathers.size(); ++Index)
    {
        FVNGather& Gather = Gathers[Index];
        ACharacter* Leader = Gather.Leader.Get();
        AVNGateway* Gateway = Gather.Gateway.Get();
        AVNGateway* Destination = Gather.Destination.Get();
        if (Gather.bEnded)
        {
            continue;
        }
        if (IsGone(Leader) || !Gateway || !Destination)
        {
            // Its countdown must not stay on the party's screens.
            CallOffGather(Gather, "The trip was called off.");
        }
        else if (HealthOf(Leader) <= 0.0f || TripOf(Leader))
        {
            CallOffGather(Gather, "The trip was called off.");
        }
        else if (FVector::Dist2D(Gateway->GetActorLocation(), Leader->GetActorLocation()) >
                 std::max(Settings->GatherRadius, Settings->InteractRange) * 100.0)
        {
            // The larger of the two ranges counts, so a leader who used the gateway from the edge
            // of InteractRange isn't called off at once when GatherRadius is smaller. With 3 and 5
            // m the limit is 500 units.
            CallOffGather(Gather, VNPrintf("%s walked away from the gateway: trip called off.", VNTravellerName(Leader).c_str()));
        }
        else if (Gather.EndsAt <= TravellerOf(Leader)->WorldSeconds())
        {
            UpdateGatherView(Gather, false);
            // Marked before the start, so that the gather is already over for GatherOfParty while
            // the trip opens. Gather must not be used after TryStartTrip, since the reference
            // would dangle if the list grew.
            Gather.bEnded = true;
            const bool bWas = bStartingGather;
            bStartingGather = true;
            std::string Text;
            if (!TryStartTrip(Leader, Gateway, &Text, Destination))
            {
                // The leader pressed nothing at this moment, so a refusal has no caller to show it
                // and is sent as a message.
                TravellerOf(Leader)->ShowMessage(Text, 5.0f);
            }
            bStartingGather = bWas;
        }
    }
    // Ended gathers are erased in one go after the loop, which keeps its indices right.
    Gathers.erase(std::remove_if(Gathers.begin(), Gathers.end(), [](const FVNGather& Gather) { return Gather.bEnded; }), Gathers.end());
}
