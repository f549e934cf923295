// Where a leaving member lands: how far along it counts (thrown back on an
// abort or a wall drop), the spot beside the route's straight line at that
// share, around the first member under the whole-party rule, or before the
// destination on arrival; and putting it there as it was when it went in.
#include "VNTripExit.h"

#include "VNRouteCache.h"
#include "VNTravelParts.h"
#include "VNTravelPlayers.h"
#include "VNTripList.h"

#include "Vorna/Settings/VNDropSettings.h"
#include "Vorna/Settings/VNGatewaySettings.h"
#include "Vorna/Settings/VNGenerationSettings.h"
#include "Vorna/Settings/VornaLog.h"
#include "Vorna/Travel/Planning/VNPlanQueries.h"
#include "Vorna/Travel/VNDropPoints.h"
#include "Vorna/Travel/VNPathway.h"

#include <algorithm>
#include <cmath>

using namespace Vorna::TravelParts;

// Settles the landing share first and the ends of the line after it, because the route is asked
// for its straight with the final share. Progress keeps what the member really reached, while
// Landing is what Land uses to pick the spot.
FVNTripExit::FLeaving FVNTripExit::Measure(const FVNTrip& Trip, const ACharacter& Character, const FVNTripMember& Member,
                                           EVNTripEnd End)
{
    const UVNGatewaySettings* Settings = GetDefault<UVNGatewaySettings>();
    const AVNPathway* Pathway = Trip.Pathway.Get();
    FLeaving Leave;
    Leave.Progress = Member.TripProgress;
    Leave.Landing = Leave.Progress;
    const bool bThrownBack = End == EVNTripEnd::Aborted || End == EVNTripEnd::WallDrop;
    if (bThrownBack && Settings->bAbortPenalty)
    {
        // The loss is a share of the progress made, not of the whole way: at progress 0.6 with a
        // loss of 0.25 the member lands at 0.75 * 0.6 = 0.45. The clamp keeps the result between 0
        // and the progress itself.
        Leave.Landing = (1.0f - std::clamp(Settings->AbortProgressLoss, 0.0f, 1.0f)) * Leave.Progress;
    }
    // Runs after the penalty and overwrites it, so with sections on, the start of the section the
    // character stands in decides alone. A corridor whose plan has no pieces keeps the share from
    // above.
    if (bThrownBack && Pathway && !Pathway->GetPlan().Pieces.empty() && GetDefault<UVNGenerationSettings>()->bAbortFromSections)
    {
        const float X = Pathway->DistanceAlong(Character.GetActorLocation());
        Leave.Landing = Pathway->ProgressAt(Vorna::Corridor::SectionStartAt(Pathway->GetPlan(), X));
    }
    // Gateways that went meanwhile are stood in for by where they were at the start.
    Leave.A = Trip.From.IsValid() ? Trip.From->GetActorLocation() : Trip.FromLocation;
    Leave.B = Trip.To.IsValid() ? Trip.To->GetActorLocation() : Trip.ToLocation;
    // A and B go in as the gateways' places and stay so when there is no route between the two,
    // which leaves the line running straight from gateway to gateway.
    if (const FVNWalkingRoute* Route = Routes.GetRoute(Trip.From.Get(), Trip.To.Get()))
    {
        Route->StraightAt(Leave.Landing, Leave.A, Leave.B);
    }
    return Leave;
}

