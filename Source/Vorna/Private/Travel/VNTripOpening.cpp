// Opening a trip: who of the party goes along (and why the rest stay), the
// lane and the corridor's build, the trip's record, and the party's places in
// the corridor.
#include "VNTripStarts.h"

#include "VNGatewayDirectory.h"
#include "VNRouteCache.h"
#include "VNTravelParts.h"
#include "VNTravelPlayers.h"
#include "VNTripList.h"
#include "VNTripRunner.h"

#include "Vorna/Settings/VNCreatureSettings.h"
#include "Vorna/Settings/VNGatewaySettings.h"
#include "Vorna/Settings/VNGenerationSettings.h"
#include "Vorna/Settings/VNPathwaySettings.h"
#include "Vorna/Settings/VornaLog.h"
#include "Vorna/Travel/Planning/VNRouteSeed.h"
#include "Vorna/Travel/VNPathway.h"
#include "Vorna/Travel/VNTravelSubsystem.h"

#include "Core/Format.h"
#include "Core/RandomStream.h"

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
        Joined += (Joined.empty() ? "" : ", ") + PlayerNameOf(Character);
    }
    return Joined;
}

// 16 random bytes in URL-safe Base64 without padding: 22 characters.
std::string NewTripId()
{
    static constexpr char Alphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-_";
    std::random_device Entropy;
    // Two bytes more than are filled: they stay zero and round 16 up to 18, so the loop below can
    // read whole groups of three.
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
    // 18 bytes gave 24 characters, the last two of them made wholly from the zero bytes, so
    // cutting them loses none of the randomness.
    Id.resize(22);
    return Id;
}

// Where the gateways stood and put travellers at the start, for when one is gone later.
void NoteGateways(FVNTrip& Trip, AVNGateway& From, AVNGateway& To)
{
    Trip.From = &From;
    Trip.To = &To;
    Trip.FromLocation = From.GetActorLocation();
    Trip.FromExit = From.ExitPoint();
    Trip.ToLocation = To.GetActorLocation();
    Trip.ToExit = To.ExitPoint();
    Trip.ToForward = To.GetActorForwardVector();
    Trip.ToName = To.GatewayName;
}
} // namespace

// Returns the first reason that applies, or an empty string when the mate may go along, so the
// order of the checks decides which message a mate with several reasons gets. The checks for
// combat, gathering and discovery each count just when their setting is on.
std::string FVNTripStarts::WhyLeftBehind(const ACharacter& Mate, const AVNGateway& Gateway, const AVNGateway& Destination) const
{
    const UVNGatewaySettings* Settings = GetDefault<UVNGatewaySettings>();
    const UVNTravellerComponent* Traveller = TravellerOf(&Mate);
    if (HealthOf(&Mate) <= 0.0f || SealedUntil(Mate) > Traveller->WorldSeconds())
    {
        return "Your party went into the pathway without you: the gateways are sealed for you.";
    }
    if (Settings->bNoTravelInCombat && Traveller->CombatSecondsLeft() > 0.0f)
    {
        // A fight elsewhere is not cut short by a mate's trip.
        return "Your party went into the pathway without you: you are in combat.";
    }
    // Measured on the ground plane, so a difference in height doesn't count. The radius is in
    // metres: 15 allows 1500 units.
    if (Settings->bPartyMustGather &&
        FVector::Dist2D(Mate.GetActorLocation(), Gateway.GetActorLocation()) > Settings->GatherRadius * 100.0)
    {
        return VNPrintf("Your party went into the pathway from %s without you: stand by the gateway to go along.",
                        Gateway.GatewayName.c_str());
    }
    if (Settings->bDiscovery && !Traveller->HasDiscovered(&Destination))
    {
        return VNPrintf("Your party went to %s without you: you haven't been there on foot yet, so the gateways can't take you.",
                        Destination.GatewayName.c_str());
    }
    return std::string();
}

std::vector<ACharacter*> FVNTripStarts::ChooseGoers(ACharacter* Character, AVNGateway* Gateway, AVNGateway* Destination,
                                                    FLeftBehind& OutLeftBehind) const
{
    const std::vector<ACharacter*> Party = Parts.Players.PartyOf(Character);
    std::vector<ACharacter*> Goers{Character};
    // Starts at the second entry, as the first is taken to be Character, who is already among the
    // goers. PartyOf must therefore give at least one entry with the starter in front; otherwise a
    // mate would be passed over unasked.
    for (auto Mate = Party.begin() + 1; Mate != Party.end(); ++Mate)
    {
        std::string Why = WhyLeftBehind(**Mate, *Gateway, *Destination);
        if (Why.empty())
        {
            Goers.push_back(*Mate);
        }
        else
        {
            OutLeftBehind.emplace_back(*Mate, std::move(Why));
        }
    }
    return Goers;
}

