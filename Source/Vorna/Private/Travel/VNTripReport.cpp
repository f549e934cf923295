/*
 * Builds a one-line text of a trip by measuring its members, living creatures and standing barrier
 * against the pathway, all in metres. DescribeTrip puts the parts together from the helpers above
 * it and changes nothing in the trip. IsReportDue stands apart from it and decides from the times
 * alone, with no state kept between frames, whether a report belongs to this frame.
 */
#include "VNTripReport.h"

#include "VNTravelParts.h"

#include "Vorna/Creatures/VNCreature.h"
#include "Vorna/Settings/VNPathwaySettings.h"
#include "Vorna/Travel/VNBarrier.h"
#include "Vorna/Travel/VNPathway.h"

#include "Core/Format.h"

#include <cmath>

namespace Vorna::TravelParts
{
namespace
{
// Metres along the corridor, the unit the settings use.
float MetresAlong(const AVNPathway& Pathway, const AActor& Actor)
{
    return Pathway.DistanceAlong(Actor.GetActorLocation()) * 0.01f;
}

std::string DescribeMember(const AVNPathway& Pathway, ACharacter& Member)
{
    const FVector At = Member.GetActorLocation();
    const UVNCombatComponent* Combat = PartOf<UVNCombatComponent>(&Member);
    // Downed takes precedence over held, and a member without a combat component can't show as
    // held.
    const char* Standing = IsDowned(&Member) ? ", downed" : (Combat && Combat->IsHeld() ? ", held" : "");
    return VNPrintf("%s at %.1f m (X=%.0f Y=%.0f Z=%.0f), health %.0f%s", PlayerNameOf(&Member).c_str(),
                    MetresAlong(Pathway, Member), At.X, At.Y, At.Z, HealthOf(&Member), Standing);
}

std::string DescribeCreatures(const AVNPathway& Pathway)
{
    std::string Text;
    for (const TWeakObjectPtr<AVNCreature>& Weak : Pathway.GetCreatures())
    {
        const AVNCreature* Creature = Weak.Get();
        // The list holds weak pointers, so an entry may have gone since; the dead are left out as
        // well, and if none remain the text says so.
        if (!Creature || IsGone(Creature) || Creature->State == EVNCreatureState::Dead)
        {
            continue;
        }
        Text += VNPrintf("%s%s %s at %.1f m", Text.empty() ? "" : ", ", Creature->Kind->Name.c_str(),
                         VNEnum::ToString(Creature->State.Get()).c_str(), MetresAlong(Pathway, *Creature));
    }
    return Text.empty() ? std::string("no creatures") : "creatures: " + Text;
}
} // namespace

std::string DescribeTrip(const FVNTrip& Trip)
{
    const AVNPathway* Pathway = Trip.Pathway.Get();
    // Without the pathway there is nothing to measure distances from, so just the trip's name and
    // time are given.
    if (!Pathway)
    {
        return VNPrintf("Trip to %s at %.0f s: its pathway is gone", Trip.ToName.c_str(), Trip.Seconds);
    }
    std::string Members;
    for (const FVNTripMember& Member : Trip.Members)
    {
        if (ACharacter* Character = Member.Character.Get())
        {
            Members += (Members.empty() ? "" : "; ") + DescribeMember(*Pathway, *Character);
        }
    }
    const AVNBarrier* Barrier = Pathway->GetStandingBarrier();
    const std::string BarrierText = Barrier ? VNPrintf("a barrier at %.1f m", MetresAlong(*Pathway, *Barrier)) : std::string("no barrier");
    // The reach is taken off the corridor's end: 12000 built units are 120 m, and with a reach of
    // 3 the exit begins at 117 m.
    const float ExitLine = Pathway->GetBuiltLength() * 0.01f - GetDefault<UVNPathwaySettings>()->ExitReach;
    return VNPrintf("Trip to %s at %.0f s: %s; %s; %s; the exit from %.1f m of %.1f m", Trip.ToName.c_str(), Trip.Seconds,
                    Members.c_str(), DescribeCreatures(*Pathway).c_str(), BarrierText.c_str(), ExitLine,
                    Pathway->GetBuiltLength() * 0.01f);
}

bool IsReportDue(float TripSeconds, float DeltaSeconds, float Period)
{
    const float Before = TripSeconds - DeltaSeconds;
    // The first frame starts from 0, a multiple of every period, so it crosses none: it is due by itself.
    return Period > 0.0f && (Before <= 0.0f || std::floor(TripSeconds / Period) != std::floor(Before / Period));
}
} // namespace Vorna::TravelParts
