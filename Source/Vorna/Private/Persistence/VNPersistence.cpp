#include "Vorna/Persistence/VNPersistence.h"

#include "Vorna/Persistence/VNAccountSubsystem.h"
#include "Vorna/Persistence/VNJsonPlayerStore.h"
#include "Vorna/Persistence/VNPlayerStore.h"

#include "Vorna/Settings/VNOnlineSettings.h"
#include "Vorna/Settings/VornaLog.h"
#include "Vorna/Travel/VNTravelSubsystem.h"

#include "Framework/Pawn.h"
#include "Movement/Character.h"
#include "Framework/PlayerController.h"
#include "Framework/PlayerState.h"

#include "World/GameInstance.h"
#include "World/World.h"

#include "Object/Reflection.h"

#include "Core/Clock.h"
#include "Core/CommandLine.h"
#include "Core/Parse.h"
#include "Core/StringUtil.h"
#include "Core/Utf16.h"

#include <cctype>

VN_IMPLEMENT_CLASS(UVNPersistence)

namespace
{
// "/Script/Vorna.VNJsonPlayerStore" -> the registered store class, or null. The base class keeps
// nothing: it stands for the abstract store and is no choice.
UClass* FindStoreClass(const std::string& Path)
{
    const size_t Dot = Path.find_last_of('.');
    UClass* Class = UClass::FindClass(Dot == std::string::npos ? Path : Path.substr(Dot + 1));
    if (!Class || !Class->IsChildOf(UVNPlayerStore::StaticClass()) || Class->IsAbstract() ||
        Class == UVNPlayerStore::StaticClass())
    {
        return nullptr;
    }
    return Class;
}

std::string PlayerNameOf(const APlayerController* Player)
{
    return Player && Player->PlayerState ? Player->PlayerState->GetPlayerName() : std::string();
}

// One character per code point: letters, digits, '-' and '_' stay, anything else is '_'.
std::string CleanPlayerId(std::string_view Name)
{
    std::string Id;
    for (size_t Pos = 0; Pos < Name.size() && Id.size() < UVNPersistence::MaxPlayerIdLength;)
    {
        const VNUtf16::FDecodedCodePoint Decoded = VNUtf16::DecodeUtf8At(Name, Pos);
        const char32_t C = Decoded.CodePoint;
        const bool bKept = Decoded.bValid && C < 0x80 && (std::isalnum(static_cast<int>(C)) || C == '-' || C == '_');
        Id += bKept ? static_cast<char>(C) : '_';
        Pos += Decoded.ByteCount;
    }
    return Id.empty() ? std::string("Player") : Id;
}
} // namespace

void UVNPersistence::Initialize()
{
    SetStore(NewObject<UVNPlayerStore>(this, ChooseStoreClass()));
}

UClass* UVNPersistence::ChooseStoreClass()
{
    const std::string& Wanted = GetDefault<UVNOnlineSettings>()->PlayerStoreClass.ToString();
    if (UClass* Class = Wanted.empty() ? nullptr : FindStoreClass(Wanted))
    {
        return Class;
    }
    // Records kept only in memory would be lost at exit without a word: memory is for those who name it.
    if (Wanted.empty())
    {
        VN_LOG(LogVornaPlayers, Warning,
               "No player store is set (PlayerStoreClass in [/Script/Vorna.VNOnlineSettings] of the game ini): "
               "using JSON files");
    }
    else
    {
        VN_LOG(LogVornaPlayers, Warning, "The player store %s isn't in this build: using JSON files",
               VNUtf16::TruncateToUtf16Units(VNUtf16::SanitizeUtf8(Wanted), 256).c_str());
    }
    return UVNJsonPlayerStore::StaticClass();
}

void UVNPersistence::SetStore(UVNPlayerStore* NewStore)
{
    Store = NewStore;
    if (Store)
    {
        VN_LOG(LogVornaPlayers, Log, "Players are kept in %s", Store->Describe().c_str());
    }
}

