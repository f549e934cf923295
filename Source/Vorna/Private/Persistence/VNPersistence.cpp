/*
 * Ties players to their records: it chooses a store, works out which id a player is kept under,
 * and loads the record into the game. A player is tracked by chosen character, by name or by a
 * redeemed ticket; each way goes through StartTracking and usually on to LoadPlayer, whose answer
 * ends in OnLoaded. The list of tracked players is the shared state, and its bLoaded flag tells a
 * record that was read, or a player known to be new, from one that must not be saved yet. Answers
 * may arrive late, so callbacks hold weak pointers and look the player up again.
 */
#include "Vorna/Persistence/VNPersistence.h"

#include "Vorna/Persistence/VNAccountPlayerStore.h"
#include "Vorna/Persistence/VNAccountSubsystem.h"
#include "Vorna/Persistence/VNHttpPlayerStore.h"
#include "Vorna/Persistence/VNJsonPlayerStore.h"
#include "Vorna/Persistence/VNPlayerIds.h"
#include "Vorna/Persistence/VNPlayerStore.h"
#include "Vorna/Persistence/VNPlayerStoreChoice.h"

#include "Vorna/Settings/VNOnlineSettings.h"
#include "Vorna/Settings/VornaLog.h"

#include "Framework/PlayerController.h"
#include "Framework/PlayerState.h"

#include "Net/NetConnection.h"

#include "World/GameInstance.h"
#include "World/World.h"

#include "Object/Reflection.h"

#include "Core/Clock.h"
#include "Core/CommandLine.h"
#include "Core/Parse.h"
#include "Core/StringUtil.h"
#include "Core/Utf16.h"

VN_IMPLEMENT_CLASS(UVNPersistence)

namespace
{
// The name the engine gives a player who brought none.
constexpr const char* EngineDefaultName = "Player";

std::string PlayerNameOf(const APlayerController* Player)
{
    return Player && Player->PlayerState ? Player->PlayerState->GetPlayerName() : std::string();
}

// The returned pointer is into Scratch and lasts until Scratch changes, so two ids in one log line
// need two scratch strings.
const char* IdForLog(const std::string& Id, std::string& Scratch)
{
    Scratch = Vorna::PlayerIds::ForLog(Id);
    return Scratch.c_str();
}
} // namespace

void UVNPersistence::Initialize()
{
    // The ticker can outlive this object; the weak pointer lets the callback notice and return
    // false, which ends it.
    TWeakObjectPtr<UVNPersistence> WeakThis(this);
    TickerHandle = FTSTicker::GetCoreTicker().AddTicker(
        [WeakThis](float Delta)
        {
            UVNPersistence* Self = WeakThis.Get();
            return Self ? Self->TickPersistence(Delta) : false;
        },
        1.0f);
}

void UVNPersistence::Deinitialize()
{
    FTSTicker::GetCoreTicker().RemoveTicker(TickerHandle);
    TickerHandle = FTSTickerHandle();
}

UVNPlayerStore* UVNPersistence::GetStore()
{
    // Made at first use, so a store given to SetStore before that is kept and the command line
    // isn't consulted.
    if (!Store)
    {
        SetStore(MakeStore(this, FCommandLine::Get()));
    }
    return Store;
}

void UVNPersistence::SetStore(UVNPlayerStore* NewStore)
{
    Store = NewStore;
    // The sign-in warning is about one particular store, so a new store may give it again.
    bWarnedSignIns = false;
    if (Store)
    {
        VN_LOG(LogVornaPlayers, Log, "Players are kept in %s", Store->Describe().c_str());
    }
}

// Makes the store for the local player's account character at first use and keeps it. It is
// separate from GetStore's, so one process can hold a server's players and its own player's
// character in different places.
UVNPlayerStore* UVNPersistence::GetAccountStore()
{
    if (AccountStore)
    {
        return AccountStore;
    }
    auto* Accounts = NewObject<UVNAccountPlayerStore>(this);
    UGameInstance* GameInstance = GetGameInstance();
    const UVNAccountSubsystem* AccountSubsystem = GameInstance ? GameInstance->GetSubsystem<UVNAccountSubsystem>() : nullptr;
    // Client stays null when there is no game instance or no account subsystem.
    Accounts->Client = AccountSubsystem ? AccountSubsystem->GetClient() : nullptr;
    // The account's local copies follow the settings only: PlayerStoreDir= is the server's folder.
    auto* Backup = NewObject<UVNJsonPlayerStore>(Accounts);
    Backup->Folder = GetDefault<UVNOnlineSettings>()->PlayerStoreFolder;
    Accounts->Backup = Backup;
    AccountStore = Accounts;
    VN_LOG(LogVornaPlayers, Log, "This player's own character is kept in %s", AccountStore->Describe().c_str());
    return AccountStore;
}

