// How a world picks up settings an admin changed. Most settings are read at the
// moment of use and need nothing; characters copy their player settings into
// their components, and gateways copy their portal look, so those re-read after
// a change of a key of the section "Player", or of the group "Portal" of
// "Gateways" (bPortals, PortalSize). Actors that copy settings implement
// IVNSettingsListener and register for their world while they play (BeginPlay to
// EndPlay); the registry only holds them, it owns nothing. Game thread only.
#pragma once
#include "Core/CoreTypes.h"

#include <functional>
#include <span>
#include <string>
#include <vector>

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

// Implemented by AVNCharacter (re-reads its player settings) and AVNGateway (re-applies its look).
class IVNSettingsListener
{
public:
    virtual void OnPlayerSettingsChanged() {}
    virtual void OnGatewayLookChanged() {}

protected:
    ~IVNSettingsListener() = default;
};

class FVNSettingsListeners
{
public:
    // A listener is registered at most once; adding it again moves it to World.
    void Add(const UWorld* World, IVNSettingsListener* Listener);
    void Remove(IVNSettingsListener* Listener);
    int32 NumFor(const UWorld* World) const;

    // Tells World's listeners, in the order they registered, what to re-read.
    // A listener may remove itself (or others) while it is told.
    void Notify(const UWorld* World, const FVNSettingsRefresh& Refresh);

private:
    struct FEntry
    {
        const UWorld* World = nullptr;
        IVNSettingsListener* Listener = nullptr;
    };
    std::vector<FEntry> Entries;
};

// Whether the process holds a game or play-in-editor world that is not a network
// client. The engine installs the query that walks its world contexts; without
// one the process has no such world.
using FVNAuthoritativeWorldQuery = std::function<bool()>;

// Makes World's characters and gateways pick up changed values; nothing without a world.
void ApplySettingsToWorld(const UWorld* World, std::span<const std::string> ChangedKeys);
bool HasAuthoritativeWorld();
