// Running trips, once per server frame: discovery, gathers, each trip's clock,
// pace, catch-up, creatures, barriers and the members' views, then the end of
// trips nobody is left in.
#include "Vorna/Travel/VNTravelSubsystem.h"

#include "VNTravelParts.h"
#include "VNTripReport.h"

#include "Vorna/Creatures/VNCreature.h"
#include "Vorna/Settings/VNDangerScale.h"
#include "Vorna/Settings/VNGatewaySettings.h"
#include "Vorna/Settings/VNPathwaySettings.h"
#include "Vorna/Settings/VornaLog.h"
#include "Vorna/Travel/VNBarrier.h"
#include "Vorna/Travel/VNPathway.h"

#include "World/World.h"

#include "Core/Format.h"
#include "Core/FrameStats.h"

#include <algorithm>
#include <limits>

using namespace Vorna::TravelParts;

namespace
{
// Trips' frames: gathers, clocks, pace, catch-up, spawning and barriers.
const FFrameStat TravelStat("Travel");
// A running trip's state goes to the verbose log this often, for an operator asking why a party is stuck.
constexpr float TripReportSeconds = 2.0f;

// A Holding creature is left out so that AimCreatures does not turn it from the target it has and
// DespawnBehind does not pull it away. Null covers a creature already gone from its weak pointer.
bool IsChasable(const AVNCreature* Creature)
{
    return Creature && Creature->State != EVNCreatureState::Dead && Creature->State != EVNCreatureState::Holding;
}

float ClampUnit(float Value) { return std::clamp(Value, 0.0f, 1.0f); }
} // namespace

// Server only. A trip may lose its last member inside the loop, yet it stays in the list until
// RemoveFinishedTrips, so the loop's indexes hold.
void UVNTravelSubsystem::Tick(float DeltaSeconds)
{
    const FScopedFrameStat Scope(TravelStat);
    const UWorld* World = GetWorld();
    if (!World || !World->IsServer())
    {
        return;
    }
    DiscoverNearby();
    RestoreKeptSeals();
    TickGathers();
    // By index with the count read anew: a member's arrival may never add a trip, but stay safe.
    for (size_t Index = 0; Index < Trips.size(); ++Index)
    {
        TickTrip(*Trips[Index], DeltaSeconds);
    }
    RemoveFinishedTrips();
}

void UVNTravelSubsystem::DiscoverNearby()
{
    const UVNGatewaySettings* Settings = GetDefault<UVNGatewaySettings>();
    if (!Settings->bDiscovery)
    {
        return;
    }
    // The setting times 100 gives world units: a radius of 20 reaches 2000, compared below as
    // squares to spare the root.
    const double Reach = static_cast<double>(Settings->DiscoverRadius) * 100.0;
    const std::vector<AVNGateway*> Gateways = GetWorld()->GetActorsOfClass<AVNGateway>();
    if (Gateways.empty())
    {
        return;
    }
    for (ACharacter* Character : GetWorld()->GetActorsOfClass<ACharacter>())
    {
        // Most characters are creatures, far from every gateway: the distance is asked before the traveller.
        UVNTravellerComponent* Traveller = nullptr;
        for (const AVNGateway* Gateway : Gateways)
        {
            if (FVector::DistSquared(Character->GetActorLocation(), Gateway->GetActorLocation()) > Reach * Reach)
            {
                continue;
            }
            Traveller = Traveller ? Traveller : TravellerOf(Character);
            if (!Traveller)
            {
                break;
            }
            // True only at the first meeting, so the message shows once although this runs each
            // frame.
            if (Traveller->Discover(Gateway))
            {
                Traveller->ShowMessage(VNPrintf("Discovered %s: any gateway can bring you here now.", Gateway->GatewayName.c_str()), 5.0f);
                VN_LOG(LogVornaTravel, Log, "%s discovered %s", VNTravellerName(Character).c_str(), Gateway->GatewayName.c_str());
            }
        }
    }
}

// A new pawn of a sealed player (a reconnect) shows and keeps the seal it had.
void UVNTravelSubsystem::RestoreKeptSeals()
{
    // Mostly nothing is kept: then no player's id (a walk over the controllers each) is worked out.
    if (Seals.IsEmpty())
    {
        return;
    }
    for (ACharacter* Character : GetWorld()->GetActorsOfClass<ACharacter>())
    {
        UVNTravellerComponent* Traveller = TravellerOf(Character);
        // A pawn without a controller waits: its player's id is found through the controllers.
        // Members of a trip are passed over.
        if (Traveller && Character->GetController() && !TripOf(Character))
        {
            Seals.RestoreOn(*Traveller, PlayerIdOf(Character));
        }
    }
    Seals.ForgetEnded(ServerSeconds());
}

// Size counts who is still inside, so a party of four that lost one is weighed as three.
FVNDangerScale UVNTravelSubsystem::DangerOf(const FVNTrip& Trip) const
{
    FVNDangerScale Danger;
    Danger.Difficulty = GetDefault<UVNPathwaySettings>()->DifficultyAt(Trip.Seconds);
    Danger.Level = Trip.PartyLevel;
    Danger.PartySize = static_cast<int32>(Trip.Members.size());
    return Danger;
}

