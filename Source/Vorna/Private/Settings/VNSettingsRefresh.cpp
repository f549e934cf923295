// The re-read hooks: which changed keys need a refresh, and telling the world's
// listening actors.
#include "Vorna/Settings/VNSettingsRefresh.h"

#include "Vorna/Settings/VNSettingCatalogue.h"
#include "Object/WeakObjectPtr.h"
#include "World/World.h"

#include <cstring>
#include <vector>

FVNSettingsRefresh RefreshForKeys(std::span<const std::string> ChangedKeys)
{
    FVNSettingsRefresh Refresh;
    for (const std::string& Key : ChangedKeys)
    {
        const FVNSettingRow* Row = FindSettingRow(Key);
        if (!Row)
        {
            continue;
        }
        if (std::strcmp(Row->Section, "Player") == 0)
        {
            Refresh.bPlayerSettings = true;
        }
        else if (std::strcmp(Row->Section, "Gateways") == 0 && std::strcmp(Row->Group, "Portal") == 0)
        {
            Refresh.bGatewayLook = true;
        }
    }
    return Refresh;
}

void ApplySettingsToWorld(UWorld* World, std::span<const std::string> ChangedKeys)
{
    const FVNSettingsRefresh Refresh = RefreshForKeys(ChangedKeys);
    if (!World || !Refresh.Any())
    {
        return;
    }
    // Held weakly: a listener may spawn or destroy actors while it re-reads.
    std::vector<TWeakObjectPtr<AActor>> Actors;
    for (AActor* Actor : World->GetActors())
    {
        Actors.emplace_back(Actor);
    }
    for (const TWeakObjectPtr<AActor>& Weak : Actors)
    {
        AActor* Actor = Weak.Get();
        IVNSettingsListener* Listener = Actor ? dynamic_cast<IVNSettingsListener*>(Actor) : nullptr;
        if (!Listener || Actor->IsActorBeingDestroyed())
        {
            continue;
        }
        if (Refresh.bPlayerSettings)
        {
            Listener->OnPlayerSettingsChanged();
        }
        if (Refresh.bGatewayLook)
        {
            Listener->OnGatewayLookChanged();
        }
    }
}

bool HasAuthoritativeWorld()
{
    for (const UWorld* World : GetAllWorlds())
    {
        if (World->IsGameWorld() && World->GetNetMode() != ENetMode::Client)
        {
            return true;
        }
    }
    return false;
}
