// The saving half of UVNPersistence: records built from what the controller and
// its pawn show, saves with one request per player out at a time, the held
// records of failed saves, the retry ticker and the stores' flush.
#include "Vorna/Persistence/VNPersistence.h"

#include "Vorna/Persistence/VNHttpPlayerStore.h"
#include "Vorna/Persistence/VNJsonPlayerStore.h"
#include "Vorna/Persistence/VNPlayerIds.h"
#include "Vorna/Persistence/VNPlayerLevel.h"
#include "Vorna/Persistence/VNPlayerStore.h"
#include "Vorna/Persistence/VNRecordJson.h"

#include "Vorna/Characters/VNCharacter.h"
#include "Vorna/TestCourses/VNTestCourseHub.h"
#include "Vorna/Travel/VNTravelSubsystem.h"
#include "Vorna/Travel/VNTravellerComponent.h"

#include "Vorna/Settings/VNOnlineSettings.h"
#include "Vorna/Settings/VornaLog.h"

#include "Framework/PlayerController.h"
#include "Framework/PlayerState.h"

#include "Movement/CharacterMovementComponent.h"
#include "Physics/CapsuleComponent.h"

#include "World/World.h"

#include "Core/Clock.h"
#include "Core/ExitStatus.h"

#include <algorithm>
#include <cmath>

namespace
{
// One NaN or infinite coordinate rejects the whole point, for a save as well as for a teleport.
bool IsFinite(const FVector& Point)
{
    return std::isfinite(Point.X) && std::isfinite(Point.Y) && std::isfinite(Point.Z);
}

// From the capsule's centre down to the feet, in world units.
double FeetDrop(const AVNCharacter& Character)
{
    // A character without a capsule gives 0, so its centre is taken for its feet. Saving subtracts
    // this drop and restoring adds it, so both must use the same measure.
    const UCapsuleComponent* Capsule = Character.GetCapsuleComponent();
    return Capsule ? Capsule->GetScaledCapsuleHalfHeight() : 0.0;
}

bool IsTravelling(const AVNCharacter& Character)
{
    return Character.TravelComp && Character.TravelComp->Shown->bTravelling;
}

// The record keeps places of every zone; the traveller keeps the gateway ids of its own world.
// The known places stay in their order and the traveller's new ones follow.
std::vector<FVNPlaceRef> PlacesShown(const UVNTravellerComponent& Traveller, FName Zone,
                                     const std::vector<FVNPlaceRef>& Known)
{
    // With {A:g1, B:g2} known and a traveller in zone A showing g1 and g3, the result is {A:g1,
    // B:g2, A:g3}: g1 isn't doubled and zone B's place survives.
    std::vector<FVNPlaceRef> Places = Known;
    for (const FName& Gateway : Traveller.Discovered)
    {
        const FVNPlaceRef Place{Zone, Gateway};
        if (std::find(Places.begin(), Places.end(), Place) == Places.end())
        {
            Places.push_back(Place);
        }
    }
    return Places;
}

// The record's places of this zone first, in their order, then those the traveller had besides.
void GivePlaces(UVNTravellerComponent& Traveller, FName Zone, const std::vector<FVNPlaceRef>& Places)
{
    std::vector<FName> Gateways;
    for (const FVNPlaceRef& Place : Places)
    {
        if (Place.Zone == Zone && std::find(Gateways.begin(), Gateways.end(), Place.Gateway) == Gateways.end())
        {
            Gateways.push_back(Place.Gateway);
        }
    }
    // Applying a record only adds: a gateway found while the record was still loading stays
    // discovered.
    for (const FName& Own : Traveller.Discovered)
    {
        if (std::find(Gateways.begin(), Gateways.end(), Own) == Gateways.end())
        {
            Gateways.push_back(Own);
        }
    }
    Traveller.Discovered = std::move(Gateways);
}

// The record as the controller and its pawn show it now.
FVNPlayerRecord RecordFromController(APlayerController* Player, const std::string& PlayerId)
{
    FVNPlayerRecord Record;
    Record.PlayerId = PlayerId;
    Record.SavedAt = FDateTime::UtcNow().ToIso8601();
    Record.Zone = UVNOnlineSettings::GetZone(Player);
    // Without a controller only the id, the time and the zone are filled in; BuildRecord then adds
    // the places and the position it knew before.
    if (!Player)
    {
        return Record;
    }
    if (const auto* Level = dynamic_cast<const IVNPlayerLevel*>(Player->PlayerState.Get()))
    {
        Record.Level = Level->GetPlayerLevel();
    }
    const auto* Character = Cast<AVNCharacter>(Player->GetPawn());
    const UVNTravelSubsystem* Travel = UVNTravelSubsystem::Get(Player->GetWorld());
    FVector FromExit;
    // A traveller without a safe location matches neither branch, so bHasLocation stays false and
    // BuildRecord falls back on the last known position.
    if (Character && IsTravelling(*Character) && Travel && Travel->SafeLocationFor(Character, FromExit))
    {
        // Never the corridor below the world: the gateway the trip started from.
        Record.Location = FromExit;
        Record.bHasLocation = true;
    }
    else if (Character && !IsTravelling(*Character))
    {
        const FVector Centre = Character->GetActorLocation();
        // A centre at Z 190 with a half-height of 90 gives feet at Z 100. Storing the feet keeps
        // the record valid if the capsule's size differs at the next visit.
        const FVector Feet(Centre.X, Centre.Y, Centre.Z - FeetDrop(*Character));
        const AVNTestCourseHub* Hub = AVNTestCourseHub::Find(Player->GetWorld());
        // CourseAt answers -1 when the point lies in no course. It is asked about the centre, not
        // the feet.
        if (Hub && Hub->CourseAt(Centre) != -1)
        {
            // Never inside a test course: its level is loaded only once someone uses its pad.
            Record.Location = Hub->ReturnPoint();
            Record.bHasLocation = true;
        }
        else if (IsFinite(Feet))
        {
            Record.Location = Feet;
            Record.bHasLocation = true;
        }
    }
    return Record;
}
} // namespace

