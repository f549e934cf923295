// How a world picks up settings an admin changed. Most settings are read at the
// moment of use and need nothing; characters copy their player settings into
// their components, and gateways copy their portal look, so those re-read after
// a change of a key of the section "Player", or of the group "Portal" of
// "Gateways" (bPortals, PortalSize). Actors that copy settings implement
// IVNSettingsListener; ApplySettingsToWorld finds them among the world's actors.
// Game thread only.
#pragma once
#include <span>
#include <string>

class UWorld;

// What a set of changed keys asks the world to re-read.
struct FVNSettingsRefresh
{
    bool bPlayerSettings = false; // AVNCharacter::ApplyPlayerSettings
    bool bGatewayLook = false;    // AVNGateway::ApplyLook

    bool Any() const { return bPlayerSettings || bGatewayLook; }
};

// Keys without a catalogue row, and keys of every other section (array keys
// among them), ask for nothing.
FVNSettingsRefresh RefreshForKeys(std::span<const std::string> ChangedKeys);

// Implemented by the actors that copy settings: AVNCharacter re-reads its player
// settings, AVNGateway re-applies its look.
class IVNSettingsListener
{
public:
    virtual void OnPlayerSettingsChanged() {}
    virtual void OnGatewayLookChanged() {}

protected:
    ~IVNSettingsListener() = default;
};

// Tells every listening actor of World (in spawn order, skipping actors being
// destroyed) what the changed keys ask it to re-read; nothing without a world.
void ApplySettingsToWorld(UWorld* World, std::span<const std::string> ChangedKeys);

// True when the process holds a game world that is not a network client. The
// settings default objects are shared by every world of the process, so a client
// world beside such a world must neither copy its server's overrides nor put
// project values back.
bool HasAuthoritativeWorld();
