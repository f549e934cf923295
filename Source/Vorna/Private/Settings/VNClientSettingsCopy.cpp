// When a client may copy its server's overrides, and putting them back.
#include "Vorna/Settings/VNClientSettingsCopy.h"

#include "Vorna/Settings/VNSettingsProcess.h"
#include "Vorna/Settings/VNSettingsRefresh.h"

FVNClientSettingsCopy::FVNClientSettingsCopy() : Layer(&FVNSettingsProcess::Get().Overrides)
{
}

std::optional<std::vector<std::string>> FVNClientSettingsCopy::ApplyServerList(
    UWorld* World, bool bHasAuthority, std::span<const FVNSettingOverride> ServerList)
{
    // No value means the copy was refused, which differs from an empty list: applied, but nothing
    // changed.
    if (bHasAuthority || HasAuthoritativeWorld())
    {
        return std::nullopt;
    }
    FVNSettingTexts Received;
    for (const FVNSettingOverride& Entry : ServerList)
    {
        // When a key occurs twice, the later entry wins.
        Received[Entry.Key] = Entry.Value;
    }
    std::vector<std::string> Changed = Layer->ApplyOverrideSet(Received);
    bCopied = true;
    ApplySettingsToWorld(World, Changed);
    return Changed;
}

bool FVNClientSettingsCopy::RestoreAtEndOfPlay()
{
    // A refusal because of an authoritative world leaves bCopied set, so a later call can still
    // restore. After a restore, further calls return false.
    if (!bCopied || HasAuthoritativeWorld())
    {
        return false;
    }
    Layer->RestoreAllSettings();
    bCopied = false;
    return true;
}
