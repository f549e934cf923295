/*
 * Runs the server's trips frame by frame and is the one door through which other code reaches
 * them. The work is done by the stages, which share this object's hooks and random stream; most
 * methods here pass a call to the stage that owns the matter. Start-up preloads assets in game
 * worlds and, on the server, names gateways without an id. When a pawn is possessed, a seal kept
 * for its player is put back on it.
 */
#include "Vorna/Travel/VNTravelSubsystem.h"

#include "VNTravelParts.h"
#include "VNTravelStages.h"

#include "Vorna/Settings/VNGatewaySettings.h"
#include "Vorna/Settings/VornaLog.h"
#include "Vorna/Travel/VNDropPoints.h"
#include "Vorna/Travel/VNGateway.h"
#include "Vorna/Travel/VNPathway.h"
#include "Vorna/Travel/VNTravelPreload.h"

#include "World/World.h"

#include "Object/DeveloperSettings.h"

#include "Core/FrameStats.h"

#include <random>

VN_IMPLEMENT_CLASS(UVNTravelSubsystem)

using namespace Vorna::TravelParts;

namespace
{
// Trips' frames: gathers, clocks, pace, catch-up, spawning and barriers.
const FFrameStat TravelStat("Travel");
} // namespace

UVNTravelSubsystem::UVNTravelSubsystem()
{
    // Every server start draws other corridors, elites and drops; tests pin it with SeedRandom.
    std::random_device Entropy;
    // The mask keeps 31 bits, so the cast can't give a negative seed.
    Random.Initialize(static_cast<int32>(Entropy() & 0x7fffffffu));
    // The stages take references to this object's members in their constructors, so they are built
    // in the body, once those members exist.
    Stages = std::make_unique<FVNTravelStages>(*this);
}

// Defined here because the unique pointer needs the full FVNTravelStages type to delete it, and
// the header of the stages is included in this file.
UVNTravelSubsystem::~UVNTravelSubsystem() = default;

UVNTravelSubsystem* UVNTravelSubsystem::Get(const UWorld* World)
{
    return World ? World->GetSubsystem<UVNTravelSubsystem>() : nullptr;
}

void UVNTravelSubsystem::Initialize()
{
    Super::Initialize();
    GetWorld()->OnPawnPossessed.AddUObject(this, &UVNTravelSubsystem::RestoreKeptSeal);
}

void UVNTravelSubsystem::Deinitialize()
{
    // The delegate holds this object, so the binding made in Initialize is taken off before the
    // teardown goes on.
    GetWorld()->OnPawnPossessed.RemoveAll(this);
    Super::Deinitialize();
}

// Preloading runs in every game world, clients included; the look at the gateways that follows is
// for the server alone.
void UVNTravelSubsystem::OnWorldBeginPlay()
{
    Super::OnWorldBeginPlay();
    const UWorld* World = GetWorld();
    if (World && World->IsGameWorld())
    {
        const std::vector<Vorna::TravelPreload::FEntry> Preload = Vorna::TravelPreload::Gather(*World);
        if (!Preload.empty())
        {
            const int Loaded = Vorna::TravelPreload::Load(Preload);
            VN_LOG(LogVornaTravel, Log, "Preloaded %d of %d assets for trips", Loaded, static_cast<int>(Preload.size()));
        }
    }
    if (!World || !World->IsServer())
    {
        return;
    }
    // Route seeds and discovered places rest on gateway ids; unnamed ones fall back to their names.
    for (const AVNGateway* Gateway : Stages->Gateways.All())
    {
        if (Gateway->GatewayId.IsNone())
        {
            VN_LOG(LogVornaTravel, Warning, "Gateway %s has no GatewayId: its place and corridors follow its name (%s)",
                   Gateway->GetName().c_str(), Gateway->GetPlace().Gateway.ToString().c_str());
        }
    }
}

// Works on the server only, in a fixed order: places are discovered, countdowns run, then each
// trip moves on. A trip opened by a countdown therefore gets its first tick in the same frame, and
// trips left without members are finished at the end.
void UVNTravelSubsystem::Tick(float DeltaSeconds)
{
    const FScopedFrameStat Scope(TravelStat);
    const UWorld* World = GetWorld();
    if (!World || !World->IsServer())
    {
        return;
    }
    // Gathering the travellers walks every player: with discovery off nothing needs them each frame.
    if (GetDefault<UVNGatewaySettings>()->bDiscovery)
    {
        Stages->Gateways.DiscoverNear(Stages->Players.Travellers());
    }
    Stages->Gathers.Tick();
    // By index with the count read anew: a member's arrival may never add a trip, but stay safe.
    for (size_t Index = 0; Index < Stages->Trips.Num(); ++Index)
    {
        Stages->Runner.Tick(Stages->Trips.At(Index), DeltaSeconds);
    }
    // Finish runs while the trip is still in the list, and the removal waits until after the loop,
    // so nothing is erased under the iteration.
    for (const std::unique_ptr<FVNTrip>& Trip : Stages->Trips.All())
    {
        if (Trip->Members.empty())
        {
            Stages->Exit.Finish(*Trip);
        }
    }
    Stages->Trips.RemoveEmpty();
}

// A new character starts without the seal its player earned on an earlier one, so the kept seal is
// copied over at possession. A character on a trip is left alone.
void UVNTravelSubsystem::RestoreKeptSeal(APawn* Pawn)
{
    const UWorld* World = GetWorld();
    ACharacter* Character = Cast<ACharacter>(Pawn);
    UVNTravellerComponent* Traveller = TravellerOf(Character);
    // Mostly nothing is kept: then no player's id (a walk over the controllers) is worked out.
    if (Stages->Seals.IsEmpty() || !World || !World->IsServer() || !Traveller || Stages->Trips.TripOf(Character))
    {
        return;
    }
    // Ended seals go first, so an old one isn't put back on the character.
    Stages->Seals.ForgetEnded(ServerSecondsOf(*this));
    Stages->Seals.RestoreOn(*Traveller, Stages->Players.PlayerIdOf(Character));
}

