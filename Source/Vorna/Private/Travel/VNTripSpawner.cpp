/*
 * Decides each frame whether a trip brings out a creature, and at most one comes out per frame.
 * Tick runs down a timer for each kind that may spawn, picks the most overdue one still under its
 * own caps, then checks the trip-wide caps and the gap since the last spawn. Timers and counts are
 * kept in the trip record, so one spawner can serve several trips. The trip's pathway and its
 * members' characters must be live when Tick runs, as they are used unchecked.
 */
#include "VNTripSpawner.h"

#include "VNTravelParts.h"

#include "Vorna/Creatures/VNCreature.h"
#include "Vorna/Settings/VNCreatureSettings.h"
#include "Vorna/Settings/VNPathwaySettings.h"
#include "Vorna/Settings/VornaLog.h"
#include "Vorna/Travel/VNPathway.h"
#include "Vorna/Travel/VNTravelHooks.h"

#include "Core/RandomStream.h"

#include <algorithm>

namespace
{
// Meant for values from zero up, since the cast cuts toward zero: 2.5 gives 3 and 2.4 gives 2. A
// scaled cap below 0.5 becomes 0 and blocks spawning.
int32 RoundHalfUp(float Value) { return static_cast<int32>(Value + 0.5f); }
} // namespace

FVNDangerScale VNTripDanger(const FVNTrip& Trip)
{
    FVNDangerScale Danger;
    Danger.Difficulty = GetDefault<UVNPathwaySettings>()->DifficultyAt(Trip.Seconds);
    Danger.Level = Trip.PartyLevel;
    Danger.PartySize = static_cast<int32>(Trip.Members.size());
    return Danger;
}

void FVNTripSpawner::Tick(FVNTrip& Trip, float DeltaSeconds)
{
    const UVNPathwaySettings* Settings = GetDefault<UVNPathwaySettings>();
    const UVNCreatureSettings* Creatures = GetDefault<UVNCreatureSettings>();
    AVNPathway* Pathway = Trip.Pathway.Get();
    // Counted before the early return, so the spawn gap also runs out during the first delay and a
    // lull; the kind timers stand still there.
    Trip.SinceSpawn += DeltaSeconds;
    if (!Settings->bSpawnCreatures || Trip.Seconds < Settings->FirstSpawnDelay || Trip.Pace == EVNPace::Lull)
    {
        return;
    }
    const float Difficulty = Settings->DifficultyAt(Trip.Seconds);
    const float Share = Settings->DifficultyShare(Difficulty);
    float Front = 0.0f;
    for (const FVNTripMember& Member : Trip.Members)
    {
        // The member furthest along sets the creature scale for the whole party.
        Front = std::max(Front, Pathway->DistanceAlong(Member.Character->GetActorLocation()));
    }
    const int32 Count = static_cast<int32>(Trip.Members.size());
    const float Scale = Pathway->CreatureScaleAt(Front) * Settings->PartySpawnFactor(Count) * Settings->Challenge;
    const bool bWave = Trip.Pace == EVNPace::Wave;
    const float Rate = bWave ? Settings->WaveRate : 1.0f;
    const float CapScale = bWave ? Scale * Settings->WaveCapBoost : Scale;
    const size_t Kinds = Creatures->Kinds.size();
    // Resizing keeps the running values. A new kind starts at 0, so it is due as soon as it can
    // spawn.
    Trip.KindTimers.resize(Kinds, 0.0f);
    Trip.KindSpawned.resize(Kinds, 0);

    int32 Chosen = -1;
    for (size_t Kind = 0; Kind < Kinds; ++Kind)
    {
        const FVNCreatureKind& Entry = Creatures->Kinds[Kind];
        if (!Creatures->CanSpawnKind(Entry, Difficulty, Trip.PartyLevel))
        {
            continue;
        }
        float& Timer = Trip.KindTimers[Kind];
        // Rush blends from normal speed to the full boost: a boost of 3 at Rush 0.5 gives (3 - 1)
        // * 0.5 + 1 = 2. A kind that is held back keeps falling below zero, which raises its
        // priority.
        Timer -= ((Settings->RushSpawnBoost - 1.0f) * Trip.Rush + 1.0f) * Rate * Scale * DeltaSeconds;
        // A wave lifts the cap on living creatures through CapScale, but the per-trip cap uses
        // plain Scale.
        const bool bCandidate = Timer <= 0.0f &&
                                Pathway->CountAliveOfKind(static_cast<int32>(Kind)) < RoundHalfUp(Entry.MaxAliveAt(Share, Trip.PartyLevel) * CapScale) &&
                                Trip.KindSpawned[Kind] < RoundHalfUp(Scale * static_cast<float>(Entry.MaxPerTrip));
        // The lowest timer wins, so -2 beats -0.5; on a tie the earlier kind stays.
        if (bCandidate && (Chosen < 0 || Timer < Trip.KindTimers[static_cast<size_t>(Chosen)]))
        {
            Chosen = static_cast<int32>(Kind);
        }
    }
    const bool bRoom = Pathway->CountAliveCreatures() < RoundHalfUp(static_cast<float>(Settings->MaxAliveAt(Difficulty)) * CapScale) &&
                       Trip.Spawned < RoundHalfUp(Scale * static_cast<float>(Settings->MaxPerTrip));
    // Leaving here does not reset the chosen timer, so that kind stays due for a later frame.
    if (Chosen < 0 || !bRoom || Trip.SinceSpawn < Settings->SpawnGap)
    {
        return;
    }
    // With 3 members a draw of 0.7 gives index 2; the min keeps a draw of exactly 1 inside the
    // list.
    ACharacter* Target = Trip.Members[static_cast<size_t>(std::min(static_cast<int32>(Random.GetFraction() * Count), Count - 1))].Character.Get();
    const FVNDangerScale Danger = VNTripDanger(Trip);
    const FVNCreatureKind& Kind = Creatures->Kinds[static_cast<size_t>(Chosen)];
    const bool bElite = Random.GetFraction() < Creatures->EliteChanceFor(Kind, Danger);
    if (const AVNCreature* Creature = Pathway->SpawnCreature(Chosen, Danger, Target->GetActorLocation(), Target, Random, bElite))
    {
        ++Trip.KindSpawned[static_cast<size_t>(Chosen)];
        ++Trip.Spawned;
        VN_LOG(LogVornaTravel, Verbose, "%s (%s%s) rises for %s, %d in this trip", Creature->GetName().c_str(), bElite ? "elite " : "",
               Kind.Name.c_str(), Vorna::TravelParts::PlayerNameOf(Target).c_str(), Trip.Spawned);
        ShowToMembers(Trip, Creature->GetActorLocation(), Kind.Name, bElite);
    }
    // Reset even when SpawnCreature returned nothing, so a failed spawn waits a full interval
    // instead of retrying every frame. Only real spawns add to the counts.
    Trip.KindTimers[static_cast<size_t>(Chosen)] = Kind.SpawnIntervalAt(Share, Trip.PartyLevel);
    Trip.SinceSpawn = 0.0f;
}

void FVNTripSpawner::ShowToMembers(const FVNTrip& Trip, const FVector& At, const std::string& What, bool bElite) const
{
    if (!Hooks.ShowSpawn)
    {
        return;
    }
    for (const FVNTripMember& Member : Trip.Members)
    {
        if (ACharacter* Character = Member.Character.Get())
        {
            Hooks.ShowSpawn(*Character, At, What, bElite);
        }
    }
}