UVNPlayerStore* UVNPersistence::StoreFor(bool bUsesAccountStore)
{
    return bUsesAccountStore ? GetAccountStore() : GetStore();
}

bool UVNPersistence::IsActiveIn(const UWorld* World) const
{
    // A network client doesn't load or save through here: that belongs to the side that runs the
    // world.
    return GetDefault<UVNOnlineSettings>()->bSavePlayers && World && World->GetNetMode() != ENetMode::Client;
}

bool UVNPersistence::SignInsAreWanted() const
{
    return GetDefault<UVNOnlineSettings>()->bAccountsOnServer && !FParse::Param(FCommandLine::Get(), "NoAccounts");
}

bool UVNPersistence::RequiresSignIn()
{
    // Tested first so that a server that doesn't want sign-ins doesn't create its store just to
    // answer this.
    if (!SignInsAreWanted())
    {
        return false;
    }
    UVNPlayerStore* Chosen = GetStore();
    // A service store that can't check sign-ins fails closed: nobody gets in by a chosen name.
    return Chosen && (Chosen->ChecksSignIns() || Chosen->IsA<UVNHttpPlayerStore>());
}

void UVNPersistence::WarnIfSignInsCantWork()
{
    // RequiresSignIn comes first because it is true only when there is a store, which the next
    // test then uses without a null check.
    if (!RequiresSignIn() || GetStore()->ChecksSignIns() || bWarnedSignIns)
    {
        return;
    }
    bWarnedSignIns = true;
    VN_LOG(LogVornaPlayers, Warning,
           "Sign-ins are required but %s can't check them (it needs PlayerServiceUrl and PLAYER_SERVICE_TOKEN): "
           "remote players will be turned away",
           GetStore()->Describe().c_str());
}

FVNTrackedPlayer* UVNPersistence::Find(const APlayerController* Player)
{
    if (!Player)
    {
        return nullptr;
    }
    for (FVNTrackedPlayer& Entry : Tracked)
    {
        // An entry whose controller is gone yields null here and can't match, since Player isn't
        // null.
        if (Entry.Controller.Get() == Player)
        {
            return &Entry;
        }
    }
    return nullptr;
}

const FVNTrackedPlayer* UVNPersistence::FindTracked(const APlayerController* Player) const
{
    // Find changes nothing itself, so the cast shares one search between the const and non-const
    // callers.
    return const_cast<UVNPersistence*>(this)->Find(Player);
}

bool UVNPersistence::IsAccountPlayer(const APlayerController* Player) const
{
    const FVNTrackedPlayer* Entry = FindTracked(Player);
    return Entry && Entry->bAccountCharacter;
}

bool UVNPersistence::IsLoaded(const APlayerController* Player) const
{
    const FVNTrackedPlayer* Entry = FindTracked(Player);
    return Entry && Entry->bLoaded;
}

std::string UVNPersistence::TrackedIdFor(const APlayerController* Player) const
{
    const FVNTrackedPlayer* Entry = FindTracked(Player);
    return Entry ? Entry->PlayerId : std::string();
}

// A guest is a remote player with no name of their own. A local player isn't one, even under the
// engine's default name, and so keeps a record.
bool UVNPersistence::IsGuest(const APlayerController* Player)
{
    if (!Player || Player->IsLocalController())
    {
        return false;
    }
    const std::string Name = PlayerNameOf(Player);
    return Name.empty() || Name == EngineDefaultName;
}

// Works out the id for a player who has no account character. Guests get one from their player
// number and others from their name, with a suffix when an earlier player already has that name.
std::string UVNPersistence::PlayerIdFor(const APlayerController* Player)
{
    if (IsGuest(Player) && Player->PlayerState)
    {
        return Vorna::PlayerIds::ForGuest(Player->PlayerState->GetPlayerId());
    }
    const std::string Name = PlayerNameOf(Player);
    const std::string Id = Vorna::PlayerIds::ForName(Name);
    const UWorld* World = Player ? Player->GetWorld() : nullptr;
    if (!World || !Player->PlayerState)
    {
        return Id;
    }
    const int32 OwnId = Player->PlayerState->GetPlayerId();
    for (const APlayerController* Other : World->GetActorsOfClass<APlayerController>())
    {
        // Only a lower player number counts, so the first holder's id doesn't change when a
        // namesake joins. If players 3 and 7 are both "Ana", 3 keeps the plain id and 7 gets it
        // with "-7" added.
        if (Other != Player && Other->PlayerState && Other->PlayerState->GetPlayerId() < OwnId &&
            VNString::EqualsIgnoreCase(PlayerNameOf(Other), Name))
        {
            return Id + "-" + std::to_string(OwnId);
        }
    }
    return Id;
}