// Building also replaces Entry.Record, so each build is the base of the next one. Callers must
// have a loaded entry: before that the new record would take the place of one that was never read.
FVNPlayerRecord UVNPersistence::BuildRecord(APlayerController* Player, FVNTrackedPlayer& Entry)
{
    FVNPlayerRecord Record = RecordFromController(Player, Entry.PlayerId);
    const auto* Character = Player ? Cast<AVNCharacter>(Player->GetPawn()) : nullptr;
    // Starting from the entry's places keeps those of other zones, which the traveller doesn't
    // hold. Without a pawn they are carried over unchanged.
    Record.Discovered = Character && Character->TravelComp
                            ? PlacesShown(*Character->TravelComp, UVNOnlineSettings::GetZone(Player), Entry.Record.Discovered)
                            : Entry.Record.Discovered;
    // Location and Zone move together: ApplyRecord compares the zone before it teleports, so old
    // coordinates under a new zone's name would put the player at a meaningless spot.
    if (!Record.bHasLocation && Entry.Record.bHasLocation)
    {
        Record.Location = Entry.Record.Location;
        Record.Zone = Entry.Record.Zone;
        Record.bHasLocation = true;
    }
    Entry.Record = Record;
    return Record;
}

// Level and places are given whenever there is something to hold them; the position has conditions
// of its own further down.
void UVNPersistence::ApplyRecord(APlayerController* Player, const FVNPlayerRecord& Record)
{
    if (!Player)
    {
        return;
    }
    if (auto* Level = dynamic_cast<IVNPlayerLevel*>(Player->PlayerState.Get()))
    {
        Level->SetPlayerLevel(Record.Level);
    }
    auto* Character = Cast<AVNCharacter>(Player->GetPawn());
    if (Character && Character->TravelComp)
    {
        GivePlaces(*Character->TravelComp, UVNOnlineSettings::GetZone(Player), Record.Discovered);
    }
    // A record from another zone still gives its level and places, but its coordinates mean
    // nothing here. A running trip isn't interrupted, since the teleport would pull the character
    // out of it.
    if (!Character || !GetDefault<UVNOnlineSettings>()->bRestorePosition || !Record.bHasLocation ||
        !IsFinite(Record.Location) || Record.Zone != UVNOnlineSettings::GetZone(Player) || IsTravelling(*Character))
    {
        return;
    }
    // The record holds the feet: the capsule's bottom ends 2 cm above them.
    const FVector Target(Record.Location.X, Record.Location.Y, Record.Location.Z + FeetDrop(*Character) + 2.0);
    // With feet stored at Z 100 and a half-height of 90 the centre goes to Z 192, so the capsule's
    // bottom is at 102 and doesn't start inside the floor.
    Character->TeleportTo(Target, Character->GetActorRotation());
    if (UCharacterMovementComponent* Movement = Character->GetCharacterMovement())
    {
        // Speed gained before the teleport would otherwise carry the character on from the
        // restored place.
        Movement->StopMovementImmediately();
    }
}

