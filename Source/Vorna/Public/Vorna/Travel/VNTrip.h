// FVNTrip and FVNGather: the travel subsystem's records of one running trip
// (with a record per member of what the trip keeps of it) and one gather
// countdown. The subsystem owns both; a trip is kept behind a pointer of its
// own so references to it survive trips being added. Members, gateways and the
// pathway are weak: any of them may go while the trip runs, so the trip also
// keeps where its gateways stood.
#pragma once
#include "Vorna/Travel/VNObstacleRun.h"
#include "Vorna/Travel/VNTravelView.h"

#include "Object/Enum.h"
#include "Object/WeakObjectPtr.h"

#include "Core/Vector.h"

#include <map>
#include <string>
#include <vector>

class ACharacter;
class AVNGateway;
class AVNPathway;

VN_ENUM(EVNTripEnd, uint8, Arrived, Aborted, Died, WallDrop)

// One member inside: the character, the player id its seal and runs are kept under, and what the
// trip keeps of it while it is inside (the trip's stages write these; nothing else does).
struct FVNTripMember
{
    TWeakObjectPtr<ACharacter> Character;
    std::string PlayerId;
    std::string Name;
    // Its health when it went in; it leaves with it again.
    float EntryHealth = 0.0f;
    // 0 to 1 along the corridor, as of the last frame.
    float TripProgress = 0.0f;
    bool bAbortHeld = false;
    float AbortHeldSeconds = 0.0f;
    bool bReviveHeld = false;
    // Wall contact counted toward the drop-out, and time since the last contact.
    float TouchSeconds = 0.0f;
    float OffWallSeconds = 1000.0f;
    // Died without being downed: the trip takes it out as a death on its next frame.
    bool bDied = false;
};

// How a player's last trip ended and where it was put down.
struct FVNTripOutcome
{
    EVNTripEnd End = EVNTripEnd::Arrived;
    float LandingProgress = 0.0f;
    FVector LandingSpot = FVector(0.0, 0.0, 0.0);
    // No safe ground was found: it was put by a gateway.
    bool bNoSafeGround = false;
};

struct FVNTrip
{
    std::vector<FVNTripMember> Members;
    TWeakObjectPtr<AVNGateway> From;
    TWeakObjectPtr<AVNGateway> To;
    TWeakObjectPtr<AVNPathway> Pathway;
    // Where the gateways stood and put travellers at the start, for when one is gone.
    FVector FromLocation = FVector(0.0, 0.0, 0.0);
    FVector FromExit = FVector(0.0, 0.0, 0.0);
    FVector ToLocation = FVector(0.0, 0.0, 0.0);
    FVector ToExit = FVector(0.0, 0.0, 0.0);
    FVector ToForward = FVector(1.0, 0.0, 0.0);
    std::string ToName;
    int32 Lane = 0;
    std::string TripId;
    int32 PartySize = 1;
    // Open runs per member player id, and the runs of members who left.
    std::map<std::string, std::vector<FVNObstacleRun>> Runs;
    std::vector<FVNObstacleRun> FinishedRuns;
    float Seconds = 0.0f;
    float NextBarrier = 0.0f;
    float PartyLevel = 1.0f;
    std::vector<float> KindTimers;
    std::vector<int32> KindSpawned;
    int32 Spawned = 0;
    float SinceSpawn = 0.0f;
    EVNPace Pace = EVNPace::Calm;
    float PaceLeft = 0.0f;
    float FrontDistance = -1.0f;
    float FrontSpeed = 0.0f;
    float Rush = 0.0f;

    bool Holds(const ACharacter* Character) const;
    // The record of a member inside, or null.
    FVNTripMember* Find(const ACharacter* Character);
    const FVNTripMember* Find(const ACharacter* Character) const;
    int32 CountLiving() const;
};

struct FVNGather
{
    TWeakObjectPtr<ACharacter> Leader;
    TWeakObjectPtr<AVNGateway> Gateway;
    TWeakObjectPtr<AVNGateway> Destination;
    double EndsAt = 0.0;
    // Who was shown the countdown, so its end clears exactly their views.
    std::vector<TWeakObjectPtr<ACharacter>> Shown;
    bool bEnded = false;
};