bool UVNPersistence::IsActiveIn(const UWorld* World) const
{
    return GetDefault<UVNOnlineSettings>()->bSavePlayers && World && World->GetNetMode() != ENetMode::Client;
}

bool UVNPersistence::RequiresSignIn() const
{
    return GetDefault<UVNOnlineSettings>()->bAccountsOnServer && !FParse::Param(FCommandLine::Get(), "NoAccounts") &&
           Store && Store->ChecksSignIns();
}

FVNTrackedPlayer* UVNPersistence::Find(const APlayerController* Player)
{
    if (!Player)
    {
        return nullptr;
    }
    for (FVNTrackedPlayer& Entry : Tracked)
    {
        if (Entry.Controller.Get() == Player)
        {
            return &Entry;
        }
    }
    return nullptr;
}

const FVNTrackedPlayer* UVNPersistence::FindTracked(const APlayerController* Player) const
{
    return const_cast<UVNPersistence*>(this)->Find(Player);
}

bool UVNPersistence::IsAccountPlayer(const APlayerController* Player) const
{
    const FVNTrackedPlayer* Entry = FindTracked(Player);
    return Entry && Entry->bAccountCharacter;
}

std::string UVNPersistence::PlayerIdFor(const APlayerController* Player)
{
    const std::string Name = PlayerNameOf(Player);
    std::string Id = CleanPlayerId(Name);
    const UWorld* World = Player ? Player->GetWorld() : nullptr;
    if (!World || !Player->PlayerState)
    {
        return Id;
    }
    const int32 OwnId = Player->PlayerState->GetPlayerId();
    for (const APlayerController* Other : World->GetActorsOfClass<APlayerController>())
    {
        if (Other != Player && Other->PlayerState && Other->PlayerState->GetPlayerId() < OwnId &&
            VNString::EqualsIgnoreCase(PlayerNameOf(Other), Name))
        {
            return Id + "-" + std::to_string(OwnId);
        }
    }
    return Id;
}

FVNTrackedPlayer& UVNPersistence::StartTracking(APlayerController* Player, const std::string& PlayerId,
                                                bool bAccountCharacter)
{
    FVNTrackedPlayer* Entry = Find(Player);
    if (!Entry)
    {
        Entry = &Tracked.emplace_back();
        Entry->Controller = Player;
    }
    Entry->PlayerId = PlayerId;
    Entry->bAccountCharacter = bAccountCharacter;
    Entry->bLoaded = false;
    Entry->Record = FVNPlayerRecord();
    Entry->Record.PlayerId = PlayerId;
    return *Entry;
}

void UVNPersistence::LoadPlayer(APlayerController* Player, const std::string& PlayerId)
{
    if (!Store)
    {
        return;
    }
    TWeakObjectPtr<UVNPersistence> WeakThis(this);
    TWeakObjectPtr<APlayerController> WeakPlayer(Player);
    Store->Load(PlayerId, [WeakThis, WeakPlayer, PlayerId](EVNLoadResult Result, const FVNPlayerRecord& Record) {
        UVNPersistence* Self = WeakThis.Get();
        FVNTrackedPlayer* Entry = Self ? Self->Find(WeakPlayer.Get()) : nullptr;
        if (!Entry || Entry->PlayerId != PlayerId)
        {
            return; // gone, or tracked under another id since
        }
        switch (Result)
        {
        case EVNLoadResult::Found:
            Entry->Record = Record;
            Entry->Record.PlayerId = PlayerId;
            Entry->bLoaded = true;
            VN_LOG(LogVornaPlayers, Log, "Loaded %s: level %d", PlayerId.c_str(), Record.Level);
            break;
        case EVNLoadResult::New:
            Entry->bLoaded = true;
            VN_LOG(LogVornaPlayers, Log, "New player %s", PlayerId.c_str());
            break;
        case EVNLoadResult::Failed:
            VN_LOG(LogVornaPlayers, Warning, "Couldn't load %s: not saving them this visit", PlayerId.c_str());
            break;
        }
    });
}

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
    if (Player->PlayerState)
    {
        Player->PlayerState->SetPlayerName(Chosen->Name);
    }
    const FVNTrackedPlayer* Entry = Find(Player);
    if ((Entry && Entry->bAccountCharacter && Entry->PlayerId == Chosen->Id) || !IsActiveIn(Player->GetWorld()))
    {
        return true;
    }
    if (FVNTrackedPlayer* Previous = Find(Player))
    {
        SavePlayer(*Previous);
    }
    VN_LOG(LogVornaPlayers, Log, "Playing as %s (%s)", Chosen->Name.c_str(), Chosen->Id.c_str());
    StartTracking(Player, Chosen->Id, true);
    LoadPlayer(Player, Chosen->Id);
    return true;
}

