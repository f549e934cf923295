// The characters screen: the list it shows, choosing, creating and deleting
// (with a second click), playing here or on a server, and signing out.
#include "Vorna/UI/VNFrontEnd.h"

#include "Vorna/Persistence/VNAccountClient.h"
#include "Vorna/Persistence/VNAccountSubsystem.h"
#include "Vorna/Settings/VNPlayerPrefs.h"

#include "Framework/PlayerController.h"

#include "Core/Clock.h"
#include "Core/Format.h"
#include "Core/StringUtil.h"
#include "Core/Utf16.h"

#include <algorithm>

// Keeps the screen's own copy of the account's characters and the chosen id, and turns each button
// press into a request to the account client or subsystem. BuildCharacters copies the client's
// list and repairs the choice; ChosenCharacter then looks the id up in the client's live list, and
// the delete and play steps start from it. Requests set bBusy first, which turns away further
// ones, and finish in callbacks that set the status line and the next screen. MakeSignature joins
// ids and levels, such as "a:3|b:7|", so a changed name or zone leaves the signature as it was.
std::string SVNFrontEnd::MakeSignature(const std::vector<FVNCharacterSummary>& Characters)
{
    std::string Signature;
    for (const FVNCharacterSummary& Character : Characters)
    {
        Signature += VNPrintf("%s:%d|", Character.Id.c_str(), Character.Level);
    }
    return Signature;
}

// The bytes C2 B7 are a middle dot in UTF-8. The zone is left out when empty, while the last part
// is always there, and LastPlayed is cut to its first ten UTF-16 units.
std::string SVNFrontEnd::DetailsLine(const FVNCharacterSummary& Character)
{
    std::string Line = VNPrintf("Level %d", Character.Level);
    if (!Character.Zone.empty())
    {
        Line += "  \xC2\xB7  " + Character.Zone;
    }
    if (!Character.LastPlayed.empty())
    {
        Line += "  \xC2\xB7  last played " + VNUtf16::TruncateToUtf16Units(Character.LastPlayed, 10);
    }
    else
    {
        Line += "  \xC2\xB7  never played";
    }
    return Line;
}

std::string SVNFrontEnd::CollapseName(std::string_view Name)
{
    std::string Collapsed;
    for (const std::string& Word : VNString::Split(Name, " \t\r\n"))
    {
        // The space is added only once something has been collected, so a name never starts with
        // one: "Ann\tLee" gives "Ann Lee". A name of nothing but blanks gives an empty string,
        // which SubmitNewCharacter turns away.
        Collapsed += (Collapsed.empty() ? "" : " ") + Word;
    }
    return Collapsed;
}

void SVNFrontEnd::BuildCharacters()
{
    const UVNAccountClient* Client = GetClient();
    Shown = Client ? Client->Characters : std::vector<FVNCharacterSummary>();
    // The old choice is kept if it is still listed, whatever the letter case of its id. Otherwise
    // the first character is chosen, or nothing when the list is empty.
    const bool bListed = std::any_of(Shown.begin(), Shown.end(), [this](const FVNCharacterSummary& Character) {
        return VNString::EqualsIgnoreCase(Character.Id, ChosenId);
    });
    if (!bListed)
    {
        ChosenId = Shown.empty() ? std::string() : Shown.front().Id;
    }
    CharacterSignature = MakeSignature(Shown);
}

const FVNCharacterSummary* SVNFrontEnd::ChosenCharacter() const
{
    const UVNAccountClient* Client = GetClient();
    // An empty id chooses nothing, even should a listed character have none.
    return Client && !ChosenId.empty() ? Client->FindCharacter(ChosenId) : nullptr;
}

void SVNFrontEnd::ChooseCharacter(const std::string& Id)
{
    ChosenId = Id;
    // Choosing a row takes back a first delete click, so the second click can't delete a different
    // character from the one first meant.
    DeleteArmedAt = Disarmed;
}

std::string SVNFrontEnd::DeleteLabel() const
{
    const FVNCharacterSummary* Chosen = ChosenCharacter();
    if (!Chosen)
    {
        return "Delete";
    }
    // This test is the exact opposite of the one in RequestDelete, so the label asks for a second
    // click just as long as that click would delete.
    const bool bArmed = FPlatformTime::Seconds() - DeleteArmedAt < DeleteConfirmSeconds;
    return bArmed ? VNPrintf("Click again to delete %s for good", Chosen->Name.c_str())
                  : VNPrintf("Delete %s", Chosen->Name.c_str());
}

void SVNFrontEnd::SubmitNewCharacter()
{
    const std::string Name = CollapseName(CharacterNameBox.Get());
    UVNAccountClient* Client = GetClient();
    if (!Client || bBusy)
    {
        return;
    }
    if (Name.empty())
    {
        SetStatus("Type a name for your new character", true);
        return;
    }
    bBusy = true;
    SetStatus(VNPrintf("Making %s...", Name.c_str()), false);
    Client->CreateCharacter(Name, Answered([Name](SVNFrontEnd& Self, bool bOk) {
        const UVNAccountClient* Now = Self.GetClient();
        // On failure the typed name stays in the box for another try. The screen changes only if
        // the client is no longer signed in.
        if (!bOk)
        {
            if (Now && !Now->IsSignedIn())
            {
                Self.SetScreen(EVNFrontEndScreen::SignInForm);
            }
            return;
        }
        Self.CharacterNameBox.Clear();
        // Takes the first listed character to be the new one, so this depends on the client
        // putting it at the front of its list.
        Self.ChosenId = Now && !Now->Characters.empty() ? Now->Characters.front().Id : std::string();
        Self.SetStatus(VNPrintf("%s is ready", Name.c_str()), false);
        Self.SetScreen(EVNFrontEndScreen::Characters);
    }));
}