// Gives the reason to turn a joining player away for a name already in use, or an empty string to
// let them in. With required sign-ins the name doesn't choose the record, so it isn't checked, and
// nameless players may share the default name.
std::string UVNPersistence::RefusalForName(const APlayerController* Player, const std::string& Name,
                                           const UWorld* World)
{
    if (!IsActiveIn(World) || RequiresSignIn() || Name.empty() || Name == EngineDefaultName)
    {
        return std::string();
    }
    for (const APlayerController* Other : World->GetActorsOfClass<APlayerController>())
    {
        // A controller being destroyed is passed over, so a player who reconnects isn't blocked by
        // their own old one.
        if (Other != Player && !Other->IsActorBeingDestroyed() && VNString::EqualsIgnoreCase(PlayerNameOf(Other), Name))
        {
            // The name was chosen by the joining player, so it is cleaned and cut to 64 UTF-16
            // units before it goes into the message.
            return VNPrintf("Someone called %s is already playing here: join under another name",
                            VNUtf16::TruncateToUtf16Units(VNUtf16::SanitizeUtf8(Name), 64).c_str());
        }
    }
    return std::string();
}

FVNTrackedPlayer& UVNPersistence::StartTracking(APlayerController* Player, const std::string& PlayerId,
                                                bool bAccountCharacter, bool bUsesAccountStore)
{
    // An existing entry is reused and reset, so a controller has one entry and nothing of the
    // former id, such as its record or bLoaded, carries over. Save the old record before calling
    // this.
    FVNTrackedPlayer* Entry = Find(Player);
    if (!Entry)
    {
        Entry = &Tracked.emplace_back();
    }
    *Entry = FVNTrackedPlayer();
    Entry->Controller = Player;
    Entry->PlayerId = PlayerId;
    Entry->bAccountCharacter = bAccountCharacter;
    Entry->bUsesAccountStore = bUsesAccountStore;
    Entry->Record.PlayerId = PlayerId;
    return *Entry;
}

void UVNPersistence::LoadPlayer(APlayerController* Player)
{
    FVNTrackedPlayer* Entry = Find(Player);
    // One load at a time for each entry; OnLoaded clears the flag when the answer is for the id
    // still tracked.
    if (!Entry || Entry->bLoading)
    {
        return;
    }
    // Set before the call: the file and memory stores answer before Load returns.
    Entry->bLoading = true;
    // Copied because the store's answer may change the entry before Load returns, and OnLoaded
    // compares this id with the one tracked by then.
    const std::string PlayerId = Entry->PlayerId;
    UVNPlayerStore* Chosen = StoreFor(Entry->bUsesAccountStore);
    TWeakObjectPtr<UVNPersistence> WeakThis(this);
    TWeakObjectPtr<APlayerController> WeakPlayer(Player);
    Chosen->Load(PlayerId, [WeakThis, WeakPlayer, PlayerId](EVNLoadResult Result, const FVNPlayerRecord& Record) {
        UVNPersistence* Self = WeakThis.Get();
        APlayerController* Loaded = WeakPlayer.Get();
        if (Self && Loaded)
        {
            Self->OnLoaded(Loaded, PlayerId, Result, Record);
        }
    });
}

