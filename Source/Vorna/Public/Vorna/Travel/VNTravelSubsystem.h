// UVNTravelSubsystem: the server's owner of every gather countdown and every
// trip of one world. It checks and starts trips at gateways (VNTravelStart.cpp),
// runs them every frame (VNTravelTick.cpp, VNTravelMembers.cpp), brings out
// their creatures (VNTravelSpawning.cpp) and lets members leave
// (VNTravelLeave.cpp, VNTravelRuns.cpp). A member is any player character,
// reached through its traveller, health and combat components.
//
// The subsystem owns its trips (each behind its own pointer, so a reference to
// one stays good while others start) and their pathways' lifetime: it clears
// and destroys a pathway when its trip ends. Members, gateways and creatures
// are weak. Seals are also kept per player id, so a new pawn or a reconnect
// keeps them. Clients run none of it.
#pragma once
#include "Vorna/Travel/Planning/VNPlaceRef.h"
#include "Vorna/Travel/VNTravelHooks.h"
#include "Vorna/Travel/VNTravelSeals.h"
#include "Vorna/Travel/VNTrip.h"
#include "Vorna/Travel/VNWalkingRoute.h"

#include "World/Subsystems.h"

#include "Core/RandomStream.h"

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

class ACharacter;
class AVNGateway;
class AVNPathway;
class UVNTravellerComponent;
struct FVNDangerScale;
struct FVNDropResult;

class UVNTravelSubsystem : public UTickableWorldSubsystem
{
    VN_CLASS(UVNTravelSubsystem, UTickableWorldSubsystem)
public:
    UVNTravelSubsystem();
    static UVNTravelSubsystem* Get(const UWorld* World);

    void OnWorldBeginPlay() override;
    void Tick(float DeltaSeconds) override;

    // Tests pin the trip randomness (the stream starts from the system's entropy).
    void SeedRandom(int32 Seed) { Random.Initialize(Seed); }
    FRandomStream& GetRandom() { return Random; }
    FVNTravelHooks Hooks;

    // Starting (VNTravelStart.cpp). True when a gather or a trip started; else OutText says why.
    // One exception: the gather's leader using a gateway again calls the gather off (false).
    bool TryStartTrip(ACharacter* Character, AVNGateway* Gateway, std::string* OutText, AVNGateway* Destination = nullptr);
    bool TryStartTrip(ACharacter* Character, AVNGateway* Gateway, std::string& OutText, AVNGateway* Destination = nullptr)
    {
        return TryStartTrip(Character, Gateway, &OutText, Destination);
    }
    // Puts the characters into one new trip from the gateway nearest the first toward that gateway's
    // destination at once, without the refusals and leaving them where they stand (tests and tools
    // reach a state inside a trip with it). Nothing without a gateway.
    void AddTripMembers(const std::vector<ACharacter*>& Characters);
    std::vector<AVNGateway*> ListDestinations(const ACharacter* Character, const AVNGateway* Gateway) const;
    // The character first, then its party mates in the world's order.
    std::vector<ACharacter*> PartyOf(const ACharacter* Character) const;
    float PartyLevel(const std::vector<ACharacter*>& Characters) const;
    FVector LaneOrigin(int32 Lane) const;
    void PlaceCharacter(ACharacter* Character, const FVector& Point, const FVector& LookAt);
    const FVNWalkingRoute* GetRoute(const AVNGateway* From, const AVNGateway* To);
    // Metres: the walking route's length, else the flat distance.
    float RouteDistance(const AVNGateway* From, const AVNGateway* To);
    void CallOffGather(FVNGather& Gather, const std::string& Text);
    const std::vector<FVNGather>& GetGathers() const { return Gathers; }

    // Running (VNTravelTick.cpp, VNTravelMembers.cpp).
    // The trip holding the character, or null. Good until the trip ends.
    const FVNTrip* IsTravelling(const ACharacter* Character) const;
    AVNPathway* FindTrip(const ACharacter* Character) const;
    const std::vector<std::unique_ptr<FVNTrip>>& GetTrips() const { return Trips; }
    // A member's health ran out: downed while someone can revive it, else out as a death next tick.
    void OnMemberDowned(ACharacter* Character);
    void SetAbortHeld(ACharacter* Character, bool bHeld);
    static float WallTouchShare(const UVNTravellerComponent& Traveller);