void UVNTravelSubsystem::TickTrip(FVNTrip& Trip, float DeltaSeconds)
{
    if (!Trip.Pathway.IsValid())
    {
        // Its members must not stay below the world: they leave as if the trip had ended at From.
        for (const FVNTripMember& Member : std::vector<FVNTripMember>(Trip.Members))
        {
            if (!IsGone(Member.Character.Get()))
            {
                // This shrinks Trip.Members, hence the loop over a copy.
                EndTripFor(Member.Character.Get(), EVNTripEnd::Aborted, Trip.FromExit);
            }
        }
        RemoveVanishedMembers(Trip);
        return;
    }
    Trip.Seconds += DeltaSeconds;
    for (const FVNTripMember& Member : std::vector<FVNTripMember>(Trip.Members))
    {
        // Members who left meanwhile (a whole-party drop) are skipped; vanished ones are handled below.
        if (Trip.Holds(Member.Character.Get()) && !IsGone(Member.Character.Get()))
        {
            TickMember(Trip, Member.Character.Get(), DeltaSeconds);
        }
    }
    // Must come before the steps below: TickCatchUp, DespawnBehind and AimCreatures read each
    // member's character without a null check, so a vanished one may not remain in the list.
    RemoveVanishedMembers(Trip);
    if (Trip.Members.empty())
    {
        return;
    }
    TickDowned(Trip, DeltaSeconds);
    if (Trip.Members.empty())
    {
        return;
    }
    // Rush must be fresh before TickBarriers reads it, and the views come last to show this
    // frame's result.
    TickPace(Trip, DeltaSeconds);
    TickCatchUp(Trip, DeltaSeconds);
    TickSpawning(Trip, DeltaSeconds);
    DespawnBehind(Trip);
    AimCreatures(Trip);
    TickBarriers(Trip, DeltaSeconds);
    UpdateTripViews(Trip);
    if (IsReportDue(Trip.Seconds, DeltaSeconds, TripReportSeconds))
    {
        VN_LOG(LogVornaTravel, Verbose, "%s", DescribeTrip(Trip).c_str());
    }
}

// Cycles through Calm, Wave and Lull. With waves off the trip stays Calm and PaceLeft stands
// still, so switching them on resumes the old countdown.
void UVNTravelSubsystem::TickPace(FVNTrip& Trip, float DeltaSeconds)
{
    const UVNPathwaySettings* Settings = GetDefault<UVNPathwaySettings>();
    if (!Settings->bWaves)
    {
        Trip.Pace = EVNPace::Calm;
        return;
    }
    Trip.PaceLeft -= DeltaSeconds;
    // Overshoot carries over: 0.2 s left and a 0.5 s frame give -0.3, and a WaveLength of 15 makes
    // it 14.7. A long frame can pass several phases, hence the loop.
    while (Trip.PaceLeft <= 0.0f)
    {
        float Length = Settings->WaveEvery;
        switch (Trip.Pace)
        {
        case EVNPace::Calm: Trip.Pace = EVNPace::Wave; Length = Settings->WaveLength; break;
        case EVNPace::Wave: Trip.Pace = EVNPace::Lull; Length = Settings->LullLength; break;
        default: Trip.Pace = EVNPace::Calm; Length = Settings->WaveEvery; break;
        }
        // Adding at least 0.1 s each round ends the loop even when a length is zero.
        Trip.PaceLeft += std::max(Length, 0.1f);
    }
}

// Smooths the speed of the party's furthest point along the pathway and turns it into Rush from 0
// to 1.
void UVNTravelSubsystem::TickCatchUp(FVNTrip& Trip, float DeltaSeconds)
{
    const UVNPathwaySettings* Settings = GetDefault<UVNPathwaySettings>();
    const AVNPathway* Pathway = Trip.Pathway.Get();
    float Front = 0.0f;
    for (const FVNTripMember& Member : Trip.Members)
    {
        Front = std::max(Front, Pathway->DistanceAlong(Member.Character->GetActorLocation()));
    }
    // A negative FrontDistance means no earlier reading, so this frame only stores one; a frame
    // time of zero would be divided by.
    if (Trip.FrontDistance >= 0.0f && DeltaSeconds > 0.0f)
    {
        // 12 units in 0.02 s give 6 m/s. The clamp limits the jolt when the front member leaves
        // and the distance leaps.
        const float Speed = std::clamp((Front - Trip.FrontDistance) * 0.01f / DeltaSeconds, -30.0f, 30.0f);
        // Closes a share of the gap equal to frame time over window: 0.1 s of 2 s is 5 percent.
        // The cap of 1 stops a long frame from overshooting.
        Trip.FrontSpeed += std::min(DeltaSeconds / std::max(Settings->RushWindow, 0.1f), 1.0f) * (Speed - Trip.FrontSpeed);
    }
    Trip.FrontDistance = Front;
    // With RushFrom 4 and RushFull 8, a speed of 6 gives 0.5; the floor of 0.01 keeps equal
    // settings from dividing by zero.
    Trip.Rush = Settings->bCatchUp ? ClampUnit((Trip.FrontSpeed - Settings->RushFrom) / std::max(Settings->RushFull - Settings->RushFrom, 0.01f))
                                   : 0.0f;
}

