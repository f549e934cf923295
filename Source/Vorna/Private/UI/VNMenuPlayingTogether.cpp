// The pause menu's playing-together section: hosting, joining by address,
// leaving, and the party (an invitation, the other players, leaving the party).
#include "Vorna/UI/VNMenu.h"

#include "Vorna/Characters/VNCharacter.h"
#include "Vorna/Persistence/VNAccountSubsystem.h"
#include "Vorna/Settings/VNPlayerPrefs.h"
#include "Vorna/Travel/VNTravellerComponent.h"
#include "Vorna/UI/VNHUDPartyMember.h"
#include "Vorna/UI/VNMenuPlayer.h"
#include "Vorna/UI/VNMenuText.h"

#include "Framework/Engine.h"
#include "Framework/GameStateBase.h"
#include "Framework/GameplayStatics.h"
#include "Framework/PlayerController.h"
#include "Framework/PlayerState.h"
#include "World/World.h"

#include "Core/Format.h"
#include "Core/StringUtil.h"

namespace
{
// Gives null both for a null state and for one without the party interface, so callers need a
// single test.
const IVNHUDPartyMember* MemberOf(const APlayerState* State)
{
    return dynamic_cast<const IVNHUDPartyMember*>(State);
}

const AGameStateBase* GameStateOf(const APlayerController* Player)
{
    const UWorld* World = Player ? Player->GetWorld() : nullptr;
    return World ? World->GetGameState() : nullptr;
}

// May run after the menu has closed, so it works from the weak controller alone. A success, a gone
// controller or a missing character shows nothing.
void ShowJoinFailure(const TWeakObjectPtr<APlayerController>& Player, bool bOk, const std::string& Text)
{
    const APlayerController* Still = Player.Get();
    const AVNCharacter* Character = Still ? Still->GetPawn<AVNCharacter>() : nullptr;
    if (!bOk && Character && Character->TravelComp)
    {
        Character->TravelComp->ShowMessage("Couldn't join: " + Text, 5.0f);
    }
}
} // namespace

// Sums up the mode and the players in one string, so that RebuildPlayingTogether can tell whether
// they changed. Each player adds name, party key, a pending-invitation flag and a local-player
// flag: in mode 2, local A with key 7 and B with key 9 and an invitation give
// "2|A:7:0:1|B:9:1:0|".
std::string SVNMenu::MakeSignature() const
{
    const APlayerController* Player = Args.OwningPlayer.Get();
    std::string Signature = VNPrintf("%d|", NetMode());
    const AGameStateBase* Game = GameStateOf(Player);
    // GameStateOf gives null for a null player, so Player is known to be set once Game is.
    if (!Game || !MemberOf(Player->PlayerState))
    {
        return Signature;
    }
    for (const APlayerState* State : Game->PlayerArray)
    {
        if (!State)
        {
            continue;
        }
        const IVNHUDPartyMember* Member = MemberOf(State);
        Signature += VNPrintf("%s:%d:%d:%d|", State->GetPlayerName().c_str(), Member ? Member->PartyKey() : 0,
                              Member && Member->GetPendingInviter() ? 1 : 0, State == Player->PlayerState ? 1 : 0);
    }
    return Signature;
}

void SVNMenu::RebuildPlayingTogether()
{
    const APlayerController* Player = Args.OwningPlayer.Get();
    if (!Player || !Player->GetWorld())
    {
        if (List.GetItems().empty())
        {
            Compose();
        }
        return;
    }
    std::string Signature = MakeSignature();
    // An empty list is built whatever the signature says. Otherwise an equal signature leaves the
    // current items, the address box among them, untouched.
    if (!List.GetItems().empty() && VNString::EqualsIgnoreCase(Signature, LastSignature))
    {
        return;
    }
    LastSignature = std::move(Signature);
    Section.Clear();
    BuildPlayingTogether(Section);
    Compose();
}