// The gathers stage comes back through here too, by the callback it was given in FVNTravelStages.
bool UVNTravelSubsystem::TryStartTrip(ACharacter* Character, AVNGateway* Gateway, std::string* OutText, AVNGateway* Destination)
{
    return Stages->Starts.TryStart(Character, Gateway, OutText, Destination);
}

void UVNTravelSubsystem::AddTripMembers(const std::vector<ACharacter*>& Characters)
{
    Stages->Starts.AddMembers(Characters);
}

std::vector<AVNGateway*> UVNTravelSubsystem::ListDestinations(const ACharacter* Character, const AVNGateway* Gateway) const
{
    return Stages->Gateways.ListDestinations(Character, Gateway);
}

std::vector<ACharacter*> UVNTravelSubsystem::PartyOf(const ACharacter* Character) const
{
    return Stages->Players.PartyOf(Character);
}

float UVNTravelSubsystem::PartyLevel(const std::vector<ACharacter*>& Characters) const
{
    return Stages->Players.PartyLevel(Characters);
}

FVector UVNTravelSubsystem::LaneOrigin(int32 Lane) const
{
    return Stages->Starts.LaneOrigin(Lane);
}

void UVNTravelSubsystem::PlaceCharacter(ACharacter* Character, const FVector& Point, const FVector& LookAt)
{
    Stages->Players.Place(Character, Point, LookAt);
}

const FVNWalkingRoute* UVNTravelSubsystem::GetRoute(const AVNGateway* From, const AVNGateway* To)
{
    return Stages->Routes.GetRoute(From, To);
}

float UVNTravelSubsystem::RouteDistance(const AVNGateway* From, const AVNGateway* To)
{
    return Stages->Routes.RouteDistance(From, To);
}

void UVNTravelSubsystem::CallOffGather(FVNGather& Gather, const std::string& Text)
{
    Stages->Gathers.CallOff(Gather, Text);
}

const std::vector<FVNGather>& UVNTravelSubsystem::GetGathers() const
{
    return Stages->Gathers.All();
}

// Answers with the trip itself, or null when the character isn't on one. The trip belongs to the
// stages, so the pointer mustn't be kept past the Tick that removes it.
const FVNTrip* UVNTravelSubsystem::IsTravelling(const ACharacter* Character) const
{
    return Stages->Trips.TripOf(Character);
}

// Null can mean that the character isn't travelling or that its trip's pathway is gone.
AVNPathway* UVNTravelSubsystem::FindTrip(const ACharacter* Character) const
{
    const FVNTrip* Trip = Stages->Trips.TripOf(Character);
    return Trip ? Trip->Pathway.Get() : nullptr;
}

const std::vector<std::unique_ptr<FVNTrip>>& UVNTravelSubsystem::GetTrips() const
{
    return Stages->Trips.All();
}

void UVNTravelSubsystem::OnMemberDowned(ACharacter* Character)
{
    Stages->Runner.OnMemberDowned(Character);
}

void UVNTravelSubsystem::SetAbortHeld(ACharacter* Character, bool bHeld)
{
    Stages->Runner.SetAbortHeld(Character, bHeld);
}

void UVNTravelSubsystem::SetReviveHeld(ACharacter* Character, bool bHeld)
{
    Stages->Runner.SetReviveHeld(Character, bHeld);
}

float UVNTravelSubsystem::WallTouchShare(const FVNTripMember& Member)
{
    return FVNTripRunner::WallTouchShare(Member);
}

void UVNTravelSubsystem::EndTripFor(ACharacter* Character, EVNTripEnd End, const std::optional<FVector>& Around)
{
    Stages->Exit.EndTripFor(Character, End, Around);
}

void UVNTravelSubsystem::DropOut(ACharacter* Character, EVNTripEnd End)
{
    Stages->Exit.DropOut(Character, End);
}

FVNDropResult UVNTravelSubsystem::ArrivalSpot(const FVector& ExitPoint, const FVector& Fallback, const ACharacter* Character)
{
    return Stages->Exit.ArrivalSpot(ExitPoint, Fallback, Character);
}

AVNGateway* UVNTravelSubsystem::FindGateway(const FVNPlaceRef& Place) const
{
    return Stages->Gateways.FindByPlace(Place);
}

AVNGateway* UVNTravelSubsystem::FindGatewayByName(const UWorld* World, std::string_view Text)
{
    return FVNGatewayDirectory::FindByName(World, Text);
}

bool UVNTravelSubsystem::MoveToGateway(ACharacter* Character, AVNGateway* Gateway, std::string* OutText)
{
    return Stages->Exit.MoveToGateway(Character, Gateway, OutText);
}

// For a traveller this is the exit point of the gateway the trip began at, copied when it opened.
// On false OutLocation is left untouched.
bool UVNTravelSubsystem::SafeLocationFor(const ACharacter* Character, FVector& OutLocation) const
{
    const FVNTrip* Trip = Stages->Trips.TripOf(Character);
    if (!Trip)
    {
        return false;
    }
    OutLocation = Trip->FromExit;
    return true;
}

// Answers 0 for a player without a kept seal, which callers compare with the current time.
double UVNTravelSubsystem::KeptSealUntil(const std::string& PlayerId) const
{
    return Stages->Seals.KeptUntil(PlayerId);
}
