// UVNPersistence: keeps the players of the worlds this process hosts. It
// chooses the player store (made when first needed), admits joining players
// by join ticket, tracks each player controller under a player id, loads the
// player's record when tracking starts and applies it, and saves records when
// the game mode asks (autosave, logout, end of play). A save that fails is
// held, newest per player, and sent again from a core ticker, as is a load
// that failed; at most one save per player is out at a time, so a late answer
// never lets an older record overwrite a newer one. The local player's chosen
// account character is kept in the account store instead of the server's.
// Lives as long as the game instance; owns its stores; holds controllers
// weakly, and its store completions do nothing once it or the player is gone.
#pragma once
#include "Vorna/Persistence/VNPlayerRecord.h"

#include "World/Subsystems.h"
#include "World/Ticker.h"

#include "Object/WeakObjectPtr.h"

#include <functional>
#include <map>
#include <string>
#include <vector>

class APlayerController;
class UVNPlayerStore;
class UWorld;

struct FVNTrackedPlayer
{
    TWeakObjectPtr<APlayerController> Controller;
    std::string PlayerId;
    // An account character (admitted by ticket, or the local chosen one): never renamed or re-tracked by name.
    bool bAccountCharacter = false;
    // Loaded from and saved to the account store (the local player's chosen character only).
    bool bUsesAccountStore = false;
    // Only a loaded player is saved: a failed load must never be overwritten with defaults.
    bool bLoaded = false;
    bool bLoading = false;
    // Platform seconds of the last failed load; -1 when none failed.
    double LoadFailedAt = -1.0;
    // The last known record: survives the pawn, so a player leaving mid-trip keeps places and position.
    FVNPlayerRecord Record;
};

// A record whose save hasn't succeeded yet. Sequence orders records of one process whatever the
// wall clock does (SavedAt alone would go back with it).
struct FVNPendingSave
{
    FVNPlayerRecord Record;
    bool bUsesAccountStore = false;
    uint64 Sequence = 0;
};

class UVNPersistence : public UGameInstanceSubsystem
{
    VN_CLASS(UVNPersistence, UGameInstanceSubsystem)
public:
    using FRefusal = std::function<void(const std::string& Reason)>;

    static constexpr size_t MaxTicketUnits = 256;
    static constexpr size_t MaxPlayerIdLength = 56;

    // Registers the retry ticker; makes no store.
    void Initialize() override;
    void Deinitialize() override;

    // The store, made from the settings and the command line the first time it is needed.
    UVNPlayerStore* GetStore();
    UVNPlayerStore* GetAccountStore();
    // Replace the stores (owned by this subsystem from then on).
    void SetStore(UVNPlayerStore* NewStore);
    void SetAccountStore(UVNPlayerStore* NewStore) { AccountStore = NewStore; }

    // Accounts are on (and not switched off by -NoAccounts) and the store is meant to check
    // sign-ins: a store that can redeem tickets, or a player service store that can't (then every
    // remote player is refused rather than let in by a chosen name).
    bool RequiresSignIn();
    // For a server's start: makes the store and warns when sign-ins are required but can't be checked.
    void WarnIfSignInsCantWork();
    // A ticket of 1 to 256 UTF-16 units goes to the store; on success the seat is applied,
    // else OnRefused gets the reason (maybe later; never once the player or this is gone).
    void Admit(APlayerController* Player, const std::string& Ticket, FRefusal OnRefused);
    // For a local player whose game instance has a chosen account character: names the player
    // after it and tracks it under the character's id. True when a character is chosen.
    bool TrackChosenCharacter(APlayerController* Player);
    // Tracks the player under the id made from its name and loads its record (only while
    // saving is on and the world is no client). Account players, guests and unchanged ids stay.
    void TrackPlayer(APlayerController* Player);
    bool IsAccountPlayer(const APlayerController* Player) const;
    bool IsLoaded(const APlayerController* Player) const;
    std::string TrackedIdFor(const APlayerController* Player) const;
    const FVNTrackedPlayer* FindTracked(const APlayerController* Player) const;

    // Why a remote player kept by name may not take Name in World (someone else plays under it),
    // or empty when it may. Sign-in servers and other worlds never refuse here.
    std::string RefusalForName(const APlayerController* Player, const std::string& Name, const UWorld* World);