void UVNPersistence::RefreshRecord(APlayerController* Player)
{
    FVNTrackedPlayer* Entry = Find(Player);
    // Without a pawn there is nothing new to read, and before the load the entry has no stored
    // progress to build on. In both cases the known record stays as it is.
    if (Entry && Entry->bLoaded && Player->GetPawn())
    {
        BuildRecord(Player, *Entry);
    }
}

void UVNPersistence::SavePlayer(APlayerController* Player)
{
    FVNTrackedPlayer* Entry = Find(Player);
    if (Entry && IsActiveIn(Player->GetWorld()))
    {
        SaveEntry(*Entry);
    }
}

void UVNPersistence::SaveEntry(FVNTrackedPlayer& Entry)
{
    // An entry whose record never arrived must not be saved: its blank progress would overwrite
    // what the store holds.
    if (!Entry.bLoaded)
    {
        return;
    }
    FVNPendingSave Save;
    // The controller may already be gone. BuildRecord accepts null and then uses the last known
    // position and places.
    Save.Record = BuildRecord(Entry.Controller.Get(), Entry);
    Save.bUsesAccountStore = Entry.bUsesAccountStore;
    // The number rises with each save, and it alone decides later which of two records of a player
    // is newer.
    Save.Sequence = NextSequence++;
    SaveRecord(Save);
}

void UVNPersistence::SaveRecord(const FVNPendingSave& Save)
{
    const std::string& PlayerId = Save.Record.PlayerId;
    if (InFlight.contains(PlayerId))
    {
        // One save per player is out: the newest waits for its answer, then goes.
        FVNPendingSave& Held = PendingSaves[PlayerId];
        // With save 5 out and 6 held, an arriving 7 replaces 6, which is then never sent. A retry
        // older than the held record is dropped here.
        if (Held.Sequence < Save.Sequence)
        {
            Held = Save;
        }
        return;
    }
    // The entry must be in place before the store is called: a store may answer inside Save, as
    // the base class does, and OnSaved would then erase nothing and leave the player marked as out
    // for good.
    InFlight[PlayerId] = Save;
    TWeakObjectPtr<UVNPersistence> WeakThis(this);
    // The answer can come after this object is gone, hence the weak pointer. The callback holds
    // its own copy of the save, so OnSaved knows which one was answered even if the maps have
    // changed.
    StoreFor(Save.bUsesAccountStore)->Save(Save.Record, [WeakThis, Save](bool bSaved) {
        if (UVNPersistence* Self = WeakThis.Get())
        {
            Self->OnSaved(Save, bSaved);
        }
    });
}

// The result points into one of the two maps, so it holds only until that entry is erased or
// overwritten. Null means nothing of this player is waiting.
const FVNPendingSave* UVNPersistence::FindUnsaved(const std::string& PlayerId) const
{
    const auto Held = PendingSaves.find(PlayerId);
    const auto Out = InFlight.find(PlayerId);
    const FVNPendingSave* HeldSave = Held == PendingSaves.end() ? nullptr : &Held->second;
    const FVNPendingSave* OutSave = Out == InFlight.end() ? nullptr : &Out->second;
    if (HeldSave && OutSave)
    {
        return HeldSave->Sequence > OutSave->Sequence ? HeldSave : OutSave;
    }
    return HeldSave ? HeldSave : OutSave;
}

