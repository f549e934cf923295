// AVNCharacter: the interact key's order, the two reach searches, the travel
// request, and the revive and abort holds. The client decides from replicated
// state; the server repeats the reach test before acting.
#include "Vorna/Characters/VNCharacter.h"

#include "Vorna/Characters/Combat/VNCombatComponent.h"
#include "Vorna/Characters/VNCharacterMenus.h"
#include "Vorna/Crafting/VNSmithComponent.h"
#include "Vorna/Settings/VNGatewaySettings.h"
#include "Vorna/TestCourses/VNTestCourseHub.h"
#include "Vorna/Travel/VNGateway.h"
#include "Vorna/Travel/VNTravelSubsystem.h"
#include "Vorna/Travel/VNTravellerComponent.h"

#include "Framework/HUD.h"
#include "Framework/PlayerController.h"
#include "World/World.h"

#include <cmath>

namespace
{
// The gateway nearest in flat distance within Range (cm), less than the height limit apart; of
// equal distances the one found later.
AVNGateway* NearestGatewayWithin(const AVNCharacter& Character, double Range)
{
    AVNGateway* Best = nullptr;
    double BestDistance = Range;
    const FVector Here = Character.GetActorLocation();
    for (AVNGateway* Gateway : Character.GetWorld()->GetActorsOfClass<AVNGateway>())
    {
        const FVector There = Gateway->GetActorLocation();
        const double Flat = FVector::Dist2D(Here, There);
        if (Flat <= BestDistance && std::abs(There.Z - Here.Z) < AVNCharacter::ReachHeightLimit)
        {
            BestDistance = Flat;
            Best = Gateway;
        }
    }
    return Best;
}

IVNCharacterMenus* MenusOnThisMachine(const AVNCharacter& Character)
{
    const auto* Player = Cast<APlayerController>(Character.GetController());
    return Player && Player->IsLocalController() ? dynamic_cast<IVNCharacterMenus*>(Player->GetHUD()) : nullptr;
}
} // namespace

void AVNCharacter::Interact()
{
    if (CombatComp->bDowned)
    {
        return;
    }
    if (FindDownedMateInReach())
    {
        bReviveHeld = true;
        // On the server this runs in place; a client sends it.
        ServerSetRevive(true);
        return;
    }
    if (SmithComp->Interact())
    {
        return;
    }
    AVNGateway* Gateway = FindGatewayInReach();
    if (!Gateway)
    {
        int32 Course = 0;
        std::string Name;
        if (AVNTestCourseHub::FindPad(this, Course, Name))
        {
            // On the server this runs in place; a client sends it.
            ServerUseCoursePad(Course);
        }
        return;
    }
    UVNTravelSubsystem* Travel = UVNTravelSubsystem::Get(GetWorld());
    const std::vector<AVNGateway*> Destinations =
        Travel ? Travel->ListDestinations(this, Gateway) : std::vector<AVNGateway*>();
    IVNCharacterMenus* Menus = MenusOnThisMachine(*this);
    if (Destinations.size() >= 2 && Menus)
    {
        Menus->OpenDestinationMenu(Gateway, Destinations);
        return;
    }
    TravelTo(Gateway, Destinations.size() == 1 ? Destinations.front() : nullptr);
}

AVNCharacter* AVNCharacter::FindDownedMateInReach() const
{
    const double Range = GetDefault<UVNGatewaySettings>()->ReviveRange * 100.0;
    for (AVNCharacter* Other : GetWorld()->GetActorsOfClass<AVNCharacter>())
    {
        if (Other != this && Other->CombatComp->bDowned &&
            FVector::Dist(GetActorLocation(), Other->GetActorLocation()) <= Range)
        {
            return Other;
        }
    }
    return nullptr;
}

AVNGateway* AVNCharacter::FindGatewayInReach() const
{
    return NearestGatewayWithin(*this, GetDefault<UVNGatewaySettings>()->InteractRange * 100.0);
}

bool AVNCharacter::IsGatewayInServerReach(const AVNGateway* Gateway) const
{
    if (!Gateway)
    {
        return false;
    }
    const double Range = GetDefault<UVNGatewaySettings>()->InteractRange * 100.0 + ServerReachMargin;
    const FVector Here = GetActorLocation();
    const FVector There = Gateway->GetActorLocation();
    return FVector::Dist2D(Here, There) <= Range && std::abs(There.Z - Here.Z) < ReachHeightLimit;
}

void AVNCharacter::TravelTo(AVNGateway* Gateway, AVNGateway* Destination)
{
    if (!HasAuthority())
    {
        ServerTravelTo(Gateway, Destination);
        return;
    }
    UVNTravelSubsystem* Travel = UVNTravelSubsystem::Get(GetWorld());
    std::string Message;
    if (Travel && Gateway && !Travel->TryStartTrip(this, Gateway, Message, Destination))
    {
        TravelComp->ShowMessage(Message, 3.0f);
    }
}

void AVNCharacter::ServerTravelTo_Implementation(AVNGateway* Gateway, AVNGateway* Destination)
{
    if (!Gateway)
    {
        return;
    }
    // Not only the nearest: the client's prediction runs ahead, and of two gateways at the same
    // distance each machine may name a different one.
    if (!IsGatewayInServerReach(Gateway))
    {
        TravelComp->ShowMessage("Move closer to the gateway.", 3.0f);
        return;
    }
    TravelTo(Gateway, Destination);
}

void AVNCharacter::ServerUseCoursePad_Implementation(int32 Course)
{
    AVNTestCourseHub* Hub = AVNTestCourseHub::Find(GetWorld());
    int32 Found = 0;
    std::string Name;
    // The pad must be under the player on the server too, and a trip is never left by a pad.
    if (!Hub || (TravelComp && TravelComp->Shown.bTravelling) || !AVNTestCourseHub::FindPad(this, Found, Name) ||
        Found != Course)
    {
        return;
    }
    Hub->UsePad(this, Course);
}

void AVNCharacter::EndReviveHold()
{
    if (!bReviveHeld)
    {
        return;
    }
    bReviveHeld = false;
    // On the server this runs in place; a client sends it.
    ServerSetRevive(false);
}

void AVNCharacter::ServerSetRevive_Implementation(bool bHeld)
{
    if (UVNTravelSubsystem* Travel = UVNTravelSubsystem::Get(GetWorld()))
    {
        Travel->SetReviveHeld(this, bHeld);
    }
}

void AVNCharacter::ServerSetAbort_Implementation(bool bHeld)
{
    bAbortHeld = bHeld;
    if (UVNTravelSubsystem* Travel = UVNTravelSubsystem::Get(GetWorld()))
    {
        Travel->SetAbortHeld(this, bHeld);
    }
}
