// UVNPersistence: admits joining players by their join ticket and keeps
// players' records — tracking each player under an id, loading its record
// when it is first tracked and saving it on request. Lives as long as the game
// instance; it owns its player store and holds controllers weakly.
// Callers take it from their game instance and skip their step when it is
// absent. Answers from a store may come later; they are dropped when the
// subsystem or the controller has gone, or the player was re-tracked since.
// Stand-in: records go to the store named by the online settings when that
// class exists, else (with a warning) to JSON files, the shipped choice; the
// memory store only when named. There are no retries of failed loads or saves
// yet. The persistence work replaces this with the real one.
#pragma once
#include "Vorna/Persistence/VNPlayerRecord.h"

#include "World/Subsystems.h"

#include "Object/WeakObjectPtr.h"

#include <functional>
#include <string>
#include <vector>

class APlayerController;
class UVNPlayerStore;

struct FVNTrackedPlayer
{
    TWeakObjectPtr<APlayerController> Controller;
    std::string PlayerId;
    // Tracked under the id of an account character (its name is that character's).
    bool bAccountCharacter = false;
    // Only a loaded player is saved: a failed load must never be overwritten.
    bool bLoaded = false;
    FVNPlayerRecord Record;
};

class UVNPersistence : public UGameInstanceSubsystem
{
    VN_CLASS(UVNPersistence, UGameInstanceSubsystem)
public:
    using FRefusal = std::function<void(const std::string& Reason)>;

    static constexpr size_t MaxTicketUnits = 256;
    static constexpr size_t MaxPlayerIdLength = 56;

    void Initialize() override;

    // A ticket of 1 to 256 UTF-16 units goes to the store; on success the seat is applied,
    // else OnRefused gets the reason (maybe later).
    void Admit(APlayerController* Player, const std::string& Ticket, FRefusal OnRefused);
    // Sign-ins are on in the settings, not switched off by -NoAccounts, and the store checks them.
    bool RequiresSignIn() const;
    // For a local player whose game instance has a chosen account character: names the player
    // after it and tracks it under the character's id. True when a character is chosen.
    bool TrackChosenCharacter(APlayerController* Player);
    // Tracks the player under the id made from its name and loads its record (only while
    // saving is on and the world is no client). Account players and unchanged ids stay.
    void TrackPlayer(APlayerController* Player);
    bool IsAccountPlayer(const APlayerController* Player) const;
    // Saves every player of World (tracking untracked ones first; remote players only
    // when no sign-in is required) and forgets controllers that are gone.
    void SaveAll(UWorld* World);
    // Before a leaving player's pawn goes: the record takes the pawn's last place, and a player not
    // tracked yet who may be tracked by name (a visit shorter than the first autosave) is tracked
    // first, so that SaveLeavingPlayer saves it.
    void KeepLeavingPlayer(APlayerController* Player);
    // Saves a tracked player and forgets it; an untracked one is logged with the reason.
    void SaveLeavingPlayer(APlayerController* Player);
    // Brings the remembered record up to date from the controller and its pawn.
    void RefreshRecord(APlayerController* Player);
    void FlushStores(float Seconds);

    UVNPlayerStore* GetStore() const { return Store; }
    // Replaces the store (owned by this subsystem from then on).
    void SetStore(UVNPlayerStore* NewStore);
    const FVNTrackedPlayer* FindTracked(const APlayerController* Player) const;

    // Letters, digits, '-' and '_' of the player's name (others become '_'), at most 56,
    // "Player" when empty; "-<player id>" is added when a player with a lower id has the
    // same name, so two players never share a record.
    static std::string PlayerIdFor(const APlayerController* Player);

private:
    static UClass* ChooseStoreClass();
    bool IsActiveIn(const UWorld* World) const;
    // Saving is on in the player's world, and the player is local or no sign-in is required.
    bool MayTrackByName(const APlayerController* Player) const;
    FVNTrackedPlayer* Find(const APlayerController* Player);
    FVNTrackedPlayer& StartTracking(APlayerController* Player, const std::string& PlayerId, bool bAccountCharacter);
    void LoadPlayer(APlayerController* Player, const std::string& PlayerId);
    void SavePlayer(FVNTrackedPlayer& Entry);
    void AdmitSeat(APlayerController* Player, const FVNSeat& Seat);
    void ForgetGoneControllers();

    UVNPlayerStore* Store = nullptr;
    std::vector<FVNTrackedPlayer> Tracked;
};
