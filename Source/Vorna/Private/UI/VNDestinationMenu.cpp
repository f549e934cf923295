/*
 * Lets the player pick a gateway to travel to and starts the trip. A registered maker builds the
 * widget from the HUD's arguments, and the constructor fills List once. A click or a digit key
 * then ends in ChooseDestination, which closes the menu and hands both gateways to the character's
 * TravelComp. Gateways are held weakly, so each use looks them up again and has to cope with one
 * that is gone.
 */
#include "Vorna/UI/VNDestinationMenu.h"

#include "Vorna/Characters/VNCharacter.h"
#include "Vorna/Settings/VNPathwaySettings.h"
#include "Vorna/Travel/VNGateway.h"
#include "Vorna/Travel/VNTravellerComponent.h"
#include "Vorna/UI/VNHostedWidgets.h"

#include "Framework/PlayerController.h"

#include "Core/Format.h"

namespace
{
// The HUD opens the picker through its maker.
[[maybe_unused]] const bool bMakerRegistered = [] {
    // The static's initialiser stores the maker as a side effect, so no registration call is
    // needed; the bool itself carries nothing.
    Vorna::HostedWidgets::DestinationMenuMaker() = [](const FVNHostedWidgetArgs& Hosted, TWeakObjectPtr<AVNGateway> Gateway,
                                                 const std::vector<TWeakObjectPtr<AVNGateway>>& Destinations) {
        SVNDestinationMenu::FArguments Args;
        Args.OwningPlayer = Hosted.OwningPlayer;
        Args.Gateway = Gateway;
        Args.Destinations = Destinations;
        Args.OnClosed = Hosted.OnClosed;
        return std::static_pointer_cast<SWidget>(std::make_shared<SVNDestinationMenu>(std::move(Args)));
    };
    return true;
}();
} // namespace

SVNDestinationMenu::SVNDestinationMenu(FArguments InArgs) : Args(std::move(InArgs))
{
    Build();
}

void SVNDestinationMenu::Build()
{
    const AVNGateway* From = Args.Gateway.Get();
    FVNMenuItem& Title = List.AddText(VNPrintf("%s: where to?", From ? From->GatewayName.c_str() : "Gateway"), 22.0f,
                                      Vorna::MenuColours::White);
    Title.bBold = true;
    Title.bCentred = true;
    const UVNPathwaySettings& Pathway = *GetDefault<UVNPathwaySettings>();
    // Without the starting gateway there is no distance to show, so the list then has no
    // destination rows.
    for (size_t Index = 0; From && Index < Args.Destinations.size(); ++Index)
    {
        const AVNGateway* To = Args.Destinations[Index].Get();
        if (!To)
        {
            // A vanished gateway loses its row but keeps its number, so the numbers shown still
            // match the indices into Args.Destinations.
            continue;
        }
        // Height is left out and centimetres become metres: gateways 3000 and 4000 units apart on
        // the two level axes are 50 m away, whatever their heights.
        FVector Between = To->GetActorLocation() - From->GetActorLocation();
        Between.Z = 0.0;
        const float Metres = static_cast<float>(Between.Size() * 0.01);
        FVNMenuItem& Row = List.AddButton(VNPrintf("%d.  %s    %.0f m away, %.0f m through the pathway",
                                                   static_cast<int>(Index) + 1, To->GatewayName.c_str(), Metres,
                                                   Pathway.CorridorLength(Metres)),
                                          [this, Index] { ChooseDestination(static_cast<int32>(Index)); });
        Row.Size = 14.0f;
        Row.PadAbove = 3.0f;
    }
    FVNMenuItem& Hint = List.AddText("Click one or press its number. Esc or Tab: stay here.", 11.0f, Vorna::MenuColours::Note);
    Hint.bCentred = true;
    Hint.PadAbove = 14.0f;
}

void SVNDestinationMenu::Draw(const FWidgetDrawContext& Context)
{
    FVNMenuPanelStyle Style;
    Style.Id = "DestinationMenu";
    Vorna::MenuDraw::DrawPanel(Style, List, DrawState, Context.SizeX, Context.SizeY);
}

bool SVNDestinationMenu::OnKeyDown(const FKey& Key)
{
    if (Key == EKeys::Escape || Key == EKeys::Tab)
    {
        Close();
        return true;
    }
    const int Digit = EKeys::DigitOf(Key);
    // A digit beyond the list returns false and leaves the menu open. With three destinations, 4
    // does nothing here.
    if (Digit >= 1 && static_cast<size_t>(Digit) <= Args.Destinations.size())
    {
        ChooseDestination(Digit - 1);
        return true;
    }
    return false;
}

void SVNDestinationMenu::ChooseDestination(int32 Index)
{
    // All that the trip needs goes into locals before Close, since no member may be touched after
    // it.
    AVNGateway* To = Index >= 0 && static_cast<size_t>(Index) < Args.Destinations.size()
                         ? Args.Destinations[static_cast<size_t>(Index)].Get()
                         : nullptr;
    const APlayerController* Player = Args.OwningPlayer.Get();
    AVNCharacter* Character = Player ? Player->GetPawn<AVNCharacter>() : nullptr;
    AVNGateway* From = Args.Gateway.Get();
    // Close first: the trip may move the character and the HUD may go with the level.
    Close();
    // If a gateway has gone or the player has no AVNCharacter pawn, the menu has closed and no
    // trip starts.
    if (To && Character && From)
    {
        Character->TravelComp->UseGateway(From, To);
    }
}

void SVNDestinationMenu::Close() const
{
    if (Args.OnClosed)
    {
        // A copy: closing may destroy this picker.
        const std::function<void()> OnClosed = Args.OnClosed;
        OnClosed();
    }
}