// Takes a store's answer to LoadPlayer. The answer is dropped if the player has moved to another
// id, and replaced if a newer record is still waiting to be saved.
void UVNPersistence::OnLoaded(APlayerController* Player, const std::string& PlayerId, EVNLoadResult Result,
                              const FVNPlayerRecord& Record)
{
    FVNTrackedPlayer* Entry = Find(Player);
    if (!Entry || !Vorna::PlayerIds::SameId(Entry->PlayerId, PlayerId))
    {
        return; // tracked under another id since
    }
    Entry->bLoading = false;
    std::string Scratch;
    // A failed load doesn't look for an unsaved record: it stays failed and is tried again.
    const FVNPendingSave* Unsaved = Result == EVNLoadResult::Failed ? nullptr : FindUnsaved(PlayerId);
    // The stores must match because the same id in the other store is another record. SavedAt is
    // compared as text, and an empty one counts as older than any other.
    if (Unsaved && Unsaved->bUsesAccountStore == Entry->bUsesAccountStore &&
        (Result == EVNLoadResult::New || Record.SavedAt < Unsaved->Record.SavedAt))
    {
        // Back before their last save was kept: the store's answer is older than what this server
        // last saw of them, and loading it would let the next save throw that progress away.
        VN_LOG(LogVornaPlayers, Log, "%s's last record isn't kept yet: loading it instead of the store's %s",
               IdForLog(PlayerId, Scratch), Result == EVNLoadResult::New ? "answer that they are new" : "older one");
        // Runs this method once more with a copy of the waiting record. It can't repeat: the
        // result is now Found and the two SavedAt values are equal, so the strict comparison fails
        // and the record is applied below.
        OnLoaded(Player, PlayerId, EVNLoadResult::Found, FVNPlayerRecord(Unsaved->Record));
        return;
    }
    switch (Result)
    {
    case EVNLoadResult::Found:
        Entry->Record = Record;
        Entry->Record.PlayerId = PlayerId;
        // Set before ApplyRecord, so anything it sets off already sees the player as loaded.
        Entry->bLoaded = true;
        ApplyRecord(Player, Entry->Record);
        VN_LOG(LogVornaPlayers, Log, "Loaded %s: level %d, %d gateways discovered", IdForLog(PlayerId, Scratch),
               Record.Level, static_cast<int32>(Record.Discovered.size()));
        break;
    case EVNLoadResult::New:
        // The entry keeps the default record from StartTracking, which carries the id, and may now
        // be saved.
        Entry->bLoaded = true;
        VN_LOG(LogVornaPlayers, Log, "New player %s", IdForLog(PlayerId, Scratch));
        break;
    case EVNLoadResult::Failed:
        // bLoaded stays false, which keeps a default record from being saved over one that
        // couldn't be read; the time is noted for the retry.
        Entry->LoadFailedAt = FPlatformTime::Seconds();
        VN_LOG(LogVornaPlayers, Warning, "Couldn't load %s: not saving them until it works (retrying)",
               IdForLog(PlayerId, Scratch));
        break;
    }
}

// Tracks the local player under the account character they picked. True means they are now tracked
// that way, including when they already were; false means the choice doesn't apply and nothing was
// changed.
bool UVNPersistence::TrackChosenCharacter(APlayerController* Player)
{
    if (!Player || !Player->IsLocalController())
    {
        return false;
    }
    UVNAccountSubsystem* Accounts = GetGameInstance() ? GetGameInstance()->GetSubsystem<UVNAccountSubsystem>() : nullptr;
    const std::optional<FVNCharacterSummary> Chosen = Accounts ? Accounts->GetChosenCharacter() : std::nullopt;
    if (!Chosen)
    {
        return false;
    }
    if (Player->PlayerState && !VNString::EqualsIgnoreCase(Player->PlayerState->GetPlayerName(), Chosen->Name))
    {
        Player->PlayerState->SetPlayerName(Chosen->Name);
    }
    const FVNTrackedPlayer* Entry = Find(Player);
    // A repeated call stops here, so it neither reloads the record nor throws away progress since
    // the last load.
    if (Entry && Entry->bAccountCharacter && Vorna::PlayerIds::SameId(Entry->PlayerId, Chosen->Id))
    {
        return true;
    }
    if (Entry)
    {
        SavePlayer(Player); // the record of the id played so far, before the character's
    }
    const UVNAccountClient* Client = Accounts->GetClient();
    VN_LOG(LogVornaPlayers, Log, "Playing as %s (%s), kept in the account %s", Chosen->Name.c_str(),
           Vorna::PlayerIds::ForLog(Chosen->Id).c_str(), Client ? Client->GetUsername().c_str() : "");
    // Tracked even where saving isn't active, as on a network client, so that IsAccountPlayer and
    // TrackedIdFor still answer; only the load depends on IsActiveIn.
    StartTracking(Player, Chosen->Id, true, true);
    if (IsActiveIn(Player->GetWorld()))
    {
        LoadPlayer(Player);
    }
    return true;
}

// Tracks a player by name and can be called again after a rename. A new name gives a new id, so
// the old record is saved first and the one for the new id is loaded.
void UVNPersistence::TrackPlayer(APlayerController* Player)
{
    if (!Player || !IsActiveIn(Player->GetWorld()) || IsGuest(Player))
    {
        return;
    }
    const std::string PlayerId = PlayerIdFor(Player);
    if (FVNTrackedPlayer* Entry = Find(Player))
    {
        // An account character keeps its id whatever the player is called.
        if (Entry->bAccountCharacter || Vorna::PlayerIds::SameId(Entry->PlayerId, PlayerId))
        {
            return;
        }
        SavePlayer(Player);
    }
    StartTracking(Player, PlayerId, false, false);
    LoadPlayer(Player);
}

