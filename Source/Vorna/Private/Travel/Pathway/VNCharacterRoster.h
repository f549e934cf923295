// UVNCharacterRoster: a world's live characters in spawn order, joined as each
// finishes spawning and dropped the moment it is marked for destroy. The server's
// corridors read it every frame for the bodies near their hazards, so that sixteen
// corridors do not each walk every actor of the world; a landing boulder reads it for
// the bodies its splash reaches. Whether a character is a
// player is read once as it joins: the combat bookkeeping that makes one is built
// with the character. Made for every world and owned by it; it holds no character
// past its destroy mark. Game thread only.
//
// FindAround answers from the places of all characters read once a frame (at the
// frame's first ask) and kept sorted across the corridors' lanes, so a corridor
// reads only the few characters of its own lane, not every one of the world.
#pragma once
#include "World/Subsystems.h"

#include "Object/MulticastDelegate.h"

#include "Core/Box.h"

#include <vector>

class AActor;
class ACharacter;
class UCapsuleComponent;

struct FVNRosterEntry
{
    ACharacter* Character = nullptr;
    // The character's capsule when it is also its root (so its place is the character's): read
    // through it, a reader skips the character's own lines. Null otherwise.
    const UCapsuleComponent* Capsule = nullptr;
    bool bPlayer = false;
};

class UVNCharacterRoster : public UTickableWorldSubsystem
{
    VN_CLASS(UVNCharacterRoster, UTickableWorldSubsystem)
public:
    // How far a character may move during the frame's actor ticks after the roster placed it
    // (a creature rising from its rift, a body pushed by a machine) and still be found.
    static constexpr double MoveSlack = 2000.0;

    // The world's roster; null without a world.
    static const UVNCharacterRoster* Of(const UWorld* World);

    void Initialize() override;
    void Deinitialize() override;
    // After the frame's actors: the places read this frame are old by the next.
    void Tick(float DeltaSeconds) override;

    // Live characters (none being destroyed), in spawn order.
    const std::vector<FVNRosterEntry>& GetCharacters() const { return Characters; }
    // Appends, in spawn order, the live characters that stood within MoveSlack of Area (a world
    // box) where this frame's places were read: a superset of those in Area now, which the
    // caller tests at their own locations.
    void FindAround(const FBox& Area, std::vector<FVNRosterEntry>& Out) const;

private:
    struct FPlaced
    {
        double Y = 0.0; // the sort key: Where.Y, or past everything when Where is not finite
        FVector Where;
        uint64 Serial = 0;
        FVNRosterEntry Entry;
        bool bFinite = false;
    };

    void Join(AActor* Actor);
    void Leave(AActor* Actor);
    void PlaceEveryone() const;

    std::vector<FVNRosterEntry> Characters;
    // This frame's places, by Y; read again when stale (a new frame), built anew when one joined.
    mutable std::vector<FPlaced> Placed;
    mutable std::vector<const FPlaced*> Found;
    mutable bool bPlacedStale = true;
    mutable bool bMembersChanged = true;
    FDelegateHandle SpawnedListener;
    FDelegateHandle DestroyedListener;
};