void UVNPersistence::TrackPlayer(APlayerController* Player)
{
    if (!Player || !IsActiveIn(Player->GetWorld()))
    {
        return;
    }
    const std::string PlayerId = PlayerIdFor(Player);
    if (FVNTrackedPlayer* Entry = Find(Player))
    {
        if (Entry->bAccountCharacter || Entry->PlayerId == PlayerId)
        {
            return;
        }
        SavePlayer(*Entry);
    }
    StartTracking(Player, PlayerId, false);
    LoadPlayer(Player, PlayerId);
}

void UVNPersistence::Admit(APlayerController* Player, const std::string& Ticket, FRefusal OnRefused)
{
    const auto Refuse = [&OnRefused](const std::string& Reason) {
        if (OnRefused)
        {
            OnRefused(Reason);
        }
    };
    const size_t Units = VNUtf16::Utf16Length(Ticket);
    if (Units == 0 || Units > MaxTicketUnits)
    {
        VN_LOG(LogVornaJoin, Warning, "A player joined without signing in: turned away");
        Refuse("Sign in on the title screen to play on this server");
        return;
    }
    if (!Store || !Store->ChecksSignIns())
    {
        Refuse("This server can't check sign-ins right now");
        return;
    }
    TWeakObjectPtr<UVNPersistence> WeakThis(this);
    TWeakObjectPtr<APlayerController> WeakPlayer(Player);
    Store->Admit(Ticket, [WeakThis, WeakPlayer, OnRefused](bool bAdmitted, const FVNSeat& Seat,
                                                           const std::string& Reason) {
        UVNPersistence* Self = WeakThis.Get();
        APlayerController* Joining = WeakPlayer.Get();
        if (!Self || !Joining)
        {
            return;
        }
        if (!bAdmitted)
        {
            VN_LOG(LogVornaJoin, Warning, "A joining player's sign-in was refused: %s", Reason.c_str());
            if (OnRefused)
            {
                OnRefused(Reason);
            }
            return;
        }
        Self->AdmitSeat(Joining, Seat);
    });
}

void UVNPersistence::AdmitSeat(APlayerController* Player, const FVNSeat& Seat)
{
    if (Player->PlayerState)
    {
        Player->PlayerState->SetPlayerName(Seat.Name);
    }
    VN_LOG(LogVornaJoin, Log, "%s joined as %s (%s)", UObject::GetNameSafe(Player).c_str(), Seat.Name.c_str(),
           Seat.CharacterId.c_str());
    FVNTrackedPlayer& Entry = StartTracking(Player, Seat.CharacterId, true);
    if (!IsActiveIn(Player->GetWorld()))
    {
        return;
    }
    if (Seat.bHasRecord)
    {
        Entry.Record = Seat.Record;
        Entry.Record.PlayerId = Seat.CharacterId;
        Entry.bLoaded = true;
        return;
    }
    LoadPlayer(Player, Seat.CharacterId);
}

