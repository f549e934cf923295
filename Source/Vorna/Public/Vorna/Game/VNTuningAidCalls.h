// UVNTuningAidCalls: the tuning aids an admin runs on its own character, as a
// component the player controller owns ("Aids"): god mode, one-hit kills,
// discovering every gateway, the test smith, smithy tiers, a death on demand,
// an abort, and the spawn markers and drop drawings this player wants. Only an
// admin is answered; the words come from the console or the autoplay script
// and are capped before they are read. Game thread only.
#pragma once
#include "Net/NetReplication.h"
#include "World/ActorComponent.h"

#include <string>

class AVNCharacter;
class AVNPlayerController;

class UVNTuningAidCalls : public UActorComponent
{
    VN_CLASS(UVNTuningAidCalls, UActorComponent)
public:
    // Server side: this player wants markers at creature spawns and the drop search drawn.
    bool WantsSpawnMarkers() const { return bShowSpawns; }
    bool WantsDropDrawings() const { return bShowDrops; }

    // A word (letter case aside) and, for some, numbers after it; a word no aid knows does nothing.
    virtual void ServerTuningAid_Implementation(const std::string& Aid);
    VN_SERVER_CALL(ServerTuningAid, Reliable)

private:
    AVNPlayerController* Controller() const;
    void Run(AVNCharacter& Character, const std::string& Aid);
    // The aids that act beyond the character: the world's gateways and smithies, the trip.
    bool RunOnWorld(AVNCharacter& Character, const std::string& Aid);

    bool bShowSpawns = false;
    bool bShowDrops = false;
};