    // Leaving (VNTravelLeave.cpp).
    void EndTripFor(ACharacter* Character, EVNTripEnd End, const std::optional<FVector>& Around = std::nullopt);
    // One member leaves; under WholeParty (and not arriving) the rest of its trip with it.
    void DropOut(ACharacter* Character, EVNTripEnd End);
    // The admin's tuning aid: an abort, or a drop-out by the walls.
    void DropOut(ACharacter* Character, bool bAbort) { DropOut(Character, bAbort ? EVNTripEnd::Aborted : EVNTripEnd::WallDrop); }
    FVNDropResult ArrivalSpot(const FVector& ExitPoint, const FVector& Fallback, const ACharacter* Character);
    AVNGateway* FindGateway(const FVNPlaceRef& Place) const;
    // The first gateway whose name is Text, ends with a blank and Text, or whose place is Text
    // (trimmed, letter case ignored, at most MaxGatewayNameLength read); none for an empty text.
    static AVNGateway* FindGatewayByName(const UWorld* World, std::string_view Text);
    bool MoveToGateway(ACharacter* Character, AVNGateway* Gateway, std::string* OutText);
    bool MoveToGateway(ACharacter* Character, AVNGateway* Gateway, std::string& OutText)
    {
        return MoveToGateway(Character, Gateway, &OutText);
    }
    // Where a record of this character should say it stands: the trip's From exit while travelling.
    bool SafeLocationFor(const ACharacter* Character, FVector& OutLocation) const;
    // The seal kept for a player id (0 when none), so a new pawn cannot shed it.
    double KeptSealUntil(const std::string& PlayerId) const;

    static constexpr double LaneSpacing = 100000.0;
    static constexpr size_t MaxGatewayNameLength = 128;

private:
    // Starting.
    std::string CheckStart(ACharacter* Character, AVNGateway* Gateway, AVNGateway*& InOutDestination, bool& bOutCalledOff);
    AVNGateway* ChooseDestination(const ACharacter* Character, AVNGateway* Gateway) const;
    bool StartGather(ACharacter* Character, AVNGateway* Gateway, AVNGateway* Destination);
    bool StartTripNow(ACharacter* Character, AVNGateway* Gateway, AVNGateway* Destination, std::string* OutText);
    // The trip of these members: lane, corridor, record, entry; null when the pathway didn't open.
    FVNTrip* OpenTrip(const std::vector<ACharacter*>& Goers, AVNGateway* Gateway, AVNGateway* Destination, bool bPlace);
    std::vector<ACharacter*> ChooseGoers(ACharacter* Character, AVNGateway* Gateway, AVNGateway* Destination,
                                         std::vector<std::pair<ACharacter*, std::string>>& OutLeftBehind) const;
    int32 FreeLane() const;
    int32 CorridorSeed(const AVNGateway* Gateway, const AVNGateway* Destination);
    void EnterMembers(FVNTrip& Trip, const std::vector<ACharacter*>& Goers, float Length, float Distance, bool bPlace);
    void TickGathers();
    void UpdateGatherView(FVNGather& Gather, bool bShow);
    FVNGather* GatherOfParty(const ACharacter* Character);

    // Running.
    void DiscoverNearby();
    void RestoreKeptSeals();
    void TickTrip(FVNTrip& Trip, float DeltaSeconds);
    void TickMember(FVNTrip& Trip, ACharacter* Member, float DeltaSeconds);
    bool TickWallTouch(ACharacter& Member, AVNPathway& Pathway, float DeltaSeconds);
    bool TickAbort(UVNTravellerComponent& Traveller, float DeltaSeconds);
    void TickDowned(FVNTrip& Trip, float DeltaSeconds);
    void TickPace(FVNTrip& Trip, float DeltaSeconds);
    void TickCatchUp(FVNTrip& Trip, float DeltaSeconds);
    void TickSpawning(FVNTrip& Trip, float DeltaSeconds);
    void DespawnBehind(FVNTrip& Trip);
    void AimCreatures(FVNTrip& Trip);
    void TickBarriers(FVNTrip& Trip, float DeltaSeconds);
    void UpdateTripViews(FVNTrip& Trip);
    bool HasReviverFor(const FVNTrip& Trip, const ACharacter* Downed) const;
    FVNDangerScale DangerOf(const FVNTrip& Trip) const;
    void RemoveVanishedMembers(FVNTrip& Trip);
    void EndTripsWithoutPathway();
    void RemoveFinishedTrips();

    // Leaving.
    FVNTrip* TripOf(const ACharacter* Character) const;
    void FinishTrip(FVNTrip& Trip);
    void ReleaseCreaturesOf(FVNTrip& Trip, const ACharacter* Leaver);
    std::string PlayerIdOf(const ACharacter* Character) const;
    // The clock travellers' times are on.
    double ServerSeconds() const;

    // Obstacle runs (VNTravelRuns.cpp).
    void ReportObstacles(FVNTrip& Trip, ACharacter* Member, const std::string& PlayerId);
    void FinishObstacleRuns(FVNTrip& Trip, const std::string& PlayerId, EVNTripEnd End);
    void SendFinishedRuns(FVNTrip& Trip);

    std::vector<std::unique_ptr<FVNTrip>> Trips;
    std::vector<FVNGather> Gathers;
    bool bStartingGather = false;
    FRandomStream Random;
    std::map<std::string, FVNWalkingRoute> RouteCache;
    FVNTravelSeals Seals;
};

// A player's name for messages and logs ("A party member" without one).
std::string VNTravellerName(const ACharacter* Character);