void UVNTravelSubsystem::DespawnBehind(FVNTrip& Trip)
{
    const UVNPathwaySettings* Settings = GetDefault<UVNPathwaySettings>();
    AVNPathway* Pathway = Trip.Pathway.Get();
    // Without members Rear would keep the largest float and every creature would count as behind.
    if (!Settings->bDespawnBehind || Trip.Members.empty())
    {
        return;
    }
    float Rear = std::numeric_limits<float>::max();
    for (const FVNTripMember& Member : Trip.Members)
    {
        Rear = std::min(Rear, Pathway->DistanceAlong(Member.Character->GetActorLocation()));
    }
    // Measured from the last member: with Rear at 9000 and a setting of 30, chasable creatures
    // below 6000 vanish.
    const float Line = Rear - Settings->DespawnBehind * 100.0f;
    // A copy, so that a change to the pathway's list during Vanish cannot upset the loop.
    for (const TWeakObjectPtr<AVNCreature>& Weak : std::vector<TWeakObjectPtr<AVNCreature>>(Pathway->GetCreatures()))
    {
        AVNCreature* Creature = Weak.Get();
        if (IsChasable(Creature) && Pathway->DistanceAlong(Creature->GetActorLocation()) < Line)
        {
            Creature->Vanish();
        }
    }
}

void UVNTravelSubsystem::AimCreatures(FVNTrip& Trip)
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
            // Members without health are no target. Best counts only once Nearest is set; with
            // nobody alive Nearest stays null and the target is cleared.
            if (HealthOf(Character) > 0.0f && (!Nearest || Distance < Best))
            {
                Nearest = Character;
                Best = Distance;
            }
        }
        Creature->SetTarget(Nearest);
    }
}

void UVNTravelSubsystem::TickBarriers(FVNTrip& Trip, float DeltaSeconds)
{
    const UVNPathwaySettings* Settings = GetDefault<UVNPathwaySettings>();
    AVNPathway* Pathway = Trip.Pathway.Get();
    // While a barrier stands the countdown is frozen. It was reset when that barrier rose, so a
    // full BarrierInterval still has to run down after it falls.
    if (!Settings->bBarriers || Pathway->GetStandingBarrier())
    {
        return;
    }
    // Rush speeds the countdown: a boost of 2.5 at Rush 0.5 takes off 1.5 * 0.5 + 1 = 1.75 s per
    // second.
    Trip.NextBarrier -= ((Settings->RushBarrierBoost - 1.0f) * Trip.Rush + 1.0f) * DeltaSeconds;
    if (Trip.NextBarrier > 0.0f)
    {
        return;
    }
    const ACharacter* Front = nullptr;
    float FrontProgress = -1.0f;
    for (const FVNTripMember& Member : Trip.Members)
    {
        const float Progress = TravellerOf(Member.Character.Get())->TripProgress;
        // Starting at -1 lets a member at progress 0 be the front.
        if (Progress > FrontProgress)
        {
            Front = Member.Character.Get();
            FrontProgress = Progress;
        }
    }
    if (Front && Pathway->SpawnBarrier(DangerOf(Trip), Front->GetActorLocation()))
    {
        VN_LOG(LogVornaTravel, Log, "A barrier rose ahead of %s", VNTravellerName(Front).c_str());
        for (const FVNTripMember& Member : Trip.Members)
        {
            TravellerOf(Member.Character.Get())->ShowMessage("A barrier closes the way ahead: shoot it down.", 3.0f);
        }
    }
    // Also set when no barrier could be raised, so a failed try waits a full interval instead of
    // being repeated each frame.
    Trip.NextBarrier = Settings->BarrierInterval;
}

// What the party shares is worked out once before the loop. Seal, combat and message fields are
// left as they are.
void UVNTravelSubsystem::UpdateTripViews(FVNTrip& Trip)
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
        FVNTravelView& View = Traveller->Shown;
        View.bTravelling = true;
        View.Progress = Traveller->TripProgress;
        View.Difficulty = Difficulty;
        View.Alive = Alive;
        View.AbortFraction = Gateways->AbortHoldSeconds > 0.0f ? ClampUnit(Traveller->AbortHeldSeconds / Gateways->AbortHoldSeconds) : 0.0f;
        View.WallTouch = WallTouchShare(*Traveller);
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
    }
}

void UVNTravelSubsystem::RemoveFinishedTrips()
{
    for (const std::unique_ptr<FVNTrip>& Trip : Trips)
    {
        if (Trip->Members.empty())
        {
            // Done while the trip is still in the list, since the erase below destroys it; both
            // use the same test.
            FinishTrip(*Trip);
        }
    }
    std::erase_if(Trips, [](const std::unique_ptr<FVNTrip>& Trip) { return Trip->Members.empty(); });
}