// The order of the cases matters: an arrival ignores both Around and Leave, a given Around takes
// precedence over Leave, and the remaining ends use the line and share from Measure.
FVNDropResult FVNTripExit::Land(const FVNTrip& Trip, const ACharacter* Character, EVNTripEnd End, const FLeaving& Leave,
                                const std::optional<FVector>& Around)
{
    const UVNGatewaySettings* Settings = GetDefault<UVNGatewaySettings>();
    const UVNDropSettings& Drops = *GetDefault<UVNDropSettings>();
    if (End == EVNTripEnd::Arrived)
    {
        return ArrivalSpot(Trip.To.IsValid() ? Trip.To->ExitPoint() : Trip.ToExit, Trip.ToLocation, Character);
    }
    if (Around)
    {
        // Metres become centimetres here. Far is at least 100 and Near is held within 0 and Far,
        // so the ring can't turn inside out: a spread of 5 with a minimum of 2 gives 200 to 500,
        // and a fraction of 0.5 then lands 350 from the centre.
        const double Far = std::max(Settings->WholePartySpread, 1.0f) * 100.0;
        const double Near = std::clamp(Settings->WholePartySpreadMin * 100.0, 0.0, Far);
        const FVector Centre = *Around;
        const Vorna::Drop::FSpotSource Spots = [this, Centre, Far, Near]() {
            const double Angle = Random.GetFraction() * 2.0 * 3.14159265358979323846;
            const double Distance = Near + Random.GetFraction() * (Far - Near);
            return Centre + FVector(std::cos(Angle), std::sin(Angle), 0.0) * Distance;
        };
        return Vorna::Drop::PickDropPointFrom(Owner.GetWorld(), Spots, Centre, Drops, Character);
    }
    // If no spot can be had along the line, the nearer end serves; a share of exactly 0.5 counts
    // as the destination's half.
    const FVector Fallback = Leave.Landing >= 0.5f ? Trip.ToExit : Trip.FromExit;
    FVNDropDrawing Drawing;
    const FVNDropResult Result = Vorna::Drop::PickDropPoint(Owner.GetWorld(), Leave.A, Leave.B, Leave.Landing, Drops, Fallback,
                                                            Random, Character, &Drawing.Compared);
    const FVNTravelHooks& Hooks = Players.GetHooks();
    if (Hooks.ShowDrop && Character)
    {
        // The point on the line itself, before any step to the side: with A at X 0, B at X 1000
        // and a landing of 0.3 it is X 300.
        Drawing.OnRoute = Leave.A + (Leave.B - Leave.A) * static_cast<double>(Leave.Landing);
        Drawing.Radius = Vorna::Drop::LandingRadius(Leave.A, Leave.B, Leave.Landing, Drops);
        Drawing.Back = Vorna::Drop::BackDirection(Leave.A, Leave.B);
        Drawing.Landed = Result.Location;
        Hooks.ShowDrop(*Character, Drawing);
    }
    return Result;
}

// Health goes back to the EntryHealth that Enter noted, so neither damage nor healing from the
// corridor is carried out of it. A character without one of the two components simply skips that
// step.
void FVNTripExit::PutBack(const FVNTrip& Trip, ACharacter& Character, const FVNTripMember& Member, EVNTripEnd End,
                          const FLeaving& Leave, const FVector& Spot) const
{
    if (UVNCombatComponent* Combat = PartOf<UVNCombatComponent>(&Character))
    {
        Combat->ResetCombatState();
    }
    if (UVNHealthComponent* Health = PartOf<UVNHealthComponent>(&Character))
    {
        Health->SetCurrent(Member.EntryHealth);
    }
    // An arrival faces 10 m ahead along the direction noted at the start, which works even when
    // the gateway has gone since; the other ends face the far end of the line.
    const FVector LookAt = End == EVNTripEnd::Arrived ? Spot + Trip.ToForward * 1000.0 : Leave.B;
    Players.Place(&Character, Spot, LookAt);
}

FVNDropResult FVNTripExit::ArrivalSpot(const FVector& ExitPoint, const FVector& Fallback, const ACharacter* Character)
{
    bool bFirst = true;
    // Offers the exit point itself first and then random points in a square of 500 by 500 around
    // it: fractions of 0.5 give no offset, and 0 gives -250. Both fractions are drawn even for the
    // first offer, so each one takes two draws from the stream. The lambda holds bFirst by
    // reference and must not outlive this call.
    const Vorna::Drop::FSpotSource Spots = [this, &bFirst, ExitPoint]() {
        const float First = Random.GetFraction();
        const float Second = Random.GetFraction();
        if (bFirst)
        {
            bFirst = false;
            return ExitPoint;
        }
        return ExitPoint + FVector(Second * 500.0 - 250.0, First * 500.0 - 250.0, 0.0);
    };
    return Vorna::Drop::PickDropPointFrom(Owner.GetWorld(), Spots, Fallback, *GetDefault<UVNDropSettings>(), Character);
}

bool FVNTripExit::MoveToGateway(ACharacter* Character, AVNGateway* Gateway, std::string* OutText)
{
    std::string Refusal;
    if (!Character || !Gateway)
    {
        Refusal = "Nothing to move, or nowhere to go";
    }
    else if (Trips.TripOf(Character))
    {
        Refusal = "You're in the pathway: finish or abort the trip first (hold Q)";
    }
    if (!Refusal.empty())
    {
        if (OutText)
        {
            *OutText = Refusal;
        }
        return false;
    }
    const FVector Spot = ArrivalSpot(Gateway->ExitPoint(), Gateway->GetActorLocation(), Character).Location;
    Players.Place(Character, Spot, Spot + Gateway->GetActorForwardVector() * 1000.0);
    VN_LOG(LogVornaTravel, Log, "%s moved to %s by the admin's Go to, at %s", PlayerNameOf(Character).c_str(),
           Gateway->GatewayName.c_str(), Spot.ToString().c_str());
    return true;
}