// Picks the seed in one of three ways: 0 when generation is off, a random draw for each trip, or
// one made from the two gateways' ids and the current rotation period, without any draw.
int32 FVNTripStarts::CorridorSeed(const AVNGateway* Gateway, const AVNGateway* Destination)
{
    const UVNGenerationSettings* Generation = GetDefault<UVNGenerationSettings>();
    if (!Generation->bGenerate)
    {
        return 0;
    }
    if (Generation->SeedSource == EVNSeedSource::PerTrip)
    {
        // The added 1 keeps a drawn seed apart from the 0 returned above: a fraction of 0 gives 1,
        // and 0.5 gives 1073741825.
        return 1 + static_cast<int32>(Parts.Random.GetFraction() * 2147483648.0);
    }
    // Places, not bare ids: two gateways without ids still meet different corridors.
    const int64 Period = Vorna::Corridor::RotationPeriod(FDateTime::UtcNow(), Generation->RotationDays);
    return Vorna::Corridor::RouteSeed(Gateway->GetPlace().Gateway.ToString(), Destination->GetPlace().Gateway.ToString(), Period);
}

FVector FVNTripStarts::LaneOrigin(int32 Lane) const
{
    // Lanes lie twice the creatures' and barriers' 400 m relevancy apart: no party receives another's.
    const double Depth = static_cast<double>(GetDefault<UVNPathwaySettings>()->DepthBelowWorld) * 100.0;
    // Lane 0 lies straight below the gateways' centre and each further lane one spacing along Y,
    // so two trips with different lane numbers don't share a place. The corridors themselves run
    // along X.
    return Parts.Gateways.Centre() + FVector(0.0, static_cast<double>(Lane) * UVNTravelSubsystem::LaneSpacing, -Depth);
}

