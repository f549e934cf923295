// The override layer's bookkeeping of project values.
#include "Vorna/Settings/VNSettingOverrides.h"

#include "Core/Format.h"
#include "Vorna/Settings/VNSettingValues.h"
#include "Vorna/Settings/VNSettingsProcess.h"

#include "Object/Reflection.h"

#include <set>

// Changes settings in place while remembering the project's text for each one that differs, so
// that it can be put back. SettingOriginals maps a canonical key to the key as first given and the
// project text, and an entry exists just while the setting counts as overridden. Setting adds or
// removes entries, restoring consumes them, and applying a received set does both. The free
// functions at the end forward to the process's shared layer.
VN_IMPLEMENT_STRUCT(FVNSettingOverride,
    VN_FIELD(Key),
    VN_FIELD(Value))

const FVNOverrideLayer::FOriginal* FVNOverrideLayer::FindOriginal(std::string_view Key) const
{
    const auto Found = SettingOriginals.find(CanonicalSettingKey(Key));
    return Found == SettingOriginals.end() ? nullptr : &Found->second;
}

bool FVNOverrideLayer::SetSetting(std::string_view Key, std::string_view Text, std::string* OutError)
{
    FVNResolvedSetting Setting;
    if (!ResolveSetting(Key, Setting))
    {
        if (OutError)
        {
            *OutError = VNPrintf("No setting %.*s", static_cast<int>(Key.size()), Key.data());
        }
        return false;
    }
    // Taken before the write, since this is the project's text if no entry exists yet.
    const std::string Before = SettingToText(Setting);
    if (!SetSettingFromText(Setting, Text, true, OutError))
    {
        return false;
    }
    // Read back rather than taken from Text, because clamping and number formatting can change it:
    // with an upper limit of 100, "500" reads back as "100".
    const std::string After = SettingToText(Setting);

    const std::string Canonical = CanonicalSettingKey(Key);
    const auto Found = SettingOriginals.find(Canonical);
    // With a project value of 100, setting 150 records "100", setting 200 leaves that record
    // alone, and setting 100 again erases it. Later calls must not overwrite ProjectText, or the
    // project's value would be lost.
    if (Found == SettingOriginals.end())
    {
        if (!VNString::EqualsIgnoreCase(Before, After))
        {
            SettingOriginals.emplace(Canonical, FOriginal{std::string(Key), Before});
        }
    }
    else if (VNString::EqualsIgnoreCase(Found->second.ProjectText, After))
    {
        SettingOriginals.erase(Found);
    }
    return true;
}

bool FVNOverrideLayer::IsSettingOverridden(std::string_view Key) const
{
    return FindOriginal(Key) != nullptr;
}

std::string FVNOverrideLayer::GetProjectSettingText(std::string_view Key) const
{
    const FOriginal* Original = FindOriginal(Key);
    // Without an entry the live value is the project's own. An unknown key gives empty text.
    return Original ? Original->ProjectText : GetSettingText(Key);
}

FVNSettingTexts FVNOverrideLayer::CurrentOverrides() const
{
    FVNSettingTexts Current;
    for (const auto& [Canonical, Original] : SettingOriginals)
    {
        // The value is the live text, as clamped and formatted, not the text once passed to
        // SetSetting.
        Current.emplace(Original.Key, GetSettingText(Original.Key));
    }
    return Current;
}

std::vector<FVNSettingOverride> FVNOverrideLayer::GetPublishedOverrides() const
{
    std::vector<FVNSettingOverride> List;
    for (const auto& [Key, Value] : CurrentOverrides())
    {
        List.push_back(FVNSettingOverride{Key, Value}); // the map's order is already by key ignoring case
    }
    return List;
}

void FVNOverrideLayer::RestoreSetting(std::string_view Key)
{
    const auto Found = SettingOriginals.find(CanonicalSettingKey(Key));
    if (Found == SettingOriginals.end())
    {
        return;
    }
    // Moved out before the erase, since both the key and the project text are needed below.
    const FOriginal Original = std::move(Found->second);
    SettingOriginals.erase(Found);

    FVNResolvedSetting Setting;
    // Written directly and not through SetSetting, which would find no entry and record the
    // overridden value as the project's. If the key no longer resolves, the entry is still gone
    // and nothing is written.
    if (ResolveSetting(Original.Key, Setting))
    {
        // A project value outside the catalogue's limits comes back as it was.
        SetSettingFromText(Setting, Original.ProjectText, false);
    }
}

void FVNOverrideLayer::RestoreAllSettings()
{
    // Keys are copied first because RestoreSetting erases from the map that this loop walks.
    std::vector<std::string> Keys;
    for (const auto& [Canonical, Original] : SettingOriginals)
    {
        Keys.push_back(Original.Key);
    }
    for (const std::string& Key : Keys)
    {
        RestoreSetting(Key);
    }
}

// Received is the complete set: overrides missing from it are restored, the others are set.
// Returns the restored keys plus those whose text really changed. With A and B overridden,
// receiving B unchanged and a new C returns A and C.
std::vector<std::string> FVNOverrideLayer::ApplyOverrideSet(const FVNSettingTexts& Received)
{
    std::set<std::string> ReceivedKeys;
    for (const auto& [Key, Value] : Received)
    {
        ReceivedKeys.insert(CanonicalSettingKey(Key));
    }

    std::vector<std::string> Changed;
    std::vector<std::string> Dropped;
    for (const auto& [Canonical, Original] : SettingOriginals)
    {
        if (!ReceivedKeys.contains(Canonical))
        {
            Dropped.push_back(Original.Key);
        }
    }
    for (const std::string& Key : Dropped)
    {
        RestoreSetting(Key);
        Changed.push_back(Key);
    }

    for (const auto& [Key, Value] : Received)
    {
        const std::string Before = GetSettingText(Key);
        // A text that SetSetting refuses leaves the value as it was and isn't reported.
        if (SetSetting(Key, Value) && !VNString::EqualsIgnoreCase(Before, GetSettingText(Key)))
        {
            Changed.push_back(Key);
        }
    }
    return Changed;
}

bool SetSetting(std::string_view Key, std::string_view Text, std::string* OutError)
{
    return FVNSettingsProcess::Get().Overrides.SetSetting(Key, Text, OutError);
}

bool IsSettingOverridden(std::string_view Key)
{
    return FVNSettingsProcess::Get().Overrides.IsSettingOverridden(Key);
}

std::string GetProjectSettingText(std::string_view Key)
{
    return FVNSettingsProcess::Get().Overrides.GetProjectSettingText(Key);
}

FVNSettingTexts CurrentOverrides()
{
    return FVNSettingsProcess::Get().Overrides.CurrentOverrides();
}

void RestoreSetting(std::string_view Key)
{
    FVNSettingsProcess::Get().Overrides.RestoreSetting(Key);
}

void RestoreAllSettings()
{
    FVNSettingsProcess::Get().Overrides.RestoreAllSettings();
}

std::vector<std::string> ApplyOverrideSet(const FVNSettingTexts& Received)
{
    return FVNSettingsProcess::Get().Overrides.ApplyOverrideSet(Received);
}
