// The re-read hooks: which changed keys need a refresh, and the per-world
// registry of the actors that do it.
#include "Core/VNSettingsRefresh.h"

#include "Core/VNSettingCatalogue.h"
#include "Core/VNSettingsProcess.h"

#include <algorithm>
#include <cstring>

// Folds the changed keys into flags, so ten changed player keys still cause one refresh. An empty
// list leaves the flags at their defaults.
FVNSettingsRefresh RefreshForKeys(std::span<const std::string> ChangedKeys)
{
    FVNSettingsRefresh Refresh;
    for (const std::string& Key : ChangedKeys)
    {
        const FVNSettingRow* Row = FindSettingRow(Key);
        // A key without a catalogue row is skipped and the remaining keys still count.
        if (!Row)
        {
            continue;
        }
        // Any row of the Player section counts, but in Gateways only the Portal group does; other
        // rows set no flag.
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

void FVNSettingsListeners::Add(const UWorld* World, IVNSettingsListener* Listener)
{
    if (!Listener)
    {
        return;
    }
    // Keeps one entry per listener: adding it twice does not notify it twice, and adding it under
    // another world moves it there.
    Remove(Listener);
    Entries.push_back(FEntry{World, Listener});
}

void FVNSettingsListeners::Remove(IVNSettingsListener* Listener)
{
    // Removing a listener that was not added changes nothing.
    std::erase_if(Entries, [Listener](const FEntry& Entry) { return Entry.Listener == Listener; });
}

int32 FVNSettingsListeners::NumFor(const UWorld* World) const
{
    return static_cast<int32>(
        std::count_if(Entries.begin(), Entries.end(), [World](const FEntry& Entry) { return Entry.World == World; }));
}

void FVNSettingsListeners::Notify(const UWorld* World, const FVNSettingsRefresh& Refresh)
{
    if (!World || !Refresh.Any())
    {
        return;
    }
    // Listeners may leave while they are told: walk a copy and skip those gone.
    const std::vector<FEntry> Snapshot = Entries;
    for (const FEntry& Entry : Snapshot)
    {
        // Checked against the live list, world included, so a listener that an earlier callback
        // removed or moved to another world is skipped. One added meanwhile is not in the copy and
        // waits for the next notification.
        const bool bStillThere = std::any_of(Entries.begin(), Entries.end(), [&Entry](const FEntry& Current) {
            return Current.Listener == Entry.Listener && Current.World == Entry.World;
        });
        if (Entry.World != World || !bStillThere)
        {
            continue;
        }
        if (Refresh.bPlayerSettings)
        {
            Entry.Listener->OnPlayerSettingsChanged();
        }
        if (Refresh.bGatewayLook)
        {
            Entry.Listener->OnGatewayLookChanged();
        }
    }
}

void ApplySettingsToWorld(const UWorld* World, std::span<const std::string> ChangedKeys)
{
    if (!World)
    {
        return;
    }
    FVNSettingsProcess::Get().Listeners.Notify(World, RefreshForKeys(ChangedKeys));
}

bool HasAuthoritativeWorld()
{
    const FVNAuthoritativeWorldQuery& Query = FVNSettingsProcess::Get().AuthoritativeWorldQuery;
    // Without a query set, the answer is false.
    return Query ? Query() : false;
}
