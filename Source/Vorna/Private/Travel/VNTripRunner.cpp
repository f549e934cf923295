// One trip's frame in its order, and the steps that follow the party as a
// whole: pace, catch-up, creatures left behind and aimed, barriers, views.
#include "VNTripRunner.h"

#include "VNTravelParts.h"
#include "VNTripExit.h"
#include "VNTripReport.h"
#include "VNTripSpawner.h"

#include "Vorna/Creatures/VNCreature.h"
#include "Vorna/Settings/VNGatewaySettings.h"
#include "Vorna/Settings/VNPathwaySettings.h"
#include "Vorna/Settings/VornaLog.h"
#include "Vorna/Travel/VNBarrier.h"
#include "Vorna/Travel/VNPathway.h"

#include <algorithm>
#include <limits>

using namespace Vorna::TravelParts;

namespace
{
// A running trip's state goes to the verbose log this often, for an operator asking why a party is stuck.
constexpr float TripReportSeconds = 2.0f;

// Dead and holding creatures are left alone both when those behind are removed and when targets
// are set.
bool IsChasable(const AVNCreature* Creature)
{
    return Creature && Creature->State != EVNCreatureState::Dead && Creature->State != EVNCreatureState::Holding;
}

float ClampUnit(float Value) { return std::clamp(Value, 0.0f, 1.0f); }
} // namespace

// Runs the members first, then the steps for the party as a whole. Pace and catch-up come before
// the spawner and the barriers so that these see this frame's values, and the views come last so
// that they show the result. Each step that can take members out is followed by a check for an
// empty trip.
void FVNTripRunner::Tick(FVNTrip& Trip, float DeltaSeconds)
{
    if (!Trip.Pathway.IsValid())
    {
        // Its members must not stay below the world: they leave as if the trip had ended at From.
        for (const FVNTripMember& Member : std::vector<FVNTripMember>(Trip.Members))
        {
            if (!IsGone(Member.Character.Get()))
            {
                // Ending a trip for one member may change Trip.Members, so the loop runs over a
                // copy. The place noted at the start is used, as it doesn't depend on the pathway
                // or the gateway still being there.
                Exit.EndTripFor(Member.Character.Get(), EVNTripEnd::Aborted, Trip.FromExit);
            }
        }
        Exit.LoseVanished(Trip);
        return;
    }
    Trip.Seconds += DeltaSeconds;
    for (const FVNTripMember& Member : std::vector<FVNTripMember>(Trip.Members))
    {
        // Members who left meanwhile (a whole-party drop) are skipped; vanished ones are handled below.
        ACharacter* Character = Member.Character.Get();
        if (Trip.Holds(Character) && !IsGone(Character))
        {
            TickMember(Trip, *Character, DeltaSeconds);
        }
    }
    // Must come before the party steps: they follow each member's character without a null check.
    Exit.LoseVanished(Trip);
    if (Trip.Members.empty())
    {
        return;
    }
    TickDowned(Trip, DeltaSeconds);
    // Dealing with the downed may have ended the trip for the last members, so the party is
    // checked again.
    if (Trip.Members.empty())
    {
        return;
    }
    TickPace(Trip, DeltaSeconds);
    TickCatchUp(Trip, DeltaSeconds);
    Spawner.Tick(Trip, DeltaSeconds);
    DespawnBehind(Trip);
    AimCreatures(Trip);
    TickBarriers(Trip, DeltaSeconds);
    UpdateViews(Trip);
    if (IsReportDue(Trip.Seconds, DeltaSeconds, TripReportSeconds))
    {
        VN_LOG(LogVornaTravel, Verbose, "%s", DescribeTrip(Trip).c_str());
    }
}

// Goes round from calm to wave to lull and back to calm. With waves off the pace is held at calm
// and the time left stands still.
void FVNTripRunner::TickPace(FVNTrip& Trip, float DeltaSeconds)
{
    const UVNPathwaySettings* Settings = GetDefault<UVNPathwaySettings>();
    if (!Settings->bWaves)
    {
        Trip.Pace = EVNPace::Calm;
        return;
    }
    Trip.PaceLeft -= DeltaSeconds;
    // A loop and not a single test, so a long frame can pass through several stretches. The new
    // length is added to the overrun: -0.03 left and a wave of 20 gives 19.97, so no time is lost.
    // The floor of 0.1 makes the loop end even with lengths of 0.
    while (Trip.PaceLeft <= 0.0f)
    {
        float Length = Settings->WaveEvery;
        switch (Trip.Pace)
        {
        case EVNPace::Calm: Trip.Pace = EVNPace::Wave; Length = Settings->WaveLength; break;
        case EVNPace::Wave: Trip.Pace = EVNPace::Lull; Length = Settings->LullLength; break;
        default: Trip.Pace = EVNPace::Calm; Length = Settings->WaveEvery; break;
        }
        Trip.PaceLeft += std::max(Length, 0.1f);
    }
}