    // Saves every player of World (tracking untracked ones first; remote players only
    // when no sign-in is required) and forgets controllers that are gone.
    void SaveAll(UWorld* World);
    // Saves a tracked, loaded player of an active world.
    void SavePlayer(APlayerController* Player);
    // Before a leaving player's pawn goes: the record takes the pawn's last place, and a player not
    // tracked yet who may be tracked by name (a visit shorter than the first autosave) is tracked
    // first, so that SaveLeavingPlayer saves it.
    void KeepLeavingPlayer(APlayerController* Player);
    // Saves a tracked player and forgets it; an untracked one is logged with the reason.
    void SaveLeavingPlayer(APlayerController* Player);
    // Brings the remembered record up to date from the controller and its pawn.
    void RefreshRecord(APlayerController* Player);
    // Waits for both stores' writes, at most Seconds in all.
    void FlushStores(float Seconds);

    // The process's exit status when it stops with records it couldn't save.
    static constexpr int UnsavedRecordsExitStatus = 3;
    // As a hosting world begins play: whether records can be written where the store keeps them
    // (its folder, or the player service store's folder of copies). A dedicated server whose
    // store is the files can keep no one's progress without it: an error, and start-up fails
    // (the exit status says so); otherwise a warning. False when the records can't be kept.
    bool CheckRecordsFolder(UWorld* World);
    // At the process's stop, after the last flush: each record no store kept is written to the
    // log whole (an error line each), so nothing is lost without a trace, and the exit status
    // says records went unsaved.
    void ReportUnsavedRecords();

    // The core ticker's work, at most every max(RetrySeconds, 1) s: held saves go out again,
    // failed loads are tried again, tracked records are refreshed. Always true.
    bool TickPersistence(float DeltaSeconds);
    const std::map<std::string, FVNPendingSave>& GetPendingSaves() const { return PendingSaves; }
    bool IsSaveInFlight(const std::string& PlayerId) const { return InFlight.contains(PlayerId); }

    // The record the controller and its pawn show now, on top of the entry's last known one.
    FVNPlayerRecord BuildRecord(APlayerController* Player, FVNTrackedPlayer& Entry);
    // Level to the player state; places, and (with bRestorePosition, same zone, not travelling,
    // a finite point) the position to the pawn.
    static void ApplyRecord(APlayerController* Player, const FVNPlayerRecord& Record);

    // The id a player is kept under by name (Vorna::PlayerIds::ForName); a remote player who
    // brought no name gets a guest id of its own; "-<player id>" is added when a player with a
    // lower id has the same name, so two players never share a record.
    static std::string PlayerIdFor(const APlayerController* Player);
    // A remote player without a name of its own: its progress is not kept.
    static bool IsGuest(const APlayerController* Player);

private:
    bool IsActiveIn(const UWorld* World) const;
    bool SignInsAreWanted() const;
    // Saving is on in the player's world, the player is no guest, and it is local or no sign-in is required.
    bool MayTrackByName(APlayerController* Player);
    FVNTrackedPlayer* Find(const APlayerController* Player);
    FVNTrackedPlayer& StartTracking(APlayerController* Player, const std::string& PlayerId, bool bAccountCharacter,
                                    bool bUsesAccountStore);
    UVNPlayerStore* StoreFor(bool bUsesAccountStore);
    void LoadPlayer(APlayerController* Player);
    void OnLoaded(APlayerController* Player, const std::string& PlayerId, EVNLoadResult Result,
                  const FVNPlayerRecord& Record);
    void AdmitSeat(APlayerController* Player, const FVNSeat& Seat);
    void SaveEntry(FVNTrackedPlayer& Entry);
    // Sends the record unless one of that player is out already; then it waits as pending.
    void SaveRecord(const FVNPendingSave& Save);
    void OnSaved(const FVNPendingSave& Save, bool bSaved);
    void ForgetGoneControllers();
    // The newest record of the player this process built and no store has kept yet (held or out).
    const FVNPendingSave* FindUnsaved(const std::string& PlayerId) const;

    UVNPlayerStore* Store = nullptr;
    UVNPlayerStore* AccountStore = nullptr;
    std::vector<FVNTrackedPlayer> Tracked;
    // Per player id (compared as ids are, Vorna::PlayerIds::SameId): the newest record not saved yet.
    std::map<std::string, FVNPendingSave> PendingSaves;
    // Per player id: the save that is out.
    std::map<std::string, FVNPendingSave> InFlight;
    uint64 NextSequence = 1;
    FTSTickerHandle TickerHandle;
    double LastWorkSeconds = 0.0;
    bool bWarnedSignIns = false;
};