// Checks a remote player's ticket with the server's store and seats them if it is good. OnRefused
// may run before this returns or much later, when the store answers.
void UVNPersistence::Admit(APlayerController* Player, const std::string& Ticket, FRefusal OnRefused)
{
    const auto Refuse = [&OnRefused](const std::string& Reason) {
        if (OnRefused)
        {
            OnRefused(Reason);
        }
    };
    const size_t Units = VNUtf16::Utf16Length(Ticket);
    // An empty or overlong ticket is turned away here, without a request to the store.
    if (Units == 0 || Units > MaxTicketUnits)
    {
        VN_LOG(LogVornaPlayers, Warning, "A player joined without signing in: turned away");
        Refuse("Sign in on the title screen to play on this server");
        return;
    }
    UVNPlayerStore* Checking = GetStore();
    if (!Checking || !Checking->ChecksSignIns())
    {
        Refuse("This server can't check sign-ins right now");
        return;
    }
    TWeakObjectPtr<UVNPersistence> WeakThis(this);
    TWeakObjectPtr<APlayerController> WeakPlayer(Player);
    // OnRefused is copied into the callback because the Refuse helper refers to this call's own
    // parameter, which is gone if the answer comes after Admit returns.
    Checking->Admit(Ticket, [WeakThis, WeakPlayer, OnRefused](bool bAdmitted, const FVNSeat& Seat,
                                                              const std::string& Reason) {
        UVNPersistence* Self = WeakThis.Get();
        APlayerController* Joining = WeakPlayer.Get();
        // The player may have left while the ticket was being checked; then there is nobody to
        // seat or refuse.
        if (!Self || !Joining)
        {
            return;
        }
        if (!bAdmitted)
        {
            VN_LOG(LogVornaPlayers, Warning, "A joining player's sign-in was refused: %s", Reason.c_str());
            if (OnRefused)
            {
                OnRefused(Reason);
            }
            return;
        }
        Self->AdmitSeat(Joining, Seat);
    });
}

// Gives an admitted player their name and starts tracking their character. Player must not be
// null, which Admit has checked.
void UVNPersistence::AdmitSeat(APlayerController* Player, const FVNSeat& Seat)
{
    if (Player->PlayerState)
    {
        Player->PlayerState->SetPlayerName(Seat.Name);
    }
    // The connection's join line came before the ticket was redeemed, with the address alone.
    if (Player->NetConnection)
    {
        VN_LOG(LogVornaPlayers, Log, "%s signed in as %s", Player->NetConnection->GetRemoteAddress().c_str(),
               Vorna::PlayerIds::ForLog(Seat.Name).c_str());
    }
    // An account character, but kept in the server's own store: the last argument is false because
    // the account store is for the local player's character.
    FVNTrackedPlayer& Entry = StartTracking(Player, Seat.CharacterId, true, false);
    // Used for the log line alone; without a record it shows the defaults.
    const FVNPlayerRecord Shown = Seat.bHasRecord ? Seat.Record : FVNPlayerRecord();
    VN_LOG(LogVornaPlayers, Log, "%s joined as %s (%s, account %s): level %d, %d gateways discovered",
           UObject::GetNameSafe(Player).c_str(), Seat.Name.c_str(), Vorna::PlayerIds::ForLog(Seat.CharacterId).c_str(),
           Seat.Username.c_str(), Shown.Level, static_cast<int32>(Shown.Discovered.size()));
    if (!IsActiveIn(Player->GetWorld()))
    {
        return;
    }
    // The record that came with the ticket is used at once, which spares a second request.
    if (Seat.bHasRecord)
    {
        Entry.Record = Seat.Record;
        Entry.Record.PlayerId = Seat.CharacterId;
        Entry.bLoaded = true;
        ApplyRecord(Player, Entry.Record);
        return;
    }
    // No readable record came with the seat: load it, so a default one never overwrites the real one.
    LoadPlayer(Player);
}

void UVNPersistence::ForgetGoneControllers()
{
    // Pointers got from Find before this call may no longer be valid after it.
    std::erase_if(Tracked, [](const FVNTrackedPlayer& Entry) { return !Entry.Controller.IsValid(); });
}