// Works out how hard the party is rushing, from 0 to 1, by the smoothed speed of whoever is
// furthest along. TickBarriers uses the result in the same frame.
void FVNTripRunner::TickCatchUp(FVNTrip& Trip, float DeltaSeconds)
{
    const UVNPathwaySettings* Settings = GetDefault<UVNPathwaySettings>();
    const AVNPathway* Pathway = Trip.Pathway.Get();
    float Front = 0.0f;
    for (const FVNTripMember& Member : Trip.Members)
    {
        Front = std::max(Front, Pathway->DistanceAlong(Member.Character->GetActorLocation()));
    }
    // A negative FrontDistance means there is no earlier place to compare with, and a frame of no
    // length would divide by zero; the speed then stays as it was.
    if (Trip.FrontDistance >= 0.0f && DeltaSeconds > 0.0f)
    {
        // In metres a second. The front jumps when its leader leaves the trip, and the clamp
        // limits what such a jump can do to the average.
        const float Speed = std::clamp((Front - Trip.FrontDistance) * 0.01f / DeltaSeconds, -30.0f, 30.0f);
        // Moves the average part of the way to the new speed: a frame of 0.05 in a window of 2
        // takes 0.025 of the difference, so 4 goes to 4.1 when the speed is 8. The cap of 1 keeps
        // a long frame from overshooting.
        Trip.FrontSpeed += std::min(DeltaSeconds / std::max(Settings->RushWindow, 0.1f), 1.0f) * (Speed - Trip.FrontSpeed);
    }
    Trip.FrontDistance = Front;
    // Starting at 5 and full at 9, a speed of 6 gives a rush of 0.25. The lower bound on the span
    // avoids dividing by zero when both settings are equal.
    Trip.Rush = Settings->bCatchUp ? ClampUnit((Trip.FrontSpeed - Settings->RushFrom) / std::max(Settings->RushFull - Settings->RushFrom, 0.01f))
                                   : 0.0f;
}

void FVNTripRunner::DespawnBehind(FVNTrip& Trip)
{
    const UVNPathwaySettings* Settings = GetDefault<UVNPathwaySettings>();
    AVNPathway* Pathway = Trip.Pathway.Get();
    // With no members Rear would stay at the largest float, and every chasable creature would
    // count as left behind.
    if (!Settings->bDespawnBehind || Trip.Members.empty())
    {
        return;
    }
    float Rear = std::numeric_limits<float>::max();
    for (const FVNTripMember& Member : Trip.Members)
    {
        Rear = std::min(Rear, Pathway->DistanceAlong(Member.Character->GetActorLocation()));
    }
    // Counted from the hindmost member, so creatures near a straggler stay: with Rear at 6000 and
    // a setting of 20 the line is at 4000.
    const float Line = Rear - Settings->DespawnBehind * 100.0f;
    // Runs over a copy, so the loop holds even if a vanishing creature changes the pathway's list.
    for (const TWeakObjectPtr<AVNCreature>& Weak : std::vector<TWeakObjectPtr<AVNCreature>>(Pathway->GetCreatures()))
    {
        AVNCreature* Creature = Weak.Get();
        if (IsChasable(Creature) && Pathway->DistanceAlong(Creature->GetActorLocation()) < Line)
        {
            Creature->Vanish();
        }
    }
}

void FVNTripRunner::AimCreatures(FVNTrip& Trip)
{
    for (const TWeakObjectPtr<AVNCreature>& Weak : Trip.Pathway->GetCreatures())
    {
        AVNCreature* Creature = Weak.Get();
        if (!IsChasable(Creature))
        {
            continue;
        }
        ACharacter* Nearest = nullptr;
        double Best = 0.0;
        for (const FVNTripMember& Member : Trip.Members)
        {
            ACharacter* Character = Member.Character.Get();
            const double Distance = FVector::DistSquared(Character->GetActorLocation(), Creature->GetActorLocation());
            // The first member with health left is taken whatever its distance, so the starting
            // Best of 0 is never compared. If nobody has health left, the creature's target is set
            // to null.
            if (HealthOf(Character) > 0.0f && (!Nearest || Distance < Best))
            {
                Nearest = Character;
                Best = Distance;
            }
        }
        Creature->SetTarget(Nearest);
    }
}