// The handlers added here capture this, so the menu must be alive whenever one runs. Mode 0 offers
// hosting and joining and returns before the party part; mode 2 is the host, and other values are
// treated as a guest.
void SVNMenu::BuildPlayingTogether(FVNMenuList& To)
{
    To.AddHeading("Playing together");
    const int32 Mode = NetMode();
    if (Mode == 0)
    {
        To.AddSmallButton("Host: let friends join this game", [this] { HostGame(); });
        FVNMenuItem Box;
        Box.Kind = EVNMenuItemKind::TextBox;
        // A rebuild makes a new box, so the typed text is put back from TypedAddress, which
        // OnAddressChanged keeps current.
        Box.Text = TypedAddress;
        Box.Hint = "Address, e.g. " + UVNAccountSubsystem::ExampleServerAddress();
        Box.PadAbove = 6.0f;
        Box.OnChanged = [this](const std::string& Typed) { OnAddressChanged(Typed); };
        Box.OnCommitted = [this](const std::string& Typed, bool bEnter) { OnAddressCommitted(Typed, bEnter); };
        To.Add(std::move(Box));
        To.AddSmallButton("Join", [this] { JoinByAddress(); }).bSameLine = true;
        if (!JoinRefusal.empty())
        {
            To.AddText(JoinRefusal, 12.0f, Vorna::MenuColours::Invitation);
        }
        To.AddText("Hosting: your friends join your address (UDP port 7777 forwarded to this PC).", 10.0f,
                   Vorna::MenuColours::Note)
            .PadAbove = 4.0f;
        return;
    }
    if (Mode == 2)
    {
        To.AddText("You're hosting. Friends join your address (UDP port 7777).", 12.0f, Vorna::MenuColours::Note);
        To.AddSmallButton("Stop hosting (everyone leaves)", [this] { ReopenStandalone(); }).PadAbove = 6.0f;
    }
    else
    {
        To.AddText("You're playing in someone else's game: its settings apply (its admins change them: F12).", 12.0f,
                   Vorna::MenuColours::Note);
        To.AddSmallButton("Leave (back to your own game)", [this] { ReopenStandalone(); }).PadAbove = 6.0f;
    }
    To.AddHeading("Party");
    AddPartyRows(To);
    To.AddText("When anyone in a party uses a gateway, the whole party goes into the pathway together.", 10.0f,
               Vorna::MenuColours::Note)
        .PadAbove = 4.0f;
}

void SVNMenu::AddPartyRows(FVNMenuList& To)
{
    const APlayerController* Player = Args.OwningPlayer.Get();
    const AGameStateBase* Game = GameStateOf(Player);
    const IVNHUDPartyMember* Mine = Player ? MemberOf(Player->PlayerState) : nullptr;
    if (!Game || !Mine)
    {
        return;
    }
    // The buttons act through the controller as it is now; a gone one sends nothing.
    const TWeakObjectPtr<APlayerController> Owner = Args.OwningPlayer;
    // Wraps a request as a click handler that holds the weak controller and not the menu.
    // dynamic_cast of null gives null, so one test covers both a gone controller and one that
    // isn't an IVNMenuPlayer.
    const auto Send = [Owner](auto Call) {
        return [Owner, Call] {
            if (auto* Sender = dynamic_cast<IVNMenuPlayer*>(Owner.Get()))
            {
                Call(*Sender);
            }
        };
    };
    if (const APlayerState* Inviter = Mine->GetPendingInviter())
    {
        To.AddText(VNPrintf("%s invites you to their party", Inviter->GetPlayerName().c_str()), 13.0f,
                   Vorna::MenuColours::Invitation);
        To.AddSmallButton("Accept", Send([](IVNMenuPlayer& P) { P.RequestAnswerInvite(true); })).bSameLine = true;
        To.AddSmallButton("Decline", Send([](IVNMenuPlayer& P) { P.RequestAnswerInvite(false); })).bSameLine = true;
    }
    bool bAnyone = false;
    bool bMates = false;
    for (APlayerState* State : Game->PlayerArray)
    {
        const IVNHUDPartyMember* Member = MemberOf(State);
        if (!Member || State == Player->PlayerState)
        {
            continue;
        }
        bAnyone = true;
        // Equal keys mean the same party: with an own key of 7, a player with 7 is marked as a
        // mate, while one with 9 gets an Invite button.
        const bool bMate = Member->PartyKey() == Mine->PartyKey();
        bMates = bMates || bMate;
        FVNMenuItem& Row = To.AddText(State->GetPlayerName() + (bMate ? "  (in your party)" : ""), 13.0f,
                                      bMate ? Vorna::MenuColours::PartyMate : Vorna::MenuColours::White);
        // Must come before the Invite button is added, as that can move the items and leave Row
        // dangling.
        Row.PadAbove = 2.0f;
        if (!bMate)
        {
            // Held weakly, since the player may leave between the building of the row and the
            // click.
            const TWeakObjectPtr<APlayerState> Who = State;
            To.AddSmallButton("Invite", Send([Who](IVNMenuPlayer& P) {
                  if (APlayerState* Still = Who.Get())
                  {
                      P.RequestInvite(Still);
                  }
              })).bSameLine = true;
        }
    }
    if (!bAnyone)
    {
        To.AddText("No one else is here yet.", 12.0f, Vorna::MenuColours::Note);
    }
    if (bMates)
    {
        To.AddSmallButton("Leave the party", Send([](IVNMenuPlayer& P) { P.RequestLeaveParty(); })).PadAbove = 6.0f;
    }
}

