// UVNCharacterRoster: a world's live characters in spawn order, joined as each
// finishes spawning and dropped the moment it is marked for destroy. The server's
// corridors read it every frame for the bodies near their hazards, so that sixteen
// corridors do not each walk every actor of the world. Whether a character is a
// player is read once as it joins: the combat bookkeeping that makes one is built
// with the character. Made for every world and owned by it; it holds no character
// past its destroy mark. Game thread only.
#pragma once
#include "World/Subsystems.h"

#include "Object/MulticastDelegate.h"

#include <vector>

class AActor;
class ACharacter;

struct FVNRosterEntry
{
    ACharacter* Character = nullptr;
    bool bPlayer = false;
};

class UVNCharacterRoster : public UWorldSubsystem
{
    VN_CLASS(UVNCharacterRoster, UWorldSubsystem)
public:
    // The world's roster; null without a world.
    static const UVNCharacterRoster* Of(const UWorld* World);

    void Initialize() override;
    void Deinitialize() override;

    // Live characters (none being destroyed), in spawn order.
    const std::vector<FVNRosterEntry>& GetCharacters() const { return Characters; }

private:
    void Join(AActor* Actor);
    void Leave(AActor* Actor);

    std::vector<FVNRosterEntry> Characters;
    FDelegateHandle SpawnedListener;
    FDelegateHandle DestroyedListener;
};