void FVNTripRunner::TickBarriers(FVNTrip& Trip, float DeltaSeconds)
{
    const UVNPathwaySettings* Settings = GetDefault<UVNPathwaySettings>();
    AVNPathway* Pathway = Trip.Pathway.Get();
    // The countdown stands still while a barrier is up, so the next interval runs from its fall.
    if (!Settings->bBarriers || Pathway->GetStandingBarrier())
    {
        return;
    }
    // Rush makes the countdown run faster: with a boost of 2 and a rush of 0.5 it goes at 1.5
    // times the normal speed, and without rush at the normal one.
    Trip.NextBarrier -= ((Settings->RushBarrierBoost - 1.0f) * Trip.Rush + 1.0f) * DeltaSeconds;
    if (Trip.NextBarrier > 0.0f)
    {
        return;
    }
    const ACharacter* Front = nullptr;
    // Below any progress from 0 up, so a member who hasn't moved yet can still be the front. On a
    // tie the earlier member is kept.
    float FrontProgress = -1.0f;
    for (const FVNTripMember& Member : Trip.Members)
    {
        if (Member.TripProgress > FrontProgress)
        {
            Front = Member.Character.Get();
            FrontProgress = Member.TripProgress;
        }
    }
    if (Front && Pathway->SpawnBarrier(VNTripDanger(Trip), Front->GetActorLocation()))
    {
        VN_LOG(LogVornaTravel, Log, "A barrier rose ahead of %s", PlayerNameOf(Front).c_str());
        for (const FVNTripMember& Member : Trip.Members)
        {
            TravellerOf(Member.Character.Get())->ShowMessage("A barrier closes the way ahead: shoot it down.", 3.0f);
        }
    }
    // Set anew even when no barrier could be raised, so the next try waits a full interval instead
    // of coming in the next frame.
    Trip.NextBarrier = Settings->BarrierInterval;
}

// Also called by Open before the first frame. It copes with a missing pathway by showing no
// creatures and no barrier and leaving the section as it was.
void FVNTripRunner::UpdateViews(FVNTrip& Trip) const
{
    const UVNGatewaySettings* Gateways = GetDefault<UVNGatewaySettings>();
    AVNPathway* Pathway = Trip.Pathway.Get();
    const int32 Alive = Pathway ? Pathway->CountAliveCreatures() : 0;
    AVNBarrier* Barrier = Pathway ? Pathway->GetStandingBarrier() : nullptr;
    const float Difficulty = GetDefault<UVNPathwaySettings>()->DifficultyAt(Trip.Seconds);
    const AVNGateway* To = Trip.To.Get();
    for (const FVNTripMember& Member : Trip.Members)
    {
        ACharacter* Character = Member.Character.Get();
        UVNTravellerComponent* Traveller = TravellerOf(Character);
        if (!Traveller)
        {
            continue;
        }
        // Set whole: only a view that differs from the last marks the field.
        FVNTravelView View = Traveller->Shown;
        View.bTravelling = true;
        View.Progress = Member.TripProgress;
        View.Difficulty = Difficulty;
        View.Alive = Alive;
        // A hold time of 0 gives no share to show and would divide by zero; otherwise 1.5 seconds
        // held of 3 shows as 0.5.
        View.AbortFraction = Gateways->AbortHoldSeconds > 0.0f ? ClampUnit(Member.AbortHeldSeconds / Gateways->AbortHoldSeconds) : 0.0f;
        View.WallTouch = WallTouchShare(Member);
        if (Pathway)
        {
            View.Section = Pathway->SectionAt(Pathway->DistanceAlong(Character->GetActorLocation()), View.Sections, View.SectionName);
        }
        View.TripSeconds = Trip.Seconds;
        View.Destination = To ? To->GatewayName : std::string();
        View.Inside = static_cast<int32>(Trip.Members.size());
        View.Level = Trip.PartyLevel;
        View.Pace = Trip.Pace;
        View.Rush = Trip.Rush;
        View.Barrier = Barrier;
        Traveller->Shown = std::move(View);
    }
}