// The preferences are saved before Close, and only locals are used after it, because closing may
// end the menu's life. The weak pointer is read again afterwards in case the controller went too.
void SVNMenu::HostGame()
{
    const TWeakObjectPtr<APlayerController> Player = Args.OwningPlayer;
    if (!Player.Get())
    {
        return;
    }
    SavePlayerPrefs();
    Close();
    if (APlayerController* Still = Player.Get())
    {
        UGameplayStatics::OpenLevel(Still, "Overworld", true, "listen");
    }
}

// Serves both the host who stops and the guest who leaves. It keeps HostGame's order around Close,
// but saves no preferences and passes no "listen" option.
void SVNMenu::ReopenStandalone()
{
    const TWeakObjectPtr<APlayerController> Player = Args.OwningPlayer;
    if (!Player.Get())
    {
        return;
    }
    Close();
    if (APlayerController* Still = Player.Get())
    {
        UGameplayStatics::OpenLevel(Still, "Overworld", true, "");
    }
}

void SVNMenu::OnAddressChanged(const std::string& Typed)
{
    // Trimming here keeps blanks around a pasted address from reaching CheckJoinAddress, which
    // refuses any blank.
    TypedAddress = VNString::Trim(Typed);
}

void SVNMenu::OnAddressCommitted(const std::string& Typed, bool bEnter)
{
    // Stored first, because JoinByAddress reads TypedAddress and not its caller's text. A commit
    // without Enter stops after this.
    OnAddressChanged(Typed);
    if (bEnter)
    {
        JoinByAddress();
    }
}

// Checks, saves, closes and then travels, so a refused address is neither saved nor tried and the
// menu stays open with the reason.
void SVNMenu::JoinByAddress()
{
    const TWeakObjectPtr<APlayerController> Player = Args.OwningPlayer;
    if (!Player.Get() || TypedAddress.empty())
    {
        return;
    }
    // The plain join passes the typed text to travel as it is: options or junk in it stop here.
    JoinRefusal = Vorna::MenuText::CheckJoinAddress(TypedAddress);
    if (!JoinRefusal.empty())
    {
        // The signature doesn't cover JoinRefusal, so an unchanged one would hide the new text.
        // Clearing it forces the rebuild, as a fresh signature starts with the mode and is never
        // empty.
        LastSignature.clear();
        RebuildPlayingTogether();
        return;
    }
    SetPrefJoinAddress(TypedAddress);
    SavePlayerPrefs();
    const std::string Address = TypedAddress;
    UVNAccountSubsystem* Accounts = UVNAccountSubsystem::GetAccountSubsystem(Player.Get());
    // Taken before Close, like Address. A value here also proves that Accounts isn't null, which
    // the JoinServer call relies on.
    const std::optional<FVNCharacterSummary> Chosen = Accounts ? Accounts->GetChosenCharacter() : std::nullopt;
    Close();
    APlayerController* Still = Player.Get();
    if (!Still)
    {
        return;
    }
    if (Chosen)
    {
        Accounts->JoinServer(Still, *Chosen, Address,
                             [Player](bool bOk, const std::string& Text) { ShowJoinFailure(Player, bOk, Text); });
        return;
    }
    // With no chosen character there is no one to request a ticket for, so travel goes to the bare
    // address.
    UEngine::Get()->SetClientTravel(Still->GetWorld(), Address);
}
