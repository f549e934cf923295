/*
 * Runs the countdowns a party leader starts at a gateway, from the first display to the trip or
 * the calling off. Start adds a gather, and Tick checks each one and hands it to CallOff or End.
 * Those two only mark it as ended; Tick removes it after its loop. Party members see the countdown
 * through the Shown view of their traveller components, which UpdateView fills and clears.
 */
#include "VNGatherCountdowns.h"

#include "VNTravelParts.h"
#include "VNTravelPlayers.h"
#include "VNTripList.h"

#include "Vorna/Settings/VNGatewaySettings.h"
#include "Vorna/Settings/VornaLog.h"

#include "Core/Format.h"

#include <algorithm>

using namespace Vorna::TravelParts;

// Leader needs a traveller component, and Gateway and Destination must not be null, as all three
// are used unchecked.
void FVNGatherCountdowns::Start(ACharacter* Leader, AVNGateway* Gateway, AVNGateway* Destination)
{
    const float Seconds = GetDefault<UVNGatewaySettings>()->GatherSeconds;
    FVNGather Gather;
    Gather.Leader = Leader;
    Gather.Gateway = Gateway;
    Gather.Destination = Destination;
    // An end time rather than time left: started at 120 with 15 seconds to gather, it ends at 135,
    // and nothing has to count down.
    Gather.EndsAt = TravellerOf(Leader)->WorldSeconds() + Seconds;
    Gathers.push_back(Gather);
    // Works on the stored gather, not the local one, so the members noted in Shown are kept for
    // clearing later.
    UpdateView(Gathers.back(), true);
    VN_LOG(LogVornaTravel, Log, "%s started a %.0f s gather at %s for %s", PlayerNameOf(Leader).c_str(), Seconds,
           Gateway->GatewayName.c_str(), Destination->GatewayName.c_str());
}

// Finds the running gather whose leader is in the character's party. The pointer leads into
// Gathers, so don't hold it across Start or Tick, which add and remove entries.
FVNGather* FVNGatherCountdowns::OfParty(const ACharacter* Character)
{
    const std::vector<ACharacter*> Party = Players.PartyOf(Character);
    for (FVNGather& Gather : Gathers)
    {
        const ACharacter* Leader = Gather.Leader.Get();
        if (!Gather.bEnded && Leader && std::find(Party.begin(), Party.end(), Leader) != Party.end())
        {
            return &Gather;
        }
    }
    return nullptr;
}

void FVNGatherCountdowns::UpdateView(FVNGather& Gather, bool bShow) const
{
    if (bShow)
    {
        // Notes who is in the party now. Hiding goes by this list, so a member who has since left
        // the party is cleared too.
        Gather.Shown.clear();
        for (ACharacter* Member : Players.PartyOf(Gather.Leader.Get()))
        {
            Gather.Shown.emplace_back(Member);
        }
    }
    // Those shown the countdown are cleared, even when its leader is gone.
    for (const TWeakObjectPtr<ACharacter>& Member : Gather.Shown)
    {
        if (UVNTravellerComponent* Traveller = TravellerOf(Member.Get()))
        {
            // Set whole, so a countdown shown again unchanged marks nothing.
            FVNTravelView View = Traveller->Shown;
            View.GatherUntil = bShow ? Gather.EndsAt : 0.0;
            View.GatherTo = bShow ? NameOf(Gather.Destination.Get()) : std::string();
            View.GatherAt = bShow ? NameOf(Gather.Gateway.Get()) : std::string();
            Traveller->Shown = std::move(View);
        }
    }
}

void FVNGatherCountdowns::CallOff(FVNGather& Gather, const std::string& Text)
{
    // Hiding leaves Shown filled, so the loop below still reaches everyone who saw the countdown.
    UpdateView(Gather, false);
    for (const TWeakObjectPtr<ACharacter>& Member : Gather.Shown)
    {
        if (UVNTravellerComponent* Traveller = TravellerOf(Member.Get()))
        {
            Traveller->ShowMessage(Text, 4.0f);
        }
    }
    Gather.bEnded = true;
    Gather.Leader = nullptr;
}

// The countdown ran out: its trip starts, the refusals of any start still holding.
void FVNGatherCountdowns::End(FVNGather& Gather)
{
    ACharacter* Leader = Gather.Leader.Get();
    UpdateView(Gather, false);
    // Set before the trip starts, so OfParty no longer finds this gather while StartTrip runs.
    Gather.bEnded = true;
    // Put back to its former value rather than to false, so a nested call doesn't end the outer
    // one's state early.
    const bool bWas = bStarting;
    bStarting = true;
    std::string Text;
    if (!StartTrip(Leader, Gather.Gateway.Get(), &Text, Gather.Destination.Get()))
    {
        TravellerOf(Leader)->ShowMessage(Text, 5.0f);
    }
    bStarting = bWas;
}

void FVNGatherCountdowns::Tick()
{
    const UVNGatewaySettings* Settings = GetDefault<UVNGatewaySettings>();
    // By index: a gather's trip start may not add gathers, but keep the loop safe if it ever does.
    for (size_t Index = 0; Index < Gathers.size(); ++Index)
    {
        FVNGather& Gather = Gathers[Index];
        ACharacter* Leader = Gather.Leader.Get();
        const AVNGateway* Gateway = Gather.Gateway.Get();
        if (Gather.bEnded)
        {
            continue;
        }
        // Its countdown must not stay on the party's screens, whatever ended it.
        if (IsGone(Leader) || !Gateway || !Gather.Destination.IsValid() || HealthOf(Leader) <= 0.0f || Trips.TripOf(Leader))
        {
            CallOff(Gather, "The trip was called off.");
        }
        else if (FVector::Dist2D(Gateway->GetActorLocation(), Leader->GetActorLocation()) >
                 std::max(Settings->GatherRadius, Settings->InteractRange) * 100.0)
        {
            CallOff(Gather, VNPrintf("%s walked away from the gateway: trip called off.", PlayerNameOf(Leader).c_str()));
        }
        else if (Gather.EndsAt <= TravellerOf(Leader)->WorldSeconds())
        {
            End(Gathers[Index]);
        }
    }
    // Removed only after the loop, so indexes and references into Gathers hold while it runs.
    std::erase_if(Gathers, [](const FVNGather& Gather) { return Gather.bEnded; });
}
