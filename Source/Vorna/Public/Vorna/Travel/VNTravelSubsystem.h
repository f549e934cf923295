// UVNTravelSubsystem: the server's owner of every gather countdown and every
// trip of one world. It owns and wires the stages a trip goes through, each
// in its own class: the starts (refusals, who goes, the corridor), the gather
// countdowns, the trip runner (each trip's frame: members, clock, barriers),
// the spawner (creatures), the exit (leaving and landing), the seals, the
// obstacle runs, and the gateways and players they read. Its frame runs them
// in order; the rest of the game reaches travel through this class only.
//
// The trips (each behind its own pointer, so a reference to one stays good
// while others start) and their pathways' lifetime belong to it: a pathway is
// cleared and destroyed when its trip ends. Members, gateways and creatures
// are weak. Seals are also kept per player id, so a new pawn or a reconnect
// keeps them. Clients run none of it.
#pragma once
#include "Vorna/Travel/Planning/VNPlaceRef.h"
#include "Vorna/Travel/VNTravelHooks.h"
#include "Vorna/Travel/VNTrip.h"
#include "Vorna/Travel/VNWalkingRoute.h"

#include "World/Subsystems.h"

#include "Core/RandomStream.h"

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

class ACharacter;
class APawn;
class AVNGateway;
class AVNPathway;
struct FVNDropResult;
struct FVNTravelStages;

class UVNTravelSubsystem : public UTickableWorldSubsystem
{
    VN_CLASS(UVNTravelSubsystem, UTickableWorldSubsystem)
public:
    UVNTravelSubsystem();
    ~UVNTravelSubsystem() override;
    static UVNTravelSubsystem* Get(const UWorld* World);

    void Initialize() override;
    void Deinitialize() override;
    void OnWorldBeginPlay() override;
    void Tick(float DeltaSeconds) override;

    // Tests pin the trip randomness (the stream starts from the system's entropy).
    void SeedRandom(int32 Seed) { Random.Initialize(Seed); }
    FRandomStream& GetRandom() { return Random; }
    FVNTravelHooks Hooks;

    // Starting. True when a gather or a trip started; else OutText says why.
    // One exception: the gather's leader using a gateway again calls the gather off (false).
    bool TryStartTrip(ACharacter* Character, AVNGateway* Gateway, std::string* OutText, AVNGateway* Destination = nullptr);
    bool TryStartTrip(ACharacter* Character, AVNGateway* Gateway, std::string& OutText, AVNGateway* Destination = nullptr)
    {
        return TryStartTrip(Character, Gateway, &OutText, Destination);
    }
    // A player's use of a gateway (none: the one nearest to it), as its traveller's server call
    // hands it over: refused where it
    // stands when it is in a trip, downed, held or out of reach (unless it may use any gateway);
    // else moved to the gateway's exit point, then the trip is tried. A refusal is shown for 3 s.
    void UseGateway(ACharacter* Character, AVNGateway* Gateway, AVNGateway* Destination);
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
    const std::vector<FVNGather>& GetGathers() const;

    // Running.
    // The trip holding the character, or null. Good until the trip ends.
    const FVNTrip* IsTravelling(const ACharacter* Character) const;
    AVNPathway* FindTrip(const ACharacter* Character) const;
    const std::vector<std::unique_ptr<FVNTrip>>& GetTrips() const;
    // A member's health ran out: downed while someone can revive it, else out as a death next tick.
    void OnMemberDowned(ACharacter* Character);
    // The player's abort and revive holds; nothing outside a trip.
    void SetAbortHeld(ACharacter* Character, bool bHeld);
    void SetReviveHeld(ACharacter* Character, bool bHeld);
    static float WallTouchShare(const FVNTripMember& Member);

    // Leaving.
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
    // A new pawn of a sealed player (a reconnect) shows the seal kept for it.
    void RestoreKeptSeal(APawn* Pawn);

    FRandomStream Random;
    std::unique_ptr<FVNTravelStages> Stages;
};
