// AVNCharacter: the interact key's order, the reach searches, and the revive
// and abort holds. The client decides from replicated state; a gateway's use
// and the holds go through the traveller, whose server call repeats the reach
// test before acting.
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

namespace
{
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
        StartReviveHold();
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
    TravelComp->UseGateway(Gateway, Destinations.size() == 1 ? Destinations.front() : nullptr);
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
    return TravelComp->FindGatewayInReach();
}

void AVNCharacter::ServerUseCoursePad_Implementation(int32 Course)
{
    AVNTestCourseHub* Hub = AVNTestCourseHub::Find(GetWorld());
    int32 Found = 0;
    std::string Name;
    // The pad must be under the player on the server too, and a trip is never left by a pad.
    if (!Hub || (TravelComp && TravelComp->Shown->bTravelling) || !AVNTestCourseHub::FindPad(this, Found, Name) ||
        Found != Course)
    {
        return;
    }
    Hub->UsePad(this, Course);
}

void AVNCharacter::StartReviveHold()
{
    bReviveHeld = true;
    TravelComp->HoldRevive(true);
}

void AVNCharacter::EndReviveHold()
{
    if (!bReviveHeld)
    {
        return;
    }
    bReviveHeld = false;
    TravelComp->HoldRevive(false);
}

void AVNCharacter::SendAbortHeld(bool bHeld)
{
    bAbortHeld = bHeld;
    TravelComp->HoldAbort(bHeld);
}