bool FVNTripStarts::StartNow(ACharacter* Character, AVNGateway* Gateway, AVNGateway* Destination, std::string* OutText)
{
    FLeftBehind LeftBehind;
    const std::vector<ACharacter*> Goers = ChooseGoers(Character, Gateway, Destination, LeftBehind);
    // On failure the reasons gathered in LeftBehind are dropped, since no mate has missed
    // anything.
    if (!Open(Goers, Gateway, Destination, true))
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

// Opens one trip for characters who are left where they stand. Entries that are null, have no
// traveller component or are already in a trip are passed over, and none of the party checks in
// WhyLeftBehind is made. The gateway nearest the first of the remaining ones serves for all of
// them.
void FVNTripStarts::AddMembers(const std::vector<ACharacter*>& Characters)
{
    std::vector<ACharacter*> Goers;
    for (ACharacter* Character : Characters)
    {
        if (Character && TravellerOf(Character) && !Parts.Trips.TripOf(Character))
        {
            Goers.push_back(Character);
        }
    }
    AVNGateway* Nearest = Goers.empty() ? nullptr : Parts.Gateways.NearestTo(Goers.front()->GetActorLocation());
    if (Nearest)
    {
        AVNGateway* Destination = Nearest->ResolveDestination();
        // A gateway that leads nowhere stands in as its own destination, because Open needs two
        // gateways to note.
        Open(Goers, Nearest, Destination ? Destination : Nearest, false);
    }
}

// Spawns and builds the corridor before the trip is recorded, as the record takes its pathway, and
// Enter reads the built width and start point. Returns null, with nothing added to the list, when
// the pathway can't be spawned. With bPlace false the goers become members without being moved.
FVNTrip* FVNTripStarts::Open(const std::vector<ACharacter*>& Goers, AVNGateway* Gateway, AVNGateway* Destination, bool bPlace)
{
    // The lane isn't reserved until the trip is added below, so no other trip may be opened
    // between these two steps.
    const int32 Lane = Parts.Trips.FreeLane();
    const float Distance = Parts.Routes.RouteDistance(Gateway, Destination);
    const float Length = GetDefault<UVNPathwaySettings>()->CorridorLength(Distance);
    FActorSpawnParameters Params;
    Params.SpawnCollisionHandlingOverride = ESpawnActorCollisionHandlingMethod::AlwaysSpawn;
    AVNPathway* Pathway = Owner.GetWorld()->SpawnActor<AVNPathway>(FTransform(LaneOrigin(Lane)), Params);
    if (!Pathway)
    {
        return nullptr;
    }
    Pathway->SetLeadsTo(Destination);
    FVNCorridorRequest Request;
    Request.Seed = CorridorSeed(Gateway, Destination);
    Request.TripDistance = Distance;
    Request.TargetSeconds = GetDefault<UVNGenerationSettings>()->TargetTripMinutes * 60.0f;
    // Length is in metres, as the messages and the log show it, while the corridor is built in
    // centimetres.
    Pathway->BuildCorridor(Length * 100.0f, static_cast<int32>(Goers.size()), Request);

    auto Trip = std::make_unique<FVNTrip>();
    NoteGateways(*Trip, *Gateway, *Destination);
    Trip->Pathway = Pathway;
    Trip->Lane = Lane;
    Trip->TripId = NewTripId();
    Trip->PartySize = static_cast<int32>(Goers.size());
    Trip->NextBarrier = GetDefault<UVNPathwaySettings>()->BarrierFirstDelay;
    const size_t Kinds = GetDefault<UVNCreatureSettings>()->Kinds.size();
    // One timer and one count for each configured creature kind, so that the kind's index fits all
    // three lists.
    Trip->KindTimers.assign(Kinds, 0.0f);
    Trip->KindSpawned.assign(Kinds, 0);
    // The largest float stands for a last spawn infinitely long ago, so the start of the trip
    // isn't taken for a recent spawn.
    Trip->SinceSpawn = std::numeric_limits<float>::max();
    Trip->PaceLeft = GetDefault<UVNPathwaySettings>()->WaveEvery;
    Trip->PartyLevel = Parts.Players.PartyLevel(Goers);
    // Ownership passes to the list and the local pointer is null from here on; Started is the way
    // to reach the trip.
    FVNTrip& Started = Parts.Trips.Add(std::move(Trip));
    Enter(Started, Goers, Length, Distance, bPlace);
    // Fills the members' views at once, so they don't have to wait for the trip's first frame.
    Parts.Runner.UpdateViews(Started);
    VN_LOG(LogVornaTravel, Log, "Trip from %s to %s, lane %d, %.0f m, party level %.1f: %s", Gateway->GatewayName.c_str(),
           Destination->GatewayName.c_str(), Lane, Length, Started.PartyLevel, JoinNames(Goers).c_str());
    return &Started;
}

// Records the goers and sets them out in rows across the corridor, 160 apart, each row centred on
// the start point and the next one further along X. The pathway must already be built and the
// goers must have traveller components, as neither is checked here.
void FVNTripStarts::Enter(FVNTrip& Trip, const std::vector<ACharacter*>& Goers, float Length, float Distance, bool bPlace)
{
    const AVNPathway* Pathway = Trip.Pathway.Get();
    const double Width = std::max(200.0, static_cast<double>(Pathway->GetBuiltWidth()));
    const FVector Start = Pathway->StartPoint();
    const int32 Count = static_cast<int32>(Goers.size());
    // 0.00625 is 1/160, and one spacing is kept free at the sides: a width of 640 gives (640 -
    // 160) / 160 = 3 columns. The narrowest width of 200 gives 0.25, which rounds down to 0 and is
    // raised to 1, so the division by Columns below can't be by zero.
    const int32 Columns = std::max(1, static_cast<int32>(std::floor((Width - 160.0) * 0.00625)));
    const std::string Together = Count >= 2 ? " Your party is with you." : "";
    for (int32 Index = 0; Index < Count; ++Index)
    {
        ACharacter* Character = Goers[static_cast<size_t>(Index)];
        FVNTripMember Member;
        Member.Character = Character;
        Member.PlayerId = Parts.Players.PlayerIdOf(Character);
        Member.Name = PlayerNameOf(Character);
        // Noted before the character is moved, since this is the value PutBack restores on
        // leaving.
        Member.EntryHealth = HealthOf(Character);
        Trip.Members.push_back(Member);
        if (bPlace)
        {
            Parts.Players.ReleaseWork(*Character);
        }
        const int32 Row = Index / Columns;
        const int32 Place = Index % Columns;
        // The last row may be short and is centred by its own number. With 5 goers in 3 columns
        // the first row stands at -160, 0 and 160, and the second holds 2, at -80 and 80.
        const int32 InRow = std::min(Count - Columns * Row, Columns);
        const FVector Point = Start + FVector(Row * 160.0, (Place - (InRow - 1) * 0.5) * 160.0, 0.0);
        if (bPlace)
        {
            Parts.Players.Place(Character, Point, Point + FVector(1000.0, 0.0, 0.0));
        }
        TravellerOf(Character)->ShowMessage(VNPrintf("The pathway to %s: %.0f m here instead of %.0f m.%s Don't linger.",
                                                     Trip.ToName.c_str(), Length, Distance, Together.c_str()),
                                            5.0f);
    }
}