void UVNPersistence::RefreshRecord(APlayerController* Player)
{
    FVNTrackedPlayer* Entry = Find(Player);
    if (!Entry)
    {
        return;
    }
    Entry->Record.PlayerId = Entry->PlayerId;
    Entry->Record.Zone = UVNOnlineSettings::GetZone(Player);
    if (const APawn* Pawn = Player->GetPawn())
    {
        // A traveller's record never points into the corridors below the world.
        const UVNTravelSubsystem* Travel = UVNTravelSubsystem::Get(Player->GetWorld());
        FVector Safe;
        const bool bTravelling = Travel && Travel->SafeLocationFor(Cast<ACharacter>(Pawn), Safe);
        Entry->Record.Location = bTravelling ? Safe : Pawn->GetActorLocation();
        Entry->Record.bHasLocation = true;
    }
}

void UVNPersistence::SavePlayer(FVNTrackedPlayer& Entry)
{
    if (!Entry.bLoaded || !Store)
    {
        return;
    }
    if (APlayerController* Player = Entry.Controller.Get())
    {
        RefreshRecord(Player);
    }
    Entry.Record.SavedAt = FDateTime::UtcNow().ToIso8601();
    const std::string PlayerId = Entry.PlayerId;
    Store->Save(Entry.Record, [PlayerId](bool bSaved) {
        if (!bSaved)
        {
            VN_LOG(LogVornaPlayers, Warning, "Couldn't save %s", PlayerId.c_str());
        }
    });
}

void UVNPersistence::SaveAll(UWorld* World)
{
    if (!IsActiveIn(World))
    {
        return;
    }
    const bool bSignInRequired = RequiresSignIn();
    for (APlayerController* Player : World->GetActorsOfClass<APlayerController>())
    {
        if (!Find(Player) && (Player->IsLocalController() || !bSignInRequired))
        {
            TrackPlayer(Player);
        }
    }
    ForgetGoneControllers();
    for (size_t Index = 0; Index < Tracked.size(); ++Index)
    {
        APlayerController* Player = Tracked[Index].Controller.Get();
        if (Player && Player->GetWorld() == World)
        {
            SavePlayer(Tracked[Index]);
        }
    }
}

bool UVNPersistence::MayTrackByName(const APlayerController* Player) const
{
    return Player && IsActiveIn(Player->GetWorld()) && (Player->IsLocalController() || !RequiresSignIn());
}

void UVNPersistence::KeepLeavingPlayer(APlayerController* Player)
{
    // Without sign-ins a remote player is tracked at the first autosave; a shorter visit is tracked now.
    if (!Find(Player) && MayTrackByName(Player))
    {
        TrackPlayer(Player);
    }
    RefreshRecord(Player);
}

void UVNPersistence::SaveLeavingPlayer(APlayerController* Player)
{
    FVNTrackedPlayer* Entry = Find(Player);
    if (!Entry)
    {
        if (Player && IsActiveIn(Player->GetWorld()) && !MayTrackByName(Player))
        {
            VN_LOG(LogVornaPlayers, Log, "%s left before the server admitted them: not saved",
                   UObject::GetNameSafe(Player).c_str());
        }
        else if (!Player || IsActiveIn(Player->GetWorld()))
        {
            VN_LOG(LogVornaPlayers, Warning, "A player left who was never tracked: not saved");
        }
        return;
    }
    VN_LOG(LogVornaPlayers, Log, "%s is leaving (%s)", Entry->PlayerId.c_str(),
           Entry->bLoaded ? "saving" : "never loaded: not saved");
    SavePlayer(*Entry);
    std::erase_if(Tracked, [Player](const FVNTrackedPlayer& Each) { return Each.Controller.Get() == Player; });
}

void UVNPersistence::FlushStores(float Seconds)
{
    if (Store)
    {
        Store->Flush(Seconds > 0.0f ? Seconds : 0.0f);
    }
}

void UVNPersistence::ForgetGoneControllers()
{
    std::erase_if(Tracked, [](const FVNTrackedPlayer& Entry) { return !Entry.Controller.IsValid(); });
}
