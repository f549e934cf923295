// FVNTravelView: what a player's own heads-up display shows of travel, kept on
// the player's traveller component and replicated to that player only. Times
// named ...Until are absolute server world times in seconds (0: none). The
// travel subsystem rewrites the trip fields every server frame; replication
// sends only the fields that changed.
#pragma once
#include "Object/Enum.h"
#include "Object/Reflection.h"
#include "Object/WeakObjectPtr.h"

#include <string>

class AVNBarrier;

VN_ENUM(EVNPace, uint8, Calm, Wave, Lull)

struct FVNTravelView
{
    VN_STRUCT(FVNTravelView)

    // A member of a running trip.
    bool bTravelling = false;
    float Progress = 0.0f;
    float Difficulty = 0.0f;
    int32 Alive = 0;
    float AbortFraction = 0.0f;
    float WallTouch = 0.0f;
    int32 Section = 0;
    int32 Sections = 0;
    std::string SectionName;
    float TripSeconds = 0.0f;
    std::string Destination;
    int32 Inside = 0;
    float Level = 1.0f;
    EVNPace Pace = EVNPace::Calm;
    float Rush = 0.0f;
    // The corridor's barrier while it stands.
    TWeakObjectPtr<AVNBarrier> Barrier;
    // Until when the gateways refuse this player, and whether that seal is a penalty.
    double SealedUntil = 0.0;
    bool bPenalty = false;
    // Until when the player counts as in combat.
    double CombatUntil = 0.0;
    // The party gather this player takes part in (0 and empty: none).
    double GatherUntil = 0.0;
    std::string GatherTo;
    std::string GatherAt;
    // The message line and until when it shows.
    std::string Message;
    double MessageUntil = 0.0;

    bool operator==(const FVNTravelView&) const = default;
};