void SVNFrontEnd::RequestDelete()
{
    UVNAccountClient* Client = GetClient();
    const FVNCharacterSummary* Chosen = ChosenCharacter();
    if (!Client || !Chosen || bBusy)
    {
        return;
    }
    const double Now = FPlatformTime::Seconds();
    // The first click, or one that comes too late, only notes the time. A second click less than
    // DeleteConfirmSeconds afterwards goes on to delete.
    if (Now - DeleteArmedAt >= DeleteConfirmSeconds)
    {
        DeleteArmedAt = Now;
        return;
    }
    // Disarmed before sending, so another deletion needs two fresh clicks.
    DeleteArmedAt = Disarmed;
    bBusy = true;
    const std::string Name = Chosen->Name;
    const std::string Id = Chosen->Id;
    Client->DeleteCharacter(Id, Answered([Name](SVNFrontEnd& Self, bool bOk) {
        if (!bOk)
        {
            return;
        }
        // The deleted id must not stay chosen; with it empty, the next BuildCharacters falls back
        // to the first character left.
        Self.ChosenId.clear();
        Self.SetStatus(VNPrintf("%s was deleted", Name.c_str()), false);
        Self.SetScreen(EVNFrontEndScreen::Characters);
    }));
}

// Returns null without a word when busy or when the subsystem or player is gone, but tells the
// player when only the choice is lacking. Both play methods call it before they set bBusy, since
// it would refuse them afterwards.
const FVNCharacterSummary* SVNFrontEnd::CharacterToPlay()
{
    if (bBusy || !GetAccounts() || !Owner.Get())
    {
        return nullptr;
    }
    const FVNCharacterSummary* Chosen = ChosenCharacter();
    if (!Chosen)
    {
        SetStatus("Make a character first, or choose one", true);
    }
    return Chosen;
}

void SVNFrontEnd::PlayOnMyOwn()
{
    UVNAccountSubsystem* Accounts = GetAccounts();
    APlayerController* Player = Owner.Get();
    const FVNCharacterSummary* Chosen = CharacterToPlay();
    if (!Accounts || !Player || !Chosen)
    {
        return;
    }
    const FVNCharacterSummary Character = *Chosen;
    // Stays busy: the map changes.
    bBusy = true;
    SetStatus(VNPrintf("Into the world as %s...", Character.Name.c_str()), false);
    Accounts->PlayHere(Player, Character);
}

void SVNFrontEnd::PlayOnServer()
{
    UVNAccountSubsystem* Accounts = GetAccounts();
    APlayerController* Player = Owner.Get();
    const FVNCharacterSummary* Chosen = CharacterToPlay();
    if (!Accounts || !Player || !Chosen)
    {
        return;
    }
    const std::string Address = ServerAddress();
    if (Address.empty())
    {
        SetStatus("Type the server's address, e.g. " + UVNAccountSubsystem::ExampleServerAddress(), true);
        return;
    }
    // Remembered before the attempt, whatever comes of it.
    SetPrefJoinAddress(Address);
    SavePlayerPrefs();
    const FVNCharacterSummary Character = *Chosen;
    bBusy = true;
    SetStatus(VNPrintf("Joining %s as %s...", Address.c_str(), Character.Name.c_str()), false);
    // The answer may come after the screen has gone, so the callback holds it weakly and does
    // nothing if the lock fails. It is not wrapped in Answered as create and delete are, so it
    // clears bBusy itself on failure.
    Accounts->JoinServer(Player, Character, Address, [Weak = Weak()](bool bOk, const std::string& Text) {
        std::shared_ptr<SVNFrontEnd> Self = Weak.lock();
        if (!Self || bOk)
        {
            // On success the travel follows and the screen stays busy.
            return;
        }
        Self->bBusy = false;
        Self->SetStatus(Text, true);
        const UVNAccountClient* Client = Self->GetClient();
        if (Client && !Client->IsSignedIn())
        {
            Self->SetScreen(EVNFrontEndScreen::SignInForm);
        }
    });
}

void SVNFrontEnd::SignOutAccount()
{
    UVNAccountSubsystem* Accounts = GetAccounts();
    if (Accounts && Accounts->GetClient())
    {
        Accounts->GetClient()->SignOut();
    }
    if (Accounts)
    {
        // The subsystem holds its own chosen character, which must go too, or it would outlast the
        // account it came from.
        Accounts->bHasChosen = false;
        Accounts->Chosen = FVNCharacterSummary();
    }
    ChosenId.clear();
    SetStatus("Signed out", false);
    // DrawCharacters calls this part-way through and goes on drawing its remaining rows after it
    // returns.
    DeferScreen(EVNFrontEndScreen::SignInForm);
}