void UVNPersistence::OnSaved(const FVNPendingSave& Save, bool bSaved)
{
    const std::string PlayerId = Save.Record.PlayerId;
    // This comes first: SaveRecord below would otherwise still find the player in flight and just
    // hold the record again.
    InFlight.erase(PlayerId);
    const auto Held = PendingSaves.find(PlayerId);
    // With 5 answered and 7 held this is true. A retried save is still held under its own number,
    // so its answer gives false.
    const bool bNewerHeld = Held != PendingSaves.end() && Held->second.Sequence > Save.Sequence;
    if (bSaved)
    {
        VN_LOG(LogVornaPlayers, Verbose, "Saved %s (%s)", Vorna::PlayerIds::ForLog(PlayerId).c_str(),
               Save.Record.SavedAt.c_str());
        if (!bNewerHeld)
        {
            // This also clears the held copy of a save that failed before and has now gone through
            // on a retry.
            PendingSaves.erase(PlayerId);
            return;
        }
        // A newer record waited for this answer: it goes now.
        const FVNPendingSave Next = Held->second;
        // A copy is sent because an immediate answer re-enters OnSaved and may erase the held
        // entry. The entry itself stays held until its own answer comes, so a failure can't lose
        // it.
        SaveRecord(Next);
        return;
    }
    if (!bNewerHeld)
    {
        // The failed record waits for the ticker. If a newer one is already held, that one is
        // retried instead and this one is given up.
        PendingSaves[PlayerId] = Save;
    }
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
        // A remote player who has to sign in isn't tracked by this loop, as a name alone proves
        // nothing there. Someone tracked just now is saved in this round only if the record is
        // already loaded.
        if (!Find(Player) && !(bSignInRequired && !Player->IsLocalController()))
        {
            TrackPlayer(Player);
        }
        SavePlayer(Player);
    }
    ForgetGoneControllers();
}

bool UVNPersistence::MayTrackByName(APlayerController* Player)
{
    return Player && IsActiveIn(Player->GetWorld()) && !IsGuest(Player) &&
           (Player->IsLocalController() || !RequiresSignIn());
}

void UVNPersistence::KeepLeavingPlayer(APlayerController* Player)
{
    // Without sign-ins a remote player is tracked at the first autosave; a shorter visit is tracked now.
    if (!Find(Player) && MayTrackByName(Player))
    {
        TrackPlayer(Player);
    }
    // The pawn may be gone by the time SaveLeavingPlayer runs, so its position and places are
    // taken into the entry now.
    RefreshRecord(Player);
}

void UVNPersistence::SaveLeavingPlayer(APlayerController* Player)
{
    FVNTrackedPlayer* Entry = Find(Player);
    if (!Entry)
    {
        // A null controller counts as active, so it ends in the warning below. A player of an
        // inactive world is passed over without a log line.
        const bool bActive = !Player || IsActiveIn(Player->GetWorld());
        if (Player && bActive && !Player->IsLocalController() && RequiresSignIn())
        {
            VN_LOG(LogVornaPlayers, Log, "%s left before the server admitted them: not saved",
                   UObject::GetNameSafe(Player).c_str());
        }
        else if (Player && bActive && IsGuest(Player))
        {
            VN_LOG(LogVornaPlayers, Log, "%s left without a name of their own: not saved",
                   UObject::GetNameSafe(Player).c_str());
        }
        else if (bActive)
        {
            VN_LOG(LogVornaPlayers, Warning, "A player left who was never tracked: not saved");
        }
        return;
    }
    const FVNPlayerRecord& Known = Entry->Record;
    VN_LOG(LogVornaPlayers, Log, "%s is leaving (%s; last known: %d gateways, %s)", Vorna::PlayerIds::ForLog(Entry->PlayerId).c_str(),
           Entry->bLoaded ? "saving" : "never loaded: not saved", static_cast<int32>(Known.Discovered.size()),
           Known.bHasLocation ? Known.Location.ToString().c_str() : "no position");
    SavePlayer(Player);
    // The entry can go even while the save is out or fails: InFlight and PendingSaves hold their
    // own copies, and retries need no tracked player.
    std::erase_if(Tracked, [Player](const FVNTrackedPlayer& Each) { return Each.Controller.Get() == Player; });
}

void UVNPersistence::FlushStores(float Seconds)
{
    // NaN, infinite and negative limits all become 0, so a bad value can't hold up the stop.
    const double Limit = std::isfinite(Seconds) ? std::max(static_cast<double>(Seconds), 0.0) : 0.0;
    const double Start = FPlatformTime::Seconds();
    if (Store)
    {
        Store->Flush(static_cast<float>(Limit));
    }
    if (AccountStore)
    {
        // One limit for both: the second store gets what the first left of it.
        const double Left = std::max(Limit - (FPlatformTime::Seconds() - Start), 0.0);
        // Of a limit of 5 seconds, a first flush of 3 leaves 2; one that overran to 6 leaves 0,
        // not a negative time.
        AccountStore->Flush(static_cast<float>(Left));
    }
}

// False means only that the chosen file store can't write. Failing backup copies of the service
// store just warn, since the service still keeps the records, and other store classes aren't
// checked.
bool UVNPersistence::CheckRecordsFolder(UWorld* World)
{
    if (!IsActiveIn(World))
    {
        return true;
    }
    UVNPlayerStore* Chosen = GetStore();
    const auto* Files = Cast<UVNJsonPlayerStore>(Chosen);
    const auto* Service = Cast<UVNHttpPlayerStore>(Chosen);
    const UVNJsonPlayerStore* Copies = Service ? Service->Backup.Get() : nullptr;
    std::string Why;
    if (Files && !Files->CheckWritable(Why))
    {
        if (World->GetNetMode() == ENetMode::DedicatedServer)
        {
            VN_LOG(LogVornaPlayers, Error, "Player records can't be kept in %s: %s", Files->GetFolder().c_str(),
                   Why.c_str());
            VNExitStatus::Raise(1);
        }
        else
        {
            VN_LOG(LogVornaPlayers, Warning, "Player records can't be kept in %s, so progress won't be saved: %s",
                   Files->GetFolder().c_str(), Why.c_str());
        }
        return false;
    }
    if (Copies && !Copies->CheckWritable(Why))
    {
        VN_LOG(LogVornaPlayers, Warning, "This server's copies of the records can't be kept in %s: %s",
               Copies->GetFolder().c_str(), Why.c_str());
    }
    return true;
}

void UVNPersistence::ReportUnsavedRecords()
{
    // A player can be in both maps, so the ids are merged first: each is reported once, with the
    // newer of the two records.
    std::map<std::string, const FVNPendingSave*> Unsaved;
    for (const auto& [PlayerId, Save] : PendingSaves)
    {
        Unsaved[PlayerId] = FindUnsaved(PlayerId);
    }
    for (const auto& [PlayerId, Save] : InFlight)
    {
        Unsaved[PlayerId] = FindUnsaved(PlayerId);
    }
    for (const auto& [PlayerId, Save] : Unsaved)
    {
        // Whole, on one line: an operator can put it back by hand.
        VN_LOG(LogVornaPlayers, Error, "The record of %s couldn't be saved before the stop; it was: %s",
               Vorna::PlayerIds::ForLog(PlayerId).c_str(), VNJson::DumpCondensed(Vorna::RecordJson::ToJson(Save->Record)).c_str());
    }
    if (!Unsaved.empty())
    {
        VNExitStatus::Raise(UnsavedRecordsExitStatus);
    }
}

bool UVNPersistence::TickPersistence(float)
{
    const double Now = FPlatformTime::Seconds();
    const double Every = std::max(static_cast<double>(GetDefault<UVNOnlineSettings>()->RetrySeconds), 1.0);
    // A RetrySeconds of 0 still gives a pause of 1 second. With nothing held and nobody tracked
    // LastWorkSeconds stays put, so the first work after an idle time needn't wait.
    if (Now - LastWorkSeconds < Every || (PendingSaves.empty() && Tracked.empty()))
    {
        return true;
    }
    LastWorkSeconds = Now;
    // The saves are copied out first, because a store that answers at once changes PendingSaves
    // during the sending. Players with a save out are skipped, as OnSaved deals with their held
    // record.
    std::vector<FVNPendingSave> Held;
    for (const auto& [PlayerId, Save] : PendingSaves)
    {
        if (!InFlight.contains(PlayerId))
        {
            Held.push_back(Save);
        }
    }
    for (const FVNPendingSave& Save : Held)
    {
        SaveRecord(Save);
    }
    std::vector<TWeakObjectPtr<APlayerController>> Players;
    for (const FVNTrackedPlayer& Entry : Tracked)
    {
        Players.push_back(Entry.Controller);
    }
    for (const TWeakObjectPtr<APlayerController>& Weak : Players)
    {
        APlayerController* Player = Weak.Get();
        // Each player is looked up again rather than kept by pointer, so the loop doesn't depend
        // on Tracked staying unchanged while loads start.
        FVNTrackedPlayer* Entry = Find(Player);
        if (!Entry)
        {
            continue;
        }
        if (Entry->bLoaded && Player->GetPawn())
        {
            // This only refreshes the entry and sends nothing; it keeps a recent position for a
            // save that finds no pawn.
            BuildRecord(Player, *Entry);
        }
        else if (!Entry->bLoaded && !Entry->bLoading && Entry->LoadFailedAt >= 0.0)
        {
            // Only loads that have failed are tried again: a negative LoadFailedAt means no
            // failure is noted, and bLoading prevents a second request beside a running one.
            LoadPlayer(Player);
        }
    }
    return true;
}
